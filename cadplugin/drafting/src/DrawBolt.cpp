/*
 * Draws metric bolts, nuts and washers from sizes held in a table. The command runs the dialog,
 * which checks the fields and turns them into a settings record; the outline builder then looks up
 * the size and makes new entities round the origin. These enter the drawing either as one block,
 * whose reference carries the scale and turn, or loose, with both applied to each entity. Either
 * way the user drags the result by a base point, and the changes are kept only when it is placed.
 * One caption table links the dialog's texts to the parts.
 */
#include "DrawBolt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "DrawScrew.h"
#include "DrawingTitle.h"
#include "InsertLoop.h"
#include "LineKit.h"
#include "winapi/Profile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kSection = "CDlg_DrawBolt";

// Coarse pitch P (GB/T 193); hexagon head bolt, product grades A and B (GB/T 5782): width across
// flats s, head height k; hexagon nut style 1 (GB/T 6170): height m; plain washer (GB/T 97.1):
// hole d1, outside d2, thickness h; spring washer (GB/T 93): hole d, section width = thickness
// b. Nominal values; 0 where the standard has no such part for the size.
struct BoltRow {
  const char* name;
  // All in millimetres. The rows below fill these by position, so a field added or moved here
  // needs every row changed with it. A springD of 0 is what marks a size without a spring washer.
  double d, P, s, k, m, d1, d2, h, springD, springB;
};
constexpr BoltRow kRows[] = {
    {"M3", 3, 0.5, 5.5, 2, 2.4, 3.2, 7, 0.5, 3.1, 0.8},
    {"M4", 4, 0.7, 7, 2.8, 3.2, 4.3, 9, 0.8, 4.1, 1.1},
    {"M5", 5, 0.8, 8, 3.5, 4.7, 5.3, 10, 1, 5.1, 1.3},
    {"M6", 6, 1, 10, 4, 5.2, 6.4, 12, 1.6, 6.1, 1.6},
    {"M8", 8, 1.25, 13, 5.3, 6.8, 8.4, 16, 1.6, 8.1, 2.1},
    {"M10", 10, 1.5, 16, 6.4, 8.4, 10.5, 20, 2, 10.2, 2.6},
    {"M12", 12, 1.75, 18, 7.5, 10.8, 13, 24, 2.5, 12.2, 3.1},
    {"M14", 14, 2, 21, 8.8, 12.8, 15, 28, 2.5, 14.2, 3.6},
    {"M16", 16, 2, 24, 10, 14.8, 17, 30, 3, 16.2, 4.1},
    {"M18", 18, 2.5, 27, 11.5, 15.8, 19, 34, 3, 18.2, 4.5},
    {"M20", 20, 2.5, 30, 12.5, 18, 21, 37, 3, 20.2, 5},
    {"M22", 22, 2.5, 34, 14, 19.4, 23, 39, 3, 22.5, 5.5},
    {"M24", 24, 3, 36, 15, 21.5, 25, 44, 4, 24.5, 6},
    {"M27", 27, 3, 41, 17, 23.8, 28, 50, 4, 27.5, 6.8},
    {"M30", 30, 3.5, 46, 18.7, 25.6, 31, 56, 4, 30.5, 7.5},
    {"M33", 33, 3.5, 50, 21, 28.7, 34, 60, 5, 33.5, 8.5},
    {"M36", 36, 4, 55, 22.5, 31, 37, 66, 5, 36.5, 9},
    {"M39", 39, 4, 60, 25, 33.4, 42, 72, 6, 39.5, 10},
    {"M42", 42, 4.5, 65, 26, 34, 45, 78, 8, 42.5, 10.5},
    {"M45", 45, 4.5, 70, 28, 36, 48, 85, 8, 45.5, 11},
    {"M48", 48, 5, 75, 30, 38, 50, 92, 8, 48.5, 12},
    {"M52", 52, 5, 80, 33, 42, 54, 98, 8, 0, 0},
    {"M56", 56, 5.5, 85, 35, 45, 58, 105, 10, 0, 0},
    {"M60", 60, 5.5, 90, 38, 48, 62, 110, 10, 0, 0},
    {"M64", 64, 6, 95, 40, 51, 66, 115, 10, 0, 0},
};

// The sizes the dialog offers; the largest have no dimensions in the tables above.
const char* const kSizeList[] = {"M3",  "M4",  "M5",  "M6",  "M8",  "M10", "M12", "M14", "M16", "M18",
                                 "M20", "M22", "M24", "M27", "M30", "M33", "M36", "M39", "M42", "M45",
                                 "M48", "M52", "M56", "M60", "M64", "M68", "M72", "M76", "M80"};

// In the order of the dialog's radio buttons; `button` is the button's caption.
struct PartName {
  BoltPart part;
  const char* caption;
  const char* button;
};
constexpr PartName kParts[] = {
    {BoltPart::kFullThread, "全螺纹螺栓", "全螺纹螺栓(&Q)"},
    {BoltPart::kPartThread, "部分螺纹螺栓", "部分螺纹螺栓(&B)"},
    {BoltPart::kHead, "螺栓头", "螺栓头(&L)"},
    {BoltPart::kShankEnd, "螺杆头", "螺杆头(&D)"},
    {BoltPart::kNut, "螺母", "螺母(&M)"},
    {BoltPart::kSpringWasher, "弹簧垫圈", "弹簧垫圈(&H)"},
    {BoltPart::kFlatWasher, "平垫圈", "平垫圈(&P)"},
};

// Null for a size without a row, which includes M68 to M80 although the dialog offers them;
// callers test for this before they use any dimension.
const BoltRow* rowOf(const std::string& size) {
  for (const auto& r : kRows)
    if (size == r.name) return &r;
  return nullptr;
}

const char* captionOf(BoltPart p) {
  for (const auto& n : kParts)
    if (n.part == p) return n.caption;
  return "";
}

// Compares the whole caption, its "(&Q)" style shortcut included, so the dialog must be filled
// from the same table. An unmatched or empty choice gives kNone, which onOk refuses.
BoltPart partOfButton(const std::string& button) {
  for (const auto& n : kParts)
    if (button == n.button) return n.part;
  return BoltPart::kNone;
}

// The parts that have a length: it decides whether the length field is enabled and checked.
bool isBolt(BoltPart p) { return p == BoltPart::kFullThread || p == BoltPart::kPartThread; }

// Tells which parts may carry a centre line. The bolts count although they are drawn from the
// side; nuts and washers get none.
bool hasAxisView(BoltPart p) { return isBolt(p) || p == BoltPart::kHead || p == BoltPart::kShankEnd; }

std::string format(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

// Accepts a number with blanks after it and nothing else: "12.5 " passes, "12mm" and an empty text
// do not. v is overwritten even when the result is false.
bool parse(const std::string& text, double& v) {
  char* end = nullptr;
  v = std::strtod(text.c_str(), &end);
  while (end && *end == ' ') ++end;
  return end != text.c_str() && end && !*end;
}

// Appends newly allocated entities to the caller's list, which thereby takes them over; nothing
// here adds them to the drawing or frees them.
struct Builder {
  std::vector<AcDbEntity*>& out;
  void line(double x0, double y0, double x1, double y1) { out.push_back(new AcDbLine({x0, y0, 0}, {x1, y1, 0})); }
  void outline(std::initializer_list<std::pair<double, double>> pts, bool closed) {
    auto* p = new AcDbPolyline;
    unsigned i = 0;
    for (auto [x, y] : pts) p->addVertexAt(i++, AcGePoint2d(x, y));
    p->setClosed(closed);
    out.push_back(p);
  }
  void box(double x0, double y0, double x1, double y1) { outline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true); }
  void centre(double x0, double y0, double x1, double y1) {
    std::string name = "CENTER";
    // Loaded before it is assigned, because an entity can only be given a line type the drawing
    // already has.
    LWRAPI::LoadLinetype(name);
    auto* l = new AcDbLine({x0, y0, 0}, {x1, y1, 0});
    l->setLinetype(name.c_str());
    l->setLinetypeScale(0.1);
    l->setColorIndex(9);
    out.push_back(l);
  }
};

// The length of thread of a partly threaded bolt (GB/T 5782, reference b).
double threadLength(double d, double L) { return L <= 125 ? 2 * d + 6 : L <= 200 ? 2 * d + 12 : 2 * d + 25; }

}  // namespace

const std::vector<std::string>& BoltSizeNames() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> names(std::begin(kSizeList), std::end(kSizeList));
  return names;
}

// Every refusal comes before the first entity is made, so a false result leaves the caller nothing
// to free. Dimensions are unscaled; the caller applies scale and rotation to the entities and to
// `base` alike.
bool BuildBoltOutline(const BoltSettings& s, std::vector<AcDbEntity*>& out, AcGePoint3d& base) {
  const BoltRow* r = rowOf(s.size);
  if (!r || (s.part == BoltPart::kSpringWasher && r->springD <= 0)) return false;
  Builder b{out};
  // A regular hexagon is 2/√3 times as wide across its corners as across its flats: M12 with s =
  // 18 gives e = 20.78.
  const double d = r->d, e = 2 * r->s / std::sqrt(3.0);  // across corners
  // For M12 with P = 1.75 this is 12 - 1.894 = 10.106.
  const double minor = d - 1.082532 * r->P;               // the thread's root (GB/T 196)
  // The origin serves the parts that set no point of their own; the bolts replace it with the
  // underside of the head.
  base = AcGePoint3d::kOrigin;
  switch (s.part) {
    case BoltPart::kFullThread:
    case BoltPart::kPartThread: {
      // The chamfer is as high as the thread is deep, so it runs at 45° and meets the root lines
      // at y = 0; for M12 c = 0.947.
      const double L = s.length, k = r->k, c = (d - minor) / 2;
      // Limited to L because a short bolt has less shank than the standard thread length. M12 at L
      // = 120 gets 2 * 12 + 6 = 30; at L = 20 the 30 is cut to 20 and the bolt is threaded
      // throughout.
      const double thread = s.part == BoltPart::kFullThread ? L : std::min(L, threadLength(d, L));
      // Head seen across its corners: three faces.
      b.box(-e / 2, L, e / 2, L + k);
      // Seen across its corners, a hexagon has edges at ±e/4 and ±e/2, so the middle face looks
      // twice as wide as those beside it.
      b.line(-e / 4, L, -e / 4, L + k);
      b.line(e / 4, L, e / 4, L + k);
      // Shank with its chamfered end, the thread's root lines and where the thread ends.
      b.outline({{-d / 2, L}, {-d / 2, c}, {-minor / 2, 0}, {minor / 2, 0}, {d / 2, c}, {d / 2, L}}, false);
      b.line(-minor / 2, 0, -minor / 2, thread);
      b.line(minor / 2, 0, minor / 2, thread);
      // Left out when the thread reaches the head, where the line would fall on the head's lower
      // edge.
      if (thread < L) b.line(-d / 2, thread, d / 2, thread);
      // Reaches 3 units past each end. These are drawing units before scaling, so the overhang
      // grows with the scale.
      if (s.centreLine) b.centre(0, -3, 0, L + k + 3);
      base = AcGePoint3d(0, L, 0);
      break;
    }
    case BoltPart::kHead: {
      // Seen along the axis: the hexagon with its bearing face circle.
      auto* hex = new AcDbPolyline;
      // Corners lie 60° apart at radius e/2, the first on the X axis. The flats are then s/2 from
      // the centre, so the circle of radius s/2 below touches all six.
      for (unsigned i = 0; i < 6; ++i) hex->addVertexAt(i, AcGePoint2d(e / 2 * std::cos(i * kPi / 3), e / 2 * std::sin(i * kPi / 3)));
      hex->setClosed(true);
      out.push_back(hex);
      out.push_back(new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, r->s / 2));
      if (s.centreLine) b.centre(-e / 2 - 3, 0, e / 2 + 3, 0), b.centre(0, -e / 2 - 3, 0, e / 2 + 3);
      break;
    }
    case BoltPart::kShankEnd:
      // Seen along the axis: the outside of the thread whole, its root three quarters round.
      out.push_back(new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, d / 2));
      // Arcs run counter-clockwise, so from 90° to 360° leaves the upper right quarter open.
      out.push_back(new AcDbArc(AcGePoint3d::kOrigin, minor / 2, kPi / 2, 2 * kPi));
      if (s.centreLine) b.centre(-d / 2 - 3, 0, d / 2 + 3, 0), b.centre(0, -d / 2 - 3, 0, d / 2 + 3);
      break;
    case BoltPart::kNut:
      b.box(-e / 2, 0, e / 2, r->m);
      b.line(-e / 4, 0, -e / 4, r->m);
      b.line(e / 4, 0, e / 4, r->m);
      break;
    case BoltPart::kFlatWasher:
      b.box(-r->d2 / 2, 0, r->d2 / 2, r->h);
      b.line(-r->d1 / 2, 0, -r->d1 / 2, r->h);
      b.line(r->d1 / 2, 0, r->d1 / 2, r->h);
      break;
    case BoltPart::kSpringWasher: {
      // The section adds its width on both sides of the hole: for M12, 12.2 + 2 * 3.1 = 18.4.
      const double hole = r->springD, t = r->springB, outside = hole + 2 * t;
      b.box(-outside / 2, 0, outside / 2, t);
      b.line(-hole / 2, 0, -hole / 2, t);
      b.line(hole / 2, 0, hole / 2, t);
      b.line(hole / 2, 0, outside / 2, t);  // the split
      break;
    }
    case BoltPart::kNone:
      return false;
  }
  return true;
}

// ---- the dialog ----

CDlg_DrawBolt::CDlg_DrawBolt() : AcEdModalDialog("螺栓绘制") {
  // Taken from kParts so that the text read back by choice() can be turned into a part again.
  std::vector<std::string> buttons;
  for (const auto& n : kParts) buttons.push_back(n.button);
  addGroup("绘制功能选择");
  addChoice("function", "", buttons, "", true);
  addGroup("螺栓相关参数");
  addChoice("size", "螺栓规格(&W):", std::vector<std::string>(std::begin(kSizeList), std::end(kSizeList)));
  addNumberHistory("length", "螺杆长度(&G):", 1, {});
  addGroup("绘制参数");
  addNumberHistory("scale", "绘制比例(&S):", 3, {});
  addNumberHistory("angle", "插入角度(&A):", 3, {});
  addButton("pick", "指定", [this] { pickAngle(); });
  addCheck("centre", "绘制中心线(&T)");
  addCheck("block", "图块(&K)");
  addGroup("");
  setButtonCaptions("绘制", "取消");
}

void CDlg_DrawBolt::onInitDialog() {
  // Each value has a default for a profile that lacks it, so the dialog also opens sensibly the
  // first time.
  winapi::Profile& p = arxAppProfile();
  setChecked("centre", p.getInt(kSection, "DrawCenterChecked", 1) != 0);
  setChecked("block", p.getInt(kSection, "DrawBlockChecked", 1) != 0);
  // Only the two bolts are remembered choices; radio buttons always show one, the first.
  const int fn = p.getInt(kSection, "Selected Draw Function", 295);
  for (const auto& n : kParts)
    if (fn == int(n.part) && (fn == 295 || fn == 296)) setChoice("function", n.button);
  // Position in kSizeList, not in kRows; the default 6 is M12. A stored value may lie outside the
  // list, so it is checked before it is used as an index.
  const int index = p.getInt(kSection, "Selected Bolt Index", 6);
  if (index >= 0 && index < (int)std::size(kSizeList)) setChoice("size", kSizeList[index]);
  // Nothing writes these histories; they are offered when the profile holds them.
  const struct {
    // Must be the name given to the field in the constructor, since setEntries and setField find
    // it by that.
    const char* name;
    const char* prefix;
    std::string def;
  } boxes[] = {{"length", "Draw Length Value", format("%.1f", 120)},
               {"scale", "Draw Scale Value", format("%.3f", 1)},
               {"angle", "Draw angle Value", format("%.3f", 0)}};
  for (const auto& b : boxes) {
    std::vector<std::string> h = CHistoryCombo::LoadEntries(kSection, b.prefix);
    setEntries(b.name, h);
    // With no stored entries the fields show 120.0, 1.000 and 0.000.
    setField(b.name, h.empty() ? b.def : h.front());
  }
}

void CDlg_DrawBolt::onUpdate() {
  const BoltPart part = partOfButton(choice("function"));
  setEnabled("centre", hasAxisView(part));
  setEnabled("length", isBolt(part));
}

// The editor returns radians while the field holds degrees, so a quarter turn appears as 90.000. A
// cancelled pick leaves the field alone, but completeEditorCommand must still run to end what
// beginEditorCommand started.
void CDlg_DrawBolt::pickAngle() {
  if (!beginEditorCommand()) return;
  double a = 0;
  if (acedGetAngle(nullptr, "\n请输入旋转角度: ", &a) == RTNORM) setField("angle", format("%.3f", a * 180 / kPi));
  completeEditorCommand();
}

// Works on a local copy and stores it only when every test has passed, so refused input never
// reaches Settings(). The first failing test supplies the message.
bool CDlg_DrawBolt::onOk() {
  BoltSettings s;
  s.part = partOfButton(choice("function"));
  s.size = field("size");
  // A disabled box can still be ticked, so the part is asked again here.
  s.centreLine = checked("centre") && hasAxisView(s.part);
  s.asBlock = checked("block");
  double angle = 0;
  const bool lengthUsed = isBolt(s.part);
  std::string problem;
  // The order matters: the part is settled before its caption goes into a message, and the row is
  // found to exist before its springD is read. The length is parsed only for bolts; other parts
  // keep the default, which they do not use.
  if (s.part == BoltPart::kNone) problem = "请选择绘制功能。";
  else if (!rowOf(s.size) || (s.part == BoltPart::kSpringWasher && rowOf(s.size)->springD <= 0))
    problem = "规格“" + s.size + "”没有" + captionOf(s.part) + "的标准尺寸。";
  else if (lengthUsed && (!parse(field("length"), s.length) || s.length <= 0)) problem = "螺杆长度须为大于0的数。";
  else if (!parse(field("scale"), s.scale) || s.scale <= 0) problem = "绘制比例须为大于0的数。";
  else if (!parse(field("angle"), angle)) problem = "插入角度须为数。";
  if (!problem.empty()) {
    arxMessageBox(problem, "螺栓绘制", kArxMbOk | kArxMbIconWarning);
    return false;
  }
  s.angleDegrees = angle;
  m_s = s;
  return true;
}

namespace linewright {

void cmdDrawBolt() {
  // The bolt, its block and line type are one change, taken back whole when it is not placed.
  ArxCommandChanges changes;
  CDlg_DrawBolt dialog;
  if (dialog.doModal() != kArxIdOk) return;
  const BoltSettings& s = dialog.Settings();
  std::vector<AcDbEntity*> entities;
  AcGePoint3d base;
  if (!BuildBoltOutline(s, entities, base)) return;
  const double rotation = s.angleDegrees * kPi / 180;
  bool placed = false;
  if (s.asBlock) {
    placed = InsertBlockAndDrag(entities, base, s.scale, rotation);
  } else {
    // The right-hand factor acts first: scale, then turn, both about the origin.
    const AcGeMatrix3d m = AcGeMatrix3d::rotation(rotation, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(s.scale);
    AcDbObjectIdArray ids;
    // On the current layer; the centre lines keep their own line type and colour.
    const std::string layer = LWRAPI::GetLayerNameFromID(acdbHostApplicationServices()->workingDatabase()->clayer());
    for (AcDbEntity* e : entities) {
      e->setLayer(layer.c_str());
      // Done while the entity still belongs to this function alone, before it joins model space.
      e->transformBy(m);
      AcDbObjectId id;
      if (LWRAPI::AddToMSpace(e, id)) {
        e->close();
        ids.push_back(id);
      } else {
        // An entity that model space refused has no other owner; the rest are still placed without
        // it.
        delete e;
      }
    }
    // The grip point needs the same matrix, or the cursor would hold the bolt away from its head.
    base.transformBy(m);
    placed = DragIntoPlace(ids, base, true) == RTNORM;
  }
  if (placed) changes.keep();
}

}  // namespace linewright
