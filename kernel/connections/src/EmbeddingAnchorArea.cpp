#include <calccore/QUNEmbeddingAnchorArea.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/Statement.h>

#include <sketchlib/MaterialStrength.h>

using calccore::Field;

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNEmbeddingAnchorArea, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNEmbeddingAnchorArea)

int QUNEmbeddingAnchorArea::m_bInitialize = 0;
QUNStringArray QUNEmbeddingAnchorArea::m_astrConcreteLevelList;
QUNStringArray QUNEmbeddingAnchorArea::m_astrAnchorSteelLevel;
QUNStringArray QUNEmbeddingAnchorArea::m_astrAnchorFixedMode;
QUNStringArray QUNEmbeddingAnchorArea::m_astrDiameterList;
QUNStringArray QUNEmbeddingAnchorArea::m_astrAnchorStyles;

namespace {

const char* const kStyleNames[QUNEmbeddingAnchorArea::kAnchorStyles] = {
    "直锚筋", "90度弯钩", "135度弯钩", "一侧贴焊锚筋", "两侧贴焊锚筋", "焊端锚板", "螺栓锚头"};
const char* const kStyleDescs[QUNEmbeddingAnchorArea::kAnchorStyles] = {
    "直锚筋",
    "末端90度弯钩,弯钩内径4d,弯后直线长度12d",
    "末端135度弯钩,弯钩内径4d,弯后直线长度5d",
    "末端一侧贴焊长5d同直径钢筋",
    "末端两侧贴焊长3d同直径钢筋",
    "末端与厚度d的锚板穿孔塞焊",
    "末端旋入螺栓锚头"};

bool IsStyle(EN_ANCHORSTEEL_STYLE s) { return s >= 0 && s < QUNEmbeddingAnchorArea::kAnchorStyles; }

}  // namespace

const calccore::FieldTable<QUNEmbeddingAnchorArea>& QUNEmbeddingAnchorArea::Fields() {
  using C = QUNEmbeddingAnchorArea;
  static const calccore::FieldTable<C> table{
      Field("WeldingLength", &C::m_dWeldingLength).Since(92).Publish("Lhf"),
      Field("WeldingHeight", &C::m_dWeldingHeight).Since(92).Publish("Hhf"),
      Field("AnchorSteelLevel", &C::m_strAnchorSteelLevel)
          .Since(92)
          .Publish("STEELMJLEVEL")
          .SelectsRow(calccore::RowList::kRebar, "锚筋级别"),
      Field("SteelOuterDist", &C::m_dSteelOuterDist).Since(92).Publish("Zmj"),
      Field("E2", &C::m_dE2).Since(92).Publish("Em2"),
      Field("E1", &C::m_dE1).Since(92).Publish("Em1"),
      Field("AnchorDiameter", &C::m_dAnchorDiameter).Since(92).Publish("Dmj"),
      Field("ConcreteLevel", &C::m_strConcreteLevel)
          .Since(92)
          .Publish("CONCRETELEVEL")
          .SelectsRow(calccore::RowList::kConcrete, "混凝土级别"),
      Field("AnchorWidth", &C::m_dAnchorWidth).Since(92).Publish("Wmb"),
      Field("AnchorThickness", &C::m_dAnchorThickness).Since(92).Publish("Tmj"),
      Field("AnchorSteelNumber", &C::m_nAnchorSteelNumber).Since(92).Publish("GJTOTALNUM"),
      Field("AnchorLength", &C::m_dAnchorLength).Since(92).Publish("Lmb"),
      Field("AnchorLayers", &C::m_nAnchorLayers).Since(92).Publish("GJLAYERNUM"),
      Field("AnchorFixedMode", &C::m_nAnchorFixedMode).Since(92).Publish("LINKTYPE"),
      Field("PoleN", &C::m_dPoleN).Since(175).Publish("Nv"),
      Field("PoleQ", &C::m_dPoleQ).Since(175).Publish("Qv"),
      Field("CalSteelAnchorLength", &C::m_bCalSteelAnchorLength).Since(228).Publish("CALSTL"),
      Field("SteelAnchorLength", &C::m_dSteelAnchorLength).Since(228).Publish("STANLEN"),
      Field("PoleM", &C::m_dPoleM).Since(306).Publish("Mv"),
      Field("ConcludeFullStrength", &C::m_bConcludeFullStrength).Since(400).Publish("CONFSTRENGTH"),
      Field("ConcreteAnchorThickness", &C::m_dConcreteAnchorThickness).Since(442).Publish("CONCRETETHICK"),
      Field("AnchorStyle", &C::m_nAnchorStyle).Since(442).PublishWith([](C& o, const calccore::StatementSink& run) {
        const EN_ANCHORSTEEL_STYLE s = o.m_nAnchorStyle;
        run(calccore::AssignInt("AMJ_ANCHORSTYLE", s));
        run(calccore::AssignText("AMJ_ANCHORSTYLEDESC", GetAnchorStyleDesc(s)));
        run(calccore::AssignText("AMJ_ANCHORSTYLENAME", IsStyle(s) ? kStyleNames[s] : ""));
      }),
      Field("CalWeld", &C::m_bCalWeld).Since(458).Publish("CALWELD"),
      Field("AutoCalBoardMDist", &C::m_bAutoCalBoardMDist).Since(460).Publish("AUTOCALBMD"),
      Field("DeductOfMDist", &C::m_dDeductOfMDist).Since(460).Publish("DEDUCTDIST"),
      Field("DistOfBoardM", &C::m_dDistOfBoardM).Since(460).Publish("BMDIST"),
  };
  return table;
}

QUNEmbeddingAnchorArea::QUNEmbeddingAnchorArea(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("预埋件信息");
  SetCalcDesc("确定是否计算校核点的预埋件相关强度");
  Initialize();
  Process_All();
  if (!GetDrawing1()) new QUNEmbeddingAnchorAreaDrawing(this);
  InitCalcInfo();
}

CbObject* QUNEmbeddingAnchorArea::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNEmbeddingAnchorArea(check) : nullptr;
}

void QUNEmbeddingAnchorArea::Initialize() {
  if (m_bInitialize) return;
  for (QUNStringArray* list : {&m_astrConcreteLevelList, &m_astrAnchorSteelLevel, &m_astrAnchorFixedMode,
                               &m_astrDiameterList, &m_astrAnchorStyles})
    list->setLogicalLength(0);
  g_ConcreteStrength.GetNameList(m_astrConcreteLevelList);
  for (const char* t : {"锚筋-一级", "锚筋-二级", "锚筋-HPB300", "锚筋-HRB335", "锚筋-HRBF335", "锚筋-HRB400",
                        "锚筋-HRBF400", "锚筋-RRB400", "锚筋-HRB500", "锚筋-HRBF500"})
    m_astrAnchorSteelLevel.append(t);
  for (const char* t : {"结构侧边", "结构上部", "结构底部"}) m_astrAnchorFixedMode.append(t);
  for (const char* t : {"8", "10", "12", "14", "16", "18", "20", "22", "25", "28"}) m_astrDiameterList.append(t);
  for (const char* t : kStyleNames) m_astrAnchorStyles.append(t);
  m_bInitialize = 1;
}

std::string QUNEmbeddingAnchorArea::GetAnchorStyleDesc(EN_ANCHORSTEEL_STYLE style) {
  return IsStyle(style) ? kStyleDescs[style] : "";
}

void QUNEmbeddingAnchorArea::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_AnchorLoad(this);
  new QUNCalc_AnchorArea(this);
  new QUNCalc_AnchorWeld(this);
  new QUNCalc_AnchorLeng(this);
  new QUNCalc_AnchorThickness(this);
}

int QUNEmbeddingAnchorArea::StepFilter(QUNResultGenerator* step) {
  const int type = step->GetCalcIndex();
  if (type == 3 && !m_bCalSteelAnchorLength) return 0;
  if (type == 2 && !m_bCalWeld) return 0;
  return 1;
}

// The mullion's forces are not part of it: PreProcessInfo publishes them, or a limited schema's
// formulas bring them. The moment at the plate is the user's entry, which no formula brings, so it
// goes with the object.
void QUNEmbeddingAnchorArea::Process_All() {
  Process_AnchorDiameter();
  Process_AnchorFixedMode();
  Process_AnchorLayers();
  Process_AnchorLength();
  Process_AnchorSteelLevel();
  Process_AnchorSteelNumber();
  Process_AnchorThickness();
  Process_AnchorWidth();
  Process_ConcreteLevel();
  Process_E1();
  Process_E2();
  Process_OuterDist();
  Process_WeldingLength();
  Process_WeldingHeight();
  Process_CalSteelAnchorLength();
  Process_SteelAnchorLength();
  Process_ConcludeFullStrength();
  Process_ConcreteAnchorThickness();
  Process_AnchorStyle();
  Process_CalWeld();
  Process_DeductOfBMD();
  Process_DistOfBM();
  Process_AutoCalBMD();
  Process_PoleM();
}

void QUNEmbeddingAnchorArea::PreProcessInfo() {
  Process_PoleQ();
  Process_PoleN();
  Process_PoleM();
}

void QUNEmbeddingAnchorArea::PostProcessLoad() {
  Initialize();
  Process_All();
}

// A form read from a file outside the style list would index past it: it is taken as the
// nearest form.
void QUNEmbeddingAnchorArea::Serialize(CbArchive& ar) {
  QUNDesignObject::Serialize(ar);
  if (ar.IsLoading()) m_nAnchorStyle = ClampStyle(m_nAnchorStyle);
}
