/*
 * Turns sets of entity ids into counts and length sums, and those into report text. The counting
 * functions open one entity at a time for read, take what they need and close it, passing over ids
 * that will not open. Block and text tallies both go through countTable, which sorts the keys and
 * counts runs of equal ones. The controllers hold the dialog fields: a count overwrites the
 * report, and the text controller also keeps the matched ids until OnExit. The length command
 * selects, sums and reports in one go.
 */
#include "Statistics.h"
#include "SpaceWalked.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "CheckUtil.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbKept.h"
#include "arx/AcEdModule.h"
#include "toolbase/Trim.h"

namespace linewright::checks {

namespace {

// Frees the whole chain that acutBuildList made, so a Filter must outlive the selection call that
// borrows its pointer.
struct RbDeleter {
  void operator()(resbuf* rb) const { acutRelRb(rb); }
};
using Filter = std::unique_ptr<resbuf, RbDeleter>;

// Three decimals, so 628.3185 gives "628.319"; snprintf cuts a number too long for the buffer
// instead of overrunning it.
std::string fixed3(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.3f", v);
  return b;
}

}  // namespace

// Sorting puts equal keys side by side, so comparing with the last entry is enough: {"b", "a",
// "b"} becomes a 1, b 2. An empty input gives an empty table.
template <class K>
std::vector<std::pair<K, int>> countTable(std::vector<K> keys) {
  std::sort(keys.begin(), keys.end());
  std::vector<std::pair<K, int>> t;
  for (auto& k : keys) {
    if (!t.empty() && t.back().first == k) ++t.back().second;
    else t.emplace_back(std::move(k), 1);
  }
  return t;
}
// The template's body is in this source file, so a key type used from another one needs its own
// instantiation here to link.
template std::vector<std::pair<std::string, int>> countTable(std::vector<std::string>);
template std::vector<std::pair<AcDbObjectId, int>> countTable(std::vector<AcDbObjectId>);

std::vector<BlockCount> countBlockReferences(const AcDbObjectIdArray& references) {
  std::vector<AcDbObjectId> blocks;
  for (const auto& id : references) {
    AcDbBlockReference* r = nullptr;
    if (acdbOpenObject(r, id, AcDb::kForRead) != Acad::eOk) continue;
    blocks.push_back(r->blockTableRecord());
    r->close();
  }
  std::vector<BlockCount> out;
  // The references are closed by now; each definition is opened once for its name, however many
  // references show it.
  for (const auto& [block, n] : countTable(std::move(blocks))) {
    BlockCount c;
    c.count = n;
    AcDbBlockTableRecord* rec = nullptr;
    // A definition that will not open keeps its count under an empty name, so the number of
    // distinct blocks stays right.
    if (acdbOpenObject(rec, block, AcDb::kForRead) == Acad::eOk) {
      c.name = rec->name();
      rec->close();
    }
    out.push_back(c);
  }
  return out;
}

std::string blockReport(const std::vector<BlockCount>& counts, const std::string& name) {
  std::string r;
  if (!name.empty()) {
    // The comparison is exact and case-sensitive: with C1 in the table, asking for "c1" reports 0.
    // An empty name leaves this line out.
    auto it = std::find_if(counts.begin(), counts.end(), [&](const BlockCount& c) { return c.name == name; });
    r = "共 " + std::to_string(it == counts.end() ? 0 : it->count) + " 个名为\"" + name + "\"的块\r\n";
  }
  r += "总共包含 " + std::to_string(counts.size()) + " 个块\r\n其中";
  for (const auto& c : counts) r += "\r\n    " + c.name + "  \t" + std::to_string(c.count) + "个";
  return r;
}

void BlockStatController::countAll() {
  LWRAPI::TellSheetWalked(acdbCurDwg());
  Filter f(acutBuildList(RTDXF0, "INSERT", 0));
  report = blockReport(countBlockReferences(selectAll(f.get())), std::string(toolbase::Trim(name)));
}

void BlockStatController::countSelection() {
  Filter f(acutBuildList(RTDXF0, "INSERT", 0));
  AcDbObjectIdArray ids;
  int rc = selectEntities("\n请选择需要统计的块实体: ", "移出", f.get(), ids);
  if (rc != RTNORM && rc != RTERROR) {
    report = "\n没有块实体.";
    return;
  }
  if (ids.empty()) {
    report = "\n没有选择.";
    return;
  }
  report = blockReport(countBlockReferences(ids), std::string(toolbase::Trim(name)));
}

// The pattern is an AutoCAD wildcard pattern, where "LB0#" matches "LB01" but not "LB10".
bool CStatStringNumber::Matches(const std::string& text, const std::string& pattern) {
  return acutWcMatch(text.c_str(), pattern.c_str()) == RTNORM;
}

TextCount countTexts(const AcDbObjectIdArray& ids, const std::string& pattern, bool includeMText) {
  TextCount c;
  std::vector<std::string> strings;
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    std::string s;
    // Stays true only for a kind that is counted. A paragraph text met while includeMText is off
    // falls through to the last branch, which clears it, so even the pattern "*" does not count
    // it.
    bool isText = true;
    if (auto* t = AcDbText::cast(e)) s = t->textString();
    else if (auto* mt = AcDbMText::cast(e); mt && includeMText) s = mt->contents();
    else if (auto* ml = arxMultileader(e); ml && includeMText) {
      // A multileader's note counts as the paragraph text it is.
      std::unique_ptr<AcDbMText> note(ml->mtext());
      isText = note != nullptr;
      if (note) s = note->contents();
    } else {
      isText = false;
    }
    if (isText && CStatStringNumber::Matches(s, pattern)) {
      // Both lists grow together, so the counts in perText add up to total.
      c.matched.push_back(id);
      strings.push_back(s);
    }
    e->close();
  }
  c.total = int(c.matched.size());
  c.perText = countTable(std::move(strings));
  return c;
}

TextCount CStatStringNumber::CountInModelSpace(AcDbDatabase* db, const std::string& pattern, bool includeMText) {
  AcDbBlockTableRecord* ms = nullptr;
  if (!db || acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return {};
  // The ids are copied out, so model space can be closed before its entities are opened.
  AcDbObjectIdArray ids = ms->entityIds();
  ms->close();
  return countTexts(ids, pattern, includeMText);
}

std::string textReport(const TextCount& c) {
  std::string r = "共 " + std::to_string(c.total) + " 个\r\n其中";
  for (const auto& [s, n] : c.perText) r += "\r\n    " + s + "  \t" + std::to_string(n) + "个";
  return r;
}

void StatWordController::init() {
  selectAfterExit = profileInt(kSection, "SELAFTEREXIT", 0) != 0;
  report = "共 0 个";
  // Drops the matches of an earlier use, which OnExit would otherwise select.
  matched.clear();
}

// The two counting methods do not check this themselves; the caller asks first.
bool StatWordController::canCount() const { return !toolbase::Trim(pattern).empty(); }

void StatWordController::countModelSpace() {
  LWRAPI::TellModelSpaceWalked(acdbCurDwg());
  TextCount c = CStatStringNumber::CountInModelSpace(acdbCurDwg(), std::string(toolbase::Trim(pattern)), includeMText);
  matched = c.matched;
  report = textReport(c);
}

bool StatWordController::countSelection() {
  // The -4 pairs bracket an OR, without which one entity would have to be of all three types.
  // Paragraph texts and multileaders pass the filter even with includeMText off; countTexts then
  // leaves them out.
  Filter f(acutBuildList(-4, "<or", RTDXF0, "TEXT", RTDXF0, "MTEXT", RTDXF0, "MULTILEADER", -4, "or>", 0));
  AcDbObjectIdArray ids;
  if (selectEntities("\n请选择文本实体: ", "移出", f.get(), ids) != RTNORM) return false;
  TextCount c = countTexts(ids, std::string(toolbase::Trim(pattern)), includeMText);
  matched = c.matched;
  report = textReport(c);
  return true;
}

void StatWordController::OnExit() {
  // The flag is stored even when nothing matched.
  writeProfileInt(kSection, "SELAFTEREXIT", selectAfterExit ? 1 : 0);
  if (!matched.empty() && selectAfterExit) gripHighlight(matched, true);
}

// A curve of a kind without its own field adds to the total alone, so the total may exceed the sum
// of the fields.
LengthSums CStatLinearObjLength::SumLengths(const AcDbObjectIdArray& ids) {
  LengthSums s;
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    if (auto* c = AcDbCurve::cast(e)) {
      double p = 0, L = 0;
      // The distance along the curve at its end parameter is its full length; a curve that fails
      // either call adds nothing.
      if (c->getEndParam(p) == Acad::eOk && c->getDistAtParam(p, L) == Acad::eOk) {
        s.total += L;
        if (AcDbLine::cast(e)) s.lines += L;
        else if (AcDbPolyline::cast(e)) s.polylines += L;
        else if (AcDbCircle::cast(e)) s.circles += L;
        else if (AcDbArc::cast(e)) s.arcs += L;
      }
    } else if (auto* m = AcDbMline::cast(e)) {
      double L = 0;
      const int n = m->numVertices();
      for (int k = 1; k < n; ++k) L += m->vertexAt(k - 1).distanceTo(m->vertexAt(k));
      if (m->closedMline() && n > 1) L += m->vertexAt(n - 1).distanceTo(m->vertexAt(0));
      s.mlines += L;
      s.total += L;
    }
    e->close();
  }
  return s;
}

std::string lengthReport(const LengthSums& s) {
  return "统计结果如下:\n直线长度:" + fixed3(s.lines) + "\n多义线长度:" + fixed3(s.polylines) + "\n圆长度:" +
         fixed3(s.circles) + "\n圆弧长度:" + fixed3(s.arcs) + "\n多线长度:" + fixed3(s.mlines) + "\n总长度:" +
         fixed3(s.total);
}

int CStatLinearObjLength::SelectLinearEntities(AcDbObjectIdArray& ids) {
  Filter f(acutBuildList(-4, "<or", RTDXF0, "LINE", RTDXF0, "LWPOLYLINE", RTDXF0, "CIRCLE", RTDXF0, "ARC", RTDXF0, "MLINE", -4, "or>", 0));
  return selectEntities("\n请选择线类实体: ", "移出", f.get(), ids);
}

void CStatLinearObjLength::Run() {
  AcDbObjectIdArray ids;
  int rc = SelectLinearEntities(ids);
  // RTERROR means that no linear entity was found, which gets a message different from a cancelled
  // selection.
  if (rc != RTNORM || ids.empty()) {
    say(rc == RTERROR ? "\n没有选择线类实体。" : "\n用户取消!");
    return;
  }
  LengthSums s = SumLengths(ids);
  arxMessageBox(lengthReport(s), "", kArxMbOk | kArxMbIconInformation);
  say("\n所选线总长度为" + fixed3(s.total));
}

}  // namespace linewright::checks
