#pragma once
// The hand-over of written RTF books to a word processor: LibreOffice, run headless, converts a
// book into a Word document when it is installed. The converted file is made in a private
// folder and moved into place only when complete, and a document open in LibreOffice is never
// replaced.
#include <filesystem>
#include <string>

namespace pylex {

// soffice (or libreoffice) on the PATH; empty when not installed.
std::filesystem::path FindOffice();
// The message shown when a Word document is asked for and LibreOffice is missing.
inline constexpr const char* kNeedOfficeMessage =
    "输出Word文档需要安装LibreOffice (soffice),本机未安装;已输出的RTF文档可直接用文字处理软件打开。";
// Converts |rtf| into |docx|; false with the reason in |error|.
bool ConvertToDocx(const std::filesystem::path& rtf, const std::filesystem::path& docx, std::string* error);
// True when LibreOffice holds |document| open (its lock file lies beside it).
bool IsOpenInOffice(const std::filesystem::path& document);

}  // namespace pylex
