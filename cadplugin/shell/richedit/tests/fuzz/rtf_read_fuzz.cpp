// Reads arbitrary bytes as RTF. What was read must write out and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "RtfText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace linewright::richedit;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  auto runs = readRtf(bytes);
  if (!runs) return 0;
  auto again = readRtf(writeRtf(*runs));
  if (!again || *again != *runs) std::abort();
  return 0;
}
