// What the drafting tests share: the host run on a drawing from a script, and reading back.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arx/AcDbEntities.h"
#include "arx_test_support.h"
#include <testsupport/Process.h>

namespace drafting_test {

namespace fs = std::filesystem;
using lumora::testing::ShellOutput;

inline std::string readFile(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// A drawing file with every handle and the handle seed blanked: what a command that added an
// object and took it back leaves differs from the untouched drawing only in handles.
inline std::string withoutHandles(const std::string& dxf) {
  std::istringstream in(dxf);
  std::string out, code, value;
  bool seed = false;
  while (std::getline(in, code) && std::getline(in, value)) {
    const std::string c = code.substr(code.find_first_not_of(' ') == std::string::npos ? 0 : code.find_first_not_of(' '));
    const bool handle = c == "5" || c == "105" || c == "330" || c == "340" || c == "350" || c == "360";
    out += code + "\n" + (handle || (seed && c == "5") ? "*" : value) + "\n";
    seed = c == "9" && value == "$HANDSEED";
  }
  return out;
}

// A folder of its own with the fixture saved in it; the host opens it, loads the toolkit, runs
// the script and saves where it is told. The transcript ends with "status=N".
struct HostRun {
  fs::path dir;
  fs::path in;
  HostRun(const char* name, void (*fixture)(AcDbDatabase&))
      : dir(fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()))), in(dir / "in.dxf") {
    fs::create_directories(dir);
    AcDbDatabase db;
    fixture(db);
    db.dxfOut(in.c_str());
  }
  ~HostRun() { fs::remove_all(dir); }
  std::string host(const std::string& script, const fs::path& saved) const {
    std::ofstream(dir / "run.scr") << script;
    return ShellOutput("cd '" + dir.string() + "' && XDG_DATA_HOME='" + (dir / "data").string() + "' XDG_CONFIG_HOME='" +
                 (dir / "config").string() + "' " CADHOST " --open '" + in.string() + "' --load " LINEWRIGHT_MODULE
                 " --save '" + saved.string() + "' '" + (dir / "run.scr").string() + "' 2>&1; echo status=$?");
  }
  // The saved drawing as the golden one (regenerated with LUMORA_UPDATE_GOLDEN) and ezdxf's audit of it.
  std::string compareWithGolden(const fs::path& saved, const std::string& golden, bool& same) const {
    const std::string path = std::string(DRAFTING_DATA) + "/" + golden;
    if (std::getenv("LUMORA_UPDATE_GOLDEN")) fs::copy_file(saved, path, fs::copy_options::overwrite_existing);
    same = readFile(saved) == readFile(path);
    const auto audit = lumora::testing::RunPython(EZDXF_AUDIT " " + lumora::testing::Quoted(saved));
    EXPECT_TRUE(audit.ok()) << audit.said();
    return audit.out;
  }
};

// A 150 × 60 mullion section from 0,0 with a 6 mm glass pane 20 in front of it (y 80 to 86).
inline void addMullionAndGlass(AcDbDatabase& db) {
  auto* section = new AcDbPolyline;
  section->addVertexAt(0, AcGePoint2d(0, 0));
  section->addVertexAt(1, AcGePoint2d(150, 0));
  section->addVertexAt(2, AcGePoint2d(150, 60));
  section->addVertexAt(3, AcGePoint2d(0, 60));
  section->setClosed(true);
  addToModelSpace(db, section);
  addToModelSpace(db, new AcDbLine(AcGePoint3d(0, 80, 0), AcGePoint3d(150, 80, 0)));
  addToModelSpace(db, new AcDbLine(AcGePoint3d(0, 86, 0), AcGePoint3d(150, 86, 0)));
}

template <class T>
std::vector<T*> all(AcDbDatabase& db) {
  std::vector<T*> out;
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return out;
  for (const auto& id : ms->entityIds())
    if (auto* t = T::cast(db.peek(id.handle())); t && !t->isErased()) out.push_back(t);
  ms->close();
  return out;
}

inline bool at(const AcGePoint3d& p, double x, double y) {
  return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9;
}

}  // namespace drafting_test
