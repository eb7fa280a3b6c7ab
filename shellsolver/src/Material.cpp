/*
 * Holds material constants by name and derives stress-strain matrices from them. The orthotropic
 * class stores the full set and builds the matrices; the transversely isotropic and isotropic
 * classes reuse that code and keep the dependent constants in step whenever one is set. A matrix
 * is cached with a state: 0 is current, 1 is out of date, 2 is never built. Changing a stiffness
 * constant marks current matrices as out of date, and the next request rebuilds them. Unknown
 * names and missing constants are printed to std::cerr and thrown as MaterialError. Two free
 * functions at the end serve to rotate such matrices.
 */
#include "platefem/Material.h"

#include <iomanip>
#include <iostream>
#include <sstream>

namespace {

// Writes an error block (one message a line, then a blank line) and throws it.
[[noreturn]] void fail(const std::string& block) {
  std::cerr << block << std::flush;
  throw MaterialError(block);
}

const char* kOrthoMembers = "ERROR: members: E1, E2, E3, G12, G31, G23, nu12, nu13, nu23, \n";

// These follow from stored constants through symmetry. Set still refuses them and merely adds the
// kNotYet hint to the message.
bool isReciprocal(const std::string& n) {
  return n == "nu21" || n == "nu31" || n == "nu32" || n == "G21" || n == "G13" || n == "G32";
}

const char* kNotYet =
    "ERROR: Although the inserted value might define the material propperly \n"
    "ERROR: the conversion is not yet implemented... feel free to do so !!!\n";

}  // namespace

double Material::Get(const std::string&) {
  fail("\nERROR: In Material::Get(string) the material calling\nERROR: has no Get function defined....\n");
}

void Material::Set(const std::string&, double) {
  fail("\nERROR: In Material::Set(string, double) the material calling\nERROR: has no Set function defined....\n");
}

// The names entered here exist from the start with value 0. Strengths such as Xt do not, so asking
// for one before it is set throws.
OrthotropicMaterial::OrthotropicMaterial() {
  for (const char* k : {"E1", "E2", "E3", "G12", "G31", "G23", "nu12", "nu13", "nu23", "rho", "K1", "K2", "K3", "visc"})
    constants_[k] = 0.0;
  SetAllStates(2);
}

void OrthotropicMaterial::SetAllStates(int s) {
  for (int& v : state_) v = s;
}

void OrthotropicMaterial::MarkStale() {
  for (int& v : state_)
    if (v == 0) v = 1;
}

// Reads the stored table directly, past the virtual Get. The matrix code relies on that: the
// isotropic Get refuses names like E1 although the value is stored.
double OrthotropicMaterial::Key(const std::string& name) {
  auto it = constants_.find(name);
  if (it == constants_.end())
    fail(std::string("ERROR: OrthotropicMaterial has the following data\n") + kOrthoMembers +
         "ERROR: rho, K1, K2, K3, visc, Xt, Xc, Yt, Yc, S. \n"
         "ERROR: Get has been called with the following string: " + name + "\n\n");
  return it->second;
}

double OrthotropicMaterial::Get(const std::string& name) { return Key(name); }

void OrthotropicMaterial::Set(const std::string& name, double value) {
  static const char* accepted[] = {"E1", "E2", "E3", "G12", "G31", "G23", "nu12", "nu13", "nu23", "rho", "K1",
                                   "K2", "K3", "visc", "Xt", "Xc", "Yt", "Yc", "Zt", "Zc", "S"};
  for (const char* a : accepted)
    if (name == a) {
      constants_[name] = value;
      MarkStale();
      return;
    }
  fail(std::string("ERROR: In OrthotropicMaterial::Set(string, double)\nERROR: OrthotropicMaterial has the following data\n") +
       kOrthoMembers + "ERROR: rho, K1, K2, K3, visc, Xt, Xc, Yt, Yc, Zt, Zc, S. \n"
       "ERROR: Set has been called with the following string: " + name + "\n" +
       (isReciprocal(name) ? kNotYet : "") + "\n");
}

// Compressive strengths are given as positive magnitudes too. The check comes before the first
// write, so a refused call changes nothing. The matrices do not read the strengths, so cached ones
// stay valid.
void OrthotropicMaterial::SetStrength(double xt, double xc, double yt, double yc, double s) {
  if (xt < 0 || xc < 0 || yt < 0 || yc < 0 || s < 0)
    fail("ERROR: In OrthotropicMaterial::Set(string, double)\n"
         "ERROR: At least one ultimate load is negative! All ultimate loads\n"
         "ERROR: for tension and compression must be positive\n\n");
  constants_["Xt"] = xt;
  constants_["Xc"] = xc;
  constants_["Yt"] = yt;
  constants_["Yc"] = yc;
  constants_["S"] = s;
}

void OrthotropicMaterial::SetAll(double e1, double e2, double e3, double g12, double g31, double g23, double nu12,
                                 double nu13, double nu23, double rho, double k1, double k2, double k3, double visc) {
  const double v[] = {e1, e2, e3, g12, g31, g23, nu12, nu13, nu23, rho, k1, k2, k3, visc};
  const char* k[] = {"E1", "E2", "E3", "G12", "G31", "G23", "nu12", "nu13", "nu23", "rho", "K1", "K2", "K3", "visc"};
  for (int i = 0; i < 14; ++i) constants_[k[i]] = v[i];
  MarkStale();
}

// Returns a copy of the cached matrix and builds it first if its state is not 0. In the branches
// below a missing constant throws before the state is set to 0, so an unfinished matrix is not
// taken for current.
math_Matrix OrthotropicMaterial::Get(StressStrainRelation relation) {
  const int r = static_cast<int>(relation);
  // Unlike the other errors here this one does not throw: the caller gets a 3x3 matrix of zeros
  // and has to cope with it.
  if (r == 2 || r < 0 || r > 4) {
    std::cerr << "ERROR: In OrthotropicMaterial::Get(StressStrainRelation)\n"
                 "ERROR: The requested stress-strain-relation is not available\n"
                 "ERROR: It is either not implemented or makes no sense to use....\n"
                 "ERROR: A 3x3 dummy matrix is returned\n";
    return math_Matrix(0, 2, 0, 2, 0.0);
  }
  math_Matrix* cache[5] = {&planeStress_, &planeStrain_, &unused_, &solid_, &shell_};
  if (state_[r] == 0) return *cache[r];
  if (state_[r] == 2) {
    // The state has to leave 2 before the repeated call, otherwise the call would recurse without
    // end.
    state_[r] = 1;
    return Get(relation);  // through the virtual call, as a derived kind may refine it
  }
  const double E1 = Key("E1"), E2 = Key("E2"), E3 = Key("E3"), G12 = Key("G12"), G31 = Key("G31"),
               G23 = Key("G23"), nu12 = Key("nu12"), nu13 = Key("nu13"), nu23 = Key("nu23");
  auto solidBlock = [&](math_Matrix& m) {
    // Common denominator of the inverted compliance matrix. With all moduli 200 and all ratios
    // 0.25 it is -31250, giving 240 on the diagonal and 80 beside it. Equal moduli with ratios of
    // 0.5 would make it 0, so the ratios must stay below that.
    const double d = ((2 * nu12 * nu23 + nu13) * nu13 * E3 + nu12 * nu12 * E2) * E2 - E1 * E2 + nu23 * nu23 * E3 * E1;
    m(0, 0) = (nu23 * nu23 * E3 - E2) * E1 * E1 / d;
    m(0, 1) = -(nu23 * nu13 * E3 + nu12 * E2) * E2 * E1 / d;
    m(0, 2) = -(nu12 * nu23 + nu13) * E3 * E2 * E1 / d;
    m(1, 1) = (nu13 * nu13 * E3 - E1) * E2 * E2 / d;
    m(1, 2) = -(nu13 * nu12 * E2 + nu23 * E1) * E3 * E2 / d;
    m(2, 2) = (nu12 * nu12 * E2 - E1) * E3 * E2 / d;
    m(1, 0) = m(0, 1);
    m(2, 0) = m(0, 2);
    m(2, 1) = m(1, 2);
  };
  switch (r) {
    case 0: {
      // Zero stands for a constant that was never given, so a Poisson ratio of exactly 0 is
      // refused as well.
      if (E1 == 0 || E2 == 0 || G12 == 0 || nu12 == 0) {
        std::ostringstream s;
        s << "ERROR: In OrthotropicMaterial::Get(PlaneStress12)\nERROR: OrthotropicMaterial needs the following data\n"
             "ERROR: members: E1, E2, G12, nu12 \nERROR: Get has been called with one of the above values equal to zero"
          << E1 << ' ' << E2 << ' ' << G12 << ' ' << nu12 << "\n\n";
        fail(s.str());
      }
      state_[0] = 0;
      planeStress_.Init(0.0);
      const double D = 1.0 / (E1 - nu12 * nu12 * E2);
      planeStress_(0, 0) = D * E1 * E1;
      planeStress_(0, 1) = planeStress_(1, 0) = D * nu12 * E2 * E1;
      planeStress_(1, 1) = D * E2 * E1;
      planeStress_(2, 2) = G12;
      return planeStress_;
    }
    case 1: {
      if (E1 == 0 || E2 == 0 || E3 == 0 || G12 == 0 || nu12 == 0 || nu13 == 0 || nu23 == 0)
        fail("ERROR: In OrthotropicMaterial::Get(PlaneStrain12)\nERROR: OrthotropicMaterial needs the following data\n"
             "ERROR: members: E1, E2, E3, G12, nu12, nu13, nu23, \n"
             "ERROR: Get has been called with one of the above values equal to zero\n\n");
      state_[1] = 0;
      planeStrain_.Init(0.0);
      math_Matrix m(0, 2, 0, 2, 0.0);
      solidBlock(m);
      // Strain across the plane is zero, so the in-plane part of the solid matrix applies
      // unchanged. It is stiffer than plane stress: 240 against 213.33 for modulus 200 and ratio
      // 0.25.
      planeStrain_(0, 0) = m(0, 0);
      planeStrain_(0, 1) = planeStrain_(1, 0) = m(0, 1);
      planeStrain_(1, 1) = m(1, 1);
      planeStrain_(2, 2) = G12;
      return planeStrain_;
    }
    case 3: {
      if (E1 == 0 || E2 == 0 || E3 == 0 || G12 == 0 || G31 == 0 || G23 == 0 || nu12 == 0 || nu13 == 0 || nu23 == 0)
        fail("ERROR: In OrthotropicMaterial::Get(ThreeDSolid)\nERROR: OrthotropicMaterial needs the following data\n"
             "ERROR: members: E1, E2, E3, G12, G31, G23, nu12, nu13, nu23, \n"
             "ERROR: Get has been called with one of the above values equal to zero\n\n");
      state_[3] = 0;
      solid_.Init(0.0);
      math_Matrix m(0, 2, 0, 2, 0.0);
      solidBlock(m);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) solid_(i, j) = m(i, j);
      // The shear order here is 23, 31, 12, which differs from the shell matrix, where index 3 is
      // the in-plane shear.
      solid_(3, 3) = G23;
      solid_(4, 4) = G31;
      solid_(5, 5) = G12;
      return solid_;
    }
    default: {
      const math_Matrix p = Get(PlaneStress12);
      state_[4] = 0;
      shell_.Init(0.0);
      shell_(0, 0) = p(0, 0);
      shell_(1, 1) = p(1, 1);
      shell_(0, 1) = p(0, 1);
      shell_(1, 0) = p(1, 0);
      // All three shears use G12, so G23 and G31 have no influence on this matrix. Row and column
      // 2 stay zero, as plane stress carries no normal stress through the thickness.
      shell_(3, 3) = shell_(4, 4) = shell_(5, 5) = p(2, 2);
      return shell_;
    }
  }
}

namespace {
void printValues(std::ostream& out, const char* label, Material& m, std::initializer_list<const char*> keys, int precision) {
  const auto flags = out.flags();
  const auto prec = out.precision();
  out << label;
  out.unsetf(std::ios::floatfield);
  out << std::setprecision(precision);
  // The width holds for a single output, so it is repeated for each value. Get throws for a name
  // that was never stored, so strengths must be set before a list that contains them is printed.
  for (const char* k : keys) out << std::setw(15) << std::right << m.Get(k);
  out.flags(flags);
  out.precision(prec);
}
}  // namespace

void OrthotropicMaterial::Print(std::ostream& out) {
  printValues(out, " Orthotropic: ", *this,
              {"E1", "E2", "E3", "G12", "G31", "G23", "nu12", "nu13", "nu23", "rho", "K1", "K2", "K3", "visc", "Xt",
               "Xc", "Yt", "Yc", "S"},
              8);
}

// ---- transversely isotropic in the 2-3 plane ----

TransverseIsotropicMaterial23::TransverseIsotropicMaterial23() {
  SetAll(0, 0, 0, 0, 0, 0, 0, 0, 0);
  SetAllStates(2);
}

double TransverseIsotropicMaterial23::Get(const std::string& name) {
  auto it = constants_.find(name);
  if (it == constants_.end())
    fail("ERROR: In TransverseIsotropicMaterial23::Get(string)\nERROR: TransverseIsotropicMaterial23 has the following data\n"
         "ERROR: members: E1, E2, G12, G23, nu12, rho, K1, K2, K3, visc. \n"
         "ERROR: Get has been called with the following string: " + name + "\n\n");
  return it->second;
}

// Directions 2 and 3 are equal, so setting one of a pair writes both, for example E2 also E3. The
// partner names E3, G31, K3 and nu13 are refused, which keeps the pairs from drifting apart.
void TransverseIsotropicMaterial23::Set(const std::string& name, double value) {
  if (name == "E1" || name == "G23" || name == "rho" || name == "K1" || name == "visc" || name == "Xt" ||
      name == "Xc" || name == "Yt" || name == "Yc" || name == "S") {
    constants_[name] = value;
  } else if (name == "G12") {
    constants_["G12"] = constants_["G31"] = value;
  } else if (name == "K2") {
    constants_["K2"] = constants_["K3"] = value;
  } else if (name == "nu12") {
    constants_["nu12"] = constants_["nu13"] = value;
  } else if (name == "E2") {
    constants_["E2"] = constants_["E3"] = value;
  } else {
    std::string block = "ERROR: In TransverseIsotropicMaterial23::Set(string, double)\n"
                        "ERROR: TransverseIsotropicMaterial23 has the following data\n";
    if (name == "nu23")
      block += "ERROR: members: E1, E2, G12, G23, nu12, rho, K1, K2, visc, Xt, Xc, Yt, Yc, S.\n"
               "ERROR: Set has been called with the following string: " + name + "\n" + kNotYet;
    else
      block += "ERROR: members: E1, E2, G12, G23, nu12, nu23, rho, K1, K2, K3, visc, Xt, Xc, Yt, Yc, S. \n"
               "ERROR: Set has been called with the following string: " + name + "\n";
    fail(block + "\n");
  }
  const double e2 = constants_["E2"], g23 = constants_["G23"];
  // In the isotropic 2-3 plane G23 = E2 / (2 (1 + nu23)), solved here for nu23: 10 and 4 give
  // 0.25. It stays 0 until both are known, so E2 and G23 can be set in either order.
  constants_["nu23"] = (e2 == 0 || g23 == 0) ? 0.0 : e2 / (2 * g23) - 1;
  MarkStale();
}

void TransverseIsotropicMaterial23::SetAll(double e1, double e2, double g12, double g23, double nu12, double rho,
                                           double k1, double k2, double visc) {
  Set("E1", e1);
  Set("E2", e2);
  Set("G12", g12);
  Set("G23", g23);
  Set("nu12", nu12);
  Set("rho", rho);
  Set("K1", k1);
  Set("K2", k2);
  Set("visc", visc);
  MarkStale();
}

void TransverseIsotropicMaterial23::Print(std::ostream& out) {
  printValues(out, " TransverseIsotropic23: ", *this,
              {"E1", "E2", "G12", "G23", "nu12", "rho", "K1", "K2", "visc", "Xt", "Xc", "Yt", "Yc", "S"}, 8);
}

// ---- isotropic ----

IsotropicMaterial::IsotropicMaterial() {
  SetAll(0, 0, 0, 0, 0);
  SetAllStates(2);
}

// Maps the public names onto the first constant of each equal group. G can be read this way but
// not set, because it follows from E and nu.
double IsotropicMaterial::Get(const std::string& name) {
  std::string key;
  if (name == "E") key = "E1";
  else if (name == "nu" || name == "nu12") key = "nu12";
  else if (name == "rho") key = "rho";
  else if (name == "G") key = "G12";
  else if (name == "K") key = "K1";
  else if (name == "visc") key = "visc";
  else
    fail("ERROR: In IsotropicMaterial::Get(string)\nERROR: IsotropicMaterial has the following data\n"
         "ERROR: members: E, nu, rho, K, visc. \nERROR: Get has been called with the following string: " + name + "\n\n");
  return Key(key);
}

void IsotropicMaterial::Set(const std::string& name, double value) {
  if (name == "E") {
    constants_["E3"] = constants_["E2"] = constants_["E1"] = value;
  } else if (name == "nu") {
    constants_["nu23"] = constants_["nu13"] = constants_["nu12"] = value;
  } else if (name == "K") {
    constants_["K3"] = constants_["K2"] = constants_["K1"] = value;
  } else if (name == "rho" || name == "visc") {
    constants_[name] = value;
  } else {
    std::string block = "ERROR: In IsotropicMaterial::Set(string, double)\nERROR: IsotropicMaterial has the following data\n";
    if (name == "G")
      block += "ERROR: members: E, nu, rho, K, visc.\nERROR: Set has been called with the following string: " + name + "\n" + kNotYet;
    else
      block += "ERROR: members: E, nu, rho, K, visc. \nERROR: Set has been called with the following string: " + name + "\n";
    fail(block + "\n");
  }
  const double e = constants_["E1"], nu = constants_["nu12"];
  // 200 and 0.25 give a shear modulus of 80. Writing it to all three shear constants lets the
  // orthotropic formulas serve unchanged. It is 0 while E or nu is 0, and the matrices then refuse
  // to build.
  const double g = (e == 0 || nu == 0) ? 0.0 : e / (2 * (1 + nu));
  constants_["G23"] = constants_["G31"] = constants_["G12"] = g;
  MarkStale();
}

void IsotropicMaterial::SetAll(double e, double nu, double rho, double k, double visc) {
  Set("nu", nu);
  Set("E", e);
  Set("rho", rho);
  Set("K", k);
  Set("visc", visc);
  MarkStale();
}

void IsotropicMaterial::Print(std::ostream& out) {
  printValues(out, " Isotropic Material  : ", *this, {"E", "nu", "rho", "K", "visc"}, 9);
}

// Adds T transposed * A * T to C without clearing it, so contributions can be summed and C must
// hold a defined start value.
void AddTransformed(const math_Matrix& T, const math_Matrix& A, math_Matrix& C) {
  math_Matrix at = A * T;
  math_Matrix tt = T.Transposed();
  C += tt * at;
}

// Turns six components about the shell normal by theta in radians, with the in-plane shear at
// index 3 and the transverse shears at 4 and 5. The factor 2 stands in the column of the in-plane
// shear and not in its row, as for stress components. At a quarter turn the first two components
// swap and the in-plane shear changes sign.
math_Matrix ShellRotation(double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  math_Matrix m(0, 5, 0, 5, 0.0);
  m(0, 0) = c * c;
  m(0, 1) = s * s;
  m(0, 3) = 2 * s * c;
  m(1, 0) = s * s;
  m(1, 1) = c * c;
  m(1, 3) = -2 * s * c;
  m(2, 2) = 1;
  m(3, 0) = -s * c;
  m(3, 1) = s * c;
  m(3, 3) = c * c - s * s;
  m(4, 4) = c;
  m(4, 5) = -s;
  m(5, 4) = s;
  m(5, 5) = c;
  return m;
}
