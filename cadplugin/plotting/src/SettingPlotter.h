#pragma once
// The plotter of the plotting commands: a page setup of its own, set up for the configured device
// and style table through the host's validator, each frame window grown to the paper's printable
// proportions and plotted to the printer or to a PDF file beside the drawing.
//
// The drawing's page setups are never written: the plotter starts from the drawing's "ZQPLOT"
// page setup when there is one, but keeps its changes to itself, so the Model layout and the
// user's named page setups stay as the user left them.
#include <memory>
#include <string>
#include <vector>

#include "FrameSearch.h"

class AcDbDatabase;
class AcDbPlotSettings;

namespace linewright {

class CSettingPlotter {
 public:
  // `drawingPath` names the plot files ("<drawing>-<n>.pdf"); db null is the working drawing.
  CSettingPlotter(std::string device, std::string styleTable, AcDbDatabase* db, std::string drawingPath);
  ~CSettingPlotter();

  // The device (or, without one, the first real device the host lists), the style table
  // (acad.ctb without one), millimetres. False when the host refuses the device.
  bool setUpDevice();
  bool GetMediaList(std::vector<std::string>& papers);
  bool SetMedia(const std::string& paper);

  // The small print dialog (paper and output) and the frame dialog; false on Cancel.
  bool ShowPrintOutDialog(bool& toDevice);
  bool ShowPlotDialog(bool& toDevice, std::vector<PlotFrameInfo>& frames);

  // One window, corners in any order. False with `error` when the plot fails.
  bool PlotWindow(const AcGePoint3d& corner, const AcGePoint3d& opposite, bool toDevice, std::string* error = nullptr);
  // The plot file of the next file plot.
  std::string MakePlotFileName() const;
  // The files written so far, in order.
  const std::vector<std::string>& files() const { return m_files; }
  const AcDbPlotSettings& settings() const { return *m_ps; }

 private:
  std::unique_ptr<AcDbPlotSettings> m_ps;
  AcDbDatabase* m_db;
  std::string m_device, m_styleTable, m_drawingPath;
  std::vector<std::string> m_files;
};

}  // namespace linewright
