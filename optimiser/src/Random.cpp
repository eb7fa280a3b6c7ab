/*
 * Supplies random numbers from two separate generators and uses one for weighted picks. The Ran2
 * functions share one global state, which StartRunDraws reseeds. WeightedRoulette::Pick draws
 * instead from a single shared twister seeded from the clock when built, so StartRunDraws leaves
 * the sequence of picks alone.
 */
#include "cutplan/Random.h"

#include <cmath>

#include "cutplan/Environment.h"

namespace {

constexpr int kIM1 = 2147483563, kIM2 = 2147483399, kIMM1 = kIM1 - 1;
constexpr int kIA1 = 40014, kIA2 = 40692, kIQ1 = 53668, kIQ2 = 52774, kIR1 = 12211, kIR2 = 3791;
constexpr int kNTab = 32, kNDiv = 1 + kIMM1 / kNTab;
constexpr double kAM = 1.0 / kIM1;
constexpr double kRNMX = 1.0 - 1.2e-7;

struct Ran2State {
  int first = 0;
  int second = 123456789;
  int y = 0;
  int table[kNTab] = {};
  int lastSeed = 0;
} g_ran2;

// Schrage's method for (a * s) mod m without overflow.
int advance(int s, int a, int q, int r, int m) {
  int k = s / q;
  // Relies on m = a * q + r with r < q, which keeps both products below m. With the first
  // constants, s = 53669 gives k = 1 and 40014 - 12211 = 27803.
  s = a * (s - k * q) - k * r;
  if (s < 0) s += m;
  return s;
}

}  // namespace

void Ran2Seed(int seed) {
  if (seed < 1) seed = 1;
  g_ran2.second = seed;
  // The first 8 of 40 steps are discarded; the other 32 fill the table from the top down.
  for (int j = kNTab + 7; j >= 0; --j) {
    seed = advance(seed, kIA1, kIQ1, kIR1, kIM1);
    if (j < kNTab) g_ran2.table[j] = seed;
  }
  g_ran2.first = seed;
  g_ran2.y = g_ran2.table[0];
}

double Ran2Next() {
  Ran2State& s = g_ran2;
  s.first = advance(s.first, kIA1, kIQ1, kIR1, kIM1);
  s.second = advance(s.second, kIA2, kIQ2, kIR2, kIM2);
  int j = s.y / kNDiv;
  s.y = s.table[j] - s.second;
  s.table[j] = s.first;
  // Keeps y in 1..kIMM1, so the next y / kNDiv lands in 0..31.
  if (s.y < 1) s.y += kIMM1;
  double value = kAM * s.y;
  return value > kRNMX ? static_cast<double>(static_cast<float>(kRNMX)) : value;
}

void Ran2Reseed(int value) {
  if (value == 0) {
    // Zero takes a clock seed only if no seed was recorded before; otherwise the sequence runs on.
    if (g_ran2.lastSeed != 0) return;
    int now = 0;
    while (now == 0) now = static_cast<int>(cutplan::GetClock().Seconds());
    g_ran2.lastSeed = now;
    Ran2Seed(now);
    return;
  }
  // Seeds 5, 5 continue one sequence, while 5, 7, 5 restart it each time.
  if (value == g_ran2.lastSeed) return;
  g_ran2.lastSeed = value;
  Ran2Seed(value);
}

namespace QZUtil {

prng::prng() : m_seed(static_cast<int>(cutplan::GetClock().Seconds())) {}

mtwister::mtwister() { Init(); }

void mtwister::SetSeed(int seed) {
  prng::SetSeed(seed);
  Init();
}

void mtwister::Init() {
  m_state[0] = static_cast<std::uint32_t>(m_seed);
  for (int i = 1; i < 624; ++i)
    m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
  m_index = 624;
}

std::uint32_t mtwister::Next() {
  constexpr std::uint32_t kUpper = 0x80000000u, kLower = 0x7fffffffu, kMatrix = 0x9908b0dfu;
  if (m_index >= 624) {
    for (int k = 0; k < 624; ++k) {
      std::uint32_t y = (m_state[k] & kUpper) | (m_state[(k + 1) % 624] & kLower);
      // Renewed in place: from k = 227 on, the offset wraps to words already renewed in this pass.
      m_state[k] = m_state[(k + 397) % 624] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
    }
    m_index = 0;
  }
  std::uint32_t y = m_state[m_index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace QZUtil

namespace cutplan {
QZUtil::mtwister& SharedTwister() {
  static QZUtil::mtwister twister;
  return twister;
}

namespace {
// Made while the library loads, not at the first pick.
[[maybe_unused]] const QZUtil::mtwister& g_loadedTwister = SharedTwister();
}  // namespace

void StartRunDraws(int seconds) { Ran2Reseed(seconds); }
}  // namespace cutplan

WeightedRoulette::WeightedRoulette(const double* values, unsigned n, double lower, double upper)
    : m_n(n), m_lower(std::abs(lower)), m_upper(std::abs(upper)) {
  m_weights.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    double w = std::abs(values[i]);
    if (w < m_lower) w = m_lower;
    // Tested last, so the upper bound wins if the bounds cross.
    if (w > m_upper) w = m_upper;
    m_weights.push_back(w);
    m_total += w;
  }
}

unsigned WeightedRoulette::Pick() const {
  if (m_n == 0) return 0;
  double u = cutplan::SharedTwister().Next() * (1.0 / 4294967296.0);
  double r = u * m_total;
  for (unsigned i = 0; i < m_n; ++i) {
    // For weights 1 and 3 with u = 0.5, r goes from 2 to 1 and index 1 is picked.
    if (r <= m_weights[i]) return i;
    r -= m_weights[i];
  }
  // Catches rounding that leaves r just above the last weight.
  return m_n - 1;
}
