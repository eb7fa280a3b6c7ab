#pragma once
// The icons of the adapted classes as the program's trees show them: one image per registration
// that has an icon, found for a node's object through its class chain. This list keeps the map
// from kernel class to image index; the images belong to the window toolkit, which appends each
// icon through the loader it hands to Build.
#include "pylexada/Adaptors.h"

#include <filesystem>
#include <functional>
#include <unordered_map>

namespace pylex::adaptors {

class AdaptorIconList {
 public:
  // Appends the registration's icon to the toolkit's image list and gives the new image's index;
  // -1 when its module has no such icon.
  using Loader = std::function<int(const AdaptorInfo& info)>;

  // Takes the icon of every registration, once: later calls change nothing until Clear. The
  // program calls it after its own and the plug-ins' registrations. A registration without icon
  // id or module, or whose icon the loader cannot give, gets no image.
  void Build(const Loader& load, const std::vector<AdaptorInfo>& registrations = RegisteredAdaptors());
  bool IsBuilt() const { return built_; }
  // The image of the object's class or of its nearest base with one; -1 (no image) when none
  // has one. Not image 0: that is some other class's icon, and a list without icons has none.
  int FindImage(const CbObject* object) const;
  // The image bound to exactly that class; -1 when none.
  int ImageOf(const CXRuntimeClass* cls) const;
  void Clear();

 private:
  bool built_ = false;
  std::unordered_map<const CXRuntimeClass*, int> images_;
};

// The program's one list.
AdaptorIconList& AdaptorIcons();

// Where a module's icon lives in the program folder: Support/Icons/<module>/<icon id>.png.
std::filesystem::path IconFile(const std::filesystem::path& programFolder, const AdaptorInfo& info);

}  // namespace pylex::adaptors
