#pragma once
// The one registry that every class name the kernel keeps in a list resolves against: the
// runtime class records and class registrations of the loaded library, and the calculation-step
// families (the families StepList.inc derives its steps from, so each is a real class).
#include <string>
#include <string_view>
#include <vector>

class CXRuntimeClass;

namespace calccore {

// The runtime class record of that name, or null.
const CXRuntimeClass* FindRuntimeClass(std::string_view name);
// The runtime class record of that name; an unknown name is an error (CXNoSuchObject).
const CXRuntimeClass& ResolveRuntimeClass(std::string_view name);
// True when the archive can re-create objects stored under that name.
bool IsRegisteredClass(std::string_view name);
bool IsStepFamily(std::string_view name);

// What a list's names must resolve to.
enum class ClassNameKind { RuntimeClass, Registration, StepFamily };

// One string-keyed list of class names the kernel keeps.
struct ClassNameList {
  std::string list;
  ClassNameKind kind;
  std::vector<std::string> names;
};
// Every such list: steps, step families, the grouped book, fixed drawings, schema items.
std::vector<ClassNameList> ClassNameLists();
// One class of the kernel library: its runtime class record's base ("" when the class has no
// record of its own), whether the record creates on a parent, and whether the object archive can
// re-create it by name.
struct KernelClass {
  const char* name;
  const char* base;
  bool creatable;
  bool registered;
};
// Every class of the kernel, once (KernelClassList.inc).
const std::vector<KernelClass>& KernelClasses();

// True when the name resolves as the kind asks.
bool Resolves(std::string_view name, ClassNameKind kind);

}  // namespace calccore
