#pragma once
// Text files whose format fixes CR LF line ends, saved through an AtomicFileStream.
#include <filesystem>
#include <string>
#include <string_view>

#include "toolbase/AtomicFile.h"

namespace toolbase {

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
