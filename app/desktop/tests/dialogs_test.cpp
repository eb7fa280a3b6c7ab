// The book dialog's settings, tree and record; the data console's two consoles over a check
// point's interpreter; the help pane's examples and hints.
#include "KernelTestKit.h"

#include <exprcalc/Interpreter.h>
#include <pylex/GlobalWinFunc.h>
#include <pylex/Settings.h>
#include <pylexui/BookDialog.h>
#include <winapi/Folders.h>
#include <pylexui/DataConsole.h>
#include <pylexui/HelpPane.h>

#include <fstream>
#include <unistd.h>

using namespace pylex;
namespace fs = std::filesystem;

namespace {

// A project of two structures: the first holds the base fixture's check point and 点二, the second
// holds 点三. The order of creation is the tree order that the tests expect.
class BookDialog : public CheckPointFixture {
 protected:
  void SetUp() override {
    CheckPointFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this test the
    // lines below could use a check that was never set.
    if (HasFatalFailure()) return;
    fs::create_directories(tmp / "out");
    s1 = check->GetQUNWallStruct();
    second = new QUNWallCheck(s1, "点二");
    s2 = new QUNWallStruct(project.get(), "幕墙二");
    third = new QUNWallCheck(s2, "点三");
  }
  void TearDown() override {
    fs::remove_all(tmp);
    CheckPointFixture::TearDown();
  }

  // The process id keeps test programs running side by side apart. tmp has to be declared before
  // settings, whose initializer uses it.
  fs::path tmp = fs::temp_directory_path() / ("pylexui_book_" + std::to_string(::getpid()));
  Settings settings{winapi::Registry(tmp / "settings.txt")};
  QUNWallStruct* s1 = nullptr;
  QUNWallStruct* s2 = nullptr;
  QUNWallCheck* second = nullptr;
  QUNWallCheck* third = nullptr;
};

// Follows one dialog from stored settings to its result, then opens a second one to see what was
// stored.
TEST_F(BookDialog, OpensTickedWritesBackAndTakesTheTickedCheckPointsInTreeOrder) {
  // This folder is never created, which forces the dialog to choose another one.
  settings.writeString(kOutputSection, key::kLastOutFilePath, (tmp / "gone").string());
  settings.writeInt(kOutputSection, key::kDocType, 1);
  settings.writeInt(kOutputSection, key::kOutputChoice, 1);  // the disabled choice
  CDocTypeControlDlg dlg(settings, project.get(), tmp / "project.cwx", "/opt/pylex");
  EXPECT_EQ(dlg.Folder(), tmp.string());  // the stored folder is gone: the project's
  EXPECT_EQ(dlg.docType, 1);
  EXPECT_EQ(dlg.OutputChoice(), 0);
  EXPECT_FALSE(dlg.SetOutputChoice(1));
  EXPECT_TRUE(dlg.SetOutputChoice(2));

  CXTreeItem* root = dlg.Tree().GetRootItem();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_TRUE(root->expanded && root->children[0]->expanded);
  EXPECT_EQ(root->check, kChecked);
  // Unticking the first structure excludes exactly its check points.
  dlg.Tree().ToggleCheck(root->children[0].get());
  // Position 1 is 点二, created after the fixture's own check point.
  EXPECT_EQ(root->children[0]->children[1]->check, kUnchecked);
  // The second structure is still ticked, so the root is neither checked nor unchecked.
  EXPECT_EQ(root->check, kPartial);
  dlg.Tree().ToggleCheck(root->children[0]->children[1].get());  // 点二 again
  // Given with a trailing slash on purpose: the output folder below must end in exactly one, and
  // the stored folder in none.
  dlg.SetFolder((tmp / "out/").string());
  EXPECT_EQ(settings.getInt(kOutputSection, key::kOutputChoice, -1), 1);  // nothing written yet
  ASSERT_TRUE(dlg.OnOK());
  // The fixture's check point was unticked with its structure and only 点二 was ticked again, which
  // leaves one check point from each structure.
  EXPECT_EQ(dlg.GetOutputSettings().checkPoints, (std::vector<QUNWallCheck*>{second, third}));
  EXPECT_EQ(dlg.GetOutputSettings().folder, (tmp / "out").string() + "/");
  EXPECT_EQ(settings.getInt(kOutputSection, key::kOutputChoice, -1), 2);
  EXPECT_EQ(settings.getString(kOutputSection, key::kLastOutFilePath, ""), (tmp / "out").string());

  // The stored folder comes back; nothing ticked or no folder disables OK.
  CDocTypeControlDlg again(settings, project.get(), tmp / "project.cwx", "/opt/pylex");
  EXPECT_EQ(again.Folder(), (tmp / "out").string());
  // The dialog opens with everything ticked, so one toggle of the root unticks the whole tree.
  again.Tree().ToggleCheck(again.Tree().GetRootItem());
  EXPECT_FALSE(again.IsOkEnabled());
  EXPECT_FALSE(again.OnOK());
  // Ticks everything again, so that the empty folder is the only reason left for disabling OK.
  again.Tree().ToggleCheck(again.Tree().GetRootItem());
  again.SetFolder("");
  EXPECT_FALSE(again.IsOkEnabled());
}

// The structure alone is not enough: without a check point there is nothing to output, although a
// folder is set.
TEST_F(BookDialog, AProjectWithoutCheckPointsLeavesOkDisabled) {
  QUNWallContext empty("空工程");
  new QUNWallStruct(&empty, "结构");
  CDocTypeControlDlg dlg(settings, &empty, {}, tmp);
  EXPECT_EQ(dlg.Folder(), winapi::homeFolder().string());  // no project file: the user's own folder
  EXPECT_FALSE(dlg.IsOkEnabled());
}

// Drives the consoles through single characters, so the tests pass through the same TypeChar path
// for text, backspace and Enter.
class Console : public CheckPointFixture {
 protected:
  // Types a line as the keyboard would, Enter included.
  static void Type(CConsoleEdit& edit, const std::string& line) {
    for (std::size_t i = 0; i < line.size();) {
      const auto c = static_cast<unsigned char>(line[i]);
      // The lead byte tells the length of a UTF-8 character, so 点, whose first byte is 0xE7, is
      // sent as one piece of three bytes.
      const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      edit.TypeChar(line.substr(i, n));
      i += n;
    }
    edit.TypeChar("\n");
  }
};

TEST_F(Console, DefinitionsEchoAndReachTheExpansion) {
  CDataConsole console(check->GetInterpreter());
  CInterpreterView& cmd = console.Command();
  CExpandView& exp = console.Expand();
  EXPECT_EQ(cmd.Text(), kCommandPrompt);
  EXPECT_EQ(exp.Text(), kExpandPrompt);

  Type(cmd, "  KB_W = 12.5 ");
  // The typed line stays as it was, spaces included, while the answer comes without the outer
  // spaces.
  EXPECT_EQ(cmd.Text(), "Command >   KB_W = 12.5 \nKB_W = 12.5\nCommand > ");
  Type(cmd, "KB_W*2");
  EXPECT_NE(cmd.Text().find("KB_W*2\n25\nCommand > "), std::string::npos) << cmd.Text();
  Type(cmd, "");  // an empty line only gives a new prompt
  EXPECT_TRUE(cmd.Text().ends_with("25\nCommand > \nCommand > "));
  Type(cmd, "nosuch(1");
  // The error says what went wrong.
  const std::string answer = cmd.Text().substr(cmd.Text().rfind("nosuch(1\n") + 9);
  // "Error! " takes 7 characters, and the line break with the prompt 1 + 10; a size above 18 means
  // that some explanation stands between them.
  EXPECT_TRUE(answer.starts_with("Error! ") && answer.size() > 7 + 1 + 10 && answer.ends_with("\nCommand > "))
      << cmd.Text();
  // The definition stays in the check point's interpreter.
  EXPECT_EQ(Value(check, "KB_W"), "12.5");

  // Only the part inside ${} is calculated, 12.5 * 2 = 25, using the definition typed in the other
  // console; the text around it is kept.
  Type(exp, "W=${KB_W*2}cm^3");
  EXPECT_NE(exp.Text().find("-------------------------RESULT-------------------------\nW=25cm^3\n"),
            std::string::npos)
      << exp.Text();
  // The console text keeps "cm^3", but the formatted result drops the caret and raises the 3,
  // which the loop below looks for among the runs.
  EXPECT_EQ(PlainText(console.Result()), "W=25cm3\n");
  bool raised = false;
  for (const auto& r : console.Result()[0].runs) raised |= r.superscript && r.text == "3";
  EXPECT_TRUE(raised);
  // The call is never closed, so the expansion fails; the console must still end with a fresh
  // prompt.
  Type(exp, "${nosuch(}");
  EXPECT_NE(exp.Text().find("-------------------------ERROR--------------------------\n"), std::string::npos);
  EXPECT_EQ(PlainText(console.Result()), "解析错误,请仔细检查！\n");
  EXPECT_TRUE(exp.Text().ends_with(kExpandPrompt));
}

TEST_F(Console, ThePromptIsProtectedAndExitAndClsWork) {
  CDataConsole console(check->GetInterpreter());
  CInterpreterView& cmd = console.Command();
  int exits = 0;
  console.onExit = [&] { ++exits; };
  const std::size_t start = cmd.InputStart();
  cmd.TypeChar("\b");  // backspace at the prompt deletes nothing
  EXPECT_EQ(cmd.Text(), kCommandPrompt);
  // With no input yet there is nothing to the left to move to, so the key is refused until a
  // character has been typed.
  EXPECT_FALSE(cmd.AllowKey(CConsoleEdit::kLeft));
  EXPECT_FALSE(cmd.AllowKey(CConsoleEdit::kDelete));
  cmd.TypeChar("a");
  EXPECT_TRUE(cmd.AllowKey(CConsoleEdit::kLeft));
  // A selection across the prompt is narrowed to the input.
  cmd.SetSel(2, cmd.Length());
  cmd.TypeChar("\b");
  EXPECT_EQ(cmd.Text(), kCommandPrompt);
  // Typing inside old output appends at the end.
  cmd.SetSel(1, 1);
  cmd.TypeChar("x");
  EXPECT_EQ(cmd.Text(), std::string(kCommandPrompt) + "x");
  // Output and prompt were not touched, so the input still begins where it did at the start.
  EXPECT_EQ(cmd.InputStart(), start);
  cmd.Paste("y");
  EXPECT_EQ(cmd.Text(), std::string(kCommandPrompt) + "xy");
  // Enters the leftover "xy", so that cls below starts on an empty input line.
  Type(cmd, "");
  Type(cmd, "cls");
  EXPECT_EQ(cmd.Text(), kCommandPrompt);
  // Spaces around the command do not keep it from being recognized.
  Type(cmd, "  exit ");
  EXPECT_EQ(exits, 1);
  // Both consoles report through the same onExit, hence the count of 2.
  Type(console.Expand(), "exit");
  EXPECT_EQ(exits, 2);
}

TEST(HelpPane, ExamplesOpenWhenThereAndHintsPopUp) {
  const fs::path prog = fs::temp_directory_path() / ("pylexui_help_" + std::to_string(::getpid()));
  fs::create_directories(prog / kExampleFolder);
  // Only the second example exists on disk, so the first one listed can serve as the missing case.
  std::ofstream(prog / kExampleFolder / "立柱计算示例2.cwx") << "x";
  CDynamicHelpViewBar pane(prog);
  ASSERT_EQ(pane.Items().size(), 2u);
  EXPECT_EQ(pane.Items()[0].caption, "工程示例");
  ASSERT_EQ(pane.Examples().size(), 7u);
  std::vector<fs::path> opened;
  std::vector<std::string> hints;
  pane.openDocument = [&](const fs::path& p) {
    opened.push_back(p);
    return true;
  };
  pane.showHint = [&](const std::string& t) { hints.push_back(t); };
  EXPECT_FALSE(pane.OnSelect(*pane.Examples()[0]));  // not there: passed over
  EXPECT_TRUE(pane.OnSelect(*pane.Examples()[1]));
  // A single entry also shows that the missing example never reached openDocument.
  EXPECT_EQ(opened, std::vector<fs::path>{prog / "示例" / "立柱计算示例2.cwx"});
  EXPECT_FALSE(pane.OnSelect(pane.Items()[1]));  // a folder
  EXPECT_TRUE(pane.OnSelect(pane.Items()[1].children[1]));
  // Selecting the folder before gave no hint, so the list holds only the hint of the chosen child.
  EXPECT_EQ(hints, std::vector<std::string>{
                       "选择工程控制框中的[产品结构]条目，点鼠标右键可以添加该结构强度效核处的相关计算信息"});
  EXPECT_TRUE(pane.OnCommand(kCmdHelpIndex));
  fs::remove_all(prog);
}

}  // namespace
