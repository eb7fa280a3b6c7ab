// Reading files into the element tree: the "Root" rules, namespaces, dropped content, piece
// boundaries and every failure text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <tagparse/ArchiveXML.h>

namespace {

std::string fixture(const std::string& name) { return std::string(LUMORA_TEST_DATA_DIR) + "/" + name; }

// Names of the document's elements in order, each as parent/name ("-" for no parent).
std::vector<std::string> walk(CPrsData* document) {
  // Follows the document's own list, which holds elements of all depths, so nesting shows only
  // through the parent name in each entry.
  std::vector<std::string> out;
  for (CPrsElementBase* e = document->GetFirstCPrsElementBase(); e; e = document->GetNextCPrsElementBase(e))
    out.push_back((e->GetCPrsNode() ? e->GetCPrsNode()->GetCsName() : std::string("-")) + "/" + e->GetCsName());
  return out;
}

// The marker text keeps an absent attribute distinguishable from one whose value is empty.
std::string value(CPrsElementBase* e, const std::string& name) {
  CPrsAttribute* a = e->pFindAttribute1(name);
  return a ? a->GetCsValue() : "<missing>";
}

// Reads the file the way the kernel does; returns the failure text or "".
std::string read(CbArchiveXML& archive) {
  // When Open or SerializeXML throws, Close is skipped and the archive keeps the tree built so
  // far, which callers may still inspect.
  try {
    archive.Open();
    archive.SerializeXML();
    archive.Close();
  } catch (const CbArchiveXMLException& e) {
    return e.GetCsText();
  }
  return "";
}

TEST(TagparseReader, RootIsDroppedAndItsChildrenLoseTheirParent) {
  CbArchiveXML archive(fixture("root.xml"), false, 1);
  ASSERT_EQ(read(archive), "");
  CPrsData* document = archive.GetCPrsData();
  ASSERT_NE(document, nullptr);
  // Text, CDATA and comments leave no trace.
  EXPECT_EQ(walk(document), (std::vector<std::string>{"-/Schema", "Schema/Item", "-/Schema"}));
  // The count covers nested elements too: two Schema elements and the Item inside the first.
  EXPECT_EQ(document->GetCPrsElementBaseCount(), 3);
  CPrsElementBase* schema = document->GetFirstCPrsElementBase();
  EXPECT_EQ(value(schema, "Name"), "框支承玻璃幕墙");
  EXPECT_EQ(value(schema, "Class"), "QUNSchema_MKMQ");
  CPrsElementBase* item = document->pFindNode("Item");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(value(item, "Name"), "a&b");
  EXPECT_EQ(value(item, "Value"), "中文");
  // Closing releases the parser but not the tree: the values above were read after Close. No
  // element is current until a caller sets one.
  EXPECT_EQ(archive.GetXmlParser(), nullptr);
  EXPECT_EQ(archive.GetCurrentElement(), nullptr);
}

TEST(TagparseReader, Latin1FileComesBackAsUtf8) {
  CbArchiveXML archive(fixture("latin1.xml"), false, 1);
  ASSERT_EQ(read(archive), "");
  EXPECT_EQ(value(archive.GetCPrsData()->pFindNode("A"), "V"), "± 5");
}

TEST(TagparseReader, FileOfWholePiecesEndsWithAnEmptyFinalPiece) {
  // Guards the fixture itself. If an edit changed its size to something other than a multiple of
  // 256, the last piece would no longer be empty and the test would pass without covering that
  // case.
  ASSERT_EQ(std::filesystem::file_size(fixture("block512.xml")) % 256, 0u);
  CbArchiveXML archive(fixture("block512.xml"), false, 1);
  ASSERT_EQ(read(archive), "");
  EXPECT_EQ(walk(archive.GetCPrsData()), (std::vector<std::string>{"-/Block", "-/Block"}));
}

TEST(TagparseReader, NamespaceSkipsForeignElementsAndKeepsAttributeNamesWhole) {
  CbArchiveXML archive(fixture("namespaced.xml"), false, 1);
  // Has to precede reading, since the namespace decides which elements enter the tree at all.
  archive.EnableNameSpace("Lumora", "urn:lumora");
  ASSERT_EQ(read(archive), "");
  CPrsData* document = archive.GetCPrsData();
  // The foreign element's child attaches to the enclosing element; the element without a
  // namespace is skipped with its attributes.
  EXPECT_EQ(walk(document), (std::vector<std::string>{"-/Object", "Object/Member"}));
  CPrsElementBase* object = document->GetFirstCPrsElementBase();
  // A namespaced attribute is stored under the URI, the separator byte 0x02 and the local name.
  // Element names, in contrast, lose the URI, as the walk above shows.
  EXPECT_EQ(value(object, std::string("urn:lumora\x02") + "Kind"), "k");
  EXPECT_EQ(value(object, "Plain"), "p");
  EXPECT_EQ(object->GetCPrsAttributeCount(), 2);
}

TEST(TagparseReader, WithoutNamespacesPrefixedNamesStayWhole) {
  CbArchiveXML archive(fixture("namespaced.xml"), false, 1);
  // Only the exact name "Root" is dropped. With namespaces off the outer element is called
  // "Lumora:Root", so it stays in the tree as a parentless node and the read reports a mismatch.
  EXPECT_EQ(read(archive), "Data underflow (namespace mismatch ?)");
  const std::vector<std::string> names = walk(archive.GetCPrsData());
  EXPECT_EQ(names.front(), "-/Lumora:Root");
  // Index 2 follows the root and its Object in document order; the foreign element is kept here
  // because nothing filters by namespace.
  EXPECT_EQ(names[2], "Lumora:Object/x:Foreign");
}

TEST(TagparseReader, UriMustBeFollowedBySeparator) {
  // "urn:lumor" is a prefix of the document's URI but names another namespace.
  CbArchiveXML archive(fixture("namespaced.xml"), false, 1);
  archive.EnableNameSpace("Lumora", "urn:lumor");
  EXPECT_EQ(read(archive), "");
  // Every element was skipped, so no document was ever created. That is not an error: callers must
  // expect a null tree after a successful read.
  EXPECT_EQ(archive.GetCPrsData(), nullptr);
}

TEST(TagparseReader, FailureTexts) {
  // The text is a std::string rather than a literal because the entry for the missing file
  // contains a path built at run time.
  struct Case {
    const char* file;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"empty.xml", "Error at line 1\r\nno element found"},
      {"truncated.xml", "Error at line 4\r\nno element found"},
      {"mismatched.xml", "Error at line 3\r\nmismatched tag"},
      {"not_root.xml", "Data underflow (namespace mismatch ?)"},
      {"missing.xml", "Cannot open file " + fixture("missing.xml")},
  };
  // A fresh archive for each file keeps one failure from affecting the next. The texts are
  // compared whole, so the line number and the \r\n inside them are part of the contract.
  for (const Case& c : cases) {
    CbArchiveXML archive(fixture(c.file), false, 1);
    EXPECT_EQ(read(archive), c.text) << c.file;
  }
}

TEST(TagparseReader, MisuseTexts) {
  // The second constructor argument selects storing, and an archive made for storing refuses to
  // parse even before it is opened.
  CbArchiveXML storing(fixture("root.xml"), true, 1);
  try {
    storing.SerializeXML();
    FAIL();
  } catch (const CbArchiveXMLException& e) {
    EXPECT_EQ(e.GetCsText(), "Use for reading only");
  }
  CbArchiveXML closed(fixture("root.xml"), false, 1);
  try {
    closed.SerializeXML();
    FAIL();
  } catch (const CbArchiveXMLException& e) {
    EXPECT_EQ(e.GetCsText(), "File is not open");
  }
  // End events that do not match the open element.
  CbArchiveXML archive(fixture("root.xml"), false, 1);
  // The handlers are called directly, without a file or a parser, because they depend only on the
  // stack of open elements. With nothing open, the first check on the top of that stack fails.
  try {
    archive.OnEndElement("A");
    FAIL();
  } catch (const CbArchiveXMLException& e) {
    EXPECT_EQ(e.GetCsText(), "Assertion failed: _pTop");
  }
  // Makes A the open element, so that the following end event gets past the first check and fails
  // on the name comparison instead. A null attribute list is accepted.
  archive.OnStartElement("A", nullptr);
  try {
    archive.OnEndElement("B");
    FAIL();
  } catch (const CbArchiveXMLException& e) {
    EXPECT_EQ(e.GetCsText(), "Assertion failed: !strcmp(_pTop->GetCsName(), CsNodeName)");
  }
}

// A handler that throws stops expat; the exception comes out of ParseBuffer unchanged and no
// further events arrive.
TEST(TagparseReader, HandlerExceptionStopsTheParser) {
  struct Throwing : XmlParserBase {
    std::vector<std::string> events;
    // Handlers are enabled once the parser exists; SetUserData ties the parser to this object so
    // that events arrive at these overrides.
    void OnPostCreate() override {
      EnableStartElementHandler();
      EnableEndElementHandler();
      SetUserData();
    }
    void OnStartElement(const char* name, const char**) override {
      events.push_back(name);
      // Throws on the second start event, after recording it, so the list shows exactly how far
      // parsing went.
      if (events.size() == 2) throw std::runtime_error("stop");
    }
    void OnEndElement(const char* name) override { events.push_back(std::string("/") + name); }
  } parser;
  ASSERT_TRUE(parser.Create());
  const std::string text = "<Root><A/><B/><C/></Root>";
  // The text is placed in the parser's own buffer: GetBuffer reserves the space, the copy fills
  // it, and ParseBuffer then consumes that many bytes.
  void* buffer = parser.GetBuffer(static_cast<int>(text.size()));
  ASSERT_NE(buffer, nullptr);
  text.copy(static_cast<char*>(buffer), text.size());
  EXPECT_THROW(parser.ParseBuffer(static_cast<int>(text.size()), true), std::runtime_error);
  // The whole document was handed over in one piece, yet neither the end of A nor the start of B
  // is recorded.
  EXPECT_EQ(parser.events, (std::vector<std::string>{"Root", "A"}));
}

TEST(TagparseReader, DeepNestingNeedsNoDeepStack) {
  const std::string path = ::testing::TempDir() + "tagparse_deep.xml";
  // Deep enough that code recursing once per level, in parsing, searching or destruction, would be
  // likely to exhaust the stack.
  const int depth = 200000;
  {
    // The inner scope closes the stream, so the file is complete before the archive opens it.
    std::ofstream out(path, std::ios::binary);
    out << "<Root><Object>";
    for (int i = 0; i < depth; ++i) out << "<N>";
    out << "<Member Deep=\"yes\"/>";
    for (int i = 0; i < depth; ++i) out << "</N>";
    out << "</Object></Root>";
  }
  CbArchiveXML archive(path, false, 1);
  ASSERT_EQ(read(archive), "");
  auto* object = dynamic_cast<CPrsNode*>(archive.GetCPrsData()->GetFirstCPrsElementBase());
  ASSERT_NE(object, nullptr);
  // Member lookups start at the current element, so it must be set first. The lookup then has to
  // descend through all 200000 levels to reach the member.
  archive.SetCurrentElement(object);
  std::string deep;
  EXPECT_EQ(archive.RdWrMember(0, "Deep", deep), 0);
  EXPECT_EQ(deep, "yes");
  std::remove(path.c_str());
}

}  // namespace
