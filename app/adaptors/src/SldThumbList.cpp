/*
 * Reads the drawings of one library folder and formats the section values of a chosen one. items_
 * and records_ are filled together and share their indices, so a change to one needs the same
 * change to the other.
 */
#include "pylexada/SldThumbList.h"

#include <sketchlib/ADO.h>

#include <cstdio>

namespace pylex::adaptors {

void CSldThumbList::LoadFolder(int folderId) {
  if (!library_) return;
  // Rows go into a local list first, so an error halfway through cannot leave a mix of two
  // folders.
  std::vector<LibItem> items;
  try {
    CADOEXRecordset rs(library_);
    rs.Open("Select 名称,SLD,ISDEL,IID,CANDEL From 图库数据表 Where 目录ID = ? ORDER BY 名称", {CADOValue(folderId)});
    for (; !rs.IsEOF(); rs.MoveNext()) {
      LibItem item;
      rs.GetFieldValue("名称", item.name);
      rs.GetFieldValue("IID", item.id);
      rs.GetFieldValue("CANDEL", item.canDel);
      CADOValue sld;
      rs.GetFieldValue("SLD", sld);
      item.sld = sld.Bytes();
      items.push_back(std::move(item));
    }
  } catch (const std::exception&) {
    return;  // the list keeps what it showed
  }
  folder_ = folderId;
  items_ = std::move(items);
  records_.clear();
  for (const LibItem& i : items_) records_.push_back({0, i.id, i.canDel});
}

// The pointer refers into records_ and is no longer valid after the next successful LoadFolder.
const LibItemRecord* CSldThumbList::GetItemRecord(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
  if (items_[static_cast<std::size_t>(index)].sld.empty()) return nullptr;
  return &records_[static_cast<std::size_t>(index)];
}

// Raises just the one character after each '^': "cm^4" becomes "cm⁴", while "^12" becomes "¹2". A
// character with no raised form is kept plain, and a '^' at the very end is dropped. UTF-8 text
// passes through whole, since no byte of a multi-byte character equals '^'.
std::string RichEditCaretSuperscript(const std::string& text) {
  static const char* const kRaised[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '^') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) break;
    const char c = text[++i];
    if (c >= '0' && c <= '9') out += kRaised[c - '0'];
    else if (c == '-') out += "⁻";
    else if (c == '+') out += "⁺";
    else out += c;
  }
  return out;
}

std::string CSldThumbList::ShowSectionInfo(int index) const {
  if (!GetItemRecord(index)) return kSectionError;
  double v[12] = {};
  try {
    CADOEXRecordset rs(library_);
    rs.Open("Select IZ,IY,WZ1,WZ2,WY1,WY2,SZ,SY,AREA,T,CX,CY FROM 型材参数表 WHERE 图形ID = ?",
            {CADOValue(items_[static_cast<std::size_t>(index)].id)});
    if (rs.IsEOF()) return kSectionError;
    // Fields are read by position, so the column order in the query must match the indices used
    // for printing below. v[9], the column T, is read but not shown; v[10] and v[11] are the
    // centre.
    for (int i = 0; i < 12; ++i) rs.GetFieldValue(i, v[i]);
  } catch (const std::exception&) {
    return kSectionError;
  }
  char buf[1024];
  std::snprintf(buf, sizeof buf,
                "型材X轴的惯性距: %12.3fcm^4\t\t型材Y轴的惯性距: %12.3fcm^4\n"
                "型材X轴上抗弯距: %12.3fcm^3\t\t    X轴下抗弯距: %12.3fcm^3\n"
                "型材Y轴左抗弯距: %12.3fcm^3\t\t    Y轴右抗弯距: %12.3fcm^3\n"
                "型材X轴的面积矩: %12.3fcm^3\t\t型材Y轴的面积矩: %12.3fcm^3\n"
                "       型材面积: %12.3fcm^2\t\t           中心: %.3fmm,%.3fmm",
                v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[10], v[11]);
  return RichEditCaretSuperscript(buf);
}

}  // namespace pylex::adaptors
