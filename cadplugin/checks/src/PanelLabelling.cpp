/*
 * Writes size labels such as 1000x1200(LB01) into rectangular panels bounded by the lines and
 * polylines of model space. The command loads the saved settings, collects the grid lines once and
 * shows a dialog whose two picking modes do the labelling. A picked point, or each gap between
 * crossings of a drawn line, is turned into the indices of four bounding grid lines; these go to
 * one routine that measures the panel, forms the text and appends it. The controller holds the
 * lines, settings and postfix counter shared by both modes. The grid lines must be collected
 * before picking, and startMode must run before the first label of a mode.
 */
#include "PanelLabelling.h"
#include "SpaceWalked.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "CheckUtil.h"
#include "SysVarGuard.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEdModule.h"

namespace linewright::checks {

namespace {

// Text that does not start with a number gives 0, so an empty height or width factor fails the
// "above 0" tests, while an empty adjustment counts as none.
double num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// Parameters along both of two segments where they meet (ends included), or none.
bool segmentHit(const AcGePoint3d& p, const AcGeVector3d& r, bool ray, const AcGePoint3d& q, const AcGeVector3d& s,
                AcGePoint3d& hit) {
  // Solves p + r*t = q + s*u with 2D cross products; Z plays no part in the test, and the hit
  // takes its Z from the first line. Example: p (0,0), r (10,0), q (4,-1), s (0,2) give den 20, t
  // = 8/20 = 0.4, u = 10/20 = 0.5 and the hit (4,0).
  const double den = r.x * s.y - r.y * s.x;
  const double scale = std::max(1.0, r.length() * s.length());
  // The limit grows with the product of both lengths, so that long, nearly parallel lines are
  // judged like short ones; it also keeps the divisions below from a zero den.
  if (std::fabs(den) <= 1e-12 * scale) return false;  // parallel lines do not bound a panel
  const double qpx = q.x - p.x, qpy = q.y - p.y;
  const double t = (qpx * s.y - qpy * s.x) / den, u = (qpx * r.y - qpy * r.x) / den;
  const double e = 1e-9;
  // Both parameters run from 0 to 1 along their segment, and a ray has no upper limit on t. The
  // small slack lets lines that just touch at their ends count as meeting.
  if (t < -e || (!ray && t > 1 + e) || u < -e || u > 1 + e) return false;
  hit = p + r * t;
  return true;
}

std::string gfmt(double v) { return fmtG(v); }

}  // namespace

// Splits at the first run of digits only: "(LB01)" gives head "(LB", counter 1 and tail ")", while
// "A1-02" gives "A", 1 and "-02". Without a digit the whole text becomes the head and false tells
// the caller that there is nothing to count up.
bool ParsePostfix(const std::string& postfix, std::string& head, int& counter, std::string& tail) {
  size_t d = postfix.find_first_of("0123456789");
  if (d == std::string::npos) {
    head = postfix, counter = 0, tail.clear();
    return false;
  }
  size_t e = postfix.find_first_not_of("0123456789", d);
  if (e == std::string::npos) e = postfix.size();
  head = postfix.substr(0, d);
  counter = std::atoi(postfix.substr(d, e - d).c_str());
  tail = postfix.substr(e);
  return true;
}

// The key spellings, "LenthAdjust" and "WideFactor" included, must stay the same as in save, or
// stored settings are no longer found. Numbers are kept as text, the form in which the dialog
// edits them.
void PanelLabelController::load() {
  lengthAdjust = profileString(kSection, "LenthAdjust", "0.0");
  widthAdjust = profileString(kSection, "WidthAdjust", "0.0");
  prefix = profileString(kSection, "PrefixString", "");
  linker = profileString(kSection, "LinkerString", "x");
  postfix = profileString(kSection, "Postfix string", "(LB01)");
  textHeight = profileString(kSection, "TextHeight", "3.0");
  widthFactor = profileString(kSection, "WideFactor", "0.75");
  autoIncrease = profileInt(kSection, "AutoIncrease", 0) != 0;
}

void PanelLabelController::save() {
  // Numeric settings pass through a number on the way out, so "3.0mm" is stored as the value 3;
  // the texts are stored as typed.
  writeProfileString(kSection, "LenthAdjust", gfmt(num(lengthAdjust)));
  writeProfileString(kSection, "WidthAdjust", gfmt(num(widthAdjust)));
  writeProfileString(kSection, "PrefixString", prefix);
  writeProfileString(kSection, "LinkerString", linker);
  writeProfileString(kSection, "Postfix string", postfix);
  writeProfileString(kSection, "TextHeight", gfmt(num(textHeight)));
  writeProfileString(kSection, "WideFactor", gfmt(num(widthFactor)));
  writeProfileInt(kSection, "AutoIncrease", autoIncrease ? 1 : 0);
}

// Fills gridLines and remembers the database that the labels will go to. False means that model
// space holds no line or polyline, or could not be opened. True does not promise a grid line: a
// polyline made of arcs alone adds none, which is why the accept tests look at gridLines
// themselves.
bool PanelLabelController::CollectGridLines(AcDbDatabase* db) {
  m_db = db;
  gridLines.clear();
  AcDbObjectIdArray ids;
  AcDbBlockTableRecord* ms = nullptr;
  if (db && acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) == Acad::eOk) {
    for (const auto& id : ms->entityIds()) {
      AcRxClass* c = id.objectClass();
      if (!id.isErased() && c && (c->isDerivedFrom(AcDbLine::desc()) || c->isDerivedFrom(AcDbPolyline::desc())))
        ids.push_back(id);
    }
    ms->close();
  }
  if (ids.empty()) {
    say("\n没有板块分格实体");
    return false;
  }
  // The last selected first, a polyline's pieces from its last to its first.
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, *it, AcDb::kForRead) != Acad::eOk) continue;
    if (auto* l = AcDbLine::cast(e)) {
      gridLines.push_back({l->startPoint(), l->endPoint()});
    } else if (auto* pl = AcDbPolyline::cast(e)) {
      AcDbVoidPtrArray parts;
      // The pieces are new objects outside the database, so each is deleted here, whereas the
      // polyline itself is only closed. Arc pieces are dropped, as only straight edges can bound a
      // panel.
      pl->explode(parts);
      for (auto p = parts.rbegin(); p != parts.rend(); ++p) {
        auto* piece = static_cast<AcDbEntity*>(*p);
        if (auto* pieceLine = AcDbLine::cast(piece)) gridLines.push_back({pieceLine->startPoint(), pieceLine->endPoint()});
        delete piece;
      }
    }
    e->close();
  }
  return true;
}

// The same conditions as the dialog's canOk, tested on the stored settings instead of on the
// fields being edited.
bool PanelLabelController::canAccept() const {
  return !linker.empty() && !gridLines.empty() && num(textHeight) > 0 && num(widthFactor) > 0;
}

// Fixes the postfix parts and the increase switch for one picking mode. FormatLabel counts on from
// these members, so this has to run after the settings are pulled from the dialog and before the
// first label.
void PanelLabelController::startMode() {
  m_canIncrease = ParsePostfix(postfix, m_head, m_counter, m_tail);
  m_increase = autoIncrease;
}

// The current postfix goes into the label first and is advanced afterwards: with "(LB01)" the
// label ends in (LB01) and the next one in (LB02). The counter has at least two digits, so 9 is
// followed by 10 and 99 by 100. Adjustments are added to the measured sizes: 1000 with "-10" is
// written as 990.
std::string PanelLabelController::FormatLabel(double length, double width) {
  std::string label = prefix + gfmt(length + num(lengthAdjust)) + linker + gfmt(width + num(widthAdjust)) + postfix;
  if (m_canIncrease && m_increase) {
    char n[32];
    std::snprintf(n, sizeof n, "%02d", ++m_counter);
    postfix = m_head + n + m_tail;
  }
  return label;
}

// Shoots a ray from the base and returns the index of the closest grid line it meets, or -1. At
// equal distances the line earlier in gridLines wins.
int PanelLabelController::NearestBoundary(const AcGePoint3d& base, const AcGeVector3d& dir) const {
  int best = -1;
  double bestDist = 1e30;
  for (size_t i = 0; i < gridLines.size(); ++i) {
    AcGePoint3d hit;
    const GridLine& g = gridLines[i];
    if (!segmentHit(base, dir, true, g.start, g.end - g.start, hit)) continue;
    double d = base.distanceTo(hit);
    if (d < bestDist) bestDist = d, best = int(i);
  }
  return best;
}

bool PanelLabelController::labelAtPoint(const AcGePoint3d& p) {
  const int px = NearestBoundary(p, AcGeVector3d::kXAxis), nx = NearestBoundary(p, -AcGeVector3d::kXAxis);
  const int py = NearestBoundary(p, AcGeVector3d::kYAxis), ny = NearestBoundary(p, -AcGeVector3d::kYAxis);
  if (px < 0 || nx < 0 || py < 0 || ny < 0) {
    say("\n选择点四周没有找到板块的分格线,请再次选择");
    return false;
  }
  // One line met both horizontally and vertically is a sloping edge, as in a triangle, so the four
  // hits do not frame a panel.
  if (px == py || px == ny || nx == py || nx == ny) {
    say("\n选择点不在一个规则板块内,请再次选择");
    return false;
  }
  // The left and right lines go first, so the distance between them becomes the length and that
  // between the upper and lower lines the width.
  return MeasureAndLabel(px, nx, py, ny);
}

// Labels the panels between successive crossings of the segment p1-p2 and returns how many labels
// were placed; n distinct crossings give at most n - 1. The points must differ, since the
// direction is normalised below.
int PanelLabelController::LabelCrossedPanels(const AcGePoint3d& p1, const AcGePoint3d& p2) {
  struct Crossing {
    AcGeVector3d v;
    int line;
  };
  std::vector<Crossing> crossings;
  const AcGeVector3d r = p2 - p1;
  for (size_t i = 0; i < gridLines.size(); ++i) {
    AcGePoint3d hit;
    if (segmentHit(p1, r, false, gridLines[i].start, gridLines[i].end - gridLines[i].start, hit))
      crossings.push_back({hit - p1, int(i)});
  }
  // Nearest first; a crossing at exactly the distance of one already placed counts once.
  for (size_t i = 0; i < crossings.size(); ++i) {
    for (size_t k = i + 1; k < crossings.size();) {
      // All vectors start at p1, so squared lengths order the crossings along the line without a
      // root.
      const double a = crossings[i].v.lengthSqrd(), b = crossings[k].v.lengthSqrd();
      if (b < a) {
        std::swap(crossings[i], crossings[k]);
        ++k;
      } else if (b == a) {
        // The next crossing moves into place k, so k must not advance.
        crossings.erase(crossings.begin() + long(k));
      } else {
        ++k;
      }
    }
  }
  if (crossings.size() < 2) {
    say("\n所画的线没有穿过两条以上的分格线,没有可标注的板块");
    return 0;
  }
  const AcGeVector3d u = r.normal();
  // The direction turned by 90 degrees to either side; rays this way find the two edges that the
  // drawn line does not cross.
  const AcGeVector3d left(-u.y, u.x, 0), right(u.y, -u.x, 0);
  int placedHere = 0;
  for (size_t k = 1; k < crossings.size(); ++k) {
    // Halfway between two neighbouring crossings lies inside the panel they bound: crossings 10
    // and 1010 along the line give a point at 510.
    AcGePoint3d mid = p1 + (crossings[k - 1].v + crossings[k].v) * 0.5;
    const int c = NearestBoundary(mid, left), d = NearestBoundary(mid, right);
    if (c < 0 || d < 0) continue;
    const int a = crossings[k].line, b = crossings[k - 1].line;
    if (a == c || a == d || b == c || b == d) {
      say("\n选择点不在一个规则板块内,舍弃不标注！");
      continue;
    }
    if (MeasureAndLabel(a, b, c, d)) ++placedHere;
  }
  return placedHere;
}

// Takes two pairs of opposite edges, ia with ib and ic with id. Edges at x = 0 and x = 1000 with
// others at y = 0 and y = 1200 give length 1000, width 1200 and a centre at (500,600). Each check
// that fails leaves the drawing and the postfix counter unchanged.
bool PanelLabelController::MeasureAndLabel(int ia, int ib, int ic, int id) {
  const GridLine &A = gridLines[size_t(ia)], &B = gridLines[size_t(ib)], &C = gridLines[size_t(ic)],
                 &D = gridLines[size_t(id)];
  const AcGeVector3d da = A.end - A.start, dB = B.end - B.start, dc = C.end - C.start, dd = D.end - D.start;
  if (!da.isParallelTo(dB) || !dc.isParallelTo(dd)) {
    say("\n测出的边不相互平行,不能测算出板块尺寸!");
    return false;
  }
  // Perpendicular distance to the endless line through base, so the opposite edges need not be
  // level with each other. A zero-length edge has no direction and is refused.
  auto distanceToLine = [](const AcGePoint3d& p, const AcGePoint3d& base, const AcGeVector3d& dir, double& out) {
    if (dir.isZeroLength()) return false;
    AcGeVector3d u = dir.normal();
    AcGePoint3d foot = base + u * (p - base).dotProduct(u);
    out = p.distanceTo(foot);
    return true;
  };
  double length = 0, width = 0;
  if (!distanceToLine(B.start, A.start, da, length) || !distanceToLine(D.start, C.start, dc, width)) {
    say("\n测算板块尺寸出现错误!");
    return false;
  }
  AcGePoint3d corner[4];
  const std::pair<const GridLine*, const GridLine*> pairs[4] = {{&A, &C}, {&B, &C}, {&A, &D}, {&B, &D}};
  for (int k = 0; k < 4; ++k) {
    const GridLine &x = *pairs[k].first, &y = *pairs[k].second;
    // Here the segments themselves must meet, ends included; edges that stop short of each other
    // do not close a panel.
    if (!segmentHit(x.start, x.end - x.start, false, y.start, y.end - y.start, corner[k])) {
      say("\n错误！测算出的板块边界并不相交!");
      return false;
    }
  }
  AcGePoint3d centre((corner[0].x + corner[1].x + corner[2].x + corner[3].x) / 4,
                     (corner[0].y + corner[1].y + corner[2].y + corner[3].y) / 4,
                     (corner[0].z + corner[1].z + corner[2].z + corner[3].z) / 4);
  // Formed only after the geometry has passed, because this call uses up a number.
  const std::string label = FormatLabel(length, width);
  AcDbDatabase* db = m_db ? m_db : acdbCurDwg();
  AcDbBlockTableRecord* ms = nullptr;
  if (!db || acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return false;
  auto* t = new AcDbText(centre, label.c_str(), db->textstyle(), num(textHeight), 0);
  t->setDatabaseDefaults(db);
  t->setHorizontalMode(AcDb::kTextCenter);
  t->setVerticalMode(AcDb::kTextVertMid);
  // Centred text is placed by its alignment point, not by the position given to the constructor;
  // adjustAlignment below works out the position from it once the text is in the database.
  t->setAlignmentPoint(centre);
  t->setWidthFactor(num(widthFactor));
  AcDbObjectId tid;
  if (ms->appendAcDbEntity(tid, t) != Acad::eOk) {
    // A text that was not appended still belongs to this code; after a successful append the
    // database owns it and it is only closed.
    delete t;
    ms->close();
    return false;
  }
  t->adjustAlignment(db);
  t->close();
  ms->close();
  placed.push_back(tid);
  return true;
}

namespace {

// Prompts work in the user coordinate system while grid lines and labels are in world coordinates,
// so the base is converted on the way in and the answer on the way out. Anything but a picked
// point gives false, which ends the calling loop, and leaves world untouched.
bool askPoint(const char* prompt, const AcGePoint3d* base, AcGePoint3d& world) {
  ads_point b{0, 0, 0}, p{0, 0, 0}, w{0, 0, 0};
  if (base) {
    ads_point u;
    ads_point bw{base->x, base->y, base->z};
    acdbWcs2Ucs(bw, u, false);
    b[0] = u[0], b[1] = u[1], b[2] = u[2];
  }
  if (acedGetPoint(base ? b : nullptr, prompt, p) != RTNORM) return false;
  acdbUcs2Wcs(p, w, false);
  world = AcGePoint3d(w[0], w[1], w[2]);
  return true;
}

// LBDIM's settings as the host's module dialog. The two picking modes step aside for their
// points and come back with the postfix as far as it has advanced. A script answers it line
// by line: "increase=1", "P" or "L" and their points (an empty line ends the mode), an empty
// line or 确定 to keep the settings, 取消 to leave without.
class CDlg_LBRemark : public AcEdModalDialog {
 public:
  // The field names given here are the keys that pull, canOk and the picking modes use. The dialog
  // keeps a reference to the controller, which must outlive it.
  explicit CDlg_LBRemark(PanelLabelController& c) : AcEdModalDialog("板块标注"), m_c(c) {
    addField("lengthAdjust", "长度方向尺寸调整量:", c.lengthAdjust);
    addField("widthAdjust", "宽度方向尺寸调整量:", c.widthAdjust);
    // The label's form in one line: prefix 长 linker 宽 postfix.
    addField("prefix", "标注文本的格式控制:", c.prefix);
    addLabel("长");
    addField("linker", "", c.linker);
    addLabel("宽");
    addField("postfix", "", c.postfix);
    addField("height", "文本高度", c.textHeight);
    addButton("T", "文本高度:", [this] { TakeTextStyle(); });
    addField("factor", "宽度因子:", c.widthFactor);
    addCheck("increase", "自动增加", c.autoIncrease);
    addButton("P", "板块区域点取标注...", [this] { LabelByPoints(); });
    addButton("L", "拖直线标注...", [this] { LabelByLine(); });
    addGroup("标注控制选项");
    addLabel("说明:");
    addLabel("1.尺寸调整量可以输入负号 ;");
    addLabel("2.格式控制样例为\"_1000mmx1200mm\"");
  }

 protected:
  // OK stays greyed while a label could not be made: no linker, no grid line, a text height or
  // width factor that is not above 0.
  bool canOk() const override {
    // Reads the fields directly because the controller gets their values only on pull.
    return !field("linker").empty() && !m_c.gridLines.empty() && num(field("height")) > 0 && num(field("factor")) > 0;
  }

  // Settings are written to the profile only here, so leaving by cancel also forgets how far the
  // postfix has advanced.
  bool onOk() override {
    pull();
    m_c.save();
    return true;
  }

 private:
  void pull() {
    m_c.lengthAdjust = field("lengthAdjust");
    m_c.widthAdjust = field("widthAdjust");
    m_c.prefix = field("prefix");
    m_c.linker = field("linker");
    m_c.postfix = field("postfix");
    m_c.textHeight = field("height");
    m_c.widthFactor = field("factor");
    m_c.autoIncrease = checked("increase");
  }

  // Copies height and width factor from a picked text into the fields; the controller sees them at
  // the next pull. Once beginEditorCommand has succeeded, completeEditorCommand must follow, also
  // when nothing was picked.
  void TakeTextStyle() {
    if (!beginEditorCommand()) return;
    AcDbObjectId id;
    if (pickText("\n选取要处理的文字<退出>: ", "*所选不是文本实体*", id) == RTNORM && !id.isNull()) {
      AcDbText* t = nullptr;
      if (acdbOpenObject(t, id, AcDb::kForRead) == Acad::eOk) {
        setField("height", fmtG(t->height()));
        setField("factor", fmtG(t->widthFactor()));
        t->close();
      }
    }
    completeEditorCommand();
  }

  void LabelByPoints() {
    // Labels are made from the controller's settings, so edits in the fields must reach it before
    // startMode splits the postfix.
    pull();
    if (!beginEditorCommand()) return;
    m_c.startMode();
    AcGePoint3d p;
    while (askPoint("\n请选择待标注板内一点: ", nullptr, p)) m_c.labelAtPoint(p);
    // Without this the field would keep the old postfix, and the next pull would start the
    // numbering over.
    setField("postfix", m_c.postfix);
    completeEditorCommand();
  }

  // A line from a point outside the panels across those to label; false when the user ends.
  bool PickCrossingLine(AcGePoint3d& p1, AcGePoint3d& p2) {
    if (!askPoint("\n板块空间外选取一点: ", nullptr, p1)) return false;
    while (askPoint("\n跨越需标注板块空间选取一点: ", &p1, p2)) {
      // Equal points would leave the crossing line without a direction.
      if (!p2.isEqualTo(p1)) return true;
      say("\n不能选择同一点!");
    }
    return false;
  }

  void LabelByLine() {
    pull();
    if (!beginEditorCommand()) return;
    m_c.startMode();
    AcGePoint3d p1, p2;
    while (PickCrossingLine(p1, p2)) m_c.LabelCrossedPanels(p1, p2);
    setField("postfix", m_c.postfix);
    completeEditorCommand();
  }

  PanelLabelController& m_c;
};

}  // namespace

void panelLabelCommand() {
  SysVarGuard osmode("OSMODE");
  // Running object snaps are off so that a pick inside a panel does not jump to a nearby grid
  // line.
  osmode.set(0);
  PanelLabelController c;
  c.load();
  LWRAPI::TellModelSpaceWalked(acdbCurDwg());
  if (!c.CollectGridLines(acdbCurDwg())) {
    // With no lines no pick can give a label and OK could never be pressed.
    arxMessageBox("没有板块分格实体,请绘制后再次运行本命令!", "板块标注", kArxMbOk | kArxMbIconError);
    return;
  }
  CDlg_LBRemark d(c);
  d.doModal();
}

}  // namespace linewright::checks
