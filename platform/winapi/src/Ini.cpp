#include "winapi/Ini.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "toolbase/Encoding.h"

namespace winapi {

namespace {

std::string_view trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  const auto b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

struct Lines {
  std::vector<std::string> lines;
  std::string eol = "\n";
};

std::optional<Lines> load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  if (!toolbase::isValidUtf8(text)) {
    if (auto u = toolbase::gbkToUtf8(text)) text = *u;
  }
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  Lines r;
  if (text.find("\r\n") != std::string::npos) r.eol = "\r\n";
  std::string line;
  std::istringstream is(text);
  while (std::getline(is, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    r.lines.push_back(line);
  }
  return r;
}

bool store(const std::filesystem::path& path, const Lines& l) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path tmp = path.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const auto& s : l.lines) out << s << l.eol;
    out.flush();
    if (!out) {
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::filesystem::remove(tmp, ec);
  return !ec;
}

// "[name]" -> name
std::optional<std::string_view> sectionName(std::string_view line) {
  line = trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim(line.substr(1, close - 1));
}

// Index of the section's header line, or npos.
size_t findSection(const Lines& l, std::string_view section) {
  for (size_t i = 0; i < l.lines.size(); ++i)
    if (auto n = sectionName(l.lines[i]); n && sameName(*n, section)) return i;
  return std::string::npos;
}

// End of the section starting at header index h: the next header or the end.
size_t sectionEnd(const Lines& l, size_t h) {
  size_t i = h + 1;
  while (i < l.lines.size() && !sectionName(l.lines[i])) ++i;
  return i;
}

std::optional<std::string_view> keyOf(std::string_view line) {
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view t = trim(line);
  if (!t.empty() && t.front() == ';') return std::nullopt;
  return trim(line.substr(0, eq));
}

}  // namespace

std::string Ini::getString(std::string_view section, std::string_view key, std::string_view def) const {
  if (path_.empty()) return std::string(def);
  const auto l = load(path_);
  if (!l) return std::string(def);
  const size_t h = findSection(*l, section);
  if (h == std::string::npos) return std::string(def);
  for (size_t i = h + 1, e = sectionEnd(*l, h); i < e; ++i) {
    const auto k = keyOf(l->lines[i]);
    if (!k || !sameName(*k, key)) continue;
    const std::string_view v = trim(std::string_view(l->lines[i]).substr(l->lines[i].find('=') + 1));
    return v.empty() ? std::string(def) : std::string(v);
  }
  return std::string(def);
}

int Ini::getInt(std::string_view section, std::string_view key, int def) const {
  const std::string v = getString(section, key, std::to_string(def));
  return int(std::strtol(v.c_str(), nullptr, 10));
}

double Ini::getDouble(std::string_view section, std::string_view key, double def) const {
  char text[64];
  std::snprintf(text, sizeof text, "%lg", def);
  const std::string v = getString(section, key, text);
  return std::strtod(v.c_str(), nullptr);
}

bool Ini::getBool(std::string_view section, std::string_view key, bool def) const {
  const std::string v = getString(section, key, "");
  if (v.empty()) return def;
  const char c = v[0];
  return c == '1' || c == 'o' || c == 'O' || c == 'y' || c == 'Y';
}

bool Ini::writeString(std::string_view section, std::string_view key, std::string_view value) {
  if (path_.empty()) return false;
  Lines l = load(path_).value_or(Lines{});
  const std::string entry = std::string(key) + "=" + std::string(value);
  size_t h = findSection(l, section);
  if (h == std::string::npos) {
    l.lines.push_back("[" + std::string(section) + "]");
    l.lines.push_back(entry);
    return store(path_, l);
  }
  const size_t e = sectionEnd(l, h);
  for (size_t i = h + 1; i < e; ++i) {
    const auto k = keyOf(l.lines[i]);
    if (k && sameName(*k, key)) {
      l.lines[i] = entry;
      return store(path_, l);
    }
  }
  // After the section's last entry, before any blank lines that separate it from the next.
  size_t at = e;
  while (at > h + 1 && trim(l.lines[at - 1]).empty()) --at;
  l.lines.insert(l.lines.begin() + long(at), entry);
  return store(path_, l);
}

bool Ini::writeInt(std::string_view section, std::string_view key, int value) {
  return writeString(section, key, std::to_string(value));
}

bool Ini::writeDouble(std::string_view section, std::string_view key, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%lg", value);
  return writeString(section, key, text);
}

bool Ini::writeBool(std::string_view section, std::string_view key, bool value) {
  return writeString(section, key, value ? "Y" : "N");
}

bool Ini::deleteSection(std::string_view section) {
  if (path_.empty()) return false;
  auto l = load(path_);
  if (!l) return true;
  const size_t h = findSection(*l, section);
  if (h == std::string::npos) return true;
  l->lines.erase(l->lines.begin() + long(h), l->lines.begin() + long(sectionEnd(*l, h)));
  return store(path_, *l);
}

}  // namespace winapi
