#include <calccore/QUNHoldingBlock.h>

#include <calccore/QUNGlass.h>
#include <calccore/Statement.h>
#include <calccore/Steps.h>

using calccore::Field;

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNHoldingBlock, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNHoldingBlock)

const calccore::FieldTable<QUNHoldingBlock>& QUNHoldingBlock::Fields() {
  using C = QUNHoldingBlock;
  static const calccore::FieldTable<C> table{
      Field("L0", &C::m_dL0).Since(406).Publish("L0"),
      Field("L", &C::m_dL).Since(406).Publish("L"),
      Field("H", &C::m_dH).Since(406).Publish("H"),
      Field("H0", &C::m_dH0).Since(406).Publish("H0"),
      Field("W", &C::m_dW).Since(406).Publish("W"),
      Field("Nm", &C::m_nNm).Since(406).Publish("Nm"),
      Field("N", &C::m_nN).Since(406).Publish("N"),
      Field("t", &C::m_dt).Since(406).Publish("T"),
      Field("Dm", &C::m_dDm).Since(406).Publish("Dm"),
      Field("MaterialOfMD", &C::m_strMaterialOfMD)
          .Since(406)
          .Publish("MDMATERIAL")
          .SelectsRow(calccore::RowList::kRivet, "铆钉材料"),
      Field("G", &C::m_dG).Since(406).Publish("G"),
      Field("Material", &C::m_strMaterial)
          .Since(406)
          .Publish("MATERIAL")
          .SelectsRow(calccore::RowList::kSlotMaterial, "托块材料"),
  };
  return table;
}

QUNHoldingBlock::QUNHoldingBlock(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("玻璃托块信息");
  SetCalcDesc("确定是否计算校核点的玻璃托块信息");
  Process_All();
  InitCalcInfo();
}

CbObject* QUNHoldingBlock::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNHoldingBlock(check) : nullptr;
}

void QUNHoldingBlock::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_HoldingBlockDesc(this);
  new QUNCalc_HoldingBlockJMStrength(this);
  new QUNCalc_HoldingBlockJMFPStrength(this);
  new QUNCalc_HoldingBlockMDStrength(this);
  new QUNCalc_HoldingBlockMDShear(this);
}

// The pane weight G is left to PreProcessInfo.
void QUNHoldingBlock::Process_All() {
  Process_W();
  Process_t();
  Process_Nm();
  Process_N();
  Process_MaterialOfMD();
  Process_L0();
  Process_L();
  Process_H0();
  Process_H();
  Process_Dm();
  Process_Material();
}

bool QUNHoldingBlock::IsPaneWeightFromGlass() const { return QUNGlass::CalculatedGlass(GetQUNWallCheck()) != nullptr; }

double QUNHoldingBlock::GetPaneWeight() const {
  const QUNGlass* glass = QUNGlass::CalculatedGlass(GetQUNWallCheck());
  return glass ? glass->GetWeight() : m_dG;
}

void QUNHoldingBlock::Process_G() {
  const std::string p = GetPrefixText();
  const QUNGlass* glass = QUNGlass::CalculatedGlass(GetQUNWallCheck());
  Publish(calccore::AssignNumber(p + "G", GetPaneWeight()));
  Publish(calccore::AssignInt(p + "GSOURCE", glass ? 1 : 0));
  if (!glass) return;
  Publish(calccore::AssignNumber(p + "GA", glass->GetWidth()));
  Publish(calccore::AssignNumber(p + "GB", glass->GetHeight()));
  Publish(calccore::AssignNumber(p + "GT", glass->GetGlassThickness()));
  Publish(calccore::AssignNumber(p + "GGAMMA", QUNGlass::GlassUnitWeight()));
}

// The pane weight is taken from the glass as it is when the block is calculated.
void QUNHoldingBlock::GetResultText(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled) {
  if (enabled) Process_G();
  ListStepResults(texts, indices, numbered, enabled);
}

void QUNHoldingBlock::SetResultToView(QUNREditInnerFunc* view, int enabled) {
  if (enabled) Process_G();
  ShowStepResults(view, enabled);
}
