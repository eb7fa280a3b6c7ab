#pragma once
// Materials of the shell model: constants kept by name, constitutive matrices built on request
// and cached until a constant changes.
//
// Misuse (a name the kind rejects, a matrix that needs a zero constant, a negative strength)
// writes the error lines to the standard error stream and throws MaterialError carrying the
// same text; the library never ends the process.
#include <numkit/numkit.h>

#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>

enum StressStrainRelation { PlaneStress12 = 0, PlaneStrain12 = 1, NotAvailable2 = 2, ThreeDSolid = 3, PlaneStressShell = 4 };

class MaterialError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Material {
 public:
  virtual ~Material() = default;
  virtual Material* Create() const = 0;
  virtual Material* Clone() const = 0;
  virtual double Get(const std::string& name);
  virtual math_Matrix Get(StressStrainRelation relation) = 0;
  virtual std::string GetName() const = 0;
  virtual void Set(const std::string& name, double value);
  virtual void Print(std::ostream& out) = 0;
};

class OrthotropicMaterial : public Material {
 public:
  OrthotropicMaterial();
  Material* Create() const override { return new OrthotropicMaterial(); }
  Material* Clone() const override { return new OrthotropicMaterial(*this); }
  double Get(const std::string& name) override;
  math_Matrix Get(StressStrainRelation relation) override;
  std::string GetName() const override { return "OrthotropicMaterial"; }
  void Set(const std::string& name, double value) override;
  void Print(std::ostream& out) override;
  virtual void SetStrength(double xt, double xc, double yt, double yc, double s);
  void SetAll(double e1, double e2, double e3, double g12, double g31, double g23, double nu12, double nu13,
              double nu23, double rho, double k1, double k2, double k3, double visc);

  // Cache state of a relation: 0 valid, 1 stale, 2 never built.
  int CacheState(int relation) const { return state_[relation]; }

 protected:
  double Key(const std::string& name);  // the orthotropic key lookup shared by all kinds
  void MarkStale();
  void SetAllStates(int s);
  std::map<std::string, double> constants_;

 private:
  int state_[5];
  math_Matrix planeStress_{0, 2, 0, 2, 0.0};
  math_Matrix planeStrain_{0, 2, 0, 2, 0.0};
  math_Matrix unused_{0, 0, 0, 0, 0.0};
  math_Matrix solid_{0, 5, 0, 5, 0.0};
  math_Matrix shell_{0, 5, 0, 5, 0.0};
};

// Isotropic in the 2-3 plane.
class TransverseIsotropicMaterial23 : public OrthotropicMaterial {
 public:
  TransverseIsotropicMaterial23();
  Material* Create() const override { return new TransverseIsotropicMaterial23(); }
  Material* Clone() const override { return new TransverseIsotropicMaterial23(*this); }
  double Get(const std::string& name) override;
  using OrthotropicMaterial::Get;
  std::string GetName() const override { return "TransverseIsotropicMaterial23"; }
  void Set(const std::string& name, double value) override;
  void Print(std::ostream& out) override;
  void SetAll(double e1, double e2, double g12, double g23, double nu12, double rho, double k1, double k2, double visc);
};

class IsotropicMaterial : public OrthotropicMaterial {
 public:
  IsotropicMaterial();
  Material* Create() const override { return new IsotropicMaterial(); }
  Material* Clone() const override { return new IsotropicMaterial(*this); }
  double Get(const std::string& name) override;
  using OrthotropicMaterial::Get;
  std::string GetName() const override { return "IsotropicMaterial"; }
  void Set(const std::string& name, double value) override;
  void Print(std::ostream& out) override;
  void SetAll(double e, double nu, double rho, double k, double visc);
};

// C += T^T (A T)
void AddTransformed(const math_Matrix& T, const math_Matrix& A, math_Matrix& C);
// Rotation of plane-stress shell stresses by theta (radians) about the normal.
math_Matrix ShellRotation(double theta);
