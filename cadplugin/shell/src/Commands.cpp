// The command group: every command of the toolkit, registered at start-up and removed at the
// end. Each entry checks that the engineering kernel lies beside the module, then runs its body;
// commands whose tools belong to later work say so instead of doing nothing.
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <stdexcept>
#include <utility>

#include "ChecksCommands.h"
#include "CurveEnds.h"
#include "DirectoryCommands.h"
#include "DimensionTool.h"
#include "DocTabBar.h"
#include "DrawBolt.h"
#include "DrawScrew.h"
#include "DrawSymbols.h"
#include "DrawingTitle.h"
#include "ElevationMark.h"
#include "FindReplaceDialog.h"
#include "LayerSwitch.h"
#include "LeaderText.h"
#include "LibraryCommands.h"
#include "LibraryItems.h"
#include "Linewright.h"
#include "ModelCommands.h"
#include "MultiFilePlot.h"
#include "PlotCommands.h"
#include "PrinterInfo.h"
#include "ReditCommand.h"
#include "SectionCommands.h"
#include "SelfCommands.h"
#include "SettingsDialogs.h"
#include "SysVarGuard.h"
#include "TextExplode.h"
#include "TextTool.h"
#include "ToolBoundary.h"
#include "ZoomText.h"
#include "arx/AcEd.h"

namespace linewright {

namespace {

using Body = void (*)();

struct Row {
  const char* global;
  const char* local;
  int flags;
  Body body;  // null: the tool is not built yet
};

// Registration order is the order users see in the command list and the menu refers to.
constexpr Row kRows[] = {
    {"LUMORA", "LUMORA", 0, cmdReshowMenu},
    {"CFGSET", "CFGSET", 0, cmdSystemSettings},
    {"RICHEDIT", "FEDIT", 0, cmdRichEdit},
    {"MRICHEDIT", "MFEDIT", 0, cmdMultiRichEdit},
    {"GROUPSWITCH", "GROUPSWITCH", 0, cmdGroupSwitch},
    {"TEXTZOOM", "TEXTZOOM", 0, cmdTextZoom},
    {"JSGXJ", "JSGXJ", 0, cmdSectionProperties},
    {"GRGXJJS", "GRGXJJS", 0, cmdThermalBreakInertia},
    {"PINFO", "PINFO", 0, cmdPrinterInfo},
    {"DOPRN", "DOPRN", 0, cmdPlotAllFrames},
    {"DMFPRN", "DMFPRN", 0, cmdPlotManyFiles},
    {"DDRAWDIR", "DDRAWDIR", 0, cmdDrawingDirectory},
    {"DEDITDIR", "DEDITDIR", 0, cmdEditDirectory},
    {"DSOPRN", "DSOPRN", 0, cmdPlotSelectedFrames},
    {"PRNBLKSET", "PRNBLKSET", 0, cmdTogglePlotBlockCheck},
    {"PROEDIT", "PROEDIT", 0, cmdProEdit},
    {"INSBLKCMD", "INSBLKCMD", 0, cmdQuickInsertSwitch},
    {"PROCHECK", "PROCHECK", 0, ProfileDrawingCheck},
    {"ANADF", "ANADF", 0, cmdFrameSymbols},
    {"DTITLE", "DTITLE", 0, cmdDrawTitle},
    {"DELEV", "DELEV", 0, cmdElevation},
    {"DSSY1", "DSSY1", 0, cmdDrawSectionMark},
    {"DFHM", "DFHM", 0, cmdDrawFireWool},
    {"DWELD", "DWELD", 0, cmdDrawWeld},
    {"DCUSH", "DCUSH", 0, cmdDrawCushion},
    {"DLTEXT", "DLTEXT", 0, cmdLeaderText},
    {"DSCRW", "DSCRW", 0, cmdDrawPanHeadScrew},
    {"DSCRWC", "DSCRWC", 0, cmdDrawCountersunkScrew},
    {"SHOWLAY", "SHOWLAY", 0, cmdShowOnlyPickedLayer},
    {"HIDELA", "HIDELA", 0, cmdHidePickedLayer},
    {"SHOWALLA", "SHOWALLA", 0, cmdShowAllLayers},
    {"CHANGEDIM", "CHANGEDIM", 0, cmdChangeDimText},
    {"MIRRORDIM", "MIRRORDIM", 0, cmdMirrorDim},
    {"ALIDIM", "ALIDIM", 0, cmdAlignDim},
    {"COMBINEDIM", "COMBINEDIM", 0, cmdCombineDim},
    {"BREAKDIM", "BREAKDIM", 0, cmdBreakDim},
    {"COINDIM", "COINDIM", 0, cmdCoinDim},
    {"DPARADIM", "DPARADIM", 0, cmdParallelDim},
    {"DBOLT", "DBOLT", 0, cmdDrawBolt},
    {"PARATEXT", "PARATEXT", 0, CTextTool::ParallelText},
    {"XFINDTEXT", "XFINDTEXT", 0, CTextTool::FindReplaceText},
    {"SAMEHEIGHT", "SAMEHEIGHT", 0, CTextTool::SameHeight},
    {"EXPLODETEXT", "EXPLODETEXT", 0, CTextTool::ExplodeText},
    {"RESTORETEXT", "RESTORETEXT", 0, CTextTool::RestoreText},
    {"STRUCTMODEL", "STRUCTMODEL", 0, cmdStructModel},
    {"STRUCTCHECK", "STRUCTCHECK", 0, StructureDrawingCheck},
    {"STATWORD", "STATWORD", ACRX_CMD::kUsePickSet | ACRX_CMD::kRedraw, cmdStatWord},
    {"UPBASE", "UPBASE", 0, [] { CDoUpdateDrawingIxIy::DoUpdate(); }},
    {"STATLBWORD", "STATLBWORD", ACRX_CMD::kTransparent | ACRX_CMD::kUsePickSet | ACRX_CMD::kRedraw, cmdPanelStat},
    {"STATLINE", "STATLINE", 0, cmdStatLine},
    {"ZEROCORDZ", "ZEROCORDZ", 0, cmdZeroZ},
    {"STRUCTREAD", "STRUCTREAD", 0, cmdStructRead},
    {"CHECKTEXTCOIN", "CHECKTEXTCOIN", 0, cmdCheckTextOverlap},
    {"DELTEXTCOINBOX", "DETB", 0, cmdDeleteTextOverlapBoxes},
    {"DWRITELNETSTRUCT", "DLNS", 0, cmdLinkNet},
    {"DWRITEOOFEMSTRUCT3", "OODATA3", 0, cmdOofem3},
    {"DWRITEOOFEMSTRUCT4", "OODATA4", 0, cmdOofem4},
    {"DWRITETHERMINFO", "DTRM", ACRX_CMD::kTransparent, cmdWriteThermInfo},
    {"CHECKTHERMINFO", "CKTRM", 0, cmdCheckThermInfo},
    {"BLOCKSTAT", "BLOCKSTAT", 0, cmdBlockStat},
    {"BREAKINTERPOINT", "BREAKINTERPOINT", 0, cmdBreakAtIntersections},
    {"BREAKTHERM", "BREAKTHERM", 0, cmdBreakTherm},
    {"QUNAUTOLOAD", "QUNAUTOLOAD", 0, RegisterAutoLoad},
    {"QUNUNLOAD", "QUNUNLOAD", 0, UnregisterAutoLoad},
    {"DDCC", "QUNDDCC", 0, DrawingOpenPointCheck},
    {"LBDIM", "QUNDLBDIM", 0, cmdPanelLabel},
    {"SHELLMODEL", "SHELLMODEL", 0, cmdShellModel},
    {"QUNCLAYPLATE", "QUNCLAYPLATE", 0, cmdClayPlate},
    {"QUNCOMPGXJJS", "ZHGXJJS", 0, cmdCompositeSection},
    {"QUNDDHB", "DDHB", 0, cmdMergeTwoCurveEnds},
    {"QUNDXDDHB", "DXDDHB", 0, cmdMergeSelectedEnds},
    {"QUNLXXJ", "QUNLXXJ", 0, cmdMakeTwoCurvesMeet},
    {"QUNYCXJ", "QUNYCXJ", 0, cmdExtendFirstToSecond},
    {"QUNWHEREISLIB", "WHEREISLIB", 0, WhereIsLibrary},
    {"QUNCHANGELIBPATH", "CHANGELIBPATH", 0, ChangeLibraryPath},
    {"QUNCLEARDUPLICATE", "CLRDUPENT", ACRX_CMD::kUsePickSet | ACRX_CMD::kRedraw, ClearDuplicateEntities},
    {"QUNCONFIGTOOLBAR", "CFGTLB", 0, ShowConfigDialog},
};
constexpr size_t kCount = std::size(kRows);
static_assert(kCount == 77);

// The maker's address at the end of the notice.
constexpr const char* kMakerSite = "https://www.lumora.cn";

// Checked at every command, so that a kernel installed while the host runs is seen at once.
void PrintToolkitNotice() {
  const CUtilApiTools* a = GetUtilApiTools();
  if (!a) return;
  std::error_code ec;
  if (!std::filesystem::exists(a->moduleFolder / "libcalccore.so", ec) ||
      !std::filesystem::exists(a->moduleFolder / "libpanelaid.so", ec))
    print(std::string("\n欢迎使用卢摩拉幕墙工具包，需要最新幕墙计算软件请访问") + kMakerSite);
}

// The commands that say "发生错误!" and why when their tool fails; the others leave the failure to
// the host's boundary, which names the command and why (no failure ends silently).
constexpr const char* kSayErrors[] = {"DDRAWDIR", "DEDITDIR",  "DBOLT",          "STATLBWORD", "STATLINE",
                                      "CHECKTEXTCOIN", "DELTEXTCOINBOX", "DWRITETHERMINFO", "CHECKTHERMINFO",
                                      "BLOCKSTAT", "BREAKINTERPOINT", "LBDIM", "QUNCLAYPLATE"};

// The system variable a command holds at 0 while it runs; the user's value comes back after.
struct ZeroVar {
  const char* global;
  const char* variable;
};
constexpr ZeroVar kZeroVars[] = {{"JSGXJ", "CMDECHO"},         {"PROEDIT", "CMDECHO"},        {"LBDIM", "OSMODE"},
                                 {"DOPRN", "BACKGROUNDPLOT"},  {"DSOPRN", "BACKGROUNDPLOT"},  {"DMFPRN", "BACKGROUNDPLOT"}};

bool saysErrors(const char* global) {
  return std::any_of(std::begin(kSayErrors), std::end(kSayErrors), [&](const char* g) { return std::strcmp(g, global) == 0; });
}

const char* zeroVarOf(const char* global) {
  for (const ZeroVar& z : kZeroVars)
    if (std::strcmp(z.global, global) == 0) return z.variable;
  return nullptr;
}

void run(size_t row) {
  PrintToolkitNotice();
  if (!GetUtilApiTools()) return;
  const Row& r = kRows[row];
  if (!r.body) {
    print(std::string("\n") + r.global + ": not built yet");
    return;
  }
  // The guard gives the variable back on every path, a failure's too.
  std::optional<SysVarGuard> zero;
  if (const char* variable = zeroVarOf(r.global)) zero.emplace(variable).set(0);
  if (saysErrors(r.global)) LWRAPI::RunSayingErrors(r.body);
  else r.body();
}

template <size_t I>
void entry() {
  run(I);
}

template <size_t... I>
constexpr std::array<AcRxFunctionPtr, kCount> entries(std::index_sequence<I...>) {
  return {&entry<I>...};
}
constexpr auto kEntries = entries(std::make_index_sequence<kCount>());

}  // namespace

void CUtilApiTools::RegisterCommands() {
  for (size_t i = 0; i < kCount; ++i)
    acedRegCmds()->addCommand(kGroup, kRows[i].global, kRows[i].local, kRows[i].flags, kEntries[i]);
  startQuickInsert();
}

void CUtilApiTools::RemoveCommands() {
  acedRegCmds()->removeGroup(kGroup);
  endQuickInsert();
}

}  // namespace linewright
