/*
 * Keeps the inputs of two separate clip checks and publishes each one as it changes. A setter
 * stores its value and then calls the matching Process_ method, which passes the member on to
 * PublishField; the OK getters go the other way and ask GetCheckResult for a result by name. The
 * two classes hold no state in common, and their different name prefixes keep their results apart
 * although several members have the same names.
 */
#pragma once
// The angle clips of a framed wall: the clip that joins a transom to a mullion (bolts into the
// transom and bolts into the mullion) and the clip that fixes a mullion to the main structure.
// Each checks the local bearing of the member and of the clip, the number of bolts and the
// detailing rules. The member's forces and wall thickness are published by PreProcessInfo (or
// their setters); under a limited schema the schema's formulas bind them to the member's results.
#include <calccore/QUNConnectionBase.h>
#include <calccore/QUNDesignObject.h>

#include <string>

// Holds two independent bolt groups: the members with Pole in their names describe one, and
// m_strBoltMaterial, m_dBoltDiameter and m_nBeamBoltNum the other. A change to one group has to be
// made through its own setters, since no setter here touches both.
class QUNConnectorOfBeam : public QUNDesignObject<QUNConnectorOfBeam, QUNConnectionBase> {
  QUN_DECLARE_RUNTIME(QUNConnectorOfBeam)
  QUN_DECLARE_REGISTRATION(QUNConnectorOfBeam)

 public:
  QUNConnectorOfBeam() = default;
  explicit QUNConnectorOfBeam(QUNWallCheck* check);
  // The member initialisers below run before this body, so CopyFields has to stand in the body: it
  // then overwrites the defaults with the values of other. The pointer is dereferenced without a
  // test and must not be null.
  explicit QUNConnectorOfBeam(QUNConnectorOfBeam* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNConnectorOfBeam>& Fields();
  // The result getters below spell this prefix out in their own strings instead of calling this
  // method, so a new prefix has to be changed in both places.
  std::string GetPrefixText() const override { return "BEAMCON_"; }
  std::string GetCalcTitle() const override { return "横梁与立柱连接件计算"; }
  void InitCalcInfo() override;

  // Each of these four getters looks up one result and combines nothing, so a verdict on the whole
  // clip needs all four. They are not const and cannot be called through a const object.
  std::string GetBeamPOK() { return GetCheckResult("BEAMCON_NVHPLESS"); }
  std::string GetPolePOK() { return GetCheckResult("BEAMCON_NHGLESS"); }
  std::string GetBoltNumOK() { return GetCheckResult("BEAMCON_NHBNUMLESS"); }
  std::string GetGZOK() { return GetCheckResult("BEAMCON_NHJGZLESS"); }

  double GetBeamQH() const { return m_dBeamQH; }
  double GetBeamTh() const { return m_dBeamTh; }
  double GetBeamGH() const { return m_dBeamGH; }
  // Gives a reference to the member itself, so a caller that keeps it sees the text change with
  // the next SetBoltMaterial and must not outlive the object. GetJMMaterial returns a copy
  // instead.
  const std::string& GetBoltMaterial() const { return m_strBoltMaterial; }
  const std::string& GetBoltPoleMaterial() const { return m_strBoltPoleMaterial; }
  int GetPoleBoltNum() const { return m_nPoleBoltNum; }
  double GetJMThickness() const { return m_dJMThickness; }
  std::string GetJMMaterial() const { return m_strJMMaterial; }
  double GetBoltPoleDiameter() const { return m_dBoltPoleDiameter; }
  double GetBoltDiameter() const { return m_dBoltDiameter; }
  int GetBeamBoltNum() const { return m_nBeamBoltNum; }

  // The value is stored before the Process_ call because that call receives no value, only a
  // pointer to the member. After SetBeamQH(2.5) the member already holds 2.5 when PublishField
  // runs; in the other order it would still hold the old number.
  void SetBeamQH(double v) { m_dBeamQH = v; Process_BeamQh(); }
  void SetBeamTh(double v) { m_dBeamTh = v; Process_BeamTh(); }
  void SetBeamGH(double v) { m_dBeamGH = v; Process_BeamGH(); }
  void SetBoltMaterial(const std::string& v) { m_strBoltMaterial = v; Process_BoltMaterial(); }
  void SetBoltPoleMaterial(const std::string& v) { m_strBoltPoleMaterial = v; Process_BoltPoleMaterial(); }
  void SetPoleBoltNum(int v) { m_nPoleBoltNum = v; Process_PoleBoltNum(); }
  void SetJMThickness(double v) { m_dJMThickness = v; Process_JMThickness(); }
  void SetJMMaterial(const std::string& v) { m_strJMMaterial = v; Process_JMMaterial(); }
  void SetBoltPoleDiameter(double v) { m_dBoltPoleDiameter = v; Process_BoltPoleDiameter(); }
  void SetBoltDiameter(double v) { m_dBoltDiameter = v; Process_BoltDiameter(); }
  void SetBeamBoltNum(int v) { m_nBeamBoltNum = v; Process_BeamBoltNum(); }

  // The Process_ methods take no argument and work from what the member holds at that moment, so
  // one can also be called alone to publish an unchanged value again.
  void Process_BeamBoltNum() { PublishField(&QUNConnectorOfBeam::m_nBeamBoltNum); }
  void Process_BoltDiameter() { PublishField(&QUNConnectorOfBeam::m_dBoltDiameter); }
  void Process_JMMaterial() { PublishField(&QUNConnectorOfBeam::m_strJMMaterial); }
  void Process_JMThickness() { PublishField(&QUNConnectorOfBeam::m_dJMThickness); }
  void Process_PoleBoltNum() { PublishField(&QUNConnectorOfBeam::m_nPoleBoltNum); }
  void Process_BoltPoleDiameter() { PublishField(&QUNConnectorOfBeam::m_dBoltPoleDiameter); }
  void Process_BoltPoleMaterial() { PublishField(&QUNConnectorOfBeam::m_strBoltPoleMaterial); }
  void Process_BoltMaterial() { PublishField(&QUNConnectorOfBeam::m_strBoltMaterial); }
  void Process_BeamTh() { PublishField(&QUNConnectorOfBeam::m_dBeamTh); }
  void Process_BeamQh() { PublishField(&QUNConnectorOfBeam::m_dBeamQH); }
  void Process_BeamGH() { PublishField(&QUNConnectorOfBeam::m_dBeamGH); }

 private:
  double m_dBeamQH = 1.0;
  double m_dBeamTh = 3.0;
  double m_dBeamGH = 1.0;
  // Both bolt groups start alike, with the same material, a diameter of 6.0 and 2 bolts each, but
  // these are separate members and nothing keeps them equal afterwards.
  std::string m_strBoltMaterial = "C级普通螺栓-4.8级";
  std::string m_strBoltPoleMaterial = "C级普通螺栓-4.8级";
  int m_nPoleBoltNum = 2;
  double m_dJMThickness = 4.0;
  std::string m_strJMMaterial = "铝-6061-T4";
  double m_dBoltPoleDiameter = 6.0;
  double m_dBoltDiameter = 6.0;
  int m_nBeamBoltNum = 2;
};

// Has a single bolt group, unlike the transom clip, so one material, one diameter and one number
// serve the whole connection.
class QUNConnectorOfStruct : public QUNDesignObject<QUNConnectorOfStruct, QUNConnectionBase> {
  QUN_DECLARE_RUNTIME(QUNConnectorOfStruct)
  QUN_DECLARE_REGISTRATION(QUNConnectorOfStruct)

 public:
  QUNConnectorOfStruct() = default;
  explicit QUNConnectorOfStruct(QUNWallCheck* check);
  // Follows the same order as the transom clip's copy: base first, then the defaults, then the
  // fields of other, which must not be null.
  explicit QUNConnectorOfStruct(QUNConnectorOfStruct* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNConnectorOfStruct>& Fields();
  std::string GetPrefixText() const override { return "STRCON_"; }
  std::string GetCalcTitle() const override { return "立柱与主结构连接计算"; }
  void InitCalcInfo() override;

  std::string GetLZPFOK() { return GetCheckResult("STRCON_NVLPLESS"); }
  std::string GetJMPFOK() { return GetCheckResult("STRCON_NVJPLESS"); }
  std::string GetBoltNumOK() { return GetCheckResult("STRCON_NVBNUMLESS"); }
  std::string GetGZOK() { return GetCheckResult("STRCON_NVJGZLESS"); }

  double GetPoleN() const { return m_dPoleN; }
  double GetPoleQv() const { return m_dPoleQv; }
  double GetPoleTv() const { return m_dPoleTv; }
  const std::string& GetBoltMaterial() const { return m_strBoltMaterial; }
  std::string GetMaterialAngleIron() const { return m_strMaterialAngleIron; }
  int GetBoltNumber() const { return m_nBoltNumber; }
  double GetBoltDiameter() const { return m_dBoltDiameter; }
  double GetAngleThickness() const { return m_dAngleThickness; }

  void SetPoleN(double v) { m_dPoleN = v; Process_PoleN(); }
  void SetPoleQv(double v) { m_dPoleQv = v; Process_PoleQv(); }
  void SetPoleTv(double v) { m_dPoleTv = v; Process_PoleTv(); }
  void SetBoltMaterial(const std::string& v) { m_strBoltMaterial = v; Process_BoltMaterial(); }
  // The publishing method has a different name from the setter here: the angle's material goes
  // through Process_JMMaterial, and its thickness through Process_JMThickness.
  void SetMaterialAngleIron(const std::string& v) { m_strMaterialAngleIron = v; Process_JMMaterial(); }
  void SetBoltNumber(int v) { m_nBoltNumber = v; Process_BoltNumber(); }
  void SetBoltDiameter(double v) { m_dBoltDiameter = v; Process_BoltDia(); }
  void SetAngleThickness(double v) { m_dAngleThickness = v; Process_JMThickness(); }

  void Process_BoltDia() { PublishField(&QUNConnectorOfStruct::m_dBoltDiameter); }
  void Process_BoltNumber() { PublishField(&QUNConnectorOfStruct::m_nBoltNumber); }
  void Process_JMMaterial() { PublishField(&QUNConnectorOfStruct::m_strMaterialAngleIron); }
  void Process_JMThickness() { PublishField(&QUNConnectorOfStruct::m_dAngleThickness); }
  void Process_BoltMaterial() { PublishField(&QUNConnectorOfStruct::m_strBoltMaterial); }
  void Process_PoleN() { PublishField(&QUNConnectorOfStruct::m_dPoleN); }
  void Process_PoleQv() { PublishField(&QUNConnectorOfStruct::m_dPoleQv); }
  void Process_PoleTv() { PublishField(&QUNConnectorOfStruct::m_dPoleTv); }

 private:
  // These defaults stay in force until a setter, a copy or a constructor body replaces them; the
  // three forces are placeholders of 1.0, 1.0 and 3.0, not results of a member calculation.
  double m_dPoleN = 1.0;
  double m_dPoleQv = 1.0;
  double m_dPoleTv = 3.0;
  std::string m_strBoltMaterial = "C级普通螺栓-4.8级";
  std::string m_strMaterialAngleIron = "钢-Q235";
  int m_nBoltNumber = 2;
  double m_dBoltDiameter = 12.0;
  double m_dAngleThickness = 5.0;
};
