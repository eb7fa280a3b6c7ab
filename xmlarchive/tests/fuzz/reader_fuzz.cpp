// Feeds arbitrary bytes to the archive reader, once with namespaces off and once on, and walks
// and queries the tree it leaves behind. Then writes the same bytes as a member value and checks
// that they read back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <tagparse/ArchiveXML.h>

namespace {

void readOnce(const std::string& path, bool namespaces) {
  CbArchiveXML archive(path, false, 1);
  if (namespaces) archive.EnableNameSpace("Lumora", "urn:lumora");
  // Malformed input is expected to end in this exception; any other type escapes and stops the
  // run. The walk below then works on whatever part of the tree was built before the failure.
  try {
    archive.Open();
    archive.SerializeXML();
    archive.Close();
  } catch (const CbArchiveXMLException&) {
  }
  CPrsData* document = archive.GetCPrsData();
  if (!document) return;
  for (CPrsElementBase* e = document->GetFirstCPrsElementBase(); e; e = document->GetNextCPrsElementBase(e)) {
    auto* node = dynamic_cast<CPrsNode*>(e);
    // Only nodes without a parent become the current element. The member lookup searches the whole
    // subtree, so nested members are reached from here as well.
    if (node && !node->GetCPrsNode()) {
      archive.SetCurrentElement(node);
      std::string text;
      double number = 0;
      archive.RdWrMember(0, "a", text);
      archive.RdWrMember(0, "b", number);
    }
    for (CPrsAttribute* a = e->GetFirstCPrsAttribute(); a; a = e->GetNextCPrsAttribute(a))
      (void)a->GetCsValue().size();
  }
}

void roundTrip(const std::string& path, const std::string& bytes) {
  {
    CbArchiveXML writer(path, true, 0);
    writer.Open();
    writer.WriteStartTag("Object");
    // RdWrMember takes its value by non-const reference because the same call also reads, so the
    // const input needs a copy.
    std::string value = bytes;
    writer.RdWrMember(1, "v", value);
    writer.WriteEndTag("Object");
    writer.Close();
  }
  CbArchiveXML reader(path, false, 1);
  reader.Open();
  reader.SerializeXML();
  reader.SetCurrentElement(dynamic_cast<CPrsNode*>(reader.GetCPrsData()->GetFirstCPrsElementBase()));
  std::string value;
  // Both a non-zero result, meaning the member was not found, and altered bytes count as a broken
  // round trip.
  if (reader.RdWrMember(0, "v", value) != 0 || value != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char path[] = "/tmp/tagparse-fuzz-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return 0;
  std::size_t done = 0;
  // write may accept fewer bytes than asked for, so the loop continues from where it stopped.
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  readOnce(path, false);
  readOnce(path, true);
  // Reuses the same path, so this must come after both reads of the raw bytes.
  roundTrip(path, std::string(reinterpret_cast<const char*>(data), size));
  ::unlink(path);
  return 0;
}
