// Reading and writing speed of the archive on a schema-sized file and on a large one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <tagparse/ArchiveXML.h>

namespace {

// Times the archive in both directions: reading parses a generated file into an element tree,
// writing stores pairs of members. The input is built once, outside the timed loop, and each
// benchmark removes its file at the end.
std::string makeFile(int elements) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tagparse_bench_" + std::to_string(elements) + ".xml")).string();
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n  <SchemaClasses>\n";
  for (int i = 0; i < elements; ++i)
    out << "    <QUNInfoBase Name=\"玻璃面板" << i << "\" ClassName=\"QUNGlassInfo\" Show=\"1\"/>\n";
  out << "  </SchemaClasses>\n</Root>\n";
  // The stream closes on return, so the whole file is on disk before a reader opens it.
  return path;
}

void BM_Read(benchmark::State& state) {
  const std::string path = makeFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CbArchiveXML archive(path, false, 1);
    archive.Open();
    archive.SerializeXML();
    archive.Close();
    // Using the element count keeps the compiler from dropping the parse as unused work.
    benchmark::DoNotOptimize(archive.GetCPrsData()->GetCPrsElementBaseCount());
  }
  // Turns the timing into bytes per second; the size must be read before the file is removed.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
  std::remove(path.c_str());
}
BENCHMARK(BM_Read)->Arg(50)->Arg(50000);

void BM_Write(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "tagparse_bench_out.xml").string();
  for (auto _ : state) {
    CbArchiveXML archive(path, true, 0);
    archive.Open();
    // Two members a pass, so 50000 gives 100000 elements.
    for (int i = 0; i < state.range(0); ++i) {
      std::string text = "玻璃面板";
      double value = i * 0.1;
      archive.RdWrMember(1, "Name", text);
      archive.RdWrMember(1, "Value", value);
    }
    archive.Close();
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_Write)->Arg(50000);

}  // namespace

BENCHMARK_MAIN();
