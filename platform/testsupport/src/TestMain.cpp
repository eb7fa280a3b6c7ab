// The main of every test program. It runs the cases as GoogleTest's own main does, and where every
// case passed but some skipped (an outside program the machine lacks), it names them and ends with
// kSkipStatus, which CTest reports as a skipped test rather than a passed one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

constexpr int kSkipStatus = 77;

class SkipList : public ::testing::EmptyTestEventListener {
 public:
  std::set<std::string> skipped;

 private:
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const ::testing::TestResult* r = info.result();
    if (!r->Skipped()) return;
    std::string why;
    for (int i = 0; i < r->total_part_count(); ++i)
      if (r->GetTestPartResult(i).skipped()) why = r->GetTestPartResult(i).message();
    skipped.insert(std::string(info.test_suite_name()) + "." + info.name() + (why.empty() ? "" : ": " + why));
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  auto* skips = new SkipList;  // the listener list owns it
  ::testing::UnitTest::GetInstance()->listeners().Append(skips);
  const int rc = RUN_ALL_TESTS();
  if (rc != 0 || skips->skipped.empty()) return rc;
  std::fprintf(stderr, "\n%zu case(s) skipped, so this test is reported as skipped:\n", skips->skipped.size());
  for (const std::string& s : skips->skipped) std::fprintf(stderr, "  %s\n", s.c_str());
  return kSkipStatus;
}
