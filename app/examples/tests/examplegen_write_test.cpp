// examplegen when its project cannot be put in place: it fails, and no temporary file is left.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(Examplegen, AProjectThatCannotBeWrittenLeavesNoTemporaryFile) {
  const fs::path dir = fs::temp_directory_path() / ("examplegen_write_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // The output names a folder, so the finished file cannot take its place.
  const fs::path output = dir / "立柱计算示例.cwx";
  fs::create_directories(output);
  const std::string cmd = std::string("\"") + EXAMPLEGEN + "\" \"" + LUMORA_BIN_DIR + "\" \"" + LUMORA_EXAMPLES_DIR +
                          "/立柱计算示例.txt\" \"" + output.string() + "\" 2>/dev/null";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  EXPECT_TRUE(fs::is_directory(output));
  EXPECT_FALSE(fs::exists(output.string() + ".tmp"));
  fs::remove_all(dir);
}

TEST(Examplegen, ABareFileNameIsWrittenInTheCurrentFolder) {
  const fs::path dir = fs::temp_directory_path() / ("examplegen_bare_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string cmd = std::string("cd \"") + dir.string() + "\" && \"" + EXAMPLEGEN + "\" \"" + LUMORA_BIN_DIR +
                          "\" \"" + LUMORA_EXAMPLES_DIR + "/立柱计算示例.txt\" out.cwx";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0);
  EXPECT_GT(fs::file_size(dir / "out.cwx"), 0u);
  fs::remove_all(dir);
}
