/*
 * Copies stored settings into program-wide state: two static members of Settings and the drawing
 * globals of XPlot. Both loaders read through sys with a fallback value; they differ in where the
 * font fallbacks come from, fixed values at startup and the current state later.
 */
#include "pylex/Settings.h"

#include <sketchlib/XPlot.h>
#include <toolbase/Format.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pylex {

// Shared by all Settings objects; both stay 1 until LoadStartup replaces them.
int Settings::s_previewRefresh = 1;
int Settings::s_autoBackup = 1;

Settings::Settings() : profile_(kCompanyKey, kAppTitle) {}
Settings::Settings(winapi::Registry registry) : profile_(std::move(registry), kCompanyKey, kAppTitle) {}

// strtod needs a terminated string, which a view does not promise, hence the copy. It reads the
// leading number, so "12pt" gives 12 and text without one gives 0.
double TextToNumber(std::string_view text) {
  const std::string s(text);
  return std::strtod(s.c_str(), nullptr);
}

bool Settings::LoadStartup() {
  s_previewRefresh = sys(key::kPreviewRefresh, 1);
  s_autoBackup = sys(key::kAutoBackup, 1);
  XPlot::SetFaceName(sys(key::kFontName, "宋体"));
  XPlot::g_dFontHeight = TextToNumber(sys(key::kFontSize, "12"));
  XPlot::g_dDispFontHeight = TextToNumber(sys(key::kDispFontSize, "11"));
  XPlot::g_bFillMode = sys(key::kFillMode, 1) != 0;
  // The current colour is its own fallback. The casts carry its 32 bits through a signed int, so
  // 0xFF000000 travels as -16777216 and comes back unchanged.
  XPlot::g_clrMomentFill = static_cast<std::uint32_t>(sys(key::kMomentFill, static_cast<int>(XPlot::g_clrMomentFill)));
  XPlot::g_clrShearFill = static_cast<std::uint32_t>(sys(key::kShearFill, static_cast<int>(XPlot::g_clrShearFill)));
  XPlot::g_clrDispmentFill = static_cast<std::uint32_t>(sys(key::kDispFill, static_cast<int>(XPlot::g_clrDispmentFill)));
  XPlot::g_clrWeldFill = static_cast<std::uint32_t>(sys(key::kWeldFill, static_cast<int>(XPlot::g_clrWeldFill)));
  XPlot::g_uPaperSize = static_cast<std::uint32_t>(sys(key::kPaperSize, static_cast<int>(XPlot::g_uPaperSize)));
  return true;
}

// Each fallback is the value in force, so a missing entry leaves that setting as it is, where
// LoadStartup would put the font back to its fixed defaults.
void Settings::LoadDrawingSettings() {
  const std::string face = sys(key::kFontName, std::string(XPlot::g_sFaceName));
  XPlot::g_dFontHeight = TextToNumber(sys(key::kFontSize, toolbase::formatDouble(XPlot::g_dFontHeight)));
  XPlot::g_dDispFontHeight = TextToNumber(sys(key::kDispFontSize, toolbase::formatDouble(XPlot::g_dDispFontHeight)));
  XPlot::g_bFillMode = sys(key::kFillMode, XPlot::g_bFillMode ? 1 : 0) != 0;
  XPlot::g_clrMomentFill = static_cast<std::uint32_t>(sys(key::kMomentFill, static_cast<int>(XPlot::g_clrMomentFill)));
  XPlot::g_clrShearFill = static_cast<std::uint32_t>(sys(key::kShearFill, static_cast<int>(XPlot::g_clrShearFill)));
  XPlot::g_clrDispmentFill = static_cast<std::uint32_t>(sys(key::kDispFill, static_cast<int>(XPlot::g_clrDispmentFill)));
  XPlot::g_clrWeldFill = static_cast<std::uint32_t>(sys(key::kWeldFill, static_cast<int>(XPlot::g_clrWeldFill)));
  XPlot::g_uPaperSize = static_cast<std::uint32_t>(sys(key::kPaperSize, static_cast<int>(XPlot::g_uPaperSize)));
  XPlot::SetFaceName(face);
}

}  // namespace pylex
