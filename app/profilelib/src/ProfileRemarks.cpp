/*
 * Reads and writes the remarks of library items, tells whether an item has a composite-profile
 * row, and formats an item's section values as text. The composite table is tied to an item
 * through MAINID, the plain profile table through 图形ID. Database exceptions are caught here and
 * turned into an empty, false or short result, so callers cannot tell a failed query from a
 * missing row.
 */
#include "profilelib/ProfileRemarks.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sketchlib/ADO.h>
#include <toolbase/Trim.h>

namespace profilelib {

namespace {

std::string textOf(const CADOValue& v) { return v.IsNull() ? std::string() : v.AsText(); }
double realOf(const CADOValue& v) { return v.IsNull() ? 0.0 : v.AsReal(); }

}  // namespace

// Only trailing blanks are trimmed. No row, a NULL remark and a failed query all give an empty
// string.
std::string ReadItemRemark(CADOEXDatabase& db, int item) {
  try {
    CADOStatement st(db, "SELECT REMARK FROM 图库数据表 WHERE IID = ?");
    st.Bind(1, item);
    if (st.Step()) return toolbase::Trim(textOf(st.GetColumn(0)), toolbase::TrimEnds::kBack);
  } catch (const CADOException&) {
  }
  return {};
}

bool WriteItemRemark(CADOEXDatabase& db, int item, const std::string& remark) {
  try {
    CADOStatement st(db, "UPDATE 图库数据表 SET REMARK = ? WHERE IID = ?");
    st.Bind(1, remark);
    st.Bind(2, item);
    st.Execute();
    return true;
  } catch (const CADOException&) {
    return false;
  }
}

// The inner join gives a row only when the item has a composite row as well; otherwise the default
// ComposedRemark comes back.
ComposedRemark ReadComposedRemark(CADOEXDatabase& db, int item) {
  ComposedRemark r;
  try {
    CADOStatement st(db,
                     "SELECT A.REMARK, B.LENGTH FROM 图库数据表 AS A, 复合型材参数表 AS B "
                     "WHERE B.MAINID = A.IID AND A.IID = ?");
    st.Bind(1, item);
    if (st.Step()) {
      r.remark = toolbase::Trim(textOf(st.GetColumn(0)), toolbase::TrimEnds::kBack);
      r.length = realOf(st.GetColumn(1));
      char b[64];
      std::snprintf(b, sizeof b, "%.3f", r.length);
      r.lengthText = b;
    }
  } catch (const CADOException&) {
    // Drops whatever was filled in before the exception, so the result is either complete or
    // default.
    r = ComposedRemark{};
  }
  return r;
}

// Also false when the query fails, as in a library below version 6, which has no composite table
// yet.
bool IsComposedItem(CADOEXDatabase& db, int item) {
  try {
    CADOStatement st(db, "SELECT * From 复合型材参数表 Where MAINID = ?");
    st.Bind(1, item);
    return st.Step();
  } catch (const CADOException&) {
    return false;
  }
}

// strtod reads the leading number and ignores the rest: "4.5mm" gives 4.5, while an empty or
// non-numeric text gives 0.
double LengthOfText(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The stored remark has its trailing blanks trimmed but the one passed in is compared as it is. A
// length counts only above 0.05, so with 4.0 stored, "5" is a change while "0" or an empty text is
// not.
bool ComposedRemarkChanged(const ComposedRemark& stored, const std::string& remark, const std::string& lengthText) {
  if (remark != stored.remark) return true;
  const double v = LengthOfText(lengthText);
  return v != stored.length && v > 0.05;
}

std::string ProfileInfoText(CADOEXDatabase& db, std::optional<int> item) {
  if (!item) return "当前没有选择图形";
  std::string remark = ReadItemRemark(db, *item);
  if (remark.empty()) remark = "(空)";
  // A thermal-break profile's own row first, even where the profile table has one too.
  std::vector<double> v;
  // The column order must match the enum below, which indexes v. Both queries take the same item
  // number, and the first row found ends the search.
  for (const char* sql :
       {"SELECT IZ,IY,WZ1,WZ2,WY1,WY2,SZ,SY,AREA,T,CX,CY,PERIM FROM 复合型材参数表 WHERE MAINID = ?",
        "SELECT IZ,IY,WZ1,WZ2,WY1,WY2,SZ,SY,AREA,T,CX,CY,PERIM FROM 型材参数表 WHERE 图形ID = ?"}) {
    try {
      CADOStatement st(db, sql);
      st.Bind(1, *item);
      if (st.Step()) {
        for (int i = 0; i < 13; ++i) v.push_back(realOf(st.GetColumn(i)));
        break;
      }
    } catch (const CADOException&) {
      break;  // a failing query gives the short form
    }
  }
  if (v.empty()) return "型材描述:" + remark + "\n没有截面信息";
  enum { IZ, IY, WZ1, WZ2, WY1, WY2, SZ, SY, AREA, T, CX, CY, PERIM };
  // A double in %12.3f takes at most 314 characters: sign, 309 digits, point and 3 decimals. T is
  // read to keep the indexes in line but is not printed.
  std::vector<char> b(remark.size() + 13 * 330 + 512);  // room for any double in %12.3f
  // PERIM is divided by 10 for its cm label, so a stored 1234 prints as 123.400cm.
  std::snprintf(b.data(), b.size(),
                "型材描述:%s(ID:%d)\n"
                "型材X轴的惯性距: %12.3fcm^4\t\t型材Y轴的惯性距: %12.3fcm^4\n"
                "型材X轴上抗弯距: %12.3fcm^3\t\t    X轴下抗弯距: %12.3fcm^3\n"
                "型材Y轴左抗弯距: %12.3fcm^3\t\t    Y轴右抗弯距: %12.3fcm^3\n"
                "型材X轴的面积矩: %12.3fcm^3\t\t型材Y轴的面积矩: %12.3fcm^3\n"
                "       型材面积: %12.3fcm^2\t\t       喷涂周长: %12.3fcm  \n"
                "           中心: %.3fmm,%.3fmm",
                remark.c_str(), *item, v[IZ], v[IY], v[WZ1], v[WZ2], v[WY1], v[WY2], v[SZ], v[SY], v[AREA],
                v[PERIM] / 10.0, v[CX], v[CY]);
  return b.data();
}

}  // namespace profilelib
