/*
 * Turns the style names kept in the settings into the RTF control words that the chosen template
 * defines for them, and hands those to the report writer. SetupReportTemplates drives the work: it
 * puts names and file paths into the writer, locates the template, has StyleReader scan it for its
 * style sheet, then swaps the names in use for control words. The names must be in the writer
 * before the swap, because the swap reads them back from there. Scan errors are shown as messages,
 * while setup failures come back as negative codes that TemplateSetupMessage puts into words.
 */
#include "pylex/ReportTemplates.h"

#include "pylex/Messages.h"
#include "pylex/Settings.h"
#include "pylex/UserData.h"

#include <calccore/QUNRTFWriter.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace pylex {

namespace fs = std::filesystem;

namespace {

bool StartsWith(std::string_view text, std::size_t at, std::string_view what) {
  // |at| may equal the text's size, which simply fails to match, but must not exceed it:
  // string_view::compare would throw std::out_of_range.
  return text.compare(at, what.size(), what) == 0;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "{\*\bkmkstart <kind><digits> <ws>}" at |at|; the length matched or 0.
std::size_t Bookmark(std::string_view text, std::size_t at, std::string_view opener, std::string_view kind) {
  // For "{\*\bkmkstart Note12}" the opener takes 14 characters, the kind 4, the digits 2 and the
  // brace 1, so the result is 21. At least one digit is required: "Note}" gives 0.
  if (!StartsWith(text, at, opener)) return 0;
  std::size_t i = at + opener.size();
  if (!StartsWith(text, i, kind)) return 0;
  i += kind.size();
  const std::size_t digits = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i == digits) return 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i >= text.size() || text[i] != '}') return 0;
  return i + 1 - at;
}

// One style-sheet entry "{...;}" turned into a name and its control words; false when the
// entry has no control word followed by white space.
bool StyleEntry(std::string_view entry, TemplateStyle& out) {
  std::string e(entry.substr(1));
  // The last control word marks the border: the name starts after the white space that ends it.
  // "{\s1\snext0 Normal;}" gives the name "Normal" and, once "\snext0" is cut, the words "\s1".
  const auto slash = e.rfind('\\');
  if (slash == std::string::npos) return false;
  const auto ws = e.find_first_of(" \t\n", slash);
  // The 2 stands for the closing ";}", which must still follow the white space; the name between
  // them may be empty.
  if (ws == std::string::npos || e.size() < ws + 1 + 2) return false;
  std::string name = e.substr(ws + 1, e.size() - (ws + 1) - 2);
  std::string words = e.substr(0, ws);
  // The cut runs to the end of the words, so whatever follows "\snext" or "\sbasedon" is dropped
  // with it.
  if (auto p = words.find("\\snext"); p != std::string::npos) words.erase(p);
  if (auto p = words.find("\\sbasedon"); p != std::string::npos) words.erase(p);
  while (!words.empty() && IsSpace(words.back())) words.pop_back();
  // Line breaks may fall anywhere in an entry, so they are removed throughout. Leading blanks go
  // only if the text began with a line break: "\r\n  Normal" becomes "Normal", while "  Normal"
  // keeps its blanks.
  auto strip = [](std::string& s) {
    const bool leading = !s.empty() && (s[0] == '\r' || s[0] == '\n');
    std::string r;
    for (char c : s)
      if (c != '\r' && c != '\n') r += c;
    if (leading) {
      std::size_t k = 0;
      while (k < r.size() && IsSpace(r[k])) ++k;
      r.erase(0, k);
    }
    s = r;
  };
  strip(words);
  strip(name);
  out = {name, words};
  return true;
}

// One forward scan over the template text, with pos_ as the shared cursor: each helper that
// succeeds leaves it just behind what it consumed and adds the line breaks it passed to line_. It
// checks only the brace structure, the style sheet and the note and caption bookmarks. Errors are
// of two kinds: those returned end the scan, those merely recorded let it go on.
class StyleReader {
 public:
  StyleReader(std::string_view text, std::vector<TemplateStyle>& styles, std::vector<std::string>& errors)
      : t_(text), styles_(styles), errors_(errors) {}

  bool Run() {
    const auto start = t_.find("{\\rtf1\\ansi");
    if (start == std::string_view::npos) return Error();
    // Text before the header is tolerated, but its lines count so that error messages give the
    // line in the file.
    CountLines(0, start);
    pos_ = start + 11;
    // Number of open groups being passed over; 0 means the document's own level. Only there is a
    // style sheet recognised, while note and caption bookmarks are recognised at any depth.
    int skipDepth = 0;
    while (pos_ < t_.size()) {
      const char c = t_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
        continue;
      }
      if (c == '\r') {
        ++pos_;
        continue;
      }
      if (c == '{') {
        if (std::size_t n = Bookmark(t_, pos_, "{\\*\\bkmkstart ", "Note"); n) {
          if (!BookmarkText("Note", n)) return false;
          continue;
        }
        if (std::size_t n = Bookmark(t_, pos_, "{\\*\\bkmkstart ", "Caption"); n) {
          if (!BookmarkText("Caption", n)) return false;
          continue;
        }
        if (skipDepth == 0 && StyleSheetStart()) {
          if (!StyleSheet()) return false;
          ++items_;
          continue;
        }
        ++skipDepth;
        ++pos_;
        continue;
      }
      if (c == '}') {
        ++pos_;
        if (skipDepth > 0) {
          // A skipped group counts as one item when its outermost brace closes, however much it
          // holds.
          if (--skipDepth == 0) ++items_;
          continue;
        }
        // The document's closing brace: a document without any item is not one.
        return items_ > 0 ? true : Error();
      }
      if (c == '\\') {
        // The character after a backslash is passed over with it, so the escaped braces "\{" and
        // "\}" do not change the depth. A backslash at the very end advances by 1 to stay within
        // the text.
        pos_ += pos_ + 1 < t_.size() ? 2 : 1;
        if (skipDepth == 0) ++items_;
        continue;
      }
      if (skipDepth == 0) ++items_;
      ++pos_;
    }
    // The end of the file before the document's closing brace.
    return Error();
  }

 private:
  // Always returns false, so a caller can record the message and fail in one statement, or ignore
  // the result and carry on.
  bool Error(const char* what = "syntax error") {
    char buf[128];
    std::snprintf(buf, sizeof buf, "! Error during parsing at line %d error '%s'", line_, what);
    errors_.push_back(buf);
    return false;
  }
  void CountLines(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < t_.size(); ++i)
      if (t_[i] == '\n') ++line_;
  }
  // Moves the cursor behind "\stylesheet" only on a match; otherwise pos_ and line_ stay as they
  // were and Run treats the brace as an ordinary group.
  bool StyleSheetStart() {
    std::size_t i = pos_ + 1;
    while (i < t_.size() && IsSpace(t_[i])) ++i;
    if (!StartsWith(t_, i, "\\stylesheet")) return false;
    const std::size_t after = i + 11;
    // "\stylesheet" itself, not a longer control word.
    if (after < t_.size() && std::islower(static_cast<unsigned char>(t_[after]))) return false;
    CountLines(pos_, after);
    pos_ = after;
    return true;
  }
  // Entered behind "\stylesheet", it consumes everything up to and including the first '}' that is
  // not part of an entry.
  bool StyleSheet() {
    styles_.clear();  // only the last style sheet counts
    int entries = 0;
    while (pos_ < t_.size()) {
      const char c = t_[pos_];
      if (c == '}') {
        ++pos_;
        if (entries == 0) Error();  // resumed: the sheet ends empty
        return true;
      }
      if (c == '{') {
        const auto semi = t_.find(';', pos_ + 1);
        // A group is an entry only if its first ';' is directly followed by '}'. Otherwise just
        // the '{' is stepped over and the scan continues inside the group.
        if (semi != std::string_view::npos && semi + 1 < t_.size() && t_[semi + 1] == '}') {
          const std::string_view entry = t_.substr(pos_, semi + 2 - pos_);
          if (entry.size() > kMaxStyleEntry) return Error("style entry too long");
          TemplateStyle style;
          if (StyleEntry(entry, style)) styles_.push_back(std::move(style));
          CountLines(pos_, semi + 2);
          pos_ = semi + 2;
          // Entries that StyleEntry rejects count too, so a sheet holding only those is not
          // reported as empty.
          ++entries;
          continue;
        }
      }
      if (c == '\n') ++line_;
      ++pos_;
    }
    return Error();
  }
  // The text of a note or caption up to its end bookmark; |n| is the start bookmark's length.
  bool BookmarkText(std::string_view kind, std::size_t n) {
    // The text is measured, not kept. Braces inside it are ordinary characters here and leave
    // Run's skipDepth alone. The end bookmark must be of the same kind, but its number is not
    // compared with the start's.
    CountLines(pos_, pos_ + n);
    pos_ += n;
    std::size_t chars = 0;
    while (pos_ < t_.size()) {
      std::size_t end = Bookmark(t_, pos_, "{\\*\\bkmkend ", kind);
      if (!end && t_[pos_] == '}') {
        end = Bookmark(t_, pos_ + 1, "{\\*\\bkmkend ", kind);
        // The end bookmark may follow a closing brace; the extra 1 consumes that brace, which is
        // then not counted as text.
        if (end) ++end;
      }
      if (end) {
        CountLines(pos_, pos_ + end);
        pos_ += end;
        if (chars == 0) Error();  // resumed: an empty text
        ++items_;
        return true;
      }
      if (t_[pos_] == '\n') ++line_;
      ++chars;
      ++pos_;
    }
    return Error();
  }

  // A view into the caller's text, which must outlive the reader; the two vectors below belong to
  // the caller as well.
  std::string_view t_;
  std::vector<TemplateStyle>& styles_;
  std::vector<std::string>& errors_;
  std::size_t pos_ = 0;
  int line_ = 1;
  // Only compared with zero, to tell a document with content from an empty one.
  int items_ = 0;
};

// Sizes must agree, so this compares whole names rather than prefixes.
bool StartsWithNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The exact spelling is tried first; then the folder is searched, and the path returned carries
// the spelling found on disk. An unreadable or missing folder gives an empty path, not an
// exception.
fs::path FindNoCase(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::is_regular_file(folder / name, ec)) return folder / name;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (StartsWithNoCase(it->path().filename().string(), name) && it->is_regular_file(ec)) return it->path();
  return {};
}

}  // namespace

// |styles| is empty after a failure, never partly filled. |errors| may be null and is appended to,
// not cleared; it can hold messages even when the result is true.
bool ParseTemplateStyles(std::string_view text, std::vector<TemplateStyle>& styles, std::vector<std::string>* errors) {
  std::vector<std::string> local;
  styles.clear();
  const bool ok = StyleReader(text, styles, errors ? *errors : local).Run();
  if (!ok) styles.clear();
  return ok;
}

bool ReadTemplateStyles(const fs::path& path, std::vector<TemplateStyle>& styles) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ShowMessage("Can't open file '" + path.string() + "' for reading", kMbIconError);
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  std::vector<std::string> errors;
  const bool ok = ParseTemplateStyles(all.str(), styles, &errors);
  // Shown on success too, since an empty style sheet or an empty note is reported without failing
  // the parse.
  for (const std::string& e : errors) ShowMessage(e, kMbIconError);
  return ok;
}

// The first entry with exactly this name wins, letter case included. On success |style| no longer
// holds a name: "Normal" may become "\s0 ", where the blank ends the last control word so that
// text can follow. On failure it is unchanged.
bool LookupTemplateStyle(const std::vector<TemplateStyle>& styles, std::string& style) {
  for (const TemplateStyle& s : styles)
    if (s.name == style) {
      style = s.controlWords + " ";
      return true;
    }
  return false;
}

// A name with a slash or backslash is returned as given, without a search. A bare name is looked
// up in the program folder, then in its "Template" subfolder. The result need not exist, so
// callers check it.
fs::path ResolveTemplatePath(const std::string& name, const fs::path& programFolder) {
  const fs::path p(name);
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return p;
  for (const fs::path& folder : {programFolder, programFolder / "Template"})
    if (fs::path found = FindNoCase(folder, name); !found.empty()) return found;
  return programFolder / name;
}

// These values repeat the fallbacks in the display branch of SetupReportTemplates; keep the two in
// step.
int ResetDisplayTemplateSettings(Settings& settings) {
  settings.writeString(kSystemSection, key::kDisplayTemplate, "PylexTemplate.rtf");
  settings.writeString(kSystemSection, key::kDisplaySubItemStyle, "heading 2");
  settings.writeString(kSystemSection, key::kDisplayTextStyle, "Normal");
  return 1;
}

// Meant for failure codes only: the default covers -1, but would also catch the success value 1.
std::string TemplateSetupMessage(int result) {
  switch (result) {
    case -6: return "找不到标题模板样式";
    case -5: return "找不到强度计算点模板样式";
    case -4: return "找不到正文模板样式";
    case -3: return "找不到计算子目模板样式";
    case -2: return "找不到计算条目模板样式";
    default: return "模板文件不存在或读取模板文件错误,请使用菜单中的\"系统设置\"设置相关模板位置！";
  }
}

// Returns 1 on success, -1 if the template is missing or unreadable, and -2 to -6 for the first
// style not found. After such a failure, styles resolved earlier already hold control words and
// the later ones still hold names.
int SetupReportTemplates(QUNRTFWriter& writer, const Settings& settings, const fs::path& programFolder) {
  using namespace key;
  std::vector<TemplateStyle> styles;
  // |style| is a copy, so the writer changes only when the lookup succeeds; 0 tells the caller to
  // go on.
  auto resolve = [&](std::string style, int code, auto setter) -> int {
    if (!LookupTemplateStyle(styles, style)) return code;
    (writer.*setter)(style);
    return 0;
  };
  if (writer.GetBDisplay()) {
    const std::string path = settings.sys(kDisplayTemplate, "PylexTemplate.rtf");
    writer.SetStyleSubItemD(settings.sys(kDisplaySubItemStyle, "heading 2"));
    writer.SetStyleTextD(settings.sys(kDisplayTextStyle, "Normal"));
    const fs::path file = ResolveTemplatePath(path, programFolder);
    writer.SetDisplayTemplate(file.string());
    if (!FileExists(file) || !ReadTemplateStyles(file, styles)) return -1;
    if (int r = resolve(writer.GetStyleSubItemD(), -3, &QUNRTFWriter::SetStyleSubItemD)) return r;
    if (int r = resolve(writer.GetStyleTextD(), -4, &QUNRTFWriter::SetStyleTextD)) return r;
    return 1;
  }
  writer.SetStyleCalItemC(settings.sys(kItemStyle, "heading 1"));
  writer.SetStyleSubItemC(settings.sys(kSubItemStyle, "heading 2"));
  writer.SetStyleTextC(settings.sys(kTextStyle, "Normal"));
  writer.SetStyleCalCheck(settings.sys(kCheckPointStyle, "heading 3"));
  writer.SetCompanyName(settings.sys(kCompanyName, ""));
  writer.SetStyleCalItem(settings.sys(kItemStyleSimple, "heading 1"));
  writer.SetStyleSubItem(settings.sys(kSubItemStyleSimple, "heading 2"));
  writer.SetStyleText(settings.sys(kTextStyleSimple, "Normal"));
  writer.SetStyleCalItemC2(settings.sys(kItemStyleC2, "heading 2"));
  writer.SetStyleSubItemC2(settings.sys(kSubItemStyleC2, "heading 3"));
  writer.SetStyleTextC2(settings.sys(kTextStyleC2, "Normal"));
  writer.SetStyleProjectC2(settings.sys(kProjectStyleC2, "heading 1"));
  // A configured template that does not exist is replaced by the default one. The display branch
  // above has no such fallback and returns -1.
  auto bookTemplate = [&](const char* entry, const char* def) {
    fs::path p = ResolveTemplatePath(settings.sys(entry, def), programFolder);
    if (!FileExists(p)) p = ResolveTemplatePath(def, programFolder);
    return p.string();
  };
  const std::string merged = bookTemplate(kComplexTemplate, "PylexTemplate1.rtf");
  const std::string second = bookTemplate(kComplex2Template, "PylexTemplate3.rtf");
  const std::string single = bookTemplate(kSimpleTemplate, "PylexTemplate2.rtf");
  writer.SetFileTemplate1(merged);
  writer.SetFileTemplate3(second);
  writer.SetFileTemplate2(single);
  const std::uint32_t style = writer.GetOutStyle();
  // All three paths are set, but only the template of the current output style is read: 1 takes
  // the merged one, 2 the second, any other value the single one.
  const std::string& file = style == 1 ? merged : style == 2 ? second : single;
  if (!FileExists(file) || !ReadTemplateStyles(file, styles)) return -1;
  // Only the style names of this output style are resolved; the other sets keep the plain names
  // from the settings.
  if (style == 1) {
    if (int r = resolve(writer.GetStyleCalItemC(), -2, &QUNRTFWriter::SetStyleCalItemC)) return r;
    if (int r = resolve(writer.GetStyleSubItemC(), -3, &QUNRTFWriter::SetStyleSubItemC)) return r;
    if (int r = resolve(writer.GetStyleTextC(), -4, &QUNRTFWriter::SetStyleTextC)) return r;
    if (int r = resolve(writer.GetStyleCalCheck(), -5, &QUNRTFWriter::SetStyleCalCheck)) return r;
  } else if (style == 2) {
    if (int r = resolve(writer.GetStyleCalItemC2(), -2, &QUNRTFWriter::SetStyleCalItemC2)) return r;
    if (int r = resolve(writer.GetStyleSubItemC2(), -3, &QUNRTFWriter::SetStyleSubItemC2)) return r;
    if (int r = resolve(writer.GetStyleTextC2(), -4, &QUNRTFWriter::SetStyleTextC2)) return r;
    if (int r = resolve(writer.GetStyleProjectC2(), -6, &QUNRTFWriter::SetStyleProjectC2)) return r;
  } else {
    if (int r = resolve(writer.GetStyleCalItem(), -2, &QUNRTFWriter::SetStyleCalItem)) return r;
    if (int r = resolve(writer.GetStyleSubItem(), -3, &QUNRTFWriter::SetStyleSubItem)) return r;
    if (int r = resolve(writer.GetStyleText(), -4, &QUNRTFWriter::SetStyleText)) return r;
  }
  return 1;
}

}  // namespace pylex
