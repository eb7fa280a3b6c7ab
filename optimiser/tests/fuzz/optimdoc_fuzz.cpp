// Reads outside bytes as the optimisation document of a project file.
#include <cutplan/OptimDoc.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QUNMemFile file(data, size);
  try {
    CbArchive ar(file, false);
    CbObject* object = nullptr;
    ar >> object;
    std::unique_ptr<CbObject> owned(object);
    if (auto* doc = CXOptimDoc::Cast(object)) {
      // Walk what was read, as the main program lists it.
      for (auto* o = doc->GetFirstXOptimDocObject(); o; o = doc->GetNextXOptimDocObject(o)) (void)o->GetVersion();
      QUNStringArray lines;
      QUNIntArray styles;
      for (auto* bar = doc->GetFirstXLinearOptim(); bar; bar = doc->GetNextXLinearOptim(bar))
        bar->GetResultText(lines, styles, 1, 1);
    }
  } catch (const CbArchiveException&) {
  } catch (const std::runtime_error&) {
    // The program's other refusals of a file (a later format's version among them) are answers too;
    // only a fault may stop the fuzzer.
  }
  return 0;
}
