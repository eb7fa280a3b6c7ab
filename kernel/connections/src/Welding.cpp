/*
 * Connects four weld calculations to a check point: three for angle welds and one for the weld
 * between beam and column. Each class describes its data in a static field table, which ties a
 * member to its published name, its publishing position and a Since number. A constructor sets the
 * titles, calls Process_All and then InitCalcInfo, which attaches the calculation steps.
 * CreateMyObject runs the same constructor when given only a generic parent.
 */
#include <calccore/QUNWelding.h>

#include <calccore/EndWeldPane.h>

#include <calccore/QUNProfiles.h>
#include <calccore/Steps.h>

using calccore::Field;

// The second argument names the runtime base. The three angle classes descend from
// QUNWeldingAngleBase, but QUNWeldingNMV sits directly on QUNInfoBase, so the class queries of
// QUNWeldingBase below do not cover it.
QUN_IMPLEMENT_RUNTIME(QUNWeldingBase, QUNInfoBase)
QUN_IMPLEMENT_RUNTIME(QUNWeldingAngleBase, QUNWeldingBase)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNWeldingAngle_NAS, QUNWeldingAngleBase)
QUN_IMPLEMENT_REGISTRATION(QUNWeldingAngle_NAS)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNWeldingAngle_NMV1, QUNWeldingAngleBase)
QUN_IMPLEMENT_REGISTRATION(QUNWeldingAngle_NMV1)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNWeldingAngle_NV, QUNWeldingAngleBase)
QUN_IMPLEMENT_REGISTRATION(QUNWeldingAngle_NV)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNWeldingNMV, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNWeldingNMV)

namespace {

// A new object on a check point; null on any other parent.
template <class T>
CbObject* CreateOn(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  // T needs a constructor taking a QUNWallCheck*. That constructor also sets the texts and
  // attaches the steps, so the caller gets a finished object, or null that it must handle.
  return check ? new T(check) : nullptr;
}

int FillList(QUNStringArray& list, std::initializer_list<const char*> entries) {
  // Emptying first means a list that is reused holds only the new entries, and the returned length
  // is exactly their number, for example 2 for the angle number strings.
  list.setLogicalLength(0);
  for (const char* e : entries) list.append(e);
  return list.length();
}

}  // namespace

// ---- the bases

int QUNWeldingBase::IsTheRuntimeClass() const {
  const QUNWallCheck* check = GetQUNWallCheck();
  // Groups as (check && filter == IsA()) ? 1 : 0, so an object without a check point answers 0 and
  // the filter is not read through a null pointer.
  return check && check->GetRuntimeFilter() == IsA() ? 1 : 0;
}
int QUNWeldingBase::IsWeldingAngle_NAS() const { return IsKindOf(QUNWeldingAngle_NAS::Desc()) ? 1 : 0; }
int QUNWeldingBase::IsWeldingAngle_NMV1() const { return IsKindOf(QUNWeldingAngle_NMV1::Desc()) ? 1 : 0; }
int QUNWeldingBase::IsWeldingAngle_NV() const { return IsKindOf(QUNWeldingAngle_NV::Desc()) ? 1 : 0; }
int QUNWeldingBase::IsWeldingAngleBase() const { return IsKindOf(QUNWeldingAngleBase::Desc()) ? 1 : 0; }

// ---- QUNWeldingAngle_NAS

const calccore::FieldTable<QUNWeldingAngle_NAS>& QUNWeldingAngle_NAS::Fields() {
  using C = QUNWeldingAngle_NAS;
  // Built once on the first call and shared by all objects of the class, so rows hold member
  // pointers and no object data. Row order and publishing position are separate: the rows run from
  // WeldingStyle at 8 down to B at 1, with each number used once.
  static const calccore::FieldTable<C> table{
      Field("WeldingStyle", &C::m_nWeldingStyle).Since(69).Publish("WeldStyle").PublishAt(8),
      Field("Lw2", &C::m_dLw2).Since(69).Publish("Lw2").PublishAt(7),
      Field("Lw1", &C::m_dLw1).Since(69).Publish("Lw1").PublishAt(6),
      Field("LinkType", &C::m_nLinkType).Since(69).Publish("LinkType").PublishAt(5),
      Field("Hf", &C::m_dHf).Since(69).Publish("Hf").PublishAt(4),
      Field("Force", &C::m_dForce).Since(69).Publish("Force").PublishAt(3),
      Field("Double", &C::m_nDouble).Since(69).Publish("Double").PublishAt(2),
      Field("B", &C::m_dB).Since(69).Publish("B").PublishAt(1),
  };
  return table;
}

QUNWeldingAngle_NAS::QUNWeldingAngle_NAS(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("轴力焊缝计算");
  SetCalcDesc("确定是否输出轴力作用焊缝计算");
  Process_All();
  InitCalcInfo();
}

CbObject* QUNWeldingAngle_NAS::CreateMyObject(CbObject* parent) { return CreateOn<QUNWeldingAngle_NAS>(parent); }

void QUNWeldingAngle_NAS::InitCalcInfo() {
  // The guard keeps a repeated call from adding a second step. The new step is handed its owner
  // through this, so no pointer is kept here.
  if (!GetFirstResultGenerator()) new QUNCalc_WeldingAngleNAS(this);
}

int QUNWeldingAngle_NAS::GetAngleNumberStrings(QUNStringArray& list) { return FillList(list, {"单肢角钢", "双肢角钢"}); }
// The position of a text is its index, 0 to 2, so reordering the entries changes what a given
// index means.
int QUNWeldingAngle_NAS::GetLinkTypeStrings(QUNStringArray& list) {
  return FillList(list, {"等肢角钢", "不等肢短肢连接", "不等肢长肢连接"});
}
int QUNWeldingAngle_NAS::GetWeldStyleStrings(QUNStringArray& list) {
  return FillList(list, {"侧缝连接", "三面围焊", "L形焊缝"});
}

// ---- QUNWeldingAngle_NMV1

const calccore::FieldTable<QUNWeldingAngle_NMV1>& QUNWeldingAngle_NMV1::Fields() {
  using C = QUNWeldingAngle_NMV1;
  // The weld length goes out as "Len" here but as "Length" in QUNWeldingAngle_NV; a template
  // written for one name does not find the other.
  static const calccore::FieldTable<C> table{
      Field("V", &C::m_dV).Since(69).Publish("V").PublishAt(6),
      Field("N", &C::m_dN).Since(69).Publish("N").PublishAt(5),
      Field("M", &C::m_dM).Since(69).Publish("M").PublishAt(4),
      Field("Length", &C::m_dLength).Since(69).Publish("Len").PublishAt(3),
      Field("Hf", &C::m_dHf).Since(69).Publish("Hf").PublishAt(2),
      Field("B", &C::m_dB).Since(69).Publish("B").PublishAt(1),
  };
  return table;
}

QUNWeldingAngle_NMV1::QUNWeldingAngle_NMV1(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("端接MNV焊缝计算");
  SetCalcDesc("确定是否输出弯矩轴力剪力作用焊缝计算(端接)");
  Process_All();
  InitCalcInfo();
}

CbObject* QUNWeldingAngle_NMV1::CreateMyObject(CbObject* parent) { return CreateOn<QUNWeldingAngle_NMV1>(parent); }

void QUNWeldingAngle_NMV1::InitCalcInfo() {
  if (!GetFirstResultGenerator()) new QUNCalc_WeldingAngleNMV1(this);
}

// ---- QUNWeldingAngle_NV

const calccore::FieldTable<QUNWeldingAngle_NV>& QUNWeldingAngle_NV::Fields() {
  using C = QUNWeldingAngle_NV;
  static const calccore::FieldTable<C> table{
      Field("Length", &C::m_dLength).Since(69).Publish("Length").PublishAt(4),
      Field("Hf", &C::m_dHf).Since(69).Publish("Hf").PublishAt(3),
      Field("Force", &C::m_dForce).Since(69).Publish("Force").PublishAt(2),
      // The templates read the number of welds: the index of "单肢"/"双肢" plus one.
      Field("Double", &C::m_nDouble)
          .Since(69)
          .PublishWith([](C& o, const calccore::StatementSink& run) {
            // PublishWith builds its statement by hand, so the object's prefix has to be joined on
            // here. Only the published number is shifted: a stored 0 goes out as 1 and a stored 1
            // as 2, while m_nDouble keeps the index.
            run(calccore::Assignment::Integer("", o.GetPrefixText() + "Double", o.m_nDouble + 1L));
          })
          .PublishAt(5),
      Field("Angle", &C::m_dAngle).Since(69).Publish("Angle").PublishAt(1),
  };
  return table;
}

QUNWeldingAngle_NV::QUNWeldingAngle_NV(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("轴剪力焊缝计算");
  SetCalcDesc("确定是否输出轴剪力作用焊缝计算");
  Process_All();
  InitCalcInfo();
}

CbObject* QUNWeldingAngle_NV::CreateMyObject(CbObject* parent) { return CreateOn<QUNWeldingAngle_NV>(parent); }

void QUNWeldingAngle_NV::InitCalcInfo() {
  if (!GetFirstResultGenerator()) new QUNCalc_WeldingAngleNV(this);
}

// ---- QUNWeldingNMV

const calccore::FieldTable<QUNWeldingNMV>& QUNWeldingNMV::Fields() {
  using C = QUNWeldingNMV;
  // The loads VX, VY, MX and MY are marked BeforeCalculation; the weld size Hf and the two lengths
  // are not. MY carries Since 297 where the other rows carry 291, so the two groups must not be
  // given one common number.
  static const calccore::FieldTable<C> table{
      Field("Hf", &C::m_dHf).Since(291).Publish("Hf").PublishAt(1).Pane(calccore::EndWeldPane<C>(220)),
      Field("VY", &C::m_dVY)
          .Since(291)
          .Publish("VY")
          .PublishAt(6)
          .BeforeCalculation()
          .Pane(calccore::EndWeldPane<C>(225)),
      Field("VX", &C::m_dVX)
          .Since(291)
          .Publish("VX")
          .PublishAt(7)
          .BeforeCalculation()
          .Pane(calccore::EndWeldPane<C>(224)),
      Field("MX", &C::m_dMX)
          .Since(291)
          .Publish("MX")
          .PublishAt(4)
          .BeforeCalculation()
          .Pane(calccore::EndWeldPane<C>(223)),
      Field("LengthVX", &C::m_dLengthVX)
          .Since(291)
          .Publish("LengthVX")
          .PublishAt(2)
          .Pane(calccore::EndWeldPane<C>(221)),
      Field("LengthVY", &C::m_dLengthVY)
          .Since(291)
          .Publish("LengthVY")
          .PublishAt(3)
          .Pane(calccore::EndWeldPane<C>(222)),
      Field("MY", &C::m_dMY)
          .Since(297)
          .Publish("MY")
          .PublishAt(5)
          .BeforeCalculation()
          .Pane(calccore::EndWeldPane<C>(229)),
  };
  return table;
}

QUNWeldingNMV::QUNWeldingNMV(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("横梁与立柱焊接连接信息");
  SetCalcDesc("确定是否计算校核点的连接焊缝强度");
  // The weld section is created only if the object has none yet, and before Process_All and the
  // steps, so both run with a profile in place.
  if (!GetProfileBase()) new QUNProfileOfWeld(this, "焊缝断面");
  Process_All();
  InitCalcInfo();
}

CbObject* QUNWeldingNMV::CreateMyObject(CbObject* parent) { return CreateOn<QUNWeldingNMV>(parent); }

void QUNWeldingNMV::InitCalcInfo() {
  // One test guards both steps: if the object already has any step, neither is added. On a new
  // object the description step is created before the strength step.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_WeldNMVDesc(this);
  new QUNCalc_WeldNMVStrength(this);
}
