#include <gtest/gtest.h>

#include <cutplan/Random.h>

#include <random>
#include <vector>

#include "TestSupport.h"

namespace {

std::vector<double> draws(int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(Ran2Next());
  return v;
}

TEST(Ran2, SeedsBelowOneSeedWithOne) {
  Ran2Seed(1);
  auto one = draws(5);
  Ran2Seed(0);
  EXPECT_EQ(draws(5), one);
  Ran2Seed(-5);
  EXPECT_EQ(draws(5), one);
  for (double d : one) {
    EXPECT_GT(d, 0.0);
    EXPECT_LT(d, 1.0);
  }
}

TEST(Ran2, ReseedWithTheSameValueContinuesTheSequence) {
  cutplan::test::FakeClock clock;
  cutplan::SetClock(&clock);
  Ran2Reseed(76);  // the process keeps the last seed: make it one other than 77, whatever ran before
  Ran2Seed(77);
  auto fresh = draws(7);

  Ran2Reseed(77);
  auto drawn = draws(3);
  Ran2Reseed(77);  // same value: no restart
  auto more = draws(3);
  drawn.insert(drawn.end(), more.begin(), more.end());
  Ran2Reseed(0);  // a seed was stored before: nothing happens
  drawn.push_back(Ran2Next());
  EXPECT_EQ(drawn, fresh);
  cutplan::SetClock(nullptr);
}

TEST(RunDraws, RunsStartedInOneSecondContinueOneSequence) {
  Ran2Reseed(76);
  Ran2Seed(77);
  const auto fresh = draws(8);
  cutplan::StartRunDraws(77);  // the first run of that second seeds ran2 ...
  auto drawn = draws(4);
  cutplan::StartRunDraws(77);  // ... the next one of the same second goes on from there
  const auto more = draws(4);
  drawn.insert(drawn.end(), more.begin(), more.end());
  EXPECT_EQ(drawn, fresh);

  // A run leaves the roulette's twister where the runs before left it.
  QZUtil::mtwister reference;
  reference.SetSeed(5);
  cutplan::SharedTwister().SetSeed(5);
  EXPECT_EQ(cutplan::SharedTwister().Next(), reference.Next());
  cutplan::StartRunDraws(78);
  EXPECT_EQ(cutplan::SharedTwister().Next(), reference.Next());
}

TEST(MersenneTwister, ReproducesTheReferenceSequence) {
  QZUtil::mtwister mt;
  mt.SetSeed(5489);
  EXPECT_EQ(mt.Next(), 3499211612u);
  std::mt19937 reference(20261217);
  mt.SetSeed(20261217);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(mt.Next(), reference()) << i;
}

TEST(WeightedRoulette, PicksInProportionToTheWeights) {
  cutplan::SharedTwister().SetSeed(4242);
  const double weights[] = {3, 2, 1};
  WeightedRoulette roulette(weights, 3, 1, 3);
  int hits[3] = {};
  const int n = 60000;
  for (int i = 0; i < n; ++i) ++hits[roulette.Pick()];
  EXPECT_NEAR(hits[0] / double(n), 0.5, 0.01);
  EXPECT_NEAR(hits[1] / double(n), 1 / 3.0, 0.01);
  EXPECT_NEAR(hits[2] / double(n), 1 / 6.0, 0.01);
}

TEST(WeightedRoulette, WeightsAreClampedToTheBounds) {
  const double weights[] = {0.1, -4, 100};
  WeightedRoulette roulette(weights, 3, -1, 4);  // bounds taken as 1 and 4
  EXPECT_DOUBLE_EQ(roulette.Total(), 1 + 4 + 4);
}

}  // namespace
