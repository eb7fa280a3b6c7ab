/*
 * Gives an object the icon of its nearest class that has one. Build asks the loader once for the
 * image of each usable registration and keeps the index by class; FindImage climbs from the
 * object's runtime class through its bases, with -1 for none.
 */
#include "pylexada/IconList.h"

#include <sketchlib/CbObject.h>

#include <string>

namespace pylex::adaptors {

void AdaptorIconList::Build(const Loader& load, const std::vector<AdaptorInfo>& registrations) {
  // Later calls do nothing, even with other registrations, until Clear.
  if (built_) return;
  built_ = true;
  images_.clear();
  for (const AdaptorInfo& info : registrations) {
    if (info.iconId == 0 || info.module.empty() || !info.kernelClass) continue;
    const int index = load ? load(info) : -1;
    // A failed load stores nothing, so FindImage goes on to the base class.
    if (index >= 0) images_[info.kernelClass] = index;
  }
}

int AdaptorIconList::FindImage(const CbObject* object) const {
  if (!object) return -1;
  for (const CXRuntimeClass* c = object->IsA(); c; c = c->GetBaseClass())
    if (int index = ImageOf(c); index >= 0) return index;
  return -1;
}

int AdaptorIconList::ImageOf(const CXRuntimeClass* cls) const {
  auto it = images_.find(cls);
  return it == images_.end() ? -1 : it->second;
}

void AdaptorIconList::Clear() {
  built_ = false;
  images_.clear();
}

AdaptorIconList& AdaptorIcons() {
  static AdaptorIconList list;
  return list;
}

std::filesystem::path IconFile(const std::filesystem::path& programFolder, const AdaptorInfo& info) {
  return programFolder / "Support" / "Icons" / info.module / (std::to_string(info.iconId) + ".png");
}

}  // namespace pylex::adaptors
