/*
 * Keeps a screwed connection as data: the screw positions and force points live in a layout object
 * the connection owns, the plate sizes, loads and material in the connection itself. Construction
 * adds the layout and drawing where they are missing, processes everything, then adds the
 * calculations. A changed plate dimension is checked for fit first, then a centred screw is moved,
 * then the follow-up processing runs. The field table ties members to their stored names, first
 * archive versions and published variables.
 */
#include <calccore/QUNScrewLinkInfo.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/Steps.h>

#include <cstdio>

using calccore::Field;

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNScrewLinkInfo, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNScrewLinkInfo)
QUN_IMPLEMENT_REGISTRATION(QUNScrewBoltLayoutInfo)

// ---- the layout

void QUNScrewBoltLayoutInfo::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  // An archive older than 425 stops after the base part, and the layout members keep the values
  // they had.
  if (calccore::SerialVersion(ar, m_nFormatVersion) < 425) return;
  using calccore::Field;
  // The order of these calls is the archive format, Y before X in each pair; swapping two would
  // load existing files into the wrong members.
  Field(ar, m_adPositionY);
  Field(ar, m_adPositionX);
  Field(ar, m_strName);
  Field(ar, m_dForceVPosY);
  Field(ar, m_dForceNPosY);
  Field(ar, m_dForceVPosX);
  Field(ar, m_dForceNPosX);
  Field(ar, m_anLoadVY);
  Field(ar, m_anLoadVX);
  if (ar.IsLoading()) ClampFlags();
}

std::string QUNScrewBoltLayoutInfo::Misfit(double length, double width) const {
  // Stops at the shorter array, so an X without a Y is not judged.
  for (int i = 0; i < m_adPositionX.length() && i < m_adPositionY.length(); ++i) {
    const double x = m_adPositionX[i], y = m_adPositionY[i];
    // The negated range test makes a NaN count as outside. X goes first: on a 100 by 60 plate a
    // screw at (120, 70) is reported for the length with X = 120.
    const bool alongLength = !(x >= 0 && x <= length);
    if (!alongLength && y >= 0 && y <= width) continue;
    char text[160];
    std::snprintf(text, sizeof text, "连接板%s %g mm 放不下第%d个螺钉（%s = %g mm）", alongLength ? "长度" : "宽度",
                  alongLength ? length : width, i + 1, alongLength ? "X" : "Y", alongLength ? x : y);
    return text;
  }
  return {};
}

bool QUNScrewBoltLayoutInfo::IsCentredOn(double length, double width) const {
  // The comparison is exact: a 100 by 60 plate needs one screw at (50, 30), both load flags 1 and
  // the force points on that same centre.
  const auto single = [](const auto& a, auto v) { return a.length() == 1 && a[0] == v; };
  return single(m_adPositionX, length / 2) && single(m_adPositionY, width / 2) && single(m_anLoadVX, 1) &&
         single(m_anLoadVY, 1) && m_dForceVPosX == length / 2 && m_dForceNPosX == length / 2 &&
         m_dForceVPosY == width / 2 && m_dForceNPosY == width / 2;
}

// ---- the connection

const calccore::FieldTable<QUNScrewLinkInfo>& QUNScrewLinkInfo::Fields() {
  using C = QUNScrewLinkInfo;
  static const calccore::FieldTable<C> table{
      Field("ForceHorizonOfUpBoard", &C::m_dForceHorizonOfUpBoard).Since(425).Publish("Fu").PublishAt(3),
      Field("ForceHorizonOfDownBoard", &C::m_dForceHorizonOfDownBoard).Since(425).Publish("Fd").PublishAt(4),
      Field("DistOfUpBoard", &C::m_dDistOfUpBoard).Since(425).Publish("Du").PublishAt(6),
      Field("DistOfDownBoard", &C::m_dDistOfDownBoard).Since(425).Publish("Dd").PublishAt(7),
      Field("WeightOfUpBoard", &C::m_dWeightOfUpBoard).Since(425).Publish("Wu").PublishAt(1),
      Field("DistOfWeight", &C::m_dDistOfWeight).Since(425).Publish("Wd").PublishAt(5),
      Field("Diameter", &C::m_dDiameter).Since(425).Publish("D").PublishAt(8),
      Field("Material", &C::m_strMaterial)
          .Since(425)
          .Publish("Material")
          .PublishAt(2)
          .SelectsRow(calccore::RowList::kBolt, "螺栓材料"),
      // The mullion's wall thickness, published before a calculation, not with the object's data.
      Field("ThickOfPole", &C::m_dThickOfPole).Since(425).Publish("PoleT").PublishAt(11).BeforeCalculation(),
      Field("Length", &C::m_dLength).Since(463).Publish("LENGTH").PublishAt(10),
      Field("Width", &C::m_dWidth).Since(463).Publish("WIDTH").PublishAt(9),
  };
  return table;
}

QUNScrewLinkInfo::QUNScrewLinkInfo(QUNWallCheck* check) : QUNDesignObject(check) {
  ConstructorInclude();
  SetDesc("螺钉连接信息");
  SetCalcDesc("确定是否计算校核点的螺钉连接相关强度");
  // The layout's reset publishes its matrix, and its constructor once more.
  if (!m_pLayout) new QUNScrewBoltLayoutInfo(this);
  if (!GetDrawing1()) new QUNScrewLinkDrawing(this);
  Process_All();
  InitCalcInfo();
}

QUNScrewLinkInfo::~QUNScrewLinkInfo() { DestructorInclude(); }

void QUNScrewLinkInfo::DestructorInclude() {
  // The member is cleared before the delete, so a second call finds nothing to free.
  if (QUNScrewBoltLayoutInfo* layout = m_pLayout) {
    m_pLayout = nullptr;
    layout->SerializeConstructorInclude();
    delete layout;
  }
}

CbObject* QUNScrewLinkInfo::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNScrewLinkInfo(check) : nullptr;
}

void QUNScrewLinkInfo::InitCalcInfo() {
  // One existing generator means the set is there, so a repeated call adds no duplicates.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_ScrewLinkLoadInfo(this);
  new QUNCalc_ScrewLinkBoltShear(this);
  new QUNCalc_ScrewLinkPolePartialStress(this);
}

// The user's screws stay over a plate edit: a reset would leave one centred screw, which cannot
// take the torque. Only the centred screw the program placed itself follows the plate.
bool QUNScrewLinkInfo::SetLength(double v) {
  if (!PlateMisfit(v, m_dWidth).empty()) return false;
  // Must be asked while the old length is still stored: going from 100 to 200, the screw at 50
  // matches 100 / 2 but would fail against 200 / 2.
  const bool centred = m_pLayout && m_pLayout->IsCentredOn(m_dLength, m_dWidth);
  m_dLength = v;
  if (centred) m_pLayout->ResetInfo();
  Process_Length();
  return true;
}

bool QUNScrewLinkInfo::SetWidth(double v) {
  if (!PlateMisfit(m_dLength, v).empty()) return false;
  // As in SetLength, the old width decides, and a refused value has changed nothing by this point.
  const bool centred = m_pLayout && m_pLayout->IsCentredOn(m_dLength, m_dWidth);
  m_dWidth = v;
  if (centred) m_pLayout->ResetInfo();
  Process_Width();
  return true;
}

void QUNScrewLinkInfo::Serialize(CbArchive& ar) {
  QUNDesignObject::Serialize(ar);
  if (ar.IsLoading()) SerializeConstructorInclude();
}

void QUNScrewLinkInfo::SerializeRelations(CbArchive& ar, QUNObjectTable* table) {
  QUNInfoBase::SerializeRelations(ar, table);
  Link::Serialize(ar, table, this, m_nFormatVersion, 425);
}
