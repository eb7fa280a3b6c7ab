#include <calccore/QUNConnectors.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/Steps.h>

using calccore::Field;

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNConnectorOfBeam, QUNConnectionBase)
QUN_IMPLEMENT_REGISTRATION(QUNConnectorOfBeam)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNConnectorOfStruct, QUNConnectionBase)
QUN_IMPLEMENT_REGISTRATION(QUNConnectorOfStruct)

// ---- QUNConnectorOfBeam

const calccore::FieldTable<QUNConnectorOfBeam>& QUNConnectorOfBeam::Fields() {
  using C = QUNConnectorOfBeam;
  static const calccore::FieldTable<C> table{
      Field("PoleBoltNum", &C::m_nPoleBoltNum).Since(99).Publish("NUMHVB"),
      Field("JMThickness", &C::m_dJMThickness).Since(99).Publish("JMHT"),
      Field("JMMaterial", &C::m_strJMMaterial)
          .Since(99)
          .Publish("JMHM")
          .SelectsRow(calccore::RowList::kSlotMaterial, "角码材料"),
      Field("BoltPoleDiameter", &C::m_dBoltPoleDiameter).Since(99).Publish("Dhp"),
      Field("BoltDiameter", &C::m_dBoltDiameter).Since(99).Publish("Dh"),
      Field("BeamBoltNum", &C::m_nBeamBoltNum).Since(99).Publish("NUMHB"),
      Field("BeamQH", &C::m_dBeamQH).Since(175).Publish("QH"),
      Field("BeamTh", &C::m_dBeamTh).Since(175).Publish("th"),
      Field("BeamGH", &C::m_dBeamGH).Since(175).Publish("GH"),
      Field("BoltMaterial", &C::m_strBoltMaterial)
          .Since(286)
          .Publish("BOLTM")
          .SelectsRow(calccore::RowList::kBolt, "横梁螺栓材料"),
      Field("BoltPoleMaterial", &C::m_strBoltPoleMaterial)
          .Since(286)
          .Publish("BOLTPM")
          .SelectsRow(calccore::RowList::kBolt, "立柱螺栓材料"),
  };
  return table;
}

QUNConnectorOfBeam::QUNConnectorOfBeam(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("横梁连接件");
  SetCalcDesc("确定是否计算校核点的横梁连接件");
  Process_All();
  if (!GetDrawing1()) new QUNBeamConnectorDrawing(this);
  InitCalcInfo();
}

CbObject* QUNConnectorOfBeam::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNConnectorOfBeam(check) : nullptr;
}

void QUNConnectorOfBeam::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_SubConnectorBeam(this);
  new QUNCalc_SubConnectorPole(this);
}

// The transom's forces and wall thickness are not part of it: PreProcessInfo publishes them.
void QUNConnectorOfBeam::Process_All() {
  Process_BeamBoltNum();
  Process_BoltDiameter();
  Process_JMMaterial();
  Process_JMThickness();
  Process_PoleBoltNum();
  Process_BoltPoleDiameter();
  Process_BoltPoleMaterial();
  Process_BoltMaterial();
}

void QUNConnectorOfBeam::PreProcessInfo() {
  Process_BeamTh();
  Process_BeamQh();
  Process_BeamGH();
}

// ---- QUNConnectorOfStruct

const calccore::FieldTable<QUNConnectorOfStruct>& QUNConnectorOfStruct::Fields() {
  using C = QUNConnectorOfStruct;
  static const calccore::FieldTable<C> table{
      Field("MaterialAngleIron", &C::m_strMaterialAngleIron)
          .Since(99)
          .Publish("JMVM")
          .SelectsRow(calccore::RowList::kSlotMaterial, "角码材料"),
      Field("BoltNumber", &C::m_nBoltNumber).Since(99).Publish("NUMVB"),
      Field("BoltDiameter", &C::m_dBoltDiameter).Since(99).Publish("Dv"),
      Field("AngleThickness", &C::m_dAngleThickness).Since(99).Publish("JMVT"),
      Field("PoleN", &C::m_dPoleN).Since(175).Publish("N"),
      Field("PoleQv", &C::m_dPoleQv).Since(175).Publish("Qv"),
      Field("PoleTv", &C::m_dPoleTv).Since(175).Publish("tv"),
      Field("BoltMaterial", &C::m_strBoltMaterial)
          .Since(286)
          .Publish("BOLTM")
          .SelectsRow(calccore::RowList::kBolt, "螺栓材料"),
  };
  return table;
}

QUNConnectorOfStruct::QUNConnectorOfStruct(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("主结构连接件");
  SetCalcDesc("确定是否计算校核点的主结构连接件");
  Process_All();
  InitCalcInfo();
}

CbObject* QUNConnectorOfStruct::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNConnectorOfStruct(check) : nullptr;
}

void QUNConnectorOfStruct::InitCalcInfo() {
  if (!GetFirstResultGenerator()) new QUNCalc_ConnectorOfPole(this);
}

void QUNConnectorOfStruct::Process_All() {
  Process_BoltDia();
  Process_BoltNumber();
  Process_JMMaterial();
  Process_JMThickness();
  Process_BoltMaterial();
}

void QUNConnectorOfStruct::PreProcessInfo() {
  Process_PoleN();
  Process_PoleQv();
  Process_PoleTv();
}
