/*
 * Turns calculation texts into an RTF document and opens it in a word processor. RenderRtfDocument
 * relies on CopyTemplateHeader leaving the template's outermost group open: the texts go inside
 * that group and the final brace closes it. HandOverToWordProcessor then writes the file, converts
 * it if a docx was chosen, and opens it; the first step that fails ends the hand-over with its
 * reason.
 */
#include "pylexui/WordHandOver.h"

#include <calccore/QUNWallContext.h>
#include <pylex/Office.h>
#include <toolbase/AtomicFile.h>
#include <toolbase/SystemError.h>
#include <winapi/Process.h>

#include <sstream>

namespace fs = std::filesystem;

namespace pylex {

// Copies up to, but not including, the brace that closes the outermost group:
// "{\rtf1{\fonttbl}Hi}" gives "{\rtf1{\fonttbl}Hi". Braces escaped by a backslash do not change
// the depth.
std::string CopyTemplateHeader(std::string_view rtf) {
  std::string out;
  int depth = 0;
  char previous = 0;
  for (char c : rtf) {
    if (c == '{' && previous != '\\') {
      ++depth;
    } else if (c == '}' && previous != '\\') {
      if (--depth == 0) break;
    }
    out += c;
    previous = c;
  }
  return out;
}

std::string RenderRtfDocument(const std::string& header, const std::vector<std::string>& texts,
                              const std::string& style, const std::string& font) {
  std::ostringstream out;
  out << header << "\n";
  for (const auto& t : texts) QUNWallContext::WriteRTF(t, style, font, out);
  out << "}";
  return out.str();
}

bool HandOverToWordProcessor(const std::string& rtf, const fs::path& chosen, std::string* error,
                             const std::function<bool(const fs::path&)>& open) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (IsOpenInOffice(chosen)) return fail("文档已在文字处理软件中打开,请另选文件名: " + chosen.string());
  const bool docx = chosen.extension() == ".docx" || chosen.extension() == ".DOCX";
  const fs::path rtfPath = docx ? fs::path(chosen).replace_extension(".rtf") : chosen;
  // The intermediate RTF beside the chosen docx gets overwritten, so it must not be open either.
  if (docx && IsOpenInOffice(rtfPath)) return fail("文档已在文字处理软件中打开,请另选文件名: " + rtfPath.string());
  int number = 0;
  if (!toolbase::writeFileAtomic(rtfPath, rtf, nullptr, &number))
    return fail("不能写入文件 " + rtfPath.string() + ": " + toolbase::ErrorText(number));
  if (docx) {
    std::string why;
    if (!ConvertToDocx(rtfPath, chosen, &why)) return fail(why);
  }
  if (open) return open(chosen) || fail("不能打开文档: " + chosen.string());
  std::string why;
  return winapi::startProgram("xdg-open", {chosen.string()}, &why) || fail("不能打开文档: " + why);
}

}  // namespace pylex
