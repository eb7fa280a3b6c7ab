// The settings pages: the basic page's validation and its CAD registration only on a changed
// product; the drawing page's sizes, colour-mode switch and what it writes.
#include <pylex/AcadRegistration.h>
#include <pylex/GlobalWinFunc.h>
#include <pylex/Settings.h>
#include <pylexui/SettingsPages.h>
#include <sketchlib/XPlot.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace pylex;
namespace fs = std::filesystem;

namespace {

class SettingsPages : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(tmp);
    fs::create_directories(tmp / "user");
    window.onMessage = [this](const std::string& t, unsigned) {
      shown.push_back(t);
      return 1;
    };
    ctx.settings = &settings;
    ctx.programFolder = "/opt/pylex";
    ctx.userFolder = tmp / "user";
    ctx.machine = &machine;
    ctx.user = &user;
    ctx.openDrawingLibrary = [this] { return ++reopened > 0; };
  }
  void TearDown() override { fs::remove_all(tmp); }
  void Install(const std::string& key, const std::string& name, const std::string& release) {
    machine.setString(std::string(kAcadRootKey) + key, "ProductName", name);
    machine.setString(std::string(kAcadRootKey) + key, "Release", release);
  }

  fs::path tmp = fs::temp_directory_path() / ("pylexui_settings_" + std::to_string(::getpid()));
  QUNGlobalWinFunc window{"/nonexistent"};
  WindowFuncScope scope{&window};
  std::vector<std::string> shown;
  winapi::Registry machine{tmp / "machine.txt"};
  winapi::Registry user{tmp / "user.txt"};
  Settings settings{winapi::Registry(tmp / "settings.txt")};
  SettingsContext ctx;
  int reopened = 0;
};

TEST_F(SettingsPages, BasicPageRegistersThePlugInOnlyWhenTheProductChanged) {
  Install("R17.2\\ACAD-7001:804", "AutoCAD 2009", "17.2");
  Install("R17.1\\ACAD-6001:804", "AutoCAD 2008", "17.1");
  Install("R19.0\\ACAD-B001:804", "AutoCAD 2013", "19.0");
  const std::string apps2008 = std::string(kAcadRootKey) + "R17.1\\ACAD-6001:804\\Applications\\Linewright";
  const std::string apps2009 = std::string(kAcadRootKey) + "R17.2\\ACAD-7001:804\\Applications\\Linewright";

  // The saved product is not installed: the first one found is shown and registered.
  {
    CDlg_SysInfoSetting dlg(ctx);
    CXPropList& list = *dlg.Pages()[0].list;
    EXPECT_EQ(list.FindItemByData(kAcad)->GetValueText(), "AutoCAD 2008");
    dlg.OnOK();
  }
  EXPECT_TRUE(user.keyExists(apps2008));
  EXPECT_EQ(settings.sys(key::kAcadVersion, ""), "AutoCAD 2008");

  // Confirming without a change leaves the entries and the user's menu files alone.
  user.setString(apps2008, "USERMARK", "kept");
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
    CXPropList& list = *dlg.Pages()[0].list;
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
    CXPropList& list = *dlg.Pages()[0].list;
    ASSERT_TRUE(list.EditValue(*list.FindItemByData(kAcad), "AutoCAD 2013"));
    dlg.OnOK();
  }
  EXPECT_EQ(shown, std::vector<std::string>{"对不起，当前版本不支持您的ACAD版本!"});
  EXPECT_FALSE(user.keyExists(apps2009));
}

TEST_F(SettingsPages, BasicPageValidatesAndWritesBack) {
  settings.writeInt(kSystemSection, key::kOfficeVersion, 2010);
  CDlg_SysInfoSetting dlg(ctx);
  CXPropList& list = *dlg.Pages()[0].list;
  EXPECT_EQ(list.FindItemByData(kOffice)->GetValueText(), "office 2007");
  EXPECT_EQ(list.FindItemByData(kAcad)->GetValueText(), "AutoCAD 2000");  // none installed
  EXPECT_FALSE(list.EditValue(*list.FindItemByData(kCompany), "   "));
  EXPECT_TRUE(list.EditValue(*list.FindItemByData(kCompany), " 幕墙公司 "));
  EXPECT_FALSE(list.EditValue(*list.FindItemByData(kLibrary), (tmp / "none.lib").string()));
  EXPECT_EQ(shown, std::vector<std::string>{"图库文件不存在,请检查!\n为空将自动使用系统图库!"});
  std::ofstream(tmp / "mine.lib") << "x";
  EXPECT_TRUE(list.EditValue(*list.FindItemByData(kLibrary), (tmp / "mine.lib").string()));
  EXPECT_TRUE(list.EditValue(*list.FindItemByData(kRefresh), "否"));
  EXPECT_EQ(settings.sys(key::kCompanyName, ""), "");  // nothing written while open
  dlg.OnOK();
  EXPECT_EQ(settings.sys(key::kCompanyName, ""), " 幕墙公司 ");
  EXPECT_EQ(settings.sys(key::kOfficeVersion, 0), 2007);
  EXPECT_EQ(settings.sys(key::kPreviewRefresh, 1), 0);
  EXPECT_EQ(Settings::s_previewRefresh, 0);
  EXPECT_EQ(reopened, 1);  // the library changed
  Settings::s_previewRefresh = 1;
}

TEST_F(SettingsPages, DrawingPageSizesModesAndWrites) {
  CDlg_SysInfoSetting dlg(ctx);
  CXPropList& list = *dlg.Pages()[1].list;
  CQUNPProp& size = *list.FindItemByData(kFontSize);
  const auto& offered = size.GetOptions();
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "5"), 1);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "10"), 1);
  const struct {
    int id;
    const char* text;
    bool taken;
  } cases[] = {{kFontSize, "5", true},      {kFontSize, "4.9", false}, {kDispFontSize, "5.5", true},
               {kDispFontSize, "72", true}, {kFontSize, "72.5", false}, {kPaperWidth, "35", true},
               {kPaperWidth, "35.1", false}, {kPaperWidth, "5", false}, {kPaperWidth, "15.5", true}};
  for (const auto& c : cases)
    EXPECT_EQ(list.EditValue(*list.FindItemByData(c.id), c.text), c.taken) << c.id << " " << c.text;

  ASSERT_TRUE(list.EditValue(*list.FindItemByData(kFillMode), "线条模式"));
  for (int id : {kMomentFill, kShearFill, kDispFill}) EXPECT_FALSE(list.FindItemByData(id)->IsEnabled());
  EXPECT_TRUE(list.FindItemByData(kWeldFill)->IsEnabled());
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(kFontName), std::string(40, 'F')));
  ASSERT_TRUE(list.EditColour(*list.FindItemByData(kWeldFill), 0x00FFCC35));

  dlg.OnOK();
  EXPECT_EQ(std::string(XPlot::g_sFaceName), std::string(31, 'F'));
  EXPECT_EQ(XPlot::g_uPaperSize, 15500u);
  EXPECT_FALSE(XPlot::g_bFillMode);
  EXPECT_EQ(settings.sys(key::kFontSize, ""), "5");
  EXPECT_EQ(settings.sys(key::kDispFontSize, ""), "72");
  EXPECT_EQ(settings.sys(key::kFillMode, 1), 0);
  EXPECT_EQ(settings.sys(key::kWeldFill, 0), 0x00FFCC35);
  EXPECT_EQ(settings.sys(key::kPaperSize, 0), 15500);
}

}  // namespace
