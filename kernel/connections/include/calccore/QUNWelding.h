/*
 * Holds the inputs of four weld checks and reads their verdicts back; no formula stands here,
 * because the calculation belongs to the steps that InitCalcInfo creates. A setter stores a value
 * and publishes it, while a Process_ method publishes the value already stored. The verdict is
 * then fetched by name, under the same prefix as the inputs, so prefix and step templates have to
 * agree. The three fillet-weld classes share titles, result listing and type tests through two
 * bases; QUNWeldingNMV is built on the design object template directly and has none of these.
 */
#pragma once
// The weld design objects: the three fillet-weld checks on their two abstract bases, and the
// transom connection weld. Each publishes its data under its prefix and lists its step results;
// what a value means in the check is fixed by the templates of its steps.
#include <calccore/QUNDesignObject.h>

#include <sketchlib/ValueArrays.h>

#include <string>

class QUNWeldingAngle_NAS;
class QUNWeldingAngle_NMV1;
class QUNWeldingAngle_NV;
class QUNWeldingAngleBase;

// Result composition and the type tests of every weld object.
class QUNWeldingBase : public QUNInfoBase {
  QUN_DECLARE_RUNTIME(QUNWeldingBase)

 public:
  using QUNInfoBase::QUNInfoBase;
  // A fallback title: QUNWeldingAngleBase and each of its three leaves replace it with a narrower
  // one, so a new leaf without its own override would show the general text.
  std::string GetCalcTitle() const override { return "焊缝计算"; }
  // The text comes wholly from the object's steps, with both switches passed on unchanged. A leaf
  // therefore extends its results by adding a step in InitCalcInfo, not by overriding this method.
  void GetResultText(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled) override {
    ListStepResults(texts, indices, numbered, enabled);
  }
  void SetResultToView(QUNREditInnerFunc* view, int enabled) override { ShowStepResults(view, enabled); }
  int IsTheRuntimeClass() const override;

  // These tests sit on the base so that code holding only a QUNWeldingBase pointer can find out
  // which leaf it has before casting. They do not cover QUNWeldingNMV, which is not derived from
  // this class.
  int IsWeldingAngle_NAS() const;
  int IsWeldingAngle_NMV1() const;
  int IsWeldingAngle_NV() const;
  int IsWeldingAngleBase() const;
};

// Adds nothing but a title to QUNWeldingBase. The three fillet leaves name it as the second
// argument of QUNDesignObject, and its inherited constructors let a leaf's constructor argument
// pass down to QUNInfoBase.
class QUNWeldingAngleBase : public QUNWeldingBase {
  QUN_DECLARE_RUNTIME(QUNWeldingAngleBase)

 public:
  using QUNWeldingBase::QUNWeldingBase;
  std::string GetCalcTitle() const override { return "角焊缝计算"; }
};

// The fillet welds that connect an angle section under axial force.
class QUNWeldingAngle_NAS : public QUNDesignObject<QUNWeldingAngle_NAS, QUNWeldingAngleBase> {
  QUN_DECLARE_RUNTIME(QUNWeldingAngle_NAS)
  QUN_DECLARE_REGISTRATION(QUNWeldingAngle_NAS)

 public:
  QUNWeldingAngle_NAS() = default;
  explicit QUNWeldingAngle_NAS(QUNWallCheck* check);
  // The copy has to happen in the body. The default member initialisers below run after the base
  // constructor, so values copied any earlier would be overwritten with 75, 90, 6 and the other
  // defaults.
  explicit QUNWeldingAngle_NAS(QUNWeldingAngle_NAS* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNWeldingAngle_NAS>& Fields();
  // The prefix keeps this weld's variables apart from those of the other welds on one check. It
  // must stay distinct and must match the names that the step templates use.
  std::string GetPrefixText() const override { return "WELDNAS_"; }
  std::string GetCalcTitle() const override { return "轴力作用下的角钢连接的角焊缝计算"; }
  void InitCalcInfo() override;

  static int GetAngleNumberStrings(QUNStringArray& list);
  static int GetLinkTypeStrings(QUNStringArray& list);
  static int GetWeldStyleStrings(QUNStringArray& list);

  double GetB() const { return m_dB; }
  int GetDouble() const { return m_nDouble; }
  double GetForce() const { return m_dForce; }
  double GetHf() const { return m_dHf; }
  int GetLinkType() const { return m_nLinkType; }
  double GetLw1() const { return m_dLw1; }
  double GetLw2() const { return m_dLw2; }
  int GetWeldingStyle() const { return m_nWeldingStyle; }
  // The setters pass the member pointer with the new value; the matching Process_ methods below
  // pass the same pointer alone. A new field needs both methods and an entry in Fields().
  void SetB(double v) { SetField(&QUNWeldingAngle_NAS::m_dB, v); }
  void SetDouble(int v) { SetField(&QUNWeldingAngle_NAS::m_nDouble, v); }
  void SetForce(double v) { SetField(&QUNWeldingAngle_NAS::m_dForce, v); }
  void SetHf(double v) { SetField(&QUNWeldingAngle_NAS::m_dHf, v); }
  void SetLinkType(int v) { SetField(&QUNWeldingAngle_NAS::m_nLinkType, v); }
  void SetLw1(double v) { SetField(&QUNWeldingAngle_NAS::m_dLw1, v); }
  void SetLw2(double v) { SetField(&QUNWeldingAngle_NAS::m_dLw2, v); }
  void SetWeldingStyle(int v) { SetField(&QUNWeldingAngle_NAS::m_nWeldingStyle, v); }
  void Process_B() { PublishField(&QUNWeldingAngle_NAS::m_dB); }
  void Process_Double() { PublishField(&QUNWeldingAngle_NAS::m_nDouble); }
  void Process_Force() { PublishField(&QUNWeldingAngle_NAS::m_dForce); }
  void Process_Hf() { PublishField(&QUNWeldingAngle_NAS::m_dHf); }
  void Process_LinkType() { PublishField(&QUNWeldingAngle_NAS::m_nLinkType); }
  void Process_Lw1() { PublishField(&QUNWeldingAngle_NAS::m_dLw1); }
  void Process_Lw2() { PublishField(&QUNWeldingAngle_NAS::m_dLw2); }
  void Process_WeldingStyle() { PublishField(&QUNWeldingAngle_NAS::m_nWeldingStyle); }
  // Joins the prefix and a fixed name, so this class asks for WELDNAS_Strength. Changing
  // GetPrefixText changes the variable read here as well as those published.
  std::string GetStrengthOK() { return GetCheckResult(GetPrefixText() + "Strength"); }

 private:
  int m_nWeldingStyle = 0;
  double m_dLw2 = 75.0;
  double m_dLw1 = 90.0;
  int m_nLinkType = 0;
  double m_dHf = 6.0;
  // A new object carries no load until SetForce is called. The NV weld also starts at zero,
  // whereas the loads of the NMV1 weld start at 10, 10 and 1.
  double m_dForce = 0.0;
  int m_nDouble = 0;
  double m_dB = 45.0;
};

// A fillet weld at the end of a plate under bending moment, axial force and shear.
class QUNWeldingAngle_NMV1 : public QUNDesignObject<QUNWeldingAngle_NMV1, QUNWeldingAngleBase> {
  QUN_DECLARE_RUNTIME(QUNWeldingAngle_NMV1)
  QUN_DECLARE_REGISTRATION(QUNWeldingAngle_NMV1)

 public:
  QUNWeldingAngle_NMV1() = default;
  explicit QUNWeldingAngle_NMV1(QUNWallCheck* check);
  explicit QUNWeldingAngle_NMV1(QUNWeldingAngle_NMV1* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNWeldingAngle_NMV1>& Fields();
  std::string GetPrefixText() const override { return "WELDNMV1_"; }
  std::string GetCalcTitle() const override { return "弯矩轴力剪力作用下的角焊缝计算"; }
  void InitCalcInfo() override;

  // These six are virtual, unlike the Process_ methods of the other welds. A derived class can add
  // work to the publishing of one value, and the setters below will reach its override.
  virtual void Process_B() { PublishField(&QUNWeldingAngle_NMV1::m_dB); }
  virtual void Process_Hf() { PublishField(&QUNWeldingAngle_NMV1::m_dHf); }
  virtual void Process_Length() { PublishField(&QUNWeldingAngle_NMV1::m_dLength); }
  virtual void Process_M() { PublishField(&QUNWeldingAngle_NMV1::m_dM); }
  virtual void Process_N() { PublishField(&QUNWeldingAngle_NMV1::m_dN); }
  virtual void Process_V() { PublishField(&QUNWeldingAngle_NMV1::m_dV); }

  double GetV() const { return m_dV; }
  double GetN() const { return m_dN; }
  double GetM() const { return m_dM; }
  double GetLength() const { return m_dLength; }
  double GetHf() const { return m_dHf; }
  double GetB() const { return m_dB; }
  // The value is stored first because Process_V takes no argument and publishes whatever the
  // member holds. With the two calls swapped, the old value would be published.
  void SetV(double v) { m_dV = v; Process_V(); }
  void SetN(double v) { m_dN = v; Process_N(); }
  void SetM(double v) { m_dM = v; Process_M(); }
  void SetLength(double v) { m_dLength = v; Process_Length(); }
  void SetHf(double v) { m_dHf = v; Process_Hf(); }
  void SetB(double v) { m_dB = v; Process_B(); }
  std::string GetStrengthOK() { return GetCheckResult(GetPrefixText() + "Strength"); }

 private:
  // The defaults differ from zero, so a newly made object already describes a loaded weld. Code
  // that wants an unloaded one must set all three loads itself.
  double m_dV = 10.0;
  double m_dN = 10.0;
  double m_dM = 1.0;
  double m_dLength = 400.0;
  double m_dHf = 6.0;
  double m_dB = 400.0;
};

// A fillet weld under an axial force at an angle to it.
class QUNWeldingAngle_NV : public QUNDesignObject<QUNWeldingAngle_NV, QUNWeldingAngleBase> {
  QUN_DECLARE_RUNTIME(QUNWeldingAngle_NV)
  QUN_DECLARE_REGISTRATION(QUNWeldingAngle_NV)

 public:
  QUNWeldingAngle_NV() = default;
  explicit QUNWeldingAngle_NV(QUNWallCheck* check);
  explicit QUNWeldingAngle_NV(QUNWeldingAngle_NV* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNWeldingAngle_NV>& Fields();
  std::string GetPrefixText() const override { return "WELDNV_"; }
  std::string GetCalcTitle() const override { return "轴力、剪力作用下的角焊缝计算"; }
  void InitCalcInfo() override;

  double GetLength() const { return m_dLength; }
  double GetHf() const { return m_dHf; }
  double GetForce() const { return m_dForce; }
  int GetDouble() const { return m_nDouble; }
  double GetAngle() const { return m_dAngle; }
  // These setters go through SetField and so do not call the Process_ methods below. Work added to
  // Process_Length alone would not be reached from SetLength by any path in this class.
  void SetLength(double v) { SetField(&QUNWeldingAngle_NV::m_dLength, v); }
  void SetHf(double v) { SetField(&QUNWeldingAngle_NV::m_dHf, v); }
  void SetForce(double v) { SetField(&QUNWeldingAngle_NV::m_dForce, v); }
  void SetDouble(int v) { SetField(&QUNWeldingAngle_NV::m_nDouble, v); }
  void SetAngle(double v) { SetField(&QUNWeldingAngle_NV::m_dAngle, v); }
  void Process_Angle() { PublishField(&QUNWeldingAngle_NV::m_dAngle); }
  void Process_Double() { PublishField(&QUNWeldingAngle_NV::m_nDouble); }
  void Process_Force() { PublishField(&QUNWeldingAngle_NV::m_dForce); }
  void Process_Hf() { PublishField(&QUNWeldingAngle_NV::m_dHf); }
  void Process_Length() { PublishField(&QUNWeldingAngle_NV::m_dLength); }
  std::string GetStrengthOK() { return GetCheckResult(GetPrefixText() + "Strength"); }

 private:
  double m_dLength = 100.0;
  double m_dHf = 6.0;
  double m_dForce = 0.0;
  // Starts at 1 here but at 0 in QUNWeldingAngle_NAS, so the two classes cannot share one
  // assumption about a new object.
  int m_nDouble = 1;
  double m_dAngle = 90.0;
};

// The weld that connects a transom to a mullion: two moments and two shears. The geometry is
// published with the object, the loads by PreProcessInfo (or their setters).
class QUNWeldingNMV : public QUNDesignObject<QUNWeldingNMV> {
  QUN_DECLARE_RUNTIME(QUNWeldingNMV)
  QUN_DECLARE_REGISTRATION(QUNWeldingNMV)

 public:
  QUNWeldingNMV() = default;
  explicit QUNWeldingNMV(QUNWallCheck* check);
  // Same order as in the fillet welds: base first, then the member defaults, and the copied values
  // last so that they win.
  explicit QUNWeldingNMV(QUNWeldingNMV* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNWeldingNMV>& Fields();
  std::string GetPrefixText() const override { return "WNMV_"; }
  std::string GetCalcTitle() const override { return "横梁连接焊缝强度计算"; }
  void InitCalcInfo() override;

  double GetHf() const { return m_dHf; }
  double GetVY() const { return m_dVY; }
  double GetVX() const { return m_dVX; }
  double GetMX() const { return m_dMX; }
  double GetLengthVX() const { return m_dLengthVX; }
  double GetLengthVY() const { return m_dLengthVY; }
  double GetMY() const { return m_dMY; }
  void SetHf(double v) { SetField(&QUNWeldingNMV::m_dHf, v); }
  // A setter publishes its load at once, so a load changed after PreProcessInfo has run does not
  // depend on another pass to reach the check.
  void SetVY(double v) { SetField(&QUNWeldingNMV::m_dVY, v); }
  void SetVX(double v) { SetField(&QUNWeldingNMV::m_dVX, v); }
  void SetMX(double v) { SetField(&QUNWeldingNMV::m_dMX, v); }
  void SetLengthVX(double v) { SetField(&QUNWeldingNMV::m_dLengthVX, v); }
  void SetLengthVY(double v) { SetField(&QUNWeldingNMV::m_dLengthVY, v); }
  void SetMY(double v) { SetField(&QUNWeldingNMV::m_dMY, v); }
  void Process_Hf() { PublishField(&QUNWeldingNMV::m_dHf); }
  void Process_VY() { PublishField(&QUNWeldingNMV::m_dVY); }
  void Process_VX() { PublishField(&QUNWeldingNMV::m_dVX); }
  void Process_MX() { PublishField(&QUNWeldingNMV::m_dMX); }
  void Process_LengthVX() { PublishField(&QUNWeldingNMV::m_dLengthVX); }
  void Process_LengthVY() { PublishField(&QUNWeldingNMV::m_dLengthVY); }
  void Process_MY() { PublishField(&QUNWeldingNMV::m_dMY); }
  // Reads WNMV_Strength. The name is put together from GetPrefixText at each call, so it cannot
  // drift from the prefix under which the inputs go out.
  std::string GetStrengthOK() { return GetCheckResult(GetPrefixText() + "Strength"); }

 private:
  double m_dHf = 7.0;
  double m_dVY = 10.0;
  double m_dVX = 10.0;
  double m_dMX = 1.0;
  // The two lengths are separate fields that merely start equal at 180; setting one leaves the
  // other as it was.
  double m_dLengthVX = 180.0;
  double m_dLengthVY = 180.0;
  double m_dMY = 1.0;
};
