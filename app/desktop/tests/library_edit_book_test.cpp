// A strength edited in its table editor reaches the next calculation of a project: the book of
// the first mullion example checks against the new aluminium strength. The edit goes to the
// user's copy of the main database; the program folder's copy stays as shipped.
#include "../../shell/tests/ShellTestKit.h"

#include <pylex/PylexApp.h>
#include <pylexlib/LibraryCommands.h>
#include <pylexlib/TableEditor.h>
#include <pylexui/ReportView.h>
#include <sketchlib/ADO.h>

namespace {

const fs::path kBin = LUMORA_PROGRAM_DIR;

std::string BookOf(pylex::CPylexApp& app, const fs::path& out) {
  fs::remove_all(out);
  fs::create_directories(out);
  EXPECT_EQ(app.PrintProject(kBin / "示例" / "立柱计算示例.cwx", out.string() + "/"), 0);
  for (const auto& e : fs::directory_iterator(out)) return pylex::RtfToText(ReadFile(e.path()));
  return {};
}

std::string ShippedStrength() {
  CADOEXDatabase shipped;
  if (!shipped.Open((kBin / "PylexCommonFiles" / "PylexTem.lib").c_str())) return "<cannot open>";
  CADOStatement st(shipped, "SELECT f FROM 铝材强度表 WHERE 牌号 = '铝-6063' AND 状态 = 'T6' AND CODEID = 1");
  return st.Step() ? st.GetColumn(0).AsText() : "<none>";
}

TEST(LibraryEditBook, AnEditedAluminiumStrengthIsTheLimitOfTheNextBook) {
  TempFolder tmp;
  CaughtMessages messages(kBin);
  const std::string shipped = ShippedStrength();
  ASSERT_EQ(shipped, "140");
  pylex::CPylexApp app(pylex::Folders{kBin, tmp / "user"});
  ASSERT_TRUE(app.InitInstance(true));

  // By hand (the golden book): σ = 68.69 N/mm² against f = 140 of 6063-T6, JGJ 102-2003 表5.2.2.
  const std::string before = BookOf(app, tmp / "before");
  ASSERT_NE(before.find("= 68.69 N/mm2 ≤ f = 140 N/mm2（铝材强度表，JGJ 102-2003 表5.2.2），立柱强度满足要求"),
            std::string::npos)
      << before;

  // The aluminium editor of the desktop command, on the database the program opened.
  const pylex::lib::LibraryCommand* command = pylex::lib::FindLibraryCommand(33010);
  ASSERT_NE(command, nullptr);
  pylex::lib::CTableDialog editor(*pylex::lib::FindTableDesc(command->table));
  ASSERT_TRUE(editor.OnInitDialog());
  pylex::lib::CTableGrid& grid = editor.Grid();
  int row = -1;
  for (int r = 1; r <= grid.RecordCount(); ++r)
    if (grid.GetCellText(r, 1) == "铝-6063" && grid.GetCellText(r, 2) == "T6" && grid.GetCellText(r, 5) == "140") row = r;
  ASSERT_GT(row, 0);
  grid.OnEndEditCell(row, 5, "60");
  ASSERT_EQ(grid.Refusal(), "");
  editor.OnOK();
  EXPECT_TRUE(pylex::lib::ReloadAfterOk(*command));

  // 68.69 > 60: the same stress now fails, and the book says so against the new limit, which is
  // the user's value and not JGJ 102-2003's.
  const std::string after = BookOf(app, tmp / "after");
  EXPECT_NE(after.find("= 68.69 N/mm2 > f = 60 N/mm2（铝材强度表中用户修改的值，非规范规定值），立柱强度不满足要求"),
            std::string::npos)
      << after;
  EXPECT_EQ(after.find("f = 60 N/mm2（铝材强度表，JGJ 102-2003 表5.2.2）"), std::string::npos) << after;
  EXPECT_EQ(ShippedStrength(), shipped);
  app.ExitInstance();
}

}  // namespace
