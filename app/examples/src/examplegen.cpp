// examplegen PROGRAM_FOLDER DESCRIPTION OUTPUT.cwx
// Builds the example project of one description with the program folder's wall schemas and
// databases and writes it as a project file, as the program saves it.
#include "pylexexamples/ExampleProject.h"

#include <pylex/ProjectDocument.h>

#include <calccore/QUNWallContext.h>
#include <toolbase/AtomicFile.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: examplegen PROGRAM_FOLDER DESCRIPTION OUTPUT.cwx\n"
    "Builds the example project of DESCRIPTION (UTF-8 text) with the wall schemas and databases of\n"
    "PROGRAM_FOLDER and writes it to OUTPUT.cwx.\n"
    "Exit status: 0 written; 1 the description or the program folder cannot be read or built,\n"
    "or the project cannot be written; 64 a usage error.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 4) {
    std::fputs(kUsage, stderr);
    return 64;
  }
  const fs::path program = argv[1], description = argv[2], output = argv[3];
  std::ifstream in(description, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "examplegen: cannot read %s\n", description.c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();

  int status = 0;
  try {
    const pylex::examples::KernelSession kernel(program);
    const auto project =
        pylex::examples::BuildProject(pylex::examples::ReadDescription(text.str(), description.string()));
    const std::string bytes = pylex::StoreProjectFile(*project, nullptr);
    // A bare file name goes into the current folder, which exists.
    if (!output.parent_path().empty()) fs::create_directories(output.parent_path());
    std::string error;
    if (!toolbase::writeFileAtomic(output, bytes, &error)) throw std::runtime_error(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "examplegen: %s\n", e.what());
    status = 1;
  }
  return status;
}
