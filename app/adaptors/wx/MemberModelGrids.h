#pragma once
// The nodes and the elements of a member model in two grids, both model editors' windows show
// them: a value the editor's rules refuse is not taken, and its reason (if any) shows under them.
#include <pylexada/MemberModelEditor.h>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxGrid;
class wxGridEvent;
class wxStaticText;
class wxWindow;

namespace pylex::adaptors::modelgrid {

inline wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
inline std::string U(const wxString& s) { return std::string(s.utf8_str()); }
wxArrayString Choices(const std::vector<std::string>& names);
int IndexOf(const std::vector<std::string>& names, const wxString& text);  // 0 when absent
// Fills the grid's rows, one per item, from nothing.
void ClearRows(wxGrid* grid, int rows);
void MarkReadOnly(wxGrid* grid, int row, int col);
// The refusal's reason on the message line, the edit vetoed when refused.
void Answer(bool ok, const CMemberModelEditor& model, wxStaticText* message, wxGridEvent& e);

}  // namespace pylex::adaptors::modelgrid

namespace pylex::adaptors {

class CMemberModelGridsWx {
 public:
  // `message` may be null.
  CMemberModelGridsWx(wxWindow* parent, CMemberModelEditor& model, wxStaticText* message);
  wxGrid* Nodes() const { return nodes_; }
  wxGrid* Elements() const { return elements_; }
  void ShowModel();

 private:
  CMemberModelEditor& model_;
  wxStaticText* message_;
  wxGrid* nodes_ = nullptr;
  wxGrid* elements_ = nullptr;
};

}  // namespace pylex::adaptors
