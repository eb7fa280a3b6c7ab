// Reads arbitrary bytes as a registry store file; writing the result out and reading it back
// must give the same text, keeping every line it did not understand.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "winapi/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t skipped = 0, again = 0;
  const auto tree = winapi::RegistryTree::parse(bytes, &skipped);
  const std::string text = tree.serialize();
  if (winapi::RegistryTree::parse(text, &again).serialize() != text || again != skipped) std::abort();
  (void)winapi::RegistryTree::unreadable(bytes);
  return 0;
}
