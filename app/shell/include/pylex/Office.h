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
// The message when LibreOffice is there but its Python bridge (or the program's converter) is not.
inline constexpr const char* kNeedUnoMessage =
    "输出Word文档并更新目录需要LibreOffice的Python接口 (python3-uno),本机未安装;已输出的RTF文档可直接用文字处理软件打开。";
// The converter script shipped in the program folder's Support folder; empty when missing.
std::filesystem::path FindBookConverter();
// Converts |rtf| into |docx| with its table of contents and page numbers updated (LibreOffice
// through its Python bridge, run headless); false with the reason in |error|. Takes seconds:
// an interactive caller runs it off the interface thread.
bool ConvertToDocx(const std::filesystem::path& rtf, const std::filesystem::path& docx, std::string* error);
// True when LibreOffice holds |document| open (its lock file lies beside it).
bool IsOpenInOffice(const std::filesystem::path& document);

}  // namespace pylex
