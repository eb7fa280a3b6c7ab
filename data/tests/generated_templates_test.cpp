// The templates that scripts write are what their scripts write now: an edit of a written file
// alone would be lost the next time its script runs, and a script changed without running it
// would not reach the books.
#include <gtest/gtest.h>
#include <testsupport/Process.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = LUMORA_SOURCE_DIR;
using lumora::testing::Quoted;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(GeneratedTemplates, EachWrittenFileIsWhatItsScriptWrites) {
  const fs::path out = fs::temp_directory_path() / ("generated_templates_" + std::to_string(::getpid()));
  fs::remove_all(out);
  fs::create_directories(out);
  const fs::path tools = kSource / "data" / "tools";
  struct Script {
    std::string run;
    std::vector<std::string> writes;
  };
  const std::vector<Script> scripts{
      {Quoted(tools / "member_templates.py") + " " + Quoted(kSource / "kernel/framework/src/StepCatalogueData.inc") +
           " " + Quoted(out),
       {"pole", "beam", "linkpole", "stabfactor", "insuprop"}},
      {Quoted(tools / "connection_templates.py") + " " + Quoted(out),
       {"boltlink", "boltanchor", "chmabolt", "expabolt", "chembolt"}},
      {Quoted(tools / "arch_templates.py") + " " + Quoted(out / "archpole.txt"), {"archpole"}},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.run);
    const lumora::testing::ShellResult ran = lumora::testing::RunPython(s.run);
    ASSERT_TRUE(ran.ok()) << ran.said();
    for (const std::string& name : s.writes) {
      const std::string written = Read(kSource / "data" / "templates" / (name + ".txt"));
      EXPECT_FALSE(written.empty()) << name;
      EXPECT_TRUE(Read(out / (name + ".txt")) == written) << name << ".txt is not what its script writes";
    }
  }
  fs::remove_all(out);
}

}  // namespace
