#pragma once
// The profile and sketch library browser without a window: the folder tree, the entries of a
// folder with their slides, the section values of the selected profile, and the choice it
// returns. Also the slide renderer its thumbnails use.
#include "pylexada/Dialogs.h"

#include <array>
#include <string>
#include <vector>

class CADOEXDatabase;

namespace pylex::adaptors {

// A slide (the library's vector thumbnail) fitted into a device rectangle, as lines and filled
// polygons in colour-index colours. Device Y grows downwards.
struct SlideDrawing {
  struct Line {
    int x0, y0, x1, y1, color;
  };
  struct Polygon {
    std::vector<std::array<int, 2>> points;
    int color;
  };
  std::vector<Line> lines;
  std::vector<Polygon> polygons;
};
// What a slide's bytes draw into (left, top, right, bottom); bytes that are no slide draw
// nothing, a damaged slide what came before the damage.
SlideDrawing DrawSlide(const std::string& bytes, int left, int top, int right, int bottom);
// The RGB colour of a colour index 0-255.
std::array<unsigned char, 3> AciToColorRef(int index);

struct LibFolder {
  int id = 0;
  std::string name;
};

struct LibItem {
  int id = 0;
  std::string name;
  std::string sld;  // the slide's bytes; empty when the entry has none
};

class CProfileSecectDlg {
 public:
  // Mode 1 chooses a profile, 0 a sketch. The library may be null (nothing to browse).
  CProfileSecectDlg(int mode, CADOEXDatabase* library);
  static constexpr const char* kSectionError = "取截面信息错误！";

  // Filled by the caller before the dialog opens, read after OK.
  ProSldSelection m_selection;

  int Mode() const { return mode_; }
  std::string Title() const { return mode_ == 1 ? "型材选择" : "示意图选择"; }
  bool HasClearButton() const { return mode_ == 0; }

  // The root folders the mode offers, and a folder's subfolders (deleted ones never).
  std::vector<LibFolder> Roots() const;
  std::vector<LibFolder> Children(int folderId) const;
  // The folders from a root down to the one holding the selection's entry; empty when the
  // entry or one of its folders is gone.
  std::vector<int> CurrentPath() const;

  // Lists a folder's entries by name; the selection's entry, when listed, becomes selected.
  void LoadFolder(int folderId);
  int Folder() const { return folder_; }
  const std::vector<LibItem>& Items() const { return items_; }
  // Selecting an entry (-1 none) shows its section values; selecting none keeps the last text.
  void SelectItem(int index);
  int SelectedItem() const { return selected_; }
  const std::string& InfoText() const { return info_; }

  // An entry without a slide cannot be chosen.
  bool CanOK() const;
  // Takes the selected entry into the selection; false (nothing taken) when it cannot.
  bool OnOK();
  // Sketch mode's "清除退出": no entry.
  void OnClear();

 private:
  std::vector<LibFolder> Folders(const char* sql, int param, bool withParam) const;
  std::string SectionText(int id) const;
  int mode_;
  CADOEXDatabase* library_;
  int folder_ = -1;
  std::vector<LibItem> items_;
  int selected_ = -1;
  std::string info_;
};

}  // namespace pylex::adaptors
