// The thumbnail view under the virtual display: rows that wrap to its width, the keys, the name
// edited in place and the drag started from an entry, driven with the X server's real pointer
// and keyboard.
#include <gtest/gtest.h>

#include <uiframe/ThumbnailCtrl.h>
#include <LibraryViews.h>

#include <testsupport/PointerDrive.h>
#include <testsupport/WxScript.h>

#include <X11/keysym.h>

#include <cmath>
#include <filesystem>
#include <set>

using lumora::testing::GrabScreen;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;
using uiframe::ThumbnailCtrl;

namespace {

using pointer::Click;
using pointer::Key;

// A frame holding one view of |count| 100x100 pictures named "第N个", with the events it sent.
struct View {
  explicit View(int count) {
    frame = new wxFrame(nullptr, wxID_ANY, "thumbnails", wxPoint(10, 10), wxSize(700, 500));
    view = new ThumbnailCtrl(frame);
    images.Create(100, 100, false, 1);
    for (int i = 0; i < count; ++i) {
      wxImage picture(100, 100);
      picture.SetRGB(wxRect(0, 0, 100, 100), 40, 40 + 20 * (i % 10), 200);
      images.Add(wxBitmap(picture));
      view->InsertItem(i, wxString::FromUTF8("第") + wxString::Format("%d", i) + wxString::FromUTF8("个"), i);
      view->SetItemData(i, 1000 + i);
    }
    view->SetImageList(&images);
    for (auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_ACTIVATED, wxEVT_LIST_BEGIN_DRAG, wxEVT_LIST_KEY_DOWN})
      view->Bind(type, [this, type](wxListEvent& e) {
        events.push_back({type, e.GetIndex(), e.GetKeyCode()});
        e.Skip();
      });
    EXPECT_TRUE(lumora::testing::ShowAndWait(frame));
  }
  ~View() { lumora::testing::DestroyAndWait(frame); }
  // Makes the view's client area |width| wide (the frame's border and the scroll bar aside).
  void SetViewWidth(int width, int height = 460) {
    for (int i = 0; i < 6 && view->GetClientSize().x != width; ++i) {
      const wxSize client = frame->GetClientSize();
      frame->SetClientSize(client.x + width - view->GetClientSize().x, height + client.y - view->GetClientSize().y);
      WaitIdle();
    }
    ASSERT_EQ(view->GetClientSize().x, width);
  }
  wxRect Rect(long item, int code = wxLIST_RECT_BOUNDS) const {
    wxRect r;
    EXPECT_TRUE(view->GetItemRect(item, r, code));
    return r;
  }
  wxPoint Centre(long item, int code) const {
    const wxRect r = Rect(item, code);
    return view->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  }
  long Selected() const { return view->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }
  int Count(wxEventType type) const {
    int n = 0;
    for (const auto& e : events) n += e.type == type;
    return n;
  }

  struct Sent {
    wxEventType type;
    long index;
    int key;
  };
  wxFrame* frame;
  ThumbnailCtrl* view;
  wxImageList images;
  std::vector<Sent> events;
};

}  // namespace

// Entries lie in rows as wide as the view holds, as many per row as fit, none cut, and the rows
// wrap anew when the view is resized; the view never scrolls sideways, only down.
TEST(ThumbnailCtrl, EntriesWrapIntoRowsAtTheViewsWidth) {
  View v(11);
  const int cell = v.Rect(0).width;
  ASSERT_GE(cell, 100);
  for (const int width : {cell + 20, 2 * cell + 30, 3 * cell + 9, 5 * cell + 8, 640, 7 * cell + 8 + cell - 1}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    v.SetViewWidth(width);
    std::set<int> rows;
    int perRow = 0, right = 0;
    for (long i = 0; i < v.view->GetItemCount(); ++i) {
      const wxRect r = v.Rect(i);
      rows.insert(r.y);
      perRow += r.y == v.Rect(0).y;
      right = std::max(right, r.GetRight());
      if (i > 0) {
        const wxRect before = v.Rect(i - 1);
        EXPECT_TRUE(r.y == before.y ? r.x > before.x : r.y > before.y) << "left to right, then a row down: " << i;
      }
    }
    EXPECT_LT(right, width) << "no entry is cut at the right";
    // With the left margin kept on the right as well.
    if (perRow < v.view->GetItemCount()) {
      EXPECT_GT(right + 1 + cell + v.Rect(0).x, width) << "no room left for one more";
    }
    EXPECT_EQ(static_cast<int>(rows.size()), (v.view->GetItemCount() + perRow - 1) / perRow);
    EXPECT_EQ(perRow, v.view->ColumnCount());
    // No sideways scrolling: the content is no wider than the view, and a sideways scroll does nothing.
    EXPECT_LE(v.view->GetVirtualSize().x, width);
    EXPECT_FALSE(v.view->ScrollList(50, 0));
    int x = 0, y = 0;
    v.view->GetViewStart(&x, &y);
    EXPECT_EQ(x, 0);
  }
  // Two rows tall: the last entry scrolls into view and lies whole in it.
  v.SetViewWidth(3 * cell + 8, v.Rect(0).height * 2);
  EXPECT_TRUE(v.view->EnsureVisible(10));
  ASSERT_TRUE(WaitIdle());
  const wxRect last = v.Rect(10);
  EXPECT_GE(last.y, 0);
  EXPECT_LE(last.GetBottom(), v.view->GetClientSize().y);
  // The edge scrolling of a drag moves the view back up a line at a time.
  const wxPoint topEdge = v.view->ClientToScreen(wxPoint(v.view->GetClientSize().x / 2, 2));
  EXPECT_TRUE(profilelib::DragGesture::AutoScroll(v.view, topEdge));
  EXPECT_GT(v.Rect(10).y, last.y);
  // The wheel scrolls it down.
  v.view->Scroll(0, 0);
  pointer::MoveTo(v.view->ClientToScreen(wxPoint(20, 20)));
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(pointer::X(), 5, True, CurrentTime);
    XTestFakeButtonEvent(pointer::X(), 5, False, CurrentTime);
  }
  XSync(pointer::X(), False);
  EXPECT_TRUE(WaitFor([&] {
    int x = 0, y = 0;
    v.view->GetViewStart(&x, &y);
    return y > 0;
  }));
  GrabScreen(v.frame).SaveFile(wxString::FromUTF8((std::filesystem::temp_directory_path() / "thumbnails.png").string()),
                               wxBITMAP_TYPE_PNG);
}

// A window that brings its current entry into view before the view has its final size still
// shows it once it has; after the user scrolls, a resize leaves the view where the user put it.
TEST(ThumbnailCtrl, TheEntryBroughtIntoViewStaysInViewAsTheViewIsResized) {
  View v(11);
  const wxSize cell = v.Rect(0).GetSize();
  v.SetViewWidth(7 * cell.x + 8, cell.y + 8);
  ASSERT_TRUE(v.view->EnsureVisible(10));
  v.SetViewWidth(2 * cell.x + 8, 2 * cell.y);
  const wxRect shown = v.Rect(10);
  EXPECT_GE(shown.y, 0);
  EXPECT_LE(shown.GetBottom(), v.view->GetClientSize().y) << "entry 10 at " << shown.y;

  pointer::MoveTo(v.view->ClientToScreen(wxPoint(20, 20)));
  for (int i = 0; i < 20; ++i) {
    XTestFakeButtonEvent(pointer::X(), 4, True, CurrentTime);
    XTestFakeButtonEvent(pointer::X(), 4, False, CurrentTime);
  }
  XSync(pointer::X(), False);
  auto top = [&] {
    int x = 0, y = 0;
    v.view->GetViewStart(&x, &y);
    return y;
  };
  ASSERT_TRUE(WaitFor([&] { return top() == 0; }));
  v.SetViewWidth(3 * cell.x + 8, 2 * cell.y);
  EXPECT_EQ(top(), 0);
}

// The arrows move the selection by an entry and by a row, Home/End to the ends, PageUp/PageDown by
// the rows in view; the selection is kept in view and reported; Enter activates; every key also
// reaches the key handlers.
TEST(ThumbnailCtrl, KeysMoveTheSelectionByCellAndRow) {
  View v(11);
  const int cell = v.Rect(0).width;
  v.SetViewWidth(4 * cell + 8 + cell / 2, v.Rect(0).height * 2 + 10);  // four a row, two rows in view
  ASSERT_EQ(v.view->ColumnCount(), 4);
  // 0  1  2  3
  // 4  5  6  7
  // 8  9 10
  struct Case {
    long from;
    KeySym key;
    long to;
  };
  const Case cases[] = {
      {0, XK_Right, 1},     {3, XK_Right, 4},     {10, XK_Right, 10}, {4, XK_Left, 3},     {0, XK_Left, 0},
      {1, XK_Down, 5},      {6, XK_Down, 10},     {7, XK_Down, 10},   {9, XK_Down, 9},     {5, XK_Up, 1},
      {2, XK_Up, 2},        {6, XK_Home, 0},      {2, XK_End, 10},    {1, XK_Next, 9},     {5, XK_Next, 9},
      {3, XK_Next, 7},     {9, XK_Prior, 1},     {6, XK_Prior, 2},
  };
  Click(v.Centre(0, wxLIST_RECT_ICON));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " key " << XKeysymToString(c.key));
    v.view->SetItemState(c.from, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    v.view->EnsureVisible(c.from);
    v.events.clear();
    Key(c.key);
    EXPECT_EQ(v.Selected(), c.to);
    EXPECT_EQ(v.view->GetSelectedItemCount(), 1);
    ASSERT_FALSE(v.events.empty());
    EXPECT_EQ(v.events.front().type, wxEVT_LIST_KEY_DOWN);
    EXPECT_EQ(v.Count(wxEVT_LIST_ITEM_SELECTED), c.to == c.from ? 0 : 1);
    const wxRect r = v.Rect(c.to);
    EXPECT_TRUE(r.y >= 0 && r.GetBottom() < v.view->GetClientSize().y) << "the selection is in view";
  }
  // Enter activates the selected entry; Delete is the key handlers' (nothing else happens).
  v.events.clear();
  Key(XK_Return);
  ASSERT_EQ(v.Count(wxEVT_LIST_ITEM_ACTIVATED), 1);
  EXPECT_EQ(v.events.back().index, 2);
  v.events.clear();
  Key(XK_Delete);
  ASSERT_EQ(v.events.size(), 1u);
  EXPECT_EQ(v.events[0].key, WXK_DELETE);
  EXPECT_EQ(v.events[0].index, 2);
  EXPECT_EQ(v.view->GetItemCount(), 11);
  // A key handler that takes a key keeps it from moving the selection.
  v.view->Bind(wxEVT_LIST_KEY_DOWN, [](wxListEvent& e) { e.Skip(e.GetKeyCode() != WXK_RIGHT); });
  Key(XK_Right);
  EXPECT_EQ(v.Selected(), 2);
}

// The name is edited in a field over the label: Enter ends it (unless the end is vetoed), Escape
// cancels it; F2, the slow second click on the selected name and EditLabel start it; a double
// click activates instead.
TEST(ThumbnailCtrl, TheNameIsEditedInPlace) {
  View v(6);
  std::vector<std::pair<wxString, bool>> ends;
  bool veto = false;
  v.view->Bind(wxEVT_LIST_END_LABEL_EDIT, [&](wxListEvent& e) {
    ends.emplace_back(e.GetLabel(), e.IsEditCancelled());
    if (veto) e.Veto();
  });
  auto typeName = [&](std::initializer_list<KeySym> keys) {
    wxTextCtrl* editor = v.view->GetEditControl();
    ASSERT_TRUE(editor && editor->IsShown());
    pointer::MoveTo(editor->GetScreenRect().GetPosition() + wxPoint(5, 5));
    for (KeySym k : keys) Key(k);
  };
  bool vetoBegin = false;
  v.view->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [&](wxListEvent& e) {
    if (vetoBegin) e.Veto();
  });
  // The field opens with the whole name selected, so what is typed replaces it.
  struct Case {
    const char* how;
    std::function<void()> start;
    std::initializer_list<KeySym> keys;
    bool vetoed;
    const char* sent;  // the end event's label
    bool cancelled;
    const char* after;  // the entry's name afterwards
  };
  const Case cases[] = {
      {"EditLabel, typed, Enter", [&] { v.view->EditLabel(2); }, {XK_a, XK_b, XK_Return}, false, "ab", false, "ab"},
      {"Escape", [&] { v.view->EditLabel(2); }, {XK_c, XK_Escape}, false, "c", true, "ab"},
      {"a vetoed end", [&] { v.view->EditLabel(2); }, {XK_d, XK_Return}, true, "d", false, "ab"},
      {"F2 on the selection",
       [&] {
         Click(v.Centre(2, wxLIST_RECT_ICON));
         Key(XK_F2);
       },
       {XK_e, XK_Return}, false, "e", false, "e"},
      {"a slow second click on the selected name",
       [&] {
         Click(v.Centre(2, wxLIST_RECT_ICON));
         Click(v.Centre(2, wxLIST_RECT_LABEL));
         WaitFor([&] { return v.view->GetEditControl() && v.view->GetEditControl()->IsShown(); });
       },
       {XK_f, XK_Return}, false, "f", false, "f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    veto = c.vetoed;
    ends.clear();
    c.start();
    typeName(c.keys);
    EXPECT_FALSE(v.view->GetEditControl()->IsShown());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, c.sent);
    EXPECT_EQ(ends[0].second, c.cancelled);
    EXPECT_EQ(v.view->GetItemText(2), c.after);
    EXPECT_EQ(v.view->GetItemText(1), wxString::FromUTF8("第1个")) << "only that entry";
  }
  // A vetoed begin opens no field.
  vetoBegin = true;
  EXPECT_EQ(v.view->EditLabel(3), nullptr);
  vetoBegin = false;
  // A double click on the selected name activates it and opens no field: the second press
  // stops the edit its first one would begin.
  ASSERT_EQ(v.Selected(), 2);
  v.events.clear();
  ends.clear();
  pointer::MoveTo(v.Centre(2, wxLIST_RECT_LABEL));
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(pointer::X(), 1, True, CurrentTime);
    XTestFakeButtonEvent(pointer::X(), 1, False, CurrentTime);
  }
  XFlush(pointer::X());
  ASSERT_TRUE(WaitFor([&] { return v.Count(wxEVT_LIST_ITEM_ACTIVATED) == 1; }));
  EXPECT_EQ(v.events.back().index, 2);
  EXPECT_FALSE(v.view->GetEditControl()->IsShown());
  EXPECT_TRUE(ends.empty());

  // The rows wrapping anew under an edit keep the field over its own name. The pointer stays
  // in the frame while it shrinks: without a window manager the keyboard follows the pointer,
  // and a field that loses the keyboard ends its edit.
  pointer::MoveTo(v.view->ClientToScreen(wxPoint(5, 5)));
  ASSERT_NE(v.view->EditLabel(5), nullptr);
  const int cell = v.Rect(0).width;
  v.SetViewWidth(2 * cell + cell / 2);
  ASSERT_EQ(v.view->ColumnCount(), 2);
  const wxRect field = v.view->GetEditControl()->GetRect();
  EXPECT_TRUE(v.Rect(5).Contains(wxPoint(field.x + field.width / 2, field.y + field.height / 2)))
      << field.x << "," << field.y << " against " << v.Rect(5).x << "," << v.Rect(5).y;
  typeName({XK_Escape});
  EXPECT_FALSE(v.view->GetEditControl()->IsShown());
}

// The left button pressed on an entry and moved starts a drag of that entry (selecting it); a
// press that hardly moves is a click, and one between entries starts nothing.
TEST(ThumbnailCtrl, ADragStartsFromAnEntry) {
  View v(8);
  const wxPoint from = v.Centre(5, wxLIST_RECT_ICON);
  pointer::Drag(from, from + wxPoint(150, 40));
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(v.Count(wxEVT_LIST_BEGIN_DRAG), 1);
  EXPECT_EQ(std::find_if(v.events.begin(), v.events.end(), [](auto& e) { return e.type == wxEVT_LIST_BEGIN_DRAG; })->index, 5);
  EXPECT_EQ(v.Selected(), 5);

  v.events.clear();
  pointer::MoveTo(v.Centre(2, wxLIST_RECT_ICON));
  pointer::Button(true);
  pointer::MoveTo(v.Centre(2, wxLIST_RECT_ICON) + wxPoint(1, 1));
  pointer::Button(false);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(v.Count(wxEVT_LIST_BEGIN_DRAG), 0);
  EXPECT_EQ(v.Selected(), 2);

  const wxRect a = v.Rect(0), icon = v.Rect(0, wxLIST_RECT_ICON);
  const wxPoint gap = v.view->ClientToScreen(wxPoint(a.x + 1, icon.y + icon.height / 2));
  int flags = 0;
  EXPECT_EQ(v.view->HitTest(v.view->ScreenToClient(gap), flags), -1);
  EXPECT_EQ(flags, wxLIST_HITTEST_NOWHERE);
  pointer::Drag(gap, gap + wxPoint(150, 40));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(v.Count(wxEVT_LIST_BEGIN_DRAG), 0);
  EXPECT_EQ(v.Selected(), 2) << "a press between entries keeps the selection";
}
