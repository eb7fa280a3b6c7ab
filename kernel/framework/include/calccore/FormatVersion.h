#pragma once
// The object-format version every kernel object writes first, and the refusal of a stream of a
// later one. Only the sources that stream include this header: raising the version when a stored
// field is added rebuilds them and nothing else (a new field row names its version as a number,
// Since(480), never as this constant, which moves on).
#include <stdexcept>
#include <string>

// Current object-format version written by every kernel object.
inline constexpr int kQUNFormatVersion = 481;

namespace calccore {
// A stream written by a later program: an object of a format version above kQUNFormatVersion
// may hold fields this program does not know, which a save would drop, so it is not read.
class NewerFormatError : public std::runtime_error {
 public:
  explicit NewerFormatError(int found)
      : std::runtime_error("工程文件的对象格式版本 " + std::to_string(found) + " 比本程序支持的版本 " +
                           std::to_string(kQUNFormatVersion) + " 新"),
        m_found(found) {}
  int Found() const noexcept { return m_found; }

 private:
  int m_found;
};
// Reads nothing more of a stream whose object was written in a later format.
inline void RefuseNewerFormat(int version) {
  if (version > kQUNFormatVersion) throw NewerFormatError(version);
}
}  // namespace calccore
