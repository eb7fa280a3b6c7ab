/*
 * Replaces selected texts by a block of their outlines and can undo that from the block alone.
 * Exploding fits the view around the texts, builds the outline block at the view's corner, aligns
 * the reference with the texts' extents, then stores hidden copies and a mark in the definition
 * before deleting the originals. Restoring looks for that mark, explodes the reference and keeps
 * just the text parts. The copies go through the inverse of the reference's transform, so its
 * position and scale must be final before they are made.
 */
#include "TextExplode.h"

#include <cmath>
#include <string>

#include "LineKit.h"
#include "SysVarGuard.h"
#include "TextTool.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcTextOutlines.h"

namespace linewright::text {

namespace {

double realVar(const char* name) {
  resbuf rb{};
  return acedGetVar(name, &rb) == RTNORM ? rb.resval.rreal : 0;
}

AcGePoint3d pointVar(const char* name) {
  resbuf rb{};
  if (acedGetVar(name, &rb) != RTNORM) return AcGePoint3d::kOrigin;
  return {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]};
}

// The codes are 1 for user coordinates and 2 for display coordinates. The 0 passed on marks p as a
// point, not a displacement; on failure p comes back unchanged.
AcGePoint3d trans(const AcGePoint3d& p, int from, int to) {
  resbuf f{}, t{};
  f.restype = t.restype = RTSHORT;
  f.resval.rint = short(from);
  t.resval.rint = short(to);
  ads_point in = {p.x, p.y, p.z}, out;
  if (acedTrans(in, &f, &t, 0, out) != RTNORM) return p;
  return {out[0], out[1], out[2]};
}

// The first free name of the form LUMORA_TEXT_<n>.
std::string freeBlockName(AcDbBlockTable* table) {
  for (int n = 1;; ++n) {
    std::string name = "LUMORA_TEXT_" + std::to_string(n);
    if (!table->has(name.c_str())) return name;
  }
}

// A block definition of the outlines, with the view's lower-left corner as its origin, and its
// reference placed there at scale 1: what the texts show, as plain graphics.
AcDbObjectId makeOutlineBlock(const AcDbObjectIdArray& texts, const AcGePoint3d& base, AcDbObjectId& definition) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbBlockTable* table = nullptr;
  if (!db || db->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return {};
  auto* rec = new AcDbBlockTableRecord;
  rec->setName(freeBlockName(table).c_str());
  Acad::ErrorStatus es = table->add(definition, rec);
  table->close();
  if (es != Acad::eOk) {
    delete rec;
    return {};
  }
  // Makes base the block's origin: with base (100, 50) a point at (103, 52) is stored as (3, 2),
  // and a reference placed at base shows it where it was.
  AcGeMatrix3d toBlock = AcGeMatrix3d::translation(AcGePoint3d::kOrigin - base);
  for (const auto& id : texts) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbVoidPtrArray outlines;
    arxTextOutlines(e, outlines);
    e->close();
    for (void* p : outlines) {
      auto* part = static_cast<AcDbEntity*>(p);
      part->transformBy(toBlock);
      // An appended part belongs to the database and is just closed; a refused one is still ours
      // to delete.
      if (rec->appendAcDbEntity(part) == Acad::eOk) part->close();
      else delete part;
    }
  }
  rec->close();
  auto* ref = new AcDbBlockReference(base, definition);
  AcDbObjectId refId;
  if (!LWRAPI::AddToMSpace(ref, refId)) {
    delete ref;
    return {};
  }
  ref->close();
  return refId;
}

}  // namespace

// The width follows from the screen's proportions: VIEWSIZE 100 on 1600 by 800 pixels gives w =
// 200 and a pixel of 0.125. The corners are worked out in display coordinates, where the view is
// upright, and then turned back. A screen height of 0 gives a square window and a pixel of 0.
void GetViewWindow(AcGePoint3d& lowerLeft, AcGePoint3d& upperRight, double& pixel) {
  double h = realVar("VIEWSIZE");
  AcGePoint3d screen = pointVar("SCREENSIZE");
  double w = screen.y != 0 ? screen.x / screen.y * h : h;
  pixel = screen.y != 0 ? std::fabs(h / screen.y) : 0;
  AcGePoint3d c = trans(pointVar("VIEWCTR"), 1, 2);
  lowerLeft = trans({c.x - w / 2, c.y - h / 2, 0}, 2, 1);
  upperRight = trans({c.x + w / 2, c.y + h / 2, 0}, 2, 1);
}

bool ViewContains(const AcGePoint3d& lo, const AcGePoint3d& hi, const AcGePoint3d& a, const AcGePoint3d& b) {
  auto inside = [&](const AcGePoint3d& p) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; };
  return inside(a) && inside(b);
}

bool IsTextBlock(const AcDbObjectId& blockDefinition) {
  AcDbBlockTableRecord* rec = nullptr;
  if (acdbOpenObject(rec, blockDefinition, AcDb::kForRead) != Acad::eOk) return false;
  AcDbObjectId dictId = rec->extensionDictionary();
  rec->close();
  AcDbDictionary* dict = nullptr;
  if (dictId.isNull() || acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk) return false;
  bool marked = dict->has(kTextBlockKey);
  dict->close();
  return marked;
}

}  // namespace linewright::text

namespace linewright {

using namespace text;

void CTextTool::ExplodeText() {
  SysVarGuard echo("CMDECHO");
  echo.set(0);
  // Texts and paragraph texts that no group (nor other object) holds by a reactor.
  resbuf* filter = acutBuildList(-4, "<AND", -4, "<OR", RTDXF0, "TEXT", RTDXF0, "MTEXT", -4, "OR>", -4, "<NOT", 102,
                                 "{ACAD_REACTORS", -4, "NOT>", -4, "AND>", RTNONE);
  const ACHAR* prompts[2] = {"\n选择文字: ", "过滤出"};
  ads_name ss;
  int rc = acedSSGet(":$", prompts, nullptr, filter, ss);
  acutRelRb(filter);
  if (rc != RTNORM) return;
  AcDbObjectIdArray texts;
  LWRAPI::GetObjectIdArrFromSSet(ss, texts);
  acedSSFree(ss);
  if (texts.empty()) return;

  AcDbExtents box;
  for (const auto& id : texts) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbExtents x;
    if (e->getGeomExtents(x) == Acad::eOk) box.addExt(x);
    e->close();
  }
  AcGePoint3d viewLo, viewHi;
  double pixel = 0;
  GetViewWindow(viewLo, viewHi, pixel);
  // What the texts show is taken from the view: texts partly outside it are brought into it,
  // with a pixel to spare.
  AcGePoint3d lo(box.minPoint().x - pixel, box.minPoint().y - pixel, box.minPoint().z);
  AcGePoint3d hi(box.maxPoint().x + pixel, box.maxPoint().y + pixel, box.maxPoint().z);
  // The block is based on the view's corner, so the window is read again after a zoom.
  if (!ViewContains(viewLo, viewHi, lo, hi)) {
    LWRAPI::Arx_ZoomEx(lo, hi);
    GetViewWindow(viewLo, viewHi, pixel);
  }

  AcDbObjectId definition;
  AcDbObjectId refId = makeOutlineBlock(texts, AcGePoint3d(viewLo.x, viewLo.y, 0), definition);
  if (refId.isNull()) return;  // the texts stay

  // The graphic takes the width of the texts, its lower-left corner on theirs.
  AcDbBlockReference* ref = nullptr;
  if (acdbOpenObject(ref, refId, AcDb::kForWrite) != Acad::eOk) return;
  AcDbExtents b;
  if (ref->getGeomExtents(b) == Acad::eOk && b.maxPoint().x > b.minPoint().x) {
    // Texts 50 wide with outlines 40 wide give s = 1.25. The move first brings the lower-left
    // corners together; scaling about that corner then leaves it in place.
    double s = (box.maxPoint().x - box.minPoint().x) / (b.maxPoint().x - b.minPoint().x);
    ref->transformBy(AcGeMatrix3d::translation(box.minPoint() - b.minPoint()));
    // A factor of 0 would leave the transform below without an inverse.
    if (s > 0) ref->transformBy(AcGeMatrix3d::scaling(s, box.minPoint()));
  }
  // Maps drawing positions into the definition: for a reference at (10, 5) with scale 2, a text
  // point at (14, 9) is stored as (2, 2) and shown at (14, 9) again.
  AcGeMatrix3d toBlock = ref->blockTransform().inverse();
  ref->close();

  // Invisible copies of the texts in the block, where the reference shows them where they were.
  AcDbBlockTableRecord* rec = nullptr;
  if (acdbOpenObject(rec, definition, AcDb::kForWrite) != Acad::eOk) return;
  for (const auto& id : texts) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    // The clone is not in the database yet, so it must be either appended or deleted.
    auto* copy = AcDbEntity::cast(e->clone());
    e->close();
    if (!copy) continue;
    copy->setVisibility(AcDb::kInvisible);
    copy->transformBy(toBlock);
    if (rec->appendAcDbEntity(copy) == Acad::eOk) copy->close();
    else delete copy;
  }
  resbuf* mark = acutBuildList(1, kTextBlockKey, RTNONE);
  WriteMarkerXRecord(rec, kTextBlockKey, mark, 1);
  acutRelRb(mark);
  rec->close();
  // Comes last, because the early returns above must leave the original texts in the drawing.
  LWRAPI::DeleteObjectIdArr(texts);
}

int CTextTool::WriteMarkerXRecord(AcDbObject* object, const std::string& key, const resbuf* data, int replace) {
  return LWRAPI::CreateXRecord(object, key, data, replace);
}

// Handles one block per round until the pick ends with something other than RTNORM or RTNONE, or
// an object cannot be opened.
void CTextTool::RestoreText() {
  for (;;) {
    ads_name en;
    ads_point pt;
    int rc = EntSelWithTrack("\n选取文字图块<退出>: ", en, pt);
    if (rc == RTNONE) continue;  // empty space: ask again
    if (rc != RTNORM) return;
    AcDbObjectId id;
    AcDbEntity* e = nullptr;
    if (acdbGetObjectId(id, en) != Acad::eOk || acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return;
    auto* ref = AcDbBlockReference::cast(e);
    AcDbObjectId block = ref ? ref->blockTableRecord() : AcDbObjectId();
    e->close();
    // After the close, ref only tells whether the pick was a block reference; it is opened again
    // by id before its next use.
    if (ref) {
      AcDbBlockTableRecord* rec = nullptr;
      if (acdbOpenObject(rec, block, AcDb::kForRead) != Acad::eOk) return;
      rec->close();
    }
    if (!ref || !IsTextBlock(block)) {
      acutPrintf("*所选不是文字图块*");
      continue;
    }
    if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk) return;
    // explode() fills this with new entities outside the database, with the reference's transform
    // applied; each must be added or deleted.
    AcDbVoidPtrArray parts;
    // A block that cannot be taken apart where it stands keeps its reference, texts and all.
    if (ref->explode(parts) != Acad::eOk) {
      ref->close();
      acutPrintf("*图块中有不能分解的对象*");
      continue;
    }
    // The outlines go; the texts come back where the reference shows them.
    for (size_t i = parts.size(); i-- > 0;) {
      auto* part = static_cast<AcDbEntity*>(parts[i]);
      if (!AcDbText::cast(part) && !AcDbMText::cast(part)) {
        delete part;
        // Going from the last index down keeps the indexes still to be visited valid after an
        // erase.
        parts.erase(parts.begin() + long(i));
      }
    }
    for (void* p : parts) {
      auto* text = static_cast<AcDbEntity*>(p);
      text->setVisibility(AcDb::kVisible);
      AcDbObjectId added;
      if (LWRAPI::AddToMSpace(text, added)) text->close();
      else delete text;
    }
    // Just the reference is erased; its definition stays in the block table. It was opened for
    // read, hence the upgrade.
    if (ref->upgradeOpen() == Acad::eOk) ref->erase();
    ref->close();
  }
}

}  // namespace linewright
