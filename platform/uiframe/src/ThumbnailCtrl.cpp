/*
 * Draws a scrolling grid of pictures with names below and sends list control events for selection,
 * activation, dragging and name edits. Entries sit in one vector and the state is kept as indices
 * into it, with -1 for none, so inserting and deleting must shift them. UpdateLayout sets the
 * column count that cell positions and hit tests rest on, so it must follow a change of size,
 * images or entry count. Clicks and movement keys end in MoveTo, which sets the focus, scrolls,
 * then selects. Name edits run through EditLabel and EndEdit on one reused field.
 */
#include "uiframe/ThumbnailCtrl.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace uiframe {

namespace {

constexpr int kMargin = 4;    // around the cells
constexpr int kSideGap = 10;  // on each side of a picture within its cell
constexpr int kPad = 5;       // above the picture and below the name
constexpr int kTextGap = 4;   // between picture and name
// Pixels per scroll step. GetViewStart counts in steps, so its result is multiplied by this before
// it meets pixel positions.
constexpr int kScrollUnit = 20;

// The toolkit gives -1 for a metric the platform lacks; the fallback covers that and 0.
int Metric(wxSystemMetric m, int fallback) {
  const int v = wxSystemSettings::GetMetric(m);
  return v > 0 ? v : fallback;
}

}  // namespace

wxIMPLEMENT_ABSTRACT_CLASS(ThumbnailCtrl, wxWindow);

ThumbnailCtrl::ThumbnailCtrl(wxWindow* parent, wxWindowID id)
    : wxScrolled<wxWindow>(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_THEME),
      editTimer_(this) {
  // wxAutoBufferedPaintDC needs this style, which leaves the whole background to OnPaint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
  SetScrollRate(0, kScrollUnit);
  ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
  Bind(wxEVT_PAINT, &ThumbnailCtrl::OnPaint, this);
  Bind(wxEVT_SIZE, &ThumbnailCtrl::OnSize, this);
  for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION})
    Bind(type, &ThumbnailCtrl::OnMouse, this);
  Bind(wxEVT_KEY_DOWN, &ThumbnailCtrl::OnKeyDown, this);
  Bind(wxEVT_SET_FOCUS, &ThumbnailCtrl::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &ThumbnailCtrl::OnFocus, this);
  // Scrolled by the user (the wheel comes as these too): no entry is kept in view any longer.
  auto scrolled = [this](wxScrollWinEvent& e) {
    kept_ = -1;
    e.Skip();
  };
  for (const auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                          wxEVT_SCROLLWIN_THUMBRELEASE})
    Bind(type, scrolled);
  // The selection may have moved while the timer ran, so the edit starts only if its entry is
  // still the selected one.
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    if (editPending_ >= 0 && editPending_ == selected_) EditLabel(editPending_);
    editPending_ = -1;
  });
}

ThumbnailCtrl::~ThumbnailCtrl() { editTimer_.Stop(); }

void ThumbnailCtrl::SetImageList(wxImageList* images, int) {
  // Setting the list that is already owned must not free it; any other pointer, null included,
  // releases it.
  if (ownedImages_.get() != images) ownedImages_.reset();
  images_ = images;
  UpdateLayout();
  Refresh();
}

// SetImageList has dropped a different owned list by the time ownership is taken, and assigning
// the same pointer twice changes nothing.
void ThumbnailCtrl::AssignImageList(wxImageList* images, int which) {
  SetImageList(images, which);
  if (ownedImages_.get() != images) ownedImages_.reset(images);
}

wxImageList* ThumbnailCtrl::GetImageList(int) const { return images_; }

// The first picture sets the size for all cells. A list without pictures gives its nominal size,
// and no list at all gives 32 by 32, so cells can be laid out before pictures arrive.
wxSize ThumbnailCtrl::PictureSize() const {
  int w = 0, h = 0;
  if (images_ && images_->GetSize(0, w, h)) return {w, h};
  if (images_) return images_->GetSize();
  return {32, 32};
}

// A 32 by 32 picture with a 16 pixel font gives a cell of 32 + 20 = 52 by 5 + 32 + 4 + 16 + 2 + 5
// = 64.
wxSize ThumbnailCtrl::CellSize() const {
  const wxSize pic = PictureSize();
  return {pic.x + 2 * kSideGap, kPad + pic.y + kTextGap + GetCharHeight() + 2 + kPad};
}

// At least one column, however narrow the view, because the layout divides by this count. A client
// width of 400 with 52 pixel cells gives 392 / 52 = 7.
int ThumbnailCtrl::ColumnCount() const {
  return std::max(1, (GetClientSize().x - 2 * kMargin) / CellSize().x);
}

// In unscrolled coordinates. With 7 columns of 52 by 64 cells, entry 9 is row 1, column 2, at x =
// 4 + 104 and y = 4 + 64.
wxRect ThumbnailCtrl::CellRect(long item) const {
  const wxSize cell = CellSize();
  const long row = item / columns_, col = item % columns_;
  return {kMargin + static_cast<int>(col) * cell.x, kMargin + static_cast<int>(row) * cell.y, cell.x, cell.y};
}

void ThumbnailCtrl::UpdateLayout() {
  columns_ = ColumnCount();
  // Rounded up, so a partly filled row counts: 15 entries in 7 columns give 21 / 7 = 3 rows, and
  // no entries give 0.
  const long rows = (GetItemCount() + columns_ - 1) / columns_;
  SetVirtualSize(GetClientSize().x, 2 * kMargin + static_cast<int>(rows) * CellSize().y);
}

// Unlike CellRect this answers in client coordinates, so the result is stale after a scroll. On a
// bad index rect is left as it was.
bool ThumbnailCtrl::GetItemRect(long item, wxRect& rect, int code) const {
  if (item < 0 || item >= GetItemCount()) return false;
  const wxRect cell = CellRect(item);
  const wxSize pic = PictureSize();
  if (code == wxLIST_RECT_ICON)
    rect = wxRect(cell.x + (cell.width - pic.x) / 2, cell.y + kPad, pic.x, pic.y);
  else if (code == wxLIST_RECT_LABEL)
    rect = wxRect(cell.x + 2, cell.y + kPad + pic.y + kTextGap - 1, cell.width - 4, GetCharHeight() + 2);
  else
    rect = cell;
  rect.SetPosition(CalcScrolledPosition(rect.GetPosition()));
  return true;
}

long ThumbnailCtrl::HitTest(const wxPoint& point, int& flags) const {
  flags = wxLIST_HITTEST_NOWHERE;
  const wxSize client = GetClientSize();
  if (point.y < 0) flags = wxLIST_HITTEST_ABOVE;
  if (point.y >= client.y) flags = wxLIST_HITTEST_BELOW;
  // The horizontal tests come last and win, so a point beyond a corner reports left or right.
  if (point.x < 0) flags = wxLIST_HITTEST_TOLEFT;
  if (point.x >= client.x) flags = wxLIST_HITTEST_TORIGHT;
  if (flags != wxLIST_HITTEST_NOWHERE) return -1;
  const wxPoint at = CalcUnscrolledPosition(point);
  const wxSize cell = CellSize();
  // Division rounds towards zero, so without this a point in the margin would count as column or
  // row 0.
  if (at.x < kMargin || at.y < kMargin) return -1;
  const long col = (at.x - kMargin) / cell.x, row = (at.y - kMargin) / cell.y;
  const long item = row * columns_ + col;
  // The strip right of the last column must be refused: with 7 columns, column 7 of row 0 would
  // otherwise hit entry 7, the first of the next row.
  if (col >= columns_ || item >= GetItemCount()) return -1;
  // The picture with its selection frame, or the name: the gaps between belong to no entry.
  wxRect icon, label;
  GetItemRect(item, icon, wxLIST_RECT_ICON);
  GetItemRect(item, label, wxLIST_RECT_LABEL);
  if (icon.Inflate(3).Contains(point)) flags = wxLIST_HITTEST_ONITEMICON;
  else if (label.Contains(point)) flags = wxLIST_HITTEST_ONITEMLABEL;
  else return -1;
  return item;
}

// An index out of range is clamped, so a large one appends. Indices at or after the new entry move
// up with their entries; -1 stays, as it is below every clamped index.
long ThumbnailCtrl::InsertItem(long index, const wxString& label, int image) {
  index = std::clamp<long>(index, 0, GetItemCount());
  items_.insert(items_.begin() + index, Item{label, image, 0});
  for (long* i : {&selected_, &focused_, &kept_, &pressed_, &editPending_, &edited_})
    if (*i >= index) ++*i;
  UpdateLayout();
  Refresh();
  return index;
}

bool ThumbnailCtrl::DeleteItem(long item) {
  if (item < 0 || item >= GetItemCount()) return false;
  // An open edit of any entry is cancelled while the indices still hold, so its end event names
  // the right entry. That also leaves edited_ at -1, which is why the loop below omits it.
  if (editor_ && editor_->IsShown()) EndEdit(true, false);
  items_.erase(items_.begin() + item);
  for (long* i : {&selected_, &focused_, &kept_, &pressed_, &editPending_}) {
    // Deleting the selected entry clears the selection without a deselection event.
    if (*i == item) *i = -1;
    else if (*i > item) --*i;
  }
  UpdateLayout();
  Refresh();
  return true;
}

bool ThumbnailCtrl::DeleteAllItems() {
  if (editor_ && editor_->IsShown()) EndEdit(true, false);
  items_.clear();
  selected_ = focused_ = kept_ = pressed_ = editPending_ = -1;
  UpdateLayout();
  Scroll(0, 0);
  Refresh();
  return true;
}

wxUIntPtr ThumbnailCtrl::GetItemData(long item) const {
  return item >= 0 && item < GetItemCount() ? items_[item].data : 0;
}

bool ThumbnailCtrl::SetItemData(long item, long data) {
  if (item < 0 || item >= GetItemCount()) return false;
  items_[item].data = static_cast<wxUIntPtr>(data);
  return true;
}

wxString ThumbnailCtrl::GetItemText(long item, int) const {
  return item >= 0 && item < GetItemCount() ? items_[item].text : wxString();
}

void ThumbnailCtrl::SetItemText(long item, const wxString& text) {
  if (item < 0 || item >= GetItemCount()) return;
  items_[item].text = text;
  RefreshItem(item);
}

// The search starts after item, so -1 covers the whole list and passing back each result walks
// through the matches. The direction argument is ignored.
long ThumbnailCtrl::GetNextItem(long item, int, int state) const {
  for (long i = std::max(-1L, item) + 1; i < GetItemCount(); ++i)
    if (state == wxLIST_STATE_DONTCARE || ((state & wxLIST_STATE_SELECTED) && i == selected_) ||
        ((state & wxLIST_STATE_FOCUSED) && i == focused_))
      return i;
  return -1;
}

// stateMask says which states to touch and state gives their new values; bits outside the mask are
// left alone.
bool ThumbnailCtrl::SetItemState(long item, long state, long stateMask) {
  if (item < 0 || item >= GetItemCount()) return false;
  if (stateMask & wxLIST_STATE_FOCUSED) {
    const long old = focused_;
    // Taking the focus from an entry that does not have it leaves the real holder unchanged.
    focused_ = (state & wxLIST_STATE_FOCUSED) ? item : (focused_ == item ? -1 : focused_);
    RefreshItem(old);
    RefreshItem(focused_);
  }
  if (stateMask & wxLIST_STATE_SELECTED) {
    if (state & wxLIST_STATE_SELECTED) {
      // With one selection the selected entry is also the one the keys move from.
      if (!(stateMask & wxLIST_STATE_FOCUSED)) SetItemState(item, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
      // The focus has already moved, so handlers of the selection events find both in agreement.
      Select(item, true);
    } else if (selected_ == item) {
      Select(-1, true);
    }
  }
  return true;
}

int ThumbnailCtrl::GetItemState(long item, long stateMask) const {
  int state = 0;
  if (item == selected_ && item >= 0) state |= wxLIST_STATE_SELECTED;
  if (item == focused_ && item >= 0) state |= wxLIST_STATE_FOCUSED;
  return state & static_cast<int>(stateMask);
}

wxListEvent ThumbnailCtrl::Event(wxEventType type, long item) const {
  wxListEvent e(type, GetId());
  e.SetEventObject(const_cast<ThumbnailCtrl*>(this));
  e.m_itemIndex = item;
  if (item >= 0 && item < GetItemCount()) {
    e.m_item.SetId(item);
    e.m_item.SetText(items_[item].text);
    e.m_item.SetImage(items_[item].image);
    e.m_item.SetData(items_[item].data);
  }
  return e;
}

// Selecting the current entry again sends nothing. Otherwise selected_ changes before either
// event, so the deselection handler already sees the new selection.
void ThumbnailCtrl::Select(long item, bool notify) {
  if (item == selected_) return;
  const long old = selected_;
  selected_ = item;
  RefreshItem(old);
  RefreshItem(item);
  if (!notify) return;
  if (old >= 0) {
    wxListEvent e = Event(wxEVT_LIST_ITEM_DESELECTED, old);
    Send(e);
  }
  if (item >= 0) {
    // Event checks the index again, so an entry removed by the deselection handler is not read
    // here.
    wxListEvent e = Event(wxEVT_LIST_ITEM_SELECTED, item);
    Send(e);
  }
}

void ThumbnailCtrl::MoveTo(long item) {
  if (item < 0 || item >= GetItemCount()) return;
  const long old = focused_;
  focused_ = item;
  RefreshItem(old);
  // Scrolled before Select sends its events, so handlers find the entry in view.
  EnsureVisible(item);
  Select(item, true);
  RefreshItem(item);
}

bool ThumbnailCtrl::EnsureVisible(long item) {
  if (item < 0 || item >= GetItemCount()) return false;
  // Remembered so that OnSize can bring the entry back into view when the rows wrap anew.
  // Scrolling by the user or through ScrollList clears it.
  kept_ = item;
  ScrollTo(item);
  return true;
}

// Moves only as far as needed, and not at all for a cell in full view. Going up the step is
// rounded down: y = 68 gives step 3, pixel 60. Going down it is rounded up: a lower edge at 260 in
// a view 150 high gives (110 + 19) / 20 = 6, pixel 120, which shows up to 270.
void ThumbnailCtrl::ScrollTo(long item) {
  if (item < 0 || item >= GetItemCount()) return;
  const wxRect cell = CellRect(item);
  int x = 0, y = 0;
  GetViewStart(&x, &y);
  const int top = y * kScrollUnit, height = GetClientSize().y;
  if (cell.y < top)
    Scroll(-1, cell.y / kScrollUnit);
  else if (cell.GetBottom() + 1 > top + height)
    Scroll(-1, (cell.GetBottom() + 1 - height + kScrollUnit - 1) / kScrollUnit);
}

// dy is in pixels and moves at least one step: 50 gives 2, 5 gives 1, -5 gives -1. The result is
// false when the view was already at its end.
bool ThumbnailCtrl::ScrollList(int, int dy) {
  if (!dy) return false;
  kept_ = -1;
  int x = 0, y = 0;
  GetViewStart(&x, &y);
  const int units = dy / kScrollUnit ? dy / kScrollUnit : (dy > 0 ? 1 : -1);
  Scroll(-1, std::max(0, y + units));
  int nx = 0, ny = 0;
  GetViewStart(&nx, &ny);
  return ny != y;
}

// An index out of range is ignored, so callers pass -1 without checking.
void ThumbnailCtrl::RefreshItem(long item) {
  wxRect r;
  if (GetItemRect(item, r)) RefreshRect(r);
}

void ThumbnailCtrl::OnSize(wxSizeEvent& e) {
  // The new column count must be in place first, as ScrollTo and PlaceEditor take their positions
  // from it.
  UpdateLayout();
  ScrollTo(kept_);
  // The rows wrap anew: a name being edited keeps its field over its own cell.
  if (editor_ && editor_->IsShown()) PlaceEditor();
  Refresh();
  e.Skip();
}

void ThumbnailCtrl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  if (items_.empty()) return;
  dc.SetFont(GetFont());
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
  const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  const wxColour highlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
  // Only the rows the update region touches (in client coordinates, like the item rectangles).
  const wxRect update = GetUpdateRegion().GetBox();
  const int cellHeight = CellSize().y;
  const wxPoint origin = CalcUnscrolledPosition(update.GetTopLeft());
  // An update from y = 100, 100 high, with 64 pixel cells covers rows 96 / 64 = 1 to 196 / 64 = 3;
  // in 7 columns that is entries 7 to 27, cut to the last one there is.
  const long firstRow = std::max(0, (origin.y - kMargin) / cellHeight);
  const long lastRow = (origin.y + update.height - kMargin) / cellHeight;
  const long first = firstRow * columns_;
  const long last = std::min<long>(GetItemCount() - 1, (lastRow + 1) * columns_ - 1);
  for (long i = first; i <= last; ++i) {
    wxRect icon, label;
    GetItemRect(i, icon, wxLIST_RECT_ICON);
    GetItemRect(i, label, wxLIST_RECT_LABEL);
    const bool selected = i == selected_;
    if (selected) {
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(highlight));
      // Inflate changes the rectangle it is called on, so a copy is widened and icon still places
      // the picture. The 3 pixels match HitTest.
      dc.DrawRectangle(wxRect(icon).Inflate(3));
    }
    const Item& item = items_[i];
    if (images_ && item.image >= 0 && item.image < images_->GetImageCount())
      images_->Draw(item.image, dc, icon.x, icon.y, wxIMAGELIST_DRAW_NORMAL, true);
    // A long name is cut to the cell with an ellipsis; a selected one stands on the highlight.
    const wxString shown = wxControl::Ellipsize(item.text, dc, wxELLIPSIZE_END, label.width - 4, wxELLIPSIZE_FLAGS_NONE);
    const wxSize extent = dc.GetTextExtent(shown);
    // The band takes 2 pixels on each side of the text, which the 4 pixels held back from the
    // ellipsis width allow for.
    const wxRect band(label.x + (label.width - extent.x) / 2 - 2, label.y, extent.x + 4, label.height);
    if (selected) {
      dc.SetBrush(wxBrush(highlight));
      dc.DrawRectangle(band);
    }
    dc.SetTextForeground(selected ? highlightText : text);
    dc.DrawText(shown, band.x + 2, band.y + 1);
    // The entry the keys move from, while the view has the focus: a dotted frame round its name.
    if (i == focused_ && HasFocus()) {
      dc.SetPen(wxPen(selected ? highlightText : text, 1, wxPENSTYLE_DOT));
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(band);
    }
  }
}

void ThumbnailCtrl::OnFocus(wxFocusEvent& e) {
  // Bound to both gaining and losing the focus, since the dotted frame is drawn only while the
  // view has it.
  RefreshItem(focused_);
  e.Skip();
}

void ThumbnailCtrl::OnMouse(wxMouseEvent& e) {
  int flags = 0;
  const long hit = HitTest(e.GetPosition(), flags);
  if (e.LeftDown()) {
    // A click on the entry that was already selected, in a view that had the focus, is the slow
    // second click that starts an edit of its name (unless a double click follows).
    pressedSelected_ = hit >= 0 && hit == selected_ && HasFocus() && flags == wxLIST_HITTEST_ONITEMLABEL;
    // pressedSelected_ is worked out before this point because SetFocus and MoveTo change the very
    // focus and selection it asks about.
    SetFocus();
    editTimer_.Stop();
    editPending_ = -1;
    pressed_ = hit;
    pressedAt_ = e.GetPosition();
    dragging_ = false;
    if (hit >= 0) MoveTo(hit);
  } else if (e.Dragging() && e.LeftIsDown()) {
    if (pressed_ < 0 || dragging_) return e.Skip();
    const wxPoint d = e.GetPosition() - pressedAt_;
    // Small movement is still a click: with a limit of 3, a shift of 3 pixels does nothing and 4
    // starts the drag.
    if (std::abs(d.x) <= Metric(wxSYS_DRAG_X, 3) && std::abs(d.y) <= Metric(wxSYS_DRAG_Y, 3)) return;
    dragging_ = true;
    wxListEvent drag = Event(wxEVT_LIST_BEGIN_DRAG, pressed_);
    drag.m_pointDrag = pressedAt_;
    // Cleared before the event, as a handler may run the whole drag before it returns, and a later
    // release must not count as a click.
    pressed_ = -1;
    Send(drag);
  } else if (e.LeftUp()) {
    // Pressed and released on the same entry without a drag. The edit waits for the double click
    // time, so that a second press can still call it off.
    if (pressed_ >= 0 && !dragging_ && pressedSelected_ && hit == pressed_) {
      editPending_ = hit;
      editTimer_.StartOnce(Metric(wxSYS_DCLICK_MSEC, 500));
    }
    pressed_ = -1;
  } else if (e.LeftDClick()) {
    // The release of the first click may have started the timer. Clearing pressed_ keeps the
    // release that follows from starting it again.
    editTimer_.Stop();
    editPending_ = -1;
    pressed_ = -1;
    if (hit >= 0) {
      MoveTo(hit);
      wxListEvent activated = Event(wxEVT_LIST_ITEM_ACTIVATED, hit);
      Send(activated);
    }
  } else {
    e.Skip();
  }
}

void ThumbnailCtrl::OnKeyDown(wxKeyEvent& e) {
  const int key = e.GetKeyCode();
  const long current = focused_ >= 0 ? focused_ : selected_;
  // Every key first goes to the key handlers (Delete deletes there); what they take stops here.
  wxListEvent down = Event(wxEVT_LIST_KEY_DOWN, current);
  down.m_code = key;
  if (Send(down)) return;
  const long count = GetItemCount();
  const long cols = columns_;
  // At least one row, so the page keys still move in a view lower than one cell.
  const long page = cols * std::max(1, GetClientSize().y / CellSize().y);
  long to = -2;
  switch (key) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
      to = current > 0 ? current - 1 : 0;
      break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
      to = std::min(count - 1, current + 1);
      break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
      to = current < 0 ? 0 : current >= cols ? current - cols : current;
      break;
    // With 10 entries in 7 columns, 5 goes to 9, since 12 does not exist but a lower row does; 8
    // is in the last row and stays.
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
      // Into the shorter last row: to its last entry.
      to = current < 0 ? 0 : current + cols < count ? current + cols : current / cols < (count - 1) / cols ? count - 1 : current;
      break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      to = 0;
      break;
    case WXK_END:
    case WXK_NUMPAD_END:
      to = count - 1;
      break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      // Less than a page above, the move ends in the first row of the same column.
      to = current < 0 ? 0 : current - page >= 0 ? current - page : current % cols;
      break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: {
      if (current < 0) {
        to = 0;
        break;
      }
      // The same column as far down as a page goes, else the lowest entry in that column.
      long below = current + page;
      while (below >= count && below - cols > current) below -= cols;
      // With 20 entries, 7 columns and a page of 21, entry 6 tries 27, then 20, and lands on 13.
      // Entry 15 stops at 22, which does not exist, so the last entry, 19, is taken.
      to = below < count ? below : count - 1;
      break;
    }
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      // Return activates the selected entry, not one that merely has the focus.
      if (selected_ >= 0) {
        wxListEvent activated = Event(wxEVT_LIST_ITEM_ACTIVATED, selected_);
        Send(activated);
      }
      return;
    case WXK_F2:
      EditLabel(selected_ >= 0 ? selected_ : focused_);
      return;
    case WXK_TAB:
      // wxWANTS_CHARS brings Tab to this view, so moving on to the next control has to be done
      // here.
      Navigate(e.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
      return;
    default:
      e.Skip();
      return;
  }
  // In an empty list End gives -1 and Home gives 0; neither may move anything.
  if (count > 0 && to >= 0) MoveTo(to);
}

// An edit still open is finished and its text offered first. Returns null for a bad index or when
// a handler vetoes the start.
wxTextCtrl* ThumbnailCtrl::EditLabel(long item) {
  if (item < 0 || item >= GetItemCount()) return nullptr;
  if (editor_ && editor_->IsShown()) EndEdit(false, false);
  wxListEvent begin = Event(wxEVT_LIST_BEGIN_LABEL_EDIT, item);
  Send(begin);
  if (!begin.IsAllowed()) return nullptr;
  // Scrolling comes before PlaceEditor, which reads the cell's position in the scrolled view.
  EnsureVisible(item);
  if (!editor_) {
    // One field, kept hidden between edits, so that no edit's end destroys the window whose
    // event is being handled.
    editor_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    editor_->Hide();
    editor_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndEdit(false, true); });
    // Escape is the edit's, not the dialog's the view may lie in.
    editor_->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& k) {
      if (k.GetKeyCode() == WXK_ESCAPE)
        EndEdit(true, true);
      else
        k.Skip();
    });
    editor_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& f) {
      f.Skip();
      // Ends this edit only: another may have begun before the call comes.
      if (editor_->IsShown()) CallAfter([this, edit = edits_] {
          if (edit == edits_) EndEdit(false, false);
        });
    });
  }
  edited_ = item;
  // A focus loss queued by an earlier edit carries the old number, so it no longer matches and
  // cannot end this one.
  ++edits_;
  PlaceEditor();
  // ChangeValue sends no text event, unlike SetValue, so filling the field does not look like
  // typing.
  editor_->ChangeValue(items_[item].text);
  editor_->Show();
  editor_->SetFocus();
  editor_->SelectAll();
  return editor_;
}

// Centred on the name and allowed to be taller: a label 18 high and a field needing 24 put the top
// 3 pixels above the label. edited_ must be a valid entry.
void ThumbnailCtrl::PlaceEditor() {
  wxRect cell, label;
  GetItemRect(edited_, cell);
  GetItemRect(edited_, label, wxLIST_RECT_LABEL);
  const int height = std::max(label.height + 4, editor_->GetBestSize().y);
  editor_->SetSize(cell.x + 1, label.y + label.height / 2 - height / 2, cell.width - 2, height);
}

void ThumbnailCtrl::EndEdit(bool cancelled, bool refocus) {
  if (!editor_ || !editor_->IsShown()) return;
  const long item = edited_;
  const wxString text = editor_->GetValue();
  // The index and text are saved, and the field hidden, before the focus moves or the event goes
  // out. Either may lead back into EndEdit, which then returns at once.
  edited_ = -1;
  editor_->Hide();
  // Only an edit ended by Return or Escape takes the focus back; after a focus loss this would
  // pull it from where the user went.
  if (refocus) SetFocus();
  if (item < 0 || item >= GetItemCount()) return;
  wxListEvent end = Event(wxEVT_LIST_END_LABEL_EDIT, item);
  end.m_item.SetText(text);
  end.SetEditCanceled(cancelled);
  // Sent for cancelled edits too. The text is stored only if the edit was not cancelled and no
  // handler vetoed it.
  Send(end);
  if (!cancelled && end.IsAllowed()) SetItemText(item, text);
  RefreshItem(item);
}

}  // namespace uiframe
