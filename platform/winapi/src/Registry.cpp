// The registry store file, one key per section:
//
//   LumoraRegistry 1
//   [Software\Lumora\Pylex\系统设定]
//   "Company Name"=sz:"XXX装饰工程公司"
//   "Drawing Fill Mode"=dword:00000001
//   "Big"=qword:0000000000000010
//   "Rect"=hex:01,00,ff
//   @=sz:"the default value"
//
// Key paths escape '%', '[', ']' and control characters as %HH. Quoted names and texts escape
// '\' and '"' with a backslash and control characters as \n, \r, \t or \xHH. Every key is
// listed, also one without values, so empty keys survive a reload. Blank lines are dropped; lines
// starting with ';' are comments, kept with their section as damaged lines are.
#include "winapi/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include <toolbase/CrlfWriter.h>
#include <toolbase/Encoding.h>
#include <toolbase/SystemError.h>

#include "winapi/Folders.h"
#include "winapi/StoreNotice.h"

namespace winapi {
namespace {

// Bounds the recursion of serialize, which goes one call deeper per path segment. Both key paths
// from callers and section headers from the file pass through splitPath, which refuses the 513th
// segment.
constexpr std::size_t kMaxDepth = 512;

// Makes the map key under which names are stored and looked up, so "Company Name" and "COMPANY
// NAME" meet in one entry; the spelling to show is kept beside it. The cast to unsigned char
// matters because tolower is undefined for negative values, which the bytes of UTF-8 text can be.
std::string fold(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Splits a key path; empty result for the root. False for an empty segment ("a\\b").
bool splitPath(std::string_view path, std::vector<std::string>& parts) {
  parts.clear();
  // Just one trailing backslash is forgiven: "a\" means "a", and a lone "\" means the root, while
  // "a\\" still ends in an empty segment and is refused.
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  if (path.empty()) return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find('\\', start);
    const std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty()) return false;
    parts.emplace_back(part);
    // On this and the other failure, parts holds the segments read so far, so callers must not use
    // it after false.
    if (parts.size() > kMaxDepth) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

const char* kHex = "0123456789abcdef";

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Keeps a section header on one line with its brackets unambiguous: "a[1]" becomes "a%5b1%5d". The
// backslash stays as it is, since it separates the segments, and '%' itself is escaped so that
// unescapePath can reverse the result.
std::string escapePath(std::string_view path) {
  std::string out;
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '%' || c == '[' || c == ']' || c < 0x20 || c == 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

bool unescapePath(std::string_view in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // Both digits must lie inside the text: "%41" passes with i = 0 and size 3, "%4" fails.
    if (i + 2 >= in.size()) return false;
    const int hi = hexDigit(in[i + 1]), lo = hexDigit(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Writes a text so that unquote gives back the same bytes. Bytes from 0x80 up pass unchanged,
// which leaves UTF-8 text readable in the file; a byte 0x01 becomes \x01.
std::string quote(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out + '"';
}

// Reads a quoted text at |i|; advances past the closing quote.
bool unquote(std::string_view line, std::size_t& i, std::string& out) {
  out.clear();
  if (i >= line.size() || line[i] != '"') return false;
  for (++i; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      ++i;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash at the very end escapes nothing, so the text counts as damaged, as does an
    // unknown escape or a missing closing quote.
    if (++i >= line.size()) return false;
    switch (line[i]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        if (i + 2 >= line.size()) return false;
        const int hi = hexDigit(line[i + 1]), lo = hexDigit(line[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return false;
}

bool parseHexNumber(std::string_view s, std::size_t digits, std::uint64_t& v) {
  // The exact length also rules out overflow: the 16 digits of a qword just fill 64 bits.
  if (s.size() != digits) return false;
  v = 0;
  for (char c : s) {
    const int d = hexDigit(c);
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  return true;
}

// Reads one value line, the reverse of formatValue. On false, name may already be overwritten
// while value is untouched; parse then keeps the raw line instead.
bool parseValue(std::string_view line, std::string& name, RegistryValue& value) {
  std::size_t i = 0;
  // The default value has the empty name, which formatValue writes as @.
  if (!line.empty() && line[0] == '@') {
    name.clear();
    i = 1;
  } else if (!unquote(line, i, name)) {
    return false;
  }
  if (i >= line.size() || line[i] != '=') return false;
  const std::string_view rest = line.substr(i + 1);
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view type = rest.substr(0, colon);
  const std::string_view data = rest.substr(colon + 1);
  if (type == "sz") {
    std::size_t j = 0;
    std::string text;
    // The closing quote must end the line: text after it makes the whole line damaged rather than
    // being dropped silently.
    if (!unquote(data, j, text) || j != data.size()) return false;
    value = RegistryValue::string(std::move(text));
  } else if (type == "dword" || type == "qword") {
    std::uint64_t v;
    if (!parseHexNumber(data, type == "dword" ? 8 : 16, v)) return false;
    value = type == "dword" ? RegistryValue::dword(static_cast<std::uint32_t>(v)) : RegistryValue::qword(v);
  } else if (type == "hex") {
    std::string bytes;
    // Each step covers two digits and a comma. "01,00,ff" has 8 characters, read at j = 0, 3 and
    // 6; the last pair ends at 8, where no comma is asked for. No data at all gives an empty
    // binary value.
    for (std::size_t j = 0; j < data.size(); j += 3) {
      if (j + 2 > data.size()) return false;
      const int hi = hexDigit(data[j]), lo = hexDigit(data[j + 1]);
      if (hi < 0 || lo < 0) return false;
      if (j + 2 < data.size() && data[j + 2] != ',') return false;
      bytes += static_cast<char>(hi * 16 + lo);
    }
    value = RegistryValue::binary(std::move(bytes));
  } else {
    return false;
  }
  return true;
}

std::string formatValue(const std::string& name, const RegistryValue& v) {
  std::string out = name.empty() ? "@" : quote(name);
  out += '=';
  // The longest content is "qword:" with 16 digits, 23 bytes with the terminating null.
  char buffer[24];
  switch (v.type()) {
    case RegistryValue::String: out += "sz:" + quote(v.bytes()); break;
    // The zero padding is part of the format: parseHexNumber takes exactly 8 digits here and 16
    // for a qword, so 16 is written as 00000010.
    case RegistryValue::Dword:
      std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<unsigned>(v.number()));
      out += buffer;
      break;
    case RegistryValue::Qword:
      std::snprintf(buffer, sizeof buffer, "qword:%016llx", static_cast<unsigned long long>(v.number()));
      out += buffer;
      break;
    case RegistryValue::Binary:
      out += "hex:";
      for (std::size_t i = 0; i < v.bytes().size(); ++i) {
        const auto c = static_cast<unsigned char>(v.bytes()[i]);
        if (i) out += ',';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
      break;
  }
  return out;
}

// Follows the folded segments down from root. No segments give root itself, which deleteKey relies
// on to remove a top-level key; a missing segment gives null and creates nothing.
RegistryTree::Key* findKey(RegistryTree::Key& root, const std::vector<std::string>& parts) {
  RegistryTree::Key* k = &root;
  for (const auto& p : parts) {
    auto it = k->children.find(fold(p));
    if (it == k->children.end()) return nullptr;
    k = &it->second;
  }
  return k;
}

// Like findKey, but creates what is missing on the way, parents included.
RegistryTree::Key& makeKey(RegistryTree::Key& root, const std::vector<std::string>& parts) {
  RegistryTree::Key* k = &root;
  for (const auto& p : parts) {
    auto [it, added] = k->children.try_emplace(fold(p));
    // The first spelling of a key stays: opening "software" after "Software" finds the same key
    // and leaves its name alone.
    if (added) it->second.name = p;
    k = &it->second;
  }
  return *k;
}

}  // namespace

namespace {
constexpr std::string_view kHeader = "LumoraRegistry ";

// The format a header line names: -1 when its number is no plain positive number.
int headerFormat(std::string_view line) {
  const std::string_view number = line.substr(kHeader.size());
  // Nine digits at most keep the number within an int.
  if (number.empty() || number.size() > 9) return -1;
  int v = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}
}  // namespace

// Reads the store's text line by line and gives up on no input: a line it cannot use is counted in
// skipped and kept as raw text, so that serialize writes it back. Comments are kept too, but not
// counted.
RegistryTree RegistryTree::parse(std::string_view text, std::size_t* skipped) {
  RegistryTree tree;
  std::size_t bad = 0;
  // Where kept lines go: the current section's, the lines before the first section, or the
  // block of a damaged section header.
  std::vector<std::string>* keep = &tree.leading;
  // The section that value lines go to, null before the first section and after a damaged header.
  // It points into the tree while further keys are added, so the children container must not move
  // its elements.
  Key* current = nullptr;
  std::size_t start = 0;
  bool first = true;
  std::vector<std::string> parts;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // When the last line has no newline, end is the text's size, so start passes it and the loop
    // ends.
    start = end + 1;
    // Every carriage return ending a line goes, so that a kept line reads back as it is written.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      first = false;
      // Only the first line can be the header. Any other first line falls through and is read like
      // the rest, so a store without a header still loads.
      if (line.substr(0, kHeader.size()) == kHeader) {
        tree.format = headerFormat(line);
        if (tree.format >= 0) continue;
        ++bad;
        tree.leading.emplace_back(line);
        continue;
      }
    }
    if (line.empty()) continue;
    if (line[0] == ';') {
      keep->emplace_back(line);
      continue;
    }
    if (line[0] == '[') {
      std::string path;
      if (line.back() != ']' || !unescapePath(line.substr(1, line.size() - 2), path) || !splitPath(path, parts) ||
          parts.empty()) {
        ++bad;
        // Values below a damaged header must not land in the section before it. With current null
        // they fail the check further down and join the header in orphans, until the next readable
        // header.
        current = nullptr;
        tree.orphans.emplace_back(line);
        keep = &tree.orphans;
        continue;
      }
      // A section listed twice is merged, since makeKey returns the key that is already there.
      current = &makeKey(tree.root, parts);
      keep = &current->kept;
      continue;
    }
    std::string name;
    RegistryValue value;
    if (!current || !parseValue(line, name, value)) {
      ++bad;
      keep->emplace_back(line);
      continue;
    }
    // For a repeated name the later line wins, with its spelling: "Size" and then "SIZE" leave one
    // entry named "SIZE".
    current->values[fold(name)] = {name, std::move(value)};
  }
  if (skipped) *skipped = bad;
  return tree;
}

// Writes what parse reads back into an equal tree, each parent before its children. Comments and
// damaged lines of a section come out ahead of its values, wherever they stood between them.
std::string RegistryTree::serialize() const {
  // A known format number is kept; a tree without one gets the current format.
  std::string out = std::string(kHeader) + std::to_string(format > 0 ? format : kRegistryFormat) + "\n";
  for (const std::string& line : leading) out += line + '\n';
  // A std::function because the lambda calls itself for the children, which an auto variable could
  // not do in its own initializer.
  std::function<void(const Key&, const std::string&)> write = [&](const Key& k, const std::string& path) {
    // The root gets no header. Nothing is lost by that, as parse and Registry::change both refuse
    // the empty path and so put no values there.
    if (!path.empty()) {
      out += '[' + escapePath(path) + "]\n";
      for (const std::string& line : k.kept) out += line + '\n';
      for (const auto& [folded, entry] : k.values) out += formatValue(entry.first, entry.second) + '\n';
    }
    for (const auto& [folded, child] : k.children) write(child, path.empty() ? child.name : path + '\\' + child.name);
  };
  write(root, "");
  // Last, so that nothing of a readable section follows a damaged header.
  for (const std::string& line : orphans) out += line + '\n';
  return out;
}

// Gives the reason why a text cannot be taken as a store, or an empty string when it can. Single
// damaged lines are no reason, since parse keeps them; an empty text is an empty store.
std::string RegistryTree::unreadable(std::string_view text) {
  if (text.empty()) return {};
  if (text.find('\0') != std::string_view::npos || !toolbase::isValidUtf8(text)) return "其中有不是文本的字节";
  const RegistryTree tree = parse(text);
  if (tree.format < 0) return "首行的格式标记无法识别";
  // Without a header the text passes if at least one section could be read. Lines but no section
  // mean some other text file, which must not be taken for a store and overwritten.
  if (tree.format == 0 && tree.root.children.empty() && (!tree.leading.empty() || !tree.orphans.empty()))
    return "其中没有可以读取的设置";
  return {};
}

// ---- the store ----

struct Registry::State {
  // Guards all other fields. It works within one State only: two Registry objects made for the
  // same file have a State each, and their changes are kept apart by the lock file.
  std::mutex mutex;
  RegistryTree tree;
  // Set to false to make the next refresh read the file whatever its identity.
  bool loaded = false;
  // With size and inode, the identity of the file that tree was read from; refresh compares all of
  // them to spare a new read.
  struct timespec mtime{};
  off_t size = -1;
  ino_t inode = 0;
  std::string lastError;
  std::string unreadable;  // why the file is no store (it then reads as an empty one)
};

std::filesystem::path Registry::defaultFile(RegistryRoot root) {
  return (root == RegistryRoot::CurrentUser ? userConfigFolder() : machineConfigFolder()) / "registry.txt";
}

Registry::Registry(RegistryRoot root) : Registry(defaultFile(root)) {}

Registry::Registry(std::filesystem::path file) : file_(std::move(file)), state_(std::make_shared<State>()) {}

namespace {

// Brings the cached tree up to date with the file; a missing file is an empty store, and so is
// a file that is no store (|unreadable| says why). False when the file's state cannot be asked.
bool refresh(const std::filesystem::path& file, RegistryTree& tree, bool& loaded, struct timespec& mtime,
             off_t& size, ino_t& inode, std::string& unreadable, std::string& error) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    // Any other failure, such as a denied folder, must not pass for an empty store: the cached
    // tree stays and the caller gets false.
    if (errno != ENOENT) {
      error = "cannot read " + file.string() + ": " + std::strerror(errno);
      return false;
    }
    tree = RegistryTree();
    unreadable.clear();
    loaded = true;
    // No real file has this size, so a file that appears later is read.
    size = -1;
    return true;
  }
  if (loaded && st.st_size == size && st.st_ino == inode && st.st_mtim.tv_sec == mtime.tv_sec &&
      st.st_mtim.tv_nsec == mtime.tv_nsec)
    return true;
  std::string text;
  unreadable.clear();
  // Checked before opening, since opening a named pipe would wait for a writer.
  if (!S_ISREG(st.st_mode)) {
    unreadable = "不是普通文件";
  } else if (std::ifstream in(file, std::ios::binary); !in) {
    unreadable = toolbase::ErrorText(errno);
  } else {
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    if (in.bad()) unreadable = toolbase::ErrorText(EIO);
  }
  if (unreadable.empty()) unreadable = RegistryTree::unreadable(text);
  // An unreadable file shows as an empty tree, and the reason stays in unreadable for
  // Registry::change, which must put the file aside before writing a new one.
  tree = unreadable.empty() ? RegistryTree::parse(text) : RegistryTree();
  loaded = true;
  // These come from the stat made before reading. If the file is replaced in between, the next
  // stat differs from them and the new file is read. They are noted for an unreadable file too,
  // which is therefore not read again at each call.
  size = st.st_size;
  inode = st.st_ino;
  mtime = st.st_mtim;
  return true;
}

// Holds the store's lock file while a change is read, applied and written.
class FileLock {
 public:
  // Locks a file of its own beside the store, so the lock does not depend on the store existing or
  // on which file stands at its path. flock waits for the present holder, and as it belongs to the
  // opened file, two Registry objects in one process exclude each other as well.
  explicit FileLock(const std::filesystem::path& file) {
    const std::string lock = file.string() + ".lock";
    fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

// The common path of all lookups: refreshes the cached tree and shows visit the key. False covers
// an invalid path, a file that cannot be asked and a missing key; only the second sets lastError.
// No lock file is taken for reading.
bool Registry::read(std::string_view key, const std::function<void(const RegistryTree::Key&)>& visit) const {
  std::vector<std::string> parts;
  if (!splitPath(key, parts)) return false;
  State& s = *state_;
  std::lock_guard<std::mutex> guard(s.mutex);
  if (!refresh(file_, s.tree, s.loaded, s.mtime, s.size, s.inode, s.unreadable, s.lastError)) return false;
  const auto* k = findKey(s.tree.root, parts);
  if (!k) return false;
  // Runs with the mutex held, which is not recursive: visit must not call this Registry again, and
  // must copy what it needs, as the key may change once the mutex is free.
  visit(*k);
  return true;
}

bool Registry::keyExists(std::string_view key) const {
  return read(key, [](const RegistryTree::Key&) {});
}

// Gives the names as spelled, not folded. A missing key and one without subkeys both give an empty
// list; keyExists tells them apart.
std::vector<std::string> Registry::subKeyNames(std::string_view key) const {
  std::vector<std::string> names;
  read(key, [&](const RegistryTree::Key& k) {
    for (const auto& [folded, child] : k.children) names.push_back(child.name);
  });
  return names;
}

std::vector<std::string> Registry::valueNames(std::string_view key) const {
  std::vector<std::string> names;
  read(key, [&](const RegistryTree::Key& k) {
    for (const auto& [folded, entry] : k.values) names.push_back(entry.first);
  });
  return names;
}

std::optional<RegistryValue> Registry::value(std::string_view key, std::string_view name) const {
  std::optional<RegistryValue> found;
  read(key, [&](const RegistryTree::Key& k) {
    const auto it = k.values.find(fold(name));
    if (it != k.values.end()) found = it->second.second;
  });
  return found;
}

bool Registry::valueExists(std::string_view key, std::string_view name) const { return value(key, name).has_value(); }

// Types are not converted: a number stored as a Dword is not found by getQword, just as if the
// value were missing.
std::optional<RegistryValue> Registry::typed(std::string_view key, std::string_view name, int type) const {
  auto v = value(key, name);
  if (!v || v->type() != type) return std::nullopt;
  return v;
}

std::optional<std::string> Registry::getString(std::string_view key, std::string_view name) const {
  auto v = typed(key, name, RegistryValue::String);
  return v ? std::optional<std::string>(v->bytes()) : std::nullopt;
}

std::optional<std::uint32_t> Registry::getDword(std::string_view key, std::string_view name) const {
  auto v = typed(key, name, RegistryValue::Dword);
  return v ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(v->number())) : std::nullopt;
}

std::optional<std::uint64_t> Registry::getQword(std::string_view key, std::string_view name) const {
  auto v = typed(key, name, RegistryValue::Qword);
  return v ? std::optional<std::uint64_t>(v->number()) : std::nullopt;
}

std::optional<std::string> Registry::getBinary(std::string_view key, std::string_view name) const {
  auto v = typed(key, name, RegistryValue::Binary);
  return v ? std::optional<std::string>(v->bytes()) : std::nullopt;
}

// The common path of all changes: under the mutex and the lock file it reads the newest store,
// lets apply edit the tree in memory and writes the whole file. apply returns the result for the
// caller and sets its last argument when there is something to write.
bool Registry::change(std::string_view key,
                      const std::function<bool(RegistryTree&, std::vector<std::string>&, bool&)>& apply) {
  std::vector<std::string> parts;
  // The root cannot be changed itself, so apply may count on at least one segment; deleteKey takes
  // parts.back() unchecked.
  if (!splitPath(key, parts) || parts.empty()) {
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->lastError = "invalid key path \"" + std::string(key) + "\"";
    return false;
  }
  State& s = *state_;
  std::lock_guard<std::mutex> guard(s.mutex);
  std::error_code ec;
  // The error is not looked at, because without the folder the lock file cannot be opened and the
  // change ends there.
  std::filesystem::create_directories(file_.parent_path(), ec);
  FileLock lock(file_);
  if (!lock.held()) {
    s.lastError = "cannot lock " + file_.string();
    return false;
  }
  s.loaded = false;  // always read the newest file under the lock
  if (!refresh(file_, s.tree, s.loaded, s.mtime, s.size, s.inode, s.unreadable, s.lastError)) return false;
  // What a later program wrote is not this one's to rewrite: its values would be lost.
  if (s.tree.format > kRegistryFormat) {
    s.lastError = "设置存储文件 " + file_.string() + " 由较新版本的程序写成 (格式 " + std::to_string(s.tree.format) +
                  ", 本程序支持格式 " + std::to_string(kRegistryFormat) + "), 本程序不修改它, 以免丢失其中的新数据";
    return false;
  }
  bool keepAside = !s.unreadable.empty();
  // Restored when writing fails. The file's identity would still match then, and later reads would
  // serve a change that never reached the file.
  RegistryTree before = s.tree;
  bool save = false;
  const bool ok = apply(s.tree, parts, save);
  // Success without save leaves the file untouched, as when createKey finds the key already there.
  if (!ok || !save) return ok;
  // A file that is no store goes aside, under a name the user is told, before the new one.
  if (keepAside && !keepUnreadableAside(file_, "设置存储文件", s.unreadable, &s.lastError)) {
    s.tree = std::move(before);
    return false;
  }
  std::string error;
  if (!toolbase::writeFileAtomic(file_, s.tree.serialize(), &error)) {
    s.tree = std::move(before);
    s.lastError = error;
    return false;
  }
  s.loaded = false;  // pick up the new file's identity on the next read
  return true;
}

bool Registry::createKey(std::string_view key) {
  return change(key, [](RegistryTree& t, std::vector<std::string>& parts, bool& save) {
    // Must be asked before makeKey, after which the key exists in any case.
    save = findKey(t.root, parts) == nullptr;
    makeKey(t.root, parts);
    return true;
  });
}

bool Registry::deleteKey(std::string_view key) {
  return change(key, [](RegistryTree& t, std::vector<std::string>& parts, bool& save) {
    const std::string last = fold(parts.back());
    parts.pop_back();
    // For a top-level key parts is empty by now and the parent is the root.
    auto* parent = findKey(t.root, parts);
    // Erasing the entry from its parent drops the key with its values and all keys below it. A
    // missing key gives false without setting lastError.
    if (!parent || parent->children.erase(last) == 0) return false;
    save = true;
    return true;
  });
}

bool Registry::setValue(std::string_view key, std::string_view name, const RegistryValue& value) {
  return change(key, [&](RegistryTree& t, std::vector<std::string>& parts, bool& save) {
    // Creates the key and its parents when they are missing, so callers need no createKey first.
    auto& entry = makeKey(t.root, parts).values[fold(name)];
    // An equal value is not written again, but a new spelling of the name alone, "size" to "Size",
    // is saved.
    save = !(entry.first == name && entry.second == value);
    entry = {std::string(name), value};
    return true;
  });
}

bool Registry::deleteValue(std::string_view key, std::string_view name) {
  return change(key, [&](RegistryTree& t, std::vector<std::string>& parts, bool& save) {
    auto* k = findKey(t.root, parts);
    // The key stays even when its last value goes, and serialize goes on listing it.
    if (!k || k->values.erase(fold(name)) == 0) return false;
    save = true;
    return true;
  });
}

// Returns a copy made under the mutex. Lookups and changes do not reset the text when they
// succeed, so it means something only right after a call that failed.
std::string Registry::lastError() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  return state_->lastError;
}

}  // namespace winapi
