// The pull-down menu "Lu&mora", its click dispatch, and the menu file with the toolkit's tool bar
// that is loaded for every drawing.
#include <cstdio>
#include <vector>

#include "LayerSwitch.h"
#include "Linewright.h"
#include "SysVarGuard.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"
#include "arx/AcMenu.h"
#include "arx/AcRx.h"
#include "toolbase/Encoding.h"

namespace linewright {

namespace {

struct Item {
  unsigned id;
  const char* caption;  // null: separator
  const char* command;  // null: a sub-menu
};

constexpr Item kTop1[] = {
    {59171, "系统设置(&S)", "CFGSET"},        {32798, "多行输入(&E)", "FEDIT"},
    {59159, "多行编辑(&M)", "MFEDIT"},        {59145, "计算惯性矩", "JSGXJ"},
    {59335, "隔热型材惯性矩计算", "GRGXJJS"}, {59338, "组合型材惯性矩计算", "ZHGXJJS"},
};
constexpr Item kMisc[] = {
    {32796, "组状态", "GROUPSWITCH"},       {33795, "查找属性", "TEXTZOOM"},
    {59328, "Z坐标清零", "ZEROCORDZ"},      {59330, "查字重叠", "CHECKTEXTCOIN"},
    {59331, "清除重叠框", "DELTEXTCOINBOX"}, {59334, "块统计", "BLOCKSTAT"},
    {59343, "端点合并", "DDHB"},            {59339, "多线端点合并", "DXDDHB"},
    {59340, "两线相交", "QUNLXXJ"},         {59342, "两线延长相交", "QUNYCXJ"},
    {59347, "清理重复实体", "QUNCLEARDUPLICATE"}, {59351, "文档切换配置", "QUNCONFIGTOOLBAR"},
    {59341, "图库位置", "WHEREISLIB"},      {59352, "指定图库位置", "QUNCHANGELIBPATH"},
};
constexpr Item kTop2[] = {
    {0, nullptr, nullptr},
    {59161, "图框标志管理", "ANADF"},     {59157, "图框图块检查", "PRNBLKSET"},
    {59150, "快速打印...", "DOPRN"},      {59316, "选择快速打印...", "DSOPRN"},
    {59322, "多文件打印...", "DMFPRN"},   {59323, "目录绘制", "DDRAWDIR"},
    {59324, "目录编辑", "DEDITDIR"},      {0, nullptr, nullptr},
    {59151, "型材图编辑", "PROEDIT"},     {59160, "快捷命令", "INSBLKCMD"},
    {59158, "型材图检查", "PROCHECK"},    {0, nullptr, nullptr},
    {59163, "标题绘制", "DTITLE"},        {59164, "标高绘制", "DELEV"},
    {59167, "防火棉绘制", "DFHM"},        {59168, "焊缝绘制", "DWELD"},
    {59169, "垫块绘制", "DCUSH"},         {59170, "引出文本绘制", "DLTEXT"},
    {59321, "绘制螺栓相关", "DBOLT"},
};
constexpr Item kLayers[] = {
    {59306, "选层显示", "SHOWLAY"}, {59307, "选层关闭", "HIDELA"}, {59308, "显示所有图层", "SHOWALLA"}};
constexpr Item kDims[] = {
    {59298, "平行标注", "DPARADIM"}, {59299, "标注断开", "BREAKDIM"}, {59300, "合并标注", "COMBINEDIM"},
    {59301, "重叠处理", "COINDIM"},  {59302, "标注对齐", "ALIDIM"},   {59303, "尺寸翻转", "MIRRORDIM"},
    {59304, "改尺寸值", "CHANGEDIM"}};
constexpr Item kTexts[] = {
    {59310, "文字平行", "PARATEXT"},    {59311, "查找替换", "XFINDTEXT"}, {59312, "文字炸开", "EXPLODETEXT"},
    {59313, "炸开恢复", "RESTORETEXT"}, {59314, "统一字高", "SAMEHEIGHT"}, {59317, "统计文本", "STATWORD"}};
constexpr Item kStruct[] = {
    {59315, "写结构文件", "STRUCTMODEL"},     {59329, "读结构文件", "STRUCTREAD"},
    {59325, "结构图检查", "STRUCTCHECK"},     {59332, "写索网文件", "DWRITELNETSTRUCT"},
    {59333, "写热工信息", "DWRITETHERMINFO"}, {59337, "检查热工区域", "CHECKTHERMINFO"},
    {59336, "交点断开", "BREAKINTERPOINT"},   {59345, "写板壳模型", "SHELLMODEL"},
    {59346, "写陶板模型信息", "QUNCLAYPLATE"}};
constexpr Item kTop3[] = {
    {59349, "板材统计", "STATLBWORD"}, {59348, "板材标注", "QUNDLBDIM"}, {59350, "线长统计", "STATLINE"}};

struct Screw {
  const char* size;
  int index;
  std::vector<const char*> pan, countersunk;
};
const std::vector<Screw>& screws() {
  static const std::vector<Screw> s = {
      {"ST2.2", 1, {"4.5", "6.5", "9.5", "13", "16"}, {"4.5", "6.5", "9.5", "13", "16"}},
      {"ST2.9", 2, {"6.5", "9.5", "13", "16", "19"}, {"6.5", "9.5", "13", "16", "19"}},
      {"ST3.5", 3, {"9.5", "13", "16", "19", "22", "25"}, {"9.5", "13", "16", "19", "22", "25"}},
      {"ST4.2", 4, {"9.5", "13", "16", "19", "22", "25", "32"}, {"9.5", "13", "16", "19", "22", "25", "32"}},
      {"ST4.8", 5, {"9.5", "13", "16", "19", "22", "25", "32", "38"}, {"9.5", "13", "16", "19", "22", "25", "32"}},
      {"ST5.4", 6, {"13", "16", "19", "22", "25", "32", "38"}, {"13", "16", "19", "22", "25", "32", "38"}},
      {"ST6.2", 7, {"13", "16", "19", "22", "25", "32", "38"}, {"13", "16", "19", "22", "25", "32", "38"}},
      {"ST8", 8, {"16", "19", "22", "25", "32", "38", "45", "50"}, {"16", "19", "22", "25", "32", "38", "45", "50"}},
      {"ST9.6", 9, {"16", "19", "22", "25", "32", "38", "45", "50"}, {"16", "19", "22", "25", "32", "38", "45", "50"}},
  };
  return s;
}
// The countersunk ST8 items keep the ids the tool bars and older menus were given.
constexpr unsigned kCountersunkSt8[] = {59279, 59280, 59294, 59282, 59295, 59283, 59284, 59285};

void add(App& a, unsigned parent, const Item& it) {
  ArxMenuBar& bar = ArxMenuBar::instance();
  if (!it.caption) {
    bar.appendItem(parent, 0, "");
    return;
  }
  bar.appendItem(parent, it.id, it.caption);
  a.menuCommands[it.id] = std::string(it.command) + " ";
}

template <size_t N>
void addAll(App& a, unsigned parent, const Item (&items)[N]) {
  for (const Item& it : items) add(a, parent, it);
}

template <size_t N>
void addSub(App& a, unsigned id, const char* caption, const Item (&items)[N]) {
  const unsigned sub = ArxMenuBar::instance().appendItem(a.popup, id, caption, true);
  addAll(a, sub, items);
}

void addScrews(App& a, unsigned menuId, const char* caption, const char* command, bool countersunk) {
  ArxMenuBar& bar = ArxMenuBar::instance();
  const unsigned menu = bar.appendItem(a.popup, menuId, caption, true);
  unsigned next = menuId + 1;
  for (const Screw& s : screws()) {
    const unsigned sub = bar.appendItem(menu, menuId, s.size, true);
    const auto& lengths = countersunk ? s.countersunk : s.pan;
    for (size_t i = 0; i < lengths.size(); ++i) {
      unsigned id = next++;
      if (countersunk && s.index == 8) {
        id = kCountersunkSt8[i];
        next = 59286;
      }
      const std::string label = std::string(s.size) + "×" + lengths[i];
      bar.appendItem(sub, id, label);
      a.menuCommands[id] = std::string(command) + " " + std::to_string(s.index) + " " + lengths[i] + " ";
    }
  }
}

void onMenuCommand(const ArxMsg* msg) {
  App* a = app();
  if (!a || msg->message != kWmCommand) return;
  const auto it = a->menuCommands.find(unsigned(msg->wParam));
  if (it == a->menuCommands.end()) return;
  if (ArxEditor::instance().commandActive()) acedPostCommandPrompt();
  // The stored line already ends the command name; a further blank would answer the command's
  // first prompt with Enter and end commands that ask on the command line.
  acDocManager->sendStringToExecute(acDocManager->mdiActiveDocument(), it->second.c_str(), true, false, true);
}

// The menu file with the tool bar, in the GBK form the menu reader also accepts from older
// installations.
constexpr const char* kMenuFile =
    "***MENUGROUP=Linewright\r\n\r\n***TOOLBARS\r\n**CCAD_LUMORA\r\n"
    "ID_CCAD_LUMORA [_Toolbar(\"卢摩拉工具\", _Floating, _Show, 297, 79, 3)]\r\n"
    "ID_SETUP [_Button(\"系统设置\", IDB_SETUP, IDB_SETUP)]^C^Ccfgset \r\n"
    "ID_MREDIT [_Button(\"多行输入\", IDB_MREDIT, IDB_MREDIT)]^C^Cfedit \r\n"
    "ID_JSGXJ [_Button(\"计算惯性矩\", IDB_JSGXJ, IDB_JSGXJ)]^C^Cjsgxj\r\n"
    "ID_DOPRN [_Button(\"快速打印\", IDB_DOPRN, IDB_DOPRN)]^C^Cdoprn\r\n"
    "ID_PROEDIT [_Button(\"型材库编辑\", IDB_PROEDIT, IDB_PROEDIT)]^C^Cproedit \r\n"
    "ID_PROCHECK [_Button(\"型材图检查\", IDB_PROCHECK, IDB_PROCHECK)]^C^Cprocheck \r\n"
    "ID_DTITLE   [_Button(\"标题绘制\", IDB_DTITLE, IDB_DTITLE)]^C^Cdtitle \r\n"
    "ID_DELEV    [_Button(\"标高绘制\", IDB_DELEV, IDB_DELEV)]^C^Cdelev\r\n"
    "ID_DFHM     [_Button(\"防火棉绘制\", IDB_DFHM, IDB_DFHM)]^C^Cdfhm\r\n"
    "ID_DWELD    [_Button(\"焊缝绘制\", IDB_DWELD, IDB_DWELD)]^C^Cdweld\r\n"
    "ID_DCUSH    [_Button(\"垫块绘制\", IDB_DCUSH, IDB_DCUSH)]^C^CDCUSH\r\n"
    "ID_DLTEXT    [_Button(\"引出文本绘制\", IDB_DLTEXT, IDB_DLTEXT)]^C^CDLTEXT\r\n"
    "ID_STATTEXT    [_Button(\"文本统计\", IDB_STATTEXT, IDB_STATTEXT)]^C^CSTATWORD\r\n"
    "ID_STATLINE    [_Button(\"线长统计\", IDB_STATLINE, IDB_STATLINE)]^C^CSTATLINE\r\n"
    "\r\n***HELPSTRINGS\r\n"
    "ID_SETUP [系统设置]\r\nID_MREDIT [多行输入]\r\nID_JSGXJ [计算惯性矩]\r\nID_DOPRN [快速打印]\r\n"
    "ID_PROCHECK [型材图检查]\r\nID_DTITLE [标题绘制]\r\nID_DELEV [标高绘制]\r\nID_DFHM [防火棉绘制]\r\n"
    "ID_PROEDIT [型材库编辑]\r\nID_DWELD [焊缝绘制]\r\nID_DCUSH [垫块绘制]\r\nID_DLTEXT [引出文本绘制]\r\n"
    "ID_STATTEXT [文本统计]\r\nID_STATLINE [线长统计]";

}  // namespace

void App::buildMenu() {
  if (!popup) return;
  menuCommands.clear();
  addAll(*this, popup, kTop1);
  addSub(*this, 59327, "其它杂项工具", kMisc);
  addAll(*this, popup, kTop2);
  addScrews(*this, 59172, "盘头自攻螺钉", "DSCRW", false);
  addScrews(*this, 59234, "沉头自攻螺钉", "DSCRWC", true);
  add(*this, popup, {0, nullptr, nullptr});
  addSub(*this, 59305, "图层工具", kLayers);
  addSub(*this, 59297, "标注工具", kDims);
  addSub(*this, 59309, "文字工具", kTexts);
  add(*this, popup, {0, nullptr, nullptr});
  addSub(*this, 59326, "结构模型工具", kStruct);
  addAll(*this, popup, kTop3);
  // "修正型材面积矩" is offered only for libraries of version 2; reading the library's version
  // comes with the profile library.
  ArxMenuBar::instance().checkItem(kPlotBlockItem, checkBlock);
  showGroupState();
  acedRemoveWatchWinMsg(onMenuCommand);
  acedRegisterWatchWinMsg(onMenuCommand);
}

void App::showMenu(bool show) {
  ArxMenuBar& bar = ArxMenuBar::instance();
  if (!popup) return;
  if (!show) {
    bar.removePopup(popup);
    return;
  }
  if (bar.hasPopup(popup)) return;
  popup = bar.addPopup(kMenuCaption);
  buildMenu();
}

bool App::reshowMenu() {
  ArxMenuBar& bar = ArxMenuBar::instance();
  if (!popup || bar.itemCount(popup) > 0) return false;
  popup = bar.addPopup(kMenuCaption);
  return true;
}

void App::loadMenuFiles() {
  // Command echo is off while the menu files are written and loaded, and given back after.
  SysVarGuard echo("CMDECHO");
  echo.set(0);
  // The ribbon module, when it lies beside the toolkit: loaded with file dialogs off, which are
  // the user's again afterwards.
  std::error_code ec;
  const auto ribbon = moduleFolder / "Ribbonkit.so";
  if (std::filesystem::exists(ribbon, ec)) {
    SysVarGuard dialogs("FILEDIA");
    dialogs.set(0);
    if (!acrxDynamicLinker()->loadModule(ribbon.string()))
      print("\n无法加载模块: " + acrxDynamicLinker()->lastError());
  }
  if (acedIsMenuGroupLoaded(kMenuGroup)) return;
  const auto base = settingsFolder / "QUN";
  const auto mnu = base.string() + ".mnu";
  std::filesystem::create_directories(settingsFolder, ec);
  std::filesystem::remove(mnu, ec);
  if (std::FILE* f = std::fopen(mnu.c_str(), "wb")) {
    const std::string gbk = toolbase::utf8ToGbk(kMenuFile).value_or("");
    std::fwrite(gbk.data(), 1, gbk.size(), f);
    std::fclose(f);
  }
  if (!std::filesystem::exists(mnu, ec)) {
    message("找不到菜单文件，不能装载快捷菜单。" + base.string());
    return;
  }
  std::string error;
  if (!ArxMenuBar::instance().loadGroup(mnu, error)) print("\n" + error);
  for (const char* ext : {".mnl", ".mns", ".mnr", ".mnc", ".cui"}) std::filesystem::remove(base.string() + ext, ec);
}

void App::stopMenuCommands() { acedRemoveWatchWinMsg(onMenuCommand); }

void App::unloadMenuFiles() {
  ArxMenuBar::instance().unloadGroup(kMenuGroup);
}

}  // namespace linewright
