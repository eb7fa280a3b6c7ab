#pragma once
// The optimiser's two library-wide random generators: the ran2 generator (L'Ecuyer with a
// Bays-Durham shuffle) and a Mersenne twister MT19937 behind the roulette-wheel picker. Both
// are unsynchronised: one optimisation runs at a time.
#include <cstdint>
#include <vector>

void Ran2Seed(int seed);
double Ran2Next();
// Seeds only when the value differs from the last seed; 0 seeds once from the clock.
void Ran2Reseed(int value);

namespace QZUtil {

class prng {
 public:
  prng();
  virtual ~prng() = default;
  virtual void SetSeed(int seed) { m_seed = seed; }
  virtual std::uint32_t Next() = 0;

 protected:
  int m_seed;
};

class mtwister : public prng {
 public:
  mtwister();
  void SetSeed(int seed) override;
  std::uint32_t Next() override;
  void Init();

 private:
  std::uint32_t m_state[624];
  int m_index = 625;
};

}  // namespace QZUtil

namespace cutplan {
// The shared twister of the roulette picker: made when the library loads, seeded with the load
// time, and never reseeded by a run (tests seed it for reproducible runs).
QZUtil::mtwister& SharedTwister();
// The draws of a bar run started in that second: ran2 is reseeded through Ran2Reseed, so a run
// started in the same second as the one before continues its sequence and gives the historical
// best something new to compare, and the twister goes on as it is.
void StartRunDraws(int seconds);
}  // namespace cutplan

class WeightedRoulette {
 public:
  WeightedRoulette(const double* values, unsigned n, double lower, double upper);
  unsigned Pick() const;
  double Total() const { return m_total; }

 private:
  unsigned m_n;
  double m_total = 0;
  double m_lower, m_upper;
  std::vector<double> m_weights;
};
