#include "pylexada/FreeLayoutEditor.h"

#include "pylexada/Adaptors.h"

#include <calccore/QUNAnchorBolt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pylex::adaptors {

namespace {

const std::vector<std::string> kCan{"能", "不能"};

double ReadNumber(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end == text.c_str() || !std::isfinite(v) ? 0 : v;
}

template <class Layout>
void ReadLayout(const Layout& l, std::vector<CDlg_CommonBoltLayoutInfo::Primitive>& bolts, double& nx, double& ny,
                double& vx, double& vy) {
  const QUNDoubleArray xs = l.GetPositionXArray(), ys = l.GetPositionYArray();
  const QUNIntArray fx = l.GetBoltCanHasLoadVX(), fy = l.GetBoltCanHasLoadVY();
  for (int i = 0; i < xs.length() && i < ys.length(); ++i) {
    CDlg_CommonBoltLayoutInfo::Primitive b;
    b.x = xs[i], b.y = ys[i];
    b.vx = i < fx.length() && fx[i] != 0;
    b.vy = i < fy.length() && fy[i] != 0;
    bolts.push_back(b);
  }
  nx = l.GetForceNPosX(), ny = l.GetForceNPosY(), vx = l.GetForceVPosX(), vy = l.GetForceVPosY();
}

}  // namespace

// ---- quick layout

std::string CDlg_BoltQuickParam::PlateText() const {
  char text[96];
  std::snprintf(text, sizeof text, "底板长%gmm,宽%gmm", p_.length, p_.width);
  return text;
}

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

bool CDlg_BoltQuickParam::IsValid() const {
  return p_.colDist > 10 && p_.rowDist > 10 && p_.colDist * (p_.cols - 1) < p_.length &&
         p_.rowDist * (p_.rows - 1) < p_.width && p_.cols > 0 && p_.rows > 0;
}

// ---- the editor's list

bool CCommonBoltLayoutPropList::ValidateItemData(CQUNPProp& item) {
  if (!dialog_ || item.GetKind() != CQUNPProp::kNumber) return true;
  const double v = item.GetNumber(), length = dialog_->length_, width = dialog_->width_;
  switch (item.GetData()) {
    case kForceX: return v >= 10 && v <= length - 10;
    case kForceY: return v >= 10 && v <= width - 10;
    // An anchor off the plate would be counted by the check although it holds nothing.
    case kBoltX: return v >= 0 && v <= length;
    case kBoltY: return v >= 0 && v <= width;
    default: return true;
  }
}

void CCommonBoltLayoutPropList::OnPropertyChanged(CQUNPProp& item) {
  auto it = dialog_->primitives_.find(shown_);
  if (it == dialog_->primitives_.end()) return;
  CDlg_CommonBoltLayoutInfo::Primitive& p = it->second;
  switch (item.GetData()) {
    case kForceX: case kBoltX: p.x = item.GetNumber(); break;
    case kForceY: case kBoltY: p.y = item.GetNumber(); break;
    case kBoltVX: p.vx = item.GetValueText() == "能"; break;
    case kBoltVY: p.vy = item.GetValueText() == "能"; break;
    default: break;
  }
  dialog_->Redraw();
}

// ---- the editor

CDlg_CommonBoltLayoutInfo::CDlg_CommonBoltLayoutInfo(QUNCommonBoltLayout* layout) : common_(layout) {
  if (!layout) return;
  ReadLayout(*layout, bolts_, nx_, ny_, vx_, vy_);
  if (QUNExpandAnchorBolt* a = layout->GetExpandAnchorBolt()) length_ = a->GetLength(), width_ = a->GetWidth();
}

CDlg_CommonBoltLayoutInfo::CDlg_CommonBoltLayoutInfo(QUNChmABoltLayout* layout) : chemical_(layout) {
  if (!layout) return;
  ReadLayout(*layout, bolts_, nx_, ny_, vx_, vy_);
  if (QUNChemAnchorBolt* a = layout->GetChemAnchorBolt()) length_ = a->GetLength(), width_ = a->GetWidth();
}

void CDlg_CommonBoltLayoutInfo::OnInitDialog() {
  list_.dialog_ = this;
  list_.RemoveAll();
  Build();
  const Window w = ViewWindow();
  view_.SetViewExtents({w.x0, w.y0, w.x1, w.y1});
  ZoomAll();
}

void CDlg_CommonBoltLayoutInfo::ZoomAll() {
  if (primitives_.empty()) return;
  CDrawAlboardView::Box e{1e10, 1e10, -1e10, -1e10};
  auto take = [&e](double x0, double y0, double x1, double y1) {
    e.x0 = std::min(e.x0, x0), e.y0 = std::min(e.y0, y0), e.x1 = std::max(e.x1, x1), e.y1 = std::max(e.y1, y1);
  };
  for (const auto& [id, p] : primitives_) {
    if (p.kind == Primitive::kPlate) take(0, 0, p.x, p.y);
    else if (p.kind == Primitive::kBolt) take(p.x - kBoltRadius, p.y - kBoltRadius, p.x + kBoltRadius, p.y + kBoltRadius);
    else take(p.x, p.y, p.x, p.y);
  }
  view_.ZoomAll(e);
  Redraw();
}

// ---- the canvas's view

void CDrawAlboardView::SetPanelSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

double CDrawAlboardView::Scale() const {
  const double w = std::max(window_.x1 - window_.x0, 1e-9), h = std::max(window_.y1 - window_.y0, 1e-9);
  return std::min(width_ / w, height_ / h);
}

void CDrawAlboardView::ToWorld(double px, double py, double& x, double& y) const {
  const double s = Scale();
  x = (window_.x0 + window_.x1) / 2 + (px - width_ / 2.0) / s;
  y = (window_.y0 + window_.y1) / 2 - (py - height_ / 2.0) / s;
}

void CDrawAlboardView::ToPanel(double x, double y, double& px, double& py) const {
  const double s = Scale();
  px = width_ / 2.0 + (x - (window_.x0 + window_.x1) / 2) * s;
  py = height_ / 2.0 - (y - (window_.y0 + window_.y1) / 2) * s;
}

void CDrawAlboardView::SetMode(int mode) {
  EndRubberBand();
  mode_ = mode;
}

void CDrawAlboardView::ZoomAll(const Box& e) {
  if (e.x1 < e.x0 || e.y1 < e.y0) return;
  EndRubberBand();
  const double m = 0.05 * std::max({e.x1 - e.x0, e.y1 - e.y0, 1.0});
  window_ = {e.x0 - m, e.y0 - m, e.x1 + m, e.y1 + m};
  if (mode_ > 4) mode_ = kSelect;
}

bool CDrawAlboardView::BeginDrag(int px, int py) {
  if (mode_ != kPan && mode_ != kZoomWindow && mode_ != kZoomDynamic) return false;
  dragging_ = true;
  start_ = window_;
  band_ = {px, py, px, py};
  return true;
}

void CDrawAlboardView::DragTo(int px, int py) {
  if (!dragging_) return;
  band_.x1 = px, band_.y1 = py;
  const double dx = px - band_.x0, dy = py - band_.y0;
  if (mode_ == kPan) {
    const double s = Scale();  // a pan keeps the scale, so the grabbed point stays under the cursor
    window_ = {start_.x0 - dx / s, start_.y0 + dy / s, start_.x1 - dx / s, start_.y1 + dy / s};
  } else if (mode_ == kZoomDynamic) {
    const double f = std::pow(2.0, -dy / (height_ / 2.0));
    const double cx = (start_.x0 + start_.x1) / 2, cy = (start_.y0 + start_.y1) / 2;
    const double hw = (start_.x1 - start_.x0) / 2 / f, hh = (start_.y1 - start_.y0) / 2 / f;
    window_ = {cx - hw, cy - hh, cx + hw, cy + hh};
  }
}

void CDrawAlboardView::EndDrag(int px, int py) {
  if (!dragging_) return;
  DragTo(px, py);
  dragging_ = false;
  if (mode_ != kZoomWindow || std::abs(band_.x1 - band_.x0) < 3 || std::abs(band_.y1 - band_.y0) < 3) return;
  double ax = 0, ay = 0, bx = 0, by = 0;
  ToWorld(band_.x0, band_.y0, ax, ay);
  ToWorld(band_.x1, band_.y1, bx, by);
  window_ = {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

int CDlg_CommonBoltLayoutInfo::Add(const Primitive& p) {
  primitives_[nextId_] = p;
  return nextId_++;
}

void CDlg_CommonBoltLayoutInfo::Build() {
  primitives_.clear();
  selected_ = 0;
  Primitive plate;
  plate.kind = Primitive::kPlate;
  plate.x = length_, plate.y = width_;
  Add(plate);
  for (const Primitive& b : bolts_) Add(b);
  Primitive shear;
  shear.kind = Primitive::kForce;
  shear.x = vx_, shear.y = vy_;
  Add(shear);
  Primitive axial = shear;
  axial.axial = true;
  axial.x = nx_, axial.y = ny_;
  Add(axial);
  Redraw();
}

CDlg_CommonBoltLayoutInfo::Window CDlg_CommonBoltLayoutInfo::ViewWindow() const {
  const double w = length_, h = std::fabs(width_);
  const double s = std::max(w, h), m = 0.05 * h;
  const double dx = w < h ? (s - w) / 2 : 0, dy = w >= h ? (s - h) / 2 : 0;
  const double x0 = -dx - m, y0 = -dy - m;
  return {x0, y0, x0 + s + 2 * m, y0 + s + 2 * m};
}

int CDlg_CommonBoltLayoutInfo::Click(double x, double y) {
  if (IsAdding()) {
    view_.SetMode(CDrawAlboardView::kSelect);
    if (!OnPlate(x, y)) return selected_;
    Primitive b;
    b.x = x, b.y = y;
    Add(b);
    Redraw();
    return selected_;
  }
  int hit = 0;
  double best = kBoltRadius;
  for (const auto& [id, p] : primitives_) {
    if (p.kind == Primitive::kPlate) continue;
    const double d = std::hypot(p.x - x, p.y - y);
    if (d <= best) best = d, hit = id;
  }
  if (!hit && OnPlate(x, y)) hit = primitives_.begin()->first;  // the plate
  selected_ = hit;
  FillPropList(hit);
  Redraw();
  return hit;
}

void CDlg_CommonBoltLayoutInfo::FillPropList(int id) {
  list_.RemoveAll();
  list_.shown_ = 0;
  auto it = primitives_.find(id);
  if (it == primitives_.end() || it->second.kind == Primitive::kPlate) return;
  list_.shown_ = id;
  using L = CCommonBoltLayoutPropList;
  const Primitive& p = it->second;
  if (p.kind == Primitive::kForce) {
    auto g = Group(p.axial ? "轴力合力作用位置" : "剪力合力作用位置");
    AddNumber(*g, "X坐标", p.x, "作用位置X坐标", L::kForceX);
    AddNumber(*g, "Y坐标", p.y, "作用位置Y坐标", L::kForceY);
    list_.AddProperty(std::move(g));
    return;
  }
  auto place = Group("锚栓位置");
  AddNumber(*place, "X坐标", p.x, "锚栓X坐标", L::kBoltX);
  AddNumber(*place, "Y坐标", p.y, "锚栓Y坐标", L::kBoltY);
  auto shear = Group("受力特性");
  AddChoice(*shear, "承受X方向剪力", p.vx ? "能" : "不能", kCan, "锚栓能否承受X方向剪力", L::kBoltVX);
  AddChoice(*shear, "承受Y方向剪力", p.vy ? "能" : "不能", kCan, "锚栓能否承受Y方向剪力", L::kBoltVY);
  list_.AddProperty(std::move(place));
  list_.AddProperty(std::move(shear));
}

bool CDlg_CommonBoltLayoutInfo::CanDelete() const {
  auto it = primitives_.find(selected_);
  return it != primitives_.end() && it->second.kind == Primitive::kBolt;
}

void CDlg_CommonBoltLayoutInfo::OnDelete() {
  if (!CanDelete()) return;
  FillPropList(0);
  primitives_.erase(selected_);
  selected_ = 0;
  Redraw();
}

bool CDlg_CommonBoltLayoutInfo::OnQuickLayout(const std::function<bool(CDlg_BoltQuickParam&)>& run) {
  CDlg_BoltQuickParam quick(length_, width_);
  if (!run(quick) || !quick.IsValid()) return false;
  const auto& q = quick.GetParams();
  bolts_.clear();
  const double x0 = (length_ - q.colDist * (q.cols - 1)) / 2, y0 = (width_ - q.rowDist * (q.rows - 1)) / 2;
  nx_ = vx_ = length_ / 2;
  ny_ = vy_ = width_ / 2;
  for (int j = 0; j < q.rows; ++j)
    for (int i = 0; i < q.cols; ++i) {
      Primitive b;
      b.x = x0 + i * q.colDist, b.y = y0 + j * q.rowDist;
      bolts_.push_back(b);
    }
  FillPropList(0);
  Build();
  const Window w = ViewWindow();
  view_.SetViewExtents({w.x0, w.y0, w.x1, w.y1});
  ZoomAll();
  return true;
}

template <class Layout>
void CDlg_CommonBoltLayoutInfo::Write(Layout& layout) {
  QUNDoubleArray xs, ys;
  QUNIntArray fx, fy;
  for (const auto& [id, p] : primitives_) {
    if (p.kind == Primitive::kForce) {
      if (p.axial) layout.SetForceNPosX(p.x), layout.SetForceNPosY(p.y);
      else layout.SetForceVPosX(p.x), layout.SetForceVPosY(p.y);
    } else if (p.kind == Primitive::kBolt) {
      xs.append(p.x), ys.append(p.y), fx.append(p.vx ? 1 : 0), fy.append(p.vy ? 1 : 0);
    }
  }
  layout.SetBoltCanHasLoadVX(fx);
  layout.SetBoltCanHasLoadVY(fy);
  layout.SetPositionXArray(xs);
  layout.SetPositionYArray(ys);
  layout.Process_All();
}

bool CDlg_CommonBoltLayoutInfo::OnOK() {
  if (!CanOK()) return false;
  if (common_) Write(*common_);
  else if (chemical_) Write(*chemical_);
  return true;
}

}  // namespace pylex::adaptors
