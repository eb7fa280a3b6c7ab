// Reads arbitrary bytes as a frame model file (STRUCTREAD). What is read writes out and reads
// back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "StructModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace linewright::models;
  const StructModel m = parseStructModel(std::string(reinterpret_cast<const char*>(data), size));
  if (m.startNodes.size() != m.endNodes.size()) std::abort();
  const std::string text = formatStructModel(m);
  if (formatStructModel(parseStructModel(text)) != text) std::abort();
  return 0;
}
