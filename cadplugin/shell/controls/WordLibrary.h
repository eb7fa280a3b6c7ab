#pragma once
// The word library dialog's state: a tree of word categories under one root and the list of a
// category's words. The library has no storage: categories added exist while the dialog is
// open, and no category ever holds words.
#include <string>
#include <vector>

namespace linewright::controls {

class WordLibrary {
 public:
  static constexpr const char* kRoot = "词库目录";
  static constexpr const char* kWordColumn = "词 条";
  // Context menu commands.
  enum Command { kAddCategory = 32807, kDeleteCategory = 32808, kEditCategory = 32809 };
  // Item 0 is the root; categories follow in the order they were added.
  struct Item {
    std::string text;
    int image, selectedImage;
  };

  WordLibrary();
  const std::vector<Item>& items() const { return m_items; }
  int selected() const { return m_selected; }
  // The item being renamed in place, -1 when none.
  int editing() const { return m_editing; }
  const std::vector<std::string>& words() const { return m_words; }

  // A click or right click on an item (-1: on no item) selects it.
  void select(int item);
  // Whether a menu command is enabled for the current selection.
  bool menuEnabled(Command c) const;
  void command(Command c);
  // A double click: the hit item is selected and, unless it is the root, renamed.
  void doubleClick(int item);
  // False when the in-place edit is refused (the root keeps its name).
  bool beginEdit(int item);
  // The edit ends: a kept, non-blank text (trimmed) becomes the item's name.
  void endEdit(const std::string& text, bool cancelled);

  // The list's image of a word after its state changed: 0 when it has a state, 1 when it lost
  // its selection; -1 leaves it as it is.
  static int wordImage(unsigned newState, bool wasSelected);

 private:
  std::vector<Item> m_items;
  std::vector<std::string> m_words;
  int m_selected = -1, m_editing = -1;
};

}  // namespace linewright::controls
