#pragma once
// Text files whose format fixes CR LF line ends, and the atomic file replacement every saver
// uses: the new content goes to a temporary file in the same folder, is flushed to disk and
// then renamed over the old file, so a failed save never leaves a half-written file behind.
#include <filesystem>
#include <string>
#include <string_view>

namespace toolbase {

// Writes |bytes| to |path| through a temporary file and a rename. On failure returns false,
// leaves the old file untouched and, when |error| is given, describes the failure there; the
// system's error number goes to |errorNumber| when given.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::string* error = nullptr, int* errorNumber = nullptr);
// Copies |from| to |to| the same way: |to| is either the old file or the complete copy, never a
// part of one (a backup on a full disk keeps the older backup).
bool copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::string* error = nullptr, int* errorNumber = nullptr);

class CrlfWriter {
 public:
  // Appends |text| and a CR LF.
  CrlfWriter& line(std::string_view text = {});
  // Appends |text|, turning each line end (LF or CR LF) into CR LF.
  CrlfWriter& text(std::string_view text);

  const std::string& contents() const { return buffer_; }
  void clear() { buffer_.clear(); }

  // Saves the contents atomically; false with a reason in |error| when the file cannot be written.
  bool save(const std::filesystem::path& path, std::string* error = nullptr) const {
    return writeFileAtomic(path, buffer_, error);
  }

 private:
  std::string buffer_;
};

}  // namespace toolbase
