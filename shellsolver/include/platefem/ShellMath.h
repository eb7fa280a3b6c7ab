#pragma once
// Small numeric helpers of the shell solver: Gauss point tables, frames and rotations, strain
// transformations, and the in-plane stress measures. All vectors and matrices are 0-based.
#include <numkit/numkit.h>

#include <optional>

// Gauss point table of a numbered scheme: one row per point, natural coordinates then weight.
// Unknown schemes give no table (Numkit matrices cannot be empty).
std::optional<math_Matrix> MakeIntegrationPoints(unsigned scheme);

int CrossProduct(const math_Vector& a, const math_Vector& b, math_Vector& out);
// Rows are the coordinate axes turned by |v| about v (the transpose of the rotation).
math_Matrix RotationMatrix(double vx, double vy, double vz);
// Rows 0 and 1 of frame hold two candidate directions; the frame becomes (c x n, c, n) with
// c = n x row 0, or n x row 1 when the first is shorter than tol.
void FrameFromNormal(math_Matrix& frame, const math_Vector& n, double tol);
// Engineering-strain transformation (xx, yy, zz, xy, yz, zx) into the frame R (rows = new axes).
math_Matrix StrainTransformation(const math_Matrix& R);
void AddOuterProduct(math_Matrix& M, const math_Vector& a, const math_Vector& b);
void CongruenceTransform(const math_Matrix& T, const math_Matrix& C, math_Matrix& out);

// Stress vectors are (sx, sy, sz, txy, tyz, tzx).
void EvalPrinStress(const math_Vector& s, double& s1, double& s2);
double MaxShearStress(const math_Vector& s);
double MaxShearStress(const double s[6]);
double CalcEffStress(const math_Vector& s);
double CalcEffStress(const double s[6]);
// Natural coordinates of the nodes of a 4- or 8-node element as rows (xi, eta, zeta).
void GetCoordInfo(math_Matrix& m, int nodeCount, double zeta);

// Numkit vectors keep their size on assignment; these give dst the size and values of src.
void Reassign(math_Vector& dst, const math_Vector& src);
void Reassign(math_Matrix& dst, const math_Matrix& src);
