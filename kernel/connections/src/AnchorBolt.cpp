#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNScrewLinkInfo.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/Steps.h>

#include <algorithm>
#include <cstdio>

namespace {

// A field of a class whose member lives in a base (the shared anchor data).
template <class C, class T, class B>
calccore::FieldDef<C> F(const char* name, T B::*member) {
  return calccore::FieldDef<C>(name, static_cast<T C::*>(member));
}

template <class T>
CbObject* CreateOn(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new T(check) : nullptr;
}

// "name=%.3f" of a torque kept in kN·m, published in N·mm.
std::string Torque(const std::string& name, double kNm) {
  char text[64];
  std::snprintf(text, sizeof text, "=%.3f", kNm * 1000000);
  return name + text;
}

// The pull-out test force: the value text with its unit.
std::string TestForce(QUNInfoBase& o, const std::string& variable) {
  std::string value;
  if (QUNWallCheck* c = o.GetQUNWallCheck()) c->Process(variable, value);
  return value + "kN";
}

}  // namespace

namespace calccore {
std::string SideConcreteText(int type) {
  static const char* const kTexts[] = {"边缘为无筋的开裂混凝土", "边缘配有ф≥12mm直筋的开裂混凝土",
                                       "未裂混凝土,或边缘配有ф≥12mm直筋及а≤100mm箍筋的开裂混凝土"};
  return type >= 0 && type < 3 ? kTexts[type] : "";
}
}  // namespace calccore

// ---- free layouts

template <class Owner, class Self>
QUNFreeBoltLayout<Owner, Self>::QUNFreeBoltLayout(Owner* owner, const std::string& name)
    : QUNWallContextObject(owner ? owner->GetQUNWallContext() : nullptr), m_strName(name) {
  // The owner is linked back by the leaf's constructor: only there is this object a Self.
  m_pOwner = owner;
  if (m_adPositionX.length() == 0) ResetInfo();
  Process_All();
}

template <class Owner, class Self>
QUNFreeBoltLayout<Owner, Self>::QUNFreeBoltLayout(Self* other)
    : m_adPositionX(other->m_adPositionX),
      m_adPositionY(other->m_adPositionY),
      m_strName(other->m_strName),
      m_dForceVPosX(other->m_dForceVPosX),
      m_dForceVPosY(other->m_dForceVPosY),
      m_dForceNPosX(other->m_dForceNPosX),
      m_dForceNPosY(other->m_dForceNPosY),
      m_anLoadVX(other->m_anLoadVX),
      m_anLoadVY(other->m_anLoadVY) {}  // the leaf's constructor takes the owner over

// The leaf part is gone by now, so this is no longer a Self: the owner is let go through the
// base part.
template <class Owner, class Self>
QUNFreeBoltLayout<Owner, Self>::~QUNFreeBoltLayout() {
  Link::ReleasePart(this);
}
template <class Owner, class Self>
void QUNFreeBoltLayout<Owner, Self>::ConstructorInclude(Owner* owner) {
  Link::Link(owner, self());
}
template <class Owner, class Self>
void QUNFreeBoltLayout<Owner, Self>::DestructorInclude() {
  Link::Unlink(self());
}
template <class Owner, class Self>
void QUNFreeBoltLayout<Owner, Self>::ReplaceConstructorInclude(Self* other) {
  Link::TakeOver(self(), other);
}

template <class Owner, class Self>
bool QUNFreeBoltLayout<Owner, Self>::GetPlate(double& length, double& width) const {
  if (!m_pOwner) return false;
  length = m_pOwner->GetLength();
  width = m_pOwner->GetWidth();
  return true;
}

template <class Owner, class Self>
void QUNFreeBoltLayout<Owner, Self>::Process_All() {
  QUNWallCheck* check = m_pOwner ? m_pOwner->GetQUNWallCheck() : nullptr;
  if (!check) return;
  auto numbers = [](const auto& list, const char* format) {
    std::string text;
    char item[64];
    for (int i = 0; i < list.length(); ++i) {
      std::snprintf(item, sizeof item, format, list[i]);
      text += (i ? "," : "") + std::string(item);
    }
    return text;
  };
  char points[160];
  std::snprintf(points, sizeof points, "],[%g,%g],[%g,%g]]", m_dForceVPosX, m_dForceVPosY, m_dForceNPosX,
                m_dForceNPosY);
  check->Process(m_strName + "=[[" + numbers(m_adPositionX, "%g") + "],[" + numbers(m_adPositionY, "%g") + "],[" +
                     numbers(m_anLoadVX, "%d") + "],[" + numbers(m_anLoadVY, "%d") + points,
                 false);
}

template <class Owner, class Self>
std::string QUNFreeBoltLayout<Owner, Self>::GetDescString() const {
  char text[128];
  std::snprintf(text, sizeof text, "共%d个,X方向承受剪力数目%d,Y方向承受剪力数目%d", m_adPositionX.length(),
                m_anLoadVX.length(), m_anLoadVY.length());
  return text;
}

template <class Owner, class Self>
void QUNFreeBoltLayout<Owner, Self>::ResetInfo() {
  double l = 0, w = 0;
  if (!GetPlate(l, w)) return;
  m_adPositionX.setLogicalLength(0);
  m_adPositionY.setLogicalLength(0);
  m_anLoadVX.setLogicalLength(0);
  m_anLoadVY.setLogicalLength(0);
  // A screw layout starts from one screw at the centre whatever the plate size.
  constexpr bool oneCentred = requires { Self::kOneCentred; };
  if (l >= 100 && w >= 100 && !oneCentred) {
    for (double x : {50.0, l - 50, 50.0, l - 50}) m_adPositionX.append(x);
    for (double y : {50.0, 50.0, w - 50, w - 50}) m_adPositionY.append(y);
  } else {
    m_adPositionX.append(l / 2);
    m_adPositionY.append(w / 2);
  }
  for (int i = 0; i < m_adPositionX.length(); ++i) {
    m_anLoadVX.append(1);
    m_anLoadVY.append(1);
  }
  m_dForceNPosX = m_dForceVPosX = l / 2;
  m_dForceNPosY = m_dForceVPosY = w / 2;
  Process_All();
}

template <class Owner, class Self>
bool QUNFreeBoltLayout<Owner, Self>::SetInfo(int rows, int cols, double x0, double y0, double dy, double dx) {
  double l = 0, w = 0;
  if (!GetPlate(l, w)) return false;
  if (l < (cols - 1) * dx + x0 || (rows - 1) * dy + y0 > w) return false;
  m_adPositionX.setLogicalLength(0);
  m_adPositionY.setLogicalLength(0);
  m_anLoadVX.setLogicalLength(0);
  m_anLoadVY.setLogicalLength(0);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      m_adPositionX.append(x0 + dx * j);
      m_adPositionY.append(y0 + dy * i);
      m_anLoadVX.append(1);
      m_anLoadVY.append(1);
    }
  m_dForceNPosX = m_dForceVPosX = l / 2;
  m_dForceNPosY = m_dForceVPosY = w / 2;
  return true;
}

template <class Owner, class Self>
void QUNFreeBoltLayout<Owner, Self>::ClampFlags() {
  for (QUNIntArray* flags : {&m_anLoadVX, &m_anLoadVY})
    for (int i = 0; i < flags->length(); ++i) (*flags)[i] = (*flags)[i] ? 1 : 0;
}

template class QUNFreeBoltLayout<QUNChemAnchorBolt, QUNChmABoltLayout>;
template class QUNFreeBoltLayout<QUNExpandAnchorBolt, QUNCommonBoltLayout>;
template class QUNFreeBoltLayout<QUNScrewLinkInfo, QUNScrewBoltLayoutInfo>;

QUN_IMPLEMENT_REGISTRATION(QUNChmABoltLayout)
QUN_IMPLEMENT_REGISTRATION(QUNCommonBoltLayout)

void QUNChmABoltLayout::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  if (calccore::SerialVersion(ar, m_nFormatVersion) < 299) return;
  using calccore::Field;
  Field(ar, m_adPositionY);
  Field(ar, m_adPositionX);
  Field(ar, m_strName);
  Field(ar, m_dForceVPosY);
  Field(ar, m_dForceVPosX);
  Field(ar, m_dForceNPosY);
  Field(ar, m_dForceNPosX);
  Field(ar, m_anLoadVY);
  Field(ar, m_anLoadVX);
  if (ar.IsLoading()) ClampFlags();
}

void QUNCommonBoltLayout::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  if (calccore::SerialVersion(ar, m_nFormatVersion) < 291) return;
  using calccore::Field;
  Field(ar, m_adPositionX);
  Field(ar, m_adPositionY);
  Field(ar, m_dForceNPosX);
  Field(ar, m_dForceVPosX);
  Field(ar, m_dForceNPosY);
  Field(ar, m_dForceVPosY);
  Field(ar, m_anLoadVX);
  Field(ar, m_anLoadVY);
  Field(ar, m_strName);
  if (ar.IsLoading()) ClampFlags();
}

// ---- the chemical and the expansion anchor

template <class D, class L, class A>
QUNPostAnchor<D, L, A>::QUNPostAnchor(D* other) : QUNDesignObject<D>(other) {
  this->CopyFields(*other);  // the leaf's constructor takes the layout over
}

template <class D, class L, class A>
QUNPostAnchor<D, L, A>::~QUNPostAnchor() {
  DestructorInclude();
}

template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::DestructorInclude() {
  // The derived part is gone: the layout is let go here instead of unlinking itself through it.
  if (L* layout = m_pLayout) {
    m_pLayout = nullptr;
    layout->SerializeConstructorInclude();
    delete layout;
  }
}
template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::AddLayout(L* layout) {
  Link::Link(static_cast<D*>(this), layout);
}
template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::RemoveLayout(L* layout) {
  if (layout && layout->GetOwner() == this) Link::Unlink(layout);
}
template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::ReplaceLayout(L* oldLayout, L* newLayout) {
  RemoveLayout(oldLayout);
  AddLayout(newLayout);
}

template <class D, class L, class A>
template <class Drawing>
void QUNPostAnchor<D, L, A>::Construct(const char* desc, const char* calcDesc) {
  this->SetDesc(desc);
  this->SetCalcDesc(calcDesc);
  if (!m_pLayout) new L(static_cast<D*>(this));
  if (!this->GetDrawing1()) new Drawing(this);
  Process_All();
  this->InitCalcInfo();
}

template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::Process_All() {
  Process_AnchorType();
  Process_IsOpenConcrete();
  Process_AnchorAreaReinType();
  Process_ForceT();
  Process_BoardThickness();
  Process_C1();
  Process_C2();
  Process_ConcreteLevel();
  Process_D();
  Process_Df();
  Process_DH();
  Process_EV();
  Process_H();
  Process_Hef();
  Process_Length();
  Process_Lf();
  Process_SideConcreteType();
  Process_AnchorLevel();
  Process_Width();
  Process_E1();
  Process_E2();
  Process_AnchorFixedMode();
  Process_Angle();
  Process_OrientationS2();
  Process_ConcreteOpenState();
  Process_LinkedStruct();
  Process_SafeRatio();
  Process_DeductOfMDist();
  Process_C3();
  Process_C4();
}

template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::PreProcessInfo() {
  Process_ForceN();
  Process_ForceV();
  Process_ForceM();
}

template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::Serialize(CbArchive& ar) {
  // The editor's list indexes are range-checked by the field table as they are read.
  QUNDesignObject<D>::Serialize(ar);
  if (ar.IsLoading()) SerializeConstructorInclude();
}

template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::SerializeRelations(CbArchive& ar, QUNObjectTable* table) {
  QUNInfoBase::SerializeRelations(ar, table);
  Link::Serialize(ar, table, static_cast<D*>(this), this->m_nFormatVersion, D::kLayoutSince);
}

template <class D, class L, class A>
std::string QUNPostAnchor<D, L, A>::GetBoltLBForce() {
  return TestForce(*this, this->GetPrefixText() + "LBFORCE");
}


template <class D, class L, class A>
calccore::FieldDef<D> QUNPostAnchor<D, L, A>::SideConcreteField(int since) {
  return F<D>("SideConcreteType", &D::m_nSideConcreteType)
      .Since(since)
      .Range(0, 2, "边缘配筋类别")
      .PublishWith([](D& o, const calccore::StatementSink& run) {
        run(calccore::AssignInt(o.GetPrefixText() + "SIDECONTYPE", o.GetSideConcreteType()));
        run(calccore::AssignText(o.GetPrefixText() + "SIDECONTYPEDESC",
                                 calccore::SideConcreteText(o.GetSideConcreteType())));
      });
}

template <class D, class L, class A>
calccore::FieldDef<D> QUNPostAnchor<D, L, A>::ForceTField(int since) {
  return F<D>("ForceT", &D::m_dForceT).Since(since).PublishWith([](D& o, const calccore::StatementSink& run) {
    run(Torque(o.GetPrefixText() + "FORCET", o.GetForceT()));
  });
}

template class QUNPostAnchor<QUNChemAnchorBolt, QUNChmABoltLayout, std::string>;
template class QUNPostAnchor<QUNExpandAnchorBolt, QUNCommonBoltLayout, int>;

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNChemAnchorBolt, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNChemAnchorBolt)

const calccore::FieldTable<QUNChemAnchorBolt>& QUNChemAnchorBolt::Fields() {
  using C = QUNChemAnchorBolt;
  static const calccore::FieldTable<C> table{
      F<C>("Width", &C::m_dWidth).Since(299).Publish("WIDTH"),
      SideConcreteField(299),
      F<C>("SafeRatio", &C::m_dSafeRatio).Since(299).Publish("SAFERATIO"),
      F<C>("Orientations2", &C::m_nOrientations2).Since(299).Publish("ORIENTATIONS2").Range(0, 1, "参数S2的方向"),
      F<C>("LinkedStruct", &C::m_bLinkedStruct).Since(299).Publish("STRUCT"),
      F<C>("Lf", &C::m_dLf).Since(299).Publish("LF"),
      F<C>("Length", &C::m_dLength).Since(299).Publish("LENGTH"),
      F<C>("IsOpenConcrete", &C::m_bIsOpenConcrete).Since(299).Publish("ISOPENCON"),
      F<C>("Hef", &C::m_dHef).Since(299).Publish("HEF"),
      F<C>("H", &C::m_dH).Since(299).Publish("H"),
      F<C>("ForceV", &C::m_dForceV).Since(299).Publish("Qv"),
      ForceTField(299),
      F<C>("ForceN", &C::m_dForceN).Since(299).Publish("Nv"),
      F<C>("ForceM", &C::m_dForceM).Since(299).Publish("FORCEGM"),
      F<C>("Ev", &C::m_dEv).Since(299).Publish("EV"),
      F<C>("E2", &C::m_dE2).Since(299).Publish("em2"),
      F<C>("E1", &C::m_dE1).Since(299).Publish("em1"),
      F<C>("DH", &C::m_dDH).Since(299).Publish("DH"),
      F<C>("Df", &C::m_dDf).Since(299).Publish("Df"),
      F<C>("D", &C::m_dD).Since(299).Publish("D"),
      F<C>("ConcreteOpenState", &C::m_nConcreteOpenState).Since(299).Publish("COPEN").Range(0, 1, "混凝土状态"),
      F<C>("ConcreteLevel", &C::m_strConcreteLevel)
          .Since(299)
          .Publish("CONLEVEL")
          .SelectsRow(calccore::RowList::kConcrete, "混凝土级别"),
      F<C>("C2", &C::m_dC2).Since(299).Publish("C2"),
      F<C>("C1", &C::m_dC1).Since(299).Publish("C1"),
      F<C>("BoardThickness", &C::m_dBoardThickness).Since(299).Publish("BT"),
      F<C>("Angle", &C::m_dAngle).Since(299).Publish("ANGLE"),
      F<C>("AnchorLevel", &C::m_strAnchorLevel)
          .Since(299)
          .Publish("ANCHORLEVEL")
          .SelectsRow(calccore::RowList::kAnchorSteel, "锚栓级别"),
      F<C>("AnchorFixedMode", &C::m_nAnchorFixedMode).Since(299).Publish("TYPE").Range(0, 2, "安装位置"),
      F<C>("AnchorAreaReinType", &C::m_nAnchorAreaReinType)
          .Since(299)
          .Publish("AREINTYPE")
          .Range(0, 2, "锚固区配筋类别"),
      F<C>("AnchorType", &C::m_anchorType)
          .Since(299)
          .Publish("ANCHORTYPE")
          .SelectsRow(calccore::RowList::kChemAnchor, "锚栓类别"),
      F<C>("DeductOfMDist", &C::m_dDeductOfMDist).Since(460).Publish("DEDUCTDIST"),
      F<C>("C3", &C::m_dC3).Since(462).Publish("C3"),
      F<C>("C4", &C::m_dC4).Since(462).Publish("C4"),
  };
  return table;
}

QUNChemAnchorBolt::QUNChemAnchorBolt(QUNWallCheck* check) : QUNPostAnchor(check) {
  // A kind of 化学锚栓类别表, whose bond strength the checks take: no product is named by default.
  // The figures are an M10 anchor of 60 mm effective depth, set in a 12 mm hole through a 12 mm
  // plate hole.
  m_anchorType = "化学锚栓(缺省粘结强度)";
  m_dD = 10;
  m_dHef = 60;
  m_dDH = 12;
  m_dDf = 12;
  Construct<QUNChmAnchorDrawing>("化学锚栓信息", "确定是否计算校核点的化学锚栓相关强度");
}

CbObject* QUNChemAnchorBolt::CreateMyObject(CbObject* parent) { return CreateOn<QUNChemAnchorBolt>(parent); }

void QUNChemAnchorBolt::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_ChmABoltDesc(this);
  new QUNCalc_ChmABoltPullCalc(this);
  new QUNCalc_ChmABoltShearCalc(this);
  new QUNCalc_ChmABoltPullCheck(this);
  new QUNCalc_ChmABoltConePullCheck(this);
  new QUNCalc_ChmABoltShearCheck(this);
  new QUNCalc_ChmABoltWedgeShearCheck(this);
  new QUNCalc_ChmABoltShearPryCheck(this);
  new QUNCalc_ChmABoltCompCheck(this);
  new QUNCalc_ChmABoltBaseCheck(this);
}

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNExpandAnchorBolt, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNExpandAnchorBolt)

const calccore::FieldTable<QUNExpandAnchorBolt>& QUNExpandAnchorBolt::Fields() {
  using C = QUNExpandAnchorBolt;
  static const calccore::FieldTable<C> table{
      F<C>("AnchorFixedMode", &C::m_nAnchorFixedMode).Since(291).Publish("TYPE").Range(0, 2, "安装位置"),
      F<C>("Angle", &C::m_dAngle).Since(291).Publish("ANGLE"),
      F<C>("BoardThickness", &C::m_dBoardThickness).Since(291).Publish("BT"),
      F<C>("C1", &C::m_dC1).Since(291).Publish("C1"),
      F<C>("C2", &C::m_dC2).Since(291).Publish("C2"),
      F<C>("ConcreteLevel", &C::m_strConcreteLevel)
          .Since(291)
          .Publish("CONLEVEL")
          .SelectsRow(calccore::RowList::kConcrete, "混凝土级别"),
      F<C>("ConcreteOpenState", &C::m_nConcreteOpenState).Since(291).Publish("COPEN").Range(0, 1, "混凝土状态"),
      F<C>("D", &C::m_dD).Since(291).Publish("D"),
      F<C>("Df", &C::m_dDf).Since(291).Publish("Df"),
      F<C>("DH", &C::m_dDH).Since(291).Publish("DH"),
      F<C>("E1", &C::m_dE1).Since(291).Publish("em1"),
      F<C>("E2", &C::m_dE2).Since(291).Publish("em2"),
      F<C>("Ev", &C::m_dEv).Since(291).Publish("EV"),
      F<C>("ForceM", &C::m_dForceM).Since(291).Publish("FORCEGM"),
      F<C>("ForceN", &C::m_dForceN).Since(291).Publish("Nv"),
      ForceTField(291),
      F<C>("ForceV", &C::m_dForceV).Since(291).Publish("Qv"),
      F<C>("H", &C::m_dH).Since(291).Publish("H"),
      F<C>("Hef", &C::m_dHef).Since(291).Publish("HEF"),
      F<C>("Length", &C::m_dLength).Since(291).Publish("LENGTH"),
      F<C>("Lf", &C::m_dLf).Since(291).Publish("LF"),
      F<C>("Orientations2", &C::m_nOrientations2).Since(291).Publish("ORIENTATIONS2").Range(0, 1, "参数S2的方向"),
      SideConcreteField(291),
      F<C>("Width", &C::m_dWidth).Since(291).Publish("WIDTH"),
      F<C>("AnchorLevel", &C::m_strAnchorLevel)
          .Since(291)
          .Publish("ANCHORLEVEL")
          .SelectsRow(calccore::RowList::kAnchorSteel, "锚栓级别"),
      F<C>("AnchorType", &C::m_anchorType).Since(291).Publish("ANCHORTYPE").Range(0, 1, "锚栓类型"),
      F<C>("IsOpenConcrete", &C::m_bIsOpenConcrete).Since(291).Publish("ISOPENCON"),
      F<C>("AnchorAreaReinType", &C::m_nAnchorAreaReinType)
          .Since(291)
          .Publish("AREINTYPE")
          .Range(0, 2, "锚固区配筋类别"),
      F<C>("LinkedStruct", &C::m_bLinkedStruct).Since(294).Publish("STRUCT"),
      F<C>("SafeRatio", &C::m_dSafeRatio).Since(295).Publish("SAFERATIO"),
      F<C>("DeductOfMDist", &C::m_dDeductOfMDist).Since(460).Publish("DEDUCTDIST"),
      F<C>("C3", &C::m_dC3).Since(462).Publish("C3"),
      F<C>("C4", &C::m_dC4).Since(462).Publish("C4"),
  };
  return table;
}

// The expansion anchor's own defaults: a 250 mm plate, 120 mm to the right and upper edges.
QUNExpandAnchorBolt::QUNExpandAnchorBolt() {
  m_dWidth = m_dLength = 250;
  m_dC3 = m_dC4 = 120;
}

QUNExpandAnchorBolt::QUNExpandAnchorBolt(QUNWallCheck* check) : QUNPostAnchor(check) {
  m_dWidth = m_dLength = 250;
  m_dC3 = m_dC4 = 120;
  Construct<QUNExpandAnchorDrawing>("膨胀/扩孔锚栓信息", "确定是否计算校核点的膨胀/扩孔锚栓相关强度");
}

CbObject* QUNExpandAnchorBolt::CreateMyObject(CbObject* parent) { return CreateOn<QUNExpandAnchorBolt>(parent); }

void QUNExpandAnchorBolt::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_ExpaBoltDesc(this);
  new QUNCalc_ExpaBoltPullCalc(this);
  new QUNCalc_ExpaBoltShearCalc(this);
  new QUNCalc_ExpaBoltPullCheck(this);
  new QUNCalc_ExpaBoltConePullCheck(this);
  new QUNCalc_ExpaBoltShearCheck(this);
  new QUNCalc_ExpaBoltWedgeShearCheck(this);
  new QUNCalc_ExpaBoltShearPryCheck(this);
  new QUNCalc_ExpaBoltCompCheck(this);
  new QUNCalc_ExpaBoltBaseCheck(this);
}

// ---- QUNChemicalBolt

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNChemicalBolt, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNChemicalBolt)

namespace {
using RebarLayoutLink = calccore::LayoutLink<QUNChemicalBolt, QUNChemicalBoltLayout>;
}

const calccore::FieldTable<QUNChemicalBolt>& QUNChemicalBolt::Fields() {
  using C = QUNChemicalBolt;
  using calccore::Field;
  static const calccore::FieldTable<C> table{
      Field("D", &C::m_dD).Since(283).Publish("D"),
      Field("Df", &C::m_dDf).Since(283).Publish("Df"),
      Field("BoardThickness", &C::m_dBoardThickness).Since(283).Publish("BT"),
      Field("Length", &C::m_dLength).Since(283).Publish("LENGTH"),
      Field("Width", &C::m_dWidth).Since(283).Publish("WIDTH"),
      Field("C1", &C::m_dC1).Since(283).Publish("C1"),
      Field("Nx", &C::m_nNx).Since(283).Publish("NX"),
      Field("Ny", &C::m_nNy).Since(283).Publish("NY"),
      Field("ForceT", &C::m_dForceT).Since(283).PublishWith([](C& o, const calccore::StatementSink& run) {
        run(Torque("CHEMBOLT_FORCET", o.m_dForceT));
      }),
      Field("Hef", &C::m_dHef).Since(283).Publish("HEF"),
      Field("ConcreteLevel", &C::m_strConcreteLevel)
          .Since(283)
          .Publish("CONLEVEL")
          .SelectsRow(calccore::RowList::kBondConcrete, "混凝土级别"),
      Field("C2", &C::m_dC2).Since(283).Publish("C2"),
      Field("Lf", &C::m_dLf).Since(283).Publish("LF"),
      Field("H", &C::m_dH).Since(283).Publish("H"),
      Field("Ev", &C::m_dEv).Since(283).Publish("EV"),
      Field("SideConcreteType", &C::m_nSideConcreteType)
          .Since(283)
          .Range(0, 2, "边缘配筋类别")
          .PublishWith([](C& o, const calccore::StatementSink& run) {
            run(calccore::AssignInt("CHEMBOLT_SIDECONTYPE", o.m_nSideConcreteType));
            run(calccore::AssignText("CHEMBOLT_SIDECONTYPEDESC", calccore::SideConcreteText(o.m_nSideConcreteType)));
          }),
      Field("SteelLevel", &C::m_strSteelLevel)
          .Since(283)
          .Publish("STEELLEVEL")
          .SelectsRow(calccore::RowList::kRodOrRebar, "化学植筋类别"),
      Field("DH", &C::m_dDH).Since(283).Publish("DH"),
      Field("ForceN", &C::m_dForceN).Since(283).Publish("Nv"),
      Field("ForceV", &C::m_dForceV).Since(283).Publish("Qv"),
      Field("ForceM", &C::m_dForceM).Since(283).Publish("FORCEGM"),
      Field("AnchorFixedMode", &C::m_nAnchorFixedMode).Since(283).Publish("TYPE").Range(0, 2, "安装位置"),
      Field("E1", &C::m_dE1).Since(283).Publish("em1"),
      Field("E2", &C::m_dE2).Since(283).Publish("em2"),
      Field("Angle", &C::m_dAngle).Since(284).Publish("ANGLE"),
      Field("Orientations2", &C::m_nOrientations2).Since(285).Publish("ORIENTATIONS2").Range(0, 1, "参数S2的方向"),
      Field("ConcreteOpenState", &C::m_nConcreteOpenState).Since(285).Publish("COPEN").Range(0, 1, "混凝土状态"),
      Field("Glue", &C::m_strGlue).Since(285).Publish("GLUE"),
      Field("LinkedStruct", &C::m_bLinkedStruct).Since(294).Publish("STRUCT"),
      Field("SafeRatio", &C::m_dSafeRatio).Since(295).Publish("SAFERATIO"),
      Field("C3", &C::m_dC3).Since(462).Publish("C3"),
      Field("C4", &C::m_dC4).Since(462).Publish("C4"),
  };
  return table;
}

QUNChemicalBolt::QUNChemicalBolt(QUNWallCheck* check) : QUNDesignObject(check) {
  ConstructorInclude();
  SetDesc("化学植筋信息");
  SetCalcDesc("确定是否计算校核点的化学植筋相关强度");
  if (!m_pLayout) new QUNChemicalBoltLayout(this);
  if (!GetDrawing1()) new QUNChemicalBoltDrawing(this);
  Process_All();
  InitCalcInfo();
}

QUNChemicalBolt::QUNChemicalBolt(QUNChemicalBolt* other) : QUNDesignObject(other) {
  CopyFields(*other);
  ReplaceConstructorInclude(other);
}

QUNChemicalBolt::~QUNChemicalBolt() { DestructorInclude(); }

void QUNChemicalBolt::DestructorInclude() { delete m_pLayout; }

void QUNChemicalBolt::ReplaceConstructorInclude(QUNChemicalBolt* other) {
  if (other->m_pLayout) RebarLayoutLink::Link(this, other->m_pLayout);
}

CbObject* QUNChemicalBolt::CreateMyObject(CbObject* parent) { return CreateOn<QUNChemicalBolt>(parent); }

void QUNChemicalBolt::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_ChemBoltDesc(this);
  new QUNCalc_ChemBoltPull(this);
  new QUNCalc_ChemBoltShear(this);
  new QUNCalc_ChemBoltPullCheck(this);
  new QUNCalc_ChemBoltShearCheck(this);
  new QUNCalc_ChemBoltCompCheck(this);
  new QUNCalc_ChemBoltBaseCheck(this);
}

void QUNChemicalBolt::Process_All() {
  Process_ForceT();
  Process_BoardThickness();
  Process_C1();
  Process_C2();
  Process_ConcreteLevel();
  Process_D();
  Process_Df();
  Process_DH();
  Process_EV();
  Process_H();
  Process_Hef();
  Process_Length();
  Process_Lf();
  Process_Nx();
  Process_Ny();
  Process_SideConcreteType();
  Process_SteelLevel();
  Process_Width();
  Process_E1();
  Process_E2();
  Process_AnchorFixedMode();
  Process_Angle();
  Process_OrientationS2();
  Process_ConcreteOpenState();
  Process_Glue();
  Process_LinkedStruct();
  Process_SafeRatio();
  Process_C3();
  Process_C4();
}

void QUNChemicalBolt::PreProcessInfo() {
  Process_ForceM();
  Process_ForceN();
  Process_ForceV();
}

void QUNChemicalBolt::Serialize(CbArchive& ar) {
  QUNDesignObject::Serialize(ar);
  if (!ar.IsLoading()) return;
  SerializeConstructorInclude();
}

void QUNChemicalBolt::SerializeRelations(CbArchive& ar, QUNObjectTable* table) {
  QUNInfoBase::SerializeRelations(ar, table);
  RebarLayoutLink::Serialize(ar, table, this, m_nFormatVersion, 283);
}

std::string QUNChemicalBolt::GetChemicalBoltLBForce() { return TestForce(*this, "CHEMBOLT_LBFORCE"); }

void QUNChemicalBolt::AddChemicalBoltLayout(QUNChemicalBoltLayout* layout) { RebarLayoutLink::Link(this, layout); }
void QUNChemicalBolt::RemoveChemicalBoltLayout(QUNChemicalBoltLayout* layout) {
  if (layout && layout->GetChemicalBolt() == this) RebarLayoutLink::Unlink(layout);
}
void QUNChemicalBolt::ReplaceChemicalBoltLayout(QUNChemicalBoltLayout* oldLayout, QUNChemicalBoltLayout* newLayout) {
  RemoveChemicalBoltLayout(oldLayout);
  AddChemicalBoltLayout(newLayout);
}
