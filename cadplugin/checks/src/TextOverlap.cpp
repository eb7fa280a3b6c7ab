/*
 * Finds texts that overlap and outlines them with closed polylines kept in a named group.
 * CollectTextBoxes walks model space and then the blocks it references, turning each visible text
 * into four corners in model space coordinates. FilterOverlappingBoxes sorts the boxes by area and
 * keeps those that meet another one. CheckTextOverlap first removes the boxes of an earlier run,
 * then collects, filters, draws and groups. The group is the only record of which polylines belong
 * to the check, and DeleteTextOverlapBoxes works from it alone.
 */
#include "TextOverlap.h"
#include "SpaceWalked.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <numeric>
#include <unordered_map>

#include "CheckUtil.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbKept.h"
#include "arx/AcEdModule.h"

namespace linewright::checks {

namespace {

// Slack for the geometric comparisons: used as it is for coordinates, and multiplied by the size
// of the coordinates for cross products.
constexpr double kEps = 1e-9;

AcGePoint2d flat(const AcGePoint3d& p) { return {p.x, p.y}; }

// Twice the signed area of the triangle o, a, b: positive when b lies left of the direction from o
// to a, zero when the three are in line.
double cross(const AcGePoint2d& o, const AcGePoint2d& a, const AcGePoint2d& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Checks the segment's bounding range only, so the caller must already know that p is on the line
// through a and b.
bool onSegment(const AcGePoint2d& p, const AcGePoint2d& a, const AcGePoint2d& b) {
  return std::min(a.x, b.x) - kEps <= p.x && p.x <= std::max(a.x, b.x) + kEps &&
         std::min(a.y, b.y) - kEps <= p.y && p.y <= std::max(a.y, b.y) + kEps;
}

// Rounding errors grow with the coordinates, so the band treated as zero does too: at scale 1000 a
// value within 1e-6 counts as in line.
int sign(double v, double scale) { return v > kEps * scale ? 1 : v < -kEps * scale ? -1 : 0; }

// Whether two segments share a point (touching and overlapping collinear pieces included).
bool segmentsMeet(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c, const AcGePoint2d& d) {
  double scale = std::max({1.0, std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y), std::fabs(c.x),
                           std::fabs(c.y), std::fabs(d.x), std::fabs(d.y)});
  // Each sign tells on which side of one segment an end of the other lies. For (0,0)-(2,2) and
  // (0,2)-(2,0) they are -1, 1 and 1, -1: both pairs differ, so the segments cross. The zero cases
  // below catch ends that touch and collinear pieces.
  int d1 = sign(cross(c, d, a), scale), d2 = sign(cross(c, d, b), scale);
  int d3 = sign(cross(a, b, c), scale), d4 = sign(cross(a, b, d), scale);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  if (d1 == 0 && onSegment(a, c, d)) return true;
  if (d2 == 0 && onSegment(b, c, d)) return true;
  if (d3 == 0 && onSegment(c, a, b)) return true;
  if (d4 == 0 && onSegment(d, a, b)) return true;
  return false;
}

bool outlinesMeet(const TextBox& p, const TextBox& q) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (segmentsMeet(p.corner[i], p.corner[(i + 1) % 4], q.corner[j], q.corner[(j + 1) % 4])) return true;
  return false;
}

// Inside the box or on its outline.
bool insideOrOn(const TextBox& box, const AcGePoint2d& p) {
  bool in = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    const AcGePoint2d &a = box.corner[i], &b = box.corner[j];
    // A segment of no length stands for the point, so a point on the outline is settled here and
    // the crossing count below need not decide it.
    if (segmentsMeet(p, p, a, b)) return true;
    // Counts the edges crossed by a ray from p towards larger x; an odd number means inside. Edges
    // whose ends lie on the same side of p.y are passed over first, so the division never meets a
    // zero height.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

TextBox boxOf(const AcGePoint3d (&c)[4], const AcGeMatrix3d& m) {
  TextBox b;
  for (int i = 0; i < 4; ++i) {
    AcGePoint3d p = c[i];
    b.corner[i] = flat(p.transformBy(m));
  }
  return b;
}

// The box is relative to the insertion point and unrotated, so its corners are turned as vectors
// and added to the transformed base. As vectors they take the matrix's rotation and scale but not
// its translation, which the base already has. Turned a quarter, a corner at (6, 2.5) goes to
// (-2.5, 6).
void TextBoxOfText(const AcDbText* t, const AcGeMatrix3d& m, std::vector<TextBox>& out) {
  AcGePoint3d lo, hi;
  if (getTextBox(t, lo, hi) != Acad::eOk) return;
  AcGePoint3d base = t->position();
  base.transformBy(m);
  TextBox b;
  const double xs[4] = {lo.x, hi.x, hi.x, lo.x}, ys[4] = {lo.y, lo.y, hi.y, hi.y};
  for (int i = 0; i < 4; ++i) {
    AcGeVector3d v(xs[i], ys[i], 0);
    v.rotateBy(t->rotation(), AcGeVector3d::kZAxis);
    v.transformBy(m);
    b.corner[i] = flat(base + v);
  }
  out.push_back(b);
}

// The box of the laid-out paragraph: its actual width and height, not the column width.
void TextBoxOfMText(const AcDbMText* t, const AcGeMatrix3d& m, std::vector<TextBox>& out) {
  double w = t->actualWidth(), h = t->actualHeight();
  AcGeVector3d x = t->direction().normal(), y = t->normal().crossProduct(x).normal();
  // Attachments 1 to 9 run row by row from top left, so the remainder gives the column and the
  // quotient the row. Middle centre, 5, gives a = 4 and both factors 0.5: the top left corner is
  // half a width back and half a height up from the location.
  int a = int(t->attachment()) - 1;
  double fx = (a % 3) * 0.5, fy = (a / 3) * 0.5;
  AcGePoint3d tl = t->location() - x * (w * fx) + y * (h * fy);
  AcGePoint3d c[4] = {tl, tl + x * w, tl + x * w - y * h, tl - y * h};
  out.push_back(boxOf(c, m));
}

// A dimension shows its text as the first text of what it is drawn with.
void TextBoxOfDimension(const AcDbDimension* d, const AcGeMatrix3d& m, std::vector<TextBox>& out) {
  AcDbVoidPtrArray parts;
  if (d->explode(parts) != Acad::eOk) return;
  bool done = false;
  for (void* p : parts) {
    auto* e = static_cast<AcDbEntity*>(p);
    if (!done) {
      if (auto* mt = AcDbMText::cast(e)) TextBoxOfMText(mt, m, out), done = true;
      else if (auto* t = AcDbText::cast(e)) TextBoxOfText(t, m, out), done = true;
    }
    // The exploded parts belong to this function, so they are deleted even after the text has been
    // found.
    delete e;
  }
}

// A box for every visible attribute of the reference; an attribute that cannot be read is said
// and ends the reference's attributes (the walk goes on with the next entity).
Acad::ErrorStatus TextBoxesOfAttributes(const AcDbBlockReference* r, const AcGeMatrix3d& m, std::vector<TextBox>& out) {
  std::unique_ptr<AcDbObjectIterator> it(r->attributeIterator());
  for (it->start(); !it->done(); it->step()) {
    AcDbAttribute* a = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(a, it->objectId(), AcDb::kForRead); es != Acad::eOk) {
      say(std::string("\nopen subId failed : errCode = ") + acadErrorStatusText(es));
      return es;
    }
    // Attributes are placed in the space that holds the reference, not in the block's own, so they
    // take m without the block transform.
    if (!a->isInvisible()) TextBoxOfText(a, m, out);
    a->close();
  }
  return Acad::eOk;
}

// A block still to be walked, with the matrix from its coordinates to model space. A block
// referenced twice is queued twice, once per placement.
struct Queued {
  AcDbObjectId block;
  AcGeMatrix3d matrix;
};

void collect(const AcDbBlockTableRecord* rec, const AcGeMatrix3d& m, bool topLevel, std::vector<TextBox>& out,
             std::deque<Queued>& queue) {
  for (const AcDbObjectId& id : rec->entityIds()) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;  // erased ones too
    // Attribute definitions are AcDbText too and land in this branch. Directly in model space they
    // are shown as texts; inside a block they are skipped.
    if (auto* t = AcDbText::cast(e)) {
      if (topLevel || !AcDbAttributeDefinition::cast(e)) TextBoxOfText(t, m, out);
    } else if (auto* mt = AcDbMText::cast(e)) {
      TextBoxOfMText(mt, m, out);
    } else if (auto* ml = arxMultileader(e)) {
      // A multileader's note is the paragraph text it shows.
      if (std::unique_ptr<AcDbMText> note(ml->mtext()); note) TextBoxOfMText(note.get(), m, out);
    } else if (auto* d = AcDbDimension::cast(e)) {
      TextBoxOfDimension(d, m, out);
    } else if (auto* r = AcDbBlockReference::cast(e)) {
      TextBoxesOfAttributes(r, m, out);
      // The right-hand factor applies first: block coordinates go to the space holding the
      // reference, then through m to model space. Nested references build up the whole chain this
      // way.
      queue.push_back({r->blockTableRecord(), m * r->blockTransform()});
    }
    e->close();
  }
}

// Every group of the drawing is read at most once per lookup; groups without members are
// erased on the way, as a drawing's empty groups are of no use to anyone.
int findGroup(AcDbDatabase* db, const std::string& name, AcDbObjectId& found) {
  found.setNull();
  AcDbDictionary* dict = nullptr;
  if (!db || db->getGroupDictionary(dict, AcDb::kForRead) != Acad::eOk) {
    say("\nCannot get group dictionary.");
    return RTERROR;
  }
  // A copy of the entries, so the dictionary can be closed before groups are erased in the loop.
  auto entries = dict->entries();
  dict->close();
  auto upper = [](std::string s) {
    // The cast matters because toupper is undefined for negative values, which bytes of non-ASCII
    // names can be where char is signed.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string wanted = upper(name);
  for (const auto& [key, id] : entries) {
    AcDbGroup* g = nullptr;
    if (acdbOpenObject(g, id, AcDb::kForRead) != Acad::eOk) continue;
    // Names are compared without regard to case. This comes before the empty test, so the wanted
    // group is returned even when it has no members.
    if (upper(key) == wanted) {
      found = id;
      g->close();
      break;
    }
    if (g->numEntities() == 0 && g->upgradeOpen() == Acad::eOk) g->erase();
    g->close();
  }
  return RTNORM;
}

}  // namespace

// The shoelace formula: corners (0,0), (4,0), (4,2), (0,2) sum to 16, giving 8. The absolute value
// is needed because a mirrored block reverses the corner order.
double TextBox::area() const {
  double a = 0;
  for (int i = 0; i < 4; ++i) {
    const AcGePoint2d &p = corner[i], &q = corner[(i + 1) % 4];
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) / 2;
}

void TextBox::extents(AcGePoint2d& lo, AcGePoint2d& hi) const {
  lo = hi = corner[0];
  for (const auto& p : corner) {
    lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y);
    hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y);
  }
}

Acad::ErrorStatus getTextBox(const AcDbText* text, AcGePoint3d& lowerLeft, AcGePoint3d& upperRight) {
  if (!text) return Acad::eNullEntityPointer;
  text->textBox(lowerLeft, upperRight);
  return Acad::eOk;
}

std::vector<TextBox> CollectTextBoxes(AcDbDatabase* db) {
  std::vector<TextBox> out;
  if (!db) return out;
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
    arxMessageBox("Cannot open model space for read!", "CHECKTEXTCOIN", kArxMbOk | kArxMbIconWarning);
    return out;
  }
  std::deque<Queued> queue;
  collect(ms, AcGeMatrix3d::kIdentity, true, out, queue);
  ms->close();
  // First in, first out, so blocks are walked level by level. One that cannot be opened ends the
  // walk, and the boxes found so far are still returned.
  while (!queue.empty()) {
    Queued q = queue.front();
    queue.pop_front();
    AcDbBlockTableRecord* rec = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(rec, q.block, AcDb::kForRead);
    if (es != Acad::eOk) {
      say(std::string("\nOpen anousDimId failed : errCode = ") + acadErrorStatusText(es));
      break;
    }
    collect(rec, q.matrix, false, out, queue);
    rec->close();
  }
  return out;
}

std::vector<TextBox> SortBoxesByArea(const std::vector<TextBox>& boxes) {
  const size_t n = boxes.size();
  std::vector<double> area(n);
  for (size_t i = 0; i < n; ++i) area[i] = boxes[i].area();
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // Sorts indices rather than boxes, so each area is computed once and not at every comparison.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return area[a] > area[b]; });
  std::vector<TextBox> sorted(n);
  for (size_t i = 0; i < n; ++i) sorted[i] = boxes[order[i]];
  return sorted;
}

std::vector<TextBox> FilterOverlappingBoxes(std::vector<TextBox> boxes) {
  const size_t n = boxes.size();
  // Largest first, so that of two boxes the first is never the smaller: a box wholly inside
  // another is then found by testing one of its corners against the larger.
  const std::vector<TextBox> sorted = SortBoxesByArea(boxes);

  std::vector<AcGePoint2d> lo(n), hi(n);
  for (size_t i = 0; i < n; ++i) sorted[i].extents(lo[i], hi[i]);
  std::vector<char> marked(n, 0);
  // Marks both boxes when they overlap. Indices follow the sorted order, so the lower one is the
  // larger box, which the single corner test relies on.
  auto test = [&](size_t a, size_t b) {
    if (hi[b].x < lo[a].x || hi[a].x < lo[b].x || hi[b].y < lo[a].y || hi[a].y < lo[b].y) return;  // touching goes on
    const size_t i = std::min(a, b), j = std::max(a, b);  // i is the larger box
    // With both already marked, the costly outline test could change nothing.
    if (marked[i] && marked[j]) return;
    if (outlinesMeet(sorted[i], sorted[j]) || insideOrOn(sorted[i], sorted[j].corner[0])) marked[i] = marked[j] = 1;
  };
  // Pairs whose extents meet are found through a grid of cells about one box in size: each
  // box joins the cells its extents cover, and a pair is tested in the one cell holding the
  // lower-left corner of where their extents meet. Boxes covering very many cells (a long
  // title across a sheet) are tested against every box instead.
  double size = 0;
  size_t finite = 0;
  for (size_t i = 0; i < n; ++i) {
    // Width plus height, averaged over the boxes: unit squares give cells of size 2. Boxes without
    // finite extents are left out, and the floor of 1e-6 keeps the size above zero when the boxes
    // are mere points.
    const double s = (hi[i].x - lo[i].x) + (hi[i].y - lo[i].y);
    if (std::isfinite(s)) size += s, ++finite;
  }
  size = finite ? std::max(size / double(finite), 1e-6) : 1;
  auto cell = [size](double v) { return gridCell(v, size); };
  constexpr long long kMaxCells = 1024;
  std::unordered_map<long long, std::unordered_map<long long, std::vector<size_t>>> grid;
  std::vector<size_t> large;
  std::vector<char> isLarge(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const long long x0 = cell(lo[i].x), x1 = cell(hi[i].x), y0 = cell(lo[i].y), y1 = cell(hi[i].y);
    // Multiplied as doubles, since the product of two large cell counts could overflow an integer.
    // A box over 32 by 32 cells still joins the grid; one over 1025 by 1 does not.
    if (double(x1 - x0 + 1) * double(y1 - y0 + 1) > kMaxCells) {
      large.push_back(i);
      isLarge[i] = 1;
      continue;
    }
    for (long long x = x0; x <= x1; ++x)
      for (long long y = y0; y <= y1; ++y) grid[x][y].push_back(i);
  }
  for (const auto& [x, column] : grid)
    for (const auto& [y, members] : column)
      for (size_t k = 0; k < members.size(); ++k)
        for (size_t l = k + 1; l < members.size(); ++l) {
          const size_t a = members[k], b = members[l];
          // Two boxes may share many cells. The corner tested here lies within the extents of
          // both, so exactly one shared cell passes and the pair is tested once.
          if (cell(std::max(lo[a].x, lo[b].x)) == x && cell(std::max(lo[a].y, lo[b].y)) == y) test(a, b);
        }
  for (size_t a : large)
    for (size_t b = 0; b < n; ++b)
      if (b != a && !(isLarge[b] && b < a)) test(a, b);  // two large ones once
  std::vector<TextBox> kept;
  for (size_t i = 0; i < n; ++i)
    if (marked[i]) kept.push_back(sorted[i]);
  return kept;
}

int FindGroupByName(AcDbDatabase* db, const std::string& name, AcDbObjectId& id) { return findGroup(db, name, id); }

void DeleteTextOverlapBoxes(AcDbDatabase* db) {
  // Stays null when there is no such group, and the steps below then do nothing.
  AcDbObjectId gid;
  if (findGroup(db, kTextBoxGroup, gid) != RTNORM) return;
  AcDbObjectIdArray members;
  if (!gid.isNull()) {
    AcDbGroup* g = nullptr;
    if (acdbOpenObject(g, gid, AcDb::kForRead) == Acad::eOk) {
      g->allEntityIds(members);
      g->close();
    }
  }
  for (const auto& id : members) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) {
      say("\nError open for read!");
      // The first member that cannot be opened ends the erasing.
      break;
    }
    e->erase();
    e->close();
  }
  if (!gid.isNull()) {
    AcDbGroup* g = nullptr;
    if (acdbOpenObject(g, gid, AcDb::kForRead) == Acad::eOk) {
      AcDbObjectIdArray left;
      // The group itself goes only once it reports no members left; otherwise it keeps them for a
      // later run.
      if (g->allEntityIds(left) == 0 && g->upgradeOpen() == Acad::eOk) g->erase();
      g->close();
    }
  }
}

int CheckTextOverlap(AcDbDatabase* db) {
  // Removes the previous outlines first, so that repeated runs do not pile up. This precedes the
  // null test because the group lookup handles a null database and says so.
  DeleteTextOverlapBoxes(db);
  if (!db) return 0;
  LWRAPI::TellModelSpaceWalked(db);
  std::vector<TextBox> kept = FilterOverlappingBoxes(CollectTextBoxes(db));
  if (kept.empty()) {
    say("\n没有发现文字重叠!");
    return 0;
  }
  say("\n共发现 " + std::to_string(kept.size()) + " 处文字重叠!");
  say("\n键入DETB命令删除所有文字外框");
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return 0;
  AcDbObjectIdArray ids;
  for (const TextBox& b : kept) {
    auto* pl = new AcDbPolyline(4);
    for (unsigned i = 0; i < 4; ++i) pl->addVertexAt(i, b.corner[i], 0, -1, -1);
    pl->setClosed(true);
    pl->setColorIndex(5, true);
    pl->setLinetype("CONTINUOUS", true);
    AcDbObjectId id;
    if (ms->appendAcDbEntity(id, pl) == Acad::eOk) {
      // Once appended, the polyline belongs to the database and is closed, not deleted. If
      // appending fails it is still owned here and must be deleted.
      pl->close();
      ids.push_back(id);
    } else {
      delete pl;
    }
  }
  ms->close();
  if (ids.empty()) return 0;
  AddToTextBoxGroup(db, kTextBoxGroup, ids);
  return int(ids.size());
}

void AddToTextBoxGroup(AcDbDatabase* db, const std::string& name, const AcDbObjectIdArray& ids) {
  AcDbObjectId gid;
  // Also guards the use of db below, as the lookup fails for a null database.
  if (findGroup(db, name, gid) != RTNORM) return;
  AcDbGroup* g = nullptr;
  if (gid.isNull()) {
    AcDbDictionary* dict = nullptr;
    if (db->getGroupDictionary(dict, AcDb::kForWrite) != Acad::eOk) return;
    g = new AcDbGroup("temporary text box");
    // On success the dictionary owns the group, which stays open for the append below; on failure
    // it must be deleted here.
    if (dict->setAt(name.c_str(), g, gid) != Acad::eOk) {
      delete g;
      dict->close();
      return;
    }
    dict->close();
  } else if (acdbOpenObject(g, gid, AcDb::kForWrite) != Acad::eOk) {
    return;
  }
  g->append(ids);
  g->setSelectable(false);
  g->close();
}

}  // namespace linewright::checks
