#include <calccore/QUNFixedBlock.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/Steps.h>

#include <cmath>
#include <cstdlib>

using calccore::Field;

QUN_IMPLEMENT_RUNTIME(QUNConnectionBase, QUNInfoBase)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNFixedBlock, QUNConnectionBase)
QUN_IMPLEMENT_REGISTRATION(QUNFixedBlock)

const calccore::FieldTable<QUNFixedBlock>& QUNFixedBlock::Fields() {
  using C = QUNFixedBlock;
  static const calccore::FieldTable<C> table{
      Field("Width", &C::m_dWidth).Since(85).Publish("WIDTH"),
      Field("Thickness", &C::m_dThickness).Since(85).Publish("THICK"),
      Field("SupportDist", &C::m_dSupportDist).Since(85).Publish("SUPDIST"),
      Field("SafetyRatio", &C::m_dSafetyRatio).Since(85).Publish("SAFETYRATIO"),
      Field("RatioW", &C::m_dRatioW).Since(85).Publish("WRATIO"),
      Field("Material", &C::m_strMaterial)
          .Since(85)
          .Publish("MATER")
          .SelectsRow(calccore::RowList::kSlotMaterial, "压块材料"),
      Field("Length", &C::m_dLength).Since(85).Publish("LENGTH"),
      Field("ForceDist", &C::m_dForceDist).Since(85).Publish("FORCEDIST"),
      Field("DoubleForce", &C::m_bDoubleForce).Since(85).Publish("DOUBLE"),
      Field("BoltNumber", &C::m_nBoltNumber).Since(85).Publish("BLTNUM"),
      Field("BoltDiameter", &C::m_dBoltDiameter).Since(85).Publish("BLTDIA"),
      Field("BlockNumber", &C::m_nBlockNumber).Since(85).Publish("NUM"),
      Field("BlockDist", &C::m_nBlockDist).Since(85).Publish("DIST"),
      Field("BoltMaterial", &C::m_strBoltMaterial)
          .Since(400)
          .Publish("BOLTMATER")
          .SelectsRow(calccore::RowList::kBolt, "连接螺栓材质"),
  };
  return table;
}

QUNFixedBlock::QUNFixedBlock(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("固定压块");
  SetCalcDesc("确定是否计算固定压块");
  Process_All();
  if (!GetDrawing1()) new QUNFixedBlockDrawing(this);
  InitCalcInfo();
}

CbObject* QUNFixedBlock::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNFixedBlock(check) : nullptr;
}

void QUNFixedBlock::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_FixedBlockInfo(this);
  new QUNCalc_FixedBlockStrength(this);
  new QUNCalc_FixedBlockHardness(this);
  new QUNCalc_FixedBlockBoltStrength(this);
}

int QUNFixedBlock::CalBlockNumber(double height, double width, int spacing) const {
  if (spacing <= 0) return m_nBlockNumber;
  const double s = spacing;
  const long nH = static_cast<long>(std::trunc((height - m_dLength) / s + 1));
  const long nW = static_cast<long>(std::trunc((width - m_dLength) / s + 1));
  const long count = 2 * (nH + nW);
  return count < 4 ? 4 : static_cast<int>(count);
}

void QUNFixedBlock::Process_BlockDist() {
  // The panel size (m) comes from the calculation data; a size that is unknown or not positive
  // leaves the count as it is.
  auto metres = [this](const char* name) {
    std::string text;
    if (QUNWallCheck* check = GetQUNWallCheck()) check->Process(name, text);
    return std::strtod(text.c_str(), nullptr);
  };
  const double h = metres("FIXEDBLK_Hw");
  const double w = metres("FIXEDBLK_Bw");
  if (h > 0 && w > 0 && m_nBlockDist > 0) {
    m_nBlockNumber = CalBlockNumber(h * 1000, w * 1000, m_nBlockDist);
    Process_BlockNumber();
  }
  PublishBlockDist();
}

void QUNFixedBlock::Process_All() { PublishAll(true); }

void QUNFixedBlock::PublishAll(bool recount) {
  if (recount) Process_BlockDist();
  else PublishBlockDist();
  Process_BlockNumber();
  Process_BoltDiameter();
  Process_BoltNumber();
  Process_DoubleForce();
  Process_ForceDist();
  Process_Length();
  Process_Material();
  Process_RatioW();
  Process_SafetyRatio();
  Process_SupportDist();
  Process_Thickness();
  Process_Width();
  Process_BoltMaterial();
}
