/*
 * Feeds arbitrary bytes to Read and writes accepted documents out again, so both directions run on
 * unusual content.
 */
#include <femesh/FeInfoDocument.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  CFeInfoDocument doc;
  std::string error;
  if (doc.Read(in, &error)) {
    std::ostringstream out;
    doc.Write(out);
  }
  return 0;
}
