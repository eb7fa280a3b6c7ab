#pragma once
// The registry access class: keys opened relative to a current key of one root (the current
// user's or the machine's store), typed values, name lists and whole-tree deletion. No
// operation throws; a failure answers false and leaves its system code in GetLastResult().
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <winapi/Registry.h>

class CbObject;

namespace pylex {

struct RegPoint {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const RegPoint&, const RegPoint&) = default;
};
struct RegRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const RegRect&, const RegRect&) = default;
};

class CPRegistry {
 public:
  // The system codes kept as the last result.
  enum : std::int32_t { kSuccess = 0, kNotFound = 2, kAccessDenied = 5, kInvalidHandle = 6, kNoData = 13 };

  // |root| 0 is the current user's store, any other value the machine's.
  explicit CPRegistry(int root = 0, bool readOnly = false);
  // Over a given store (tests).
  CPRegistry(winapi::Registry store, bool readOnly);
  virtual ~CPRegistry();

  virtual bool GetValueNames(std::vector<std::string>& names);
  virtual bool KeyExists(std::string_view path);
  virtual bool ValueExists(std::string_view name);
  virtual bool CreateKey(std::string_view path);
  virtual bool Open(std::string_view path);
  virtual void Close();
  virtual bool DeleteValue(std::string_view name);
  // Deletes the key with all its subkeys below the root |root| (the current key plays no part).
  virtual bool DeleteKey(std::string_view path, int root);
  // An object with its class information (the archive's object record).
  virtual bool WriteObject(std::string_view name, const CbObject& object);
  // An object's own serialisation.
  virtual bool Write(std::string_view name, CbObject& object);
  virtual bool WriteBinary(std::string_view name, const void* bytes, std::size_t length);
  virtual bool Write(std::string_view name, const RegPoint& point);
  virtual bool Write(std::string_view name, const RegRect& rect);
  virtual bool Write(std::string_view name, const std::vector<std::uint16_t>& words);
  virtual bool WriteString(std::string_view name, std::string_view text);
  virtual bool WriteDword(std::string_view name, std::uint32_t value);
  virtual bool WriteInt(std::string_view name, std::int32_t value);
  // The caller owns the object; null on failure.
  virtual bool ReadObject(std::string_view name, CbObject*& object);
  virtual bool Read(std::string_view name, CbObject& object);
  virtual bool ReadBinary(std::string_view name, std::string& bytes);
  virtual bool Read(std::string_view name, RegRect& rect);
  virtual bool Read(std::string_view name, RegPoint& point);
  virtual bool Read(std::string_view name, std::vector<std::uint16_t>& words);
  virtual bool ReadString(std::string_view name, std::string& text);
  virtual bool ReadDword(std::string_view name, std::uint32_t& value);
  virtual bool ReadInt(std::string_view name, std::int32_t& value);
  virtual bool GetSubKeyNames(std::vector<std::string>& names);

  std::int32_t GetLastResult() const noexcept { return last_; }
  bool IsOpen() const noexcept { return open_; }
  // The current key's path below the root ("" for the root itself).
  const std::string& CurrentKey() const noexcept { return current_; }
  bool IsReadOnly() const noexcept { return readOnly_; }

 private:
  std::string Join(std::string_view path) const;
  bool Writable();
  bool Current();
  bool Put(std::string_view name, const winapi::RegistryValue& value);
  bool Binary(std::string_view name, std::string& bytes);
  bool Names(bool subKeys, std::vector<std::string>& names);

  winapi::Registry store_;
  winapi::RegistryRoot root_;
  std::string current_;
  bool open_ = true;
  bool readOnly_ = false;
  std::int32_t last_ = 0;
};

}  // namespace pylex
