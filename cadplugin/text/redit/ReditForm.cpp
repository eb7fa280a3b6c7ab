/*
 * Holds the editor's data and rules apart from its windows: reading a picked text or group,
 * checking the fields, keeping the format buttons consistent, wrapping and searching, and writing
 * the result to the drawing. A form is initialised first, then accept checks the entries and fills
 * output, which the write functions turn into text entities. New texts are measured, stacked and
 * dragged into place; edited ones reuse the picked entities or copies of them. Entities are opened
 * and closed by hand throughout, so every early return has to leave its object closed.
 */
#include "ReditForm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "LineKit.h"
#include "TextSearch.h"
#include "TextTool.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEdModule.h"
#include "winapi/Profile.h"
#include "toolbase/Trim.h"

namespace linewright::text {

namespace {

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

std::string upper(const std::string& s) { return upperCase(s); }

// The whole text as a number; false when anything else is in it.
bool parseNumber(const std::string& text, double& value) {
  const std::string t(toolbase::Trim(text));
  if (t.empty()) return false;
  char* end = nullptr;
  // The value is written even when the result is false: "12x" leaves 12 behind. Callers therefore
  // have to test the result before they use the number.
  value = std::strtod(t.c_str(), &end);
  return end && *end == '\0';
}

// An empty name gives a null id, which the callers take as "keep the text's present style".
AcDbObjectId styleIdOf(const std::string& name) {
  AcDbObjectId id;
  if (!name.empty()) LWRAPI::GetTextStyleID(name, id);
  return id;
}

// Moves an entity (open for write) by v.
void moveBy(AcDbEntity* e, const AcGeVector3d& v) { e->transformBy(AcGeMatrix3d::translation(v)); }

// One pitch further down in a text's own axes.
AcGeVector3d downInTextAxes(double rotation, double distance) {
  // At rotation 0 the direction is (0, -1), so a distance of 4.5 moves a text by (0, -4.5); at a
  // quarter turn it is (1, 0), and the lines advance to the right.
  return AcGeVector3d(std::cos(rotation - M_PI / 2), std::sin(rotation - M_PI / 2), 0) * distance;
}

void eraseEntity(const AcDbObjectId& id) {
  AcDbEntity* e = nullptr;
  if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) return;
  e->erase();
  e->close();
}

}  // namespace

// ---- the text groups ----

bool pickForEdit(EditSource& source) {
  source = EditSource();
  AcDbObjectId picked;
  AcDbObject* o = LWRAPI::SelectEntity(picked, AcDb::kForRead, 1);
  if (!o) return false;
  if (auto* g = AcDbGroup::cast(o)) {
    LWRAPI::StringArray lines;
    const Acad::ErrorStatus es = LWRAPI::GetAllText(g, lines, source.height, source.style);
    source.groupId = g->objectId();
    // Closed before the status is tested, so a failed read does not leave the group open.
    g->close();
    if (es != Acad::eOk) return false;
    source.lines.assign(lines.begin(), lines.end());
    return true;
  }
  auto* t = AcDbText::cast(o);
  if (!t) {
    o->close();
    return false;
  }
  source.textId = t->objectId();
  source.lines = {t->textString()};
  source.height = t->height();
  source.style = LWRAPI::GetStyleNameFromID(t->textStyle());
  t->close();
  return true;
}

// Works in passes: every line is created at the origin, its box is measured, the texts are stacked
// downwards from y = 0, and the user then drags the stack into place. The result holds the texts
// that stay in the drawing, and is empty when there was nothing to write or the drag did not end
// normally.
AcDbObjectIdArray WriteNewTexts(const std::vector<std::string>& allLines, double height, double spacing,
                                const std::string& style) {
  AcDbObjectIdArray texts;
  // Leading lines that are blank are left out; nothing left, nothing written.
  auto first =
      std::find_if(allLines.begin(), allLines.end(), [](const std::string& l) { return !toolbase::Trim(l).empty(); });
  if (first == allLines.end()) return texts;
  const std::vector<std::string> lines(first, allLines.end());

  // A drawing without the layer "TEXT": the texts go on the current layer.
  std::string layer = kReditLayer;
  if (AcDbDatabase* db = workingDb()) {
    AcDbLayerTable* lt = nullptr;
    if (db->getLayerTable(lt, AcDb::kForRead) == Acad::eOk) {
      if (!lt->has(kReditLayer)) layer = LWRAPI::GetLayerNameFromID(db->clayer());
      lt->close();
    }
  }

  // These three arrays run parallel to the lines. An empty or failed line keeps its slot with a
  // null id, so that index i means the same line in the stacking loop.
  AcDbObjectIdArray ids;
  std::vector<double> lower, boxHeight;
  for (const std::string& line : lines) {
    if (line.empty()) {
      // An empty line takes the room of the line above it.
      ids.push_back(AcDbObjectId());
      lower.push_back(lower.empty() ? 0 : lower.back());
      boxHeight.push_back(boxHeight.empty() ? 0 : boxHeight.back());
      continue;
    }
    AcDbObjectId id;
    if (!LWRAPI::Create_Text(layer, style, "L", line, AcGePoint3d(0, 0, 0), 0, height, 1.0, id)) id = AcDbObjectId();
    AcGePoint3d lo, hi;
    if (!id.isNull()) LWRAPI::GetTextBox(id, lo, hi);
    ids.push_back(id);
    lower.push_back(lo.y);
    boxHeight.push_back(hi.y - lo.y);
  }
  // From the top down: each line's box starts where the gap under the line above ends.
  double y = 0;
  // y is the baseline. Take spacing 0.5 and boxes 4 high that reach 1 below the baseline (lower =
  // -1): y becomes -3, putting the box top at 0 and its bottom at -4; the second step then takes
  // off 2 + 1, giving -6, the top of the next box. The gap uses the first line's box height
  // throughout, so it stays equal between lines of different heights.
  for (size_t i = 0; i < ids.size(); ++i) {
    y -= boxHeight[i] + lower[i];
    if (!ids[i].isNull()) {
      AcDbText* t = nullptr;
      if (acdbOpenObject(t, ids[i], AcDb::kForWrite) == Acad::eOk) {
        t->setPosition(AcGePoint3d(0, y, 0));
        t->close();
      }
    }
    y -= spacing * boxHeight[0] - lower[i];
  }
  for (const auto& id : ids)
    if (!id.isNull()) texts.push_back(id);
  if (texts.empty()) return texts;

  const int rc = dragTextsIntoPlace(texts, AcGePoint3d(0, 0, 0));
  if (rc == RTNORM) {
    LWRAPI::CreateNewGroupN(kReditGroupDescription, kReditGroupPrefix, texts, 0);
    return texts;
  }
  // The texts are already in the drawing while they are dragged, so any answer other than RTNORM
  // has to take them out again.
  LWRAPI::DeleteObjectIdArr(texts);
  return AcDbObjectIdArray();
}

// Fits a group's members to the lines in three steps: members that have a line are rewritten where
// they stand, surplus members are erased, and surplus lines become copies of the last member. With
// 3 members and 5 lines, three are rewritten and two added; with 3 members and 2 lines, the third
// is erased. The pitch matters only for added lines. The group has to come in open for read,
// because appending upgrades and downgrades it here.
Acad::ErrorStatus UpdateGroupTexts(AcDbGroup* group, const std::vector<std::string>& lines, double height,
                                   double pitch, const std::string& styleName) {
  if (!group) return Acad::eNullObjectPointer;
  AcDbObjectIdArray members;
  group->allEntityIds(members);
  const size_t m = std::min(members.size(), lines.size());
  const AcDbObjectId styleId = styleIdOf(styleName);
  Acad::ErrorStatus es = Acad::eOk;
  for (size_t i = 0; i < m; ++i) {
    AcDbEntity* e = nullptr;
    es = acdbOpenAcDbEntity(e, members[i], AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    if (auto* t = AcDbText::cast(e)) {
      t->setHeight(height);
      t->setTextString(lines[i].c_str());
      if (!styleId.isNull()) t->setTextStyle(styleId);
    }
    e->close();
  }
  for (size_t i = m; i < members.size(); ++i) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, members[i], AcDb::kForWrite) != Acad::eOk) continue;
    e->erase();
    e->close();
  }
  for (size_t i = members.size(); i < lines.size() && !members.empty(); ++i) {
    AcDbEntity* last = nullptr;
    if (acdbOpenAcDbEntity(last, members.back(), AcDb::kForRead) != Acad::eOk) continue;
    auto* t = AcDbText::cast(last);
    // The copy takes over the height and style that the first loop has just set on the last
    // member, so only its string and position need changing.
    AcDbText* copy = t ? AcDbText::cast(t->clone()) : nullptr;
    last->close();
    if (!copy) continue;
    copy->setTextString(lines[i].c_str());
    AcDbObjectId id;
    if (!LWRAPI::AddToMSpace(copy, id)) {
      // Until it has been added the copy belongs to this function and must be deleted; afterwards
      // the database owns it, and it only has to be closed.
      delete copy;
      continue;
    }
    moveBy(copy, downInTextAxes(copy->rotation(), pitch));
    copy->close();
    // The new text becomes the last member, so the next copy starts from it and a single pitch is
    // enough to place it.
    members.push_back(id);
    if (group->upgradeOpen() == Acad::eOk) {
      es = group->append(id);
      group->downgradeOpen();
    }
  }
  return es;
}

// A picked group is edited in place and keeps its entities. A single picked text is replaced by
// one copy per line in a new group, and the original is erased; with no lines it is just erased.
void WriteEditedTexts(const EditSource& source, const std::vector<std::string>& lines, double height,
                      const std::string& style) {
  const double pitch = (1 + kEditSpacing) * height;
  if (!source.groupId.isNull()) {
    AcDbGroup* g = nullptr;
    if (!lines.empty()) {
      if (acdbOpenObject(g, source.groupId, AcDb::kForRead) != Acad::eOk) return;
      UpdateGroupTexts(g, lines, height, pitch, style);
      g->close();
      return;
    }
    // Emptied: the texts stay, no longer grouped.
    if (acdbOpenObject(g, source.groupId, AcDb::kForWrite) != Acad::eOk) return;
    g->setSelectable(true);
    g->erase();
    g->close();
    return;
  }
  if (source.textId.isNull()) return;
  if (!lines.empty()) {
    AcDbText* picked = nullptr;
    if (acdbOpenObject(picked, source.textId, AcDb::kForRead) != Acad::eOk) return;
    const AcDbObjectId styleId = styleIdOf(style);
    AcDbObjectIdArray copies;
    for (size_t i = 0; i < lines.size(); ++i) {
      AcDbText* copy = AcDbText::cast(picked->clone());
      if (!copy) continue;
      copy->setTextString(lines[i].c_str());
      copy->setHeight(height);
      if (!styleId.isNull()) copy->setTextStyle(styleId);
      AcDbObjectId id;
      if (!LWRAPI::AddToMSpace(copy, id)) {
        delete copy;
        continue;
      }
      moveBy(copy, downInTextAxes(picked->rotation(), double(i) * pitch));
      copy->close();
      copies.push_back(id);
    }
    // The picked text must be closed here, since eraseEntity opens it again for writing.
    picked->close();
    LWRAPI::CreateNewGroupN(kReditGroupDescription, kReditGroupPrefix, copies, 0);
  }
  eraseEntity(source.textId);
}

// ---- the fields ----

void ReditForm::initialise(const EditSource* source) {
  if (mode == kNew) {
    double h = 0;
    // The height last accepted is offered again. A stored value that is unreadable or below 0.0001
    // falls back to 3.0.
    if (!parseNumber(arxAppProfile().getString(kReditSection, kReditHeightKey, "3.0"), h) || h < 0.0001) h = 3.0;
    height = h;
    // Created before the styles are listed below, so that the new style can appear in the list.
    LWRAPI::CreateTextStyle(kNewStyle, "quneng.shx", "qunchn.shx", 0, 3.0, 0.75, 0, 0);
  } else {
    perLine = kMaxPerLine;
    if (source) {
      height = source->height;
      lines = source->lines;
      style = source->style;
    }
  }
  styles.clear();
  if (AcDbDatabase* db = workingDb()) {
    LWRAPI::StringArray names;
    LWRAPI::GetAllTextStyle(names, db);
    styles.assign(names.begin(), names.end());
  }
  // The style list is sorted, case ignored.
  std::stable_sort(styles.begin(), styles.end(), [](const std::string& a, const std::string& b) { return upper(a) < upper(b); });
  if (mode == kNew) {
    style = styleEntry("QUNSTYLE");
    if (style.empty()) style = styleEntry("STANDARD");
  } else {
    // Swaps the source's style name for the matching entry of the list, in the spelling used
    // there.
    style = styleEntry(style);
  }
}

// The digits are hundredths of a text height: "50" gives 0.5.
double ReditForm::spacing() const { return std::atoi(spacingDigits.c_str()) / 100.0; }

// Finds the first style that begins with the prefix, ignoring case, so "stan" finds "Standard". As
// the list is sorted, the alphabetically first match wins, and an empty prefix matches the first
// entry. An empty result means no match.
std::string ReditForm::styleEntry(const std::string& prefix) const {
  const std::string p = upper(prefix);
  for (const auto& s : styles)
    if (upper(s).compare(0, p.size(), p) == 0) return s;
  return "";
}

// The result says whether the typed text may stand; value changes only for a whole number from 1
// up. "0" and "2.5" may stand as steps on the way but leave value alone, while letters or a number
// above kMaxPerLine are refused.
bool ReditForm::perLineWhileTyping(const std::string& text, int& value) {
  double v = 0;
  if (!parseNumber(text, v)) return toolbase::Trim(text).empty();  // an emptied field waits for more
  if (v > kMaxPerLine) return false;
  if (v >= 1 && v == std::floor(v)) value = int(v);
  return true;
}

// Changes value only on success. Text that is no number fails without a message; a number that is
// fractional or out of range fails with one, if the caller passed a place for it.
bool ReditForm::perLineOnLeave(const std::string& text, int& value, std::string* message) {
  double v = 0;
  if (!parseNumber(text, v)) return false;
  if (v >= 1 && v <= kMaxPerLine && v == std::floor(v)) {
    value = int(v);
    return true;
  }
  if (message) *message = "每行字符总数应在1~200之间!";
  return false;
}

// Allows digits and at most one point. An empty field or a lone "." passes here, because accept
// does the real check on OK.
bool ReditForm::heightWhileTyping(const std::string& text) {
  int points = 0;
  for (char c : text) {
    if (c == '.') ++points;
    else if (c < '0' || c > '9') return false;
  }
  return points <= 1;
}

bool ReditForm::accept(const std::string& heightText, const std::string& perLineText, std::vector<std::string> codedLines,
                       std::string* message) {
  double h = 0, n = 0;
  if (!parseNumber(heightText, h) || h < kMinHeight || h > kMaxHeight) {
    if (message) *message = "请输入一个介于 0.1 和 1000000 之间的数。";
    return false;
  }
  if (!parseNumber(perLineText, n) || n != std::floor(n) || n < 1 || n > 300) {
    if (message) *message = "请输入一个介于 1 和 300 之间的整数。";
    return false;
  }
  // Both entries have been checked by now, so a refusal above leaves the form and the profile
  // untouched. The height is stored with four decimals, where initialise reads it for the next new
  // text.
  height = h;
  perLine = int(n);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", height);
  arxAppProfile().writeString(kReditSection, kReditHeightKey, buf);
  output = std::move(codedLines);
  return true;
}

// ---- the format buttons ----

bool& FormatState::operator[](FormatButton b) {
  switch (b) {
    case FormatButton::Superscript: return superscript;
    case FormatButton::Subscript: return subscript;
    case FormatButton::Underline: return underline;
    case FormatButton::Larger: return larger;
    case FormatButton::Smaller: break;
  }
  // Smaller leaves the switch by its break and is returned here, so that every path yields a
  // reference.
  return smaller;
}

// Expects b to hold the pressed button's new state already, and returns the changes to apply in
// order, switching others off before the pressed one goes on. At most one of the two script and
// two height buttons stays on; underline is independent. With Subscript on and Superscript
// pressed, the result is Subscript 0, then Superscript 1. With Larger on and Superscript pressed,
// it is Height 0, then Superscript 1.
std::vector<FormatChange> pressFormatButton(FormatState& b, FormatButton pressed) {
  std::vector<FormatChange> changes;
  if (pressed == FormatButton::Underline) return {{FormatChange::Underline, b.underline ? 1 : 0}};
  const bool script = pressed == FormatButton::Superscript || pressed == FormatButton::Subscript;
  const FormatButton partner = pressed == FormatButton::Superscript ? FormatButton::Subscript
                               : pressed == FormatButton::Subscript ? FormatButton::Superscript
                               : pressed == FormatButton::Larger    ? FormatButton::Smaller
                                                                    : FormatButton::Larger;
  auto offChange = [](FormatButton x) {
    return x == FormatButton::Superscript ? FormatChange{FormatChange::Superscript, 0}
           : x == FormatButton::Subscript ? FormatChange{FormatChange::Subscript, 0}
                                          : FormatChange{FormatChange::Height, 0};
  };
  if (b[pressed] && b[partner]) {
    b[partner] = false;
    // A height partner needs no change of its own: the pressed button's height replaces it.
    if (script) changes.push_back(offChange(partner));
  }
  const FormatButton other[2] = {script ? FormatButton::Larger : FormatButton::Superscript,
                                 script ? FormatButton::Smaller : FormatButton::Subscript};
  for (FormatButton q : other)
    if (b[q]) {
      b[q] = false;
      changes.push_back(offChange(q));
      // One hit is enough, since the two buttons of a pair exclude each other.
      break;
    }
  const int on = b[pressed] ? 1 : 0;
  switch (pressed) {
    case FormatButton::Superscript: changes.push_back({FormatChange::Superscript, on}); break;
    case FormatButton::Subscript: changes.push_back({FormatChange::Subscript, on}); break;
    case FormatButton::Larger: changes.push_back({FormatChange::Height, on}); break;
    default: changes.push_back({FormatChange::Height, on ? -1 : 0}); break;
  }
  return changes;
}

// Superscript and subscript win over height, so a smaller superscript character lights only the
// superscript button. This keeps to the one-of-four rule that pressFormatButton relies on.
FormatState buttonsFor(const RichChar& c) {
  FormatState s;
  s.underline = c.underline;
  const bool shifted = c.superscript || c.subscript;
  if (c.height == HeightClass::Smaller && !shifted) s.smaller = true;
  else if (c.height == HeightClass::Larger && !shifted) s.larger = true;
  else if (c.superscript) s.superscript = true;
  else if (c.subscript) s.subscript = true;
  return s;
}

// ---- the lines the editor shows ----

std::vector<RichLine> wrapLine(const RichLine& paragraph, int perLine) {
  // A one-byte character counts as one column and a longer one, such as a Chinese character, as
  // two. With perLine 10, "hello world" overflows at "d": the line is cut after its blank into
  // "hello " and "worl", and "d" joins the latter. Without a blank the cut falls right before the
  // overflowing character. No character is dropped, an empty paragraph still gives one empty line,
  // and a perLine of 0 or less turns wrapping off.
  std::vector<RichLine> out;
  RichLine line;
  int columns = 0;
  for (const RichChar& c : paragraph) {
    const int w = c.ch.size() == 1 ? 1 : 2;
    if (perLine > 0 && !line.empty() && columns + w > perLine) {
      // Break after the line's last blank when it has one inside.
      RichLine rest;
      for (size_t k = line.size(); k-- > 1;)
        if (line[k - 1].ch == " ") {
          rest.assign(line.begin() + long(k), line.end());
          line.resize(k);
          break;
        }
      out.push_back(line);
      line = rest;
      columns = 0;
      for (const RichChar& r : line) columns += r.ch.size() == 1 ? 1 : 2;
    }
    line.push_back(c);
    columns += w;
  }
  out.push_back(line);
  return out;
}

// ---- find and replace in the editor's text ----

namespace {

char32_t fold(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }
// Only ASCII letters, digits and the underscore count, so a Chinese character next to a match does
// not stop it from being a whole word.
bool wordChar(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
}

}  // namespace

// A match has to lie entirely within from and to, which are clamped to the text; -1 means none.
// The whole-word test looks at neighbours in the full text, even outside that range: in "cat5
// cat", "cat" is rejected at 0 because of the "5" and found at 5.
long EditorSearch::find(const std::u32string& text, const std::u32string& what, long from, long to) const {
  if (what.empty()) return -1;
  to = std::min<long>(to, long(text.size()));
  for (long i = std::max(0L, from); i + long(what.size()) <= to; ++i) {
    bool same = true;
    for (size_t k = 0; k < what.size() && same; ++k)
      same = matchCase ? text[i + k] == what[k] : fold(text[i + k]) == fold(what[k]);
    if (!same) continue;
    if (wholeWord) {
      const size_t end = i + what.size();
      if ((i > 0 && wordChar(text[i - 1])) || (end < text.size() && wordChar(text[end]))) continue;
    }
    return i;
  }
  return -1;
}

// Searches from the start of the selection, and steps past it only when the selection is itself
// the match. In "abab" with the first "ab" selected, the answer is 2; with the second selected,
// nothing follows and the search wraps round to 0. A sole match that is already selected is
// therefore returned again.
long findNext(const EditorSearch& s, const std::u32string& text, const std::u32string& what, long selFrom, long selTo) {
  const long end = long(text.size());
  long hit = s.find(text, what, selFrom, end);
  if (hit >= 0 && hit == selFrom && selTo - selFrom == long(what.size())) hit = s.find(text, what, selTo, end);
  if (hit < 0) hit = s.find(text, what, 0, end);
  return hit;
}

}  // namespace linewright::text
