// Reads arbitrary bytes as an example description (examplegen's input): a text is either read
// into sections of settings, each with its line, or refused with the line that is wrong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <pylexexamples/ExampleProject.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto d = pylex::examples::ReadDescription(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    for (const auto& s : d.sections)
      if (s.line <= 0 || s.kind.empty()) std::abort();
  } catch (const pylex::examples::DescriptionError& e) {
    if (std::string_view(e.what()).find("fuzz.txt") == std::string_view::npos) std::abort();
  }
  return 0;
}
