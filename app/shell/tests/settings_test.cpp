// Settings store, registry access class and the CAD host's demand-load registration.
#include "ShellTestKit.h"

#include <pylex/AcadRegistration.h>
#include <pylex/CPRegistry.h>
#include <pylex/Settings.h>

#include <sketchlib/XPlot.h>

using namespace pylex;

// Runs in two passes over one store file: the first Settings finds nothing there and falls back to
// defaults, the second is a new object that can know the written values only from the file. The
// loaded values land in static and global variables, so they outlast the Settings object that
// loaded them.
TEST(Settings, EmptyStoreGivesDefaultsAndValuesRoundTrip) {
  TempFolder tmp;
  Settings s(winapi::Registry(tmp / "user.txt"));
  // Both variables are set to values the load would not give them, so the checks below can tell a
  // default that was written (s_autoBackup goes from 0 to 1) from a colour that was left alone
  // because the store has no entry for it.
  XPlot::g_clrMomentFill = 0x123456;
  Settings::s_autoBackup = 0;
  EXPECT_TRUE(s.LoadStartup());
  EXPECT_EQ(Settings::s_previewRefresh, 1);
  EXPECT_EQ(Settings::s_autoBackup, 1);
  EXPECT_STREQ(XPlot::g_sFaceName, "宋体");
  EXPECT_EQ(XPlot::g_dFontHeight, 12);
  EXPECT_EQ(XPlot::g_dDispFontHeight, 11);
  EXPECT_TRUE(XPlot::g_bFillMode);
  EXPECT_EQ(XPlot::g_clrMomentFill, 0x123456u);  // the plotting library's own value
  EXPECT_EQ(s.sys(key::kCompanyName, "XXX装饰工程公司"), "XXX装饰工程公司");

  ASSERT_TRUE(s.writeString(kSystemSection, key::kFontSize, "10.5"));
  ASSERT_TRUE(s.writeString(kSystemSection, key::kDispFontSize, "abc"));
  ASSERT_TRUE(s.writeInt(kSystemSection, key::kFillMode, 7));
  // Longer than the face name may be: of the 40 characters the load keeps the first 31 and drops
  // the other nine, rather than refusing the name.
  ASSERT_TRUE(s.writeString(kSystemSection, key::kFontName, std::string(40, 'F')));
  ASSERT_TRUE(s.writeInt(kOutputSection, key::kDocType, 1));
  Settings again(winapi::Registry(tmp / "user.txt"));
  again.LoadStartup();
  EXPECT_EQ(XPlot::g_dFontHeight, 10.5);
  EXPECT_EQ(XPlot::g_dDispFontHeight, 0);  // not a number reads as 0
  EXPECT_TRUE(XPlot::g_bFillMode);         // any value but 0 is colour mode
  EXPECT_EQ(std::string(XPlot::g_sFaceName), std::string(31, 'F'));
  EXPECT_EQ(again.getInt(kOutputSection, key::kDocType, 0), 1);
  // Loading the drawing values twice changes nothing.
  const double h = XPlot::g_dFontHeight;
  again.LoadDrawingSettings();
  EXPECT_EQ(XPlot::g_dFontHeight, h);
  EXPECT_EQ(std::string(XPlot::g_sFaceName), std::string(31, 'F'));
}

// Values are written and read relative to the key made current by CreateKey or Open, so the order
// of calls matters throughout. The four CPRegistry objects share one store, and what one creates
// another can find and delete.
TEST(CPRegistry, KeysValuesAndTrees) {
  TempFolder tmp;
  winapi::Registry store(tmp / "reg.txt");
  CPRegistry reg(store, false);
  // The trailing backslash is accepted but not kept: the current key reads back without it.
  ASSERT_TRUE(reg.CreateKey("SOFTWARE\\A\\B\\"));
  EXPECT_EQ(reg.CurrentKey(), "SOFTWARE\\A\\B");
  EXPECT_TRUE(reg.WriteString("s", "文本"));
  // Written unsigned and read back signed: the 32 bits stay the same, so 0xFFFFFFFF comes out as
  // -1.
  EXPECT_TRUE(reg.WriteDword("d", 0xFFFFFFFFu));
  EXPECT_TRUE(reg.Write("pt", RegPoint{3, -4}));
  EXPECT_TRUE(reg.Write("rc", RegRect{1, 2, 3, 4}));
  EXPECT_TRUE(reg.Write("w", std::vector<std::uint16_t>{1, 65535}));
  std::string s;
  std::int32_t i = 0;
  RegPoint p;
  RegRect r;
  std::vector<std::uint16_t> w;
  EXPECT_TRUE(reg.ReadString("s", s));
  EXPECT_EQ(s, "文本");
  EXPECT_TRUE(reg.ReadInt("d", i));
  EXPECT_EQ(i, -1);
  EXPECT_TRUE(reg.Read("pt", p));
  EXPECT_EQ(p, (RegPoint{3, -4}));
  EXPECT_TRUE(reg.Read("rc", r));
  EXPECT_EQ(r, (RegRect{1, 2, 3, 4}));
  EXPECT_TRUE(reg.Read("w", w));
  EXPECT_EQ(w, (std::vector<std::uint16_t>{1, 65535}));
  EXPECT_FALSE(reg.ReadString("missing", s));
  EXPECT_EQ(reg.GetLastResult(), CPRegistry::kNotFound);

  // A missing key keeps the current one; after Close nothing is current.
  EXPECT_FALSE(reg.Open("Nope"));
  EXPECT_EQ(reg.CurrentKey(), "SOFTWARE\\A\\B");
  reg.Close();
  EXPECT_FALSE(reg.Open("X"));

  CPRegistry deep(store, false);
  // One call makes the missing levels C, D and E. The delete of SOFTWARE\A below therefore has to
  // take a whole tree with it, not just an empty key; repeated, it fails because the key is gone.
  ASSERT_TRUE(deep.CreateKey("SOFTWARE\\A\\B\\C\\D\\E"));
  CPRegistry top(store, false);
  EXPECT_TRUE(top.KeyExists("SOFTWARE\\A\\"));
  EXPECT_TRUE(top.DeleteKey("SOFTWARE\\A", 0));
  EXPECT_FALSE(top.KeyExists("SOFTWARE\\A"));
  EXPECT_FALSE(top.DeleteKey("SOFTWARE\\A", 0));

  // With true as the second argument the object only reads: creating, writing and deleting are
  // each refused, and the last result gives denied access as the reason.
  CPRegistry ro(store, true);
  EXPECT_FALSE(ro.CreateKey("K"));
  EXPECT_FALSE(ro.WriteString("v", "x"));
  EXPECT_FALSE(ro.DeleteKey("SOFTWARE", 0));
  EXPECT_EQ(ro.GetLastResult(), CPRegistry::kAccessDenied);
}

TEST(AcadRegistration, ReleaseMajor) {
  const std::pair<const char*, int> cases[] = {{"R17.2", 17}, {"17.2.54.0", 17}, {"18", 18}, {".5", 0}, {"", 0}, {"R15.0", 15}};
  for (const auto& [text, major] : cases) EXPECT_EQ(GetReleaseMajor(text), major) << text;
}

// A release key that cannot be opened is shown with the system's text for that failure, in an
// information box, and the search goes on with the next release.
TEST(AcadRegistration, AReleaseKeyThatCannotBeOpenedIsShownAndSkipped) {
  TempFolder tmp;
  winapi::Registry machine(tmp / "machine.txt");
  machine.setString("SOFTWARE\\Autodesk\\AutoCAD\\R16.0\\ACAD-201:804", "ProductName", "AutoCAD 2004");
  machine.setString("SOFTWARE\\Autodesk\\AutoCAD\\R17.2\\ACAD-7001:804", "ProductName", "AutoCAD 2009");
  // A key of the store that refuses the release R16.0 as the system refuses a key it may not read.
  struct Refusing : CPRegistry {
    using CPRegistry::CPRegistry;
    bool Open(std::string_view path) override {
      // The refused release is sent to a key the store does not hold, so the base class fails by
      // itself and sets its own result. That is why the text expected below is the one for a
      // missing file, not the one for denied access.
      return path.ends_with("R16.0") ? CPRegistry::Open("SOFTWARE\\NoSuchKey") : CPRegistry::Open(path);
    }
  };
  std::vector<std::string> shown;
  std::vector<ACADINFO> products;
  // The search gets its registry readers from the first callback, which lets Refusing take part,
  // and hands its messages to the second. It still succeeds, since one release could be read.
  ASSERT_TRUE(EnumAcadInstallations(
      products, [&] { return std::make_unique<Refusing>(machine, true); },
      [&](const std::string& text) { shown.push_back(text); }));
  EXPECT_EQ(shown, std::vector<std::string>{"系统找不到指定的文件。"});
  ASSERT_EQ(products.size(), 1u);
  EXPECT_EQ(products[0].ProductName, "AutoCAD 2009");
  // The texts of the codes a key's open answers; none for success or a code without text.
  EXPECT_EQ(SystemErrorText(CPRegistry::kAccessDenied), "拒绝访问。");
  EXPECT_EQ(SystemErrorText(CPRegistry::kSuccess), "");
  shown.clear();
  ReportSystemError(CPRegistry::kSuccess, [&](const std::string& text) { shown.push_back(text); });
  EXPECT_TRUE(shown.empty());
}

// Products are found in the machine store, while the load keys are written to and removed from the
// user store.
TEST(AcadRegistration, FindsProductsAndRegistersInOneStore) {
  TempFolder tmp;
  winapi::Registry machine(tmp / "machine.txt");
  winapi::Registry user(tmp / "user.txt");
  std::vector<ACADINFO> products;
  EXPECT_FALSE(EnumAcadInstallations(products, &machine));  // no host installed
  EXPECT_TRUE(products.empty());

  machine.setString("SOFTWARE\\Autodesk\\AutoCAD\\R15.0\\ACAD-1:804", "ProductName", "AutoCAD 2000");
  machine.setString("SOFTWARE\\Autodesk\\AutoCAD\\R15.0\\ACAD-1:804", "Release", "15.0");
  machine.setString("SOFTWARE\\Autodesk\\AutoCAD\\R17.2\\ACAD-7001:804", "ProductName", "AutoCAD 2009");
  machine.setString("SOFTWARE\\Autodesk\\AutoCAD\\R17.2\\ACAD-7001:804", "Release", "17.2.54.0");
  // This product gets no Release value on purpose; the empty Release is checked below, and no load
  // info is built for it.
  machine.setString("SOFTWARE\\Autodesk\\AutoCAD\\R19.0\\ACAD-B001:804", "ProductName", "AutoCAD 2013");
  ASSERT_TRUE(EnumAcadInstallations(products, &machine));
  ASSERT_EQ(products.size(), 3u);
  EXPECT_EQ(products[0].ProductName, "AutoCAD 2000");
  // KeyPath ends in a backslash, so the paths below append "Applications" or "Lumora" to it
  // directly.
  EXPECT_EQ(products[0].KeyPath, "SOFTWARE\\Autodesk\\AutoCAD\\R15.0\\ACAD-1:804\\");
  EXPECT_EQ(products[2].Release, "");  // unreadable value: empty

  ACADAPPINFO app;
  EXPECT_FALSE(BuildDemandLoadInfo(app, products[2], "/opt/pylex/"));
  ASSERT_TRUE(BuildDemandLoadInfo(app, products[1], "/opt/pylex/"));
  EXPECT_EQ(app.LoaderPath, "/opt/pylex/Linewright17.arx");

  // Release 17: everything under Applications, nothing under Lumora; twice leaves one set.
  const std::string apps17 = products[1].KeyPath + "Applications\\Linewright";
  ASSERT_TRUE(WriteDemandLoadKeys(app, products[1], &user));
  // A leftover planted between the two writes: if the second write only added to the Commands key,
  // the count below would be 11 instead of 10.
  user.setString(apps17 + "\\Commands", "STALE", "STALE");
  ASSERT_TRUE(WriteDemandLoadKeys(app, products[1], &user));
  EXPECT_EQ(user.getDword(apps17, "LOADCTRLS"), 2u);
  EXPECT_EQ(user.getString(apps17, "LOADER"), "/opt/pylex/Linewright17.arx");
  EXPECT_EQ(user.getString(apps17, "DESCRIPTION"), "Linewright Command Module");
  EXPECT_EQ(user.valueNames(apps17 + "\\Commands").size(), 10u);
  EXPECT_EQ(user.getString(apps17 + "\\Groups", "QZZUTILAPITOOLS"), "QZZUTILAPITOOLS");
  EXPECT_FALSE(user.keyExists(products[1].KeyPath + "Lumora"));

  // Release 15: the Applications entry points at the Lumora entry in the same (user) store.
  ACADAPPINFO app15;
  ASSERT_TRUE(BuildDemandLoadInfo(app15, products[0], "/opt/pylex/"));
  ASSERT_TRUE(WriteDemandLoadKeys(app15, products[0], &user));
  const std::string apps15 = products[0].KeyPath + "Applications\\Linewright";
  const std::string own15 = products[0].KeyPath + "Lumora\\Linewright";
  // The exact list matters: for this release the loader path, name and commands belong under the
  // Lumora key, and only REGPATH leads there.
  EXPECT_EQ(user.valueNames(apps15), (std::vector<std::string>{"LOADCTRLS", "REGPATH"}));
  EXPECT_EQ(user.getString(apps15, "REGPATH"), "\\\\HKEY_CURRENT_USER\\" + own15);
  EXPECT_EQ(user.getString(own15 + "\\Loader", "MODULE"), "/opt/pylex/Linewright15.arx");
  EXPECT_EQ(user.getString(own15 + "\\Name", "Linewright"), "Linewright");
  EXPECT_EQ(user.valueNames(own15 + "\\Commands").size(), 10u);

  // Removal goes by the product's own KeyPath, so both keys of release 15 disappear while those of
  // release 17 in the same store stay.
  EXPECT_TRUE(RemoveDemandLoadKeys("Linewright", products[0], &user));
  EXPECT_FALSE(user.keyExists(apps15));
  EXPECT_FALSE(user.keyExists(own15));
  EXPECT_TRUE(user.keyExists(apps17));
}

TEST(AcadRegistration, AFailedWriteIsReported) {
  TempFolder tmp;
  // A store whose file cannot be written: its folder is a file.
  WriteFile(tmp / "blocker", "x");
  winapi::Registry user(tmp / "blocker" / "user.txt");
  ACADINFO product{"17.0", "AutoCAD 2007", "SOFTWARE\\Autodesk\\AutoCAD\\R17.0\\ACAD-5001:804\\"};
  ACADAPPINFO app;
  // Asserted first, so that the false expected next can only come from the writing and not from
  // missing load info.
  ASSERT_TRUE(BuildDemandLoadInfo(app, product, "/opt/pylex/"));
  EXPECT_FALSE(WriteDemandLoadKeys(app, product, &user));
}
