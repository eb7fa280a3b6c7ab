#pragma once
// Section profiles of the design objects: the section values of one cross-section (area, second
// moments, moduli, static moments, wall thickness, centroid, section class, slide picture),
// filled from the profile library and published to the owner's check point under names each
// leaf class fixes. A composite (thermally broken) profile owns four parts (Up, Mid, Down, Main)
// and derives its effective second moments from them.
#include <calccore/QUNInfoBase.h>

#include <sketchlib/QUNMemFile.h>

#include <cstdint>
#include <string>
#include <string_view>

class QUNSubProfileBase;

// A design object whose published strengths depend on the wall thickness of its profile: the
// profile asks it to publish them again when its section changes.
class QUNSectionStrengthUser {
 public:
  virtual ~QUNSectionStrengthUser() = default;
  virtual void Process_Strength() = 0;
};

// Puts a value into a field for the length of one call and writes the saved value back when the
// guard ends, also when the call ends by an exception.
template <class T>
class QUNTempData {
 public:
  QUNTempData(T& target, const T& value) : m_saved(target), m_target(&target) { target = value; }
  virtual ~QUNTempData() { *m_target = m_saved; }
  QUNTempData(const QUNTempData&) = delete;
  QUNTempData& operator=(const QUNTempData&) = delete;

 private:
  T m_saved;
  T* m_target;
};

// The values of one section, the publishing rule they share (the turned section publishes y and
// z swapped) and the library read of a plain entry.
class QUNSectionValues {
 public:
  enum Value { Area, Cx, Cy, Iy, Iz, ProfileDesc, ProID, Ss, Ssy, Thickness, Type, Wy1, Wy2, Wz1, Wz2, Sld };

  QUNSectionValues();
  QUNSectionValues(const QUNSectionValues& other);
  QUNSectionValues& operator=(const QUNSectionValues& other);
  virtual ~QUNSectionValues();

  // The interpreter variable of a value as the two parts it is published in (prefix + name, never
  // joined on the way); both empty: the value is not published. |held| keeps a part made for it.
  struct VariableParts {
    std::string_view prefix, name;
    std::string held;
    bool Published() const { return !prefix.empty() || !name.empty(); }
  };
  virtual void VariableOf(Value v, VariableParts& out) const = 0;
  // Runs one statement where the section publishes (nowhere without an owner).
  virtual void RunStatement(const std::string& statement) = 0;
  // One assignment where the section publishes: its statement unless the section hands it on typed.
  virtual void RunAssignment(const calccore::Assignment& assignment) { RunStatement(assignment.Statement()); }

  // Setters of the ten values that turn with the section: store, then publish under the own
  // name, or under the partner's name while the section is turned.
  void SetIy(double v) { m_dIy = v; PublishTurning(Iy, v); }
  void SetIz(double v) { m_dIz = v; PublishTurning(Iz, v); }
  void SetSs(double v) { m_dSs = v; PublishTurning(Ss, v); }
  void SetSsy(double v) { m_dSsy = v; PublishTurning(Ssy, v); }
  void SetWy1(double v) { m_dWy1 = v; PublishTurning(Wy1, v); }
  void SetWy2(double v) { m_dWy2 = v; PublishTurning(Wy2, v); }
  void SetWz1(double v) { m_dWz1 = v; PublishTurning(Wz1, v); }
  void SetWz2(double v) { m_dWz2 = v; PublishTurning(Wz2, v); }
  void SetCx(double v) { m_dCx = v; PublishTurning(Cx, v); }
  void SetCy(double v) { m_dCy = v; PublishTurning(Cy, v); }
  void SetArea(double v) { m_dArea = v; Process_Area(); }
  void SetThickness(double v) { m_dThickness = v; Process_Thickness(); OnSectionChanged(); }
  void SetProfileDesc(const std::string& v) { m_strProfileDesc = v; Process_ProfileDesc(); }
  void SetType(const std::string& v) { m_strType = v; Process_Type(); }
  void SetRotated(int v) { m_nRotated = v; Process_Rotated(); }

  double GetArea() const { return m_dArea; }
  double GetCx() const { return m_dCx; }
  double GetCy() const { return m_dCy; }
  double GetIy() const { return m_dIy; }
  double GetIz() const { return m_dIz; }
  double GetSs() const { return m_dSs; }
  double GetSsy() const { return m_dSsy; }
  double GetThickness() const { return m_dThickness; }
  double GetWy1() const { return m_dWy1; }
  double GetWy2() const { return m_dWy2; }
  double GetWz1() const { return m_dWz1; }
  double GetWz2() const { return m_dWz2; }
  int GetRotated() const { return m_nRotated; }
  int GetProID() const { return m_nProID; }
  const std::string& GetProfileDesc() const { return m_strProfileDesc; }
  const std::string& GetType() const { return m_strType; }
  QUNMemFile* GetSld() { return &m_sld; }
  // The handle of the slide that the drawing functions look up (never an address).
  std::int32_t GetSlideHandle() const { return m_nSlideHandle; }

  void Process_Area() { PublishNumber(Area, m_dArea); }
  void Process_Cx() { PublishNumber(Cx, m_dCx); }
  void Process_Cy() { PublishNumber(Cy, m_dCy); }
  void Process_Iy() { PublishNumber(Iy, m_dIy); }
  void Process_Iz() { PublishNumber(Iz, m_dIz); }
  void Process_Ss() { PublishNumber(Ss, m_dSs); }
  void Process_Ssy() { PublishNumber(Ssy, m_dSsy); }
  void Process_Thickness() { PublishNumber(Thickness, m_dThickness); }
  void Process_Wy1() { PublishNumber(Wy1, m_dWy1); }
  void Process_Wy2() { PublishNumber(Wy2, m_dWy2); }
  void Process_Wz1() { PublishNumber(Wz1, m_dWz1); }
  void Process_Wz2() { PublishNumber(Wz2, m_dWz2); }
  void Process_ProfileDesc() { PublishText(ProfileDesc, m_strProfileDesc); }
  void Process_Type() { PublishText(Type, m_strType); }
  // The identifier, negated while the section is turned.
  void Process_ProID();
  void Process_Sld();
  // The ten turning values again under the names the turn gives, then the identifier.
  void Process_Rotated();
  // Iy … Cy as the turn says.
  void Process_TurningValues();
  // The identifier as published: negated while turned.
  int GetProfileID() const { return m_nRotated ? -m_nProID : m_nProID; }

  // Reads a plain library entry ("型材参数表" joined with "图库数据表") into a scratch copy;
  // on success the copy is taken, otherwise nothing changes. Answers false on a database error
  // or when the library has no such entry; |error| then says why.
  bool ReadPlainEntry(int id, std::string* error);
  // Re-reads a missing slide; false when ProID is 0 or less, the slide holds more than 10 bytes
  // or the library cannot be read.
  bool ModifySlide();

 protected:
  // A change of the wall thickness (the owner's strengths depend on it).
  virtual void OnSectionChanged() {}
  void PublishNumber(Value v, double value);
  void PublishText(Value v, const std::string& value);
  void PublishTurning(Value v, double value);
  // The field of one of the ten values that turn with the section.
  double& TurningField(Value v);
  // The section values alone, taken from another section (the slide handle stays).
  void CopySection(const QUNSectionValues& other);
  // Stream of the section values in the order of the plain-profile stream.
  void SerializeSection(CbArchive& ar, int version, int gate);

  double m_dWz2 = 34.0, m_dWz1 = 34.0, m_dWy2 = 34.0, m_dWy1 = 34.0;
  double m_dThickness = 4.0, m_dSsy = 12.0, m_dSs = 12.0;
  int m_nRotated = 0;
  std::int32_t m_nProID = 0;
  std::string m_strProfileDesc;
  double m_dIz = 120.0, m_dIy = 120.0, m_dCy = 0.0, m_dCx = 0.0, m_dArea = 10.0;
  std::string m_strType = "b类";
  QUNMemFile m_sld;

 private:
  std::int32_t m_nSlideHandle = 0;
};

class QUNProfileBase : public QUNWallContextObject, public QUNSectionValues {
  QUN_DECLARE_RUNTIME(QUNProfileBase)

 public:
  enum Role { Down = 0, Main = 1, Mid = 2, Up = 3 };

  QUNProfileBase();
  QUNProfileBase(QUNInfoBase* info, const std::string& desc);
  explicit QUNProfileBase(QUNProfileBase* other);
  ~QUNProfileBase() override;

  // The object whose profile (GetInfo) or compound profile (GetCompoundInfo) this is.
  QUNInfoBase* GetInfo() const { return m_pInfo[0]; }
  QUNInfoBase* GetCompoundInfo() const { return m_pInfo[1]; }
  QUNInfoBase* GetInfoBase() const { return m_pInfo[0]; }
  virtual QUNInfoBase* GetCurrentInfo() const { return m_pInfo[0] ? m_pInfo[0] : m_pInfo[1]; }
  // The check point the section publishes to.
  virtual QUNWallCheck* GetPublishCheck() const;
  // The prefix of the composite values and of the parts' names.
  virtual std::string GetPrefix() const = 0;

  void Serialize(CbArchive& ar) override;
  void SerializeRelations(CbArchive& ar, QUNObjectTable* table) override;
  void PostProcessLoad() override;
  QUNWallCheck* LoadPublishingCheck() const override {
    return GetInfo() || GetCompoundInfo() ? GetPublishCheck() : nullptr;
  }

  // Loads a library entry: plain or composite, building or dropping the parts. 1 when read,
  // 0 on a database error or a missing entry (the profile then keeps every value it had).
  virtual int GetProfileData(int id);
  // Reads an entry as a plain one, touching neither the composite flag nor the parts.
  virtual int GetNormalProfileData(int id);
  static bool IsInsulationProfile(int id);
  // Picks a library entry. A read that fails keeps the previous section (and identifier) and
  // answers false; LastLoadError says why.
  bool SetProID(int id);
  const std::string& LastLoadError() const { return m_strLoadError; }

  // Composite values; setting one recomputes a composite section and republishes it.
  void SetLength(double v);
  void SetParamC(double v);
  void SetParamE(double v);
  void SetBInsulation(bool v) { m_bInsulation = v; Process_BInsulation(); }
  void SetExtentHighX(double v) { m_dExtentHighX = v; }
  void SetExtentHighY(double v) { m_dExtentHighY = v; }
  void SetExtentLowX(double v) { m_dExtentLowX = v; }
  void SetExtentLowY(double v) { m_dExtentLowY = v; }
  double GetLength() const { return m_dLength; }
  double GetParamC() const { return m_dParamC; }
  // Where the strip's elastic constant c comes from (the library item's source, a product's
  // test); empty with a c of 0 when the item gives none: the parts then act apart (I1 + I2).
  const std::string& GetParamCSource() const { return m_strParamCSource; }
  void SetParamCSource(const std::string& v);
  void Process_ParamCSource();
  double GetParamE() const { return m_dParamE; }
  bool GetBInsulation() const { return m_bInsulation; }
  double GetExtentHighX() const { return m_dExtentHighX; }
  double GetExtentHighY() const { return m_dExtentHighY; }
  double GetExtentLowX() const { return m_dExtentLowX; }
  double GetExtentLowY() const { return m_dExtentLowY; }

  // Effective second moments and moduli of a composite section from its Up, Down and Main
  // parts; nothing is published. A missing part leaves the values as they are.
  virtual void CalcNewLengthProp(double length);
  // The effective second moment of two parts joined by an elastic strip.
  static double CalInfo(double I1, double I2, double A1, double A2, double a1, double a2, double c, double E,
                        double L);
  // The same by the shear-connection γ method, as the books print it: I_ef = I1 + I2 + γ·A1·A2·a²/
  // (A1 + A2), γ = 1/(1 + π²·E·A1·A2/((A1 + A2)·c·L²)); I in cm⁴, A in cm², the distance a between
  // the parts' centroids in mm, c and E in N/mm², the span L in m. No strip constant (c ≤ 0) or no
  // span: γ = 0, the parts act apart.
  static double GammaInertia(double I1, double I2, double A1, double A2, double a, double c, double E, double L);

  virtual void Process_All();
  void Process_BInsulation();
  void Process_Length();
  void Process_ParamC();
  void Process_ParamE();
  void Process_SldBaseFunction(const std::string& name);

  // The four parts (one-to-one relations whose other side is the part's back link).
  QUNSubProfileBase* GetSubProfileOfDown() const { return m_pSub[Down]; }
  QUNSubProfileBase* GetSubProfileOfMain() const { return m_pSub[Main]; }
  QUNSubProfileBase* GetSubProfileOfMid() const { return m_pSub[Mid]; }
  QUNSubProfileBase* GetSubProfileOfUp() const { return m_pSub[Up]; }
  void AddSubProfileOfDown(QUNSubProfileBase* p) { LinkSub(Down, p); }
  void AddSubProfileOfMain(QUNSubProfileBase* p) { LinkSub(Main, p); }
  void AddSubProfileOfMid(QUNSubProfileBase* p) { LinkSub(Mid, p); }
  void AddSubProfileOfUp(QUNSubProfileBase* p) { LinkSub(Up, p); }
  void RemoveSubProfileOfDown(QUNSubProfileBase* p) { UnlinkSub(Down, p); }
  void RemoveSubProfileOfMain(QUNSubProfileBase* p) { UnlinkSub(Main, p); }
  void RemoveSubProfileOfMid(QUNSubProfileBase* p) { UnlinkSub(Mid, p); }
  void RemoveSubProfileOfUp(QUNSubProfileBase* p) { UnlinkSub(Up, p); }
  void MoveSubProfileOfDown(QUNSubProfileBase* p) { LinkSub(Down, p); }
  void MoveSubProfileOfMain(QUNSubProfileBase* p) { LinkSub(Main, p); }
  void MoveSubProfileOfMid(QUNSubProfileBase* p) { LinkSub(Mid, p); }
  void MoveSubProfileOfUp(QUNSubProfileBase* p) { LinkSub(Up, p); }
  void ReplaceSubProfileOfDown(QUNSubProfileBase* o, QUNSubProfileBase* n) { UnlinkSub(Down, o); LinkSub(Down, n); }
  void ReplaceSubProfileOfMain(QUNSubProfileBase* o, QUNSubProfileBase* n) { UnlinkSub(Main, o); LinkSub(Main, n); }
  void ReplaceSubProfileOfMid(QUNSubProfileBase* o, QUNSubProfileBase* n) { UnlinkSub(Mid, o); LinkSub(Mid, n); }
  void ReplaceSubProfileOfUp(QUNSubProfileBase* o, QUNSubProfileBase* n) { UnlinkSub(Up, o); LinkSub(Up, n); }

  // An insulation profile owns four sub-profiles, which Purge removes with it.
  bool IsInsulation() const { return m_bInsulation; }
  QUNSubProfileBase* GetSubProfile(int role) const { return role >= 0 && role < 4 ? m_pSub[role] : nullptr; }

  void RunStatement(const std::string& statement) override;
  void RunAssignment(const calccore::Assignment& assignment) override;
  void VariableOf(Value v, VariableParts& out) const override;

 protected:
  // Extents from the whole section's second moments and moduli (a zero value gives extent 0).
  void GetExtentInfo();
  // The base's name of a value: the owner's prefix + "SLD" for the slide; others are the leaf's.
  void SlideName(VariableParts& out) const;

 private:
  friend class QUNInfoBase;
  friend class QUNSubProfileBase;
  void LinkSub(int role, QUNSubProfileBase* p);
  void UnlinkSub(int role, QUNSubProfileBase* p);
  QUNSubProfileBase* NewSub(int role, const std::string& prefix);
  bool ReadCompositeEntry(int id);
  void SetCompositeValue(double& field, double v, void (QUNProfileBase::*publish)());
  void OnSectionChanged() override;

  double m_dLength = 4.0;
  double m_dParamC = 80.0;
  std::string m_strParamCSource;
  double m_dParamE = 70000.0;
  double m_dExtentHighX = 1.0, m_dExtentHighY = 1.0, m_dExtentLowX = 1.0, m_dExtentLowY = 1.0;
  bool m_bInsulation = false;
  std::string m_strLoadError;
  QUNSubProfileBase* m_pSub[4] = {nullptr, nullptr, nullptr, nullptr};
  QUNInfoBase* m_pInfo[2] = {nullptr, nullptr};
};

// A profile whose names are a prefix, the value's name and a postfix ("%sIy%s").
class QUNProfileBaseSt : public QUNProfileBase {
 public:
  QUNProfileBaseSt(QUNInfoBase* info, const std::string& desc, const std::string& prefix, const std::string& postfix);
  explicit QUNProfileBaseSt(QUNProfileBaseSt* other);

  std::string GetPrefix() const override { return m_strPrefix; }
  const std::string& GetPostfix() const { return m_strPostfix; }
  void VariableOf(Value v, VariableParts& out) const override;
  void Serialize(CbArchive& ar) override;
  // The check point of the relation the leaf is linked through.
  virtual QUNWallCheck* GetQUNWallCheck() const = 0;
  QUNWallCheck* GetPublishCheck() const override { return GetQUNWallCheck(); }

  // The names of the prefix-and-postfix scheme (the parts of a composite use it too).
  static void StName(Value v, const std::string& prefix, const std::string& postfix, VariableParts& out);

 protected:
  QUNProfileBaseSt() = default;

 private:
  std::string m_strPrefix;
  std::string m_strPostfix;
};

// A part of a composite section, owned by its composite profile.
class QUNSubProfileBase : public QUNWallContextObject, public QUNSectionValues {
  QUN_DECLARE_REGISTRATION(QUNSubProfileBase)

 public:
  QUNSubProfileBase() = default;
  QUNSubProfileBase(QUNProfileBase* owner, const std::string& desc, const std::string& prefix);
  ~QUNSubProfileBase() override;

  virtual QUNProfileBase* GetInsulationProfile() const;
  virtual QUNWallCheck* GetQUNWallCheck() const;
  // A part is always read as a plain entry; 1 when read, 0 otherwise (values unchanged).
  virtual int GetProfileData(int id) { return ReadPlainEntry(id, nullptr) ? 1 : 0; }
  void SetProID(int id);
  virtual void Process_All();

  const std::string& GetPrefix() const { return m_strPrefix; }
  QUNProfileBase* GetProfileOf(int role) const { return m_pOwner[role]; }

  void VariableOf(Value v, VariableParts& out) const override;
  void RunStatement(const std::string& statement) override;
  void RunAssignment(const calccore::Assignment& assignment) override;
  void Serialize(CbArchive& ar) override;
  void PostProcessLoad() override;
  QUNWallCheck* LoadPublishingCheck() const override { return GetInsulationProfile() ? GetQUNWallCheck() : nullptr; }

 private:
  friend class QUNProfileBase;
  std::string m_strPrefix;
  QUNProfileBase* m_pOwner[4] = {nullptr, nullptr, nullptr, nullptr};
};

#define QUN_DECLARE_SUB_PROFILE(Class, Role)                                                   \
  class Class : public QUNSubProfileBase {                                                     \
    QUN_DECLARE_REGISTRATION(Class)                                                            \
                                                                                               \
   public:                                                                                     \
    Class() = default;                                                                         \
    Class(QUNProfileBase* owner, const std::string& desc, const std::string& prefix)           \
        : QUNSubProfileBase(owner, desc, prefix) {                                             \
      owner->AddSubProfileOf##Role(this);                                                      \
      Process_All();                                                                           \
    }                                                                                          \
  };
QUN_DECLARE_SUB_PROFILE(QUNSubProfileOfDown, Down)
QUN_DECLARE_SUB_PROFILE(QUNSubProfileOfMain, Main)
QUN_DECLARE_SUB_PROFILE(QUNSubProfileOfMid, Mid)
QUN_DECLARE_SUB_PROFILE(QUNSubProfileOfUp, Up)
#undef QUN_DECLARE_SUB_PROFILE
