// Kitstart's dialog under the virtual display, on a machine store of its own: the installed
// hosts sorted in the list, the remembered one preselected, the help text, and 加载 registering
// the chosen host.
#include "LibraryFixtures.h"

#include <CKitstartDlg.h>
#include <arx/AcInstall.h>

#include <testsupport/WxTestEnvironment.h>

#include <gtest/gtest.h>

using namespace libfixture;
using lumora::testing::GrabScreen;

// Runs the dialog over real registry stores with two registered hosts, then clicks its buttons by
// handing events straight to their handlers, so each click has finished before the next line
// checks it. The environment variables are set before any store is opened, which keeps the test
// off the real user's settings.
TEST(CKitstartDlg, ListsTheHostsAndLoadsTheChosenOne) {
  TempDir dir;
  ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  ::setenv("LUMORA_MACHINE_CONFIG", (dir / "machine").c_str(), 1);
  // A copy of the host, so the fields not overwritten below stay equal in both.
  ArxInstallation host = arxThisInstallation(), older = host;
  older.releaseKey = "R16.2", older.productKey = "ACAD-4001:804", older.productName = "AutoCAD 2006", older.release = "16.2";
  winapi::Registry machine(winapi::RegistryRoot::LocalMachine);
  ASSERT_TRUE(arxRegisterInstallation(machine, host));
  ASSERT_TRUE(arxRegisterInstallation(machine, older));
  kitstart::Environment env = kitstart::Environment::Current();
  // Written before the environment is moved into the logic, so the dialog finds a remembered
  // choice when it starts.
  env.profile.writeString(kitstart::kSection, kitstart::kRememberedKey, host.productName);
  kitstart::Kitstart logic(std::move(env));

  auto* dialog = new kitstart::CKitstartDlg(nullptr, logic);
  ASSERT_TRUE(lumora::testing::ShowAndWait(dialog));
  EXPECT_EQ(dialog->GetTitle(), wxString::FromUTF8("卢摩拉CAD工具包自动加载设置"));
  ASSERT_EQ(dialog->Products()->GetCount(), 2u);
  // Registered second yet listed first, so the order is not that of registration.
  EXPECT_EQ(dialog->Products()->GetString(0), "AutoCAD 2006");  // sorted
  EXPECT_EQ(dialog->Products()->GetStringSelection(), wxString::FromUTF8(host.productName));
  EXPECT_TRUE(dialog->LoadButton()->IsEnabled());
  EXPECT_TRUE(dialog->UnloadButton()->IsEnabled());
  GrabScreen(dialog).SaveFile(wxString::FromUTF8((fs::temp_directory_path() / "kitstart-dialog.png").string()),
                              wxBITMAP_TYPE_PNG);

  // The about box.
  std::string about;
  // Captures the text in place of a message box, which would wait for a user.
  dialog->about = [&](const std::string& text) { about = text; };
  wxCommandEvent aboutClick(wxEVT_BUTTON, wxID_ABOUT);
  wxWindow* aboutButton = dialog->FindWindow(wxID_ABOUT);
  ASSERT_NE(aboutButton, nullptr);
  aboutClick.SetEventObject(aboutButton);
  aboutButton->GetEventHandler()->ProcessEvent(aboutClick);
  // Searching backwards from position 0 can match only there, which makes this a prefix test.
  EXPECT_EQ(about.rfind("Kitstart 1.0 版", 0), 0u) << about;

  // 加载 with the older product chosen moves the registration there.
  dialog->Products()->SetStringSelection("AutoCAD 2006");
  wxCommandEvent click(wxEVT_BUTTON, dialog->LoadButton()->GetId());
  click.SetEventObject(dialog->LoadButton());
  dialog->LoadButton()->GetEventHandler()->ProcessEvent(click);
  winapi::Registry user(winapi::RegistryRoot::CurrentUser);
  // The remembered host was preselected, so an entry under the older product alone shows that the
  // click used the current selection.
  EXPECT_EQ(arxDemandLoadApps(user, older).size(), 1u);
  EXPECT_TRUE(arxDemandLoadApps(user, host).empty());
  lumora::testing::DestroyAndWait(dialog);
}
