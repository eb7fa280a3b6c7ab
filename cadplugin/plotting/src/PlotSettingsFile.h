#pragma once
// The plotting and tool settings in the toolkit's settings file linewright.ini: plot device,
// plot-style table, point tolerance, panel-label format and the frame symbols that mark a
// title-block frame. Loaded into memory, checked against what the host offers, written back.
#include <string>
#include <vector>

#include "arx/AcGe.h"
#include "winapi/Ini.h"

namespace linewright {

class CRWPlotIni {
 public:
  // The file in the per-user folder; says so on the command line when it is missing.
  CRWPlotIni();
  explicit CRWPlotIni(const std::string& path);

  // True when every symbol was read. A symbol without text or with a zero distance stops the
  // read; this object then never writes, so a half-read file is not written back in part.
  bool read();
  // Everything but the plot-block check, which the shell keeps.
  void write();
  // A device the host does not list becomes empty; a style table it does not list (compared
  // without case) becomes acad.ctb.
  void ValidatePlotDevice(const std::vector<std::string>& devices, const std::vector<std::string>& styleTables);
  // The same against what the host's plot-settings validator offers now.
  void ValidateWithHost();

  bool FindSymbol(const std::string& text, int& index) const;
  // "dx,dy,w,h" in symbol text heights: offset to the target text's box and its diagonal.
  static bool ParseRegion(const std::string& text, AcGeVector3d& offset, AcGeVector3d& size);

  bool missing() const { return m_missing; }

  std::vector<double> distances;
  std::vector<bool> orientations, xrefs;
  std::vector<std::string> symbols;
  // The keys hold each other's region: DrawingNumber<i> the drawing name's, DrawingName<i> the
  // drawing number's. Files written by the frame-symbol tool depend on this; kept as stored.
  std::vector<std::string> drawingNumberKeys, drawingNameKeys;
  int count = 0;
  double epsilon = 0.00001;
  std::string printer, styleTable = "acad.ctb", boardFormat = "长x宽(编号)";

 private:
  winapi::CIni m_ini;
  bool m_incomplete = false, m_missing = true;
};

}  // namespace linewright
