#pragma once
// Four-node shell element of the degenerated (director) kind. Global nodes carry six dofs; inside
// the element each node has five (u, v, w and the rotations alpha, beta about its director axes
// V1, V2); the rotation about the director normal gets a small artificial stiffness.
//
// Transverse shear is of the assumed natural strain kind (tied at the edge midpoints), integrated
// by the full rule like membrane and bending: no shear locking, and no checkerboard mode of w, which
// would make coarse meshes of point-held panels far too soft.
//
// Strains follow von Karman: exx = du/dX + (dw/dX)^2/2, eyy = dv/dY + (dw/dY)^2/2,
// gxy = du/dY + dv/dX + dw/dX dw/dY; the other components are linear. A linear analysis turns the
// slope terms off (SetLargeDeflection(false)) in the stiffness, the internal force and the
// recovered stresses alike, so that its stresses are proportional to the load.
#include <numkit/numkit.h>

#include <vector>

#include "platefem/Material.h"
#include "platefem/StructNode.h"

class SymmetricSparseMatrix;

class CShellElement {
 public:
  CShellElement();
  virtual ~CShellElement() = default;
  CShellElement(const CShellElement&) = default;
  CShellElement& operator=(const CShellElement&) = delete;

  virtual double GetThickness() const { return thickness_; }
  virtual double GetVolume() const;
  virtual unsigned GetNodeCount() const { return 4; }
  virtual math_Matrix GetIntegrationPoints() const;
  virtual unsigned GetDofMask() const;
  virtual void SetMaterial(Material* m) { material_ = m; }
  virtual Material* GetMaterial() const { return material_; }
  virtual math_Matrix GetLocalStrains(const math_Matrix& pts) const;
  virtual math_Matrix GetMaterialStrains(const math_Matrix& pts, double angle) const;
  virtual math_Matrix GetElementStresses(const math_Matrix& pts, Material* m, double angle);
  virtual math_Matrix evalElementDirectionStresses(const math_Matrix& pts, Material* m, double angle);
  virtual math_Matrix GetGlobalStrains(const math_Matrix& pts) const;
  virtual math_Matrix GetEdgeFrameStresses(const math_Matrix& pts, Material* m, double angle);
  virtual CShellElement* Clone() const { return new CShellElement(*this); }

  void SetThickness(double t) { thickness_ = t; }
  double GetArea() const { return GetVolume() / GetThickness(); }
  bool SetNode(unsigned index, StructNode* node);
  StructNode* GetNode(unsigned index) const { return index < nodes_.size() ? nodes_[index] : nullptr; }
  const std::vector<StructNode*>& Nodes() const { return nodes_; }
  void MarkNodeDofs();
  static bool IsShell(unsigned mask);
  void SetLargeDeflection(bool on) { largeDeflection_ = on; }
  bool LargeDeflection() const { return largeDeflection_; }
  unsigned char GetActive() const { return active_; }
  void SetActive(unsigned char a) { active_ = a; }
  double Volume() const { return volume_; }
  const math_Matrix& PointStress() const { return pointStress_; }

  // Geometry and strain operators (natural point = (xi, eta, zeta); tables = rows of
  // (xi, eta, zeta, weight)).
  static void ShapeFunctions(const math_Vector& p, math_Vector& N);
  static math_Matrix ShapeDerivatives(const math_Vector& p);
  math_Vector NormalAt(const math_Matrix& pts, int row) const;
  math_Matrix DirectorFrameAt(const math_Matrix& pts, int row) const;
  math_Matrix NodalDirectors() const;
  math_Matrix EdgeFrameAt(const math_Matrix& pts, int row) const;
  math_Matrix Jacobian(const math_Matrix& D, const math_Matrix& Dn, const math_Matrix& pts, int row) const;
  double PointJacobians(const math_Matrix& Dn, const math_Matrix& pts, std::vector<math_Matrix>& jacobians,
                        std::vector<double>& determinants);
  math_Matrix DisplacementGradientOperator(const math_Matrix& Dn, const math_Matrix& D, const math_Matrix& pts,
                                           int row) const;
  void stCoord2globalCoordShell(const math_Matrix& J, math_Matrix& G) const;
  void SetBMatrix(const math_Matrix& G, math_Matrix& B, int scheme) const;
  // A_xy = g6 g7^T + g7 g6^T of the global gradient rows of dw/dX (6) and dw/dY (7).
  static math_Matrix NonlinearStrainMatrices(const math_Matrix& G);
  // Strain part of the nonlinear operator: E = (B + B_N) q holds the von Karman strains.
  void SetNonlinearBMatrix(const math_Matrix& G, const math_Vector& q, math_Matrix& BN, int scheme) const;
  static math_Matrix NonlinearStrainRows(const math_Matrix& G, const math_Vector& q);
  // Initial-stress matrix sxx g6 g6^T + syy g7 g7^T + sxy A_xy for row p of a stress table.
  void SetGeometricMatrix(const math_Matrix& G, const math_Matrix& stress, int row, math_Matrix& KG, int scheme) const;

  // Stiffness and internal force.
  math_Vector GatherLocalDofs() const;
  void EvalElementTangent(math_Vector& force, math_Matrix& tangent);
  void EvalTangentAndForce(Material* m, math_Matrix pts, double angle, double t, math_Vector& force,
                           math_Matrix& tangent);
  void ExpandToNodalDofs(math_Matrix& out, const math_Matrix& KL, const math_Matrix& Dn, Material* m, double volume) const;
  // Adds the tangent (lower triangle) and the internal force into the global system.
  void AssembleTangentAndForce(SymmetricSparseMatrix& K, math_Vector& F);
  // Adds the internal force alone (and recovers the point stresses), as the tangent's evaluation
  // would.
  void AssembleForce(math_Vector& F);
  // Global equation of each of the 24 nodal components (node by node, Dx..Rz), -1 where none.
  void ElementEquations(int eq[24]) const;
  void EvalNodalForce(const math_Vector& q, math_Vector& force) const;
  // Local 20-entry force turned into the 24 global components of the element's nodes.
  math_Vector ScatterLocalForce(const math_Vector& local) const;

  // Stresses and point results.
  void AccumulateNodeStress(double zeta);
  math_Vector GetPointStressRow(int p) const;
  math_Vector GetPointDisplacement(const math_Vector& p) const;
  void GetPointStress(const math_Vector& p, math_Vector& r) const;
  void GetPointCoordinates(const math_Vector& p, double& x, double& y, double& z) const;
  double GetPointDistance(const math_Vector& a, const math_Vector& b) const;

  static const math_Matrix& ShellIntegrationPoints();

 private:
  Material* material_ = nullptr;
  double thickness_ = 0.0;
  unsigned char active_ = 1;
  bool largeDeflection_ = true;
  double volume_ = 0.0;
  std::vector<StructNode*> nodes_;
  math_Matrix pointStress_;
};
