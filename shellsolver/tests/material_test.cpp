/*
 * Checks how elastic constants become stiffness matrices, from isotropic to orthotropic materials,
 * and how the cached matrices follow a change of constants. Misuse is expected to surface as
 * MaterialError, except for an unavailable relation, which is only reported on standard error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platefem/Material.h"

TEST(Material, IsotropicShellMatrixHasThePlaneStressValues) {
  IsotropicMaterial m;
  m.SetAll(72000, 0.2, 2.56e-5, 0, 0);
  // By hand, E / (1 - nu^2) = 72000 / 0.96 = 75000, nu times that is 15000, and G = 72000 / 2.4 =
  // 30000. The normal stiffness through the thickness, at (2, 2), stays zero.
  const math_Matrix c = m.Get(PlaneStressShell);
  EXPECT_NEAR(c(0, 0), 75000, 1e-9);
  EXPECT_NEAR(c(1, 1), 75000, 1e-9);
  EXPECT_NEAR(c(0, 1), 15000, 1e-9);
  EXPECT_NEAR(c(1, 0), 15000, 1e-9);
  for (int k = 3; k < 6; ++k) EXPECT_NEAR(c(k, k), 30000, 1e-9);
  EXPECT_EQ(c(2, 2), 0.0);
  EXPECT_EQ(m.Get("E"), 72000);
  EXPECT_DOUBLE_EQ(m.Get("G"), 30000);
}

TEST(Material, ConstantChangeRebuildsBothCachedMatrices) {
  IsotropicMaterial m;
  m.SetAll(72000, 0.2, 0, 0, 0);
  // The state is 2 before anything is built, 0 when the matrix is current and 1 once a constant
  // has changed. Asking for one matrix brings both up to date.
  EXPECT_EQ(m.CacheState(PlaneStressShell), 2);
  m.Get(PlaneStressShell);
  EXPECT_EQ(m.CacheState(PlaneStressShell), 0);
  EXPECT_EQ(m.CacheState(PlaneStress12), 0);
  m.Set("E", 144000);
  EXPECT_EQ(m.CacheState(PlaneStressShell), 1);
  EXPECT_EQ(m.CacheState(PlaneStress12), 1);
  EXPECT_NEAR(m.Get(PlaneStressShell)(0, 0), 150000, 1e-9);
}

TEST(Material, TransverseIsotropicDerivesNu23AndOrthotropicSolidInvertsCompliance) {
  TransverseIsotropicMaterial23 t;
  t.Set("E2", 1000);  // G23 still 0
  EXPECT_EQ(t.Get("nu23"), 0.0);
  t.Set("G23", 400);
  // nu23 = E2 / (2 G23) - 1 = 1000 / 800 - 1 = 0.25. With G23 at zero the quotient does not exist,
  // so nu23 stays 0 until both constants are given.
  EXPECT_DOUBLE_EQ(t.Get("nu23"), 0.25);
  EXPECT_EQ(t.Get("E3"), 1000);

  OrthotropicMaterial o;
  o.SetAll(200, 100, 50, 30, 20, 10, 0.3, 0.2, 0.1, 0, 0, 0, 0, 0);
  const math_Matrix c = o.Get(ThreeDSolid);
  // Stiffness times compliance is the identity.
  const double s[3][3] = {{1 / 200.0, -0.3 / 200, -0.2 / 200}, {-0.3 / 200, 1 / 100.0, -0.1 / 100}, {-0.2 / 200, -0.1 / 100, 1 / 50.0}};
  // Multiplying by the hand-written compliance checks the normal block without needing closed
  // formulas for the inverse.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double p = 0;
      for (int k = 0; k < 3; ++k) p += c(i, k) * s[k][j];
      EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-12);
    }
  // The shear moduli were given as 30, 20, 10 and sit on the diagonal in reverse order.
  EXPECT_EQ(c(3, 3), 10);
  EXPECT_EQ(c(5, 5), 30);
}

TEST(Material, MisuseThrowsTheErrorTextInsteadOfEndingTheProcess) {
  IsotropicMaterial zeroNu;
  zeroNu.SetAll(72000, 0.0, 0, 0, 0);
  EXPECT_THROW(zeroNu.Get(PlaneStressShell), MaterialError);
  EXPECT_THROW(zeroNu.Get("E1"), MaterialError);
  // G can be read but not set, since it follows from E and nu.
  EXPECT_THROW(zeroNu.Set("G", 1.0), MaterialError);
  OrthotropicMaterial o;
  EXPECT_THROW(o.Set("nu21", 0.1), MaterialError);
  EXPECT_THROW(o.Get("Xt"), MaterialError);  // strengths exist only once set
  EXPECT_THROW(o.SetStrength(1, 1, -1, 1, 1), MaterialError);
  // Zero strengths are accepted, whereas the negative third value above is refused.
  EXPECT_NO_THROW(o.SetStrength(0, 0, 0, 0, 0));
  // The same call was already required to throw above, so this block only has to look at the
  // message.
  try {
    o.Set("nu21", 0.1);
  } catch (const MaterialError& e) {
    EXPECT_NE(std::string(e.what()).find("Set has been called with the following string: nu21"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("feel free to do so"), std::string::npos);
  }
  // Relation 2 is only reported.
  testing::internal::CaptureStderr();
  const math_Matrix dummy = o.Get(NotAvailable2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("A 3x3 dummy matrix is returned"), std::string::npos);
  EXPECT_EQ(dummy.RowNumber(), 3);
}

TEST(Material, CloneCopiesConstantsAndPrintUsesFixedFields) {
  IsotropicMaterial m;
  m.SetAll(72000, 0.2, 2.56e-5, 0, 0);
  // The caller owns the clone, hence the unique_ptr.
  std::unique_ptr<Material> c(m.Clone());
  EXPECT_EQ(c->GetName(), "IsotropicMaterial");
  EXPECT_EQ(c->Get("nu"), 0.2);
  std::ostringstream s;
  c->Print(s);
  // The numbers are right-aligned in fields of 15 characters, for example ten blanks before the
  // five digits of 72000.
  EXPECT_EQ(s.str(), " Isotropic Material  : " + std::string(10, ' ') + "72000" + std::string(12, ' ') + "0.2" +
                         std::string(7, ' ') + "2.56e-05" + std::string(14, ' ') + "0" + std::string(14, ' ') + "0");
}
