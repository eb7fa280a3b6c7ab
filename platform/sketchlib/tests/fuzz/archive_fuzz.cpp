// Reads arbitrary bytes as an object archive: a sequence of (kind byte, value) pairs whose
// values are any archive value or an object of two small stored classes. A damaged stream must
// end in CbArchiveException, never in a crash, a hang or an unbounded allocation.
#include <sketchlib/CbArchive.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace {

// Every stored object of the run, so that whatever the archive handed out can be freed once;
// links between objects own nothing.
std::set<CbObject*>& liveObjects() {
  static std::set<CbObject*> objects;
  return objects;
}

class FuzzNode : public CbObject {
 public:
  FuzzNode() { liveObjects().insert(this); }
  ~FuzzNode() override { liveObjects().erase(this); }
  const CbClassRegistration* GetClassRegistration() const override { return &registration; }
  void Serialize(CbArchive& ar) override {
    if (ar.IsStoring())
      ar << id << name << values << child << peer;
    else
      ar >> id >> name >> values >> child >> peer;
  }
  static CbObject* Create() { return new FuzzNode; }
  static const CbClassRegistration registration;

  int id = 0;
  std::string name;
  QUNDoubleArray values;
  FuzzNode* child = nullptr;
  CbObject* peer = nullptr;
};
const CbClassRegistration FuzzNode::registration("FuzzNode", &FuzzNode::Create);

class FuzzLeaf : public CbObject {
 public:
  FuzzLeaf() { liveObjects().insert(this); }
  ~FuzzLeaf() override { liveObjects().erase(this); }
  const CbClassRegistration* GetClassRegistration() const override { return &registration; }
  void Serialize(CbArchive& ar) override {
    if (ar.IsStoring())
      ar << weight << flag;
    else
      ar >> weight >> flag;
  }
  static CbObject* Create() { return new FuzzLeaf; }
  static const CbClassRegistration registration;

  double weight = 0;
  bool flag = false;
};
const CbClassRegistration FuzzLeaf::registration("FuzzLeaf", &FuzzLeaf::Create);

void readValue(CbArchive& ar, unsigned kind) {
  switch (kind % 16) {
    case 0: { int v; ar >> v; break; }
    case 1: { unsigned v; ar >> v; break; }
    case 2: { long v; ar >> v; break; }
    case 3: { double v; ar >> v; break; }
    case 4: { bool v; ar >> v; break; }
    case 5: { char v; ar >> v; break; }
    case 6: { std::string v; ar >> v; break; }
    case 7: { QZUtil::String v; ar >> v; break; }
    case 8: { QUNIntArray v; ar >> v; break; }
    case 9: { QUNDoubleArray v; ar >> v; break; }
    case 10: { QUNStringArray v; ar >> v; break; }
    case 11: { QUNADoubleArray v; ar >> v; break; }
    case 12: { QUNMemFile v; ar >> v; break; }
    case 13: { TCollection_DataMapOfBase<std::string, int> v; ar >> v; break; }
    case 14: { CbObject* v = nullptr; ar >> v; break; }
    default: { FuzzNode* v = nullptr; ar >> v; break; }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QUNMemFile file(data, size);
  try {
    CbArchive ar(file, false);
    while (ar.Remaining() > 0) {
      char kind = 0;
      ar >> kind;
      readValue(ar, static_cast<unsigned char>(kind));
    }
  } catch (const CbArchiveException&) {
  }
  while (!liveObjects().empty()) delete *liveObjects().begin();
  return 0;
}
