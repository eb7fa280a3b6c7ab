// Opening a drawing of many blocks: the block table holds each name once, every block holds a
// line, and model space inserts each block. Opening, saving and plotting grow linearly with the
// number of blocks.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "arx/AcDbDxf.h"
#include "arx/AcPlot.h"

namespace {

std::string drawingOfBlocks(int blocks) {
    std::string t = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n";
    for (int i = 0; i < blocks; ++i) t += "0\nBLOCK_RECORD\n2\n块" + std::to_string(i) + "\n";
    t += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
    for (int i = 0; i < blocks; ++i)
        t += "0\nBLOCK\n2\n块" + std::to_string(i) + "\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n";
    t += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < blocks; ++i) t += "0\nINSERT\n8\n0\n2\n块" + std::to_string(i) + "\n10\n" + std::to_string(i) + "\n20\n0\n";
    return t + "0\nENDSEC\n0\nEOF\n";
}

void BM_OpenBlocks(benchmark::State& state) {
    const std::string text = drawingOfBlocks(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        AcDbDatabase db;
        if (arxDxfRead(&db, text) != Acad::eOk) state.SkipWithError("the drawing was refused");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_OpenBlocks)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaveBlocks(benchmark::State& state) {
    AcDbDatabase db;
    arxDxfRead(&db, drawingOfBlocks(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::string out;
        arxDxfWrite(&db, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SaveBlocks)->Arg(100000)->Unit(benchmark::kMillisecond);

// Plotting them: each reference's block drawn in the reference's layer, colour and line type.
void BM_PlotBlocks(benchmark::State& state) {
    AcDbDatabase db;
    arxDxfRead(&db, drawingOfBlocks(static_cast<int>(state.range(0))));
    const std::string png = (std::filesystem::temp_directory_path() / ("arx_plot_bench_" + std::to_string(::getpid()) + ".png")).string();
    ArxPlotSettings s;
    for (auto _ : state)
        if (arxPlotPng(&db, png, s) != Acad::eOk) state.SkipWithError("the plot failed");
    std::filesystem::remove(png);
}
BENCHMARK(BM_PlotBlocks)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
