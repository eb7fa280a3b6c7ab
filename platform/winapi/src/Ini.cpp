/*
 * Parses INI text into sections of verbatim lines with hash indexes over them, and reads and
 * writes settings files through that form. Section 0 holds the lines before the first header and
 * has no index entry, so look-ups cannot reach its keys. For duplicate names the indexes point at
 * the first occurrence. CIni keeps only a path and a record of its last read: a getter loads the
 * file and asks the document, while WriteString goes through read(), set() and write(). write()
 * uses that record to decide whether the old file must be kept aside before it is replaced.
 */
#include "winapi/Ini.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "toolbase/AtomicFile.h"
#include "toolbase/Encoding.h"
#include "toolbase/SystemError.h"
#include "toolbase/Trim.h"
#include "winapi/StoreNotice.h"

namespace winapi {

namespace {

// Names compare without regard to ASCII case: the folded form is the index key.
std::string folded(std::string_view s) {
  // Bytes outside A to Z pass unchanged, so the characters of UTF-8 names stay whole and must
  // match exactly.
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// "[name]" -> name
std::optional<std::string_view> sectionName(std::string_view line) {
  line = toolbase::Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  // Text after the first ']' is ignored: "[ Net ] x" names the section "Net".
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return toolbase::Trim(line.substr(1, close - 1));
}

std::optional<std::string_view> keyOf(std::string_view line) {
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view t = toolbase::Trim(line);
  // Only ';' marks a comment here: ";a=1" has no key, while "#a=1" has the key "#a".
  if (!t.empty() && t.front() == ';') return std::nullopt;
  return toolbase::Trim(line.substr(0, eq));
}

}  // namespace

IniDocument::IniDocument(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // One CRLF anywhere makes text() end each line with CRLF.
  if (text.find("\r\n") != std::string_view::npos) eol_ = "\r\n";
  sections_.emplace_back();  // the lines before the first section
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto name = sectionName(line)) {
      // size() is the position the push_back below fills; emplace keeps an earlier section of the
      // same name.
      sectionIndex_.emplace(folded(*name), sections_.size());
      sections_.push_back(Section{std::string(line), {}, {}});
      continue;
    }
    Section& s = sections_.back();
    s.lines.emplace_back(line);
    index(s, s.lines.size() - 1);
  }
}

void IniDocument::index(Section& s, std::size_t line) {
  if (auto k = keyOf(s.lines[line])) s.keys.emplace(folded(*k), line);
}

void IniDocument::reindexSections() {
  sectionIndex_.clear();
  // Starts at 1 because section 0 has no header, and sectionName would answer nullopt for it.
  for (size_t i = 1; i < sections_.size(); ++i) sectionIndex_.emplace(folded(*sectionName(sections_[i].header)), i);
}

IniDocument::Section* IniDocument::sectionFor(std::string_view section) {
  auto it = sectionIndex_.find(folded(section));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const IniDocument::Section* IniDocument::sectionFor(std::string_view section) const {
  return const_cast<IniDocument*>(this)->sectionFor(section);
}

std::optional<IniDocument> IniDocument::load(const std::filesystem::path& path, std::string* why) {
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  std::error_code ec;
  // Opening a folder for reading can succeed on Linux, so it is refused before the stream is
  // tried.
  if (std::filesystem::is_directory(path, ec)) return fail("是一个文件夹");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(toolbase::ErrorText(errno));
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return fail(toolbase::ErrorText(EIO));
  std::string text = ss.str();
  // A zero byte is valid in UTF-8, so the encoding check alone would not catch it.
  if (text.find('\0') != std::string::npos) return fail("其中有不是文本的字节");
  if (!toolbase::isValidUtf8(text)) {
    auto u = toolbase::gbkToUtf8(text);
    if (!u) return fail("其中有不是文本的字节");
    text = *u;
  }
  return IniDocument(text);
}

std::string IniDocument::text() const {
  std::string out;
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (i > 0) out += sections_[i].header + eol_;
    // A last line that had no ending in the file gets one here.
    for (const auto& line : sections_[i].lines) out += line + eol_;
  }
  return out;
}

bool IniDocument::save(const std::filesystem::path& path, std::string* error) const {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  return toolbase::writeFileAtomic(path, text(), error);
}

std::optional<std::string_view> IniDocument::find(std::string_view section, std::string_view key) const {
  const Section* s = sectionFor(section);
  if (!s) return std::nullopt;
  auto it = s->keys.find(folded(key));
  if (it == s->keys.end()) return std::nullopt;
  const std::string& line = s->lines[it->second];
  // Cuts at the first '=', so "url=a=b" reads "a=b". The view points into the stored line and must
  // not be used after the document changes or ends.
  return toolbase::Trim(std::string_view(line).substr(line.find('=') + 1));
}

std::string IniDocument::getString(std::string_view section, std::string_view key, std::string_view def) const {
  const auto v = find(section, key);
  // Answers a copy, which lets CIni call this on the temporary document from read().
  return !v || v->empty() ? std::string(def) : std::string(*v);
}

int IniDocument::getInt(std::string_view section, std::string_view key, int def) const {
  const std::string v = getString(section, key, std::to_string(def));
  return int(std::strtol(v.c_str(), nullptr, 10));
}

double IniDocument::getDouble(std::string_view section, std::string_view key, double def) const {
  // The default goes through formatDouble too, so it is rounded just as a written value is.
  const std::string v = getString(section, key, CIni::formatDouble(def));
  return std::strtod(v.c_str(), nullptr);
}

bool IniDocument::getBool(std::string_view section, std::string_view key, bool def) const {
  // With an empty default here, an empty result means a missing or blank value, and |def| can be
  // answered without turning it into text.
  const std::string v = getString(section, key, "");
  if (v.empty()) return def;
  const char c = v[0];
  return c == '1' || c == 'o' || c == 'O' || c == 'y' || c == 'Y';
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  // A default-made document has no sections; without this the new one would land at index 0, whose
  // header text() does not write.
  if (sections_.empty()) sections_.emplace_back();
  std::string entry = std::string(key) + "=" + std::string(value);
  Section* s = sectionFor(section);
  if (!s) {
    sectionIndex_.emplace(folded(section), sections_.size());
    sections_.push_back(Section{"[" + std::string(section) + "]", {}, {}});
    s = &sections_.back();
  } else if (auto it = s->keys.find(folded(key)); it != s->keys.end()) {
    // The whole line is replaced, including spacing and the key's spelling: "Port = 1" set with
    // "port" and "2" becomes "port=2".
    s->lines[it->second] = std::move(entry);
    return;
  }
  // After the section's last entry, before any blank lines that separate it from the next
  // (only blank lines move, and they hold no key).
  size_t at = s->lines.size();
  while (at > 0 && toolbase::Trim(s->lines[at - 1]).empty()) --at;
  // The line numbers in keys stay right because only blank lines shift: with "a=1" and "" the new
  // entry takes index 1 and the blank moves to 2.
  s->lines.insert(s->lines.begin() + long(at), std::move(entry));
  index(*s, at);
}

bool IniDocument::removeSection(std::string_view section) {
  auto it = sectionIndex_.find(folded(section));
  if (it == sectionIndex_.end()) return false;
  sections_.erase(sections_.begin() + long(it->second));
  // Erasing moves the later sections down by one, and a second section of the same name now
  // becomes the one found.
  reindexSections();
  return true;
}

std::string CIni::formatInt(int value) { return std::to_string(value); }

std::string CIni::formatDouble(double value) {
  char text[64];
  // Six significant digits: 1234567.0 gives "1.23457e+06".
  std::snprintf(text, sizeof text, "%lg", value);
  return text;
}

CIni::ReadState CIni::StateOf(const std::filesystem::path& path) {
  ReadState s;
  struct stat st {};
  // A failed stat leaves |known| false, which write() takes as no file to keep aside.
  if (::stat(path.c_str(), &st) != 0) return s;
  s.known = true;
  s.inode = st.st_ino;
  s.size = static_cast<unsigned long long>(st.st_size);
  s.seconds = st.st_mtim.tv_sec;
  s.nanoseconds = st.st_mtim.tv_nsec;
  return s;
}

IniDocument CIni::read() const {
  if (path_.empty()) return {};
  // Taken before the load: if the file changes in between, write() finds a different state and
  // loads it again instead of relying on this result.
  read_ = StateOf(path_);
  std::string why;
  std::optional<IniDocument> doc = IniDocument::load(path_, &why);
  // A missing file fails to load too, but must not count as unreadable.
  read_.unreadable = doc || !read_.known ? std::string() : why;
  return doc.value_or(IniDocument());
}

bool CIni::write(const IniDocument& doc) const {
  if (path_.empty()) return false;
  // A file that cannot be read is not replaced unseen: it goes aside, and the user is told where.
  // What read() found of the file is enough while the file is as it was then.
  const ReadState now = StateOf(path_);
  std::string why;
  if (now.known) {
    // Any difference in inode, size or modification time makes the earlier finding useless, and
    // the file is loaded again.
    const bool same = read_.known && read_.inode == now.inode && read_.size == now.size && read_.seconds == now.seconds &&
                      read_.nanoseconds == now.nanoseconds;
    if (same) why = read_.unreadable;
    else if (!IniDocument::load(path_, &why)) why = why.empty() ? "无法读取" : why;
    else why.clear();
  }
  // A non-empty |why| is what marks the file as unreadable; if it cannot be moved aside, nothing
  // is saved.
  if (!why.empty() && !keepUnreadableAside(path_, "设置文件", why)) return false;
  // The save below changes the file, so the record must not outlive it.
  read_ = {};
  return doc.save(path_);
}

std::string CIni::GetString(std::string_view section, std::string_view key, std::string_view def) const {
  if (path_.empty()) return {};
  return read().getString(section, key, def);
}

int CIni::GetInt(std::string_view section, std::string_view key, int def) const {
  if (path_.empty()) return 0;
  return read().getInt(section, key, def);
}

double CIni::GetDouble(std::string_view section, std::string_view key, double def) const {
  if (path_.empty()) return 0.0;
  return read().getDouble(section, key, def);
}

bool CIni::GetBool(std::string_view section, std::string_view key, bool def) const {
  // Needs no path check: read() then gives an empty document, and getBool answers |def|.
  return read().getBool(section, key, def);
}

int CIni::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (path_.empty()) return kNoPath;
  // An unreadable file gives an empty document here; write() then moves the old file aside, and
  // the new one holds just this entry.
  IniDocument doc = read();
  doc.set(section, key, value);
  return write(doc) ? 1 : 0;
}

int CIni::WriteInt(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, formatInt(value));
}

int CIni::WriteDouble(std::string_view section, std::string_view key, double value) {
  return WriteString(section, key, formatDouble(value));
}

int CIni::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, formatBool(value));
}

int CIni::DeleteSection(std::string_view section) {
  if (path_.empty()) return kNoPath;
  // load() leaves read_ alone, so write() checks the file itself unless an earlier read() saw it
  // in the same state.
  auto doc = IniDocument::load(path_);
  // Nothing to remove counts as done, and the file is not rewritten.
  if (!doc || !doc->removeSection(section)) return 1;
  return write(*doc) ? 1 : 0;
}

}  // namespace winapi
