#pragma once
// Settings files in the INI form: "[section]" lines and "key=value" lines. Section and key names
// are compared without regard to ASCII case; values are trimmed of surrounding blanks. Files are
// UTF-8; a file that is not valid UTF-8 is read as GBK (files written by the older programs),
// and written back as UTF-8.
//
// Every call reads the file afresh and every change writes it anew (temporary file, then rename),
// so there is no cache that a flush could miss.
#include <filesystem>
#include <string>
#include <string_view>

namespace winapi {

class Ini {
 public:
  Ini() = default;
  explicit Ini(std::filesystem::path path) : path_(std::move(path)) {}

  void setPath(std::filesystem::path path) { path_ = std::move(path); }
  const std::filesystem::path& path() const { return path_; }

  // A missing file, section or key, or an empty value, reads as the default. Without a path
  // every read answers the default.
  std::string getString(std::string_view section, std::string_view key, std::string_view def) const;
  // The number the text starts with ("12abc" reads 12, "abc" 0).
  int getInt(std::string_view section, std::string_view key, int def) const;
  double getDouble(std::string_view section, std::string_view key, double def) const;
  // True when the value starts with 1, O or Y in either case.
  bool getBool(std::string_view section, std::string_view key, bool def) const;

  // Creates what is missing; false when there is no path or the file cannot be written.
  bool writeString(std::string_view section, std::string_view key, std::string_view value);
  bool writeInt(std::string_view section, std::string_view key, int value);    // "%d"
  bool writeDouble(std::string_view section, std::string_view key, double value);  // "%lg"
  bool writeBool(std::string_view section, std::string_view key, bool value);  // "Y" or "N"
  // Removes the section with its keys; a missing section is already removed.
  bool deleteSection(std::string_view section);

 private:
  std::filesystem::path path_;
};

}  // namespace winapi
