#include <gtest/gtest.h>

#include <cmath>

#include "platefem/Material.h"
#include "platefem/ShellMath.h"

TEST(IntegrationPoints, SchemesHaveTheirWeightsAndConstants) {
  const math_Matrix s8 = *MakeIntegrationPoints(8);
  ASSERT_EQ(s8.RowNumber(), 15);
  double full = 0, reduced = 0;
  for (int r = 0; r < 12; ++r) full += s8(r, 3);
  for (int r = 12; r < 15; ++r) {
    reduced += s8(r, 3);
    EXPECT_EQ(s8(r, 0), 0.0);
    EXPECT_EQ(s8(r, 1), 0.0);
  }
  EXPECT_NEAR(full, 8.0, 1e-14);
  EXPECT_NEAR(reduced, 8.0, 1e-14);
  EXPECT_EQ(s8(0, 0), -1.0 / std::sqrt(3.0));
  EXPECT_EQ(s8(0, 2), -std::sqrt(0.6));

  // Scheme 2 integrates a trilinear function exactly: x*y*z + x + 1 over the cube is 8.
  const math_Matrix s2 = *MakeIntegrationPoints(2);
  double integral = 0;
  for (int r = 0; r < 8; ++r) integral += s2(r, 3) * (s2(r, 0) * s2(r, 1) * s2(r, 2) + s2(r, 0) + 1);
  EXPECT_NEAR(integral, 8.0, 1e-14);

  const math_Matrix s5 = *MakeIntegrationPoints(5);
  EXPECT_EQ(s5(0, 2), 0.3086419753086425);
  EXPECT_EQ(s5(4, 2), 0.7901234567901235);
  EXPECT_EQ((*MakeIntegrationPoints(4))(0, 0), -0.577350269189626);
  EXPECT_EQ(MakeIntegrationPoints(9)->ColNumber(), 5);
  EXPECT_FALSE(MakeIntegrationPoints(11).has_value());
}

TEST(FrameUtilities, RotationsFramesAndStrainTransformation) {
  const math_Matrix i = RotationMatrix(0, 0, 0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(i(r, c), r == c ? 1.0 : 0.0);
  const math_Matrix q = RotationMatrix(0, 0, M_PI / 2);
  EXPECT_NEAR(q(0, 1), 1.0, 1e-15);
  EXPECT_NEAR(q(1, 0), -1.0, 1e-15);

  math_Matrix frame(0, 2, 0, 2, 0.0);
  frame(0, 0) = 1;  // candidates X and Y
  frame(1, 1) = 1;
  math_Vector n(0, 2, 0.0);
  n(0) = 1;  // normal along X: X x X is too short, Y is taken
  FrameFromNormal(frame, n, 0.1);
  EXPECT_NEAR(frame(1, 2), 1.0, 1e-15);  // row 1 = X x Y = Z
  EXPECT_NEAR(frame(0, 1), 1.0, 1e-15);  // row 0 = Z x X = Y

  math_Matrix r(0, 2, 0, 2);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) r(a, b) = 3 * a + b + 1;
  const math_Matrix t = StrainTransformation(r);
  const double row0[6] = {1, 4, 9, 2, 6, 3}, row3[6] = {8, 20, 36, 13, 27, 18};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(t(0, c), row0[c]);
    EXPECT_EQ(t(3, c), row3[c]);
  }
  // A strain rotated about Z by 30 degrees and back is unchanged (T maps into the frame).
  const math_Matrix T = StrainTransformation(RotationMatrix(0, 0, M_PI / 6));
  math_Vector e(0, 5, 0.0);
  e(0) = 1e-3;
  e(3) = 2e-3;
  const math_Vector er = T * e;
  EXPECT_NEAR(er(0) + er(1), e(0) + e(1), 1e-15);  // trace invariant
}

TEST(StressFunctions, PrincipalShearAndEffectiveStress) {
  math_Vector s(0, 5, 0.0);
  s(0) = 10;
  s(1) = -30;
  double s1, s2;
  EvalPrinStress(s, s1, s2);
  EXPECT_EQ(s1, 10);
  EXPECT_EQ(s2, -30);
  EXPECT_EQ(MaxShearStress(s), 20);
  const double plain[6] = {100, 0, 0, 0, 50, 50};  // tyz, tzx do not enter
  EXPECT_DOUBLE_EQ(CalcEffStress(plain), 100);
  math_Matrix m(0, 7, 0, 2, 7.0);
  GetCoordInfo(m, 3, 1.0);
  EXPECT_EQ(m(0, 0), 7.0);
  GetCoordInfo(m, 8, 0.5);
  EXPECT_EQ(m(5, 0), 1.0);
  EXPECT_EQ(m(5, 1), 0.0);
  EXPECT_EQ(m(7, 2), 0.5);
}

TEST(StressFunctions, ShellRotationTurnsPlaneStress) {
  const math_Matrix r = ShellRotation(M_PI / 2);
  math_Vector s(0, 5, 0.0);
  s(0) = 5;  // sx turned by 90 degrees becomes sy
  const math_Vector t = r * s;
  EXPECT_NEAR(t(1), 5, 1e-12);
  EXPECT_NEAR(t(0), 0, 1e-12);
}
