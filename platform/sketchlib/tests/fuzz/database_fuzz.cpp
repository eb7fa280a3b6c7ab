// Opens arbitrary bytes as a database file (a library the user picked may be anything) and
// reads every table through record sets. The first line of the input is used as a search and
// filter criterion. Failures must come as CADOException or a false result, nothing else.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "sketchlib/ADO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t eol = input.find('\n');
  const std::string criterion(input.substr(0, eol == std::string_view::npos ? 0 : std::min<std::size_t>(eol, 200)));
  const std::string_view file = eol == std::string_view::npos ? input : input.substr(eol + 1);

  char path[] = "/tmp/lumora-db-fuzz-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return 0;
  std::size_t written = 0;
  while (written < file.size()) {
    const ssize_t n = ::write(fd, file.data() + written, file.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);

  {
    CADOEXDatabase db;
    if (db.Open(path)) {
      try {
        CADOEXRecordset tables(&db);
        tables.Open("SELECT name FROM sqlite_master WHERE type = 'table' LIMIT 8");
        for (; !tables.IsEOF(); tables.MoveNext()) {
          std::string name;
          tables.GetFieldValue(0, name);
          CADOEXRecordset rs(&db);
          try {
            rs.Open(("SELECT * FROM " + CADOEXDatabase::QuoteIdentifier(name) + " LIMIT 200").c_str());
            for (long row = 0; !rs.IsEOF(); rs.MoveNext(), ++row) {
              for (int i = 0; i < rs.GetFieldCount(); ++i) {
                std::string text;
                double d;
                rs.GetFieldValue(i, text);
                rs.GetFieldValue(i, d);
                rs.GetChunk(i, nullptr);
              }
            }
            CADOEXRecordset copy(&db);
            rs.Clone(copy);
            if (!criterion.empty()) {
              try {
                rs.MoveFirst();
                rs.Find(criterion.c_str());
                rs.SetFilter(criterion.c_str());
                rs.GetRecordCount();
              } catch (const CADOException&) {
              }
            }
          } catch (const CADOException&) {
          }
        }
      } catch (const CADOException&) {
      }
    }
  }
  ::unlink(path);
  return 0;
}
