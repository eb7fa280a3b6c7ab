// The mullion model editor's segment-length input: each text read into segments or refused with
// the status of its fault, and the confirmation OK asks.
#include <gtest/gtest.h>

#include <pylexada/PoleLength.h>

using namespace pylex::adaptors;

TEST(SegmentInput, ParsesTheSegmentTextOrNamesItsFault) {
  // Every single segment must reach 50: "(1200+40)*2" gives status 3 because of the 40, not the
  // sum. A zero term is dropped instead, so "0+1200" gives one segment.
  struct Case {
    const char* text;
    int status;
    std::vector<double> segments;  // checked when the status is 0
  } cases[] = {
      {"", 10, {}},
      {"1200", 0, {1200}},
      {"50", 0, {50}},
      {"49", 3, {}},
      {"(1200+40)*2", 3, {}},
      {"1200*1", 0, {1200}},
      {"1200*10", 0, std::vector<double>(10, 1200)},
      {"1200*11", 2, {}},
      {"1200*0", 1, {}},
      {"1200*", 1, {}},
      {"1200* 3", 1, {}},
      {"1200*2*3", 4, {}},
      {"1200+*3", 8, {}},
      {"1200++1100", 7, {}},
      {"(1200+)*2", 7, {}},
      {"()*2", 9, {}},
      {"1200)", 5, {}},
      {"(1200", 6, {}},
      {"(1200)", 6, {}},
      {"1200a", 11, {}},
      {"1,200", 11, {}},
      {"12 00", 0, {1200}},
      {"1200+1100", 0, {1200, 1100}},
      {"0+1200", 0, {1200}},
      {"*3", 1, {}},
      {"0*3", 1, {}},
      {"1200*3", 0, {1200, 1200, 1200}},
      {"(1200+1100)*3", 0, {1200, 1100, 1200, 1100, 1200, 1100}},
      {"((1200)*2+1100)*3", 0, {1200, 1200, 1100, 1200, 1200, 1100, 1200, 1200, 1100}},
  };
  for (const auto& c : cases) {
    std::vector<double> segments;
    EXPECT_EQ(ParseSegments(c.text, segments), c.status) << c.text;
    // After a fault only the status is compared; what is left in the vector is not part of the
    // check.
    if (c.status == 0) {
      EXPECT_EQ(segments, c.segments) << c.text;
    }
  }
  // The total comes back through the second argument, while the returned text lists each segment
  // followed by a comma.
  double total = 0;
  EXPECT_EQ(SegmentConfirmation({1200, 1200}, total), "各分段分别为:\n1200,1200,\n总长为: 2400mm。\n确定吗?");
  EXPECT_EQ(total, 2400);
  // The statuses run from 0 to 11, so there is one message for each.
  EXPECT_EQ(SegmentMessages().size(), 12u);
}
