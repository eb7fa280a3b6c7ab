/*
 * Saves a content file together with a text note beside it, and later reads both back to judge
 * whether the content is whole and its writer still alive. The note holds a header line, the
 * caller's fields and then bookkeeping: time, process id and start, size and checksum.
 * ReadRecoveryFile compares these with the content actually found and puts any problem into
 * damaged. Notes without the header are read as the older two-line form, which has nothing to
 * check against.
 */
#include "toolbase/RecoveryFile.h"

#include "toolbase/AtomicFile.h"
#include "toolbase/Termination.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace toolbase {
namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "Lumora recovery 1";

std::string Hex(std::uint64_t v) {
  char b[20];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char b[40];
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &local);
  return b;
}

}  // namespace

// The content's own extension must not be .txt, or both would be one file; contents that differ
// only in extension share a note.
fs::path RecoveryNoteOf(const fs::path& content) { return fs::path(content).replace_extension(".txt"); }

std::uint64_t RecoveryMark(std::string_view bytes) {
  // 64-bit FNV-1a, where unsigned overflow wraps by design. Marks are stored in notes, so changing
  // the constants or the order of steps makes existing files read as damaged.
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

bool WriteRecoveryFile(const fs::path& content, std::string_view bytes,
                       const std::vector<std::pair<std::string, std::string>>& fields, std::string* error) {
  std::error_code ec;
  // The error is not looked at, as a folder that could not be made shows up in the write that
  // follows.
  fs::create_directories(content.parent_path(), ec);
  // Content goes first. If the process ends before the note is written, an older note will not
  // match the new size or mark.
  if (!writeFileAtomic(content, bytes, error)) return false;
  std::string note = std::string(kHeader) + "\n";
  // A value is one line: a line break in a title or a file name would end it.
  for (const auto& [name, value] : fields) {
    std::string v = value;
    for (char& c : v)
      if (c == '\n' || c == '\r') c = ' ';
    // Names are written unchanged, so they must not contain '=' or a line break.
    note += name + "=" + v + "\n";
  }
  const long pid = ::getpid();
  // Placed after the caller's fields: on reading, the last line with a given name wins, so these
  // values override a caller's field named size or pid.
  note += "written=" + Now() + "\npid=" + std::to_string(pid) + "\nstart=" + std::to_string(ProcessStartTime(pid)) +
          "\nsize=" + std::to_string(bytes.size()) + "\nmark=" + Hex(RecoveryMark(bytes)) + "\n";
  return writeFileAtomic(RecoveryNoteOf(content), note, error);
}

std::string RecoveryLeft::Field(const std::string& name) const {
  const auto it = fields.find(name);
  return it == fields.end() ? std::string() : it->second;
}

RecoveryLeft ReadRecoveryFile(const fs::path& content) {
  RecoveryLeft left;
  {
    std::ifstream in(RecoveryNoteOf(content), std::ios::binary);
    std::string line;
    if (!std::getline(in, line)) {
      left.damaged = "说明文件缺失或无法读取";
      return left;
    }
    left.current = line == kHeader;
    if (!left.current) {
      // A note of an earlier version: the file it belongs to, then the title.
      left.fields["file"] = line;
      if (std::getline(in, line)) left.fields["title"] = line;
    } else {
      while (std::getline(in, line))
        if (const std::size_t eq = line.find('='); eq != std::string::npos)
          left.fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  if (left.current) {
    const long pid = std::atol(left.Field("pid").c_str());
    // A process id can be reused, so the start time must match too. The reader's own process does
    // not count as a running writer.
    left.writerRunning = pid > 0 && pid != ::getpid() && !left.Field("start").empty() &&
                         std::to_string(ProcessStartTime(pid)) == left.Field("start");
  }
  std::ifstream in(content, std::ios::binary);
  if (!in) {
    left.damaged = "无法读取";
    return left;
  }
  std::ostringstream s;
  s << in.rdbuf();
  // The bytes are kept even when a check below fails, so the caller can still offer them.
  left.bytes = s.str();
  if (!left.current) return left;
  const std::string size = left.Field("size"), mark = left.Field("mark");
  if (size.empty() || mark.empty()) left.damaged = "说明文件不完整";
  else if (size != std::to_string(left.bytes.size()))
    left.damaged = "文件长度 " + std::to_string(left.bytes.size()) + " 字节, 与写入时的 " + size + " 字节不符";
  else if (mark != Hex(RecoveryMark(left.bytes))) left.damaged = "文件内容与写入时不符";
  return left;
}

void RemoveRecoveryFile(const fs::path& content) {
  std::error_code ec;
  fs::remove(content, ec);
  fs::remove(RecoveryNoteOf(content), ec);
}

}  // namespace toolbase
