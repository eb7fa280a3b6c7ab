// An item's remark and description read from and written to a library file.
#include <gtest/gtest.h>

#include <profilelib/LibrarySchema.h>
#include <profilelib/ProfileRemarks.h>
#include <sketchlib/ADO.h>

#include "RemarkFixture.h"

using namespace profilelib;

namespace {

TEST(ProfileRemarks, DescriptionOfTheSelectedItem) {
  RemarkLibrary lib;
  EXPECT_EQ(ProfileInfoText(lib.db, std::nullopt), "当前没有选择图形");
  // PERIM 1234.5 mm is shown as 123.450 cm; the remark is right-trimmed.
  EXPECT_EQ(ProfileInfoText(lib.db, 7),
            "型材描述:60立柱(ID:7)\n"
            "型材X轴的惯性距:      120.500cm^4\t\t型材Y轴的惯性距:       45.250cm^4\n"
            "型材X轴上抗弯距:       30.100cm^3\t\t    X轴下抗弯距:       28.900cm^3\n"
            "型材Y轴左抗弯距:       15.200cm^3\t\t    Y轴右抗弯距:       15.300cm^3\n"
            "型材X轴的面积矩:       18.750cm^3\t\t型材Y轴的面积矩:        9.500cm^3\n"
            "       型材面积:        8.125cm^2\t\t       喷涂周长:      123.450cm  \n"
            "           中心: 30.000mm,40.500mm");
  // The thermal-break profile's own row wins over its profile-table row.
  const std::string composed = ProfileInfoText(lib.db, 8);
  EXPECT_NE(composed.find("型材描述:隔热立柱(ID:8)\n型材X轴的惯性距:      300.000cm^4"), std::string::npos) << composed;
  EXPECT_NE(composed.find("喷涂周长:      200.000cm"), std::string::npos);
  EXPECT_EQ(ProfileInfoText(lib.db, 9), "型材描述:no values\n没有截面信息");
  EXPECT_EQ(ProfileInfoText(lib.db, 10), "型材描述:(空)\n没有截面信息");
  EXPECT_EQ(ProfileInfoText(lib.db, 99), "型材描述:(空)\n没有截面信息");
}

TEST(ProfileRemarks, RemarksAreStoredAsTypedAndReadBackTrimmed) {
  RemarkLibrary lib;
  EXPECT_EQ(ReadItemRemark(lib.db, 7), "60立柱");
  EXPECT_EQ(ReadItemRemark(lib.db, 10), "");
  for (const std::string remark : {"O'Brien's \"立柱\"; DROP TABLE 图库数据表;--", "多行\n备注", ""}) {
    EXPECT_TRUE(WriteItemRemark(lib.db, 7, remark));
    EXPECT_EQ(ReadItemRemark(lib.db, 7), remark);
  }
  EXPECT_EQ(libfixture::Scalar(lib.db, "SELECT COUNT(*) FROM 图库数据表"), 4);
  // Only the item's own row changes.
  EXPECT_EQ(ReadItemRemark(lib.db, 8), "隔热立柱");

  const ComposedRemark c = ReadComposedRemark(lib.db, 8);
  EXPECT_EQ(c.remark, "隔热立柱");
  EXPECT_EQ(c.length, 4.5);
  EXPECT_EQ(c.lengthText, "4.500");
  // Not a thermal-break profile, or a broken file: the defaults.
  const ComposedRemark none = ReadComposedRemark(lib.db, 7);
  EXPECT_EQ(none.remark, "");
  EXPECT_EQ(none.length, 4.0);
  EXPECT_EQ(none.lengthText, "4.0");
  ASSERT_TRUE(lib.db.Execute("DROP TABLE 复合型材参数表"));
  EXPECT_EQ(ReadComposedRemark(lib.db, 8).lengthText, "4.0");
  // A failing query gives the short form, even where the profile table has a row.
  EXPECT_EQ(ProfileInfoText(lib.db, 8), "型材描述:隔热立柱\n没有截面信息");
}

TEST(ProfileRemarks, OkFollowsTheChanges) {
  const ComposedRemark stored{"备注", 4.5, "4.500"};
  struct {
    const char* remark;
    const char* length;
    bool enabled;
  } cases[] = {
      {"备注", "4.500", false},  {"备注 ", "4.500", true},   // remark changed
      {"备注", "4.5abc", false}, {"备注", "0.05", false},    // length unchanged or too short
      {"备注", "0.06", true},    {"备注", "", false},        // no number: 0
      {"备注", "-3", false},     {"备注", "12", true},
  };
  for (auto c : cases) EXPECT_EQ(ComposedRemarkChanged(stored, c.remark, c.length), c.enabled) << c.remark << c.length;
  EXPECT_FALSE(RemarkChanged("立柱", "立柱"));
  EXPECT_TRUE(RemarkChanged("立柱", "立 柱"));
}

}  // namespace
