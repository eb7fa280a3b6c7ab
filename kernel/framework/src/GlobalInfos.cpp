/*
 * Keeps the program-wide option lists, the two plugin managers and the map information behind
 * static members. Initialize fills the lists from fixed texts and from the material strength
 * tables, then points the managers and the map information at the Support folder beside the
 * executable. UnInitialize unloads these and clears the flag, which lets Initialize run again.
 * ReloadStrengthTable rereads one table in between and rebuilds lists drawn from the tables. No
 * lock is taken here, so filling a list must not overlap with reading it on another thread.
 */
#include "calccore/QUNGlobalInfos.h"

#include "calccore/QUNMapInfo.h"

#include <exprcalc/PluginManager.h>
#include <sketchlib/MaterialStrength.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

QUNGlobalWindowFunc::~QUNGlobalWindowFunc() = default;

std::string QUNLayerDesignAngleDesc::GetName() const {
  // Padded to 8 columns as the option lists were laid out: a Chinese character takes two.
  int width = 0;
  // In UTF-8 a lead byte is 0xC0 or above and continuation bytes lie between 0x80 and 0xBF, so
  // each multi-byte character is counted once, as two columns. "筒中筒" has width 6 and gets two
  // blanks before "1/1000"; a name of 8 columns or more gets none.
  for (unsigned char c : m_strName) {
    if (c < 0x80) width += 1;
    else if (c >= 0xC0) width += 2;
  }
  std::string text = m_strName;
  if (width < 8) text.append(static_cast<std::size_t>(8 - width), ' ');
  char ratio[64];
  std::snprintf(ratio, sizeof ratio, "1/%g", m_dRatio);
  return text + ratio;
}

QUNGlobalWindowFunc* QUNGlobalInfos::m_gWindowFunc = nullptr;
int QUNGlobalInfos::m_bInitialize = 0;
QUNStringArray QUNGlobalInfos::m_boltTypes(0, 8);
QUNStringArray QUNGlobalInfos::m_frictionBoltLevels(0, 8);
QUNPlateMaterialArray QUNGlobalInfos::m_plateMaterialArray(0, 8);
QUNStringArray QUNGlobalInfos::m_poleFixedModeArray(0, 8);
QUNStringArray QUNGlobalInfos::m_calcModeArray(0, 8);
QUNStringArray QUNGlobalInfos::m_profileTypeList(0, 8);
QUNStringArray QUNGlobalInfos::m_stoneTypeArray(0, 8);
QUNStringArray QUNGlobalInfos::m_stoneThickArray(0, 8);
QUNStringArray QUNGlobalInfos::m_slotMaterialArray(0, 8);
QUNStringArray QUNGlobalInfos::m_concreteLevelArray(0, 8);
QUNStringArray QUNGlobalInfos::m_boltDiameterArray(0, 8);
QUNStringArray QUNGlobalInfos::m_glassStrengthList(0, 8);
QUNStringArray QUNGlobalInfos::m_glassStructList(0, 8);
QUNLayerDesignAngleArray QUNGlobalInfos::m_layerDesignAngleArray(0, 8);
QUNStringArray QUNGlobalInfos::m_poleSectionTypeArray(0, 8);
QUNStringArray QUNGlobalInfos::m_climateDistArray(0, 8);

PluginManager& QUNGlobalInfos::GetPluginMgr() {
  static PluginManager manager;
  return manager;
}
PluginManager& QUNGlobalInfos::GetAdapPluginManager() {
  static PluginManager manager;
  return manager;
}
QUNMapInfo& QUNGlobalInfos::GetMapInfo() {
  static QUNMapInfo info;
  return info;
}

// The result ends in a slash because callers append to it directly. It follows the executable, not
// the working directory; only when the link cannot be read does it fall back on "./".
std::string QUNGlobalInfos::GetProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return "./";
  return exe.parent_path().string() + "/";
}

void QUNGlobalInfos::Initialize() {
  if (m_bInitialize) return;
  // The lists keep their contents after UnInitialize; filling them again starts them afresh, so
  // a second start-up does not list every option twice.
  for (QUNStringArray* list :
       {&m_boltTypes, &m_frictionBoltLevels, &m_poleFixedModeArray, &m_calcModeArray, &m_profileTypeList,
        &m_stoneTypeArray, &m_stoneThickArray, &m_slotMaterialArray, &m_concreteLevelArray, &m_boltDiameterArray,
        &m_glassStrengthList, &m_glassStructList, &m_poleSectionTypeArray, &m_climateDistArray})
    list->setLogicalLength(0);
  m_plateMaterialArray.setLogicalLength(0);
  m_layerDesignAngleArray.setLogicalLength(0);
  MaterialStrength::Initialize();
  g_BoltStrength.GetTypeList(m_boltTypes);
  // Each bolt type whose name contains "高强度螺栓" hands its levels to the same array.
  for (int i = 0; i < m_boltTypes.length(); ++i)
    if (m_boltTypes[i].find("高强度螺栓") != std::string::npos) g_BoltStrength.GetLevelList(m_boltTypes[i], m_frictionBoltLevels);
  m_plateMaterialArray.append(QUNPlateMaterial("玻璃", 0.5));
  m_plateMaterialArray.append(QUNPlateMaterial("石材", 1.1));
  m_plateMaterialArray.append(QUNPlateMaterial("铝板", 0.4));
  m_poleFixedModeArray.append("吊挂式");
  m_poleFixedModeArray.append("座立式");
  m_calcModeArray.append("公式模式");
  m_calcModeArray.append("有限元模式");
  m_profileTypeList.setLogicalLength(0);
  m_profileTypeList.append("普通型材");
  m_profileTypeList.append("隔热型材");
  m_stoneTypeArray.setLogicalLength(0);
  g_StoneBoardStrength.GetNameList(m_stoneTypeArray);
  m_stoneThickArray.setLogicalLength(0);
  for (const char* t : {"10", "20", "25", "30"}) m_stoneThickArray.append(t);
  m_slotMaterialArray.setLogicalLength(0);
  // Aluminium and steel names share one list, aluminium first; this relies on GetNameList adding
  // to what the array already holds.
  g_AlumStrength.GetNameList(m_slotMaterialArray);
  g_FeStrength.GetNameList(m_slotMaterialArray);
  m_concreteLevelArray.setLogicalLength(0);
  g_ConcreteStrength.GetNameList(m_concreteLevelArray);
  m_boltDiameterArray.setLogicalLength(0);
  // %g drops trailing zeros, so the entries read "1.6", "2", "2.5"; the named bolt diameter choice
  // list offers these same texts.
  for (double d : {1.6, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0, 12.0, 14.0, 16.0, 18.0, 20.0, 22.0, 24.0, 27.0, 30.0,
                   33.0, 36.0, 39.0, 42.0, 45.0, 48.0}) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    m_boltDiameterArray.append(text);
  }
  g_GlassStrength.GetNameList(m_glassStrengthList);
  for (const char* t : {"单层玻璃", "中空玻璃", "夹胶玻璃", "三层结构玻璃"}) m_glassStructList.append(t);
  m_layerDesignAngleArray.append(QUNLayerDesignAngleDesc("钢筋混凝土框架", 550));
  m_layerDesignAngleArray.append(QUNLayerDesignAngleDesc("框剪、框筒、板筒", 800));
  m_layerDesignAngleArray.append(QUNLayerDesignAngleDesc("钢筋混凝土框支层", 1000));
  m_layerDesignAngleArray.append(QUNLayerDesignAngleDesc("筒中筒", 1000));
  m_layerDesignAngleArray.append(QUNLayerDesignAngleDesc("剪力墙", 1000));
  m_layerDesignAngleArray.append(QUNLayerDesignAngleDesc("多、高层钢结构", 300));
  for (const char* t : {"a类", "b类", "c类", "d类"}) m_poleSectionTypeArray.append(t);
  m_climateDistArray.setLogicalLength(0);
  // Gives 28 entries, the letter changing fastest: IA, IB, IC, ID, ⅡA and so on.
  for (const char* numeral : {"I", "Ⅱ", "Ⅲ", "Ⅳ", "Ⅴ", "Ⅵ", "Ⅶ"})
    for (const char* letter : {"A", "B", "C", "D"}) m_climateDistArray.append(std::string(numeral) + letter);
  const std::string folder = GetProgramFolder() + "Support/";
  GetPluginMgr().SetInfo(folder, "*.zdl", "InitFunction");
  GetAdapPluginManager().SetInfo(folder, "*.zda", "AdaptorFunctionEntry");
  GetMapInfo().SetInfo(folder, "*.zdf");
  // Set last, so an exception on the way leaves the flag at 0 and the next call fills everything
  // again.
  m_bInitialize = 1;
}

void QUNGlobalInfos::UnInitialize() {
  MaterialStrength::UnInitialize();
  GetPluginMgr().UnloadAll();
  GetAdapPluginManager().UnloadAll();
  GetMapInfo().ClearInfo();
  m_bInitialize = 0;
}

bool QUNGlobalInfos::ReloadStrengthTable(QUNStrengthTable& table) {
  // The glass table is recognised by its address and goes through InitGlassStrength, which also
  // renews its name list; success then means that the table has rows. For other tables the result
  // is what ReLoad returns.
  const bool read = &table == &g_GlassStrength ? (InitGlassStrength(), g_GlassStrength.GetCount() > 0) : table.ReLoad();
  // These three lists are rebuilt whichever table was passed, and even when the reading failed, so
  // they show the names the tables hold now. Each is emptied first, or its old names would stay
  // beside the new ones.
  m_stoneTypeArray.setLogicalLength(0);
  g_StoneBoardStrength.GetNameList(m_stoneTypeArray);
  m_slotMaterialArray.setLogicalLength(0);
  g_AlumStrength.GetNameList(m_slotMaterialArray);
  g_FeStrength.GetNameList(m_slotMaterialArray);
  m_concreteLevelArray.setLogicalLength(0);
  g_ConcreteStrength.GetNameList(m_concreteLevelArray);
  return read;
}

void QUNGlobalInfos::InitGlassStrength() {
  m_glassStrengthList.setLogicalLength(0);
  g_GlassStrength.ReLoad();
  g_GlassStrength.GetNameList(m_glassStrengthList);
}
