/*
 * Checks a matrix-vector product, an out-of-range index, a line distance and a circle length
 * against values worked out by hand.
 */
#include <numkit/numkit.h>

#include <gtest/gtest.h>

// The callers rely on 1-based math_Matrix/math_Vector bounds and on gp_Lin2d distances.
TEST(Numkit, MatrixTimesVectorUsesTheDeclaredBounds) {
  math_Matrix m(1, 2, 1, 2);
  m(1, 1) = 2.0; m(1, 2) = 1.0;
  m(2, 1) = 0.0; m(2, 2) = 3.0;
  math_Vector v(1, 2);
  v(1) = 1.0; v(2) = 2.0;
  // Row 1 gives 2·1 + 1·2 = 4, row 2 gives 0·1 + 3·2 = 6.
  math_Vector r = m * v;
  EXPECT_DOUBLE_EQ(r(1), 4.0);
  EXPECT_DOUBLE_EQ(r(2), 6.0);
  EXPECT_THROW(v(3), Standard_Failure);
}

TEST(Numkit, LineDistanceAndCircle) {
  gp_Lin2d line(gp_Pnt2d(0, 0), gp_Dir2d(1, 0));
  EXPECT_DOUBLE_EQ(line.Distance(gp_Pnt2d(5, 3)), 3.0);
  gp_Circ2d c(gp_Ax2d(gp_Pnt2d(1, 1), gp_Dir2d(1, 0)), 2.0);
  EXPECT_NEAR(c.Length(), 4.0 * M_PI, 1e-12);
}
