// Every class name the kernel keeps in a list, and every class name the shipped data files give,
// names a class of the one registry.
#include <calccore/ClassRegistry.h>
#include <calccore/QUNInfoBase.h>
#include <calccore/QUNWallContext.h>

#include <basekit/CXException.h>
#include <sketchlib/CbArchive.h>
#include <sketchlib/CbObject.h>
#include <sketchlib/QUNMemFile.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using calccore::ClassNameKind;

// The kernel's design-object classes, which the lists and the shipped schema files name before
// they are built. A class leaves this set when it is built (the test says so); a name that is
// neither registered nor here fails.
const std::set<std::string> kNotYetBuilt{};

void ExpectResolves(const std::string& where, const std::string& name, ClassNameKind kind) {
  if (kNotYetBuilt.count(name)) {
    EXPECT_FALSE(calccore::Resolves(name, kind)) << name << " is built now: take it out of kNotYetBuilt";
    return;
  }
  EXPECT_TRUE(calccore::Resolves(name, kind)) << where << " names no registered class: " << name;
}

TEST(CalccoreClassRegistry, EveryNameInEveryListIsRegistered) {
  std::set<std::string> lists;
  for (const calccore::ClassNameList& list : calccore::ClassNameLists()) {
    lists.insert(list.list);
    EXPECT_FALSE(list.names.empty()) << list.list;
    for (const std::string& name : list.names) ExpectResolves(list.list, name, list.kind);
  }
  EXPECT_EQ(lists, (std::set<std::string>{"steps", "step families", "grouped book", "fixed drawings", "schema items"}));
}

TEST(CalccoreClassRegistry, ShippedDataNamesRegisteredClasses) {
  // Wall-schema lists and schema files: every ClassName attribute is a runtime class.
  int names = 0;
  const std::regex className("ClassName=\"([^\"]*)\"");
  const std::filesystem::path data = std::filesystem::path(LUMORA_SOURCE_DIR) / "data";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), className), end; it != end; ++it)
      ExpectResolves(entry.path().filename().string(), (*it)[1], ClassNameKind::RuntimeClass), ++names;
  }
  EXPECT_GT(names, 0);  // the shipped schema files were found
}

// The kernel's other classes that the class table lists before they are built (layouts, profiles
// and the drawings of objects not built yet). A class leaves this set when it is built.
const std::set<std::string> kNotYetBuiltParts{"QUNProfileOfCustom1", "QUNProfileOfCustom2"};

// Every class of the table has its runtime record (with its base and creation on a parent) and
// its registration, and every registered class is created by name and read back from a stream as
// itself.
TEST(CalccoreClassRegistry, EveryKernelClassIsInTheTableAndRoundTripsByName) {
  std::set<std::string> names;
  for (const calccore::KernelClass& k : calccore::KernelClasses()) {
    EXPECT_TRUE(names.insert(k.name).second) << k.name << " is listed twice";
    if (kNotYetBuilt.count(k.name) || kNotYetBuiltParts.count(k.name)) {
      EXPECT_FALSE(calccore::IsRegisteredClass(k.name) || (*k.base && calccore::FindRuntimeClass(k.name)))
          << k.name << " is built now: take it out of the not-yet-built sets";
      continue;
    }
    if (*k.base) {
      const CXRuntimeClass* record = calccore::FindRuntimeClass(k.name);
      if (!record || !record->GetBaseClass()) {
        ADD_FAILURE() << k.name << " has no runtime class record under " << k.base;
        continue;
      }
      EXPECT_STREQ(record->GetBaseClass()->GetClassName(), k.base) << k.name;
      EXPECT_EQ(record->CanCreateOnParent(), k.creatable) << k.name;
    }
    EXPECT_EQ(calccore::IsRegisteredClass(k.name), k.registered) << k.name;
    if (!k.registered) continue;
    const CbClassRegistration* registration = CbClassRegistration::Find(k.name);
    if (!registration) continue;
    std::unique_ptr<CbObject> made(registration->CreateObject());
    ASSERT_NE(made, nullptr) << k.name;
    // Design objects are kinds of QUNInfoBase; steps, drawings, layouts and profiles are not.
    const CXRuntimeClass* record = *k.base ? calccore::FindRuntimeClass(k.name) : nullptr;
    EXPECT_EQ(made->IsKindOf(QUNInfoBase::Desc()), record && record->IsDeriveFrom(QUNInfoBase::Desc())) << k.name;
    QUNMemFile mem;
    {
      CbArchive out(mem, true);
      out << made.get();
    }
    mem.Seek(0, 0);
    CbArchive in(mem, false);
    CbObject* read = nullptr;
    EXPECT_NO_THROW(in >> read) << k.name;
    std::unique_ptr<CbObject> back(read);
    ASSERT_NE(back, nullptr) << k.name;
    EXPECT_STREQ(back->GetClassRegistration()->GetClassName(), k.name);
  }
  EXPECT_EQ(names.size(), 63u + 166u);  // the runtime records and the further registrations
}

TEST(CalccoreClassRegistry, UnknownAndMisspeltNamesDoNotResolve) {
  EXPECT_TRUE(calccore::Resolves("QUNCalc_PoleStrength", ClassNameKind::Registration));
  EXPECT_FALSE(calccore::Resolves("QUNCalc_PoleStrenght", ClassNameKind::Registration));
  EXPECT_TRUE(calccore::Resolves("QUNCalc_PoleBase", ClassNameKind::StepFamily));
  // A family has no record of its own: the archive cannot re-create one.
  EXPECT_FALSE(calccore::Resolves("QUNCalc_PoleBase", ClassNameKind::Registration));
  EXPECT_EQ(&calccore::ResolveRuntimeClass("QUNWallContext"), QUNWallContext::Desc());
  EXPECT_THROW(calccore::ResolveRuntimeClass("QUNNoSuchClass"), CXNoSuchObject);
}

}  // namespace
