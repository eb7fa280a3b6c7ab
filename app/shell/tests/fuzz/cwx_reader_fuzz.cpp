// The project file reader on any bytes: a clear refusal or a project, never a crash.
#include <pylex/ProjectDocument.h>

#include <calccore/QUNWallContext.h>
#include <cutplan/OptimDoc.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<QUNWallContext> project;
  std::unique_ptr<CXOptimDoc> optim;
  std::string error;
  pylex::LoadProjectFile(std::string_view(reinterpret_cast<const char*>(data), size), project, optim, &error);
  return 0;
}
