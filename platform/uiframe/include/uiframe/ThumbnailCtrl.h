#pragma once
// A view of thumbnails with their names under them, in rows that wrap to the view's width and
// scroll only vertically, as a CAD user knows a library's icon view. wx's list control on GTK
// lays icons out in columns as high as the view and scrolls sideways, so this one draws its own
// cells. It offers the part of wxListCtrl's interface the library views use, with the same
// meaning, and sends the same wxListEvent events: selected, activated (double click, Enter), key
// down (every key first, so Delete reaches its handler), begin drag (the left button moved on an
// entry) and the label edit's begin and end (veto, cancel). One entry at most is selected.
#include <memory>
#include <vector>

#include <wx/imaglist.h>
#include <wx/listbase.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace uiframe {

class ThumbnailCtrl : public wxScrolled<wxWindow> {
 public:
  explicit ThumbnailCtrl(wxWindow* parent, wxWindowID id = wxID_ANY);
  ~ThumbnailCtrl() override;

  // The pictures (the image list's size sets the cells'); not owned.
  void SetImageList(wxImageList* images, int which = wxIMAGE_LIST_NORMAL);
  // The same, owned by the view from now on (until another list replaces it).
  void AssignImageList(wxImageList* images, int which = wxIMAGE_LIST_NORMAL);
  wxImageList* GetImageList(int which = wxIMAGE_LIST_NORMAL) const;

  int GetItemCount() const { return static_cast<int>(items_.size()); }
  long InsertItem(long index, const wxString& label, int image = -1);
  bool DeleteItem(long item);
  bool DeleteAllItems();
  wxUIntPtr GetItemData(long item) const;
  bool SetItemData(long item, long data);
  wxString GetItemText(long item, int column = 0) const;
  void SetItemText(long item, const wxString& text);
  // Only wxLIST_NEXT_ALL: the next entry after |item| in the given state (any for DONTCARE).
  long GetNextItem(long item, int geometry = wxLIST_NEXT_ALL, int state = wxLIST_STATE_DONTCARE) const;
  // Selecting an entry deselects the other and sends wxEVT_LIST_ITEM_SELECTED, as the list does.
  bool SetItemState(long item, long state, long stateMask);
  int GetItemState(long item, long stateMask) const;
  int GetSelectedItemCount() const { return selected_ >= 0 ? 1 : 0; }
  // Shows |item| whole, scrolling as little as needed, and keeps it in view as the view is
  // resized (a window shows its current entry also when it is asked before it has its size),
  // until the user scrolls.
  bool EnsureVisible(long item);
  // Scrolls by |dy| pixels (the view has no sideways scrolling); whether it moved.
  bool ScrollList(int dx, int dy);
  void RefreshItem(long item);

  // In client coordinates, as the list's: the whole cell, the picture or the name.
  bool GetItemRect(long item, wxRect& rect, int code = wxLIST_RECT_BOUNDS) const;
  long HitTest(const wxPoint& point, int& flags) const;
  // Entries that fit side by side at the view's width now.
  int ColumnCount() const;

  // A text field over the entry's name: Enter ends the edit, Escape cancels it, and leaving the
  // field ends it as Enter does. Null when there is no such entry or the begin event was vetoed.
  wxTextCtrl* EditLabel(long item);
  wxTextCtrl* GetEditControl() const { return editor_; }

 private:
  wxSize CellSize() const;
  wxSize PictureSize() const;
  wxRect CellRect(long item) const;  // unscrolled
  void UpdateLayout();
  void Select(long item, bool notify);
  void ScrollTo(long item);
  void MoveTo(long item);
  wxListEvent Event(wxEventType type, long item) const;
  bool Send(wxListEvent& e) { return GetEventHandler()->ProcessEvent(e); }
  void EndEdit(bool cancelled, bool refocus);
  void PlaceEditor();  // over the edited entry's name

  void OnPaint(wxPaintEvent& e);
  void OnSize(wxSizeEvent& e);
  void OnMouse(wxMouseEvent& e);
  void OnKeyDown(wxKeyEvent& e);
  void OnFocus(wxFocusEvent& e);

  wxDECLARE_ABSTRACT_CLASS(ThumbnailCtrl);

  struct Item {
    wxString text;
    int image = -1;
    wxUIntPtr data = 0;
  };
  std::vector<Item> items_;
  wxImageList* images_ = nullptr;
  std::unique_ptr<wxImageList> ownedImages_;
  long selected_ = -1;
  long focused_ = -1;
  long kept_ = -1;  // the entry last brought into view
  int columns_ = 1;
  // The left press that may become a drag, a click or the slow second click of an edit.
  long pressed_ = -1;
  wxPoint pressedAt_;
  bool pressedSelected_ = false;
  bool dragging_ = false;
  wxTimer editTimer_;
  long editPending_ = -1;
  wxTextCtrl* editor_ = nullptr;
  long edited_ = -1;
  unsigned edits_ = 0;  // edits begun, so that a late end finds whether it is still its own
};

}  // namespace uiframe
