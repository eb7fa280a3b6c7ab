// The design-code editor (check boxes applied to a selected block) and the thermal material
// editor (categories and their materials; new categories get their ids on OK).
#include "EditorFixture.h"

#include <pylexlib/SpecialEditors.h>

using namespace pylex::lib;

namespace {

using Codes = EditorFixture;

TEST_F(Codes, ACheckBoxClickAppliesToTheWholeSelectedBlock) {
  CDlg_CodesManage d(&db);
  ASSERT_TRUE(d.OnInitDialog());
  CGridkitCodeStandard& g = d.Grid();
  const int n = g.RecordCount();
  ASSERT_GE(n, 5);
  EXPECT_EQ(g.GetRowCount(), n + 2);
  EXPECT_EQ(g.GetCellText(0, 6), "金属幕墙");
  EXPECT_EQ(g.GetCellText(1, 1), "建筑结构可靠性设计统一标准");
  // Word 2047 = bits 0-10: every kind but 热工.
  EXPECT_TRUE(g.GetCheck(1, 4));
  EXPECT_FALSE(g.GetCheck(1, 15));
  ASSERT_TRUE(db.Execute("UPDATE 标准规范表 SET OPERWORD = OPERWORD | 0x8000"));  // an unshown bit
  ASSERT_TRUE(d.LoadTable());

  // Column 金属幕墙 of five codes, one box clicked off: all five off.
  g.SetSelectedRange(1, 6, 5, 6);
  g.OnCheckCell(3, 6, false);
  for (int r = 1; r <= 5; ++r) EXPECT_FALSE(g.GetCheck(r, 6)) << r;
  EXPECT_TRUE(g.GetCheck(6, 6));
  // A block over three kinds, clicked on.
  g.SetSelectedRange(2, 4, 3, 6);
  g.OnCheckCell(2, 5, true);
  for (int r = 2; r <= 3; ++r)
    for (int c = 4; c <= 6; ++c) EXPECT_TRUE(g.GetCheck(r, c)) << r << "," << c;
  EXPECT_FALSE(g.GetCheck(1, 6));
  ASSERT_TRUE(d.SaveTable());
  // Row 1: bit 2 cleared, the unshown bit 15 kept.
  EXPECT_EQ(Scalar("SELECT OPERWORD FROM 标准规范表 ORDER BY IID LIMIT 1"), std::to_string((2047 & ~4) | 0x8000));
  EXPECT_EQ(Scalar("SELECT OPERWORD FROM 标准规范表 ORDER BY IID LIMIT 1 OFFSET 2"), std::to_string(2047 | 0x8000));
}

TEST_F(Codes, TypedAndPastedValuesKeepTheRules) {
  CDlg_CodesManage d(&db);
  ASSERT_TRUE(d.OnInitDialog());
  CGridkitCodeStandard& g = d.Grid();
  const int n = g.RecordCount();
  const std::string second = g.GetCellText(2, 2);
  g.PasteTextToGrid(1, 2, second);  // a repeated number, pasted
  EXPECT_NE(g.Refusal().find("「标准号」为「" + second + "」"), std::string::npos);
  EXPECT_NE(g.GetCellText(1, 2), second);
  g.OnEndEditCell(1, 3, "1900");  // no range on a stored year
  EXPECT_EQ(g.GetCellText(1, 3), "1900");
  g.OnEndEditCell(1, 3, "二〇一八");
  EXPECT_NE(g.Refusal().find("必须是整数年份"), std::string::npos);
  EXPECT_FALSE(g.OnEditCell(1, 4));  // check cells change by clicking

  // A new code waits for a year after 1980.
  g.OnEndEditCell(n + 1, 3, "1980");
  g.OnEndEditCell(n + 1, 1, "测试规范");
  g.OnEndEditCell(n + 1, 2, "JGJ 999-2020");
  EXPECT_EQ(g.RecordCount(), n);
  EXPECT_EQ(g.NewRecordProblem(), "「发布年份」必须晚于1980年");
  g.OnEndEditCell(n + 1, 3, "1981");
  EXPECT_EQ(g.RecordCount(), n + 1);
  EXPECT_EQ(g.GetRowCount(), n + 3);
  EXPECT_EQ(g.GetCellText(n + 2, 3).size(), 4u);  // the next new record: this year
  // The fresh new-entry row at the bottom is scrolled into view.
  EXPECT_EQ(g.TakeVisibleRequest(), (std::pair<int, int>{n + 2, 0}));
  ASSERT_TRUE(d.SaveTable());
  EXPECT_EQ(Scalar("SELECT CODEYEAR || ' ' || OPERWORD || ' [' || REMARK || ']' FROM 标准规范表 WHERE CODENUMBER = ?",
                   {"JGJ 999-2020"}),
            "1981 65535 []");
}

TEST_F(Codes, RowsBelowADeletedOneKeepTheirNumbers) {
  CDlg_CodesManage d(&db);
  ASSERT_TRUE(d.OnInitDialog());
  CGridkitCodeStandard& g = d.Grid();
  const std::string third = g.GetCellText(3, 1);
  g.SetSelectedRange(2, 1, 2, 1);
  ASSERT_TRUE(d.CanDelete());
  d.OnDelete();
  EXPECT_EQ(g.GetCellText(2, 1), third);
  EXPECT_EQ(g.GetCellText(2, 0), "3");
  EXPECT_TRUE(d.CanOK());
}

class Thermal : public EditorFixture {
 protected:
  void Select(CDlg_ThermMaterialManage& d, int row) {
    d.Categories().SetSelectedRange(row, 0, row, 2);
    d.ShowMaterialsOf(row);
  }
};

TEST_F(Thermal, ANewCategoryAndItsMaterialsAreSavedWithTheCategorysId) {
  CDlg_ThermMaterialManage d(&db);
  ASSERT_TRUE(d.OnInitDialog());
  // Right after opening the material grid shows nothing and takes nothing.
  EXPECT_EQ(d.Materials().RecordCount(), 0);
  EXPECT_FALSE(d.Materials().m_bEditable);
  EXPECT_FALSE(d.Materials().OnEditCell(1, 1));

  CTableGrid& c = d.Categories();
  const int n = c.RecordCount();
  Select(d, n + 1);  // the pending category
  EXPECT_TRUE(d.Materials().m_bEditable);
  c.OnEndEditCell(n + 1, 2, "测试用");
  c.OnEndEditCell(n + 1, 1, "新类别");
  ASSERT_EQ(c.RecordCount(), n + 1);
  Select(d, n + 1);  // the category just entered (still without its id)
  CTableGrid& m = d.Materials();
  for (const char* name : {"甲", "乙", "丙"}) {
    m.OnEndEditCell(m.RecordCount() + 1, 2, "0.5");
    m.OnEndEditCell(m.RecordCount() + 1, 1, name);
  }
  EXPECT_EQ(m.RecordCount(), 3);
  EXPECT_TRUE(d.CanOK());
  ASSERT_TRUE(d.SaveAll());
  const std::string id = Scalar("SELECT ID FROM 材料类别表 WHERE 名称 = ?", {"新类别"});
  EXPECT_GT(std::stoi(id), 0);
  EXPECT_EQ(Scalar("SELECT 备注 FROM 材料类别表 WHERE 名称 = ?", {"新类别"}), "测试用");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM 材料导热系数表 WHERE 目录ID = ? AND 导热系数 = 0.5 AND 表面发射率 = 0.9", {id}), "3");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM 材料导热系数表 WHERE 目录ID < 0"), "0");
}

TEST_F(Thermal, MaterialNamesAreUniquePerCategoryAndEmissivityBelowOneWhenNew) {
  CDlg_ThermMaterialManage d(&db);
  ASSERT_TRUE(d.OnInitDialog());
  CTableGrid& m = d.Materials();
  Select(d, 1);
  ASSERT_GT(m.RecordCount(), 0);
  const std::string existing = m.GetCellText(1, 1);
  const int n = m.RecordCount();
  m.OnEndEditCell(n + 1, 3, "1.0");  // not kept in the new-entry row
  EXPECT_EQ(m.Refusal(), "「表面发射率」必须不小于0且小于1");
  EXPECT_EQ(m.GetCellText(n + 1, 3), "0.9");
  m.OnEndEditCell(n + 1, 1, existing);
  EXPECT_EQ(m.RecordCount(), n);
  EXPECT_NE(m.NewRecordProblem().find("已有「名称」"), std::string::npos);
  m.OnEndEditCell(1, 3, "1.0");  // a stored material may take 1.0
  EXPECT_EQ(m.Refusal(), "");
  EXPECT_EQ(m.GetCellText(1, 3), "1");
  // The same name in another category is accepted.
  Select(d, 2);
  const int k = m.RecordCount();
  m.OnEndEditCell(k + 1, 1, existing);
  EXPECT_EQ(m.RecordCount(), k + 1);
}

TEST_F(Thermal, OnlyAnEmptySingleCategoryCanBeDeleted) {
  CDlg_ThermMaterialManage d(&db);
  ASSERT_TRUE(d.OnInitDialog());
  CTableGrid& c = d.Categories();
  Select(d, 1);
  EXPECT_FALSE(d.CanDeleteCategory());  // it has materials
  const int n = c.RecordCount();
  Select(d, n + 1);
  c.OnEndEditCell(n + 1, 1, "空类别");
  Select(d, n + 1);
  EXPECT_TRUE(d.CanDeleteCategory());
  c.SetSelectedRange(n, 0, n + 1, 2);  // two categories
  EXPECT_FALSE(d.CanDeleteCategory());
  Select(d, n + 1);
  d.OnDeleteCategory();
  EXPECT_EQ(c.RecordCount(), n);
  EXPECT_FALSE(d.Materials().m_bEditable);
}

}  // namespace
