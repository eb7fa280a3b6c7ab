#pragma once
// The section profiles of the arched and sloped members. Each publishes the section under its
// owner's prefix (ARCHCIRC_Area, ARCHCIRC_Iz, ARCHCIRC_PRODESC …) into the owner's check point.
#include <calccore/QUNProfileBase.h>

#include <cstdint>
#include <string>

// A section with a variable prefix and postfix: the part of the kernel's prefixed profile these
// members need (plain section values, published as "%sArea%s=%lg" and so on).
class QUNArchProfileBase : public QUNProfileBase {
 public:
  QUNArchProfileBase(QUNInfoBase* owner, const std::string& name, const std::string& prefix, const std::string& postfix);
  explicit QUNArchProfileBase(QUNArchProfileBase* other);

  void Serialize(CbArchive& ar) override;
  void PostProcessLoad() override;
  virtual QUNWallCheck* GetQUNWallCheck() const = 0;
  void Process_All();

  const std::string& GetPrefix() const { return m_strPrefix; }
  const std::string& GetPostfix() const { return m_strPostfix; }
  double GetArea() const { return m_dArea; }
  double GetIy() const { return m_dIy; }
  double GetIz() const { return m_dIz; }
  double GetWy1() const { return m_dWy1; }
  double GetWy2() const { return m_dWy2; }
  double GetWz1() const { return m_dWz1; }
  double GetWz2() const { return m_dWz2; }
  double GetThickness() const { return m_dThickness; }
  const std::string& GetProfileDesc() const { return m_strProfileDesc; }
  // Each setter keeps the value and publishes it.
  void SetArea(double v);
  void SetIy(double v);
  void SetIz(double v);
  void SetWy1(double v);
  void SetWy2(double v);
  void SetWz1(double v);
  void SetWz2(double v);
  void SetThickness(double v);
  void SetProfileDesc(const std::string& v);

 protected:
  QUNArchProfileBase() = default;

 private:
  void PublishNumber(const char* name, double value);
  void PublishText(const char* name, const std::string& value);

  // Section values as the profile library gives them: cm², cm⁴, cm³, mm.
  double m_dWz2 = 34.0, m_dWz1 = 34.0, m_dWy2 = 34.0, m_dWy1 = 34.0;
  double m_dThickness = 4.0, m_dSsy = 12.0, m_dSs = 12.0;
  std::int32_t m_nRotated = 0, m_nProID = 0;
  std::string m_strProfileDesc;
  double m_dIz = 120.0, m_dIy = 120.0, m_dCy = 0.0, m_dCx = 0.0, m_dArea = 10.0;
  std::string m_strType = "b类";
  std::string m_strPrefix, m_strPostfix;
};

#define BOWFRAME_PROFILE(Class)                                                                   \
  class Class : public QUNArchProfileBase {                                                       \
    QUN_DECLARE_REGISTRATION(Class)                                                               \
                                                                                                  \
   public:                                                                                        \
    Class(QUNInfoBase* owner, const std::string& name);                                           \
    explicit Class(Class* other) : QUNArchProfileBase(other) {}                                   \
    ~Class() override = default;                                                                  \
    QUNWallCheck* GetQUNWallCheck() const override { return GetInfo() ? GetInfo()->GetQUNWallCheck() : nullptr; } \
                                                                                                  \
   protected:                                                                                     \
    Class() = default;                                                                            \
  };
BOWFRAME_PROFILE(QUNProfileOfArchPole)
BOWFRAME_PROFILE(QUNProfileOfDualSlopePole)
BOWFRAME_PROFILE(QUNProfileOfEllipseArchPole)
BOWFRAME_PROFILE(QUNProfileOfParaArchPole)
BOWFRAME_PROFILE(QUNProfileOfSingleSlopePole)
#undef BOWFRAME_PROFILE
