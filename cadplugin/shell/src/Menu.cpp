// The pull-down menu "Lu&mora", its click dispatch, and the menu file with the toolkit's tool bar
// that is loaded for every drawing.
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "LayerSwitch.h"
#include "Linewright.h"
#include "SysVarGuard.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"
#include "arx/AcMenu.h"
#include "arx/AcRx.h"
#include "profilelib/LibrarySchema.h"
#include "sketchlib/ADO.h"
#include "toolbase/Encoding.h"

namespace linewright {

namespace {

// Builds the toolkit's pull-down menu from constant tables, turns a click on it into a command
// line for the active drawing, and writes and loads the menu file with the tool bar. BuildMenu
// walks the tables through add, addSub and addScrews into CAcadMenuAdder::AddItem, which appends
// the entry and stores its command line under the item id. A click arrives at
// OnMenuCommandMessage, which finds the line by that id and sends it. The id is therefore the
// shared key and must differ between entries. CreateMenu must come before BuildMenu, which returns
// at once without an attached popup.
struct Item {
  unsigned id;
  const char* caption;  // null: separator
  const char* command;  // null: a sub-menu
  const char* prompt;   // shown on the status bar while the pointer is on the item
};

// The null caption is what add tests, so the other fields are not read for this entry.
constexpr Item kSeparator = {0, nullptr, nullptr, nullptr};

// Table order is menu order. The tables are split where a sub-menu comes between them: BuildMenu
// puts kMisc after this one and the screws, layers and other sub-menus after kTop2.
constexpr Item kTop1[] = {
    {59171, "系统设置(&S)", "CFGSET", "系统参数设定"},
    {32798, "多行输入(&E)", "FEDIT", "多行文字多格式输入"},
    {59159, "多行编辑(&M)", "MFEDIT", "多行文字多格式编辑"},
    {59145, "计算惯性矩", "JSGXJ", "计算所选择实体的惯性矩以及其它截面特性"},
    {59335, "隔热型材惯性矩计算", "GRGXJJS", "隔热型材惯性矩计算"},
    {59338, "组合型材惯性矩计算", "ZHGXJJS", "组合型材惯性矩计算"},
};
constexpr Item kMisc[] = {
    {32796, "组状态", "GROUPSWITCH", "当前组状态"},
    {33795, "查找属性", "TEXTZOOM", "属性文字查找"},
    {59328, "Z坐标清零", "ZEROCORDZ", "Z坐标清零"},
    {59330, "查字重叠", "CHECKTEXTCOIN", "查找重叠的文本，并用蓝色框标识出来"},
    {59331, "清除重叠框", "DELTEXTCOINBOX", "删除使用“查字重叠”标识的文本框"},
    {59334, "块统计", "BLOCKSTAT", "块信息统计"},
    {59343, "端点合并", "DDHB", "直线圆弧多义线等首尾相连的端点在一定误差范围内合并"},
    {59339, "多线端点合并", "DXDDHB", "直线圆弧多义线等首尾相连的端点在一定误差范围内合并"},
    {59340, "两线相交", "QUNLXXJ", "保证两条线相交,简单拉伸第一条线方式"},
    {59342, "两线延长相交", "QUNYCXJ", "如果所选线不相交,则优先延长第二条线使之相交"},
    {59347, "清理重复实体", "QUNCLEARDUPLICATE", "重复实体清理(目前支持线条/多义线/圆/圆弧/文本/图块/面域等)"},
    {59351, "文档切换配置", "QUNCONFIGTOOLBAR", "文档切换配置对话框"},
    {59341, "图库位置", "WHEREISLIB", "显示当前图库文件所在位置"},
    {59352, "指定图库位置", "QUNCHANGELIBPATH", "指定用户图库位置"},
};
// The leading separator divides this block from the sub-menu that BuildMenu adds just before it.
constexpr Item kTop2[] = {
    kSeparator,
    {59161, "图框标志管理", "ANADF", "图框标志管理---用于自动打印图纸"},
    {59157, "图框图块检查", "PRNBLKSET", "打印时是否检查图块(图框或标志在图块中)"},
    {59150, "快速打印...", "DOPRN", "按照选定参数进行快速打印"},
    {59316, "选择快速打印...", "DSOPRN", "按照选定的图形以及参数快速打印"},
    {59322, "多文件打印...", "DMFPRN", "按照选定纸张打印选定文件中的所有图形以及生成图纸目录"},
    {59323, "目录绘制", "DDRAWDIR", "图纸目录绘制"},
    {59324, "目录编辑", "DEDITDIR", "目录编辑修改"},
    kSeparator,
    {59151, "型材图编辑", "PROEDIT", "型材库编辑,图形库编辑以及引用"},
    {59160, "快捷命令", "INSBLKCMD", "打开或关闭快捷命令方式,使用\"X\"+图块名插入图块"},
    {59158, "型材图检查", "PROCHECK", "型材图检查:包括清理重线，零长度线条，以及检查闭合显示不闭合点"},
    kSeparator,
    {59163, "标题绘制", "DTITLE", "标题文本绘制"},
    {59164, "标高绘制", "DELEV", "标高绘制"},
    {59167, "防火棉绘制", "DFHM", "防火棉绘制"},
    {59168, "焊缝绘制", "DWELD", "焊缝绘制"},
    {59169, "垫块绘制", "DCUSH", "绘制玻璃垫块"},
    {59170, "引出文本绘制", "DLTEXT", "引出文本绘制"},
    {59321, "绘制螺栓相关", "DBOLT", "螺栓、螺杆、螺母以及其它相关实体绘制"},
};
constexpr Item kLayers[] = {
    {59306, "选层显示", "SHOWLAY", "选层显示---选取需要保留的图层，其它自动关闭"},
    {59307, "选层关闭", "HIDELA", "选取需要关闭的图层"},
    {59308, "显示所有图层", "SHOWALLA", "显示所有图层"},
};
constexpr Item kDims[] = {
    {59298, "平行标注", "DPARADIM", "绘制平行标注"}, {59299, "标注断开", "BREAKDIM", "标注断开"},
    {59300, "合并标注", "COMBINEDIM", "合并相邻标注"}, {59301, "重叠处理", "COINDIM", "重叠标注处理"},
    {59302, "标注对齐", "ALIDIM", "标注基线对齐处理"}, {59303, "尺寸翻转", "MIRRORDIM", "尺寸文字翻转"},
    {59304, "改尺寸值", "CHANGEDIM", "修改标注文本"},
};
constexpr Item kTexts[] = {
    {59310, "文字平行", "PARATEXT", "文字平行----选取曲线，调整文字与曲线平行"},
    {59311, "查找替换", "XFINDTEXT", "查找替换---在图形数据库中进行查找替换"},
    {59312, "文字炸开", "EXPLODETEXT", "文字炸开-----对方公司没有相关字体文件时，可以正常显示文字"},
    {59313, "炸开恢复", "RESTORETEXT", "炸开恢复-----对经过炸开处理的文字进行恢复"},
    {59314, "统一字高", "SAMEHEIGHT", "统一字高------将所选文字设为统一字高"},
    {59317, "统计文本", "STATWORD", "统计当前图形中指定文本的数量"},
};
constexpr Item kStruct[] = {
    {59315, "写结构文件", "STRUCTMODEL", "生成结构模型文件----可用于索桁架模型/钢结构计算"},
    {59329, "读结构文件", "STRUCTREAD", "读取结构文件，并生成图形"},
    {59325, "结构图检查", "STRUCTCHECK", "结构图检查,用于检查结构图形或者索桁架等图形"},
    {59332, "写索网文件", "DWRITELNETSTRUCT", "导出异性索网结构文件"},
    {59333, "写热工信息", "DWRITETHERMINFO", "导出热工节点分析文件信息"},
    {59337, "检查热工区域", "CHECKTHERMINFO", "检查热工文件的各材料区域"},
    {59336, "交点断开", "BREAKINTERPOINT", "用于结构简图处理,将所有线段在交点处断开"},
    {59345, "写板壳模型", "SHELLMODEL", "写板壳模型数据"},
    {59346, "写陶板模型信息", "QUNCLAYPLATE", "生成陶板模型数据"},
};
constexpr Item kTop3[] = {
    {59349, "板材统计", "STATLBWORD", "统计当前图型中的板材以及各项参数(长、宽、编号等等)"},
    {59348, "板材标注", "QUNDLBDIM", "铝板或板块文本标注绘制"},
    {59350, "线长统计", "STATLINE", "统计所选择各种线的长度(直线、多义线、圆、圆弧等)"},
};
// Offered only while the library in use waits at version 2 for its sections to be recomputed.
constexpr Item kUpbase = {kUpbaseItem, "修正型材面积矩", "UPBASE", "修正图库中所有型材的面积矩，消除面积矩为0的情况"};

// The index is passed to the drawing command as its first argument, and addScrews also uses it to
// recognise ST8. Lengths are kept as text because they go unchanged into both the label and the
// command line.
struct Screw {
  const char* size;
  int index;
  std::vector<const char*> pan, countersunk;
};
// Item ids are counted off from this table, so adding or removing a length shifts the ids of those
// after it. The 61 pan-head lengths fill 59173 to 59233, right up to the countersunk menu's own id
// 59234. One more would collide with it.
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

// An entry with a caption must also have a command, since a std::string cannot be built from a
// null pointer.
void add(CAcadMenuAdder& m, unsigned parent, const Item& it) {
  if (!it.caption) {
    m.AddSeparator(parent);
    return;
  }
  // The trailing blank acts as Enter on the command line: "CFGSET" is stored as "CFGSET " and
  // starts without further input.
  m.AddItem(parent, it.id, it.caption, it.prompt, std::string(it.command) + " ");
}

// The array length is deduced from the table, so a table can grow without a count to keep in step.
template <size_t N>
void addAll(CAcadMenuAdder& m, unsigned parent, const Item (&items)[N]) {
  for (const Item& it : items) add(m, parent, it);
}

// The sub-menu hangs directly under the popup, and its entries go under the handle AddSubMenu
// returns, not under its id.
template <size_t N>
void addSub(CAcadMenuAdder& m, unsigned id, const char* caption, const char* prompt, const Item (&items)[N]) {
  const unsigned sub = m.AddSubMenu(m.Popup(), id, caption, prompt);
  addAll(m, sub, items);
}

// Makes one sub-menu per screw size and one item per length. Ids run on from menuId + 1 across the
// sizes, so the caller must leave a free range after menuId.
void addScrews(CAcadMenuAdder& m, unsigned menuId, const char* caption, const char* command, bool countersunk) {
  const char* prompt = countersunk ? "沉头自攻螺钉绘制" : "盘头自攻螺钉绘制";
  const unsigned menu = m.AddSubMenu(m.Popup(), menuId, caption, prompt);
  unsigned next = menuId + 1;
  for (const Screw& s : screws()) {
    // The size sub-menus all reuse menuId. They need no id of their own because AddSubMenu stores
    // no command line, so CommandOf has nothing to find for them.
    const unsigned sub = m.AddSubMenu(menu, menuId, s.size, prompt);
    const auto& lengths = countersunk ? s.countersunk : s.pan;
    for (size_t i = 0; i < lengths.size(); ++i) {
      unsigned id = next++;
      // Countersunk sizes before ST8 hold 44 lengths and take 59235 to 59278. ST8 then takes its
      // ids from the table, which has one entry per length and borrows 59294 and 59295 from beyond
      // the run. Setting next to 59286 lets the eight ST9.6 items take 59286 to 59293, just short
      // of those two.
      if (countersunk && s.index == 8) {
        id = kCountersunkSt8[i];
        next = 59286;
      }
      const std::string label = std::string(s.size) + "×" + lengths[i];
      // Size and length are sent as answers to the command's prompts: pan-head ST2.2 with length
      // 4.5 gives "DSCRW 1 4.5 ", the last blank confirming the length.
      m.AddItem(sub, id, label, prompt, std::string(command) + " " + std::to_string(s.index) + " " + lengths[i] + " ");
    }
  }
}

// A command of the host or a module is running (CMDNAMES is not empty).
bool IsCommandActive() { return ArxEditor::instance().commandActive(); }

// Sees window messages of the host as well as the toolkit's own, so anything that is not a menu
// command with a stored line is left alone.
void OnMenuCommandMessage(const ArxMsg* msg) {
  CUtilApiTools* a = GetUtilApiTools();
  if (!a || msg->message != kWmCommand) return;
  // The lookup decides whether the click is ours: ids of other menus, and of sub-menus, give null.
  const std::string* line = a->menu.CommandOf(unsigned(msg->wParam));
  if (!line) return;
  if (IsCommandActive()) acedPostCommandPrompt();
  // The stored line already ends the command name; a further blank would answer the command's
  // first prompt with Enter and end commands that ask on the command line.
  acDocManager->sendStringToExecute(acDocManager->mdiActiveDocument(), line->c_str(), true, false, true);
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

void CAcadMenuAdder::AttachMenu() { popup_ = ArxMenuBar::instance().addPopup(kMenuCaption); }

// The click handler is taken off before the popup goes. Clearing popup_ makes ShowMenu and
// ReshowMenu do nothing until AttachMenu is called again.
void CAcadMenuAdder::RemoveMenu() {
  acedRemoveWatchWinMsg(OnMenuCommandMessage);
  if (popup_) ArxMenuBar::instance().removePopup(popup_);
  popup_ = 0;
}

void CAcadMenuAdder::AddItem(unsigned parent, unsigned id, const std::string& caption, const std::string& prompt,
                             std::string command) {
  ArxMenuBar::instance().appendItem(parent, id, caption, false, prompt);
  // A second item with the same id would replace the first one's line, and both would then run the
  // later command.
  commands_[id] = std::move(command);
}

void CAcadMenuAdder::AddSeparator(unsigned parent) { ArxMenuBar::instance().appendItem(parent, 0, ""); }

unsigned CAcadMenuAdder::AddSubMenu(unsigned parent, unsigned id, const std::string& caption, const std::string& prompt) {
  return ArxMenuBar::instance().appendItem(parent, id, caption, true, prompt);
}

// Removing first keeps a single registration, as BuildMenu calls this again on every rebuild.
void CAcadMenuAdder::WatchClicks() {
  acedRemoveWatchWinMsg(OnMenuCommandMessage);
  acedRegisterWatchWinMsg(OnMenuCommandMessage);
}

// The pointer refers to the string held in commands_, so use it before the items are cleared or
// rebuilt.
const std::string* CAcadMenuAdder::CommandOf(unsigned id) const {
  const auto it = commands_.find(id);
  return it == commands_.end() ? nullptr : &it->second;
}

// Returns true when a new, still empty popup was made, which tells the caller to fill it. Hiding
// keeps popup_ set, unlike RemoveMenu, so that a later show still knows the menu was attached.
bool CAcadMenuAdder::ShowMenu(bool show) {
  ArxMenuBar& bar = ArxMenuBar::instance();
  if (!popup_) return false;
  if (!show) {
    bar.removePopup(popup_);
    return false;
  }
  // A popup already on the bar is left as it is, otherwise the menu would appear twice.
  if (bar.hasPopup(popup_)) return false;
  popup_ = bar.addPopup(kMenuCaption);
  return true;
}

// Puts up a new popup when the bar counts no items under the old handle. True means the caller
// must run BuildMenu, as cmdReshowMenu does.
bool CAcadMenuAdder::ReshowMenu() {
  ArxMenuBar& bar = ArxMenuBar::instance();
  if (!popup_ || bar.itemCount(popup_) > 0) return false;
  popup_ = bar.addPopup(kMenuCaption);
  return true;
}

void CAcadMenuAdder::SetItemText(unsigned id, const std::string& text) { ArxMenuBar::instance().setItemText(id, text); }

void CAcadMenuAdder::CheckItem(unsigned id, bool checked) { ArxMenuBar::instance().checkItem(id, checked); }

// Returns the state before the change, not the new one.
bool CAcadMenuAdder::ToggleCheck(unsigned id) {
  ArxMenuBar& bar = ArxMenuBar::instance();
  const bool was = bar.isChecked(id);
  bar.checkItem(id, !was);
  return was;
}

void CAcadMenuAdder::EnableItem(unsigned id, bool enabled) { ArxMenuBar::instance().enableItem(id, enabled); }

// The answer is worked out on the first call and kept for the life of the process. A key that does
// not have the expected form counts as an earlier release.
bool IsAcadR16OrLater() {
  // The product key reads "...\\AutoCAD\\R17.0\\ACAD-5001:804": the release follows "AutoCAD\\".
  static const bool later = [] {
    const std::string key = acrxProductKey();
    const std::size_t at = key.find("AutoCAD");
    if (at == std::string::npos || at == 0) return false;
    // Seven is the length of "AutoCAD". For the key above, the rest is "\R17.0\ACAD-5001:804";
    // dropping the first backslash and cutting at the next leaves "R17.0".
    std::string release = key.substr(at + 7);
    if (!release.empty() && release[0] == '\\') release.erase(0, 1);
    const std::size_t end = release.find('\\');
    if (end == std::string::npos || end == 0) return false;
    release.erase(end);
    // Skipping the R lets atoi read "17.0" as 17, which passes; "R15.0" would give 15 and fail.
    const std::size_t digits = release.find_first_not_of('R');
    return digits != std::string::npos && std::atoi(release.c_str() + digits) >= 16;
  }();
  return later;
}

bool WriteMenuResourceFile(std::string_view bytes, const std::filesystem::path& path, bool deleteFirst) {
  // Checked before the removal, so empty input leaves an existing file untouched.
  if (bytes.empty()) return false;
  std::error_code ec;
  if (deleteFirst) std::filesystem::remove(path, ec);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so the file is closed even after a short write. Its result counts too,
  // because buffered bytes may fail to reach the disk only at this point.
  return std::fclose(f) == 0 && written;
}

// Replaces the fixed caption from the table with one for the current group state. It goes by id,
// so the item must already be in the menu.
void CUtilApiTools::RefreshGroupSwitchCaption() {
  CAcadMenuAdder::SetItemText(kGroupSwitchItem, CGroupSwitch::Caption(CGroupSwitch().GetState()));
}

void CUtilApiTools::CreateMenu() { menu.AttachMenu(); }

// Expects an empty popup, as nothing here removes entries from the bar; it clears the adder's own
// records and appends everything anew.
void CUtilApiTools::BuildMenu() {
  if (!menu.IsAttached()) return;
  const unsigned popup = menu.Popup();
  menu.ClearItems();
  addAll(menu, popup, kTop1);
  addSub(menu, 59327, "其它杂项工具", "其它杂项工具", kMisc);
  addAll(menu, popup, kTop2);
  addScrews(menu, 59172, "盘头自攻螺钉", "DSCRW", false);
  addScrews(menu, 59234, "沉头自攻螺钉", "DSCRWC", true);
  add(menu, popup, kSeparator);
  addSub(menu, 59305, "图层工具", "图层工具", kLayers);
  addSub(menu, 59297, "标注工具", "标注工具", kDims);
  addSub(menu, 59309, "文字工具", "文字工具包", kTexts);
  add(menu, popup, kSeparator);
  addSub(menu, 59326, "结构模型工具", "结构模型相关工具", kStruct);
  addAll(menu, popup, kTop3);
  addUpbaseItem();
  // Check mark and group caption are set after the items exist, and again on every build, because
  // the tables carry neither state.
  CAcadMenuAdder::CheckItem(kPlotBlockItem, checkBlock);
  RefreshGroupSwitchCaption();
  menu.WatchClicks();
}

// The search for the item makes repeated calls harmless while the menu stands. With no open
// library the version cannot be read, so nothing is added.
void CUtilApiTools::addUpbaseItem() {
  if (!menu.IsAttached() || !g_dbLibrary || !g_dbLibrary->IsOpen() || ArxMenuBar::instance().findItem(kUpbaseItem))
    return;
  if (profilelib::GetLibraryVersion(*g_dbLibrary) == 2) add(menu, menu.Popup(), kUpbase);
}

// Rebuilds just when a new popup was made; filling one that is still on the bar would double its
// entries.
void CUtilApiTools::ShowMenu(bool show) {
  if (menu.ShowMenu(show)) BuildMenu();
}

bool CUtilApiTools::ReshowMenu() { return menu.ReshowMenu(); }

void CUtilApiTools::LoadMenuFiles() {
  // Command echo is off while the menu files are written and loaded, and given back after.
  SysVarGuard echo("CMDECHO");
  echo.set(0);
  // The ribbon module, when it lies beside the toolkit: loaded with file dialogs off, which are
  // the user's again afterwards.
  std::error_code ec;
  const auto ribbon = moduleFolder / "Ribbonkit.so";
  // A missing ribbon module is passed over without a message; one that fails to load is reported,
  // and the menu file is still dealt with.
  if (std::filesystem::exists(ribbon, ec)) {
    SysVarGuard dialogs("FILEDIA");
    dialogs.set(0);
    if (!acrxDynamicLinker()->loadModule(ribbon.string()))
      print("\n无法加载模块: " + acrxDynamicLinker()->lastError());
  }
  // This test comes after the ribbon part, so a loaded menu group ends the work here but does not
  // hold back the ribbon module.
  if (acedIsMenuGroupLoaded(kMenuGroup)) return;
  const auto base = settingsFolder / "QUN";
  const auto mnu = base.string() + ".mnu";
  std::filesystem::create_directories(settingsFolder, ec);
  // If the conversion to GBK fails, the empty text makes the writer return before deleting
  // anything. The check below asks whether the file exists, not whether this write succeeded, so
  // an earlier QUN.mnu would then be loaded.
  WriteMenuResourceFile(toolbase::utf8ToGbk(kMenuFile).value_or(""), mnu, true);
  if (!std::filesystem::exists(mnu, ec)) {
    message("找不到菜单文件，不能装载快捷菜单。" + base.string());
    return;
  }
  std::string error;
  if (!ArxMenuBar::instance().loadGroup(mnu, error)) print("\n" + error);
  // Runs whether or not the load succeeded and leaves the .mnu in place. Files that are not there
  // are no error, as ec takes the result.
  for (const char* ext : {".mnl", ".mns", ".mnr", ".mnc", ".cui"}) std::filesystem::remove(base.string() + ext, ec);
}

// QUN.mnu stays on disk; the next LoadMenuFiles finds the group absent and writes the file afresh.
void CUtilApiTools::UnloadMenuFiles() {
  ArxMenuBar::instance().unloadGroup(kMenuGroup);
}

}  // namespace linewright
