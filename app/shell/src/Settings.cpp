#include "pylex/Settings.h"

#include <sketchlib/XPlot.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pylex {

int Settings::s_previewRefresh = 1;
int Settings::s_autoBackup = 1;

Settings::Settings() : profile_(kCompanyKey, kAppTitle) {}
Settings::Settings(winapi::Registry registry) : profile_(std::move(registry), kCompanyKey, kAppTitle) {}

double TextToNumber(std::string_view text) {
  const std::string s(text);
  return std::strtod(s.c_str(), nullptr);
}

std::string FormatG(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", value);
  return buf;
}

namespace {

void SetFaceName(const std::string& name) {
  // The plotting library keeps the face in a 32-byte buffer: at most 31 bytes, cut on a
  // character boundary so the name stays valid UTF-8.
  std::size_t n = name.size() < sizeof XPlot::g_sFaceName - 1 ? name.size() : sizeof XPlot::g_sFaceName - 1;
  while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  std::memcpy(XPlot::g_sFaceName, name.data(), n);
  XPlot::g_sFaceName[n] = '\0';
}

}  // namespace

bool Settings::LoadStartup() {
  s_previewRefresh = sys(key::kPreviewRefresh, 1);
  s_autoBackup = sys(key::kAutoBackup, 1);
  SetFaceName(sys(key::kFontName, "宋体"));
  XPlot::g_dFontHeight = TextToNumber(sys(key::kFontSize, "12"));
  XPlot::g_dDispFontHeight = TextToNumber(sys(key::kDispFontSize, "11"));
  XPlot::g_bFillMode = sys(key::kFillMode, 1) != 0;
  XPlot::g_clrMomentFill = static_cast<std::uint32_t>(sys(key::kMomentFill, static_cast<int>(XPlot::g_clrMomentFill)));
  XPlot::g_clrShearFill = static_cast<std::uint32_t>(sys(key::kShearFill, static_cast<int>(XPlot::g_clrShearFill)));
  XPlot::g_clrDispmentFill = static_cast<std::uint32_t>(sys(key::kDispFill, static_cast<int>(XPlot::g_clrDispmentFill)));
  XPlot::g_clrWeldFill = static_cast<std::uint32_t>(sys(key::kWeldFill, static_cast<int>(XPlot::g_clrWeldFill)));
  XPlot::g_uPaperSize = static_cast<std::uint32_t>(sys(key::kPaperSize, static_cast<int>(XPlot::g_uPaperSize)));
  return true;
}

void Settings::LoadDrawingSettings() {
  const std::string face = sys(key::kFontName, std::string(XPlot::g_sFaceName));
  XPlot::g_dFontHeight = TextToNumber(sys(key::kFontSize, FormatG(XPlot::g_dFontHeight)));
  XPlot::g_dDispFontHeight = TextToNumber(sys(key::kDispFontSize, FormatG(XPlot::g_dDispFontHeight)));
  XPlot::g_bFillMode = sys(key::kFillMode, XPlot::g_bFillMode ? 1 : 0) != 0;
  XPlot::g_clrMomentFill = static_cast<std::uint32_t>(sys(key::kMomentFill, static_cast<int>(XPlot::g_clrMomentFill)));
  XPlot::g_clrShearFill = static_cast<std::uint32_t>(sys(key::kShearFill, static_cast<int>(XPlot::g_clrShearFill)));
  XPlot::g_clrDispmentFill = static_cast<std::uint32_t>(sys(key::kDispFill, static_cast<int>(XPlot::g_clrDispmentFill)));
  XPlot::g_clrWeldFill = static_cast<std::uint32_t>(sys(key::kWeldFill, static_cast<int>(XPlot::g_clrWeldFill)));
  XPlot::g_uPaperSize = static_cast<std::uint32_t>(sys(key::kPaperSize, static_cast<int>(XPlot::g_uPaperSize)));
  SetFaceName(face);
}

}  // namespace pylex
