#pragma once
// Handing rendered report text to a word processor. The text is written as an RTF document
// (the display template's header, the texts in its body style) to a new file the user chose and
// opened with the desktop's default application; a Word document is converted by LibreOffice.
// A file the word processor holds open is never written: the user's document stays as it is.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pylex {

// The open document of an RTF template: its text up to, not including, the brace that closes
// the outermost group; braces after a backslash are text.
std::string CopyTemplateHeader(std::string_view rtf);

// The whole RTF document: |header| (from CopyTemplateHeader), every text as body paragraphs in
// |style| and |font|, and the closing brace.
std::string RenderRtfDocument(const std::string& header, const std::vector<std::string>& texts,
                              const std::string& style, const std::string& font);

// Writes |rtf| to |chosen| (converted when it ends in .docx) and opens it with |open| (by
// default xdg-open). False with the reason in |error| when the file is held open, cannot be
// written or converted; a failure leaves any existing file untouched.
bool HandOverToWordProcessor(const std::string& rtf, const std::filesystem::path& chosen, std::string* error,
                             const std::function<bool(const std::filesystem::path&)>& open = {});

}  // namespace pylex
