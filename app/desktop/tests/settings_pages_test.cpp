// The settings pages: the basic page's validation and its CAD registration only on a changed
// product; the drawing page's sizes, colour-mode switch and what it writes.
#include <pylex/AcadRegistration.h>
#include <pylex/GlobalWinFunc.h>
#include <pylex/Settings.h>
#include <pylexui/OptimPanes.h>
#include <pylexui/SettingsPages.h>
#include <sketchlib/XPlot.h>

#include <gtest/gtest.h>

#include <calccore/QUNRTFWriter.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace pylex;
namespace fs = std::filesystem;

namespace {

// Builds the settings dialog on registries, settings and templates in a temporary folder, then
// edits it as a user would. The fixture fills one context with pointers to its own members. Tests
// find items by id in a page's property list, edit them and mostly confirm with OnOK, then compare
// the settings, the user registry and the plotter's variables. Whatever a dialog should find on
// opening has to be stored before it is constructed. The plotter's variables and the refresh flag
// are static, so they outlive a test, unlike the fixture's members.
class SettingsPages : public ::testing::Test {
 protected:
  // Runs after the member initialisers, so the registries already hold paths into the folder that
  // is emptied and created here.
  void SetUp() override {
    fs::remove_all(tmp);
    fs::create_directories(tmp / "user");
    // Keeps the text of a message and answers 1 at once. Tests compare the whole list, so an
    // unexpected extra message fails them too.
    window.onMessage = [this](const std::string& t, unsigned) {
      shown.push_back(t);
      return 1;
    };
    ctx.settings = &settings;
    fs::create_directories(tmp / "prog");
    // These stand in the program folder for pages with no template stored in the settings. The
    // names are in style order, so "heading 2" becomes \s2.
    for (const char* name : {"PylexTemplate.rtf", "PylexTemplate1.rtf", "PylexTemplate2.rtf"})
      WriteTemplate(tmp / "prog" / name, {"Normal", "heading 1", "heading 2", "heading 3"});
    ctx.programFolder = tmp / "prog";
    ctx.userFolder = tmp / "user";
    ctx.machine = &machine;
    ctx.user = &user;
    // Counts the call and reports success, as the incremented count is above 0.
    ctx.openDrawingLibrary = [this] { return ++reopened > 0; };
  }
  void TearDown() override { fs::remove_all(tmp); }
  // A template whose style sheet defines the styles \s0, \s1 ... in order; heading styles bold.
  static void WriteTemplate(const fs::path& path, const std::vector<std::string>& styles) {
    // Binary mode keeps the line ends exactly as written on every platform.
    std::ofstream out(path, std::ios::binary);
    out << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\n{\\stylesheet";
    // Sizes are in half-points: index 0 gets \fs21 (10.5 points), index 1 \b\fs32 (16 points),
    // index 2 \b\fs28 (14 points). Keep to nine names: index 9 would give size 0, and from index
    // 10 the unsigned subtraction wraps round.
    for (std::size_t i = 0; i < styles.size(); ++i)
      out << "{\\s" << i << (i ? "\\b\\fs" + std::to_string(36 - 4 * i) : std::string("\\fs21"))
          << " \\sbasedon0 \\snext0 " << styles[i] << ";}";
    out << "}\n\\pard\\plain \\s0 text\\par }";
  }
  // Writes a product to the machine registry; the plug-in's own entries are looked for under the
  // same key in the user registry.
  void Install(const std::string& key, const std::string& name, const std::string& release) {
    machine.setString(std::string(kAcadRootKey) + key, "ProductName", name);
    machine.setString(std::string(kAcadRootKey) + key, "Release", release);
  }

  // The process id keeps test processes running side by side apart. It must stay declared before
  // the registries and settings, which are initialised from it.
  fs::path tmp = fs::temp_directory_path() / ("pylexui_settings_" + std::to_string(::getpid()));
  QUNGlobalWinFunc window{"/nonexistent"};
  // Declared after the window whose address it takes, so it is destroyed before it.
  WindowFuncScope scope{&window};
  std::vector<std::string> shown;
  winapi::Registry machine{tmp / "machine.txt"};
  winapi::Registry user{tmp / "user.txt"};
  Settings settings{winapi::Registry(tmp / "settings.txt")};
  SettingsContext ctx;
  int reopened = 0;
};

// Four dialogs run in turn, each starting from the settings, entries and files the one before
// left, so the blocks can't be reordered.
TEST_F(SettingsPages, BasicPageRegistersThePlugInOnlyWhenTheProductChanged) {
  // The 2009 product is written first, yet 2008 is expected as the first found: R17.1 sorts before
  // R17.2, whatever the order of installing.
  Install("R17.2\\ACAD-7001:804", "AutoCAD 2009", "17.2");
  Install("R17.1\\ACAD-6001:804", "AutoCAD 2008", "17.1");
  Install("R19.0\\ACAD-B001:804", "AutoCAD 2013", "19.0");
  const std::string apps2008 = std::string(kAcadRootKey) + "R17.1\\ACAD-6001:804\\Applications\\Linewright";
  const std::string apps2009 = std::string(kAcadRootKey) + "R17.2\\ACAD-7001:804\\Applications\\Linewright";

  // The saved product is not installed: the first one found is shown and registered.
  {
    CDlg_SysInfoSetting dlg(ctx);
    CXPropList& list = *dlg.Pages()[0]->list;
    EXPECT_EQ(list.FindItemByData(kAcad)->GetValueText(), "AutoCAD 2008");
    dlg.OnOK();
  }
  EXPECT_TRUE(user.keyExists(apps2008));
  EXPECT_EQ(settings.sys(key::kAcadVersion, ""), "AutoCAD 2008");

  // Confirming without a change leaves the entries and the user's menu files alone.
  user.setString(apps2008, "USERMARK", "kept");
  // Only its existence matters: it has to survive the unchanged confirm and be gone after the
  // change of product.
  std::ofstream(tmp / "user" / "QUN.cui") << "menu";
  {
    CDlg_SysInfoSetting dlg(ctx);
    dlg.OnOK();
  }
  EXPECT_EQ(user.getString(apps2008, "USERMARK"), "kept");
  EXPECT_TRUE(fs::exists(tmp / "user" / "QUN.cui"));

  // Another product: the old entries and menu files go, the new product is registered.
  {
    CDlg_SysInfoSetting dlg(ctx);
    CXPropList& list = *dlg.Pages()[0]->list;
    EXPECT_FALSE(list.EditValue(*list.FindItemByData(kAcad), "AutoCAD 1999"));  // not offered
    ASSERT_TRUE(list.EditValue(*list.FindItemByData(kAcad), "AutoCAD 2009"));
    dlg.OnOK();
  }
  EXPECT_FALSE(user.keyExists(apps2008));
  EXPECT_FALSE(fs::exists(tmp / "user" / "QUN.cui"));
  EXPECT_TRUE(user.keyExists(apps2009));

  // A release the plug-in does not support: said so, and the previous entries are gone.
  {
    CDlg_SysInfoSetting dlg(ctx);
    CXPropList& list = *dlg.Pages()[0]->list;
    ASSERT_TRUE(list.EditValue(*list.FindItemByData(kAcad), "AutoCAD 2013"));
    dlg.OnOK();
  }
  // The full list is compared, so the three earlier confirms are shown to have said nothing.
  EXPECT_EQ(shown, std::vector<std::string>{"对不起，当前版本不支持您的ACAD版本!"});
  EXPECT_FALSE(user.keyExists(apps2009));
}

TEST_F(SettingsPages, BasicPageValidatesAndWritesBack) {
  // A stored 2010 is shown as "office 2007", and the confirm writes 2007 over it although the item
  // is never edited.
  settings.writeInt(kSystemSection, key::kOfficeVersion, 2010);
  CDlg_SysInfoSetting dlg(ctx);
  CXPropList& list = *dlg.Pages()[0]->list;
  EXPECT_EQ(list.FindItemByData(kOffice)->GetValueText(), "office 2007");
  EXPECT_EQ(list.FindItemByData(kAcad)->GetValueText(), "AutoCAD 2000");  // none installed
  // A text of blanks alone is refused, while the next one is taken and later stored with its outer
  // blanks intact.
  EXPECT_FALSE(list.EditValue(*list.FindItemByData(kCompany), "   "));
  EXPECT_TRUE(list.EditValue(*list.FindItemByData(kCompany), " 幕墙公司 "));
  EXPECT_FALSE(list.EditValue(*list.FindItemByData(kLibrary), (tmp / "none.lib").string()));
  // One message for two refusals: the blank company name is turned down silently.
  EXPECT_EQ(shown, std::vector<std::string>{"图库文件不存在,请检查!\n为空将自动使用系统图库!"});
  std::ofstream(tmp / "mine.lib") << "x";
  EXPECT_TRUE(list.EditValue(*list.FindItemByData(kLibrary), (tmp / "mine.lib").string()));
  EXPECT_TRUE(list.EditValue(*list.FindItemByData(kRefresh), "否"));
  EXPECT_EQ(list.FindItemByData(kLinOptimModeItem)->GetValueText(), "否");  // the modes start off
  EXPECT_TRUE(list.EditValue(*list.FindItemByData(kLinOptimModeItem), "是"));
  EXPECT_EQ(settings.sys(key::kCompanyName, ""), "");  // nothing written while open
  dlg.OnOK();
  EXPECT_EQ(settings.sys(key::kCompanyName, ""), " 幕墙公司 ");
  EXPECT_EQ(settings.sys(key::kOfficeVersion, 0), 2007);
  // The fallback is the opposite of the expected value, here and for the glass mode below, so a
  // key that was not written fails the check.
  EXPECT_EQ(settings.sys(key::kPreviewRefresh, 1), 0);
  EXPECT_EQ(Settings::s_previewRefresh, 0);
  EXPECT_EQ(reopened, 1);  // the library changed
  EXPECT_EQ(settings.sys(kLinOptimModeKey, 0), 1);
  EXPECT_EQ(settings.sys(kGlassOptimModeKey, 1), 0);
  // The flag is static and the confirm set it to 0; later tests in the same process would
  // otherwise start with refreshing off.
  Settings::s_previewRefresh = 1;
}

TEST_F(SettingsPages, DrawingPageSizesModesAndWrites) {
  CDlg_SysInfoSetting dlg(ctx);
  ASSERT_EQ(dlg.Pages().size(), 5u);
  EXPECT_EQ(dlg.Pages()[4]->tab, "绘图设定");
  CXPropList& list = *dlg.Pages()[4]->list;
  CQUNPProp& size = *list.FindItemByData(kFontSize);
  const auto& offered = size.GetOptions();
  // Exactly once: a size must not be listed twice.
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "5"), 1);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "10"), 1);
  // Runs in order on one dialog, and a refused text leaves the item as it was. So the values
  // confirmed below are the last ones taken: font size 5, display size 72 and paper width 15.5.
  // The upper limits 72 and 35 are themselves allowed; 72.5 and 35.1 are not.
  const struct {
    int id;
    const char* text;
    bool taken;
  } cases[] = {{kFontSize, "5", true},      {kFontSize, "4.9", false}, {kDispFontSize, "5.5", true},
               {kDispFontSize, "72", true}, {kFontSize, "72.5", false}, {kPaperWidth, "35", true},
               {kPaperWidth, "35.1", false}, {kPaperWidth, "5", false}, {kPaperWidth, "15.5", true}};
  for (const auto& c : cases)
    EXPECT_EQ(list.EditValue(*list.FindItemByData(c.id), c.text), c.taken) << c.id << " " << c.text;

  // Line mode greys out the three diagram fills, as they are drawn as outlines; the weld fill
  // still applies and stays editable.
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(kFillMode), "线条模式"));
  for (int id : {kMomentFill, kShearFill, kDispFill}) EXPECT_FALSE(list.FindItemByData(id)->IsEnabled());
  EXPECT_TRUE(list.FindItemByData(kWeldFill)->IsEnabled());
  // The list takes all 40 characters; the cut to 31 shows only after the confirm.
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(kFontName), std::string(40, 'F')));
  ASSERT_TRUE(list.EditColour(*list.FindItemByData(kWeldFill), 0x00FFCC35));

  dlg.OnOK();
  EXPECT_EQ(std::string(XPlot::g_sFaceName), std::string(31, 'F'));
  // The width is kept as a whole number of thousandths: 15.5 becomes 15500, in the plotter and in
  // the settings.
  EXPECT_EQ(XPlot::g_uPaperSize, 15500u);
  EXPECT_FALSE(XPlot::g_bFillMode);
  EXPECT_EQ(settings.sys(key::kFontSize, ""), "5");
  EXPECT_EQ(settings.sys(key::kDispFontSize, ""), "72");
  EXPECT_EQ(settings.sys(key::kFillMode, 1), 0);
  EXPECT_EQ(settings.sys(key::kWeldFill, 0), 0x00FFCC35);
  EXPECT_EQ(settings.sys(key::kPaperSize, 0), 15500);
}

TEST_F(SettingsPages, DrawingPreviewFollowsTheFillModeAndRestoresThePlotter) {
  ctx.fontFaces = {"DejaVu Sans", "Noto Sans CJK SC"};
  CDlg_SysInfoSetting dlg(ctx);
  CXPropList& list = *dlg.Pages()[4]->list;
  // The stored face is on offer even where it is not installed.
  EXPECT_EQ(list.FindItemByData(kFontName)->GetOptions(),
            (std::vector<std::string>{"宋体", "DejaVu Sans", "Noto Sans CJK SC"}));
  const auto& adaptor = *dlg.Pages()[4]->adaptor;
  // Noted before the previews are asked for, to compare with at the end.
  const std::string face = XPlot::g_sFaceName;
  const double height = XPlot::g_dFontHeight;
  ASSERT_EQ(adaptor.Preview().pictures.size(), 6u);
  // A copy, not a reference, so the pictures drawn after the edits below can be compared with
  // these.
  const auto colour = adaptor.Preview().pictures;
  // A PNG file starts with the byte 0x89, so the letters are at positions 1 to 3.
  for (const auto& png : colour) EXPECT_EQ(png.substr(1, 3), "PNG");
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(kFillMode), "线条模式"));
  const auto lines = adaptor.Preview().pictures;
  ASSERT_EQ(lines.size(), 6u);
  for (int i : {0, 1, 2}) EXPECT_TRUE(lines[i] != colour[i]) << i;  // outlines now
  EXPECT_TRUE(lines[3] == colour[3]);                                // the weld stays filled
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(kFontSize), "20"));
  EXPECT_TRUE(adaptor.Preview().pictures[5] != lines[5]);  // the output text at the new height
  EXPECT_EQ(std::string(XPlot::g_sFaceName), face);  // only for the drawing
  // The size was edited to 20 but not confirmed, so the plotter must still have its old height.
  EXPECT_EQ(XPlot::g_dFontHeight, height);
}

// Every colour item offers any other colour and the automatic one; a face name is cut after its
// 31st character, never inside one; the preview goes through a writer in the display styles.
TEST_F(SettingsPages, DrawingPageColourButtonsFaceNameAndDisplayWriter) {
  CDlg_SysInfoSetting dlg(ctx);
  CXPropList& list = *dlg.Pages()[4]->list;
  for (int id : {kMomentFill, kShearFill, kDispFill, kWeldFill}) {
    const CQUNPProp& colour = *list.FindItemByData(id);
    EXPECT_EQ(colour.GetOtherButtonText(), "其它...") << id;
    EXPECT_EQ(colour.GetAutomaticButtonText(), "却省") << id;
    // The same number as 0x00FFCC35 in hexadecimal.
    EXPECT_EQ(colour.GetAutomaticColour(), 16763957u) << id;
  }

  std::string face;
  // The character takes three bytes in UTF-8, so 31 of them are 93 bytes; a cut after 31 bytes
  // would fall inside the eleventh character.
  for (int i = 0; i < 40; ++i) face += "宋";
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(kFontName), face));
  dlg.OnOK();
  std::string first31;
  for (int i = 0; i < 31; ++i) first31 += "宋";
  EXPECT_EQ(std::string(XPlot::g_sFaceName), first31);
  EXPECT_EQ(settings.sys(key::kFontName, ""), first31);

  // The display template as stored: its styles become the writer's, a missing one is said.
  auto& drawing = dynamic_cast<CXDrawingAdaptor&>(*dlg.Pages()[4]->adaptor);
  WriteTemplate(tmp / "display.rtf", {"Normal", "heading 1", "heading 2"});
  // Written straight to the settings with the dialog already open: the adaptor reads the stored
  // values when it prepares a writer, not the page's items.
  settings.writeString(kSystemSection, key::kDisplayTemplate, (tmp / "display.rtf").string());
  QUNRTFWriter writer;
  ASSERT_EQ(drawing.PrepareDisplayWriter(writer), 1);
  EXPECT_TRUE(writer.GetBDisplay());
  // The definition's own control words up to \sbasedon0, with the closing blank: index 2 gives 36
  // - 4 * 2 = 28.
  EXPECT_EQ(writer.GetStyleSubItemD(), "\\s2\\b\\fs28 ");
  EXPECT_EQ(writer.GetStyleTextD(), "\\s0\\fs21 ");
  drawing.RefreshPreview();
  EXPECT_EQ(drawing.Preview().pictureStyle, "\\s0\\fs21 ");
  EXPECT_EQ(drawing.Preview().pictures.size(), 6u);
  settings.writeString(kSystemSection, key::kDisplayTextStyle, "Body");
  EXPECT_EQ(drawing.PrepareDisplayWriter(writer), -4);
  drawing.RefreshPreview();
  EXPECT_EQ(drawing.Preview().message, "找不到正文模板样式");
  EXPECT_TRUE(drawing.Preview().pictures.empty());
  settings.writeString(kSystemSection, key::kDisplaySubItemStyle, "heading 7");
  // The text style "Body" is still missing as well, so -3 instead of -4 shows that the sub-item
  // style is checked first.
  EXPECT_EQ(drawing.PrepareDisplayWriter(writer), -3);
}

TEST_F(SettingsPages, TemplatePagesOfferTheTemplatesStylesAndPreviewThem) {
  // Style names are matched by exact case, so this one counts as unknown and the item falls back
  // to the first style.
  settings.writeString(kSystemSection, key::kSubItemStyleSimple, "Heading 2");  // differs in case
  CDlg_SysInfoSetting dlg(ctx);
  ASSERT_EQ(dlg.Pages().size(), 5u);
  EXPECT_EQ(dlg.Pages()[1]->tab, "单独模板");
  CXPropList& single = *dlg.Pages()[1]->list;
  CQUNPProp& file = *single.FindItemByData(kSingleFile);
  EXPECT_EQ(fs::path(file.GetValueText()), tmp / "prog" / "PylexTemplate2.rtf");
  CQUNPProp& sub = *single.FindItemByData(kSingleSubItem);
  EXPECT_EQ(sub.GetValueText(), "Normal");  // unknown to the template: its first style
  EXPECT_EQ(sub.GetOptions(), (std::vector<std::string>{"Normal", "heading 1", "heading 2", "heading 3"}));
  EXPECT_FALSE(single.EditValue(sub, "heading 9"));
  // Held by reference, so the edit further down shows in it without asking again.
  const auto& preview = dlg.Pages()[1]->adaptor->Preview();
  ASSERT_EQ(preview.samples.size(), 8u);
  EXPECT_EQ(preview.samples[0].text, "一、计算条目样式");
  EXPECT_EQ(preview.samples[0].controlWords, "\\s1\\b\\fs32 ");
  EXPECT_TRUE(LookOfControlWords(preview.samples[0].controlWords).bold);
  // \fs32 is in half-points, hence 16 points.
  EXPECT_EQ(LookOfControlWords(preview.samples[0].controlWords).points, 16);
  ASSERT_TRUE(single.EditValue(sub, "heading 2"));
  EXPECT_EQ(preview.samples[1].style, "heading 2");

  // The merged page: the check-point samples in the check-point style.
  CXPropList& merged = *dlg.Pages()[2]->list;
  const auto& mp = dlg.Pages()[2]->adaptor->Preview();
  ASSERT_EQ(mp.samples.size(), 13u);
  EXPECT_EQ(mp.samples[1].text, " (一).计算点样式");
  EXPECT_EQ(mp.samples[1].style, "heading 3");
  EXPECT_EQ(mp.samples[2].style, "heading 2");
  EXPECT_EQ(mp.samples[3].style, "Normal");

  // Another template lacking the check-point style: the preview says so at once, with the old
  // names; a template that does not exist says that.
  WriteTemplate(tmp / "other.rtf", {"Normal", "heading 1", "heading 2"});
  ASSERT_TRUE(merged.EditValue(*merged.FindItemByData(kMultiFile), (tmp / "other.rtf").string()));
  EXPECT_TRUE(mp.samples.empty());
  EXPECT_EQ(mp.message, "找不到强度计算模板样式");
  // Unlike the drawing library's item, this one accepts a path that does not exist; the preview
  // reports it, and the confirm stores the path.
  ASSERT_TRUE(merged.EditValue(*merged.FindItemByData(kMultiFile), (tmp / "none.rtf").string()));
  EXPECT_EQ(mp.message, "模板文件不存在或读取模板文件错误");

  // The display page; nothing is written before the confirm, then every page writes.
  EXPECT_EQ(dlg.Pages()[3]->tab, "显示模板");
  EXPECT_EQ(dlg.Pages()[3]->adaptor->Preview().samples.size(), 4u);
  EXPECT_EQ(settings.sys(key::kSubItemStyleSimple, ""), "Heading 2");
  dlg.OnOK();
  // Template problems met while editing go into the preview's message, not into a message box.
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(settings.sys(key::kSubItemStyleSimple, ""), "heading 2");
  EXPECT_EQ(settings.sys(key::kComplexTemplate, ""), (tmp / "none.rtf").string());
  // Kept although the template chosen in between has no such style.
  EXPECT_EQ(settings.sys(key::kCheckPointStyle, ""), "heading 3");
  EXPECT_EQ(fs::path(settings.sys(key::kDisplayTemplate, "")), tmp / "prog" / "PylexTemplate.rtf");
}

TEST_F(SettingsPages, AnUnreadableTemplateLeavesItsPageEmpty) {
  // Replaces the good template from SetUp, and must come before the dialog, which reads it on
  // construction.
  std::ofstream(tmp / "prog" / "PylexTemplate2.rtf") << "{\\rtf1\\mac nothing}";
  CDlg_SysInfoSetting dlg(ctx);
  EXPECT_EQ(shown, std::vector<std::string>{"模板文件有错误!"});
  EXPECT_EQ(dlg.Pages()[1]->list->GetPropertyCount(), 0);
  dlg.OnOK();
  // The fallback "unset" comes back only if the key was not written.
  EXPECT_EQ(settings.sys(key::kSimpleTemplate, "unset"), "unset");  // an empty page writes nothing
}

}  // namespace
