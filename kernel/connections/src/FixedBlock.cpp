/*
 * Models a pressure clamp that fixes a curtain wall panel, together with its bolts, as a design
 * object of one wall check. A static field table ties members to their published names, pane
 * entries and input rules. The constructor publishes these values and then creates the drawing and
 * the result generators. The clamp count is derived data: changing the spacing recounts it from
 * the panel size held by the check and publishes the new count before the spacing. Loading is the
 * exception, where a flag makes the publishing keep the stored count.
 */
#include <calccore/QUNFixedBlock.h>
#include <calccore/Statement.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNProfileBase.h>
#include <calccore/Steps.h>

#include <cmath>
#include <cstdlib>

using calccore::Field;

QUN_IMPLEMENT_RUNTIME(QUNConnectionBase, QUNInfoBase)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNFixedBlock, QUNConnectionBase)
QUN_IMPLEMENT_REGISTRATION(QUNFixedBlock)

const calccore::FieldTable<QUNFixedBlock>& QUNFixedBlock::Fields() {
  using C = QUNFixedBlock;
  using calccore::Rule;
  // The three captions are shared constants because fields of one pane group carry the same group
  // text; a differing spelling in one entry would give that entry another group.
  constexpr const char* kBlock = "压块物理特性";
  constexpr const char* kBolts = "连接螺栓信息";
  constexpr const char* kAction = "压块连接作用信息";
  // A lever arm lies within the clamp.
  auto withinClamp = [](const C& o, double v) {
    // The comparison is strict, so an arm equal to the clamp length also gets the message: with a
    // length of 50 mm, 50 is answered with it and 49.9 is not. The length is read at the time of
    // the check, not when the table is built.
    return v < o.m_dLength ? std::string() : "应小于压块长度 " + calccore::FormatNumber(o.m_dLength) + " mm";
  };
  // Built once, on the first call, and shared by the clamps, so the lambdas get the object as a
  // parameter and must not capture one. The order of the entries, the PublishAt numbers and the
  // pane's .at numbers are three separate sequences: Width stands first here but has 13 and 30. A
  // new field needs its own place in each.
  static const calccore::FieldTable<C> table{
      Field("Width", &C::m_dWidth)
          .Since(85)
          .Publish("WIDTH")
          .PublishAt(13)
          .Pane({.id = 331,
                 .group = kBlock,
                 .at = 30,
                 .label = "压块宽度(mm)",
                 .unit = "mm",
                 .describe = "压块的宽度(mm)",
                 .rule = Rule::Positive()}),
      Field("Thickness", &C::m_dThickness)
          .Since(85)
          .Publish("THICK")
          .PublishAt(12)
          .Pane({.id = 332,
                 .group = kBlock,
                 .at = 40,
                 .label = "压块厚度(mm)",
                 .unit = "mm",
                 .describe = "压块的厚度(mm)",
                 .rule = Rule::Positive()}),
      Field("SupportDist", &C::m_dSupportDist)
          .Since(85)
          .Publish("SUPDIST")
          .PublishAt(11)
          .Pane({.id = 340,
                 .group = kAction,
                 .at = 280,
                 .label = "支点距离(mm)",
                 .unit = "mm",
                 .describe = "支点到螺栓孔中心距离(mm)",
                 .rule = Rule::Positive(),
                 .shown = [](const C& o) { return !o.m_bDoubleForce; },
                 .check = withinClamp}),
      Field("SafetyRatio", &C::m_dSafetyRatio)
          .Since(85)
          .Publish("SAFETYRATIO")
          .PublishAt(10)
          .Pane({.id = 344,
                 .group = kAction,
                 .at = 240,
                 .label = "强度计算安全系数",
                 .describe = "压块强度计算安全系数",
                 .rule = Rule::AtLeast(1)}),
      Field("RatioW", &C::m_dRatioW)
          .Since(85)
          .Publish("WRATIO")
          .PublishAt(9)
          .Pane({.id = 337,
                 .group = kAction,
                 .at = 230,
                 .label = "抵抗矩折减系数",
                 .describe = "压块抵抗矩折减系数",
                 .rule = Rule::Between(0, 1, true)}),
      Field("Material", &C::m_strMaterial)
          .Since(85)
          .Publish("MATER")
          .PublishAt(8)
          .SelectsRow(calccore::RowList::kSlotMaterial, "压块材料")
          .Pane({.id = 333,
                 .group = kBlock,
                 .at = 10,
                 .label = "压块材料",
                 .describe = "压块的材料类别",
                 .choices = {.table = calccore::kSectionMaterialList}}),
      Field("Length", &C::m_dLength)
          .Since(85)
          .Publish("LENGTH")
          .PublishAt(7)
          .Pane({.id = 330,
                 .group = kBlock,
                 .at = 20,
                 .label = "压块长度(mm)",
                 .unit = "mm",
                 .describe = "压块的长度(mm)",
                 .rule = Rule::Positive()}),
      Field("ForceDist", &C::m_dForceDist)
          .Since(85)
          .Publish("FORCEDIST")
          .PublishAt(6)
          .Pane({.id = 339,
                 .group = kAction,
                 .at = 270,
                 .label = "作用点距离(mm)",
                 .unit = "mm",
                 .describe = "力作用点到螺栓孔中心距离(mm)",
                 .rule = Rule::Positive(),
                 .check = withinClamp}),
      Field("DoubleForce", &C::m_bDoubleForce)
          .Since(85)
          .Publish("DOUBLE")
          .PublishAt(5)
          .Pane({.id = 338,
                 .group = kAction,
                 .at = 250,
                 .label = "是否双面压块",
                 .describe = "是否双面压块",
                 .choices = {.fixed = {"否", "是"}}}),
      Field("BoltNumber", &C::m_nBoltNumber)
          .Since(85)
          .Publish("BLTNUM")
          .PublishAt(4)
          .Pane({.id = 334,
                 .group = kBolts,
                 .at = 130,
                 .label = "连接螺栓数量",
                 .describe = "与压块连接的螺栓数量",
                 .rule = Rule::AtLeast(1).Whole()}),
      Field("BoltDiameter", &C::m_dBoltDiameter)
          .Since(85)
          .Publish("BLTDIA")
          .PublishAt(3)
          .Pane({.id = 335,
                 .group = kBolts,
                 .at = 110,
                 .label = "连接螺栓直径(mm)",
                 .unit = "mm",
                 .describe = "与压块连接的螺栓直径(mm)",
                 .kind = calccore::PaneKind::Choice,
                 .choices = {.table = calccore::kBoltDiameterList}}),
      Field("BlockNumber", &C::m_nBlockNumber)
          .Since(85)
          .Publish("NUM")
          .PublishAt(2)
          .Pane({.id = 336,
                 .group = kAction,
                 .at = 220,
                 .label = "连接压板数量",
                 .describe = "最不利幕墙板块上连接压板数量",
                 .rule = Rule::AtLeast(4).Whole()}),
      // The spacing recounts the clamps of the panel, and so does every full publishing but a
      // loaded object's, which keeps the count it was stored with.
      Field("BlockDist", &C::m_nBlockDist)
          .Since(85)
          .Publish("DIST")
          .PublishAt(1)
          .RenewedBy([](C& o) {
            // PostProcessLoad sets the flag. Without the test, publishing a loaded clamp would
            // overwrite a count the user had entered by hand with the one computed from spacing
            // and panel size.
            if (!o.m_bKeepCount) o.RecountBlocks();
          })
          .Setter(&C::SetBlockDist)
          .Pane({.id = 345,
                 .group = kAction,
                 .at = 210,
                 .label = "压板安装间距",
                 .unit = "mm",
                 .describe = "幕墙板块上压板安装间距(mm)",
                 .rule = Rule::AtLeast(50).Whole()}),
      Field("BoltMaterial", &C::m_strBoltMaterial)
          .Since(400)
          .Publish("BOLTMATER")
          .PublishAt(14)
          .SelectsRow(calccore::RowList::kBolt, "连接螺栓材质")
          .Pane({.id = 347,
                 .group = kBolts,
                 .at = 120,
                 .label = "连接螺栓材质",
                 .describe = "与压块连接的螺栓材质",
                 .choices = {.table = calccore::kBoltList}}),
  };
  return table;
}

QUNFixedBlock::QUNFixedBlock(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("固定压块");
  SetCalcDesc("确定是否计算固定压块");
  Process_All();
  // The drawing is handed this object and its pointer is not kept here; the test on GetDrawing1
  // keeps a second drawing from being made when there is one already.
  if (!GetDrawing1()) new QUNFixedBlockDrawing(this);
  InitCalcInfo();
}

// Gives null when the parent is not a wall check, since a clamp cannot be built without one; the
// caller has to expect that.
CbObject* QUNFixedBlock::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNFixedBlock(check) : nullptr;
}

void QUNFixedBlock::InitCalcInfo() {
  // Makes a repeated call harmless: once a generator exists, no second set is added. The test
  // looks at the first one alone, so a partly filled set would not be completed.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_FixedBlockInfo(this);
  new QUNCalc_FixedBlockStrength(this);
  new QUNCalc_FixedBlockHardness(this);
  new QUNCalc_FixedBlockBoltStrength(this);
}

// Counts the clamps around a panel, with sizes and spacing in mm: two vertical and two horizontal
// sides, each holding the clamps that fit at the spacing. A panel of 1500 by 1000 with 50 mm
// clamps at 300 gives trunc(1450/300 + 1) = 5 and trunc(950/300 + 1) = 4, hence 2 * (5 + 4) = 18.
// The object is not changed; RecountBlocks stores the result.
int QUNFixedBlock::CalBlockNumber(double height, double width, int spacing) const {
  // A spacing of zero or less would divide by zero or turn the count negative, so the present
  // count is returned instead.
  if (spacing <= 0) return m_nBlockNumber;
  const double s = spacing;
  // One clamp length is taken off because the first and last clamps need their own length within
  // the side; the + 1 counts the clamp at the start, and truncation drops a gap shorter than the
  // spacing.
  const long nH = static_cast<long>(std::trunc((height - m_dLength) / s + 1));
  const long nW = static_cast<long>(std::trunc((width - m_dLength) / s + 1));
  const long count = 2 * (nH + nW);
  // Keeps the result in line with the input rule of BlockNumber, which also starts at 4. Sides of
  // 20 mm with a 50 mm clamp at 300 give 0 and 0, and still yield 4.
  return count < 4 ? 4 : static_cast<int>(count);
}

// The recount comes first, so that the count belonging to the new spacing is already published
// when the spacing itself goes out.
void QUNFixedBlock::Process_BlockDist() {
  RecountBlocks();
  PublishBlockDist();
}

void QUNFixedBlock::RecountBlocks() {
  // The panel size (m) comes from the calculation data; a size that is unknown or not positive
  // leaves the count as it is.
  auto metres = [this](const char* name) {
    // Without a wall check the text stays empty and strtod gives 0, which the size test below
    // treats as an unknown size. Text that does not begin with a number ends the same way.
    std::string text;
    if (QUNWallCheck* check = GetQUNWallCheck()) check->Process(name, text);
    return std::strtod(text.c_str(), nullptr);
  };
  const double h = metres("FIXEDBLK_Hw");
  const double w = metres("FIXEDBLK_Bw");
  // Both sizes must be known: a count from one side alone would be wrong, so a single missing
  // value leaves the member untouched and nothing is published.
  if (h > 0 && w > 0 && m_nBlockDist > 0) {
    // The check holds metres while the clamp length and spacing are in mm, hence the factor 1000:
    // 1.5 becomes 1500.
    m_nBlockNumber = CalBlockNumber(h * 1000, w * 1000, m_nBlockDist);
    Process_BlockNumber();
  }
}

void QUNFixedBlock::PostProcessLoad() {
  // The guard object must be declared before Process_All and live until it returns, because the
  // BlockDist entry reads the flag during that call.
  QUNTempData<bool> keep(m_bKeepCount, true);
  Process_All();
}
