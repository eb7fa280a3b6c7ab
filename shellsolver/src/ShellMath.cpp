/*
 * Supplies the numerical groundwork for shell elements: integration tables, rotations and local
 * frames, strain and stiffness transformation, and stress measures. The functions share no state
 * and work only on their arguments. Vectors and matrices passed in are addressed from their own
 * lower bounds, while the ones built here start at zero. Strain components run xx, yy, zz, xy, yz,
 * zx, and the stress measures likewise take the in-plane shear from the fourth entry.
 */
#include "platefem/ShellMath.h"

#include <cmath>
#include <new>

namespace {

math_Matrix table(int rows, int cols) { return math_Matrix(0, rows - 1, 0, cols - 1, 0.0); }

void setRow(math_Matrix& m, int r, std::initializer_list<double> v) {
  int c = 0;
  for (double x : v) m(r, c++) = x;
}

}  // namespace

// Each row is one point, its coordinates first and its weight in the last column. An unknown
// scheme gives nullopt, so a caller must be sure of the number or test the result.
std::optional<math_Matrix> MakeIntegrationPoints(unsigned scheme) {
  const double g = 1.0 / std::sqrt(3.0);
  const double c = std::sqrt(0.6);
  const double inplane[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const double tri[3][3] = {{2.0 / 3, 1.0 / 6, 1.0 / 6}, {1.0 / 6, 2.0 / 3, 1.0 / 6}, {1.0 / 6, 1.0 / 6, 2.0 / 3}};
  switch (scheme) {
    case 0: {
      math_Matrix m = table(3, 4);
      for (int r = 0; r < 3; ++r) setRow(m, r, {tri[r][0], tri[r][1], tri[r][2], 1.0 / 6});
      return m;
    }
    case 1: {
      math_Matrix m = table(4, 5);
      for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) m(r, k) = (k == r) ? 0.585410196624968 : 0.13819660112501;
        m(r, 4) = 0.0416666666666666;
      }
      return m;
    }
    case 2: {
      math_Matrix m = table(8, 4);
      for (int r = 0; r < 8; ++r) setRow(m, r, {inplane[r % 4][0] * g, inplane[r % 4][1] * g, r < 4 ? -g : g, 1.0});
      return m;
    }
    case 3: {
      math_Matrix m = table(1, 4);
      setRow(m, 0, {0, 0, 0, 8});
      return m;
    }
    case 4: {
      const double a = 0.577350269189626;
      math_Matrix m = table(4, 3);
      for (int r = 0; r < 4; ++r) setRow(m, r, {inplane[r][0] * a, inplane[r][1] * a, 1.0});
      return m;
    }
    case 5: {
      const double b = 0.774596669241483;
      const double pos[3] = {-b, 0, b};
      math_Matrix m = table(9, 3);
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          const int corners = (i != 1) + (j != 1);
          // Products of the line weights 5/9 and 8/9: a corner gets 25/81, a mid-side 40/81, the
          // centre 64/81.
          const double w = corners == 2 ? 0.3086419753086425 : corners == 1 ? 0.49382716049382763 : 0.7901234567901235;
          setRow(m, 3 * j + i, {pos[i], pos[j], w});
        }
      return m;
    }
    case 6:
    case 8: {
      math_Matrix m = table(scheme == 6 ? 12 : 15, 4);
      const double z[3] = {-c, 0, c};
      const double w[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
      // Row 4 * k + r: k = 1, r = 1 fills row 5 with (g, -g, 0) and weight 8/9. The twelve weights
      // add up to 8, the volume of the 2 x 2 x 2 cube.
      for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 4; ++r) setRow(m, 4 * k + r, {inplane[r][0] * g, inplane[r][1] * g, z[k], w[k]});
      // The centre line forms a second complete rule, 20/9 + 32/9 + 20/9 = 8. Summing one
      // integrand over all fifteen rows would count the volume twice.
      if (scheme == 8) {
        setRow(m, 12, {0, 0, -c, 20.0 / 9});
        setRow(m, 13, {0, 0, 0, 32.0 / 9});
        setRow(m, 14, {0, 0, c, 20.0 / 9});
      }
      return m;
    }
    case 7: {
      math_Matrix m = table(4, 4);
      for (int r = 0; r < 4; ++r) setRow(m, r, {inplane[r][0] * g, inplane[r][1] * g, 0, 2});
      return m;
    }
    case 9: {
      math_Matrix m = table(9, 5);
      const double z[3] = {-c, 0, c};
      // The line weights 5/9 and 8/9 times the triangle's 1/6.
      const double w[3] = {5.0 / 54, 4.0 / 27, 5.0 / 54};
      for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 3; ++r) setRow(m, 3 * k + r, {tri[r][0], tri[r][1], tri[r][2], z[k], w[k]});
      return m;
    }
    case 10: {
      math_Matrix m = table(6, 5);
      for (int k = 0; k < 2; ++k)
        for (int r = 0; r < 3; ++r) setRow(m, 3 * k + r, {tri[r][0], tri[r][1], tri[r][2], k == 0 ? -g : g, 1.0 / 6});
      return m;
    }
    default:
      return std::nullopt;
  }
}

int CrossProduct(const math_Vector& a, const math_Vector& b, math_Vector& out) {
  const int i = a.Lower(), j = b.Lower(), k = out.Lower();
  // All three components are computed before the first is stored, so out may be the same vector as
  // a or b.
  const double x = a(i + 1) * b(j + 2) - a(i + 2) * b(j + 1);
  const double y = a(i + 2) * b(j) - a(i) * b(j + 2);
  const double z = a(i) * b(j + 1) - a(i + 1) * b(j);
  out(k) = x;
  out(k + 1) = y;
  out(k + 2) = z;
  return 0;
}

// Rodrigues' formula for a rotation vector whose length is the angle in radians. The rows of the
// result are the turned axes: (0, 0, pi/2) gives the first row (0, 1, 0).
math_Matrix RotationMatrix(double vx, double vy, double vz) {
  math_Matrix r(0, 2, 0, 2, 0.0);
  // The zero vector would divide by th = 0 below.
  if (vx == 0.0 && vy == 0.0 && vz == 0.0) {
    r(0, 0) = r(1, 1) = r(2, 2) = 1.0;
    return r;
  }
  const double v[3] = {vx, vy, vz};
  const double th = std::sqrt(vx * vx + vy * vy + vz * vz);
  const double c = std::cos(th), a = (1 - c) / (th * th), s = std::sin(th) / th;
  const double w[3][3] = {{0, vz, -vy}, {-vz, 0, vx}, {vy, -vx, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(i, j) = (i == j ? c : 0.0) + a * v[i] * v[j] + s * w[i][j];
  return r;
}

// On entry the first two rows of frame hold candidates for the first axis; on return the rows are
// a right-handed frame with n as the third. n must have unit length, since it is copied as it is
// and also scales the first row.
void FrameFromNormal(math_Matrix& frame, const math_Vector& n, double tol) {
  const int r0 = frame.LowerRow(), c0 = frame.LowerCol();
  math_Vector cand(0, 2), c(0, 2), nn(0, 2);
  for (int k = 0; k < 3; ++k) {
    nn(k) = n(n.Lower() + k);
    cand(k) = frame(r0, c0 + k);
  }
  CrossProduct(nn, cand, c);
  // A candidate nearly parallel to n leaves almost nothing to normalise, so the second row takes
  // over. With n = X and candidates X and Y the rows become Y, Z, X.
  if (c.Norm() < tol) {
    for (int k = 0; k < 3; ++k) cand(k) = frame(r0 + 1, c0 + k);
    CrossProduct(nn, cand, c);
  }
  c.Normalize();
  math_Vector first(0, 2);
  CrossProduct(c, nn, first);
  for (int k = 0; k < 3; ++k) {
    frame(r0, c0 + k) = first(k);
    frame(r0 + 1, c0 + k) = c(k);
    frame(r0 + 2, c0 + k) = nn(k);
  }
}

// The rows of R are the new axes. Shears are engineering strains, hence the factor 2 in the lower
// left block and none in the upper right. For a quarter turn about Z, with rows (0, 1, 0), (-1, 0,
// 0), (0, 0, 1), T(0, 1) = 1 and T(3, 3) = -1: the new xx is the old yy, and the xy shear changes
// sign.
math_Matrix StrainTransformation(const math_Matrix& Rin) {
  double R[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) R[i][j] = Rin(Rin.LowerRow() + i, Rin.LowerCol() + j);
  math_Matrix T(0, 5, 0, 5, 0.0);
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < 3; ++i) {
      const int ap = (a + 1) % 3, ip = (i + 1) % 3;
      T(a, i) = R[a][i] * R[a][i];
      T(a, i + 3) = R[a][i] * R[a][ip];
      T(a + 3, i) = 2 * R[ap][i] * R[a][i];
      T(a + 3, i + 3) = R[ap][ip] * R[a][i] + R[ap][i] * R[a][ip];
    }
  return T;
}

void AddOuterProduct(math_Matrix& M, const math_Vector& a, const math_Vector& b) {
  for (int i = 0; i < a.Length(); ++i)
    for (int j = 0; j < b.Length(); ++j)
      M(M.LowerRow() + i, M.LowerCol() + j) += a(a.Lower() + i) * b(b.Lower() + j);
}

// With T from StrainTransformation this carries a stiffness given in the new axes back to the old
// ones, as the strain energy is the same in both.
void CongruenceTransform(const math_Matrix& T, const math_Matrix& C, math_Matrix& out) {
  math_Matrix ct = C * T;
  out = T.Transposed() * ct;
}

namespace {
// Radius of Mohr's circle: sx = 100, sy = 0, txy = 0 gives 50, from which EvalPrinStress gets 100
// and 0.
double shearRadius(double sx, double sy, double txy) { return std::sqrt((sx - sy) * (sx - sy) / 4 + txy * txy); }
// Von Mises stress with s[3] as the only shear that enters; a uniaxial 100 gives 100.
double effective(const double s[6]) {
  return std::sqrt(0.5 * ((s[1] - s[2]) * (s[1] - s[2]) + (s[0] - s[2]) * (s[0] - s[2]) + (s[0] - s[1]) * (s[0] - s[1])) +
                   3 * s[3] * s[3]);
}
void copy6(const math_Vector& v, double s[6]) {
  for (int i = 0; i < 6; ++i) s[i] = v(v.Lower() + i);
}
}  // namespace

void EvalPrinStress(const math_Vector& v, double& s1, double& s2) {
  double s[6];
  copy6(v, s);
  const double c = (s[0] + s[1]) / 2, r = shearRadius(s[0], s[1], s[3]);
  s1 = c + r;
  s2 = c - r;
}

double MaxShearStress(const math_Vector& v) {
  double s[6];
  copy6(v, s);
  return MaxShearStress(s);
}

double MaxShearStress(const double s[6]) { return shearRadius(s[0], s[1], s[3]); }

double CalcEffStress(const math_Vector& v) {
  double s[6];
  copy6(v, s);
  return effective(s);
}

double CalcEffStress(const double s[6]) { return effective(s); }

void GetCoordInfo(math_Matrix& m, int nodeCount, double zeta) {
  static const double pts[8][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  // Other counts leave m untouched. Rows 0 to 3 are the corners, and row 4 + i is the middle of
  // the side from corner i to the next.
  if (nodeCount != 4 && nodeCount != 8) return;
  for (int r = 0; r < nodeCount; ++r) {
    m(m.LowerRow() + r, m.LowerCol()) = pts[r][0];
    m(m.LowerRow() + r, m.LowerCol() + 1) = pts[r][1];
    m(m.LowerRow() + r, m.LowerCol() + 2) = zeta;
  }
}

// Rebuilds dst in place as a copy of src, so that it takes over the bounds as well as the values.
void Reassign(math_Vector& dst, const math_Vector& src) {
  // The destructor runs before the copy, so a self-copy would read a destroyed object.
  if (&dst == &src) return;
  dst.~math_Vector();
  new (&dst) math_Vector(src);
}

void Reassign(math_Matrix& dst, const math_Matrix& src) {
  if (&dst == &src) return;
  dst.~math_Matrix();
  new (&dst) math_Matrix(src);
}
