/*
 * Reads and writes an application's settings as registry values, with one key per section below
 * Software\company\application. Each call builds the full key from base_ and passes it to
 * registry_; no value is cached here.
 */
#include "winapi/Profile.h"

namespace winapi {

Profile::Profile(std::string_view company, std::string_view application)
    : Profile(Registry(RegistryRoot::CurrentUser), company, application) {}

Profile::Profile(Registry registry, std::string_view company, std::string_view application)
    : registry_(std::move(registry)),
      base_("Software\\" + std::string(company) + "\\" + std::string(application)) {}

std::string Profile::sectionKey(std::string_view section) const { return base_ + "\\" + std::string(section); }

int Profile::getInt(std::string_view section, std::string_view entry, int def) const {
  // A missing value and one of another type both give def, since getDword answers only for a
  // Dword.
  const auto v = registry_.getDword(sectionKey(section), entry);
  return v ? static_cast<int>(*v) : def;
}

std::string Profile::getString(std::string_view section, std::string_view entry, std::string_view def) const {
  auto v = registry_.getString(sectionKey(section), entry);
  return v ? std::move(*v) : std::string(def);
}

bool Profile::writeInt(std::string_view section, std::string_view entry, int value) {
  // The sign survives the trip: -1 is stored as ffffffff, and getInt casts it back to -1.
  return registry_.setDword(sectionKey(section), entry, static_cast<std::uint32_t>(value));
}

bool Profile::writeString(std::string_view section, std::string_view entry, std::string_view value) {
  return registry_.setString(sectionKey(section), entry, value);
}

bool Profile::deleteEntry(std::string_view section, std::string_view entry) {
  return registry_.deleteValue(sectionKey(section), entry);
}

bool Profile::deleteSection(std::string_view section) { return registry_.deleteKey(sectionKey(section)); }

}  // namespace winapi
