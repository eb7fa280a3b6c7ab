// How the duplicate clean-up and the text overlap check grow with the drawing: generated
// drawings of n entities (a facade's worth of lines and labels, one in ten duplicated or
// overlapping), from 12,500 to 100,000.
#include <benchmark/benchmark.h>

#include <memory>

#include "ClearLoop.h"
#include "TextOverlap.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"
#include "../tests/fixtures.h"

using namespace linewright::checks;

namespace {

// n/2 lines in rows of 100, every tenth drawn twice; n/2 texts likewise, every tenth crossed by
// another. Model space is filled in one go for speed.
std::unique_ptr<AcDbDatabase> drawing(int64_t n, bool texts) {
  auto db = std::make_unique<AcDbDatabase>();
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite);
  auto add = [&](AcDbEntity* e) {
    ms->appendAcDbEntity(e);
    e->close();
  };
  for (int64_t i = 0; i < n; ++i) {
    const double x = double(i % 100) * 50, y = double(i / 100) * 20;
    if (texts) {
      add(new AcDbText({x, y, 0}, "LB", db->textstyle(), 2.5));
      if (i % 10 == 0) add(new AcDbText({x + 1, y + 0.5, 0}, "LB", db->textstyle(), 2.5)), ++i;
    } else {
      add(new AcDbLine({x, y, 0}, {x + 40, y + 5, 0}));
      if (i % 10 == 0) add(new AcDbLine({x + 40, y + 5, 0}, {x, y, 0})), ++i;
    }
  }
  ms->close();
  return db;
}

void BM_ClearDuplicates(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = drawing(state.range(0), false);
    AcDbObjectPointer<AcDbBlockTableRecord> ms(db->modelSpaceId(), AcDb::kForRead);
    AcDbObjectIdArray ids = ms->entityIds();
    state.ResumeTiming();
    auto sets = FindAllDuplicates(ids);
    benchmark::DoNotOptimize(eraseDuplicates(sets));
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ClearDuplicates)->RangeMultiplier(2)->Range(12500, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_TextOverlap(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = drawing(state.range(0), true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(FilterOverlappingBoxes(CollectTextBoxes(db.get())).size());
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextOverlap)->RangeMultiplier(2)->Range(12500, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
