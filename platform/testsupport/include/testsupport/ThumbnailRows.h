// What a user sees of a thumbnail view holding more entries than fit side by side: every entry
// whole within the view's width, left to right and then a row down, as many a row as fit, and
// nothing to scroll sideways to.
#pragma once

#include <set>

#include <gtest/gtest.h>
#include <wx/listbase.h>

namespace lumora::testing {

// |View| offers wxListCtrl's GetItemCount and GetItemRect (client coordinates).
template <class View>
void ExpectThumbnailRows(View& view) {
  const int count = view.GetItemCount();
  ASSERT_GE(count, 3) << "enough entries for more than one row";
  auto rect = [&](long i) {
    wxRect r;
    EXPECT_TRUE(view.GetItemRect(i, r, wxLIST_RECT_BOUNDS));
    return r;
  };
  const int client = view.GetClientSize().x;
  int perRow = 0;
  std::set<int> rows;
  for (long i = 0; i < count; ++i) {
    const wxRect r = rect(i);
    perRow += r.y == rect(0).y;
    rows.insert(r.y);
    EXPECT_TRUE(r.x >= 0 && r.GetRight() < client) << "entry " << i << " is cut: " << r.x << "+" << r.width << " in " << client;
    if (i > 0) {
      EXPECT_TRUE(r.y == rect(i - 1).y ? r.x > rect(i - 1).x : r.y > rect(i - 1).y) << "entry " << i;
    }
  }
  ASSERT_GT(perRow, 1);
  EXPECT_LT(perRow, count);
  EXPECT_GT(rect(perRow - 1).GetRight() + rect(0).width + 2 * rect(0).x, client) << "as many a row as fit";
  EXPECT_EQ(static_cast<int>(rows.size()), (count + perRow - 1) / perRow);
  EXPECT_LE(view.GetScrollRange(wxHORIZONTAL), view.GetScrollThumb(wxHORIZONTAL)) << "it scrolls sideways";
}

}  // namespace lumora::testing
