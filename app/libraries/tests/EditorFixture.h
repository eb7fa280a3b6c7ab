#pragma once
// A private copy of the shipped main database for each test, and small readers of it.
#include <sketchlib/ADO.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("pylexlib_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    file = dir / "PylexTem.lib";
    std::filesystem::copy_file(std::filesystem::path(LUMORA_PROGRAM_DIR) / "PylexCommonFiles" / "PylexTem.lib", file);
    ASSERT_TRUE(db.Open(file.c_str())) << db.GetLastErrorString();
  }
  void TearDown() override {
    db.Close();
    std::filesystem::remove_all(dir);
  }
  // One value read straight from the database file (not through an editor's record set).
  std::string Scalar(const std::string& sql, const CADOParams& params = {}) {
    CADOStatement st(db, sql);
    st.BindAll(params);
    return st.Step() ? st.GetColumn(0).AsText() : std::string("<none>");
  }
  long Count(const std::string& table) { return std::stol(Scalar("SELECT COUNT(*) FROM " + table)); }

  std::filesystem::path dir, file;
  CADOEXDatabase db;
};
