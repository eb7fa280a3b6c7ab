/*
 * Looks classes up by name in three separate ways: runtime class information, registrations, and
 * the step families compiled into a static array. Resolves picks the lookup for a given kind, and
 * ClassNameLists gathers lists of names, each tagged with the kind of lookup that applies to it.
 * The arrays and the kernel class table are expanded from .inc lists, by defining the list's macro
 * just before the include.
 */
#include "calccore/ClassRegistry.h"

#include "calccore/Book.h"
#include "calccore/QUNSchema.h"
#include "calccore/StepCatalogue.h"

#include <basekit/CXException.h>
#include <sketchlib/CbObject.h>

#include <algorithm>
#include <iterator>

namespace calccore {
namespace {

const char* const kStepFamilies[] = {
#define QUN_STEP(Class, Family, CalcType) #Family,
#include <calccore/StepList.inc>
#undef QUN_STEP
};

const char* const kFixedDrawings[] = {
#define QUN_FIXED_DRAWING(Class, Slot, Desc, Id, Sld) #Class,
#include <calccore/FixedDrawingList.inc>
#undef QUN_FIXED_DRAWING
};

}  // namespace

const CXRuntimeClass* FindRuntimeClass(std::string_view name) {
  // The lookup takes a C string, and a string_view need not end in a zero, hence the copy.
  return CXRuntimeClass::FromName(std::string(name).c_str());
}

const CXRuntimeClass& ResolveRuntimeClass(std::string_view name) {
  const CXRuntimeClass* c = FindRuntimeClass(name);
  if (!c) throw CXNoSuchObject("no class named " + std::string(name));
  return *c;
}

bool IsRegisteredClass(std::string_view name) {
  return CbClassRegistration::Find(std::string(name).c_str()) != nullptr;
}

bool IsStepFamily(std::string_view name) {
  return std::find(std::begin(kStepFamilies), std::end(kStepFamilies), name) != std::end(kStepFamilies);
}

bool Resolves(std::string_view name, ClassNameKind kind) {
  switch (kind) {
    case ClassNameKind::RuntimeClass: return FindRuntimeClass(name) != nullptr;
    case ClassNameKind::Registration: return IsRegisteredClass(name);
    case ClassNameKind::StepFamily: return IsStepFamily(name);
  }
  // Reached only by a value that no case names; such a kind resolves nothing.
  return false;
}

const std::vector<KernelClass>& KernelClasses() {
  static const std::vector<KernelClass> classes{
#define QUN_KERNEL_CLASS(Class, Base, Creatable, Registered) {#Class, Base, Creatable, Registered},
#include <calccore/KernelClassList.inc>
#undef QUN_KERNEL_CLASS
  };
  return classes;
}

std::vector<ClassNameList> ClassNameLists() {
  std::vector<ClassNameList> lists;
  ClassNameList steps{"steps", ClassNameKind::Registration, {}};
  ClassNameList families{"step families", ClassNameKind::StepFamily, {}};
  for (const StepClassInfo& c : StepClasses()) {
    steps.names.emplace_back(c.className);
    // A step may have an empty family, which is no name to look up. Families shared by steps, or
    // listed again by StepFamilies, stay in the list as duplicates.
    if (*c.family) families.names.emplace_back(c.family);
  }
  for (const StepFamilyInfo& f : StepFamilies()) families.names.emplace_back(f.family);
  lists.push_back(std::move(steps));
  lists.push_back(std::move(families));
  // Begin and end come from two calls, so GroupedBookClasses must give the same container both
  // times.
  lists.push_back({"grouped book", ClassNameKind::RuntimeClass,
                   std::vector<std::string>(GroupedBookClasses().begin(), GroupedBookClasses().end())});
  lists.push_back({"fixed drawings", ClassNameKind::Registration,
                   std::vector<std::string>(std::begin(kFixedDrawings), std::end(kFixedDrawings))});
  lists.push_back({"schema items", ClassNameKind::RuntimeClass, QUNSchema_MKMQ::BuiltInClassNames()});
  return lists;
}

}  // namespace calccore
