// Reads arbitrary bytes as the RTF template the settings name, as the report set-up does: the
// document is read or refused with a message, a refused one gives no styles, and every style
// read is found again by its name.
#include <pylex/ReportTemplates.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<pylex::TemplateStyle> styles;
  std::vector<std::string> errors;
  const bool ok = pylex::ParseTemplateStyles(text, styles, &errors);
  if (!ok && (errors.empty() || !styles.empty())) std::abort();
  for (const auto& s : styles) {
    if (s.controlWords.size() > pylex::kMaxStyleEntry || s.name.size() > pylex::kMaxStyleEntry) std::abort();
    std::string style = s.name;
    if (!pylex::LookupTemplateStyle(styles, style) || style.empty() || style.back() != ' ') std::abort();
  }
  return 0;
}
