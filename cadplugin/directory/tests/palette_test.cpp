// The directory table's palette properties: the values each takes and refuses, which are
// enabled when, and that a palette edit and a grip edit change the same property.
#include <gtest/gtest.h>

#include <memory>

#include "DirectoryTable.h"
#include "arx/AcDynProperty.h"
#include "arx/AcPropertyPalette.h"
#include "arx_test_support.h"

namespace {

using Value = ArxPropertyValue;

// Fixture with one directory table of 31 rows, titles included, in a database of its own. The
// tests reach the table through its id and the registered properties, so every read and write
// opens the entity anew and nothing is cached between steps.
struct Palette : ::testing::Test {
    AcDbDatabase db;
    AcDbObjectId table;
    // Looks a property up by the exact name the palette displays; null when no such name is
    // registered, and the callers use the result directly.
    std::shared_ptr<ArxDynamicProperty> prop(const std::string& name) {
        for (auto& p : arxDynamicProperties(VoskCDirectoryTable::desc()))
            if (p->displayName() == name) return p;
        return nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(VoskCDirectoryTable::rxInit());
        acdbHostApplicationServices()->setWorkingDatabase(&db);
        auto* t = new VoskCDirectoryTable;
        dirtable::Rows rows{{"图纸名称", "图纸编号", "图幅"}};
        for (int i = 1; i <= 30; ++i) rows.push_back({"图 " + std::to_string(i), "MQ" + std::to_string(i), "A1"});
        t->SetData(rows, dirtable::Columns(4));  // 31 rows with the titles
        table = addToModelSpace(db, t);
    }
    // The host must stop pointing at db before the fixture destroys it.
    void TearDown() override { acdbHostApplicationServices()->setWorkingDatabase(nullptr); }
    // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function returning
    // void.
    Value get(const std::string& name) {
        Value v;
        EXPECT_TRUE(prop(name)->getValue(table, v)) << name;
        return v;
    }
};

TEST_F(Palette, TenPropertiesInOneCategoryTakeWhatTheDialogsTake) {
    auto all = arxDynamicProperties(VoskCDirectoryTable::desc());
    ASSERT_EQ(all.size(), 10u);  // registered once, also after the class was loaded again
    for (auto& p : all) EXPECT_EQ(p->categoryName(), "专业属性");
    EXPECT_EQ(get("基点"), Value::ofText("0.000,0.000,0.000"));

    struct Case {
        const char* name;
        Value value;
        bool taken;
    } cases[] = {
        {"单元格高", Value::ofReal(0), false},  {"单元格高", Value::ofReal(-2), false}, {"单元格高", Value::ofReal(8), true},
        {"字高", Value::ofReal(0), false},      {"字高", Value::ofReal(2.5), true},     {"栏间距", Value::ofReal(-1), false},
        {"栏间距", Value::ofReal(0), true},     {"行数", Value::ofInteger(4), false},   {"行数", Value::ofInteger(5), true},
        {"起始行", Value::ofInteger(-1), false}, {"起始行", Value::ofInteger(32), false}, {"起始行", Value::ofInteger(31), true},
        {"起始行", Value::ofInteger(0), true},  {"标题颜色", Value::ofInteger(1), true},
        {"单元格高", Value::ofText("8"), false},  // a value of another kind
    };
    // The cases run in order on one table, so an accepted value stays for the next case and a
    // refused one must leave the value before it. The limits depend on the 31 rows: start row 31
    // is taken, 32 refused.
    for (const Case& c : cases) {
        Value before = get(c.name);
        EXPECT_EQ(prop(c.name)->setValue(table, c.value), c.taken) << c.name;
        EXPECT_EQ(get(c.name), c.taken ? c.value : before) << c.name;
    }
    EXPECT_TRUE(prop("文本颜色")->setValue(table, Value::ofInteger(0x10003)));
    EXPECT_EQ(get("文本颜色"), Value::ofInteger(3));  // the low 16 bits, unchecked
    EXPECT_EQ(prop("文本颜色")->valueName(), "ACAD_COLOR");
    // Typed coordinates change nothing.
    EXPECT_TRUE(prop("基点")->setValue(table, Value::ofText("10,10,0")));
    EXPECT_EQ(get("基点"), Value::ofText("0.000,0.000,0.000"));
}

TEST_F(Palette, GapFollowsTheSwitchAndStylesAreListedAsTheyAre) {
    auto gap = prop("栏间距"), sw = prop("是否分栏");
    EXPECT_TRUE(gap->isEnabled(table));
    ASSERT_EQ(sw->enumValues().size(), 2u);
    EXPECT_EQ(sw->enumValues()[0].first, "否");
    ASSERT_TRUE(sw->setValue(table, sw->enumValues()[0].second));
    EXPECT_FALSE(gap->isEnabled(table));
    ASSERT_TRUE(sw->setValue(table, sw->enumValues()[1].second));
    EXPECT_TRUE(gap->isEnabled(table));
    // Enabled is asked per object, so an id of another class has to answer false.
    EXPECT_FALSE(gap->isEnabled(db.modelSpaceId()));  // not a directory table

    auto style = prop("字体样式");
    // Counted first, since the database may bring styles of its own.
    size_t before = style->enumValues().size();
    AcDbTextStyleTable* st = nullptr;
    ASSERT_EQ(db.getTextStyleTable(st, AcDb::kForWrite), Acad::eOk);
    auto* rec = new AcDbTextStyleTableRecord;
    rec->setName("仿宋");
    st->add(rec);
    // Record and style table are closed before the list is asked for again; while open for write
    // they could not be opened for reading.
    rec->close();
    st->close();
    auto styles = style->enumValues();  // asked afresh: the new style is there
    ASSERT_EQ(styles.size(), before + 1);
    EXPECT_EQ(styles.back().first, "仿宋");
    ASSERT_TRUE(style->setValue(table, styles.back().second));
    EXPECT_EQ(get("字体样式"), Value::ofText("仿宋"));
}

TEST_F(Palette, PaletteAndGripsChangeTheSameRows) {
    ASSERT_TRUE(prop("行数")->setValue(table, Value::ofInteger(20)));
    {
        // Grip 3 of a 20-row table (Y = -140) dragged down one row: k2 = trunc((140 + 7) / 7) = 21.
        AcDbObjectPointer<VoskCDirectoryTable> t(table, AcDb::kForWrite);
        // The enclosing block closes the table again before the property below has to open it.
        ASSERT_EQ(t->moveGripPointsAt({3}, AcGeVector3d(0, -7, 0)), Acad::eOk);
    }
    EXPECT_EQ(get("行数"), Value::ofInteger(21));
    AcDbObjectPointer<VoskCDirectoryTable> t(table, AcDb::kForRead);
    AcDbExtents ext;
    t->getGeomExtents(ext);
    // 21 rows of height 7 put the bottom edge at -147.
    EXPECT_DOUBLE_EQ(ext.minPoint().y, -21 * 7.0);  // the geometry follows
}

TEST_F(Palette, ThePaletteShowsTheRowsAndTakesTypedValues) {
    ArxPropertyPalette palette;
    palette.show(table);
    // Positions used below: 0 base point, 1 cell height, 8 the split switch, 9 the gap.
    const auto& rows = palette.rows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[1].name, "单元格高");
    EXPECT_EQ(rows[1].value, "7");
    EXPECT_TRUE(rows[0].hasButton);
    EXPECT_EQ(rows[8].value, "是");
    EXPECT_EQ(rows[8].choices, (std::vector<std::string>{"否", "是"}));
    // Zero and negatives fail the range, the others do not read as one whole number: text after
    // the digits refuses the entry, while the blanks around 9.5 further down are accepted.
    for (const char* refused : {"0", "-1", "abc", "", "7 mm"}) EXPECT_FALSE(palette.edit(1, refused)) << refused;
    EXPECT_EQ(palette.rows()[1].value, "7");
    EXPECT_TRUE(palette.edit(1, " 9.5 "));
    EXPECT_EQ(palette.rows()[1].value, "9.5");
    {
        // Read from the entity itself, to show that the edit went beyond the palette's own rows.
        AcDbObjectPointer<VoskCDirectoryTable> t(table, AcDb::kForRead);
        EXPECT_EQ(t->GetCellHeight(), 9.5);
    }
    EXPECT_TRUE(palette.edit(8, "否"));
    EXPECT_FALSE(palette.rows()[9].enabled);  // the gap of a single-block table
    // 10 would be a valid gap; it is refused because the switch has just disabled the row.
    EXPECT_FALSE(palette.edit(9, "10"));
    EXPECT_FALSE(palette.edit(8, "也许"));
    // A null id stands for nothing selected and empties the palette.
    palette.show(AcDbObjectId());
    EXPECT_TRUE(palette.rows().empty());
}

}  // namespace
