/*
 * Builds a shell model from a CFeInfoDocument or as a rectangular test grid, puts loads on its
 * nodes and carries results to and from the document or into text listings. Elements point into
 * nodes_ and nodes point into boundaries_, so each list gets its size before links into it are
 * made, and nodes are linked afresh when boundaries_ grows. CreateFEModel must run before
 * SetLoadsInfo, which adds load records behind the first supportCount_ support records. Model and
 * document are matched by position alone, so the document's node and element order must not change
 * between calls.
 */
#include "platefem/MyStructObject.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>

#include "platefem/ShellMath.h"

MyStructObject::MyStructObject() : EfObject(2) {}

void MyStructObject::clearModel() {
  // Users go before what they point to: elements before materials and nodes, nodes before boundary
  // records.
  elements_.clear();
  materials_.clear();
  nodes_.clear();
  boundaries_.clear();
  supportCount_ = 0;
}

// Returns false, with the previous model untouched, when the document is null or empty, or when a
// node or element fails the checks. A negative m_nBoundary passes, as it means a node without a
// support. Loads and thickness are not set here; SetLoadsInfo does that.
bool MyStructObject::CreateFEModel(const CFeInfoDocument* doc) {
  if (!doc || doc->GetFeInfoDocumentObjectCount() == 0) return false;
  const int nodeCount = doc->GetNodeInfoCount(), boundaryCount = doc->GetBoundaryCount();
  // Check first, so that a model is either complete or not built at all.
  for (const CNodeInfo* n = doc->GetFirstNodeInfo(); n; n = doc->GetNextNodeInfo(n))
    if (n->m_nBoundary >= boundaryCount) return false;
  for (const CElementInfo* e = doc->GetFirstElementInfo(); e; e = doc->GetNextElementInfo(e)) {
    if (e->m_strType != "181" || e->m_Nodes.size() != 4) return false;
    for (int k : e->m_Nodes)
      if (k < 0 || k >= nodeCount) return false;
  }
  // From here on nothing returns false, so the old model is dropped only once the new one is known
  // to be buildable.
  clearModel();
  // Both lists get their final size now, because the loops below store addresses of their entries
  // and a later resize could move them.
  nodes_.resize(static_cast<std::size_t>(nodeCount));
  boundaries_.resize(static_cast<std::size_t>(boundaryCount));
  // Marks where the document's own records end. SetLoadsInfo keeps the records below this index
  // and rewrites those from it on.
  supportCount_ = boundaryCount;
  int k = 0;
  for (const CBoundary* b = doc->GetFirstBoundary(); b; b = doc->GetNextBoundary(b), ++k) {
    // The shortest list decides, and 12 is the cap: 6 flags with 4 values give 4 entries. An entry
    // whose flag is not positive stays unset, which differs from being set to 0.
    const std::size_t count = std::min<std::size_t>({b->m_Flags.size(), b->m_Values.size(), std::size_t{12}});
    for (std::size_t i = 0; i < count; ++i)
      if (b->m_Flags[i] > 0) boundaries_[static_cast<std::size_t>(k)].SetEntry(static_cast<unsigned>(i), b->m_Values[i]);
  }
  k = 0;
  for (const CNodeInfo* n = doc->GetFirstNodeInfo(); n; n = doc->GetNextNodeInfo(n), ++k) {
    StructNode& node = nodes_[static_cast<std::size_t>(k)];
    node.SetCoordinates(n->X, n->Y, n->Z);
    if (n->m_nBoundary >= 0) node.SetBoundaryCondition(&boundaries_[static_cast<std::size_t>(n->m_nBoundary)]);
  }
  auto* material = new IsotropicMaterial();
  materials_.push_back(material);
  // The document's first material serves every element. The fixed values below apply only when the
  // document has no material at all; a property that its material lacks is simply not set here.
  if (const CMaterial* m = doc->GetFirstMaterial()) {
    double v;
    for (const char* name : {"E", "nu", "rho"})
      if (m->GetPropInfo(name, v)) material->Set(name, v);
  } else {
    material->Set("E", 72000.0);
    material->Set("nu", 0.2);
    material->Set("rho", 2.56e-05);
  }
  elements_.resize(static_cast<std::size_t>(doc->GetElementInfoCount()));
  k = 0;
  for (const CElementInfo* e = doc->GetFirstElementInfo(); e; e = doc->GetNextElementInfo(e), ++k) {
    auto* el = new CShellElement();
    // Element k of the model is the document's k-th element, and SetLoadsInfo pairs the two by
    // that index.
    elements_.set(static_cast<std::size_t>(k), el);
    for (std::size_t i = 0; i < e->m_Nodes.size(); ++i)
      el->SetNode(static_cast<unsigned>(i), &nodes_[static_cast<std::size_t>(e->m_Nodes[i])]);
    el->SetMaterial(material);
  }
  return true;
}

// Spreads the pressure components over the nodes and gives every node a record holding its load.
// The support records are only read, and all records behind them are rebuilt, so a repeated call
// replaces the earlier loads rather than adding to them. A null document changes nothing and still
// returns true.
bool MyStructObject::SetLoadsInfo(const CFeInfoDocument* doc, double qx, double qy, double qz, double t) {
  if (!doc) return true;
  struct Acc {
    double fx = 0, fy = 0, fz = 0;
    int group = -1;
  };
  std::vector<Acc> acc(nodes_.size());
  std::size_t k = 0;
  for (const CElementInfo* e = doc->GetFirstElementInfo(); e && k < elements_.size(); e = doc->GetNextElementInfo(e), ++k) {
    CShellElement* el = elements_[k];
    if (!el) continue;
    el->SetThickness(t);
    if (e->m_Nodes.empty()) continue;
    // Each node of an element gets an equal part of its area, scaled by 0.001. An area of 10000
    // over 4 nodes gives 2.5, so qz = 2 adds 5 to fz; a node shared by four such elements ends
    // with 20.
    const double share = el->GetArea() / static_cast<double>(e->m_Nodes.size()) * 0.001;
    for (int n : e->m_Nodes) {
      if (n < 0 || static_cast<std::size_t>(n) >= acc.size()) continue;
      acc[static_cast<std::size_t>(n)].fx += qx * share;
      acc[static_cast<std::size_t>(n)].fy += qy * share;
      acc[static_cast<std::size_t>(n)].fz += qz * share;
    }
  }
  // Group equal loads; every group gets one record behind the document's own supports.
  std::vector<Acc*> heads;
  // The first node without a group starts one, and later nodes join if their load differs from
  // that node's by less than 1e-6, summed over the three components. fz values of 5, 2.5 and 5
  // give groups 0, 1 and 0. Members are compared with the head only and take over its load
  // exactly. The pointers in heads hold because acc no longer changes size.
  for (std::size_t i = 0; i < acc.size(); ++i) {
    if (acc[i].group >= 0) continue;
    acc[i].group = static_cast<int>(heads.size());
    heads.push_back(&acc[i]);
    for (std::size_t j = i + 1; j < acc.size(); ++j)
      if (acc[j].group < 0 && std::abs(acc[j].fz - acc[i].fz) + std::abs(acc[j].fx - acc[i].fx) +
                                      std::abs(acc[j].fy - acc[i].fy) < 1e-6)
        acc[j].group = acc[i].group;
  }
  // A node with a support record still carries its share of the pressure on every component the
  // support leaves free (a node held in plane only, or a Dz support with a prescribed value):
  // such a node gets a record of its own kind, the support's entries plus the group's forces, one
  // for each pair of support and load group that occurs.
  std::map<std::pair<int, int>, std::size_t> combined;
  std::vector<std::size_t> recordOf(nodes_.size());
  k = 0;
  for (const CNodeInfo* n = doc->GetFirstNodeInfo(); n && k < nodes_.size(); n = doc->GetNextNodeInfo(n), ++k) {
    const int group = acc[k].group;
    if (n->m_nBoundary >= 0 && n->m_nBoundary < supportCount_) {
      const auto key = std::make_pair(n->m_nBoundary, group);
      auto it = combined.find(key);
      // New pairs are numbered behind the supports and the group records. With 2 supports and 3
      // groups, a free node of group 1 uses record 2 + 1 = 3, the first pair gets 2 + 3 + 0 = 5
      // and the next one 6. The map's size is read before the insertion, so numbering has no gaps.
      if (it == combined.end())
        it = combined.emplace(key, static_cast<std::size_t>(supportCount_) + heads.size() + combined.size()).first;
      recordOf[k] = it->second;
    } else {
      recordOf[k] = static_cast<std::size_t>(supportCount_ + group);
    }
  }
  // The list is sized to exactly the records needed; nodes are relinked afterwards, so growing it
  // never leaves a stale link.
  boundaries_.resize(static_cast<std::size_t>(supportCount_) + heads.size() + combined.size());
  // The record is taken by value, so a support passed in keeps its own entries and can serve
  // several load groups. Entries 6, 7 and 8 hold the forces in x, y and z; a force the support
  // already has is added to, not replaced.
  auto withLoad = [](StructBoundCon rec, const Acc& load) {
    const double f[3] = {load.fx, load.fy, load.fz};
    for (unsigned c = 0; c < 3; ++c) rec.SetEntry(6 + c, rec.Value(6 + c) + f[c]);
    return rec;
  };
  for (std::size_t g = 0; g < heads.size(); ++g)
    boundaries_[static_cast<std::size_t>(supportCount_) + g] = withLoad(StructBoundCon(), *heads[g]);
  // Reads indexes below supportCount_ and writes only behind the group records, so no pair sees
  // another pair's result.
  for (const auto& [key, record] : combined)
    boundaries_[record] = withLoad(boundaries_[static_cast<std::size_t>(key.first)], *heads[static_cast<std::size_t>(key.second)]);
  for (k = 0; k < nodes_.size() && k < recordOf.size(); ++k) nodes_[k].SetBoundaryCondition(&boundaries_[recordOf[k]]);
  return true;
}

namespace {
std::vector<double> six(const NodeComponents& v) {
  return std::vector<double>(v.data(), v.data() + 6);
}
// A math_Vector may start at any index, so reading begins at Lower() while the result counts from
// 0.
std::vector<double> six(const math_Vector& v) {
  std::vector<double> r(6);
  for (int c = 0; c < 6; ++c) r[static_cast<std::size_t>(c)] = v(v.Lower() + c);
  return r;
}
}  // namespace

// Writes six components per node into the design or the standard slot, stopping at the shorter of
// the two node lists.
void MyStructObject::StoreNodeDeformation(CFeInfoDocument* doc, bool design) {
  if (!doc) return;
  std::size_t k = 0;
  for (CNodeInfo* n = doc->GetFirstNodeInfo(); n && k < nodes_.size(); n = doc->GetNextNodeInfo(n), ++k)
    (design ? n->m_DesignDeformation : n->m_StandardDeformation) = six(nodes_[k].Deformation());
}

void MyStructObject::RestoreNodeDeformation(const CFeInfoDocument* doc, bool design) {
  if (!doc) return;
  std::size_t k = 0;
  for (const CNodeInfo* n = doc->GetFirstNodeInfo(); n && k < nodes_.size(); n = doc->GetNextNodeInfo(n), ++k) {
    const std::vector<double>& slot = design ? n->m_DesignDeformation : n->m_StandardDeformation;
    // A slot with fewer than six values, such as one never filled, restores zeros for the rest, so
    // no old deformation stays behind.
    for (int c = 0; c < 6; ++c) nodes_[k].Deformation()(c) = static_cast<std::size_t>(c) < slot.size() ? slot[static_cast<std::size_t>(c)] : 0.0;
  }
}

void MyStructObject::StoreNodeStress(CFeInfoDocument* doc, double z, bool design) {
  if (!doc) return;
  // The nodal stresses are computed for this z before any is read; without it the slots would get
  // whatever an earlier call or a restore left in the nodes.
  CalNodeStress(z);
  std::size_t k = 0;
  for (CNodeInfo* n = doc->GetFirstNodeInfo(); n && k < nodes_.size(); n = doc->GetNextNodeInfo(n), ++k) {
    // Only a negative z selects the bottom slots; z = 0 goes with the positive side.
    std::vector<double>& slot = z < 0 ? (design ? n->m_DesignStressBottom : n->m_StandardStressBottom)
                                      : (design ? n->m_DesignStress : n->m_StandardStress);
    slot = six(nodes_[k].GetAveragedStress());
  }
}

// Reads the slots that StoreNodeStress fills for z of 0 or more; the bottom slots are not read
// back.
void MyStructObject::RestoreNodeStress(const CFeInfoDocument* doc, bool design) {
  if (!doc) return;
  std::size_t k = 0;
  for (const CNodeInfo* n = doc->GetFirstNodeInfo(); n && k < nodes_.size(); n = doc->GetNextNodeInfo(n), ++k) {
    const std::vector<double>& slot = design ? n->m_DesignStress : n->m_StandardStress;
    for (int c = 0; c < 6; ++c) nodes_[k].StressSum()(c) = static_cast<std::size_t>(c) < slot.size() ? slot[static_cast<std::size_t>(c)] : 0.0;
    // The slot holds a finished average, so it counts as a single contribution. A count left from
    // an earlier accumulation would not match the restored sum.
    nodes_[k].StressCount() = 1;
  }
}

// In-plane principal stresses from entries 0, 1 and 3 of the vector (sx, sy, txy); the other
// entries play no part. For sx = 100, sy = 20 and txy = 30, tau is sqrt(1600 + 900) = 50 around
// the mean 60, so s1 = 110 and s2 = 10.
void MyStructObject::GetMaxStress(const math_Vector& s, double& s1, double& s2, double& tau) const {
  const double sx = s(s.Lower()), sy = s(s.Lower() + 1), txy = s(s.Lower() + 3);
  tau = std::sqrt((sx - sy) * (sx - sy) / 4 + txy * txy);
  s1 = (sx + sy) / 2 + tau;
  s2 = (sx + sy) / 2 - tau;
}

// ---------------------------------------------------------------- listings

namespace {
// Replaces an existing file. The directory must already exist, since opening a stream does not
// create it. On failure the message goes to the console and the writers return without output.
bool openListing(std::ofstream& out, const std::string& file, const std::string& dir) {
  out.open(dir + "/" + file, std::ios::trunc);
  if (!out) {
    std::cout << "Error opening file";
    return false;
  }
  return true;
}
}  // namespace

void MyStructObject::write_nodes_and_elements(std::string fileName, std::string directory) {
  std::ofstream out;
  if (!openListing(out, fileName, directory)) return;
  out << "###########################\n# This is a simple FE-Model\n###########################\n# NodeList\n# NodeNb X Y Z\n";
  out << std::showpoint;
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    out << i << " " << nodes_[i].x() << " " << nodes_[i].y() << " " << nodes_[i].z() << "\n";
  out << std::noshowpoint;
  out << "\n#ElementList \n#ElementNb Node1 Node2 Node3 Node4\n";
  for (std::size_t j = 0; j < elements_.size(); ++j) {
    if (!elements_[j]) continue;
    out << j;
    // The node number is the pointer's distance from the start of nodes_, counted from 0 like the
    // node list above. It holds only for nodes that live in nodes_.
    for (StructNode* n : elements_[j]->Nodes())
      if (n) out << " " << (n - nodes_.data());
    out << "\n";
  }
}

void MyStructObject::write_max_deformation(std::string fileName, std::string directory) {
  std::ofstream out;
  if (!openListing(out, fileName, directory)) return;
  out << "The Max Deformation is : " << MaxNodalDeformation(nodes_);
}

void MyStructObject::write_node_stress(std::string fileName, std::string directory) {
  std::ofstream out;
  if (!openListing(out, fileName, directory)) return;
  out << "The node stress is : " << std::endl;
  for (std::size_t k = 0; k < nodes_.size(); ++k) {
    const math_Vector s = nodes_[k].GetAveragedStress();
    // Numbers count from 1 here, unlike the node list of write_nodes_and_elements. A width applies
    // to the next output only, hence the repeated setw.
    out << std::setw(15) << k + 1 << std::setw(15) << "stress : ";
    for (int c = 0; c < 6; ++c) out << std::setw(15) << s(c);
    out << "\n" << std::setw(15) << "deformation : ";
    for (int c = 0; c < 6; ++c) out << std::setw(15) << nodes_[k].Deformation()(c);
    out << "\n";
  }
  out << "\n";
}

void MyStructObject::write_element_stress(std::string fileName, std::string directory) {
  std::ofstream out;
  if (!openListing(out, fileName, directory)) return;
  out << "The element stress is : " << std::endl;
  double maxStress = 0, minStress = 1000000, maxShear = 0, reference = 0;
  double largest[6] = {0, 0, 0, 0, 0, 0};
  for (std::size_t j = 0; j < elements_.size(); ++j) {
    CShellElement* el = elements_[j];
    if (!el || !el->GetActive()) continue;
    const math_Matrix pts = el->GetIntegrationPoints();
    out << std::setw(6) << j + 1 << std::setw(6) << 93 << "\n";
    for (int r = 0; r < pts.RowNumber(); ++r) {
      // The row comes from the element's last force or tangent evaluation; nothing is recomputed
      // for the listing.
      const math_Vector row = el->GetPointStressRow(r);
      out << std::setw(6) << r + 1;
      for (int c = 0; c < 6; ++c) {
        out << std::setw(15) << row(c);
        // Compared by magnitude but kept with its sign: after 50, a value of -80 is stored as -80.
        // The six results may come from different rows.
        if (std::abs(row(c)) > std::abs(largest[c])) largest[c] = row(c);
      }
      out << "\n";
      bool update = false;
      // reference holds the sx or sy that last raised the magnitude. The principal values printed
      // at the end belong to that one row; they are not the extremes over all rows.
      if (std::abs(row(0)) > std::abs(reference)) {
        reference = row(0);
        update = true;
      } else if (std::abs(row(1)) > std::abs(reference)) {
        reference = row(1);
        update = true;
      }
      if (update) GetMaxStress(row, maxStress, minStress, maxShear);
    }
  }
  out << "MaxStress : " << maxStress << "   minstress  : " << minStress << " maxshear : " << maxShear << std::endl;
  out << std::setw(6) << "    " << "math_Vector of 6 values:";
  for (double v : largest) out << " " << v;
  out << std::endl;
}

// ---------------------------------------------------------------- test meshes

namespace {
// Holds the three translations at zero and leaves entries 3 to 5, the rotations, unset and so
// free.
StructBoundCon fixedXYZ() {
  StructBoundCon b;
  b.SetEntry(0, 0.0);
  b.SetEntry(1, 0.0);
  b.SetEntry(2, 0.0);
  return b;
}
StructBoundCon loadZ(double fz) {
  StructBoundCon b;
  // Entry 8 is the z force, the same place SetLoadsInfo adds fz to.
  b.SetEntry(8, fz);
  return b;
}
}  // namespace

// Plate held along its whole border. Each inner node carries the load of one full cell: a = b =
// 1000, nx = ny = 10 and q = 0.01 give 100. Both cell counts must be at least 1, as they are
// divisors.
void MyStructObject::create_model1(double a, double b, int nx, int ny, double q, double t) {
  std::cout << "Create FE model" << std::endl;
  clearModel();
  boundaries_ = {fixedXYZ(), loadZ(a * b * q / (nx * ny))};
  // The last function returns an index into boundaries_, so its numbers must follow the order of
  // the list above.
  addGridNodes(nx, ny, [&](int i) { return a * i / nx; }, [&](int j) { return b * j / ny; }, [&](int i, int j) {
    return (i == 0 || j == 0 || i == nx || j == ny) ? 0 : 1;
  });
  auto* m = new IsotropicMaterial();
  m->SetAll(72000.0, 0.2, 2.56e-05, 0, 0);
  materials_.push_back(m);
  addGridElements(nx, ny, [&](int, int, CShellElement* e) {
    e->SetMaterial(m);
    e->SetThickness(t);
  });
}

// Plate held at its four corners. The counts come as ny, then nx, the reverse of create_model1 and
// create_modelX.
void MyStructObject::create_model111(double a, double b, int ny, int nx, double q, double t) {
  std::cout << "Create FE model" << std::endl;
  clearModel();
  const double w = a * b * q / (nx * ny);
  // Edge nodes border half as much area as inner ones. On a 2 x 2 grid the one inner node takes w
  // and the four edge nodes w / 2 each, 3w of the total 4w; the corners' remaining quarters would
  // fall on held nodes.
  boundaries_ = {fixedXYZ(), loadZ(w / 2), loadZ(w)};
  addGridNodes(nx, ny, [&](int i) { return a * i / nx; }, [&](int j) { return b * j / ny; }, [&](int i, int j) {
    const bool ex = i == 0 || i == nx, ey = j == 0 || j == ny;
    return (ex && ey) ? 0 : (ex || ey) ? 1 : 2;
  });
  auto* m = new IsotropicMaterial();
  m->SetAll(72000.0, 0.2, 0.000256, 0, 0);
  materials_.push_back(m);
  addGridElements(nx, ny, [&](int, int, CShellElement* e) {
    e->SetMaterial(m);
    e->SetThickness(t);
  });
}

// Plate held along y = 0 and the far y edge, with free sides. widths needs nx entries and heights
// ny; a null pointer means equal cells.
void MyStructObject::create_modelX(double a, double b, int nx, int ny, double q, double t, const double* widths,
                                   const double* heights) {
  std::cout << "Create FE model" << std::endl;
  clearModel();
  const double w = a * b * q / (nx * ny);
  boundaries_ = {fixedXYZ(), loadZ(w), loadZ(w / 2)};
  std::vector<double> xs(static_cast<std::size_t>(nx + 1), 0.0), ys(static_cast<std::size_t>(ny + 1), 0.0);
  // Grid lines are running sums of the cell widths: 100, 200, 100 gives lines at 0, 100, 300 and
  // 400.
  for (int i = 1; i <= nx; ++i) xs[static_cast<std::size_t>(i)] = xs[static_cast<std::size_t>(i - 1)] + (widths ? widths[i - 1] : a / nx);
  for (int j = 1; j <= ny; ++j) ys[static_cast<std::size_t>(j)] = ys[static_cast<std::size_t>(j - 1)] + (heights ? heights[j - 1] : b / ny);
  addGridNodes(nx, ny, [&](int i) { return xs[static_cast<std::size_t>(i)]; },
               [&](int j) { return ys[static_cast<std::size_t>(j)]; }, [&](int i, int j) {
                 // The held rows are tested first, so corners count as held. Here record 1 is the
                 // full load and 2 the half, the other way round from create_model111.
                 if (j == 0 || j == ny) return 0;
                 return (i == 0 || i == nx) ? 2 : 1;
               });
  auto* m1 = new IsotropicMaterial();
  m1->SetAll(72000.0, 0.2, 0.000256, 0, 0);
  auto* m2 = new IsotropicMaterial();
  m2->SetAll(216000.0, 0.3, 0.000785, 0, 0);
  materials_.push_back(m1);
  materials_.push_back(m2);
  addGridElements(nx, ny, [&](int i, int, CShellElement* e) {
    // The first and last element columns get the second material and a fixed thickness of 50; t
    // applies only between them.
    const bool rim = i == 0 || i == nx - 1;
    e->SetMaterial(rim ? m2 : m1);
    e->SetThickness(rim ? 50.0 : t);
  });
}

// Numbers nodes row by row with x running fastest, which addGridElements relies on. With nx = 3,
// node (2, 1) is 1 * 4 + 2 = 6. boundaries_ must be filled beforehand, because each node keeps the
// address of its record.
void MyStructObject::addGridNodes(int nx, int ny, const std::function<double(int)>& x,
                                  const std::function<double(int)>& y, const std::function<int(int, int)>& record) {
  nodes_.resize(static_cast<std::size_t>((nx + 1) * (ny + 1)));
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      StructNode& n = nodes_[static_cast<std::size_t>(j * (nx + 1) + i)];
      n.SetCoordinates(x(i), y(j), 0.0);
      n.SetBoundaryCondition(&boundaries_[static_cast<std::size_t>(record(i, j))]);
    }
}

void MyStructObject::addGridElements(int nx, int ny, const std::function<void(int, int, CShellElement*)>& setUp) {
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      auto* e = new CShellElement();
      const int n0 = j * (nx + 1) + i;
      // Corners run around the cell, matching the element's natural coordinates (-1,-1), (1,-1),
      // (1,1), (-1,1); another order would twist the element. With nx = 3, cell (1, 1) has n0 = 5
      // and nodes 5, 6, 10, 9.
      const int ids[4] = {n0, n0 + 1, n0 + nx + 2, n0 + nx + 1};
      for (unsigned k = 0; k < 4; ++k) e->SetNode(k, &nodes_[static_cast<std::size_t>(ids[k])]);
      setUp(i, j, e);
      elements_.push_back(e);
    }
}

void MyStructObject::create_model(double a, double b, int nx, int ny, double q) {
  std::cout << "Create FE model" << std::endl;
  clearModel();
  const double w = a * b * q / (nx * ny);
  // Record 1 is for corner nodes and 2 for mid-side nodes, as an even pressure on 8-node cells
  // loads them. An inner cell accounts for one corner and two mid-sides, so -w/3 + 2 * 2w/3 = w.
  boundaries_ = {fixedXYZ(), loadZ(-w / 3), loadZ(2 * w / 3)};
  const int corners = (nx + 1) * (ny + 1);
  auto corner = [&](int i, int j) { return j * (nx + 1) + i; };
  // Mid-side nodes: per row j the nx horizontal ones, then (j < ny) the nx + 1 vertical ones.
  auto hmid = [&](int i, int j) { return corners + j * (2 * nx + 1) + i; };
  // For nx = 2 and ny = 1 the corners are 0 to 5, the lower horizontal mid-sides 6 and 7, the
  // vertical ones 8 to 10 and the upper horizontal ones 11 and 12, which makes the total 13.
  auto vmid = [&](int i, int j) { return corners + j * (2 * nx + 1) + nx + i; };
  const int total = corners + (ny + 1) * nx + ny * (nx + 1);
  nodes_.resize(static_cast<std::size_t>(total));
  auto place = [&](int id, double x, double y, bool edge, bool mid) {
    StructNode& n = nodes_[static_cast<std::size_t>(id)];
    n.SetCoordinates(x, y, 0.0);
    // A held node takes record 0 whether it is a corner or a mid-side node, so the edge test comes
    // first.
    n.SetBoundaryCondition(&boundaries_[edge ? 0 : mid ? 2 : 1]);
  };
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i)
      place(corner(i, j), a * i / nx, b * j / ny, i == 0 || j == 0 || i == nx || j == ny, false);
  for (int j = 0; j <= ny; ++j) {
    for (int i = 0; i < nx; ++i) place(hmid(i, j), a * (i + 0.5) / nx, b * j / ny, j == 0 || j == ny, true);
    if (j < ny)
      for (int i = 0; i <= nx; ++i) place(vmid(i, j), a * i / nx, b * (j + 0.5) / ny, i == 0 || i == nx, true);
  }
  auto* m = new TransverseIsotropicMaterial23();
  m->Set("E1", 72000.0);
  m->Set("E2", 72000.0);
  m->Set("nu12", 0.2);
  m->SetStrength(80.0, 20.0, 80.0, 20.0, 100.0);
  // 30000 equals 72000 / (2 * (1 + 0.2)), the shear modulus of an isotropic material with this E
  // and nu; changing one of them alone breaks that match.
  m->Set("G12", 30000.0);
  m->Set("G23", 30000.0);
  m->Set("rho", 2.56e-05);
  m->Set("visc", 2.56e-05);
  materials_.push_back(m);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      auto* e = new CShellElement();
      // Corners first, then the mid-side nodes, where entry 4 + k lies between corner k and the
      // next one around.
      const int ids[8] = {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1),
                          hmid(i, j),   vmid(i + 1, j),   hmid(i, j + 1),       vmid(i, j)};
      for (unsigned k = 0; k < 8; ++k) e->SetNode(k, &nodes_[static_cast<std::size_t>(ids[k])]);  // 4..7 refused
      e->SetMaterial(m);
      e->SetThickness(6.0);
      elements_.push_back(e);
    }
}
