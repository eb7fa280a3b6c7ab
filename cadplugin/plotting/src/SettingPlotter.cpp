/*
 * Prepares a private page setup through the host's validator and plots one window at a time with
 * it. The constructor fills the setup from the drawing, setUpDevice applies device, style table
 * and units, and a paper is then chosen by SetMedia or one of the dialogs. PlotWindow reads that
 * paper's size and margins, so the choice of paper comes before it. These steps share m_ps;
 * m_files gains a name after each successful file plot.
 */
#include "SettingPlotter.h"

#include <algorithm>
#include <filesystem>

#include "FramePlotter.h"
#include "PlotDialogs.h"
#include "arx/AcDbPlot.h"

namespace linewright {

namespace {
AcDbPlotSettingsValidator* validator() { return acdbHostApplicationServices()->plotSettingsValidator(); }
}  // namespace

CSettingPlotter::CSettingPlotter(std::string device, std::string styleTable, AcDbDatabase* db, std::string drawingPath)
    : m_ps(std::make_unique<AcDbPlotSettings>(true)),
      m_db(db ? db : acdbHostApplicationServices()->workingDatabase()),
      m_device(std::move(device)),
      m_styleTable(std::move(styleTable)),
      m_drawingPath(std::move(drawingPath)) {
  // Looked up without making the dictionary: a plot adds nothing to the drawing.
  AcDbDictionary* nod = nullptr;
  if (m_db && m_db->getNamedObjectsDictionary(nod, AcDb::kForRead) == Acad::eOk) {
    AcDbObject* dict = nullptr;
    if (nod->getAt("ACAD_PLOTSETTINGS", dict, AcDb::kForRead) == Acad::eOk) {
      AcDbObject* o = nullptr;
      if (auto* d = AcDbDictionary::cast(dict); d && d->getAt("ZQPLOT", o, AcDb::kForRead) == Acad::eOk) {
        // The stored setup is copied into this object's own one and closed again. Name,
        // hidden-line and plot-style settings follow after the copy, so that the stored values do
        // not replace them.
        m_ps->copyFrom(o);
        o->close();
      }
      // Closed outside the cast, so the object is released even when it is no dictionary or holds
      // no such setup.
      dict->close();
    }
    nod->close();
  }
  m_ps->setPlotSettingsName("ZQPLOT");
  m_ps->setPlotHidden(false);
  m_ps->setPlotPlotStyles(true);
}

CSettingPlotter::~CSettingPlotter() = default;

bool CSettingPlotter::setUpDevice() {
  auto* v = validator();
  v->refreshLists(m_ps.get());
  std::string device = m_device;
  if (device.empty()) {
    // The host lists "None" first; a configuration file is no device of its own.
    std::vector<std::string> devices;
    v->plotDeviceList(devices);
    if (!devices.empty()) devices.erase(devices.begin());
    auto real = std::find_if(devices.begin(), devices.end(), [](const std::string& d) {
      return d.find("None") == std::string::npos && d.find("pc3") == std::string::npos;
    });
    device = real == devices.end() ? "PDF file" : *real;
  }
  // The device goes first and ends the set-up when refused; a refused style table only falls back
  // to acad.ctb.
  if (v->setPlotCfgName(m_ps.get(), device.c_str()) != Acad::eOk) return false;
  if (v->setCurrentStyleSheet(m_ps.get(), m_styleTable.empty() ? "acad.ctb" : m_styleTable.c_str()) != Acad::eOk)
    v->setCurrentStyleSheet(m_ps.get(), "acad.ctb");
  v->setPlotPaperUnits(m_ps.get(), AcDbPlotSettings::kMillimeters);
  return true;
}

bool CSettingPlotter::GetMediaList(std::vector<std::string>& papers) {
  if (!setUpDevice()) return false;
  return validator()->canonicalMediaNameList(m_ps.get(), papers) == Acad::eOk;
}

// Paper names belong to a device, so the device is set again before the name is checked against
// it.
bool CSettingPlotter::SetMedia(const std::string& paper) {
  if (!setUpDevice()) return false;
  return validator()->setCanonicalMediaName(m_ps.get(), paper.c_str()) == Acad::eOk;
}

bool CSettingPlotter::ShowPrintOutDialog(bool& toDevice) {
  std::vector<std::string> papers;
  if (!GetMediaList(papers)) return false;
  CDlg_PrintOut dlg(papers);
  if (dlg.doModal() != kArxIdOk) return false;
  toDevice = dlg.toDevice();
  // GetMediaList has already set up the device. A paper the validator refuses also gives false,
  // with toDevice already changed.
  return validator()->setCanonicalMediaName(m_ps.get(), dlg.paper().c_str()) == Acad::eOk;
}

bool CSettingPlotter::ShowPlotDialog(bool& toDevice, std::vector<PlotFrameInfo>& frames) {
  std::vector<std::string> papers;
  if (!GetMediaList(papers)) return false;
  CDlg_DrawingPlot dlg(papers, frames);
  if (dlg.doModal() != kArxIdOk) return false;
  toDevice = dlg.toDevice();
  return validator()->setCanonicalMediaName(m_ps.get(), dlg.paper().c_str()) == Acad::eOk;
}

bool CSettingPlotter::PlotWindow(const AcGePoint3d& corner, const AcGePoint3d& opposite, bool toDevice,
                                std::string* error) {
  double xmin = std::min(corner.x, opposite.x), xmax = std::max(corner.x, opposite.x);
  double ymin = std::min(corner.y, opposite.y), ymax = std::max(corner.y, opposite.y);
  double pw0, ph0, l, b, r, t;
  m_ps->getPlotPaperSize(pw0, ph0);
  m_ps->getPlotPaperMargins(l, b, r, t);
  // The printable area decides the proportions; the paper's own turn decides the rotation.
  FittedWindow fw = fitWindow(xmin, ymin, xmax, ymax, pw0 - l - r, ph0 - b - t, 0);
  double gw = fw.xmax - fw.xmin, gh = fw.ymax - fw.ymin;
  // Equal turn means both upright or both lying: a window 420 wide and 297 high on paper 210 by
  // 297 differs, so it is plotted at 90 degrees. A square window or square paper satisfies neither
  // case and is turned too.
  bool same = (gw < gh && ph0 > pw0) || (gw > gh && ph0 < pw0);
  auto* v = validator();
  // An area refused here ends the plot before type, scale and rotation are touched.
  if (v->setPlotWindowArea(m_ps.get(), fw.xmin, fw.ymin, fw.xmax, fw.ymax) != Acad::eOk) {
    if (error) *error = "打印窗口没有面积";
    return false;
  }
  v->setPlotType(m_ps.get(), AcDbPlotSettings::kWindow);
  v->setUseStandardScale(m_ps.get(), true);
  v->setStdScaleType(m_ps.get(), AcDbPlotSettings::kScaleToFit);
  v->setPlotRotation(m_ps.get(), same ? AcDbPlotSettings::k0degrees : AcDbPlotSettings::k90degrees);

  ArxPlotReport report;
  Acad::ErrorStatus es;
  std::string device = m_ps->plotCfgName();
  // "PDF file" is no printer: its device output is the plot file.
  if (toDevice && device != "PDF file" && device != "None") {
    std::string title = m_drawingPath.empty() ? std::string("Drawing")
                                              : std::filesystem::path(m_drawingPath).filename().string();
    es = arxPlotToDevice(m_db, m_ps.get(), title, &report);
  } else {
    std::string file = MakePlotFileName();
    es = arxPlotToFile(m_db, m_ps.get(), file, &report);
    // Only a finished file is recorded; a device plot leaves m_files as it was.
    if (es == Acad::eOk) m_files.push_back(file);
  }
  if (es != Acad::eOk && error) *error = report.error.empty() ? std::string("打印失败") : report.error;
  return es == Acad::eOk;
}

std::string CSettingPlotter::MakePlotFileName() const { return nextPlotFileName(m_drawingPath); }

}  // namespace linewright
