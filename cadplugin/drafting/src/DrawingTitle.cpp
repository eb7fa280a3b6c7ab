/*
 * Collects a title, scale and remark in a modal dialog, draws them at the origin as separate texts
 * and polylines and lets the user drag the result into place. The fields reach the drawing code
 * through m_s, which onOk fills, so DrawTitle has to follow an accepted dialog. Two tables tie
 * control names to profile keys; the constructor, the restoring of old values and the saving on OK
 * must agree on those names.
 */
#include "DrawingTitle.h"

#include <cmath>
#include <cstdlib>

#include "InsertLoop.h"
#include "LineKit.h"
#include "winapi/Profile.h"
#include "toolbase/Trim.h"

namespace {

constexpr const char* kSection = "CDrawingTitle";

std::string upper(std::string s) {
  // Only ASCII letters change; the bytes of a Chinese style name pass through untouched.
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// Text that does not begin with a number gives 0, which canDraw rejects; trailing characters are
// ignored, so "6 mm" counts as 6.
double number(const std::string& s) { return std::strtod(std::string(toolbase::Trim(s)).c_str(), nullptr); }

// The history boxes: control name, profile prefix, default.
struct Box {
  // The name must equal the one given to addHistoryField; the prefix gets an index appended, as in
  // "Title Value0" for the newest title.
  const char* name;
  const char* prefix;
  const char* def;
};
constexpr Box kBoxes[] = {
    {"title", "Title Value", ""},          {"scale", "Scale Value", "1:100"},    {"remark", "Desc Value", ""},
    {"titleHeight", "Title Height", "10.0"}, {"scaleHeight", "Scale Height", "6.0"}, {"remarkHeight", "Desc Height", "4.0"},
};

struct Check {
  const char* name;
  const char* key;
};
constexpr Check kChecks[] = {{"withScale", "ScaleChecked"}, {"withRemark", "DescriptionChecked"}, {"doubleLine", "DoubleLineChecked"}};

}  // namespace

// The heights are tested even for a scale or remark that is switched off, so a disabled height
// field must still hold a number above zero.
bool TitleSettings::canDraw() const {
  if (toolbase::Trim(title).empty()) return false;
  if (withRemark && toolbase::Trim(remark).empty()) return false;
  if (withScale && toolbase::Trim(scale).empty()) return false;
  return number(titleHeight) > 0 && number(scaleHeight) > 0 && number(remarkHeight) > 0;
}

std::vector<std::string> CHistoryCombo::LoadEntries(const std::string& section, const std::string& prefix) {
  std::vector<std::string> out;
  for (int i = 0; i < kMaxEntries; ++i) {
    // Missing and empty slots are skipped, so the result has no gaps and its front is the newest
    // entry.
    std::string v = arxAppProfile().getString(section, prefix + std::to_string(i), "");
    if (!v.empty()) out.push_back(v);
  }
  return out;
}

// The old entries are read in full before a slot is written. Stored A, B, C with current B becomes
// B, A, C; with six stored and a new text the oldest falls out. An empty current text adds
// nothing, and slots past the new end are deleted so that no stale value remains.
void CHistoryCombo::SaveEntries(const std::string& section, const std::string& prefix, const std::string& current) {
  std::vector<std::string> entries;
  if (!current.empty()) entries.push_back(current);
  for (const auto& e : LoadEntries(section, prefix))
    if (e != current && (int)entries.size() < kMaxEntries) entries.push_back(e);
  for (int i = 0; i < kMaxEntries; ++i) {
    const std::string key = prefix + std::to_string(i);
    if (i < (int)entries.size()) arxAppProfile().writeString(section, key, entries[i]);
    else arxAppProfile().deleteEntry(section, key);
  }
}

CDrawingTitle::CDrawingTitle() : AcEdModalDialog("标题绘制") {
  addGroup("参数设置");
  addHistoryField("title", "标  题:", {});
  addHistoryField("titleHeight", "字高:", {});
  addHistoryField("scale", "比  例:", {});
  addHistoryField("scaleHeight", "字高:", {});
  addHistoryField("remark", "备  注:", {});
  addHistoryField("remarkHeight", "字高:", {});
  addGroup("参数控制");
  addCheck("withScale", "比例");
  addCheck("withRemark", "图纸备注");
  addCheck("doubleLine", "双下划线");
  addGroup("文字样式设置");
  addChoice("style", "字体样式:", {});
  addGroup("");
  setButtonCaptions("绘制(&O)", "取消(&C)");
}

void CDrawingTitle::onInitDialog() {
  for (const auto& c : kChecks) setChecked(c.name, arxAppProfile().getInt(kSection, c.key, 0) != 0);
  for (const auto& b : kBoxes) {
    std::vector<std::string> h = CHistoryCombo::LoadEntries(kSection, b.prefix);
    setEntries(b.name, h);
    setField(b.name, h.empty() ? b.def : h.front());
  }
  // Made before the styles are listed, so that a drawing without it can offer it too.
  LWRAPI::CreateTextStyle("qunstyle", "quneng.shx", "qunchn.shx", 1, 3.0, 0.75, 0, 0);
  m_styles.clear();
  LWRAPI::GetAllTextStyle(m_styles, acdbHostApplicationServices()->workingDatabase());
  setEntries("style", m_styles);
  // The remembered style, else the toolkit's, else the standard one: the first that begins so.
  for (std::string want : {arxAppProfile().getString(kSection, "TextStyle", "QUNSTYLE"), std::string("QUNSTYLE"),
                           std::string("STANDARD")}) {
    // An empty wanted name is passed over below, because every style name begins with it.
    want = upper(want);
    for (const auto& s : m_styles)
      if (!want.empty() && upper(s).rfind(want, 0) == 0) {
        setChoice("style", s);
        return;
      }
  }
  if (!m_styles.empty()) setChoice("style", m_styles.front());
}

void CDrawingTitle::onUpdate() {
  setEnabled("scale", checked("withScale"));
  setEnabled("scaleHeight", checked("withScale"));
  setEnabled("remark", checked("withRemark"));
  setEnabled("remarkHeight", checked("withRemark"));
}

TitleSettings CDrawingTitle::current() const {
  TitleSettings s;
  s.title = field("title"), s.scale = field("scale"), s.remark = field("remark");
  s.titleHeight = field("titleHeight"), s.scaleHeight = field("scaleHeight"), s.remarkHeight = field("remarkHeight");
  s.withScale = checked("withScale"), s.withRemark = checked("withRemark"), s.doubleLine = checked("doubleLine");
  s.style = toolbase::Trim(field("style"));
  return s;
}

bool CDrawingTitle::canOk() const { return current().canDraw(); }

// m_s is replaced even when the style is refused, but the refusal comes before the profile writes,
// so a rejected OK remembers nothing.
bool CDrawingTitle::onOk() {
  m_s = current();
  bool known = false;
  for (const auto& s : m_styles) known = known || upper(s) == upper(m_s.style);
  if (!known) {
    arxMessageBox("图中没有字体样式“" + m_s.style + "”。", "标题绘制", kArxMbOk | kArxMbIconWarning);
    return false;
  }
  for (const auto& c : kChecks) arxAppProfile().writeInt(kSection, c.key, checked(c.name) ? 1 : 0);
  for (const auto& b : kBoxes) CHistoryCombo::SaveEntries(kSection, b.prefix, field(b.name));
  arxAppProfile().writeString(kSection, "TextStyle", m_s.style);
  return true;
}

// The spacing follows from the title height H. With H = 10, g is 3: the thick line is 1 wide and
// lies 3 under the title's box, the thin one 2.4 lower, and the remark starts 3 below the last
// line. The scale begins 15 to the right of the title.
bool CDrawingTitle::DrawTitle() {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db) return false;
  const double H = number(m_s.titleHeight);
  const double g = std::trunc(H / 3);  // the gap between the texts and the lines
  const std::string layer = LWRAPI::GetLayerNameFromID(db->clayer()), style = m_s.style;
  AcDbObjectIdArray ids;
  AcDbObjectId id;
  const std::string title(toolbase::Trim(m_s.title));
  if (!LWRAPI::Create_Text(layer, style, "BL", title, AcGePoint3d::kOrigin, 0, H, 1, id)) return false;
  ids.push_back(id);
  AcGePoint3d a, b;
  LWRAPI::GetTextBox(id, a, b);
  double x1 = b.x + g;
  if (m_s.withScale) {
    // If the scale text cannot be made, both corners stay equal and the lines end 1.8 H past the
    // title.
    AcGePoint3d sa, sb;
    if (LWRAPI::Create_Text(layer, style, "BL", std::string(toolbase::Trim(m_s.scale)),
                            AcGePoint3d(b.x + 1.5 * H, a.y, 0), 0, number(m_s.scaleHeight), 1, id)) {
      ids.push_back(id);
      LWRAPI::GetTextBox(id, sa, sb);
    }
    x1 = b.x + 1.8 * H + (sb.x - sa.x);
  }
  const double x0 = a.x - g, y1 = a.y - g;
  // Once added, the polyline belongs to the database and is only closed here; if adding fails it
  // is still ours to delete.
  auto underline = [&](double y, double width) {
    auto* p = new AcDbPolyline;
    p->addVertexAt(0, AcGePoint2d(x0, y), 0, width, width);
    p->addVertexAt(1, AcGePoint2d(x1, y), 0, width, width);
    AcDbObjectId lid;
    if (!LWRAPI::AddToMSpace(p, lid)) {
      delete p;
      return;
    }
    p->close();
    ids.push_back(lid);
  };
  underline(y1, H / 10);
  double lowest = y1;
  if (m_s.doubleLine) underline(lowest = y1 - 0.8 * g, 0);
  if (m_s.withRemark &&
      LWRAPI::Create_Text(layer, style, "TL", std::string(toolbase::Trim(m_s.remark)),
                          AcGePoint3d(a.x + 2 * g, lowest - g, 0), 0, number(m_s.remarkHeight), 1, id))
    ids.push_back(id);
  // ids holds only what was really added, so a drag that ends early erases the whole title and
  // nothing else.
  if (DragIntoPlace(ids, AcGePoint3d::kOrigin, false) == RTNORM) return true;
  LWRAPI::DeleteObjectIdArr(ids);
  return false;
}

namespace linewright {

void cmdDrawTitle() {
  // The toolkit's text style made by the dialog and the title itself are one change: a
  // cancelled dialog or drag leaves the drawing as it was (what OK wrote to the profile stays).
  ArxCommandChanges changes;
  CDrawingTitle dialog;
  if (dialog.doModal() != kArxIdOk) return;
  if (dialog.DrawTitle()) changes.keep();
}

}  // namespace linewright
