#pragma once
// The finite-element model of a panel as the system builds it: from the input document, with
// uniform pressures turned into nodal loads, and results copied back into the document. Also
// diagnostic text listings and generated rectangular test meshes.
#include <functional>
#include <string>

#include "femesh/FeInfoDocument.h"
#include "platefem/EfObject.h"

class MyStructObject : public EfObject {
 public:
  MyStructObject();
  MyStructObject(const MyStructObject& o) = default;
  ~MyStructObject() override = default;

  // false for a null or empty document, and for one the model cannot represent: an element
  // that is not a four-node shell ("181" with four nodes), a node or support index outside its
  // list. The model is left empty then.
  bool CreateFEModel(const CFeInfoDocument* doc);
  // Pressures in kN/m2, thickness in mm. Every node takes its share of the pressure, supported
  // nodes included (a fixed component takes it as a reaction).
  bool SetLoadsInfo(const CFeInfoDocument* doc, double qx, double qy, double qz, double t);
  void StoreNodeDeformation(CFeInfoDocument* doc, bool design);
  void RestoreNodeDeformation(const CFeInfoDocument* doc, bool design);
  // Stresses at thickness coordinate z: z >= 0 fills the document's stress slot of the case,
  // z < 0 its slot of the bottom face.
  void StoreNodeStress(CFeInfoDocument* doc, double z, bool design);
  void RestoreNodeStress(const CFeInfoDocument* doc, bool design);
  void GetMaxStress(const math_Vector& s, double& s1, double& s2, double& tau) const;

  // Diagnostic listings: file = directory + "/" + fileName.
  void write_nodes_and_elements(std::string fileName, std::string directory);
  void write_max_deformation(std::string fileName, std::string directory);
  void write_node_stress(std::string fileName, std::string directory);
  void write_element_stress(std::string fileName, std::string directory);

  // Test meshes: a x b mm, loads in N per mm2 of panel.
  void create_model(double a, double b, int nx, int ny, double q);
  void create_model1(double a, double b, int nx, int ny, double q, double t);
  void create_model111(double a, double b, int ny, int nx, double q, double t);
  void create_modelX(double a, double b, int nx, int ny, double q, double t, const double* widths = nullptr,
                     const double* heights = nullptr);

 private:
  void clearModel();
  // Grid of (nx + 1) x (ny + 1) nodes, row by row, linked to the boundary record(i, j).
  void addGridNodes(int nx, int ny, const std::function<double(int)>& x, const std::function<double(int)>& y,
                    const std::function<int(int, int)>& record);
  // nx x ny four-node elements on that grid, row by row.
  void addGridElements(int nx, int ny, const std::function<void(int, int, CShellElement*)>& setUp);
  int supportCount_ = 0;  // records of the document before the load groups
};
