/*
 * Checks the regular expression wrapper and the debug log by their results. The log tests steer it
 * through an environment variable and read back what reached a temporary file or standard error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "toolbase/Debug.h"
#include "toolbase/RegExp.h"

using QZUtil::RegExp;

TEST(RegExp, WordBoundariesFindWholeWordsOnly) {
  // Style words of a report: only two-digit words standing alone count.
  struct Case {
    const char* pattern;
    const char* text;
    // In "\fs245 " the 5 follows "fs24" directly, so the closing \> finds no word end and nothing
    // matches.
    const char* first;  // null: no match
  } cases[] = {
      {"(?:\\<fs\\d\\d\\>)", "\\b\\fs24 \\f17 ", "fs24"},
      {"(?:\\<fs\\d\\d\\>)", "\\fs245 ", nullptr},
      {"(?:\\<f\\d\\d\\>)", "\\fs24\\f17 ", "f17"},
      {"(?:\\<f\\d\\d\\>)", "xf17 ", nullptr},
      {"(?:\\<af\\d\\d\\>)", "\\af31 \\f1", "af31"},
      {"[\\<]a", "x<a", "<a"},  // inside a class it is a plain '<'
      {"\\\\<", "a\\<", "\\<"},   // an escaped backslash before '<'
  };
  for (const auto& c : cases) {
    RegExp re(c.pattern);
    ASSERT_TRUE(re.isValid()) << c.pattern << ": " << re.errorText();
    RegExp::Match m;
    const bool found = re.search(c.text, m);
    EXPECT_EQ(found, c.first != nullptr) << c.pattern << " in " << c.text;
    // EXPECT_EQ does not stop the test, so a wrong match still gets here with a null |first|.
    if (found && c.first) {
      EXPECT_EQ(m.str(), c.first);
    }
  }
}

TEST(RegExp, MatchSearchCapturesAndReplace) {
  RegExp re("(\\w+)=(\\d+)?");
  EXPECT_TRUE(re.match("POLE_Av=12"));
  // match takes the whole text, so the trailing ';' is enough to refuse it.
  EXPECT_FALSE(re.match("POLE_Av=12;"));
  RegExp::Match m;
  ASSERT_TRUE(re.search("x; 挠度=", m));
  EXPECT_EQ(m.str(1), "挠度");
  // The optional group took no part, as no digit follows '=', and reports npos.
  EXPECT_EQ(m.position(2), std::string::npos);
  EXPECT_EQ(re.searchAll("a=1 b=2 c=3").size(), 3u);
  EXPECT_EQ(RegExp("(\\d+)").replaceAll("a1b22", "<$1>"), "a<1>b<22>");
  // x* matches empty before a, before b and at the end: three dashes, and the search must step on
  // after each.
  EXPECT_EQ(RegExp("x*").replaceAll("ab", "-"), "-a-b-");
  EXPECT_EQ(RegExp("A", RegExp::kIgnoreCase).replaceAll("aA", "b"), "bb");
  RegExp bad("(unclosed");
  EXPECT_FALSE(bad.isValid());
  EXPECT_FALSE(bad.errorText().empty());
  EXPECT_FALSE(bad.match("x"));
  // An invalid pattern leaves the text as it was.
  EXPECT_EQ(bad.replaceAll("keep", "y"), "keep");
}

TEST(DebugLog, WritesToTheFileNamedInTheEnvironment) {
  const std::string path = ::testing::TempDir() + "debug-log-test.txt";
  std::remove(path.c_str());
  ::setenv("LUMORA_DEBUG_LOG", path.c_str(), 1);
  QZUtil::Debug::log("QUNBeamInfo", 1, "/home/build/src/app/tree.cpp", 42);
  QZUtil::Debug::log("cal shell ok", 1, "FEShellInfo", 7);
  ::unsetenv("LUMORA_DEBUG_LOG");
  std::ifstream in(path);
  std::stringstream got;
  got << in.rdbuf();
  // The directory is cut from the path, and the second call adds to the file rather than replacing
  // it.
  EXPECT_EQ(got.str(), "tree.cpp(42) [1] QUNBeamInfo\nFEShellInfo(7) [1] cal shell ok\n");
  std::remove(path.c_str());
}

TEST(DebugLog, SaysNothingUnlessAskedFor) {
  ::unsetenv("LUMORA_DEBUG_LOG");
  ::testing::internal::CaptureStderr();
  QZUtil::Debug::log("QUNBeamInfo", 1, "tree.cpp", 42);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ::setenv("LUMORA_DEBUG_LOG", "-", 1);
  ::testing::internal::CaptureStderr();
  QZUtil::Debug::log("QUNBeamInfo", 1, "tree.cpp", 42);
  ::unsetenv("LUMORA_DEBUG_LOG");
  // "-" selects standard error; the same process was silent just before, so the variable must be
  // read afresh.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tree.cpp(42) [1] QUNBeamInfo\n");
}
