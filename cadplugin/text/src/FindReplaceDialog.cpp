/*
 * Runs a find and replace over the drawing's texts in two modal stages. The first dialog turns its
 * controls into a FindCriteria, collects and filters the hits, and keeps the current view; after
 * it closes with OK, a small bar steps through its own copy of the hits, and the view is put back
 * once the bar closes. Replace-all takes a shorter path: it changes the texts inside the first
 * dialog and ends it with a separate code, so the bar does not open. Settings go to the
 * application profile on both paths, but not on cancel. A picked selection set is owned by the
 * dialog, with m_noSelection telling whether there is one to free.
 */
#include "FindReplaceDialog.h"
#include "SpaceWalked.h"

#include <algorithm>
#include <memory>

#include "LineKit.h"
#include "TextTool.h"
#include "arx/AcEd.h"
#include "winapi/Profile.h"
#include "toolbase/Trim.h"

namespace linewright::text {

namespace {

// The caption doubles as the value: choice("range") is compared with these strings, entry 0 for
// the whole drawing and entry 1 for a picked set, so their order matters.
const char* const kRanges[] = {"全图", "选择集"};

std::vector<std::string> FillAlignStyles() {
  std::vector<std::string> names;
  for (const auto& a : alignStyles()) names.push_back(a.name);
  return names;
}

// The text styles of the working drawing in table order, erased ones left out.
std::vector<TextStyles> FillTextStyles() {
  // A missing database or table gives an empty list. Each record is closed before the next is
  // opened, and the table is closed last, after the iterator is gone.
  std::vector<TextStyles> rows;
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbTextStyleTable* table = nullptr;
  if (!db || db->getTextStyleTable(table, AcDb::kForRead) != Acad::eOk) return rows;
  AcDbSymbolTableIterator* raw = nullptr;
  if (table->newIterator(raw) == Acad::eOk) {
    // newIterator hands over ownership, so the pointer is wrapped at once; the early continue
    // below cannot leak it.
    std::unique_ptr<AcDbSymbolTableIterator> it(raw);
    for (it->start(); !it->done(); it->step()) {
      AcDbTextStyleTableRecord* r = nullptr;
      if (it->getRecord(r, AcDb::kForRead) != Acad::eOk) continue;
      TextStyles row;
      r->getName(row.name);
      row.id = r->objectId();
      r->close();
      rows.push_back(row);
    }
  }
  table->close();
  return rows;
}

winapi::Profile& profile() { return arxAppProfile(); }

// One side of the dialog ("find" or "replace") and its profile keys.
struct Side {
  const char* prefix;      // control names
  const char* heightKey;   // the numeric texts
  const char* factorKey;
  const char* heightOnKey;  // the check boxes
  const char* styleOnKey;
  const char* factorOnKey;
  const char* alignOnKey;
};
// The initialisers are positional and must follow the field order of Side. FindTextStyle and
// FindTextAlignment hold the state of check boxes, not the chosen style or alignment, which is not
// stored.
const Side kFind{"find", "FindTextHeight", "FindTextFactor", "FindTextHeightCtrl", "FindTextStyle",
                 "FindTextFactorCtrl", "FindTextAlignment"};
const Side kReplace{"replace", "ReplaceTextHeight", "ReplaceTextFactor", "ReplaceTextHeightCtrl", "ReplaceTextStyle",
                    "ReplaceTextFactorCtrl", "ReplaceTextAlignment"};

// Joins the side's prefix and a suffix into a control name: kFind with "HeightOn" gives
// "findHeightOn". The constructor, the settings and form() all build names this way, so a suffix
// has to change in all of them together.
std::string name(const Side& s, const char* what) { return std::string(s.prefix) + what; }

struct Option {
  const char* control;
  const char* key;
};
// The keys are the names the settings are stored under, spelling included. After a change to one,
// the stored value is no longer found and its box opens unchecked.
const Option kOptions[] = {{"matchCase", "CaseSentivite"},
                           {"wholeString", "MatchAll"},
                           {"dimensions", "SearchDimension"},
                           {"blocks", "SearchBlock"}};

}  // namespace

std::vector<std::string> loadHistory(const std::string& prefix, std::string& shown) {
  std::vector<std::string> recent;
  for (int i = 0; i < kHistoryLength; ++i) {
    std::string e = profile().getString(kFindReplaceSection, prefix + std::to_string(i), "");
    // The first empty entry ends the list, so the stored keys must run without gaps from 0;
    // saveHistory keeps them so.
    if (e.empty()) break;
    recent.push_back(e);
  }
  shown = profile().getString(kFindReplaceSection, prefix, "");
  return recent;
}

// Example: with recent A, B, C and text B the list becomes B, A, C, and keys 3 to 9 are deleted.
// An eleventh distinct text pushes out the oldest. A blank text leaves the order alone but is
// still stored as the text shown.
void saveHistory(const std::string& prefix, const std::string& text, std::vector<std::string> recent) {
  if (!toolbase::Trim(text).empty()) {
    recent.erase(std::remove(recent.begin(), recent.end(), text), recent.end());
    recent.insert(recent.begin(), text);
  }
  if (recent.size() > size_t(kHistoryLength)) recent.resize(kHistoryLength);
  for (int i = 0; i < kHistoryLength; ++i) {
    std::string key = prefix + std::to_string(i);
    if (size_t(i) < recent.size()) profile().writeString(kFindReplaceSection, key, recent[i]);
    else profile().deleteEntry(kFindReplaceSection, key);
  }
  profile().writeString(kFindReplaceSection, prefix, text);
}

// ---- the dialog ----

CDlg_FindReplaceText::CDlg_FindReplaceText() : AcEdModalDialog("文字查找替换") {
  // Builds the same eight controls for either side, differing only in the name prefix. The style
  // list starts empty because its entries depend on the working drawing; onInitDialog fills it.
  auto side = [this](const Side& s) {
    addCheck(name(s, "HeightOn"), "文字高度:");
    addField(name(s, "Height"), "", "3.000");
    addCheck(name(s, "StyleOn"), "字体样式:");
    addChoice(name(s, "Style"), "", {});
    addCheck(name(s, "WidthOn"), "宽度比例:");
    addField(name(s, "Width"), "", "0.75");
    addCheck(name(s, "AlignOn"), "对齐方式:");
    addChoice(name(s, "Align"), "", FillAlignStyles());
  };
  addGroup("查找内容");
  addHistoryField("find", "查找文字:", {});
  side(kFind);
  addGroup("替换为", true);
  addHistoryField("replace", "替换文字:", {});
  side(kReplace);
  addGroup("搜索选项");
  addCheck("matchCase", "区分大小写");
  addCheck("wholeString", "匹配整个字符串");
  addCheck("dimensions", "搜索尺寸文本");
  addCheck("blocks", "搜索图块中文本");
  addGroup("搜索范围", true);
  addChoice("range", "", {kRanges[0], kRanges[1]}, kRanges[0], true);
  addButton("Select", "选择文字实体", [this] { OnSelectTexts(); });
  addGroup("");
  addRowButton("ReplaceAll", "全部替换(&A)", [this] { OnReplaceAll(); });
  setButtonCaptions("开始查找(&F)", "取消(&C)");
}

CDlg_FindReplaceText::~CDlg_FindReplaceText() { FreeSelection(); }

void CDlg_FindReplaceText::FreeSelection() {
  // The flag guards against freeing twice: a set is released only while one is owned, and
  // afterwards both flags say there is none. This makes repeated calls harmless, including the one
  // from the destructor.
  if (!m_noSelection) acedSSFree(m_ss);
  m_noSelection = true;
  m_form.selectionHeld = false;
}

void CDlg_FindReplaceText::onInitDialog() {
  // The rows stay in table order with their ids for form() to pass on; only the separate list of
  // names is sorted for display.
  m_form.styles = FillTextStyles();
  std::vector<std::string> names;
  for (const auto& s : m_form.styles) names.push_back(s.name);
  std::sort(names.begin(), names.end());  // the style lists are sorted, the table is not
  // Each list starts on its first entry.
  const auto fill = [this](const char* list, const std::vector<std::string>& entries) {
    setEntries(list, entries);
    if (!entries.empty()) setChoice(list, entries.front());
  };
  fill("findStyle", names);
  fill("replaceStyle", names);
  fill("findAlign", FillAlignStyles());
  fill("replaceAlign", FillAlignStyles());
  // Comes last so that the stored values replace the defaults set while building the controls. The
  // style and alignment lists keep their first entry, as no choice is stored for them.
  LoadSettings();
}

void CDlg_FindReplaceText::LoadSettings() {
  for (const Side* s : {&kFind, &kReplace}) {
    setField(name(*s, "Height"), profile().getString(kFindReplaceSection, s->heightKey, "3.000"));
    setField(name(*s, "Width"), profile().getString(kFindReplaceSection, s->factorKey, "0.75"));
    setChecked(name(*s, "HeightOn"), profile().getInt(kFindReplaceSection, s->heightOnKey, 0) != 0);
    setChecked(name(*s, "StyleOn"), profile().getInt(kFindReplaceSection, s->styleOnKey, 0) != 0);
    setChecked(name(*s, "WidthOn"), profile().getInt(kFindReplaceSection, s->factorOnKey, 0) != 0);
    setChecked(name(*s, "AlignOn"), profile().getInt(kFindReplaceSection, s->alignOnKey, 0) != 0);
  }
  for (const Option& o : kOptions) setChecked(o.control, profile().getInt(kFindReplaceSection, o.key, 0) != 0);
  // Stored as 1 for the whole drawing and 0 for a selection set, so a profile without the key
  // opens on the whole drawing.
  int range = profile().getInt(kFindReplaceSection, "SearchRange", 1);
  // A stored selection-set range opens without a set: Find waits for a pick.
  setChoice("range", range <= 0 ? kRanges[1] : kRanges[0]);
  std::string shown;
  std::vector<std::string> recent = loadHistory("FindText Value", shown);
  setEntries("find", recent);
  setField("find", shown);
  recent = loadHistory("ReplaceText Value", shown);
  setEntries("replace", recent);
  setField("replace", shown);
}

void CDlg_FindReplaceText::SaveSettings() {
  for (const Side* s : {&kFind, &kReplace}) {
    profile().writeString(kFindReplaceSection, s->heightKey, field(name(*s, "Height")));
    profile().writeString(kFindReplaceSection, s->factorKey, field(name(*s, "Width")));
    profile().writeInt(kFindReplaceSection, s->heightOnKey, checked(name(*s, "HeightOn")));
    profile().writeInt(kFindReplaceSection, s->styleOnKey, checked(name(*s, "StyleOn")));
    profile().writeInt(kFindReplaceSection, s->factorOnKey, checked(name(*s, "WidthOn")));
    profile().writeInt(kFindReplaceSection, s->alignOnKey, checked(name(*s, "AlignOn")));
  }
  for (const Option& o : kOptions) profile().writeInt(kFindReplaceSection, o.key, checked(o.control));
  profile().writeInt(kFindReplaceSection, "SearchRange", choice("range") == kRanges[0]);
  for (const char* box : {"find", "replace"}) {
    std::string prefix = std::string(box) == "find" ? "FindText Value" : "ReplaceText Value";
    // The dialog keeps no history of its own: the earlier texts are read back from the entries of
    // the box itself, then merged with the current text by saveHistory.
    std::vector<std::string> recent;
    for (const auto& c : controls())
      if (c.name == box) recent = c.entries;
    saveHistory(prefix, field(box), recent);
  }
}

FindReplaceForm CDlg_FindReplaceText::form() const {
  // Starts from m_form because the style rows and selectionHeld live there and not in controls;
  // everything else is read fresh from the controls into the copy, leaving m_form untouched.
  FindReplaceForm f = m_form;
  f.findText = field("find");
  f.replaceText = field("replace");
  auto side = [this](const Side& s, TextProperties& p) {
    p.height = checked(name(s, "HeightOn"));
    p.heightText = field(name(s, "Height"));
    p.style = checked(name(s, "StyleOn"));
    p.styleName = choice(name(s, "Style"));
    p.width = checked(name(s, "WidthOn"));
    p.widthText = field(name(s, "Width"));
    p.alignment = checked(name(s, "AlignOn"));
    p.alignmentName = choice(name(s, "Align"));
  };
  side(kFind, f.find);
  side(kReplace, f.replace);
  f.matchCase = checked("matchCase");
  f.wholeString = checked("wholeString");
  f.searchDimensions = checked("dimensions");
  f.searchBlocks = checked("blocks");
  f.wholeDrawing = choice("range") == kRanges[0];
  return f;
}

void CDlg_FindReplaceText::onUpdate() {
  // The range is handled before form() is called below: switching to the whole drawing frees the
  // set and clears selectionHeld, and the enabling of both buttons must be judged on that new
  // state.
  if (choice("range") == kRanges[0]) OnWholeDrawing();
  else OnSelectionSet();
  for (const Side* s : {&kFind, &kReplace}) {
    setEnabled(name(*s, "Height"), checked(name(*s, "HeightOn")));
    setEnabled(name(*s, "Style"), checked(name(*s, "StyleOn")));
    setEnabled(name(*s, "Width"), checked(name(*s, "WidthOn")));
    setEnabled(name(*s, "Align"), checked(name(*s, "AlignOn")));
  }
  const FindReplaceForm f = form();
  OnUpdateFind(f);
  OnUpdateReplaceAll(f);
}

// Switching to the whole drawing lets go of a picked set.
void CDlg_FindReplaceText::OnWholeDrawing() {
  if (!m_noSelection) FreeSelection();
  setEnabled("Select", false);
}

void CDlg_FindReplaceText::OnSelectionSet() { setEnabled("Select", true); }

void CDlg_FindReplaceText::OnUpdateFind(const FindReplaceForm& f) { setEnabled("OK", f.findEnabled()); }

void CDlg_FindReplaceText::OnUpdateReplaceAll(const FindReplaceForm& f) {
  setEnabled("ReplaceAll", f.replaceAllEnabled());
}

FindCriteria CDlg_FindReplaceText::GetCriteria() const { return form().criteria(); }

void CDlg_FindReplaceText::OnSelectTexts() {
  // The old set goes first, so a cancelled or failed pick leaves the dialog with no set rather
  // than the previous one.
  FreeSelection();
  if (!beginEditorCommand()) return;
  ads_name ss;
  if (acedSSGet(nullptr, nullptr, nullptr, nullptr, ss) == RTNORM) {
    Adesk::Int32 n = 0;
    acedSSLength(ss, &n);
    // ads_name is an array type and cannot be assigned whole, so its two elements are copied.
    m_ss[0] = ss[0], m_ss[1] = ss[1];
    m_noSelection = false;
    // A set with no members is still owned and has to be freed, but it does not count as held.
    m_form.selectionHeld = n > 0;
  }
  completeEditorCommand();
}

AcDbObjectIdArray CDlg_FindReplaceText::CollectTexts(const FindCriteria& c) {
  if (choice("range") == kRanges[0]) {
    LWRAPI::TellModelSpaceWalked(acdbHostApplicationServices()->workingDatabase());
    return collectTexts(acdbHostApplicationServices()->workingDatabase(), c);
  }
  AcDbObjectIdArray ids;
  if (!m_noSelection) ids = collectTexts(m_ss, c);  // frees the set
  // The set has already been freed by collectTexts, so only the flags are reset; calling
  // FreeSelection here would free it a second time. A further search over a selection needs a new
  // pick.
  m_noSelection = true;
  m_form.selectionHeld = false;
  return ids;
}

bool CDlg_FindReplaceText::onOk() {
  SaveSettings();
  // Taken before the collecting, which uses up the set and clears selectionHeld. It is kept in a
  // member because the bar is built from it after this dialog has closed.
  m_criteria = GetCriteria();
  m_hits = CollectTexts(m_criteria);
  FilterTexts(m_criteria, m_hits);
  // The view is recorded now, before the bar starts zooming to hits, so that FindReplaceText can
  // return to it.
  LWRAPI::GetCurrentViewPos(m_viewLo, m_viewHi);
  return true;
}

void CDlg_FindReplaceText::OnReplaceAll() {
  // The handler checks the enabled state itself, so a call while the button is disabled changes
  // nothing.
  if (!isEnabled("ReplaceAll")) return;
  SaveSettings();
  m_criteria = GetCriteria();
  beginEditorCommand();
  m_replaced = ReplaceAllTexts(CollectTexts(m_criteria), m_criteria);
  // Ends with its own code instead of OK, which makes FindReplaceText report the count and skip
  // the bar.
  endDialog(kReplacedAll);
}

// ---- the bar ----

CDlg_FindToolbar::CDlg_FindToolbar(const FindCriteria& criteria, const AcDbObjectIdArray& hits)
    : AcEdModalDialog("文字查找替换"), m_criteria(criteria), m_hits(hits) {
  addRowButton("Previous", "上一个(&U)", [this] { OnPrevious(); });
  addRowButton("Next", "下一个(&N)", [this] { OnNext(); });
  addRowButton("Replace", "替换(&R)", [this] { OnReplace(); });
  setButtonCaptions("退出(&X)", "");
  setAlongTop(true);
}

void CDlg_FindToolbar::onUpdate() {
  // The index starts at -1, before the first hit, so Next is available and Replace is not. With 3
  // hits, index 0 allows only Next of the two steps, index 1 allows both and index 2 only
  // Previous. With no hits all three buttons are disabled.
  int n = int(m_hits.size());
  setEnabled("Previous", n > 0 && m_index >= 1);
  setEnabled("Next", n > 0 && m_index < n - 1);
  setEnabled("Replace", n > 0 && m_index >= 0 && !m_criteria.replaceEmpty);
}

bool CDlg_FindToolbar::GetTextInfo(const AcDbObjectId& id, AcDbExtents& extents, double& height) {
  AcDbEntity* e = nullptr;
  if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return false;
  bool ok = true;
  // AcDbText::cast also accepts derived classes, so attributes take this branch too. Every branch
  // falls through to the single close at the end, so none may return early.
  if (const auto* t = AcDbText::cast(e)) {
    ok = t->getGeomExtents(extents) == Acad::eOk;
    height = t->height();
  } else if (const auto* m = AcDbMText::cast(e)) {
    ok = m->getGeomExtents(extents) == Acad::eOk;
    height = m->textHeight();
  } else if (const auto* d = AcDbDimension::cast(e)) {
    ok = d->getGeomExtents(extents) == Acad::eOk;
    AcDbObjectId style;
    // When the dimension's text variables cannot be read, 2.5 stands in as the height, since the
    // caller needs one for SetData.
    if (!dimTextVars(d, height, style)) height = 2.5;
  } else if (auto note = multileaderText(e)) {
    ok = note->getGeomExtents(extents) == Acad::eOk;
    height = note->textHeight();
  } else if (!candidateTexts(e).empty()) {
    // A block multileader: about its block, at a common text height.
    ok = e->getGeomExtents(extents) == Acad::eOk;
    height = 2.5;
  } else {
    ok = false;
  }
  e->close();
  return ok;
}

void CDlg_FindToolbar::Step(int by) {
  m_index += by;
  // The old highlight is removed before the range check, so it goes out even when the step leads
  // past either end.
  m_current.HighLight(0);
  if (m_index < 0 || m_index >= int(m_hits.size())) return;
  AcDbExtents extents;
  double height = 0;
  // A hit whose extents cannot be read stays the current one by index, but nothing is highlighted
  // or zoomed to.
  if (!GetTextInfo(m_hits[m_index], extents, height)) return;
  m_current.SetData(extents, height, m_hits[m_index]);
  m_current.HighLight(1);
  m_current.ZoomTo(30);
}

void CDlg_FindToolbar::OnNext() { Step(1); }
void CDlg_FindToolbar::OnPrevious() { Step(-1); }

void CDlg_FindToolbar::OnReplace() {
  if (m_index < 0 || m_index >= int(m_hits.size())) return;
  AcDbEntity* e = nullptr;
  if (acdbOpenAcDbEntity(e, m_hits[m_index], AcDb::kForRead) == Acad::eOk) {
    // The entity is opened for read and upgraded only for the change, then downgraded again before
    // it is closed.
    if (e->upgradeOpen() == Acad::eOk) {
      replaceInEntity(e, m_criteria);
      e->downgradeOpen();
    }
    e->close();
  }
  m_current.HighLight(0);
  m_hits.erase(m_hits.begin() + m_index);
  // The hit after the replaced one comes next; after the last, the first.
  if (m_index == int(m_hits.size())) m_index = 0;
  // Steps back by one because OnNext adds one again. With 3 hits and index 1, the erase moves the
  // third hit to index 1, and the index goes 1, 0, 1. With index 2 the list shrinks to 2, the
  // index is set to 0, then -1, and OnNext lands on 0.
  --m_index;
  if (m_hits.empty()) m_current.ZoomTo(30);
  else OnNext();
}

}  // namespace linewright::text

namespace linewright {

void CTextTool::FindReplaceText() {
  using namespace text;
  CDlg_FindReplaceText dialog;
  const int ended = dialog.doModal();
  // The dialog is gone when the texts change: the user learns from the command line what it did.
  if (ended == CDlg_FindReplaceText::kReplacedAll) acutPrintf("\n 已替换 %d 处", dialog.replaced());
  // Cancel and replace-all both leave here; only OK has filled the hits and the recorded view used
  // below.
  if (ended != kArxIdOk) return;
  if (dialog.hits().empty()) acutPrintf("\n没有找到待查文字“%s”。", dialog.form().findText.c_str());
  {
    CDlg_FindToolbar bar(dialog.criteria(), dialog.hits());
    bar.doModal();
  }
  // These corners date from onOk, so the zooming done by the bar is undone whichever hit it ended
  // on.
  AcGePoint3d lo = dialog.viewLowerLeft(), hi = dialog.viewUpperRight();
  LWRAPI::Arx_ZoomEx(lo, hi);
}

}  // namespace linewright
