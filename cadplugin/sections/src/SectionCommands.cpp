// The section-property commands: each computes, then shows its window over the host's window,
// or in a script prints what the window would show (the composite section's materials are then
// answered as the fields of a dialog).
#include "SectionCommands.h"

#include <cstdlib>
#include <exception>
#include <filesystem>

#include "CheckUtil.h"
#include "CompositeSection.h"
#include "DensityTable.h"
#include "Linewright.h"
#include "SectionDialogs.h"
#include "SysVarGuard.h"
#include "ThermalBreak.h"
#include "arx/AcEdModule.h"
#include "winapi/Profile.h"

namespace linewright {

namespace {

using namespace sections;

// The profile library in use: the one chosen with CHANGELIBPATH, else the user's.
LibraryOpener libraryOpener() {
  return [](CADOEXDatabase& db) {
    CUtilApiTools* a = GetUtilApiTools();
    if (!a) return false;
    const std::filesystem::path p =
        a->g_strCustomLibraryPath.empty() ? a->defaultLibraryPath() : std::filesystem::path(a->g_strCustomLibraryPath);
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) && db.Open(p.c_str());
  };
}

// The material areas as a dialog a script fills: one field per area with its material, the
// base area's number, and the calculation printing the report.
class CompositeScriptDialog : public AcEdModalDialog {
 public:
  explicit CompositeScriptDialog(CCompSectionGXJ& c) : AcEdModalDialog("组合界面特性设置"), m_c(c) {
    for (size_t i = 0; i < c.areas.size(); ++i)
      addField(field(i), "区域" + std::to_string(i + 1) + "材料", c.areas[i].material);
    addField("base", "基本材料区域", "1");
    addCheck("showAll", "显示所有区域");
    addButton("calc", "计算界面特性", [this] { calculate(); });
  }

 private:
  static std::string field(size_t i) { return "area" + std::to_string(i + 1); }
  void calculate() {
    for (size_t i = 0; i < m_c.areas.size(); ++i) {
      const std::string m = AcEdModalDialog::field(field(i));
      if (m != m_c.areas[i].material) m_c.SetAreaMaterial(int(i), m);
      setField(field(i), m_c.areas[i].material);
    }
    if (m_c.areas.empty() || isAir(m_c.areas.front().material)) {
      checks::say("\n第一个区域是空气,不能计算.");
      return;
    }
    m_c.ShowAllAreas(checked("showAll"));
    m_c.SelectArea(std::atoi(AcEdModalDialog::field("base").c_str()) - 1);
    if (m_c.Calculate()) checks::say("\n" + m_c.FormatReport() + "\n");
    m_c.ShowAllAreas(false);
  }
  CCompSectionGXJ& m_c;
};

void sectionProperties() {
  SysVarGuard echo("CMDECHO");
  echo.set(0);
  CGxjCalc calc;
  if (!calc.DoCalc()) return;
  const LibraryOpener library = libraryOpener();
  if (showSectionReport(calc, library)) return;
  DensityTable table;
  CADOEXDatabase db;
  if (library(db)) LoadMaterialTable(db, table);
  const std::string last = arxAppProfile().getString("CDlg_GxjMessage", "Last Material", "铝合金");
  checks::say("\n" + calc.FormatReport(last, table));
}

void thermalBreakInertia() {
  CComplexGxjCalc calc;
  if (!calc.SelectAndCalc()) return;
  if (showThermalBreakReport(calc)) return;
  const std::string length = arxAppProfile().getString("CDlg_CompoundProfileGXJCalc", "Profile Length", "4.000");
  calc.SetLength(std::strtod(length.c_str(), nullptr));
  checks::say("\n型材计算长度(m): " + length + "\n" + calc.FormatReport() + "\n");
}

void compositeSection() {
  CCompSectionGXJ calc;
  CCompSectionGXJ::dialogRunner() = [](CCompSectionGXJ& c) {
    if (showCompositeMaterials(c)) return;
    CompositeScriptDialog d(c);
    d.doModal();
  };
  calc.DoCalc();
}

}  // namespace

// A failure inside a calculation goes to the host's boundary, which says why; the guards of the
// bodies give back what they changed.
void cmdSectionProperties() { sectionProperties(); }
void cmdThermalBreakInertia() { thermalBreakInertia(); }
void cmdCompositeSection() {
  struct Done {
    ~Done() { CCompSectionGXJ::dialogRunner() = nullptr; }
  } done;
  compositeSection();
}

}  // namespace linewright
