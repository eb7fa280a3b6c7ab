/*
 * Finds each place where a typed text is shown and steps the view through them. The scan walks a
 * queue of blocks from model space outwards and builds a plain world-coordinate copy of each
 * match, hiding the matching attributes meanwhile. Only after the scan are the copies added to
 * model space as temporary texts, each with a record of its extents, height and id. Run then
 * highlights and zooms to one record at a time, and on leaving its loop drops the records, erases
 * the temporary texts and shows the hidden attributes again, in that order.
 */
#include "ZoomText.h"
#include "SpaceWalked.h"

#include <deque>

#include "LineKit.h"
#include "TextSearch.h"
#include "arx/AcEd.h"

namespace linewright::text {

// Copies carry the highlight flag too, so a copy of a highlighted record would switch the
// highlight off when it goes. CollectMatches therefore copies records only before any is
// highlighted.
CAttributeText::~CAttributeText() {
  if (m_highlighted) HighLight(0);
}

void CAttributeText::SetData(const AcDbExtents& extents, double height, const AcDbObjectId& entity) {
  m_extents = extents;
  m_height = height;
  m_entity = entity;
}

// With height 2.5 and factor 20 the margin is 25, so a text from (0,0) to (10,2.5) is shown in the
// window (-25,-25) to (35,27.5).
void CAttributeText::ZoomTo(double factor) const {
  double m = m_height * factor / 2;
  AcGePoint3d lo = m_extents.minPoint(), hi = m_extents.maxPoint();
  AcGePoint3d a(lo.x - m, lo.y - m, lo.z), b(hi.x + m, hi.y + m, hi.z);
  LWRAPI::Arx_ZoomEx(a, b);
}

void CAttributeText::HighLight(int on) {
  if (m_entity.isNull()) return;
  m_highlighted = on;
  AcDbEntity* e = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbEntity(e, m_entity, AcDb::kForRead);
  if (es != Acad::eOk) {
    LWRAPI::ErrorPrint(es, "CAttributeText", "HighLight");
    return;
  }
  if (on) e->highlight();
  else e->unhighlight();
  e->close();
}

namespace {

// The colour a temporary text shows: explicit, else its layer's, else (by block) the owning
// reference's, or white in model space.
Adesk::Int16 ResolveColor(const AcDbEntity* e, const AcDbObjectId& owner) {
  auto layerColor = [](const AcDbObjectId& layer) -> Adesk::Int16 {
    AcDbLayerTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, layer, AcDb::kForRead) != Acad::eOk) return 256;
    Adesk::Int16 c = rec->color().colorIndex();
    rec->close();
    return c;
  };
  // Colour index 256 means by layer and 0 by block. An attribute coloured by block, on a reference
  // coloured by layer whose layer has colour 3, thus gets 3.
  Adesk::Int16 c = e->colorIndex();
  if (c >= 1 && c <= 255) return c;
  if (c == 256) return layerColor(e->layerId());
  if (owner.isNull()) return 7;
  AcDbEntity* ref = nullptr;
  if (acdbOpenAcDbEntity(ref, owner, AcDb::kForRead) != Acad::eOk) return 7;
  c = ref->colorIndex();
  AcDbObjectId layer = ref->layerId();
  ref->close();
  return c == 256 ? layerColor(layer) : c;
}

// Compares whole strings: "abc" matches "ABC" but not "abcABC".
bool sameText(const std::string& a, const std::string& b) { return upperCase(a) == upperCase(b); }

}  // namespace

// A text in world coordinates over what the entity shows through the chain of references.
AcDbText* CZoomText::MakeWorldText(const AcDbText* source, Adesk::Int16 color, const AcGeMatrix3d& chain) {
  // The copy is not in any drawing yet and belongs to the caller, here through m_made.
  auto* t = new AcDbText(*source);  // an attribute or definition becomes a plain text
  t->transformBy(chain);
  t->setColorIndex(color);
  return t;
}

bool CZoomText::CollectMatches(const std::string& wanted) {
  m_wanted = wanted;
  m_queue.clear();
  m_made.clear();
  if (!ScanModelSpace()) return false;
  while (!m_queue.empty() && ScanNextBlock()) {
  }
  // A block that could not be opened ends the loop with its entry still queued.
  m_queue.clear();
  // Adding the texts only now keeps the scan from meeting its own copies and from having model
  // space open while it is written to.
  for (AcDbText* t : m_made) {
    AcDbObjectId id;
    // A text that was not added still belongs to this code and is deleted; an added one stays open
    // until it has been measured.
    if (!LWRAPI::AddToMSpace(t, id)) {
      delete t;
      continue;
    }
    AcDbExtents x;
    t->getGeomExtents(x);
    CAttributeText hit;
    hit.SetData(x, t->height(), id);
    m_hits.push_back(hit);
    t->close();
    m_temporary.push_back(id);
  }
  m_made.clear();
  return true;
}

bool CZoomText::ScanModelSpace() {
  m_queue.push_back({acdbCurDwg()->modelSpaceId(), AcGeMatrix3d()});
  return ScanNextBlock(true);
}

// The entry leaves the queue only after its block was scanned. New entries go to the back, so the
// front is still the same one when it is popped.
bool CZoomText::ScanNextBlock(bool modelSpace) {
  AcDbBlockTableRecord* rec = nullptr;
  if (acdbOpenObject(rec, m_queue.front().block, AcDb::kForRead) != Acad::eOk) return false;  // what was found is shown
  const AcGeMatrix3d chain = m_queue.front().toWorld;
  ScanBlock(rec, chain, modelSpace);
  rec->close();
  m_queue.pop_front();
  return true;
}

void CZoomText::ScanBlock(const AcDbBlockTableRecord* rec, const AcGeMatrix3d& chain, bool modelSpace) {
  for (const auto& id : rec->entityIds()) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    // Plain texts count in model space only; inside blocks just the attributes of nested
    // references are compared. An attribute definition is compared by its tag.
    if (const auto* t = AcDbText::cast(e); t && modelSpace) {
      const auto* def = AcDbAttributeDefinition::cast(t);
      if (sameText(def ? def->tag() : t->textString(), m_wanted))
        m_made.push_back(MakeWorldText(t, ResolveColor(e, AcDbObjectId()), chain));
    } else if (const auto* ref = AcDbBlockReference::cast(e)) {
      ScanAttributes(ref, chain);
      // The reference's own placement applies first, then the outer chain: with the reference at
      // (200,0) in a block placed at (1000,0), the point (1,0) goes to (201,0) and then (1201,0).
      // A block is queued once per reference, since each has its own chain.
      m_queue.push_back({ref->blockTableRecord(), chain * ref->blockTransform()});
    }
    e->close();
  }
}

// Attributes already lie in the coordinates of the space that holds the reference, so they take
// the chain without the reference's blockTransform. If the holding block is placed twice, the same
// attribute comes by twice and yields two texts, but it is hidden and listed only once.
void CZoomText::ScanAttributes(const AcDbBlockReference* ref, const AcGeMatrix3d& chain) {
  AcDbObjectIterator* it = ref->attributeIterator();
  for (it->start(); !it->done(); it->step()) {
    AcDbAttribute* att = nullptr;
    if (acdbOpenObject(att, it->objectId(), AcDb::kForRead) != Acad::eOk) break;
    if (sameText(att->textString(), m_wanted)) {
      m_made.push_back(MakeWorldText(att, ResolveColor(att, ref->objectId()), chain));
      // Hidden while the command runs; only those hidden here are shown again at the end,
      // so an attribute that was invisible before stays so.
      if (!att->isInvisible() && att->upgradeOpen() == Acad::eOk) {
        att->setInvisible(true);
        m_hidden.push_back(att->objectId());
      }
    }
    att->close();
  }
  // The iterator is the caller's to delete; the break above also ends here.
  delete it;
}

void CZoomText::RestoreAttributes() {
  for (const auto& id : m_hidden) {
    AcDbAttribute* att = nullptr;
    if (acdbOpenObject(att, id, AcDb::kForWrite) != Acad::eOk) continue;
    att->setInvisible(false);
    att->close();
  }
  m_hidden.clear();
}

bool CZoomText::AskText(std::string& input) {
  char text[256] = "";
  const int rc = acedGetString(0, "\n请输入要察看的属性文字: ", text, sizeof text);
  input = text;
  return rc == RTNORM || rc == RTNONE;
}

void CZoomText::Run() {
  std::string input;
  if (!AskText(input)) return;
  LWRAPI::TellModelSpaceWalked(acdbCurDwg());
  if (!CollectMatches(input)) return;
  int rc = RTNORM;
  int n = int(m_hits.size()), index = 0;
  if (n == 0) {
    acutPrintf("\n没有找到属性值或文字为\"%s\"的对象。", input.c_str());
    return;
  }
  for (;;) {
    if (index < 0 || index >= n) {
      m_hits.clear();  // before the texts go: the records hold no highlight on erased texts
      LWRAPI::DeleteObjectIdArr(m_temporary);
      RestoreAttributes();
      return;
    }
    // A reference, not a copy: the flag set by HighLight has to stay in the stored record.
    CAttributeText& hit = m_hits[size_t(index)];
    hit.HighLight(1);
    ZoomCurrent(hit);
    char word[64] = "";
    // Keywords hold for the next input call only, so they are set again in each round.
    acedInitGet(0, "Forw Next");
    // A single match brings no prompt: the word stays empty, the index becomes -1 and the command
    // ends with the view left on the match.
    if (n == 1) rc = RTNORM;
    else if (index == 0) rc = acedGetKword("\n[N下一个]<结束>:", word, sizeof word);
    else if (index < n - 1) rc = acedGetKword("\n[F上一个][N下一个]<结束>:", word, sizeof word);
    else rc = acedGetKword("\n[F上一个]<结束>:", word, sizeof word);
    hit.HighLight(0);
    std::string w = word;
    // Any index outside 0 to n - 1 leads to the clean-up at the top of the loop, so Next on the
    // last of three matches gives 3 and ends the command, as does Forw on the first with -1.
    if (rc != RTNORM) index = -100;
    else if (w == "Forw") --index;
    else if (w == "Next") ++index;
    else index = -1;
  }
}

}  // namespace linewright::text

namespace linewright {
// A new object for each command starts with empty lists; the factor of 20 leaves ten text heights
// on each side.
void cmdTextZoom() {
  text::CZoomText zoom(20);
  zoom.Run();
}
}  // namespace linewright
