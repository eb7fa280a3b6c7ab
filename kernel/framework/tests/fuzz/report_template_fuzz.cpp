// Reads arbitrary bytes as a book's RTF template, as every book does: its style sheet gives the
// writer's styles and the failed-verdict run, its colour table the red, and the book is the
// template up to its closing brace with paragraphs written in those styles. What a style takes
// from the template is control words only, so no template can open or close a group of the
// book through a style.
#include <calccore/Book.h>
#include <calccore/QUNRTFWriter.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace {

bool ControlWordsOnly(const std::string& words) {
  for (char c : words)
    if (c == '{' || c == '}') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto& [name, words] : QUNRTFWriter::StyleSheet(text))
    if (!ControlWordsOnly(words)) std::abort();
  const int red = QUNRTFWriter::RedColourIndex(text);
  if (red < 0) std::abort();

  QUNRTFWriter writer;
  writer.UseTemplateStyles(text);
  writer.GetFontString();
  for (const std::string& style : {writer.GetStyleText(), writer.GetStyleTextC(), writer.GetStyleSubItem(),
                                   writer.GetStyleCalItem(), writer.GetStyleCalCheck(), writer.GetStyleFailed()})
    if (!ControlWordsOnly(style)) std::abort();

  const std::string frame = calccore::TemplateFrame(text);
  if (std::string_view(text).substr(0, frame.size()) != frame) std::abort();
  std::ostringstream book;
  book << frame;
  calccore::WriteProjectRTF("σ=1.5^2 N/mm^2 不满足", writer.GetStyleCalCheck(), writer.GetFontCalCheck(), book,
                            writer.GetStyleFailed());
  return 0;
}
