/*
 * Finds texts by content and properties and replaces their text, height, style, width and
 * alignment. collectTexts() gathers candidate ids by kind, from model space and, if asked, the
 * blocks it refers to, or from a selection set; matches() then tests content and filters, and
 * replaceInEntity() writes the changes. Without kMatchCase the find text must already be in upper
 * case, as setTexts() leaves it, because candidates are put in upper case before comparing. One id
 * can be collected several times, so the replacement pass skips repeats.
 */
#include "TextSearch.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <set>

#include "SysVarGuard.h"
#include "arx/AcDbKept.h"
#include "arx/AcEd.h"
#include "toolbase/Trim.h"

namespace linewright::text {

namespace {

// The search goes on behind the inserted text, so B to BB in "AB" gives "ABB" and stops. An empty
// find text would be found without end, hence the early return.
std::string replaceExact(std::string text, const std::string& find, const std::string& replace) {
  if (find.empty()) return text;
  for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + replace.size()))
    text.replace(at, find.size(), replace);
  return text;
}

bool isMultileaderNote(const AcDbEntity* e) {
  const auto* k = arxMultileader(e);
  return k && (multileaderText(e) || !k->blockAttributes().empty());
}

// text is a copy, so it can be put in upper case here; findText is compared as it stands.
bool textHit(std::string text, const FindCriteria& c) {
  if (!(c.options & kMatchCase)) text = upperCase(text);
  return c.options & kWholeString ? text == c.findText : text.find(c.findText) != std::string::npos;
}

std::string replaced(const std::string& text, const FindCriteria& c) {
  // A whole-string hit covers all of the text, so the replacement stands alone. Nothing is
  // compared here: the caller must know that the text matched.
  if (c.options & kWholeString) return c.replaceText;
  if (c.options & kMatchCase) return replaceExact(text, c.findText, c.replaceText);
  return ReplaceNoCase(text, c.findText, c.replaceText);
}

// Takes an entity into the right list when its kind is searched; false for other kinds.
struct Lists {
  AcDbObjectIdArray texts, mtexts, dims, attributes;
  bool take(const AcDbEntity* e, const FindCriteria& c, bool inModelSpace) {
    if (const auto* t = AcDbText::cast(e); t && (c.options & kFindText)) {
      // An attribute definition outside model space is claimed but not listed; in blocks the
      // attributes on each reference are collected instead.
      if (!AcDbAttributeDefinition::cast(t) || inModelSpace) texts.push_back(e->objectId());
      return true;
    }
    // A multileader's note is searched as a paragraph text is.
    if ((AcDbMText::cast(e) || isMultileaderNote(e)) && (c.options & kFindMText))
      return mtexts.push_back(e->objectId()), true;
    if (AcDbDimension::cast(e) && (c.options & kFindDimension)) return dims.push_back(e->objectId()), true;
    return false;
  }
  AcDbObjectIdArray joined() const {
    AcDbObjectIdArray all = texts;
    for (const auto* l : {&mtexts, &dims, &attributes}) all.insert(all.end(), l->begin(), l->end());
    return all;
  }
};

}  // namespace

// The caller owns the returned paragraph text; it is null when e is no multileader or has none.
// Edits to it must be handed back with setMText().
std::unique_ptr<AcDbMText> multileaderText(const AcDbEntity* e) {
  const auto* k = arxMultileader(e);
  return std::unique_ptr<AcDbMText>(k ? k->mtext() : nullptr);
}

// Read through the dimension's style: the host keeps no per-dimension text height or style.
bool dimTextVars(const AcDbDimension* d, double& height, AcDbObjectId& style) {
  // The dimension's own overrides, else its style's values.
  AcDbDimStyleTableRecord* rec = nullptr;
  // Opening the style only proves that it can be read; the values below are asked of the dimension
  // itself.
  if (acdbOpenObject(rec, d->dimensionStyle(), AcDb::kForRead) != Acad::eOk) return false;
  rec->close();
  height = d->dimtxt();
  style = d->dimtxsty();
  return true;
}

// Set options first: kMatchCase decides whether " ab " is kept as "ab" or "AB".
void FindCriteria::setTexts(const std::string& find, const std::string& replace) {
  findText = toolbase::Trim(find);
  if (!(options & kMatchCase)) findText = upperCase(findText);
  replaceText = toolbase::Trim(replace);
  replaceEmpty = replaceText.empty();
}

// Changes ASCII letters only, so the bytes of multi-byte characters stay as they are and positions
// in the result match those in s.
std::string upperCase(const std::string& s) {
  std::string u = s;
  for (char& ch : u)
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  return u;
}

// Finds hits in an upper-case copy and rewrites each in r with the spelling of find. The lengths
// are equal, so positions in u stay valid for r. An exact replacement then finishes: "Abc aBC"
// with find "ABC" and replace "x" becomes "ABC ABC", then "x x".
std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& replace) {
  if (find.empty()) return text;
  std::string u = upperCase(text), f = upperCase(find), r = text;
  for (size_t at = u.find(f); at != std::string::npos; at = u.find(f, at + f.size())) r.replace(at, f.size(), find);
  return replaceExact(r, find, replace);
}

// Walks breadth first from model space. With kFindInBlocks each reference queues its definition,
// so a block inserted three times is read three times and its text ids are listed three times.
AcDbObjectIdArray collectTexts(AcDbDatabase* db, const FindCriteria& c) {
  Lists lists;
  std::deque<AcDbObjectId> queue{db->modelSpaceId()};
  bool first = true;
  while (!queue.empty()) {
    AcDbBlockTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, queue.front(), AcDb::kForRead) != Acad::eOk) {
      if (first) return {};
      queue.pop_front();
      continue;
    }
    first = false;
    std::string name;
    rec->getName(name);
    bool modelSpace = name == "*Model_Space";
    for (const auto& id : rec->entityIds()) {
      AcDbEntity* e = nullptr;
      if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
      if (!lists.take(e, c, modelSpace) && (c.options & kFindInBlocks)) {
        if (const auto* ref = AcDbBlockReference::cast(e)) {
          AcDbObjectIterator* it = ref->attributeIterator();
          for (it->start(); !it->done(); it->step()) {
            AcDbEntity* a = nullptr;
            if (acdbOpenAcDbEntity(a, it->objectId(), AcDb::kForRead) != Acad::eOk) break;
            if (AcDbAttribute::cast(a)) lists.attributes.push_back(a->objectId());
            a->close();
          }
          delete it;
          queue.push_back(ref->blockTableRecord());
        }
      }
      e->close();
    }
    rec->close();
    queue.pop_front();
  }
  return lists.joined();
}

AcDbObjectIdArray collectTexts(const ads_name ss, const FindCriteria& c) {
  Lists lists;
  Adesk::Int32 n = 0;
  acedSSLength(ss, &n);
  for (Adesk::Int32 i = 0; i < n; ++i) {
    ads_name en;
    AcDbObjectId id;
    AcDbEntity* e = nullptr;
    if (acedSSName(ss, i, en) != RTNORM || acdbGetObjectId(id, en) != Acad::eOk ||
        acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk)
      continue;
    lists.take(e, c, true);  // a picked attribute definition counts as a text
    e->close();
  }
  // The set is freed here, so the caller must not use it afterwards.
  acedSSFree(ss);
  return lists.joined();
}

std::vector<std::string> candidateTexts(const AcDbEntity* e) {
  // Tested before AcDbText, since an attribute definition is also one and would give its text
  // string instead of its tag.
  if (const auto* def = AcDbAttributeDefinition::cast(e)) return {def->tag()};
  if (const auto* t = AcDbText::cast(e)) return {t->textString()};
  if (const auto* m = AcDbMText::cast(e)) return {m->contents()};
  if (const auto* d = AcDbDimension::cast(e)) return {d->formattedMeasurement()};
  if (auto m = multileaderText(e)) return {m->contents()};
  std::vector<std::string> values;
  if (const auto* k = arxMultileader(e))
    for (const auto& a : k->blockAttributes()) values.push_back(a.value);
  return values;
}

bool candidateText(const AcDbEntity* e, std::string& text) {
  const std::vector<std::string> texts = candidateTexts(e);
  if (texts.empty()) return false;
  text = texts.front();
  return true;
}

bool matches(const AcDbEntity* e, const FindCriteria& c) {
  const std::vector<std::string> texts = candidateTexts(e);
  if (std::none_of(texts.begin(), texts.end(), [&](const std::string& t) { return textHit(t, c); })) return false;
  const auto* t = AcDbText::cast(e);
  const auto* m = AcDbMText::cast(e);
  const auto* d = AcDbDimension::cast(e);
  const auto note = multileaderText(e);
  // Filled for texts, paragraph texts and multileader notes, and for dimensions only when a height
  // or style filter needs them. A multileader with just attribute values has neither and fails
  // such a filter.
  double h = 0;
  AcDbObjectId s;
  if (t) h = t->height(), s = t->textStyle();
  else if (m) h = m->textHeight(), s = m->textStyle();
  else if (note) h = note->textHeight(), s = note->textStyle();
  else if ((c.options & (kFilterHeight | kFilterStyle)) && (!d || !dimTextVars(d, h, s))) return false;
  if ((c.options & kFilterHeight) && h != c.findHeight) return false;  // exact, as the user wrote it
  if ((c.options & kFilterStyle) && s != c.findStyle) return false;
  // Width and alignment filters test single-line texts only; other kinds pass them.
  if ((c.options & kFilterWidth) && t && t->widthFactor() != c.findWidth) return false;
  if ((c.options & kFilterAlignment) && t &&
      (int(t->horizontalMode()) != c.findHorz || int(t->verticalMode()) != c.findVert))
    return false;
  return true;
}

int FilterTexts(const FindCriteria& c, AcDbObjectIdArray& ids) {
  // Runs backwards so that an erase does not move entries still to be tested. An entity that
  // cannot be opened is dropped too.
  for (size_t i = ids.size(); i-- > 0;) {
    AcDbEntity* e = nullptr;
    bool keep = acdbOpenAcDbEntity(e, ids[i], AcDb::kForRead) == Acad::eOk && matches(e, c);
    if (e) e->close();
    if (!keep) ids.erase(ids.begin() + long(i));
  }
  return int(ids.size());
}

// e must be open for write and have passed matches(), because replaced() does not test the text in
// whole-string mode.
void replaceInEntity(AcDbEntity* e, const FindCriteria& c) {
  if (auto* k = arxMultileader(e)) {
    // A multileader's paragraph text as a paragraph text, its block's attribute values each
    // where the text is found.
    if (auto note = multileaderText(e)) {
      note->setContents(replaced(note->contents(), c).c_str());
      if (c.options & kSetHeight) note->setTextHeight(c.replaceHeight);
      if (c.options & kSetStyle) note->setTextStyle(c.replaceStyle);
      k->setMText(note.get());
      return;
    }
    const auto attributes = k->blockAttributes();
    // matches() accepts the multileader if one value hits, so each value is tested again;
    // otherwise a whole-string replacement would overwrite all of them.
    for (size_t i = 0; i < attributes.size(); ++i)
      if (textHit(attributes[i].value, c)) k->setBlockAttributeValue(i, replaced(attributes[i].value, c));
    return;
  }
  std::string text;
  if (!candidateText(e, text)) return;
  text = replaced(text, c);

  if (auto* def = AcDbAttributeDefinition::cast(e)) {
    def->setTag(text.c_str());
  } else if (auto* t = AcDbText::cast(e)) {
    t->setTextString(text.c_str());
  } else if (auto* m = AcDbMText::cast(e)) {
    m->setContents(text.c_str());
    if (c.options & kSetHeight) m->setTextHeight(c.replaceHeight);
    if (c.options & kSetStyle) m->setTextStyle(c.replaceStyle);
    return;
  } else if (auto* d = AcDbDimension::cast(e)) {
    d->setDimensionText(text.c_str());
    // Height and style go on the dimension as overrides of its style.
    if (c.options & kSetHeight) d->setDimtxt(c.replaceHeight);
    if (c.options & kSetStyle) d->setDimtxsty(c.replaceStyle);
    return;
  }
  // Paragraph texts, dimensions and multileaders have returned by now, so e is an AcDbText or an
  // attribute definition and the cast succeeds.
  auto* t = AcDbText::cast(e);
  if (c.options & kSetHeight) t->setHeight(c.replaceHeight);
  if (c.options & kSetStyle) t->setTextStyle(c.replaceStyle);
  if (c.options & kSetWidth) t->setWidthFactor(c.replaceWidth);
  if (c.options & kSetAlignment) {
    t->setHorizontalMode(AcDb::TextHorzMode(c.replaceHorz));
    t->setVerticalMode(AcDb::TextVertMode(c.replaceVert));
  }
}

int ReplaceAllTexts(AcDbDatabase* db, const FindCriteria& c) { return ReplaceAllTexts(collectTexts(db, c), c); }

// Returns the number of changed entities, not of hits: a text with three hits adds 1.
int ReplaceAllTexts(const AcDbObjectIdArray& candidates, const FindCriteria& c) {
  int changed = 0;
  // A block's text is a candidate once per reference; replaced more than once, a replacement
  // that holds the found text (B → BB) would grow with every reference.
  std::set<AcDbObjectId> done;
  for (const auto& id : candidates) {
    if (!done.insert(id).second) continue;
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    // Write access is asked for only after a match; an entity that refuses it stays unchanged and
    // uncounted.
    if (matches(e, c) && e->upgradeOpen() == Acad::eOk) {
      replaceInEntity(e, c);
      ++changed;
    }
    e->close();
  }
  if (c.options & kFindInBlocks) {
    // References show their changed definitions at once; the user's echo setting comes back.
    SysVarGuard echo("CMDECHO");
    echo.set(0);
    acedCommandS(RTSTR, ".REGEN", RTNONE);
  }
  return changed;
}

}  // namespace linewright::text
