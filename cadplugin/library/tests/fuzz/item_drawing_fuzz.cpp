// Reads arbitrary bytes as an item's stored drawing, as the library's insertion does: unpacked in
// place (within a bound, as the library's own is), then read by the host. A failed unpacking says
// why and leaves the stored bytes as they were.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <arx/AcDb.h>
#include <profilelib/BzFile.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file =
      (std::filesystem::temp_directory_path() / ("item_drawing_fuzz_" + std::to_string(::getpid()) + ".tmp")).string();
  const std::string stored(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << stored;
  std::string why;
  if (profilelib::BzDecompressFile(file, &why, 4u << 20) == 1) {
    AcDbDatabase db(false);
    if (db.readDwgFile(file.c_str()) != Acad::eOk && db.fileError().empty()) std::abort();
  } else {
    std::ifstream in(file, std::ios::binary);
    if (why.empty() || std::string(std::istreambuf_iterator<char>(in), {}) != stored) std::abort();
  }
  std::filesystem::remove(file);
  return 0;
}
