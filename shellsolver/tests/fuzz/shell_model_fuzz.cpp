// Reads arbitrary bytes as a plate-shell model file and meshes what was read: a model either is
// refused with its reason or meshes into nodes and elements the solver's document holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <femesh/FeInfoDocument.h>
#include <platefem/ShellModelFile.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ShellModelFile model;
  std::string error;
  if (!ParseShellModel(std::string(reinterpret_cast<const char*>(data), size), model, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  CFeInfoDocument doc;
  if (!MeshShellModel(model, doc, 100.0, {}, &error) && error.empty()) std::abort();
  return 0;
}
