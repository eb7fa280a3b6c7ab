// Every class name the kernel keeps in a list, and every class name the shipped data files give,
// names a class of the one registry.
#include <calccore/ClassRegistry.h>
#include <calccore/QUNWallContext.h>

#include <basekit/CXException.h>
#include <sketchlib/CbObject.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using calccore::ClassNameKind;

// The kernel's design-object classes, which the lists and the shipped schema files name before
// they are built. A class leaves this set when it is built (the test says so); a name that is
// neither registered nor here fails.
const std::set<std::string> kNotYetBuilt{
    "QUNEmbeddingAnchorArea",
    "QUNScrewLinkInfo",
    "QUNTroughEmbeddedInfo",
    "QUNConnectorOfBeam",
    "QUNConnectorOfStruct"};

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
