#include <exprcalc/Interpreter.h>
#include <exprcalc/PluginManager.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class ExprcalcPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("exprcalc_plugins_" + std::to_string(::getpid()));
    support_ = dir_ / "Support";
    fs::create_directories(support_);
    fs::copy_file(EXPRCALC_TEST_PLUGIN, support_ / "Sample.zdl", fs::copy_options::overwrite_existing);
    // Not a module at all, and a module name that does not match the pattern.
    std::ofstream(support_ / "Broken.zdl") << "not a shared object";
    fs::copy_file(EXPRCALC_TEST_PLUGIN, support_ / "Other.zda", fs::copy_options::overwrite_existing);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, support_;
};

TEST_F(ExprcalcPluginTest, LoadsMatchingModulesAndCallsTheEntryOncePerInterpreter) {
  PluginManager mgr;
  // The Windows-style trailing separator of the configured folder is accepted.
  EXPECT_EQ(mgr.SetInfo(support_.string() + "/", "*.zdl", "InitFunction"), 1);
  ASSERT_EQ(mgr.errors().size(), 1u);  // Broken.zdl, with its reason
  EXPECT_NE(mgr.errors()[0].find("Broken.zdl"), std::string::npos);

  QZUtil::CXInterpreter first, second;
  for (QZUtil::CXInterpreter* in : {&first, &second})
    for (auto it = mgr.GetPluginIter(); it.More(); it.Next()) it.Value().Call(in);

  // The module may stay mapped after an earlier test unloaded it (its count goes on), so the
  // calls are told apart by their order.
  const double firstCall = first.evaluate("pluginCall()").number();
  EXPECT_GE(firstCall, 1.0);
  EXPECT_EQ(second.evaluate("pluginCall()").number(), firstCall + 1);
  // Unloading at shutdown while interpreters still hold the plug-in's functions.
  mgr.UnloadAll();
  EXPECT_EQ(second.evaluate("pluginCall()").number(), firstCall + 1);
}

TEST_F(ExprcalcPluginTest, MissingEntryFolderAndUnload) {
  PluginManager mgr;
  EXPECT_EQ(mgr.SetInfo(support_.string(), "*.zdl", "NoSuchEntry"), 0);
  EXPECT_EQ(mgr.errors().size(), 2u);
  EXPECT_EQ(mgr.SetInfo((dir_ / "Absent").string(), "*.zdl", "InitFunction"), 0);
  EXPECT_FALSE(mgr.GetPluginIter().More());

  EXPECT_EQ(mgr.SetInfo(support_.string(), "*.zd?", "InitFunction"), 2);
  mgr.UnloadAll();
  EXPECT_EQ(mgr.GetCount(), 0);
  EXPECT_FALSE(mgr.GetPluginIter().More());
}

}  // namespace
