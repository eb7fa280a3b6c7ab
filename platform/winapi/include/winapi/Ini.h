#pragma once
// Settings files in the INI form: "[section]" lines and "key=value" lines. Section and key names
// are compared without regard to ASCII case; values are trimmed of surrounding blanks. Files are
// UTF-8; a file that is not valid UTF-8 is read as GBK (files written by the older programs),
// and written back as UTF-8. A file that is neither, or cannot be read, reads as empty and is kept
// aside, not overwritten, by the first write.
//
// CIni reads the file afresh for every call and writes it anew for every change (temporary file,
// then rename), so there is no cache that a flush could miss. A caller with many keys to read or
// write reads the file once into an IniDocument, works on it and saves it once.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace winapi {

// The lines of a settings file in memory, with its sections and their keys indexed, so that a
// look-up or a change costs the same whatever the size of the file. Lines are kept as they are
// (comments, blank lines, order); a change rewrites only its own line.
class IniDocument {
 public:
  IniDocument() = default;
  // The text of a file (already UTF-8).
  explicit IniDocument(std::string_view text);
  // Reads the file, converting GBK; nullopt when it cannot be read or is not text (the reason in
  // |why|).
  static std::optional<IniDocument> load(const std::filesystem::path& path, std::string* why = nullptr);
  // Writes a temporary file beside |path| and renames it over the path; false when that fails.
  bool save(const std::filesystem::path& path, std::string* error = nullptr) const;
  std::string text() const;

  // The trimmed value of the first such key in the first such section; nullopt when missing.
  std::optional<std::string_view> find(std::string_view section, std::string_view key) const;
  // Missing keys and empty values read as the default.
  std::string getString(std::string_view section, std::string_view key, std::string_view def) const;
  int getInt(std::string_view section, std::string_view key, int def) const;
  double getDouble(std::string_view section, std::string_view key, double def) const;
  bool getBool(std::string_view section, std::string_view key, bool def) const;

  // Replaces the key's line, or adds it after the section's last entry (a new section at the end).
  void set(std::string_view section, std::string_view key, std::string_view value);
  // Removes the first such section with its lines; false when there was none.
  bool removeSection(std::string_view section);

 private:
  struct Section {
    std::string header;  // the "[name]" line as written; empty for the lines before the first
    std::vector<std::string> lines;
    std::unordered_map<std::string, std::size_t> keys;  // folded name -> first line holding it
  };
  void index(Section& s, std::size_t line);
  void reindexSections();
  Section* sectionFor(std::string_view section);
  const Section* sectionFor(std::string_view section) const;

  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> sectionIndex_;  // folded name -> first section
  std::string eol_ = "\n";
};

class CIni {
 public:
  // What a call answers when the object has no file: SetPathName given an empty path, and a
  // write or DeleteSection without a path.
  static constexpr int kEmptyPath = -100;
  static constexpr int kNoPath = -16;

  CIni() = default;
  explicit CIni(std::filesystem::path path) : path_(std::move(path)) {}

  // 0, or kEmptyPath for an empty path (which leaves the object without a file).
  int SetPathName(std::filesystem::path path) {
    path_ = std::move(path);
    return path_.empty() ? kEmptyPath : 0;
  }
  const std::filesystem::path& path() const { return path_; }
  // Every change is written to the file at once: nothing waits in a cache to be flushed.
  void Flush() {}

  // A missing file, section or key, or an empty value, reads as the default. Without a path
  // GetString answers an empty text, GetInt and GetDouble 0, GetBool its default.
  std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
  // The number the text starts with ("12abc" reads 12, "abc" 0).
  int GetInt(std::string_view section, std::string_view key, int def) const;
  double GetDouble(std::string_view section, std::string_view key, double def) const;
  // True when the value starts with 1, O or Y in either case.
  bool GetBool(std::string_view section, std::string_view key, bool def) const;

  // Creates what is missing. 1 when written, 0 when the file cannot be written, kNoPath without
  // a path: success is a result above 0.
  int WriteString(std::string_view section, std::string_view key, std::string_view value);
  int WriteInt(std::string_view section, std::string_view key, int value);        // "%d"
  int WriteDouble(std::string_view section, std::string_view key, double value);  // "%lg"
  int WriteBool(std::string_view section, std::string_view key, bool value);      // "Y" or "N"
  // Removes the section with its keys; a missing section is already removed. Answers as a write.
  int DeleteSection(std::string_view section);

  // The whole file at once: empty when it is missing, cannot be read or there is no path.
  IniDocument read() const;
  // Replaces the file by the document; false when there is no path or it cannot be written. A
  // file there that cannot be read is kept aside first (winapi/StoreNotice.h says where).
  bool write(const IniDocument& doc) const;

  static std::string formatInt(int value);
  static std::string formatDouble(double value);
  static std::string formatBool(bool value) { return value ? "Y" : "N"; }

 private:
  // Why the file could not be read when read() last read it (empty: it could), and the file's
  // state then: write() need not read a file again that read() has just read.
  struct ReadState {
    bool known = false;
    std::string unreadable;
    unsigned long long inode = 0, size = 0;
    long long seconds = 0, nanoseconds = 0;
  };
  static ReadState StateOf(const std::filesystem::path& path);
  std::filesystem::path path_;
  mutable ReadState read_;
};

}  // namespace winapi
