#pragma once
// Report templates: the RTF files whose style sheets give the calculation book and the report
// view their look. The settings name a template and a style per kind of report line; the set-up
// replaces each style name by the control words that define that style in the template.
#include <filesystem>
#include <string>
#include <vector>

class QUNRTFWriter;

namespace pylex {

class Settings;

struct TemplateStyle {
  std::string name;
  std::string controlWords;
};

// The longest style entry and the longest token the reader takes; longer ones are errors.
inline constexpr std::size_t kMaxStyleEntry = 64 * 1024;

// Reads the style sheet of an RTF template (the entries of its last style sheet). False, with
// the message shown, when the file cannot be opened or the document cannot be read; syntax
// errors the reader can resume after are shown and the read goes on.
bool ReadTemplateStyles(const std::filesystem::path& path, std::vector<TemplateStyle>& styles);
// The same on text in memory; |errors| receives the messages instead of showing them.
bool ParseTemplateStyles(std::string_view text, std::vector<TemplateStyle>& styles,
                         std::vector<std::string>* errors);
// Replaces |style| by the control words of the first entry named exactly so, followed by one
// space; false (style unchanged) when none is.
bool LookupTemplateStyle(const std::vector<TemplateStyle>& styles, std::string& style);

// Fills the writer's templates, styles and company name from the settings. 1 on success; -1 a
// template is missing or unreadable; -2 item, -3 sub-item, -4 text, -5 check-point and -6
// project style not found.
int SetupReportTemplates(QUNRTFWriter& writer, const Settings& settings, const std::filesystem::path& programFolder);
// Writes the display template's defaults; answers 1.
int ResetDisplayTemplateSettings(Settings& settings);
// The message for a set-up result other than 1.
std::string TemplateSetupMessage(int result);

// A template named without a folder is looked up in the program folder, then in its Template
// folder; the file name matches without regard to case, as the shipped names were chosen on a
// system that ignores it. Answers the file found, or the program-folder path when none is.
std::filesystem::path ResolveTemplatePath(const std::string& name, const std::filesystem::path& programFolder);

}  // namespace pylex
