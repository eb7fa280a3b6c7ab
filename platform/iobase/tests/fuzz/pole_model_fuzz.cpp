#include <iobase/PoleDataIOInfo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Whatever is accepted must write back to a text that reads as the same model.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CXPoleDataIOInfo model;
  if (!model.ReadData(reinterpret_cast<const char*>(data), size)) return 0;
  const std::string text = model.WriteData();
  CXPoleDataIOInfo again;
  if (!again.ReadData(text) || !(again == model) || again.WriteData() != text) std::abort();
  return 0;
}
