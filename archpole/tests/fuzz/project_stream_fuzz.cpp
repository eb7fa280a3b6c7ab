// Loads arbitrary bytes as a project object stream holding arched and sloped mullions: it must
// load or fail with an archive error, never crash, hang or leave objects behind; what loads is
// stored again (load maps of any content included).
#include <bowframe/ArchInfo.h>

#include <calccore/QUNWallContext.h>

#include <sketchlib/CbArchive.h>
#include <sketchlib/QUNMemFile.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The library's classes must be registered: refer to one so that it stays linked.
  if (!QUNArchInfo::Desc()) return 0;
  QUNMemFile in(data, size);
  in.Seek(0, 0);
  std::unique_ptr<QUNWallContext> project;
  try {
    CbArchive ar(in, false);
    project.reset(QUNWallContext::LoadFromStream(ar));
  } catch (const std::exception&) {
    return 0;
  }
  if (project) {
    QUNMemFile out;
    CbArchive ar(out, true);
    ar << static_cast<const CbObject*>(project.get());
  }
  return 0;
}
