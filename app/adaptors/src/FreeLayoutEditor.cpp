/*
 * Lets the user place anchors on a base plate by hand and writes the result back to a common or a
 * chemical anchor layout. The constructor copies the layout into data_, and OnInitDialog draws it
 * as graphs on the canvas. From then on edits change the graphs only: picking one fills the
 * property list, and a changed item moves or alters that graph. OnOK gathers the graphs back into
 * data_ and writes them to the layout. The quick layout replaces everything with a regular grid.
 */
#include "pylexada/FreeLayoutEditor.h"

#include "pylexada/Adaptors.h"

#include <calccore/QUNAnchorBolt.h>
#include <pylexedit/ModelObjects.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pylex::adaptors {

namespace {

// OnPropertyChanged compares the chosen text with the first of these, so the wording has to stay
// the same in both places.
const std::vector<std::string> kCan{"能", "不能"};

// Text that does not start with a number, and infinite or undefined values, give 0. Units behind
// the number are ignored, so "12mm" reads as 12.
double ReadNumber(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end == text.c_str() || !std::isfinite(v) ? 0 : v;
}

template <class Layout>
void ReadLayout(const Layout& l, CDlg_CommonBoltLayoutInfo::XBoltLayoutData& data) {
  // The coordinates are paired up to the shorter of the two arrays, and a missing shear flag
  // counts as not able. The flag lists thus stay as long as the points, which BuildCanvas relies
  // on when it indexes them.
  const QUNDoubleArray xs = l.GetPositionXArray(), ys = l.GetPositionYArray();
  const QUNIntArray fx = l.GetBoltCanHasLoadVX(), fy = l.GetBoltCanHasLoadVY();
  for (int i = 0; i < xs.length() && i < ys.length(); ++i) {
    data.points.push_back({xs[i], ys[i]});
    data.vx.push_back(i < fx.length() && fx[i] != 0);
    data.vy.push_back(i < fy.length() && fy[i] != 0);
  }
  data.axial = {l.GetForceNPosX(), l.GetForceNPosY()};
  data.shear = {l.GetForceVPosX(), l.GetForceVPosY()};
}

// The size of the dialog's canvas control, so that the view is defined before a window shows it.
constexpr int kCanvasWidth = 330, kCanvasHeight = 336;

}  // namespace

// ---- quick layout

std::string CDlg_BoltQuickParam::PlateText() const {
  char text[96];
  std::snprintf(text, sizeof text, "底板长%gmm,宽%gmm", p_.length, p_.width);
  return text;
}

const std::vector<int>& CDlg_BoltQuickParam::Edits() {
  static const std::vector<int> edits{kRowDist, kColDist, kRows, kCols};
  return edits;
}

std::string CDlg_BoltQuickParam::Label(int id) {
  switch (id) {
    case kRowDist: return "行  距:";
    case kColDist: return "列  距:";
    case kRows: return "行  数:";
    case kCols: return "列  数:";
    default: return {};
  }
}

std::string CDlg_BoltQuickParam::Unit(int id) { return id == kRowDist || id == kColDist ? "mm" : ""; }

std::string CDlg_BoltQuickParam::EditText(int id) const {
  char text[48] = "";
  switch (id) {
    case kRows: std::snprintf(text, sizeof text, "%d", p_.rows); break;
    case kCols: std::snprintf(text, sizeof text, "%d", p_.cols); break;
    case kRowDist: std::snprintf(text, sizeof text, "%g", p_.rowDist); break;
    case kColDist: std::snprintf(text, sizeof text, "%g", p_.colDist); break;
    default: break;
  }
  return text;
}

// Counts lose their fraction, so "3.7" gives 3. Negative counts and those from one million up
// become 0, which also keeps the conversion to int within range. Unreadable text gives 0 in any
// field, and IsValid then refuses it.
void CDlg_BoltQuickParam::SetEditText(int id, const std::string& text) {
  const double v = ReadNumber(text);
  // The count edits take digits only; a count is never negative.
  const int count = v >= 0 && v < 1e6 ? static_cast<int>(v) : 0;
  switch (id) {
    case kRows: p_.rows = count; break;
    case kCols: p_.cols = count; break;
    case kRowDist: p_.rowDist = v; break;
    case kColDist: p_.colDist = v; break;
    default: break;
  }
}

// Spacings must exceed 10 mm and the grid must be smaller than the plate. On a length of 300, two
// columns 200 apart span 200 and pass; three span 400 and fail. A span equal to the plate fails as
// well.
bool CDlg_BoltQuickParam::IsValid() const {
  return p_.colDist > 10 && p_.rowDist > 10 && p_.colDist * (p_.cols - 1) < p_.length &&
         p_.rowDist * (p_.rows - 1) < p_.width && p_.cols > 0 && p_.rows > 0;
}

// ---- the editor's list

bool CCommonBoltLayoutPropList::ValidateItemData(CQUNPProp& item) {
  if (!dialog_ || item.GetKind() != CQUNPProp::kNumber) return true;
  const double length = dialog_->length_, width = dialog_->width_;
  using calccore::Rule;
  switch (item.GetData()) {
    // The force points keep 10 mm away from the plate's edges: a length of 300 allows X from 10 to
    // 290.
    case kForceX: return ValidateNumber(item, Rule::Between(10, length - 10), "mm");
    case kForceY: return ValidateNumber(item, Rule::Between(10, width - 10), "mm");
    // An anchor off the plate would be counted by the check although it holds nothing.
    case kBoltX: return ValidateNumber(item, Rule::Between(0, length), "mm");
    case kBoltY: return ValidateNumber(item, Rule::Between(0, width), "mm");
    default: return true;
  }
}

void CCommonBoltLayoutPropList::OnPropertyChanged(CQUNPProp& item) {
  ::CDrawAlboardWnd& canvas = dialog_->canvas_;
  // The graph is looked up by id on each change instead of keeping a pointer, so a graph that has
  // left the canvas is simply not found.
  const auto it = canvas.Objects().find(shown_);
  if (it == canvas.Objects().end()) return;
  CGeGraph* shown = it->second.get();
  const auto data = item.GetData();
  if (auto* force = CXForceSymbol::Cast(shown)) {
    // The whole point is read, one coordinate replaced and the point set again, so the other
    // coordinate stays as it was.
    CGePoint p = force->GetFirstPoint();
    if (data == kForceX) p.x = item.GetNumber();
    if (data == kForceY) p.y = item.GetNumber();
    force->SetFirstPoint(p);
  } else if (auto* bolt = CGCircleBolt::Cast(shown)) {
    CGePoint c = bolt->Centre();
    if (data == kBoltX) c.x = item.GetNumber();
    if (data == kBoltY) c.y = item.GetNumber();
    bolt->SetCenter(c);
    if (data == kBoltVX) bolt->shearX = item.GetValueText() == "能";
    if (data == kBoltVY) bolt->shearY = item.GetValueText() == "能";
  }
  canvas.Repaint();
}

// ---- the editor

CDlg_CommonBoltLayoutInfo::CDlg_CommonBoltLayoutInfo(QUNCommonBoltLayout* layout) : common_(layout) {
  canvas_.SetClientSize(kCanvasWidth, kCanvasHeight);
  // The callback holds this, so the dialog must not be moved or copied while its canvas can still
  // notify.
  canvas_.onNotify = [this](long id) { FillPropList(id); };
  if (!layout) return;
  ReadLayout(*layout, data_);
  // The plate size belongs to the anchor that owns the layout; without one, length_ and width_ are
  // left as they are.
  if (QUNExpandAnchorBolt* a = layout->GetExpandAnchorBolt()) length_ = a->GetLength(), width_ = a->GetWidth();
}

CDlg_CommonBoltLayoutInfo::CDlg_CommonBoltLayoutInfo(QUNChmABoltLayout* layout) : chemical_(layout) {
  canvas_.SetClientSize(kCanvasWidth, kCanvasHeight);
  canvas_.onNotify = [this](long id) { FillPropList(id); };
  if (!layout) return;
  ReadLayout(*layout, data_);
  if (QUNChemAnchorBolt* a = layout->GetChemAnchorBolt()) length_ = a->GetLength(), width_ = a->GetWidth();
}

void CDlg_CommonBoltLayoutInfo::OnInitDialog() {
  // The list needs the dialog for the plate size when it checks a value and for the canvas when it
  // applies one.
  list_.dialog_ = this;
  list_.RemoveAll();
  BuildCanvas();
  canvas_.SetBoltRadius(kBoltRadius);
  ShowAll();
}

void CDlg_CommonBoltLayoutInfo::ShowAll() {
  const Window w = ViewWindow();
  canvas_.SetViewExtents({w.x0, w.y0}, {w.x1, w.y1});
  canvas_.ZoomAll();
}

// Draws data_ as graphs: the plate outline, the anchors and the two force symbols. It only adds,
// so a canvas already in use has to be emptied first, as OnQuickLayout does.
void CDlg_CommonBoltLayoutInfo::BuildCanvas() {
  canvas_.Bind(new CGBox({0, 0}, {length_, width_}));
  for (std::size_t i = 0; i < data_.points.size(); ++i) {
    auto* bolt = new CGCircleBolt(data_.points[i], kBoltRadius);
    bolt->shearX = data_.vx[i] != 0;
    bolt->shearY = data_.vy[i] != 0;
    canvas_.Bind(bolt);
  }
  auto* shear = new CXForceSymbol(data_.shear);
  shear->symbolKind = 3;
  canvas_.Bind(shear);
  auto* axial = new CXForceSymbol(data_.axial);
  axial->symbolKind = 0;
  // role is what tells the axial force symbol from the shear one, both in FillPropList and when
  // CollectFromCanvas reads the points back.
  axial->role = true;
  canvas_.Bind(axial);
}

// Returns a square around the plate, centred on it, with a margin of 5% of the plate's width on
// each side. A plate of 300 by 200 has s = 300, m = 10 and dy = 50, so the window runs from (-10,
// -60) to (310, 260).
CDlg_CommonBoltLayoutInfo::Window CDlg_CommonBoltLayoutInfo::ViewWindow() const {
  const double w = length_, h = std::fabs(width_);
  const double s = std::max(w, h), m = 0.05 * h;
  const double dx = w < h ? (s - w) / 2 : 0, dy = w >= h ? (s - h) / 2 : 0;
  const double x0 = -dx - m, y0 = -dy - m;
  return {x0, y0, x0 + s + 2 * m, y0 + s + 2 * m};
}

void CDlg_CommonBoltLayoutInfo::OnViewTool(int command) {
  switch (command) {
    case kPan: canvas_.BeginPan(); break;
    case kZoomWindow: canvas_.BeginZoomWindow(); break;
    case kDynamicZoom: canvas_.BeginDynamicZoom(); break;
    case kZoomAll: canvas_.ZoomAll(); break;
    default: break;
  }
}

void CDlg_CommonBoltLayoutInfo::FillPropList(long id) {
  list_.RemoveAll();
  // Cleared first, so that an unknown id or the plate outline leaves an empty pane and no graph
  // for OnPropertyChanged to alter.
  list_.shown_ = 0;
  const auto it = canvas_.Objects().find(id);
  if (it == canvas_.Objects().end()) return;
  using L = CCommonBoltLayoutPropList;
  if (const auto* force = CXForceSymbol::Cast(it->second.get())) {
    list_.shown_ = id;
    const CGePoint p = force->GetFirstPoint();
    auto g = Group(force->role ? "轴力合力作用位置" : "剪力合力作用位置");
    AddNumber(*g, "X坐标", p.x, "作用位置X坐标", L::kForceX);
    AddNumber(*g, "Y坐标", p.y, "作用位置Y坐标", L::kForceY);
    list_.AddProperty(std::move(g));
  } else if (const auto* bolt = CGCircleBolt::Cast(it->second.get())) {
    list_.shown_ = id;
    const CGePoint c = bolt->Centre();
    auto place = Group("锚栓位置");
    AddNumber(*place, "X坐标", c.x, "锚栓X坐标", L::kBoltX);
    AddNumber(*place, "Y坐标", c.y, "锚栓Y坐标", L::kBoltY);
    auto shear = Group("受力特性");
    AddChoice(*shear, "承受X方向剪力", bolt->shearX ? "能" : "不能", kCan, "锚栓能否承受X方向剪力", L::kBoltVX);
    AddChoice(*shear, "承受Y方向剪力", bolt->shearY ? "能" : "不能", kCan, "锚栓能否承受Y方向剪力", L::kBoltVY);
    list_.AddProperty(std::move(place));
    list_.AddProperty(std::move(shear));
  }
}

// Only anchors can be deleted. The outline and the two force symbols have to stay, as the layout
// has exactly one point for each force.
bool CDlg_CommonBoltLayoutInfo::CanDelete() const {
  const auto it = canvas_.Objects().find(canvas_.SelectedId());
  return it != canvas_.Objects().end() && CGCircleBolt::Cast(it->second.get());
}

void CDlg_CommonBoltLayoutInfo::OnDelete() {
  if (!CanDelete()) return;
  // The pane is emptied before the graph goes, so it does not keep showing an anchor that no
  // longer exists.
  FillPropList(0);
  canvas_.RemoveGraph(canvas_.SelectedId());
}

// A layout needs at least two anchors before it can be accepted.
bool CDlg_CommonBoltLayoutInfo::CanOK() const {
  int bolts = 0;
  for (const auto& [id, o] : canvas_.Objects()) bolts += CGCircleBolt::Cast(o.get()) ? 1 : 0;
  return bolts >= 2;
}

bool CDlg_CommonBoltLayoutInfo::OnQuickLayout(const std::function<bool(CDlg_BoltQuickParam&)>& run) {
  CDlg_BoltQuickParam quick(length_, width_);
  // If the dialog is cancelled or its values do not fit the plate, the current layout stays
  // untouched.
  if (!run(quick) || !quick.IsValid()) return false;
  const auto& q = quick.GetParams();
  data_ = {};
  // Half of what the grid leaves free goes on each side. On a plate of 300 by 200, two columns 200
  // apart and two rows 100 apart start at (50, 50) and end at (250, 150).
  const double x0 = (length_ - q.colDist * (q.cols - 1)) / 2, y0 = (width_ - q.rowDist * (q.rows - 1)) / 2;
  // Both forces go back to the plate's centre, and the new anchors take shear in both directions;
  // earlier edits to either are lost.
  data_.axial = data_.shear = {length_ / 2, width_ / 2};
  for (int j = 0; j < q.rows; ++j)
    for (int i = 0; i < q.cols; ++i) {
      data_.points.push_back({x0 + i * q.colDist, y0 + j * q.rowDist});
      data_.vx.push_back(1);
      data_.vy.push_back(1);
    }
  FillPropList(0);
  canvas_.RemoveAll();
  BuildCanvas();
  ShowAll();
  return true;
}

void CDlg_CommonBoltLayoutInfo::CollectFromCanvas() {
  // The force points are not cleared here, since the symbols on the canvas overwrite them below.
  data_.points.clear(), data_.vx.clear(), data_.vy.clear();
  for (const auto& [id, o] : canvas_.Objects()) {
    if (const auto* force = CXForceSymbol::Cast(o.get())) {
      (force->role ? data_.axial : data_.shear) = force->GetFirstPoint();
    } else if (const auto* bolt = CGCircleBolt::Cast(o.get())) {
      data_.points.push_back(bolt->Centre());
      data_.vx.push_back(bolt->shearX ? 1 : 0);
      data_.vy.push_back(bolt->shearY ? 1 : 0);
    }
  }
}

// Both layout classes offer the same setters, so one body serves them; the arrays are filled
// together and keep one index per anchor.
template <class Layout>
void CDlg_CommonBoltLayoutInfo::Write(Layout& layout) const {
  QUNDoubleArray xs, ys;
  QUNIntArray fx, fy;
  for (std::size_t i = 0; i < data_.points.size(); ++i)
    xs.append(data_.points[i].x), ys.append(data_.points[i].y), fx.append(data_.vx[i]), fy.append(data_.vy[i]);
  layout.SetBoltCanHasLoadVX(fx);
  layout.SetBoltCanHasLoadVY(fy);
  layout.SetForceNPosX(data_.axial.x), layout.SetForceNPosY(data_.axial.y);
  layout.SetForceVPosX(data_.shear.x), layout.SetForceVPosY(data_.shear.y);
  layout.SetPositionXArray(xs);
  layout.SetPositionYArray(ys);
  // Has to come last, so that it works on the complete new layout.
  layout.Process_All();
}

// With fewer than two anchors nothing is collected or written. With no layout given, the result is
// still true but there is nothing to write to.
bool CDlg_CommonBoltLayoutInfo::OnOK() {
  if (!CanOK()) return false;
  CollectFromCanvas();
  if (common_) Write(*common_);
  else if (chemical_) Write(*chemical_);
  return true;
}

}  // namespace pylex::adaptors
