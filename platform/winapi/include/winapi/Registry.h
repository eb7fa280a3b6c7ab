#pragma once
// The registry store: a tree of keys with typed values, kept in a text file. One store per
// root: the current user's under userConfigFolder()/registry.txt, the machine's under
// machineConfigFolder()/registry.txt.
//
// Keys are paths of names separated by backslashes ("Software\Lumora\Pylex\系统设定"),
// compared without regard to ASCII case like the system registry; one trailing backslash is
// ignored. Value names are compared the same way; the empty name is the key's default value.
//
// Every change reloads the file under an exclusive lock, applies itself and writes the file
// anew (temporary file, then rename), so several programs can share a store and a crash never
// leaves it half written. Reads reload the file when it changed on disk.
//
// What a rewrite does not understand it keeps: comments and damaged lines stay in their section
// (or before the first one), a damaged section header with its lines is written back as it was.
// A store of a later format than this program's is read as far as it is understood and never
// written. A file that is no store at all (not text, an unknown format line, nothing readable in
// it, or one that cannot be opened) reads as empty; the first change keeps it aside, says where
// (winapi/StoreNotice.h) and makes a new store.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winapi {

enum class RegistryRoot { CurrentUser, LocalMachine };

class RegistryValue {
 public:
  enum Type { String, Dword, Qword, Binary };

  RegistryValue() = default;
  static RegistryValue string(std::string text) { return RegistryValue(String, std::move(text), 0); }
  static RegistryValue dword(std::uint32_t v) { return RegistryValue(Dword, {}, v); }
  static RegistryValue qword(std::uint64_t v) { return RegistryValue(Qword, {}, v); }
  static RegistryValue binary(std::string bytes) { return RegistryValue(Binary, std::move(bytes), 0); }

  Type type() const noexcept { return type_; }
  // The text of a string value, the bytes of a binary value.
  const std::string& bytes() const noexcept { return bytes_; }
  std::uint64_t number() const noexcept { return number_; }

  friend bool operator==(const RegistryValue&, const RegistryValue&) = default;

 private:
  RegistryValue(Type t, std::string b, std::uint64_t n) : type_(t), bytes_(std::move(b)), number_(n) {}
  Type type_ = String;
  std::string bytes_;
  std::uint64_t number_ = 0;
};

// The format of the store files this program writes ("LumoraRegistry 1").
inline constexpr int kRegistryFormat = 1;

// The parsed content of a store file. Public for the store's tests and fuzzing.
struct RegistryTree {
  struct Key {
    std::string name;                                   // as first written
    std::map<std::string, Key> children;                // by folded name
    std::map<std::string, std::pair<std::string, RegistryValue>> values;  // folded -> (name, value)
    std::vector<std::string> kept;                      // its comments and damaged lines, in order
  };
  Key root;
  // The format the first line names; 0 when it names none, -1 when it cannot be read.
  int format = 0;
  // Lines kept as they were: those before the first section, and each damaged section header
  // followed by its lines.
  std::vector<std::string> leading, orphans;

  // Reads the text form. Damaged lines are kept, and counted in |skipped|.
  static RegistryTree parse(std::string_view text, std::size_t* skipped = nullptr);
  std::string serialize() const;
  // Why |text| is no store file at all (empty when it is one, or is empty).
  static std::string unreadable(std::string_view text);
};

class Registry {
 public:
  explicit Registry(RegistryRoot root);
  explicit Registry(std::filesystem::path file);

  const std::filesystem::path& file() const noexcept { return file_; }
  static std::filesystem::path defaultFile(RegistryRoot root);

  bool keyExists(std::string_view key) const;
  // Creates the key and its missing parents; true when it exists afterwards.
  bool createKey(std::string_view key);
  // Removes the key with everything below it; false when it does not exist.
  bool deleteKey(std::string_view key);
  // Names of the subkeys and of the values of a key, sorted without regard to case; empty
  // when the key does not exist.
  std::vector<std::string> subKeyNames(std::string_view key) const;
  std::vector<std::string> valueNames(std::string_view key) const;

  bool valueExists(std::string_view key, std::string_view name) const;
  std::optional<RegistryValue> value(std::string_view key, std::string_view name) const;
  // Writes a value, creating the key when needed.
  bool setValue(std::string_view key, std::string_view name, const RegistryValue& value);
  bool deleteValue(std::string_view key, std::string_view name);

  // Typed reads: empty when the value is missing or of another type.
  std::optional<std::string> getString(std::string_view key, std::string_view name) const;
  std::optional<std::uint32_t> getDword(std::string_view key, std::string_view name) const;
  std::optional<std::uint64_t> getQword(std::string_view key, std::string_view name) const;
  std::optional<std::string> getBinary(std::string_view key, std::string_view name) const;
  bool setString(std::string_view key, std::string_view name, std::string_view text) {
    return setValue(key, name, RegistryValue::string(std::string(text)));
  }
  bool setDword(std::string_view key, std::string_view name, std::uint32_t v) {
    return setValue(key, name, RegistryValue::dword(v));
  }
  bool setQword(std::string_view key, std::string_view name, std::uint64_t v) {
    return setValue(key, name, RegistryValue::qword(v));
  }
  bool setBinary(std::string_view key, std::string_view name, std::string bytes) {
    return setValue(key, name, RegistryValue::binary(std::move(bytes)));
  }

  // Text of the last failure (a file that cannot be read or written, a bad key path).
  std::string lastError() const;

 private:
  struct State;
  // Checks the key path, reloads under the file lock, applies the change to the key's path and
  // writes the file when the change asks to.
  bool change(std::string_view key,
              const std::function<bool(RegistryTree&, std::vector<std::string>& path, bool& save)>& apply);
  // Brings the tree up to date and shows |visit| the key; false when it does not exist.
  bool read(std::string_view key, const std::function<void(const RegistryTree::Key&)>& visit) const;
  std::optional<RegistryValue> typed(std::string_view key, std::string_view name, int type) const;
  std::filesystem::path file_;
  std::shared_ptr<State> state_;
};

}  // namespace winapi
