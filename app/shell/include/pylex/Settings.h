#pragma once
// The settings of Pylex: every value with its section, name and default, kept in the current
// user's registry store under "Software\Lumora\Pylex\<section>", and the start-up loads that
// copy settings into process-wide state.
#include <string>
#include <string_view>

#include <winapi/Profile.h>

namespace pylex {

inline constexpr const char* kCompanyKey = "Lumora";
inline constexpr const char* kAppTitle = "Pylex";
inline constexpr const char* kSystemSection = "系统设定";
inline constexpr const char* kOutputSection = "文档输出控制选项";

namespace key {
inline constexpr const char* kPreviewRefresh = "Refresh AutoRegerate preview text";
inline constexpr const char* kAutoBackup = "Auto backup current file while save file";
inline constexpr const char* kCompanyName = "Company Name";
inline constexpr const char* kDesignerName = "Designer Name";
inline constexpr const char* kAcadVersion = "AutoCAD Version";
inline constexpr const char* kOfficeVersion = "Office Version";
inline constexpr const char* kDrawingLibraryPath = "Drawing Library Path";
inline constexpr const char* kFontName = "Drawing Font Name";
inline constexpr const char* kFontSize = "Drawing Font Size";
inline constexpr const char* kDispFontSize = "Disp Drawing Font Size";
inline constexpr const char* kFillMode = "Drawing Fill Mode";
inline constexpr const char* kMomentFill = "Drawing Moment Fill Color";
inline constexpr const char* kShearFill = "Drawing Shear Fill Color";
inline constexpr const char* kDispFill = "Drawing Displayment Fill Color";
inline constexpr const char* kWeldFill = "Drawing Welding Fill Color";
inline constexpr const char* kPaperSize = "Drawing Paper Size";
inline constexpr const char* kDisplayTemplate = "Simple template file For Display";
inline constexpr const char* kDisplaySubItemStyle = "Display SubItem Style";
inline constexpr const char* kDisplayTextStyle = "Display Text Style";
inline constexpr const char* kComplexTemplate = "complex template file";
inline constexpr const char* kItemStyle = "Item Style";
inline constexpr const char* kSubItemStyle = "SubItem Style";
inline constexpr const char* kTextStyle = "Text Style";
inline constexpr const char* kCheckPointStyle = "CheckPoint Style";
inline constexpr const char* kSimpleTemplate = "Simple template file";
inline constexpr const char* kItemStyleSimple = "Item Style for simple";
inline constexpr const char* kSubItemStyleSimple = "SubItem Style for simple";
inline constexpr const char* kTextStyleSimple = "Text Style for simple";
inline constexpr const char* kComplex2Template = "template file for Complex2";
inline constexpr const char* kItemStyleC2 = "Item Style for Complex2";
inline constexpr const char* kSubItemStyleC2 = "SubItem Style for Complex2";
inline constexpr const char* kTextStyleC2 = "Text Style for Complex2";
inline constexpr const char* kProjectStyleC2 = "Project Style for Complex2";
inline constexpr const char* kDocType = "文档类型";
inline constexpr const char* kOutputControl = "输出控制";
inline constexpr const char* kOutputChoice = "输出选择";
inline constexpr const char* kAutoRefreshToc = "自动刷新目录";
inline constexpr const char* kLastOutFilePath = "LastOutFilePath";
// The project file whose books went to LastOutFilePath: another project's books are not offered
// that folder.
inline constexpr const char* kLastOutProject = "LastOutProject";
}  // namespace key

// The application profile of Pylex.
class Settings {
 public:
  // The current user's store.
  Settings();
  // Another store (tests).
  explicit Settings(winapi::Registry registry);

  int getInt(std::string_view section, std::string_view entry, int def) const {
    return profile_.getInt(section, entry, def);
  }
  std::string getString(std::string_view section, std::string_view entry, std::string_view def) const {
    return profile_.getString(section, entry, def);
  }
  bool writeInt(std::string_view section, std::string_view entry, int value) {
    return profile_.writeInt(section, entry, value);
  }
  bool writeString(std::string_view section, std::string_view entry, std::string_view value) {
    return profile_.writeString(section, entry, value);
  }
  int sys(std::string_view entry, int def) const { return getInt(kSystemSection, entry, def); }
  std::string sys(std::string_view entry, std::string_view def) const {
    return getString(kSystemSection, entry, def);
  }
  winapi::Profile& profile() noexcept { return profile_; }

  // The start-up load: the preview-refresh and backup flags and the drawing settings of the
  // plotting library. Answers true.
  bool LoadStartup();
  // The drawing settings again, each defaulting to the global's current value.
  void LoadDrawingSettings();

  // Process-wide flags fed by the start-up load (both on before any load).
  static int s_previewRefresh;
  static int s_autoBackup;

 private:
  winapi::Profile profile_;
};

// The ordinary text-to-number rule: the leading number of the text, 0 when there is none.
double TextToNumber(std::string_view text);

}  // namespace pylex
