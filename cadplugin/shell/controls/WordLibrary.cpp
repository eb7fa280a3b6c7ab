/*
 * Keeps the word categories in one flat vector whose indexes identify the items; items are
 * appended and not removed, so an index stays valid. A rename takes two steps: beginEdit() puts
 * the index into m_editing, and endEdit() takes it out and stores the name.
 */
#include "WordLibrary.h"

#include "toolbase/Trim.h"

namespace linewright::controls {

WordLibrary::WordLibrary() { m_items.push_back({kRoot, 0, 0}); }

void WordLibrary::select(int item) {
  if (item >= 0 && item < int(m_items.size())) m_selected = item;
}

bool WordLibrary::menuEnabled(Command c) const {
  if (c == kAddCategory) return true;
  return m_selected > 0;
}

void WordLibrary::command(Command c) {
  switch (c) {
    case kAddCategory:
      m_items.push_back({"", 1, 2});
      m_selected = int(m_items.size()) - 1;
      beginEdit(m_selected);
      break;
    case kEditCategory:
      if (m_selected >= 0) beginEdit(m_selected);
      break;
    case kDeleteCategory:  // the library keeps nothing to delete
      break;
  }
}

void WordLibrary::doubleClick(int item) {
  select(item);
  if (m_selected > 0) beginEdit(m_selected);
}

bool WordLibrary::beginEdit(int item) {
  if (item <= 0 || item >= int(m_items.size())) {
    m_editing = -1;
    return false;
  }
  m_editing = item;
  return true;
}

void WordLibrary::endEdit(const std::string& text, bool cancelled) {
  const int item = m_editing;
  // Cleared before the early returns, so a cancelled or blank edit ends too and a second endEdit()
  // changes nothing.
  m_editing = -1;
  if (cancelled || item <= 0) return;
  const std::string_view name = toolbase::Trim(text);
  if (name.empty()) return;
  m_items[item].text = name;
}

int WordLibrary::wordImage(unsigned newState, bool wasSelected) {
  if (newState != 0) return 0;
  return wasSelected ? 1 : -1;
}

}  // namespace linewright::controls
