/*
 * Saves a finished model text to a path in one call and turns a failed write into a command
 * failure carrying the system's reason.
 */
#include "ModelFile.h"

#include <arx/AcEd.h>
#include <toolbase/AtomicFile.h>
#include <toolbase/SystemError.h>

namespace linewright::models {

bool SaveModelFile(const std::string& path, const std::string& text) {
  int number = 0;
  if (toolbase::writeFileAtomic(path, text, nullptr, &number)) return true;
  ArxEditor::instance().reportFailure("\n无法保存文件 " + path + ": " + toolbase::ErrorText(number) + "\n");
  return false;
}

}  // namespace linewright::models
