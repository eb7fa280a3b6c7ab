#pragma once
// The windows of the section calculations: the report of a drawn section with its weight per
// metre for a material of the library, the thermally broken profile's report for a span, the
// material grid of a composite section, and the material density table.
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/grid.h>

#include "CompositeSection.h"
#include "NewRichEditCtrl.h"
#include "DensityTable.h"
#include "SectionCalc.h"
#include "ThermalBreak.h"

class wxComboBox;
class wxTextCtrl;
class wxCheckBox;

namespace linewright::sections {

// The report text in the control: 宋体 10 pt, every "^" raising the character after it (so
// "cm^4" shows as cm⁴); with raise false the text as it stands.
void ShowReport(richedit::CNewRichEditCtrl* control, const std::string& text, bool raise = true);
// The text as the control shows it: the "^" signs taken out.
std::string ShownText(const std::string& text);

// Where the windows read and write the profile library; empty when there is none.
using LibraryOpener = std::function<bool(CADOEXDatabase& db)>;

// The report controls take id 32700: wx ids end below 32767.
class CDlg_GxjMessage : public wxDialog {
 public:
  enum { kReport = 32700, kMaterial = 371, kEditDensity = 373 };
  CDlg_GxjMessage(wxWindow* parent, CGxjCalc* calc, LibraryOpener library);
  richedit::CNewRichEditCtrl* Report() const { return m_report; }
  wxComboBox* Material() const { return m_material; }
  const std::string& ReportText() const { return m_text; }
  // The report for the material chosen, with the densities read afresh.
  void SelectMaterial(const std::string& name);
  // Opens the density editor (replaced by the tests).
  std::function<void()> editDensities;

 private:
  // The materials of the library's density table into the list.
  void LoadMaterialNames();
  void OnSelchangeMaterial(wxCommandEvent&);
  void OnEditDensity(wxCommandEvent&);
  void Reformat(const std::string& material);
  CGxjCalc* m_calc;
  LibraryOpener m_library;
  DensityTable m_table;
  std::vector<std::string> m_names;
  std::string m_text;
  richedit::CNewRichEditCtrl* m_report = nullptr;
  wxComboBox* m_material = nullptr;
};

class CDlg_CompoundProfileGXJCalc : public wxDialog {
 public:
  enum { kReport = 32700, kLength = 305, kCalculate = 354 };
  CDlg_CompoundProfileGXJCalc(wxWindow* parent, CComplexGxjCalc& calc);
  richedit::CNewRichEditCtrl* Report() const { return m_report; }
  wxTextCtrl* Length() const { return m_length; }
  double LengthUsed() const { return m_used; }
  void OnCalculate();
  // The button is enabled for a number other than the length used, above 0.05 m.
  bool CanCalculate() const;

 private:
  void OnUpdateCalculate(wxUpdateUIEvent& e);
  CComplexGxjCalc& m_calc;
  double m_used = 4.0;
  richedit::CNewRichEditCtrl* m_report = nullptr;
  wxTextCtrl* m_length = nullptr;
};

// The composite section's material areas, one row each: the material picked from the modulus
// table, its modulus and whether the area is closed. Every grid of the toolkit's section windows
// sizes its columns by GetMaxCharWidth.
class CXMaterialElastModules : public wxGrid {
 public:
  CXMaterialElastModules(wxWindow* parent, int id, const wxSize& size, CCompSectionGXJ& calc);
  // The widest character of the window's font in pixels (a full-width character: the grids show
  // Chinese names).
  static int GetMaxCharWidth(wxWindow* window);
  // The column widths from the font and the client width.
  void SetupColumns();
  void FillRow(int area);

 private:
  CCompSectionGXJ& m_calc;
};

class CDlg_CompSectionMaterialInfo : public wxDialog {
 public:
  enum { kGrid = 269, kReport = 32700, kShowAll = 356, kCalculate = 360, kSave = 345 };
  CDlg_CompSectionMaterialInfo(wxWindow* parent, CCompSectionGXJ& calc);
  CXMaterialElastModules* Grid() const { return m_grid; }
  richedit::CNewRichEditCtrl* Report() const { return m_report; }
  // A material chosen in a row's cell (1-based grid row as the table counts it, here 0-based).
  void SetMaterial(int area, const std::string& name);
  void SelectRow(int area);
  void OnCalcSection();
  bool CanCalculate() const;
  bool Calculated() const { return m_calculated; }
  void UpdateButtons();

 private:
  void OnShowAllAreas(wxCommandEvent& e);
  void OnSaveSection(wxCommandEvent&);
  void OnUpdateCalcSection(wxUpdateUIEvent& e);
  void OnUpdateSaveSection(wxUpdateUIEvent& e);
  CCompSectionGXJ& m_calc;
  bool m_calculated = false;
  CXMaterialElastModules* m_grid = nullptr;
  richedit::CNewRichEditCtrl* m_report = nullptr;
};

class CDlg_MaterialDensityManage : public wxDialog {
 public:
  enum { kGrid = 269, kDelete = 374 };
  CDlg_MaterialDensityManage(wxWindow* parent, LibraryOpener library);
  wxGrid* Grid() const { return m_grid; }
  DensityEditor& Editor() { return m_editor; }
  // The library's table into the grid; the grid bound anew to the editor's rows (after an edit
  // added or deleted a material).
  void LoadDensityTable();
  void SetRecordset();
  void DeleteSelectedRows();
  // Writes the changes (OK); false with the message shown when the library refused them, and
  // then the dialog stays open with the edits.
  bool SaveDensityTable();
  void UpdateButtons();
  std::function<void(const std::string&)> notify;

 private:
  void OnOK(wxCommandEvent& e);
  LibraryOpener m_library;
  CADOEXDatabase m_db;
  DensityEditor m_editor;
  wxGrid* m_grid = nullptr;
};

// The commands' windows over the host's window; false when the host has none.
bool showSectionReport(CGxjCalc& calc, LibraryOpener library);
bool showThermalBreakReport(CComplexGxjCalc& calc);
bool showCompositeMaterials(CCompSectionGXJ& calc);

}  // namespace linewright::sections
