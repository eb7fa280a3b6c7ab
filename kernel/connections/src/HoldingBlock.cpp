/*
 * Models the supporting block under a glass pane, with its rivets, as a design object of one wall
 * check. A static field table ties the members to published names, pane entries and input rules,
 * and the constructor publishes the values before adding the result generators. The pane weight
 * has two sources: the glass calculated at the same check, if there is one, otherwise the value
 * the user entered. Because the glass may change after the block was published, the weight is
 * published again ahead of enabled results.
 */
#include <calccore/QUNHoldingBlock.h>

#include <calccore/QUNGlass.h>
#include <calccore/Statement.h>
#include <calccore/Steps.h>

using calccore::Field;

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNHoldingBlock, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNHoldingBlock)

const calccore::FieldTable<QUNHoldingBlock>& QUNHoldingBlock::Fields() {
  using C = QUNHoldingBlock;
  using calccore::Rule;
  // Shared by the entries of a group so that their captions stay identical; the weight entry has a
  // group of its own and spells its caption in place.
  constexpr const char* kBlock = "托块特性";
  constexpr const char* kRivets = "铆钉特性";
  // Shortens the pane entries that are plain lengths: the unit is fixed to mm and the rest comes
  // from the arguments. Counts, material choices and the weight in kN are written out, since they
  // need other units, choices or conditions.
  auto mm = [](std::uintptr_t id, const char* group, int at, const char* label, const char* describe, Rule rule) {
    return calccore::Pane<C>{
        .id = id, .group = group, .at = at, .label = label, .unit = "mm", .describe = describe, .rule = rule};
  };
  // Built on the first call and shared by the blocks, so its lambdas work on the object passed to
  // them. List order, PublishAt and the pane's .at are independent: L0 stands first here yet has 6
  // and 40.
  static const calccore::FieldTable<C> table{
      Field("L0", &C::m_dL0)
          .Since(406)
          .Publish("L0")
          .PublishAt(6)
          .Pane(mm(403, kBlock, 40, "托板长度L0(mm)", "托板的长度(mm)", Rule::Positive())),
      Field("L", &C::m_dL)
          .Since(406)
          .Publish("L")
          .PublishAt(7)
          .Pane(mm(404, kBlock, 50, "重心距离L(mm)", "玻璃重心至托块根部的距离(mm)", Rule::NonNegative())),
      Field("H", &C::m_dH)
          .Since(406)
          .Publish("H")
          .PublishAt(9)
          .Pane(mm(406, kBlock, 70, "铆钉距离H(mm)", "铆钉至竖板下端的距离(mm)", Rule::NonNegative())),
      Field("H0", &C::m_dH0)
          .Since(406)
          .Publish("H0")
          .PublishAt(8)
          .Pane(mm(405, kBlock, 60, "竖板高度H0(mm)", "托块竖板的高度(mm)", Rule::Positive())),
      Field("W", &C::m_dW)
          .Since(406)
          .Publish("W")
          .PublishAt(1)
          .Pane(mm(401, kBlock, 20, "托块宽度W(mm)", "托块的宽度(mm)", Rule::Positive())),
      Field("Nm", &C::m_nNm)
          .Since(406)
          .Publish("Nm")
          .PublishAt(3)
          .Pane({.id = 410,
                 .group = kRivets,
                 .at = 130,
                 .label = "铆钉个数",
                 .describe = "每个托块的铆钉个数",
                 .rule = Rule::AtLeast(1).Whole()}),
      Field("N", &C::m_nN)
          .Since(406)
          .Publish("N")
          .PublishAt(4)
          .Pane({.id = 407,
                 .group = kBlock,
                 .at = 80,
                 .label = "每块玻璃托块数",
                 .describe = "每块玻璃下设置的托块个数",
                 .rule = Rule::AtLeast(1).Whole()}),
      Field("t", &C::m_dt)
          .Since(406)
          .Publish("T")
          .PublishAt(2)
          .Pane(mm(402, kBlock, 30, "托块厚度t(mm)", "托板和竖板的厚度(mm)", Rule::Positive())),
      Field("Dm", &C::m_dDm)
          .Since(406)
          .Publish("Dm")
          .PublishAt(10)
          .Pane(mm(409, kRivets, 120, "铆钉直径(mm)", "铆钉直径(mm)", Rule::Positive())),
      // The rivet steels of 铆钉强度表, whose strengths the rivet checks take.
      Field("MaterialOfMD", &C::m_strMaterialOfMD)
          .Since(406)
          .Publish("MDMATERIAL")
          .PublishAt(5)
          .SelectsRow(calccore::RowList::kRivet, "铆钉材料")
          .Pane({.id = 408,
                 .group = kRivets,
                 .at = 110,
                 .label = "铆钉材料",
                 .describe = "固定托块的铆钉材料",
                 .choices = {.table = calccore::kRivetList}}),
      // The user's weight while the check point calculates no glass; the adaptor shows the glass's.
      // It is taken from the glass as it is before a calculation, never with the object's data.
      Field("G", &C::m_dG)
          .Since(406)
          .PublishWith([](C& o, const calccore::StatementSink&) { o.Process_G(); })
          .PublishAt(12)
          .BeforeCalculation()
          .Setter(&C::SetG)
          .Pane({.id = 411,
                 .group = "托块荷载",
                 .at = 210,
                 .label = "玻璃重力标准值G(kN)",
                 .unit = "kN",
                 .describe = "每块玻璃的重力标准值(kN); 本计算点计算玻璃时取自玻璃",
                 .rule = Rule::Positive(),
                 .shown = [](const C& o) { return !o.IsPaneWeightFromGlass(); }}),
      Field("Material", &C::m_strMaterial)
          .Since(406)
          .Publish("MATERIAL")
          .PublishAt(11)
          .SelectsRow(calccore::RowList::kSlotMaterial, "托块材料")
          .Pane({.id = 400,
                 .group = kBlock,
                 .at = 10,
                 .label = "托块材料",
                 .describe = "托块的材料",
                 .choices = {.table = calccore::kSectionMaterialList}}),
  };
  return table;
}

QUNHoldingBlock::QUNHoldingBlock(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("玻璃托块信息");
  SetCalcDesc("确定是否计算校核点的玻璃托块信息");
  // Publishing runs through the field table, so it also reaches Process_G, which must cope with a
  // check that calculates no glass.
  Process_All();
  InitCalcInfo();
}

CbObject* QUNHoldingBlock::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  // A parent that is not a wall check gives null instead of a block, and the caller has to allow
  // for it.
  return check ? new QUNHoldingBlock(check) : nullptr;
}

void QUNHoldingBlock::InitCalcInfo() {
  // An existing generator means the set was already made, so a repeated call adds no duplicates.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_HoldingBlockDesc(this);
  new QUNCalc_HoldingBlockJMStrength(this);
  new QUNCalc_HoldingBlockJMFPStrength(this);
  new QUNCalc_HoldingBlockMDStrength(this);
  new QUNCalc_HoldingBlockMDShear(this);
}

// Makes the same glass lookup as GetPaneWeight, so the weight entry is hidden in exactly the cases
// where the user's value is not used.
bool QUNHoldingBlock::IsPaneWeightFromGlass() const { return QUNGlass::CalculatedGlass(GetQUNWallCheck()) != nullptr; }

// The glass's weight takes precedence without overwriting m_dG. With 0.5 entered and a glass of
// 0.8 the result is 0.8, and 0.5 applies again once the check no longer calculates a glass.
double QUNHoldingBlock::GetPaneWeight() const {
  const QUNGlass* glass = QUNGlass::CalculatedGlass(GetQUNWallCheck());
  return glass ? glass->GetWeight() : m_dG;
}

// Publishes the weight under the object's prefix, along with what a reader needs to explain it:
// GSOURCE is 1 when the weight comes from the glass and 0 when it is the user's.
void QUNHoldingBlock::Process_G() {
  const std::string p = GetPrefixText();
  const QUNGlass* glass = QUNGlass::CalculatedGlass(GetQUNWallCheck());
  Publish(calccore::Assignment::Number("", p + "G", GetPaneWeight()));
  Publish(calccore::Assignment::Integer("", p + "GSOURCE", glass ? 1 : 0));
  // Width, height, thickness and unit weight exist only with a glass. For an entered weight the
  // publishing ends here, so a reader should look at GSOURCE before using the four values below.
  if (!glass) return;
  Publish(calccore::Assignment::Number("", p + "GA", glass->GetWidth()));
  Publish(calccore::Assignment::Number("", p + "GB", glass->GetHeight()));
  Publish(calccore::Assignment::Number("", p + "GT", glass->GetGlassThickness()));
  Publish(calccore::Assignment::Number("", p + "GGAMMA", QUNGlass::GlassUnitWeight()));
}

// The pane weight is taken from the glass as it is when the block is calculated.
void QUNHoldingBlock::GetResultText(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled) {
  // Must come before the steps are listed, because they should work with the glass as it is now
  // and not with the weight of the last publishing. When the results are not enabled, nothing is
  // published.
  if (enabled) Process_G();
  ListStepResults(texts, indices, numbered, enabled);
}

void QUNHoldingBlock::SetResultToView(QUNREditInnerFunc* view, int enabled) {
  // The view is a second way to the results and does not pass through GetResultText, so it needs
  // the same refresh ahead of its steps; otherwise the two could show different weights.
  if (enabled) Process_G();
  ShowStepResults(view, enabled);
}
