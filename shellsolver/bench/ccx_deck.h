#pragma once
// The same panel as a CalculiX input deck (S4 shells), run through ccx for comparison.
#include <femesh/FeInfoDocument.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Writes <dir>/<job>.inp: nodes, S4 elements, the document's fixed translations as boundary
// conditions, a uniform pressure qz (N/mm2, acting along +Z) and the Z displacement of one node.
inline bool WriteCalculixDeck(const CFeInfoDocument& doc, double thickness, double qz, bool nonlinear, int reportNode,
                              const std::string& path) {
  std::ofstream out(path);
  if (!out) return false;
  double E = 72000, nu = 0.2;
  if (const CMaterial* m = doc.GetFirstMaterial()) {
    m->GetPropInfo("E", E);
    m->GetPropInfo("nu", nu);
  }
  out << "*NODE, NSET=NALL\n";
  int k = 1;
  for (const CNodeInfo* n = doc.GetFirstNodeInfo(); n; n = doc.GetNextNodeInfo(n), ++k)
    out << k << ", " << n->X << ", " << n->Y << ", " << n->Z << "\n";
  out << "*ELEMENT, TYPE=S4, ELSET=EALL\n";
  k = 1;
  for (const CElementInfo* e = doc.GetFirstElementInfo(); e; e = doc.GetNextElementInfo(e), ++k) {
    out << k;
    for (int i : e->m_Nodes) out << ", " << i + 1;
    out << "\n";
  }
  std::vector<const CBoundary*> bounds;
  for (const CBoundary* b = doc.GetFirstBoundary(); b; b = doc.GetNextBoundary(b)) bounds.push_back(b);
  out << "*BOUNDARY\n";
  k = 1;
  for (const CNodeInfo* n = doc.GetFirstNodeInfo(); n; n = doc.GetNextNodeInfo(n), ++k) {
    if (n->m_nBoundary < 0) continue;
    const CBoundary* b = bounds[static_cast<std::size_t>(n->m_nBoundary)];
    for (std::size_t c = 0; c < 3 && c < b->m_Flags.size(); ++c)
      if (b->m_Flags[c] > 0 && b->m_Values[c] == 0.0) out << k << ", " << c + 1 << ", " << c + 1 << "\n";
  }
  out << "*NSET, NSET=NREPORT\n" << reportNode + 1 << "\n";
  out << "*MATERIAL, NAME=PANEL\n*ELASTIC\n" << E << ", " << nu << "\n";
  out << "*SHELL SECTION, ELSET=EALL, MATERIAL=PANEL\n" << thickness << "\n";
  out << (nonlinear ? "*STEP, NLGEOM, INC=200\n*STATIC\n0.1, 1.0\n" : "*STEP\n*STATIC\n");
  // A positive shell pressure acts along the element normal (+Z for counter-clockwise elements).
  out << "*DLOAD\nEALL, P, " << qz << "\n";
  out << "*NODE PRINT, NSET=NREPORT\nU\n*END STEP\n";
  return static_cast<bool>(out);
}

// Runs ccx on <dir>/<job>.inp with |threads| threads; returns the wall time in seconds (negative
// on failure) and the last Z displacement printed for the report node, and sets the run's CPU time
// in seconds and its peak resident memory in MiB.
inline double RunCalculix(const std::string& dir, const std::string& job, int threads, double& uz, double& cpuSeconds,
                          double& peakMiB) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const std::string n = std::to_string(threads);
    setenv("OMP_NUM_THREADS", n.c_str(), 1);
    setenv("CCX_NPROC_EQUATION_SOLVER", n.c_str(), 1);
    setenv("CCX_NPROC_STIFFNESS", n.c_str(), 1);
    setenv("CCX_NPROC_RESULTS", n.c_str(), 1);
    setenv("OPENBLAS_NUM_THREADS", n.c_str(), 1);
    if (!freopen((job + ".log").c_str(), "w", stdout) || !freopen((job + ".log").c_str(), "a", stderr)) _exit(127);
    execlp("ccx", "ccx", "-i", job.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return -1.0;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;
  cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  std::ifstream dat(dir + "/" + job + ".dat");
  std::string line;
  bool found = false;
  while (std::getline(dat, line)) {
    std::istringstream ls(line);
    int node;
    double ux, uy, z;
    if (ls >> node >> ux >> uy >> z) {
      uz = z;
      found = true;
    }
  }
  return found ? seconds : -1.0;
}
