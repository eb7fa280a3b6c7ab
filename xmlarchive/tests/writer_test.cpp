// Writing archives: the exact layout, escaping, and a write -> read round trip of every member
// type; failures to write must be reported and must not cost the previous file.
#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include <tagparse/ArchiveXML.h>

namespace {

std::string tempPath(const std::string& name) { return ::testing::TempDir() + "tagparse_" + name; }

// Binary mode keeps the \r\n pairs visible to the comparisons. A file that cannot be opened yields
// an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const std::string& path, const std::string& bytes) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Begins every file written. The Latin-1 label holds for any text because characters outside ASCII
// are written as numeric references.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n";

TEST(TagparseWriter, EmptyArchiveHoldsDeclarationAndRoot) {
  const std::string path = tempPath("empty.xml");
  {
    CbArchiveXML archive(path, true, 0);
    archive.Open();
    // Open has already written the root's start tag, so the content that follows is indented by
    // one level; Close writes the end tag and returns to zero.
    EXPECT_EQ(archive.GetIndentLevel(), 1);
    archive.Close();
    EXPECT_EQ(archive.GetIndentLevel(), 0);
  }
  EXPECT_EQ(slurp(path), kDeclaration + "<Root>\r\n</Root>\r\n");
  {
    CbArchiveXML archive(path, true, 0);
    // Must come before Open, because Open writes the root tag that carries both the prefix and the
    // xmlns declaration.
    archive.EnableNameSpace("Lumora", "urn:u");
    archive.Open();
    archive.Close();
  }
  EXPECT_EQ(slurp(path), kDeclaration + "<Lumora:Root xmlns:Lumora=\"urn:u\">\r\n</Lumora:Root>\r\n");
}

// Compares the whole file byte for byte, so a change in indentation, attribute order or line ends
// shows up here.
TEST(TagparseWriter, LayoutOfTagsMembersAndComments) {
  const std::string path = tempPath("layout.xml");
  {
    CbArchiveXML archive(path, true, 0);
    archive.Open();
    archive.WriteStartTag("Project", "P<1>");
    // XML forbids "--" inside a comment, so the formatted text has its hyphens separated: "--"
    // becomes "- -".
    archive.WriteCommentTag("%d objects -- %s", 2, "list");
    // The quotation mark in the last value makes that attribute use single quotes, and the mark is
    // escaped as well.
    archive.WriteRelationStartTag("Checks", "Wall", "w1", "Check", "c\"1");
    archive.WriteRelationMember("Link", 1, 2);
    archive.WriteEndTag("Checks");
    // A named variable is needed because RdWrMember takes a reference. With 1 as first argument it
    // writes the value as an attribute of a Member element.
    int count = -3;
    archive.RdWrMember(1, "Count", count);
    archive.WriteEndTag("Project");
    // An empty comment still gets a space on each side, hence the two spaces in the expected line.
    archive.WriteCommentTag("%s", "");
    archive.Close();
  }
  EXPECT_EQ(slurp(path), kDeclaration +
                             "<Root>\r\n"
                             "  <Project Name=\"P&lt;1&gt;\">\r\n"
                             "    <!-- 2 objects - - list -->\r\n"
                             "    <Checks ClassFrom=\"Wall\" NameFrom=\"w1\" ClassTo=\"Check\" NameTo='c&quot;1'>\r\n"
                             "      <Link IdxParent=\"1\" IdxChild=\"2\" />\r\n"
                             "    </Checks>\r\n"
                             "    <Member Count=\"-3\" />\r\n"
                             "  </Project>\r\n"
                             "  <!--  -->\r\n"
                             "</Root>\r\n");
  // The comment that held "--" must not make the file unreadable.
  CbArchiveXML reader(path, false, 1);
  reader.Open();
  EXPECT_NO_THROW(reader.SerializeXML());
}

TEST(TagparseWriter, Escaping) {
  // Pairs of raw bytes and their escaped form. A byte outside valid UTF-8 maps to U+E000 plus its
  // value, so 0xB1 becomes U+E0B1. The bytes EE 80 81 are valid UTF-8 for U+E001, which already
  // stands for byte 0x01, so each of them is mapped separately to keep the decoding unambiguous.
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain text 1.5", "plain text 1.5"},
      {"<a & 'b' \"c\">", "&lt;a &amp; &apos;b&apos; &quot;c&quot;&gt;"},
      {"tab\tlf\ncr\r", "tab&#x9;lf&#xA;cr&#xD;"},
      {"中文", "&#x4E2D;&#x6587;"},
      {"\xF0\x9F\x98\x80", "&#x1F600;"},
      // Bytes XML cannot carry go through the private-use block, and so does that block itself.
      {std::string("\x01\x1F\x7F", 3), "&#xE001;&#xE01F;&#x7F;"},
      {"\xB1", "&#xE0B1;"},
      {"\xEE\x80\x81", "&#xE0EE;&#xE080;&#xE081;"},
  };
  for (const Case& c : cases) EXPECT_EQ(CConvertXML::CsAsciiToXML(c.in), c.out) << c.in;
  // The second argument makes the tag an empty element, which is why the text ends in " />".
  CbXmlStartTag tag("T", 1);
  tag.AddAVPair("q", "a\"b");
  tag.AddAVPair("a", "it's");
  EXPECT_EQ(static_cast<std::string>(tag), "<T q='a&quot;b' a=\"it&apos;s\" />");
}

// Reads one member and compares it with what was written. The read consumes the member, so each
// name can be checked only once for each element that holds it.
template <class T>
void expectRoundTrip(CbArchiveXML& reader, const std::string& name, T expected) {
  T value{};
  EXPECT_EQ(reader.RdWrMember(0, name, value), 0) << name;
  if constexpr (std::is_floating_point_v<T>) {
    // NaN compares unequal even to itself, so it needs its own check before the general
    // comparison.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(value)) << name;
      return;
    }
  }
  EXPECT_EQ(value, expected) << name;
}

TEST(TagparseWriter, EveryMemberTypeReadsBackExactly) {
  const std::string path = tempPath("members.xml");
  // The explicit length is needed to get past the embedded nul. The literal has 17 characters, so
  // 18 also takes in its terminating nul and the value ends in a zero byte.
  const std::string control("\x01 bell\x07 nul\0 end\x1F", 18);
  // The quoted entries matter because reading strips a pair of enclosing quotes from older files.
  // Text that really begins and ends with a quote must still come back whole, as must a lone quote
  // and an empty string.
  const std::string texts[] = {"框支承玻璃幕墙 δ=0.5mm", control, "\"quoted\" & <tag> 'x'", "\"both ends\"", "\"\"", "\"", "", "\xB1\xFF broken",
                               "\xEE\x80\x81 private use"};
  // Includes values that six decimals would destroy: 0.0000001 would become 0.000000, and the
  // smallest denormal would vanish.
  const double doubles[] = {0.0000001, 0.1, -1.0 / 3.0, 6.02214076e23, std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(), -0.0,
                            std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  const float floats[] = {0.1f, 1e-7f, std::numeric_limits<float>::max(), -2.5f};
  // The first row holds the extremes of the types, the second ordinary values and ones just past a
  // signed limit, such as 2147483648 for unsigned int.
  const struct {
    char c;
    unsigned char uc;
    short s;
    unsigned short us;
    int i;
    unsigned int ui;
    long l;
    unsigned long ul;
  } ints[] = {{-128, 255, -32768, 65535, std::numeric_limits<int>::min(), 4294967295u,
               std::numeric_limits<long>::min(), std::numeric_limits<unsigned long>::max()},
              {'A', 0, 1, 0, 2147483647, 2147483648u, 5000000000L, 3000000000UL}};
  {
    CbArchiveXML writer(path, true, 0);
    writer.Open();
    writer.WriteStartTag("Object", "first");
    // The running index makes every name unique; the reading loops below rebuild the same names in
    // the same order.
    int n = 0;
    // Copied by value, since the array is const and RdWrMember wants a modifiable reference.
    for (std::string t : texts) writer.RdWrMember(1, "t" + std::to_string(n++), t);
    n = 0;
    for (double d : doubles) writer.RdWrMember(1, "d" + std::to_string(n++), d);
    n = 0;
    for (float f : floats) writer.RdWrMember(1, "f" + std::to_string(n++), f);
    n = 0;
    for (auto v : ints) {
      const std::string k = std::to_string(n++);
      writer.RdWrMember(1, "c" + k, v.c);
      writer.RdWrMember(1, "uc" + k, v.uc);
      writer.RdWrMember(1, "s" + k, v.s);
      writer.RdWrMember(1, "us" + k, v.us);
      writer.RdWrMember(1, "i" + k, v.i);
      writer.RdWrMember(1, "ui" + k, v.ui);
      writer.RdWrMember(1, "l" + k, v.l);
      writer.RdWrMember(1, "ul" + k, v.ul);
    }
    // Repeats the name i0 one level deeper. The outer i0 is written first and is therefore found
    // first; this one answers only after that has been consumed.
    writer.WriteStartTag("Nested");
    int again = 7;
    writer.RdWrMember(1, "i0", again);
    writer.WriteEndTag("Nested");
    writer.WriteEndTag("Object");
    writer.Close();
  }
  // Everything written is 7-bit ASCII.
  for (char c : slurp(path)) ASSERT_LT(static_cast<unsigned char>(c), 0x80);

  CbArchiveXML reader(path, false, 1);
  reader.Open();
  reader.SerializeXML();
  // Members are read from the tree in memory, so the file can be closed before any of them is
  // asked for.
  reader.Close();
  std::string missing = "x";
  // Without a current element the lookup returns 1 and clears the variable: the "x" is replaced by
  // an empty string rather than left in place.
  EXPECT_EQ(reader.RdWrMember(0, "t0", missing), 1) << "no element to read from yet";
  EXPECT_EQ(missing, "");
  auto* object = dynamic_cast<CPrsNode*>(reader.GetCPrsData()->pFindNode("Object"));
  ASSERT_NE(object, nullptr);
  // All lookups from here on search the subtree of this node.
  reader.SetCurrentElement(object);
  int n = 0;
  for (const std::string& t : texts) expectRoundTrip(reader, "t" + std::to_string(n++), t);
  n = 0;
  for (double d : doubles) expectRoundTrip(reader, "d" + std::to_string(n++), d);
  n = 0;
  for (float f : floats) expectRoundTrip(reader, "f" + std::to_string(n++), f);
  n = 0;
  for (auto v : ints) {
    const std::string k = std::to_string(n++);
    expectRoundTrip(reader, "c" + k, v.c);
    expectRoundTrip(reader, "uc" + k, v.uc);
    expectRoundTrip(reader, "s" + k, v.s);
    expectRoundTrip(reader, "us" + k, v.us);
    expectRoundTrip(reader, "i" + k, v.i);
    expectRoundTrip(reader, "ui" + k, v.ui);
    expectRoundTrip(reader, "l" + k, v.l);
    expectRoundTrip(reader, "ul" + k, v.ul);
  }
  // A member read before is gone; the next one of that name in the subtree answers, then none.
  int value = 0;
  // The loop above consumed the outer i0, so this call finds the nested one with 7. The next call
  // finds nothing, returns 1 and resets the variable to 0.
  EXPECT_EQ(reader.RdWrMember(0, "i0", value), 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(reader.RdWrMember(0, "i0", value), 1);
  EXPECT_EQ(value, 0);

  std::string name;
  // ReadAttribute takes its value from the current element itself rather than from a Member child,
  // but consumes it and clears the variable on a miss in the same way.
  EXPECT_EQ(reader.ReadAttribute("Name", name), 0);
  EXPECT_EQ(name, "first");
  EXPECT_EQ(reader.ReadAttribute("Name", name), 1);
  EXPECT_EQ(name, "");
}

TEST(TagparseWriter, ReadersOfOlderFilesStillUnderstandThem) {
  // Values as older writers put them: six decimals, unsigned written negative, quoted text.
  const std::string path = tempPath("older.xml");
  // One member for each old habit; the checks below expect 0.1, the unsigned maximum, the text
  // without its quotes, and the leading digits of "12abc".
  spit(path, "<Root><O><Member d=\"0.100000\"/><Member u=\"-1\"/><Member s='\"a b\"'/><Member n=\"12abc\"/></O></Root>");
  CbArchiveXML reader(path, false, 1);
  reader.Open();
  reader.SerializeXML();
  reader.SetCurrentElement(dynamic_cast<CPrsNode*>(reader.GetCPrsData()->GetFirstCPrsElementBase()));
  double d = 0;
  unsigned int u = 0;
  std::string s;
  int n = 0;
  reader.RdWrMember(0, "d", d);
  reader.RdWrMember(0, "u", u);
  reader.RdWrMember(0, "s", s);
  reader.RdWrMember(0, "n", n);
  EXPECT_EQ(d, 0.1);
  // A stored -1 wraps modulo 2^32 to 4294967295, the value an older writer held before printing it
  // as signed.
  EXPECT_EQ(u, 4294967295u);
  EXPECT_EQ(s, "a b");
  EXPECT_EQ(n, 12);
}

TEST(TagparseWriter, OwnPrefixSurvivesAnotherArchive) {
  const std::string path = tempPath("prefix.xml");
  {
    CbArchiveXML writer(path, true, 0);
    writer.EnableNameSpace("Lumora", "urn:u");
    writer.Open();
    // The archive's prefix stays its own: tags built elsewhere do not get it.
    EXPECT_EQ(CbXmlTag::GetCsNamespacePrefix(), "");
    EXPECT_EQ(static_cast<std::string>(CbXmlEndTag("Loose")), "</Loose>");
    // Created between Open and the next tag on purpose: constructing a second archive must not
    // disturb the prefix the first one is using.
    CbArchiveXML other(tempPath("other.xml"), false, 1);
    writer.WriteStartTag("Object");
    writer.WriteEndTag("Object");
    writer.Close();
  }
  EXPECT_EQ(slurp(path), kDeclaration +
                             "<Lumora:Root xmlns:Lumora=\"urn:u\">\r\n  <Lumora:Object>\r\n  </Lumora:Object>\r\n"
                             "</Lumora:Root>\r\n");
  CbArchiveXML reader(path, false, 1);
  // Matching goes by URI alone, so the reader may use an empty prefix although the file was
  // written with another. The element name then arrives without any prefix.
  reader.EnableNameSpace("", "urn:u");
  reader.Open();
  reader.SerializeXML();
  EXPECT_EQ(reader.GetCPrsData()->GetFirstCPrsElementBase()->GetCsName(), "Object");
}

TEST(TagparseWriter, Failures) {
  // Runs a call and returns the failure text, or an empty string if nothing was thrown. Exceptions
  // of other types pass through and fail the test.
  const auto text = [](auto&& call) {
    try {
      call();
    } catch (const CbArchiveXMLException& e) {
      return e.GetCsText();
    }
    return std::string();
  };
  const std::string noDir = tempPath("no/such/dir.xml");
  CbArchiveXML unopenable(noDir, true, 0);
  // rfind with position 0 tests for a prefix. The reason after the colon comes from the system, so
  // it is not compared.
  EXPECT_EQ(text([&] { unopenable.Open(); }).rfind("Cannot open file " + noDir + ": ", 0), 0u);
  // A failed Open leaves the archive closed, so a later write is refused instead of being lost.
  EXPECT_EQ(text([&] { unopenable.WriteStartTag("A"); }), "File is not open");

  CbArchiveXML commenter(tempPath("comment.xml"), true, 0);
  commenter.Open();
  // The length must stay strictly below the buffer size to leave room for the nul: 2048 characters
  // are refused, and the 2047 left by substr(1) are accepted.
  const std::string big(2048, 'x');
  EXPECT_EQ(text([&] { commenter.WriteCommentTag("%s", big.c_str()); }),
            "Assertion failed: _tcslen(buffer) < sizeof(buffer)");
  EXPECT_EQ(text([&] { commenter.WriteCommentTag("%s", big.substr(1).c_str()); }), "");
}

TEST(TagparseWriter, FailedWriteIsReportedAndKeepsThePreviousFile) {
  const std::string path = tempPath("full.xml");
  spit(path, "previous");
  // A file size limit makes the writes fail as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process can raise it again afterwards. The 20000-byte
  // value below exceeds it by far.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string failure;
  {
    CbArchiveXML writer(path, true, 0);
    try {
      writer.Open();
      std::string big(20000, 'v');
      writer.RdWrMember(1, "big", big);
      writer.Close();
    } catch (const CbArchiveXMLException& e) {
      failure = e.GetCsText();
    }
    // Destroying an archive whose write failed must not throw either.
  }
  // Restored before anything else is checked, because the limit applies to the whole process and
  // would affect later writes. The archive's destructor has already run under the limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(failure, "Cannot write file " + path + ": 不能写入 " + path + ": 文件过大");
  // The new content goes to a ".part" file beside the target, so the target itself was never
  // touched.
  EXPECT_EQ(slurp(path), "previous");
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

// A save abandoned by an exception between Open and Close leaves the previous file alone.
TEST(TagparseWriter, ArchiveAbandonedByAnExceptionKeepsThePreviousFile) {
  const std::string path = tempPath("abandoned.xml");
  spit(path, "previous");
  try {
    CbArchiveXML writer(path, true, 0);
    writer.Open();
    // Leaves a tag open, so that a half-written document exists when the exception unwinds the
    // archive.
    writer.WriteStartTag("Project", "half");
    throw std::runtime_error("the caller failed half way");
  } catch (const std::runtime_error&) {
  }
  // Destruction without Close must discard the partial file and not complete the save.
  EXPECT_EQ(slurp(path), "previous");
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

}  // namespace

// An archive is saved as every file is: a read-only one is refused with the reason, and each
// failing write, flush, rename and close keeps the previous file, leaves nothing beside it and is
// reported with its reason.
TEST(TagparseWriter, EveryFailingCallKeepsThePreviousFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(tempPath("faults"));
  // Clears leftovers from an earlier run, since stray files in this directory could be mistaken
  // for ones left by a save.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "schema.xml").string();
  // One complete save, reported as a result and not as an exception, so that it can be repeated
  // for each fault and for the read-only case.
  const auto write = [&] {
    try {
      CbArchiveXML archive(path, true, 0);
      archive.Open();
      // Many items make the output large, giving the save far more to write than a single small
      // tag would.
      for (int i = 0; i < 5000; ++i) {
        archive.WriteStartTag("Item", std::to_string(i).c_str());
        archive.RdWrMember(1, "Count", i);
        archive.WriteEndTag("Item");
      }
      archive.Close();
      return testsupport::SaveAttempt{true, ""};
    } catch (const CbArchiveXMLException& e) {
      return testsupport::SaveAttempt{false, e.GetCsText()};
    }
  };
  spit(path, "previous");
  testsupport::ForEverySaveFault(write,
                                 [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
                                   // The two sides must agree: the old content is still there
                                   // exactly when the save reported failure. A save that claims
                                   // success without replacing the file fails here, and so does a
                                   // failed one that damaged it.
                                   EXPECT_EQ(slurp(path) == "previous", !a.saved);
                                   // Puts the old content back, since an attempt that succeeded
                                   // has replaced it and the next one compares against it.
                                   spit(path, "previous");
                                 },
                                 {dir});
  fs::permissions(path, fs::perms(0444));
  const testsupport::SaveAttempt refused = write();
  EXPECT_FALSE(refused.saved);
  // The expected text says that the file is read-only and asks the user to save under another
  // name.
  EXPECT_NE(refused.said.find("文件是只读的。请另存为其他文件。"), std::string::npos) << refused.said;
  EXPECT_EQ(slurp(path), "previous");
  fs::permissions(path, fs::perms(0644));
  fs::remove_all(dir);
}
