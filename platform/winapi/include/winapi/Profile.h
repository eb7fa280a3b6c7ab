#pragma once
// Application profile: the settings of one program in the registry store, by section and entry,
// under "Software\<company>\<application>\<section>". Integers are stored as DWORD values and
// texts as string values; a missing entry, or one of the other type, reads as the default.
#include <string>
#include <string_view>

#include "winapi/Registry.h"

namespace winapi {

class Profile {
 public:
  // The current user's store.
  Profile(std::string_view company, std::string_view application);
  // Another store (the tests use a file of their own).
  Profile(Registry registry, std::string_view company, std::string_view application);

  int getInt(std::string_view section, std::string_view entry, int def) const;
  std::string getString(std::string_view section, std::string_view entry, std::string_view def) const;
  bool writeInt(std::string_view section, std::string_view entry, int value);
  bool writeString(std::string_view section, std::string_view entry, std::string_view value);
  bool deleteEntry(std::string_view section, std::string_view entry);
  bool deleteSection(std::string_view section);

  // "Software\<company>\<application>\<section>".
  std::string sectionKey(std::string_view section) const;
  Registry& registry() noexcept { return registry_; }

 private:
  Registry registry_;
  std::string base_;
};

}  // namespace winapi
