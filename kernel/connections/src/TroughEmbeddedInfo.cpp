#include <calccore/QUNTroughEmbeddedInfo.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/Statement.h>
#include <calccore/Steps.h>

#include <cmath>
#include <cstdlib>

using calccore::Field;

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNTroughEmbeddedInfo, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNTroughEmbeddedInfo)

namespace {

// The bolt diameter is kept as text and read by the templates as a number: the text of a number
// goes out as that number, any other text as a quoted text, so it can never add a statement.
std::string BoltDiameterStatement(const std::string& text) {
  const std::string name = "TROEMB_BOLTDIAM";
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  while (end && *end == ' ') ++end;
  const bool number = end != begin && end && *end == '\0' && std::isfinite(v) &&
                      std::string(begin).find_first_of("xXnN") == std::string::npos;
  return number ? calccore::AssignNumber(name, v) : calccore::AssignText(name, text);
}

}  // namespace

const calccore::FieldTable<QUNTroughEmbeddedInfo>& QUNTroughEmbeddedInfo::Fields() {
  using C = QUNTroughEmbeddedInfo;
  static const calccore::FieldTable<C> table{
      Field("BoltNum", &C::m_nBoltNum).Since(267).Publish("BOLTNUM"),
      Field("BoltDiam", &C::m_strBoltDiam).Since(267).PublishWith([](C& o, const calccore::StatementSink& run) {
        run(BoltDiameterStatement(o.m_strBoltDiam));
      }),
      Field("BoltLevel", &C::m_strBoltLevel)
          .Since(267)
          .Publish("BOLTLEVEL")
          .SelectsRow(calccore::RowList::kFrictionGrade, "螺栓等级"),
      Field("BoltType", &C::m_strBoltType).Since(267).Publish("BOLTTYPE"),
      Field("AnchorSteelNum", &C::m_nAnchorSteelNum).Since(267).Publish("ANSTNUM"),
      Field("AnchorSteelArea", &C::m_dAnchorSteelArea).Since(267).Publish("ANSTAREA"),
      Field("AnchorSteelLevel", &C::m_strAnchorSteelLevel)
          .Since(267)
          .Publish("ANSTLEVEL")
          .SelectsRow(calccore::RowList::kSteel, "锚筋等级"),
      Field("AnchorBoardThickness", &C::m_dAnchorBoardThickness).Since(267).Publish("ANBDTHICK"),
      Field("ConcreteLevel", &C::m_strConcreteLevel)
          .Since(267)
          .Publish("CONCRETELEVEL")
          .SelectsRow(calccore::RowList::kConcrete, "混凝土等级"),
      Field("ConcreteDiscount", &C::m_dConcreteDiscount).Since(267).Publish("CONCRETEDISCOUNT"),
      Field("AnchorDepth", &C::m_dAnchorDepth).Since(267).Publish("ANDEPTH"),
      Field("AnchorDiscountRatio", &C::m_dAnchorDiscountRatio).Since(267).Publish("ANDISCOUNT"),
      Field("AnchorDistance", &C::m_dAnchorDistance).Since(267).Publish("ANDIST"),
      Field("AnchorDescription", &C::m_strAnchorDescription).Since(267).Publish("ANDESC"),
      Field("LoadV", &C::m_dLoadV).Since(267).Publish("LOADV"),
      Field("LoadN", &C::m_dLoadN).Since(267).Publish("LOADN"),
      Field("ComponentMaterial", &C::m_strComponentMaterial)
          .Since(269)
          .Publish("COMPMATERIAL")
          .SelectsRow(calccore::RowList::kSlipSteel, "连接件材料"),
      Field("ContactsTreatment", &C::m_strContactsTreatment)
          .Since(269)
          .Publish("CONTATREAT")
          .SelectsRow(calccore::RowList::kSlipTreatment, "接触面处理方法"),
      Field("FrictionContacts", &C::m_nFrictionContacts).Since(269).Publish("FRICCONTACT"),
  };
  return table;
}

QUNTroughEmbeddedInfo::QUNTroughEmbeddedInfo(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("槽式埋件计算");
  SetCalcDesc("确定是否计算槽式埋件相关强度");
  EnsureDrawings();
  Process_All();
  InitCalcInfo();
}

CbObject* QUNTroughEmbeddedInfo::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNTroughEmbeddedInfo(check) : nullptr;
}

void QUNTroughEmbeddedInfo::EnsureDrawings() {
  if (!GetDrawing1()) new QUNTroughAnchorModelDrawing(this);
  if (!GetDrawing2()) new QUNTroughAnchorDimDrawing(this);
}

void QUNTroughEmbeddedInfo::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_TrEmbDesc(this);
  new QUNCalc_TrEmbBoltStrength(this);
  new QUNCalc_TrEmbTroughStrength(this);
  new QUNCalc_TrEmbConcreteStrength(this);
}

// The loads are not part of it: PreProcessInfo publishes them.
void QUNTroughEmbeddedInfo::Process_All() {
  Process_ConcreteLevel();
  Process_ConcreteDiscount();
  Process_BoltType();
  Process_BoltNum();
  Process_BoltLevel();
  Process_BoltDiam();
  Process_AnchorSteelNum();
  Process_AnchorSteelLevel();
  Process_AnchorSteelArea();
  Process_AnchorDistance();
  Process_AnchorDiscountRatio();
  Process_AnchorDescription();
  Process_AnchorDepth();
  Process_AnchorBoardThickness();
  Process_FrictionContacts();
  Process_ContactsTreatment();
  Process_ComponentMaterial();
}

void QUNTroughEmbeddedInfo::PreProcessInfo() {
  Process_LoadV();
  Process_LoadN();
}
