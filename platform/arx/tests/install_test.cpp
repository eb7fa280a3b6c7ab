// The installation record as the desktop's CAD detection finds it, and the toolkit's demand-load
// registration as the host reads it back.
#include <gtest/gtest.h>

#include <filesystem>

#include "arx/AcInstall.h"
#include "arx/AcRx.h"
#include "pylex/AcadRegistration.h"

namespace {

// Each test gets a directory named after the process id, so test programs running at the same time
// do not share stores. Two tests in one process would get the same path, one after the other, and
// TearDown empties it between them.
struct Stores : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("arx_install_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(Stores, TheDesktopFindsTheHostAndItsRegistrationLoadsTheToolkit) {
    winapi::Registry machine(dir / "machine.txt"), user(dir / "user.txt");
    ArxInstallation inst;
    inst.location = "/opt/cadhost/";
    ASSERT_TRUE(arxRegisterInstallation(machine, inst));
    // The key the host reports must be the one the record was written under. Wrapping it in
    // std::string compares the text.
    EXPECT_EQ(std::string(acrxProductKey()), inst.keyPath());

    std::vector<pylex::ACADINFO> products;
    ASSERT_TRUE(pylex::EnumAcadInstallations(products, &machine));
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0].ProductName, "cadhost");
    EXPECT_EQ(pylex::GetReleaseMajor(products[0].Release), 17);

    // Release 17: the entries lie under the product key itself.
    pylex::ACADAPPINFO app;
    ASSERT_TRUE(pylex::BuildDemandLoadInfo(app, products[0], "/opt/lumora/"));
    ASSERT_TRUE(pylex::WriteDemandLoadKeys(app, products[0], &user));
    auto apps = arxDemandLoadApps(user, inst);
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].name, "Linewright");
    // The file name joins the application's name and the release major, so 17 gives
    // Linewright17.arx and 15.0 below gives Linewright15.arx.
    EXPECT_EQ(apps[0].loader, "/opt/lumora/Linewright17.arx");
    EXPECT_EQ(apps[0].loadCtrls, 2u);
    EXPECT_EQ(apps[0].groups, std::vector<std::string>{"QZZUTILAPITOOLS"});
    EXPECT_EQ(apps[0].commands.size(), 10u);

    // An older release names its entries through REGPATH in the same store.
    ArxInstallation old = inst;
    old.releaseKey = "R15.0";
    old.release = "15.0";
    ASSERT_TRUE(arxRegisterInstallation(machine, old));
    // Emptied first, so the count of two comes from this enumeration alone.
    products.clear();
    ASSERT_TRUE(pylex::EnumAcadInstallations(products, &machine));
    ASSERT_EQ(products.size(), 2u);
    // The order of enumeration is not assumed. The reference points into products, so the vector
    // must not be cleared while r15 is in use.
    const auto& r15 = products[0].Release == "15.0" ? products[0] : products[1];
    ASSERT_TRUE(pylex::BuildDemandLoadInfo(app, r15, "/opt/lumora/"));
    ASSERT_TRUE(pylex::WriteDemandLoadKeys(app, r15, &user));
    apps = arxDemandLoadApps(user, old);
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].loader, "/opt/lumora/Linewright15.arx");
    // Ten again, not twenty: app is reused from release 17, and nothing of its earlier filling may
    // carry over.
    EXPECT_EQ(apps[0].commands.size(), 10u);

    ASSERT_TRUE(pylex::RemoveDemandLoadKeys("Linewright", products[0], &user));
    ASSERT_TRUE(arxUnregisterInstallation(machine, old));
    ASSERT_TRUE(arxUnregisterInstallation(machine, inst));
    std::string why;
    // The record went in the line above, so a second removal must fail and fill why.
    EXPECT_FALSE(arxUnregisterInstallation(machine, inst, &why));
    EXPECT_EQ(why, "没有安装记录 " + inst.keyPath()) << "a failure says why";
    EXPECT_FALSE(machine.keyExists("SOFTWARE\\Autodesk\\AutoCAD\\R17.2"));
    products.clear();
    // Finding no installation still counts as success; only the list is empty.
    EXPECT_TRUE(pylex::EnumAcadInstallations(products, &machine));
    EXPECT_TRUE(products.empty());
}

}  // namespace
