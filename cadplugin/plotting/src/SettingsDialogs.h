#pragma once
// The two dialogs that edit the toolkit's settings file: the system settings (point tolerance,
// plot device, plot-style table) and the frame symbols captured from a sample title-block frame.
#include <string>
#include <vector>

#include "arx/AcDb.h"
#include "arx/AcEdModule.h"
#include "arx/AcGe.h"

namespace linewright {

class CRWPlotIni;

// What the host's plot-settings validator offers to plot with: devices and style tables.
std::vector<std::string> offeredPlotDevices();
std::vector<std::string> offeredPlotStyleTables();

// CFGSET: "精度" in the mask #.###### (millionths), the device and the style table.
class CDlg_CfgInfoSet : public AcEdModalDialog {
 public:
  CDlg_CfgInfoSet(CRWPlotIni& settings, std::vector<std::string> devices,
                       std::vector<std::string> styleTables);
  // The tolerance as the mask shows it: 0.001 -> "0.001000".
  static std::string maskText(double epsilon);
  // The mask's digits read as millionths; -1 when the text does not fit the mask.
  static double maskValue(const std::string& text);
  // The first entry that begins with `text` ignoring case (an empty text begins every entry);
  // else the second entry; else none.
  static std::string selectString(const std::vector<std::string>& entries, const std::string& text);

 protected:
  void onInitDialog() override;
  bool onOk() override;
  void onChange(const std::string& name) override;

 private:
  CRWPlotIni& m_settings;
};

// A sample title-block frame: its outline box from the selected lines and polylines, and the
// texts that occur in it exactly once.
class CAnaDrawFrame {
 public:
  // Analyses the selection, last entity first. False (with the message said) when no outline
  // or no text remains.
  bool analyse(const AcDbObjectIdArray& ids);
  // Asks for the frame's entities and analyses them.
  bool SelectFrame();

  // The symbol's distance to its nearest frame edge in text heights (less 0.005), whether that
  // edge lies below the text as it reads, and the regions of the number and name texts. False
  // when the symbol is no frame text or is not turned by a multiple of 90 degrees.
  bool GetSymbolInfo(const std::string& symbol, const std::string& name, const std::string& number, bool& orient,
                  double& dist, std::string& numberRegion, std::string& nameRegion) const;
  // "dx,dy,w,h": the target's box corner 1 and its diagonal to corner 3 seen from the symbol,
  // in symbol heights; empty for a text that is not a frame text.
  std::string GetRegion(const std::string& target, const AcGePoint3d& at, double height, double rotation) const;

  const std::vector<std::string>& texts() const { return m_texts; }
  const std::vector<AcGePoint3d>& corners() const { return m_corners; }

 private:
  AcDbObjectIdArray m_ids;
  std::vector<AcGePoint3d> m_corners;
  AcDbObjectIdArray m_textIds;
  std::vector<std::string> m_texts;
};

// ANADF's dialog: choose the text that marks the frame and those holding its name and number;
// the stored symbols are listed sorted by their text.
class CDlg_FrameSymbolManager : public AcEdModalDialog {
 public:
  CDlg_FrameSymbolManager(CRWPlotIni& settings, CAnaDrawFrame& sample);
  // The sample frame picked and analysed (CAnaDrawFrame::SelectFrame); the dialog runs only
  // after it succeeded.
  bool SelectFrames() { return m_sample.SelectFrame(); }
  bool CanAdd() const;

 protected:
  void onInitDialog() override;
  bool onOk() override;
  void onChange(const std::string& name) override;

 private:
  struct Row {
    std::string symbol, nameRegion, numberRegion;
    bool orient = false, xref = false;
    double dist = 0;
  };
  void OnAdd();
  void OnDelete();
  void showRows();
  CRWPlotIni& m_settings;
  CAnaDrawFrame& m_sample;
  std::vector<Row> m_rows;  // sorted by symbol
};

void cmdSystemSettings();  // CFGSET
void cmdFrameSymbols();    // ANADF

}  // namespace linewright
