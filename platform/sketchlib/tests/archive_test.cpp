/*
 * Checks the binary archive by writing values, texts, containers and object graphs and reading
 * them back, by comparing exact bytes, and by feeding it cut or damaged streams. Node and Leaf are
 * the stored classes, and a shared count of living nodes shows whether a failed read left objects
 * behind. Small helpers turn memory files into byte strings and back, and turn an archive
 * exception into its message so that a test can look for a fragment of it. The last tests compare
 * CbObjectCast with dynamic_cast.
 */
#include <sketchlib/CbArchive.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Shared by all tests in the process, so a test that checks it sets it to 0 first, at a point
// where no node is alive.
int g_liveNodes = 0;

// A stored object with values, an owned child and a pointer to any other node.
class Node : public CbObject {
 public:
  Node() { ++g_liveNodes; }
  ~Node() override {
    // The child is owned; the peer is not, because it may point back to an ancestor, and deleting
    // it would free that node twice.
    delete child;
    --g_liveNodes;
  }
  const CbClassRegistration* GetClassRegistration() const override { return &registration; }
  // The stream carries no field names, so both branches must list the same fields in the same
  // order.
  void Serialize(CbArchive& ar) override {
    if (ar.IsStoring())
      ar << number << label << values << child << peer;
    else
      ar >> number >> label >> values >> child >> peer;
  }
  static CbObject* Create() { return new Node; }
  static const CbClassRegistration registration;

  int number = 0;
  std::string label;
  QUNDoubleArray values;
  Node* child = nullptr;
  // Typed as the base class so that it can refer to a Leaf as well as a Node.
  CbObject* peer = nullptr;
};
// The name is written to the stream and leads the reader back to Create, so it must differ from
// class to class.
const CbClassRegistration Node::registration("TestNode", &Node::Create);

class Leaf : public CbObject {
 public:
  const CbClassRegistration* GetClassRegistration() const override { return &registration; }
  void Serialize(CbArchive& ar) override {
    if (ar.IsStoring())
      ar << weight;
    else
      ar >> weight;
  }
  static CbObject* Create() { return new Leaf; }
  static const CbClassRegistration registration;
  double weight = 0;
};
const CbClassRegistration Leaf::registration("TestLeaf", &Leaf::Create);

// Has no registration of its own, which is what the refused write below needs.
class Unregistered : public CbObject {};

// Built from pointer and length, so zero bytes inside the data survive.
std::string bytesOf(QUNMemFile& file) { return std::string(file.GetBuffer(), file.GetLength()); }

QUNMemFile fileOf(const std::string& bytes) { return QUNMemFile(bytes.data(), bytes.size()); }

// Returns a text that matches none of the expected fragments when nothing is thrown, so a missing
// failure shows up in the comparison. Other exception types pass through and fail the test.
template <class F>
std::string archiveFailure(F&& f) {
  try {
    f();
  } catch (const CbArchiveException& e) {
    return e.what();
  }
  return "<no failure>";
}

TEST(CbArchive, EveryValueTypeRoundTrips) {
  QUNIntArray ints;
  for (int v : {0, -1, std::numeric_limits<int>::max()}) ints.append(v);
  QUNDoubleArray reals;
  for (double v : {1.5, -0.0, 1e-300}) reals.append(v);
  QUNStringArray texts;
  for (const char* v : {"", "玻璃", "a\nb"}) texts.append(v);
  QUNADoubleArray rows;
  rows.append(reals);
  rows.append(QUNDoubleArray());
  QUNMemFile slide;
  // The length is explicit because the data contains a zero byte.
  slide.Write("AC1.0\0\x1a", 7);
  TCollection_DataMapOfBase<std::string, int> calcInfo;
  calcInfo.Bind("QUNPole左", 1);
  calcInfo.Bind("QUNBeam", 0);
  const std::string binary("x\0y", 3);

  QUNMemFile file;
  {
    CbArchive ar(file, true);
    // The order here is the order of the reads below. The null character pointer must come back as
    // an empty text.
    ar << std::numeric_limits<int>::min() << 4000000000u << -2147483648L << 3.141592653589793
       << std::numeric_limits<double>::infinity() << std::nan("") << true << false << '\xE7' << std::string("工程")
       << QZUtil::String(binary) << "literal" << static_cast<const char*>(nullptr) << ints << reals << texts << rows
       << slide << calcInfo;
  }
  file.Seek(0, 0);
  CbArchive ar(&file, false);
  // The targets start with values other than the expected ones, so a read that stored nothing
  // would be noticed.
  int i = 0;
  unsigned u = 0;
  long l = 0;
  double pi = 0, inf = 0, nan = 0;
  bool yes = false, no = true;
  char c = 0;
  std::string text, literal, empty = "x";
  QZUtil::String qtext;
  QUNIntArray ints2;
  QUNDoubleArray reals2;
  QUNStringArray texts2;
  QUNADoubleArray rows2;
  QUNMemFile slide2;
  TCollection_DataMapOfBase<std::string, int> calcInfo2;
  ar >> i >> u >> l >> pi >> inf >> nan >> yes >> no >> c >> text >> qtext >> literal >> empty >> ints2 >> reals2 >>
      texts2 >> rows2 >> slide2 >> calcInfo2;
  // Nothing may be left over, which shows that each read took exactly the bytes its write
  // produced.
  EXPECT_EQ(ar.Remaining(), 0u);
  EXPECT_EQ(i, std::numeric_limits<int>::min());
  EXPECT_EQ(u, 4000000000u);
  EXPECT_EQ(l, -2147483648L);
  EXPECT_EQ(pi, 3.141592653589793);
  EXPECT_TRUE(std::isinf(inf));
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_TRUE(yes);
  EXPECT_FALSE(no);
  EXPECT_EQ(c, '\xE7');
  EXPECT_EQ(text, "工程");
  EXPECT_EQ(qtext.str(), binary);
  EXPECT_EQ(literal, "literal");
  EXPECT_EQ(empty, "");
  EXPECT_TRUE(ints2 == ints);
  EXPECT_TRUE(reals2 == reals);
  // Negative zero compares equal to zero, so the array comparison alone would not notice a lost
  // sign.
  EXPECT_TRUE(std::signbit(reals2[1]));
  EXPECT_TRUE(texts2 == texts);
  EXPECT_TRUE(rows2 == rows);
  EXPECT_EQ(bytesOf(slide2), bytesOf(slide));
  ASSERT_EQ(calcInfo2.Extent(), 2);
  EXPECT_EQ(calcInfo2.Find("QUNPole左"), 1);
  TCollection_DataMapIterator<std::string, int> it(calcInfo2);
  EXPECT_EQ(it.Key(), "QUNPole左");  // entries come back in their stored order
}

// A memory file or map read into one that already holds something (an object's default picture,
// a map filled by a constructor) holds exactly what was stored, open and at its start.
TEST(CbArchive, ReadingReplacesWhatTheTargetHeld) {
  QUNMemFile slide;
  slide.Write("AC", 2);
  TCollection_DataMapOfBase<std::string, int> calcInfo;
  calcInfo.Bind("QUNPole", 1);
  QUNMemFile file;
  {
    CbArchive ar(file, true);
    ar << slide << calcInfo << QUNMemFile();
  }
  file.Seek(0, 0);
  CbArchive ar(file, false);
  QUNMemFile held;
  // Longer than the stored picture, so bytes left behind would show in the length.
  held.Write("a longer picture held before", 28);
  // Closed on purpose, as the read has to leave the file open.
  held.Close();
  TCollection_DataMapOfBase<std::string, int> map;
  map.Bind("QUNBeam", 0);
  QUNMemFile emptied;
  emptied.Write("x", 1);
  ar >> held >> map >> emptied;
  EXPECT_EQ(bytesOf(held), "AC");
  EXPECT_EQ(std::string(held.GetBuffer()), "AC");  // still followed by its zero byte
  EXPECT_TRUE(held.IsOpen());
  EXPECT_EQ(held.GetPosition(), 0u);
  EXPECT_EQ(emptied.GetLength(), 0u);
  ASSERT_EQ(map.Extent(), 1);
  EXPECT_EQ(map.Find("QUNPole"), 1);
  EXPECT_FALSE(map.IsBound("QUNBeam"));
}

TEST(CbArchive, LittleEndianLayout) {
  QUNMemFile file;
  CbArchive ar(file, true);
  ar << 0x01020304 << 1.0 << true << -2L;
  // Four bytes for the int, eight for 1.0 (0x3FF0000000000000), one for the bool and four for the
  // long make 17, lowest byte first.
  EXPECT_EQ(bytesOf(file), std::string("\x04\x03\x02\x01"
                                       "\0\0\0\0\0\0\xF0\x3F"
                                       "\x01"
                                       "\xFE\xFF\xFF\xFF",
                                       17));
  // A long takes 32 bits in the stream; a value beyond them is refused, not cut.
  EXPECT_NE(archiveFailure([&] { ar << 0x100000000L; }).find("超出 32 位范围"), std::string::npos);
  // The refused value must not have written part of itself.
  EXPECT_EQ(file.GetLength(), 17u);
}

// Lengths up to 254 take one byte. 0xFF announces 16 bits, and 0xFFFF after it announces 32 bits.
// 0xFFFE already needs the long form, since that value in the 16-bit place marks wide text. 70000
// is 0x11170, stored as 70 11 01 00.
TEST(CbArchive, TextLengthPrefixForms) {
  struct Case {
    std::size_t length;
    std::string prefix;
  } cases[] = {{0, std::string("\x00", 1)},
               {254, "\xFE"},
               {255, std::string("\xFF\xFF\x00", 3)},
               {0xFFFD, "\xFF\xFD\xFF"},
               {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
               {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)}};
  for (const Case& c : cases) {
    QUNMemFile file;
    CbArchive(file, true) << std::string(c.length, 'k');
    EXPECT_EQ(bytesOf(file).substr(0, c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(file.GetLength(), c.prefix.size() + c.length);
    file.Seek(0, 0);
    std::string back;
    CbArchive(file, false) >> back;
    EXPECT_EQ(back, std::string(c.length, 'k'));
  }
}

// The length counts 16-bit units, so 3 units take six bytes after the four-byte prefix. The middle
// character, U+4E2D, becomes three bytes in UTF-8.
TEST(CbArchive, ReadsUtf16TextAsUtf8) {
  // The magic of a project file as a wide string: 0xFF, 0xFFFE, length 3 in 16-bit units.
  QUNMemFile file = fileOf(std::string("\xFF\xFE\xFF\x03L\0\x2D\x4E!\0", 10));
  std::string text;
  CbArchive(file, false) >> text;
  EXPECT_EQ(text, "L中!");
}

TEST(CbArchive, ObjectGraphKeepsIdentityAndNamesEachClassOnce) {
  g_liveNodes = 0;
  QUNMemFile file;
  {
    Node root;
    root.number = 476;
    root.label = "工程";
    root.values.append(2.5);
    root.child = new Node;
    root.child->number = 2;
    root.child->peer = &root;  // refers back to an object whose writing has begun
    root.peer = root.child;    // the same object a second time
    Leaf leaf;
    leaf.weight = 12.5;
    Node second;
    second.peer = &leaf;
    CbArchive ar(file, true);
    // The leaf is first written as the peer of second, so its own entry at the end only refers to
    // it.
    ar << &root << static_cast<const CbObject*>(nullptr) << &second << &leaf;
  }
  // The originals are gone, so nodes counted later come from the reading alone.
  ASSERT_EQ(g_liveNodes, 0);
  const std::string bytes = bytesOf(file);
  // Equal first and last positions mean a single occurrence, though three nodes were stored.
  EXPECT_EQ(bytes.find("TestNode"), bytes.rfind("TestNode"));

  file.Seek(0, 0);
  CbArchive ar(file, false);
  Node* root = nullptr;
  // Makes the target non-null, so that the stored null has to overwrite it.
  Leaf placeholder;
  CbObject* none = &placeholder;
  Node* second = nullptr;
  Leaf* leaf = nullptr;
  ar >> root >> none >> second >> leaf;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(root->number, 476);
  EXPECT_EQ(root->label, "工程");
  ASSERT_NE(root->child, nullptr);
  EXPECT_EQ(root->peer, root->child);
  EXPECT_EQ(root->child->peer, root);
  EXPECT_EQ(second->peer, leaf);
  EXPECT_EQ(leaf->weight, 12.5);
  // The root, its child and second; a Leaf is not counted.
  EXPECT_EQ(g_liveNodes, 3);
  delete root;
  delete second;
  // The leaf needs its own delete because second holds it only as a peer.
  delete leaf;
}

TEST(CbArchive, StoringNeedsARegistrationAndTheRightDirection) {
  QUNMemFile file;
  CbArchive storing(file, true);
  Unregistered object;
  EXPECT_NE(archiveFailure([&] { storing << &object; }).find("没有类登记"), std::string::npos);
  int value = 0;
  EXPECT_NE(archiveFailure([&] { storing >> value; }).find("从写入中的存档读取"), std::string::npos);
  CbArchive loading(file, false);
  EXPECT_NE(archiveFailure([&] { loading << 1; }).find("向读取中的存档写入"), std::string::npos);
  EXPECT_THROW(CbArchive(static_cast<QUNMemFile*>(nullptr), false), CbArchiveException);
}

// A stream to damage: a few objects with every kind of value inside.
std::string sampleStream() {
  QUNMemFile file;
  Node root;
  root.label = "root";
  root.values.append(1);
  // Nested children and a reference back to the root let a cut fall inside an object, between
  // objects and inside a reference.
  root.child = new Node;
  root.child->peer = &root;
  root.child->child = new Node;
  root.child->child->values.append(2);
  QUNStringArray names;
  names.append("a");
  TCollection_DataMapOfBase<std::string, int> map;
  map.Bind("k", 1);
  CbArchive ar(file, true);
  ar << &root << names << map << 7;
  return bytesOf(file);
}

// The root may already be complete when a later value fails. It is deleted before the exception
// goes on, so that the caller's node count reflects what the archive itself left behind.
void readSample(QUNMemFile& file) {
  CbArchive ar(file, false);
  Node* root = nullptr;
  QUNStringArray names;
  TCollection_DataMapOfBase<std::string, int> map;
  int last = 0;
  try {
    ar >> root >> names >> map >> last;
  } catch (...) {
    delete root;
    throw;
  }
  delete root;
}

// Cuts the stream at every length from 0 to one byte short. Each cut must throw and leave no node
// alive; the full stream is read last to show that the sample itself is sound.
TEST(CbArchive, EveryTruncationFailsCleanly) {
  const std::string bytes = sampleStream();
  g_liveNodes = 0;
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    QUNMemFile file = fileOf(bytes.substr(0, n));
    EXPECT_THROW(readSample(file), CbArchiveException) << "cut at " << n;
    EXPECT_EQ(g_liveNodes, 0) << "cut at " << n;
  }
  QUNMemFile whole = fileOf(bytes);
  EXPECT_NO_THROW(readSample(whole));
  EXPECT_EQ(g_liveNodes, 0);
}

// Lowest byte first, as in the archive: 5 becomes 05 00 00 00.
std::string u32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

TEST(CbArchive, DamagedStreamsSayWhatIsWrong) {
  // 0xFFFFFFFF announces a class given by name; the byte 8 is the length of that name.
  const std::string newNode = u32(0xFFFFFFFF) + "\x08TestNode";
  // The fields in the order of Node::Serialize: number 0, empty label, no values, no child, no
  // peer.
  const std::string emptyNodeBody = u32(0) + std::string("\0", 1) + u32(0) + u32(0) + u32(0);
  enum Reads { kInt, kText, kArray, kRows, kObject };
  // Where an object is expected, the top bit marks a class number, so 0x80000005 means class 5. A
  // number without it refers to an object already met, and 0 stands for none.
  struct Case {
    const char* what;
    std::string bytes;
    Reads reads;
    const char* expected;
  } cases[] = {
      {"short int", "\x01\x02\x03", kInt, "数据提前结束"},
      {"array count beyond the bytes", u32(0x7FFFFFF0) + "abcdefgh", kArray, "数目 2147483632 超出数据末尾"},
      {"array count above the limit", u32(0xFFFFFFFF), kArray, "超出数据末尾"},
      // Each row takes at least its own 4-byte count.
      {"row count beyond the bytes", u32(4) + u32(0) + u32(0) + u32(0), kRows, "数目 4 超出数据末尾"},
      {"text length beyond the bytes", "\xFF\xFF\xFF" + u32(1000) + "abc", kText, "文字长度 1000 超出数据末尾"},
      {"short text length beyond the bytes", "\x04" "abc", kText, "文字长度 4 超出数据末尾 (位于第 1 字节)"},
      {"no text length at all", "", kText, "数据提前结束: 需要 1 字节, 只剩 0 字节 (位于第 0 字节)"},
      {"repeated wide-text marks", "\xFF\xFE\xFF\xFF\xFE\xFF", kText, "文字长度已损坏"},
      {"unknown class", u32(0xFFFFFFFF) + "\x05Ghost", kObject, "未知的类 “Ghost”"},
      // A damaged name is shown with its bytes spelt out, never as raw bytes.
      {"unknown class of raw bytes", u32(0xFFFFFFFF) + "\x05G\n\x01\xC3t", kObject, "未知的类 “G\\x0A\\x01\\xC3t”"},
      {"empty class name", u32(0xFFFFFFFF) + std::string("\0", 1), kObject, "类名已损坏"},
      {"undefined class number", u32(0x80000005), kObject, "类编号 5 未定义"},
      {"class number zero", u32(0x80000000), kObject, "类编号 0 未定义"},
      {"undefined object number", u32(3), kObject, "对象编号 3 未定义"},
      {"node names an undefined peer", newNode + u32(1) + std::string("\0", 1) + u32(0) + u32(0) + u32(9), kObject,
       "对象编号 9 未定义"},
  };
  for (const Case& c : cases) {
    g_liveNodes = 0;
    QUNMemFile file = fileOf(c.bytes);
    const std::string text = archiveFailure([&] {
      CbArchive ar(file, false);
      int number = 0;
      std::string s;
      QUNDoubleArray a;
      QUNADoubleArray rows;
      // Stays null if the read throws, and the delete below is then skipped, so the archive alone
      // has to free a half-read object.
      CbObject* object = nullptr;
      switch (c.reads) {
        case kInt: ar >> number; break;
        case kText: ar >> s; break;
        case kArray: ar >> a; break;
        case kRows: ar >> rows; break;
        case kObject:
          ar >> object;
          delete object;
          break;
      }
    });
    // A fragment is compared, and the whole message is printed if it is absent.
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.what << ": " << text;
    // The last case fails inside a node already created, so this shows that it was freed.
    EXPECT_EQ(g_liveNodes, 0) << c.what;
  }
  // A well-formed empty node still reads.
  QUNMemFile good = fileOf(newNode + emptyNodeBody);
  CbObject* object = nullptr;
  CbArchive(good, false) >> object;
  EXPECT_NE(dynamic_cast<Node*>(object), nullptr);
  delete object;
}

TEST(CbArchive, DuplicateMapKeysAreRefused) {
  // Two entries, both with the key k, holding 1 and 2.
  QUNMemFile file = fileOf(u32(2) + "\x01k" + u32(1) + "\x01k" + u32(2));
  TCollection_DataMapOfBase<std::string, int> map;
  map.Bind("kept", 1);
  EXPECT_NE(archiveFailure([&] { CbArchive(file, false) >> map; }).find("同一个键出现两次"), std::string::npos);
  EXPECT_TRUE(map.IsBound("kept"));  // a failed read leaves the target as it was
}

TEST(CbArchive, DeepNestingAndWrongClassesFail) {
  QUNMemFile file;
  {
    Node root;
    Node* tip = &root;
    // Hangs a new node under the tip and then moves the tip to it. The chain ends up deeper than
    // the limit, and writing it must succeed, as the limit is expected on reading.
    for (int i = 0; i < CbArchive::kMaxObjectDepth + 5; ++i) tip = tip->child = new Node;
    CbArchive(file, true) << &root;
  }
  g_liveNodes = 0;
  file.Seek(0, 0);
  EXPECT_NE(archiveFailure([&] {
              Node* root = nullptr;
              CbArchive(file, false) >> root;
            }).find("对象嵌套太深"),
            std::string::npos);
  // The nodes created before the limit was reached must be freed again.
  EXPECT_EQ(g_liveNodes, 0);

  QUNMemFile nodeFile;
  {
    Node node;
    CbArchive(nodeFile, true) << &node;
  }
  nodeFile.Seek(0, 0);
  g_liveNodes = 0;
  Leaf* leaf = nullptr;
  // The stream is well formed, but its object is a Node while the target wants a Leaf.
  EXPECT_NE(archiveFailure([&] { CbArchive(nodeFile, false) >> leaf; }).find("却是类 “TestNode” 的对象"),
            std::string::npos);
  // The target keeps its value and the object already read is deleted, so the caller has nothing
  // to free.
  EXPECT_EQ(leaf, nullptr);
  EXPECT_EQ(g_liveNodes, 0);
}

// The cast remembered per class gives what dynamic_cast gives, also where the wanted class lies
// apart from the object's CbObject (a base before it, after it, a virtual base) and when the
// classes of the objects cast alternate.
struct Tag {
  virtual ~Tag() = default;
  int tag = 7;
};
// A virtual base has no fixed distance from the object, so a cast has to find it through the
// object itself.
struct VirtualTag : virtual Tag {};
// With Tag first, the CbObject part does not lie at the start of the object, and a cast between
// the two has to move the pointer.
class TagThenLeaf : public Tag, public Leaf {};
class LeafThenTag : public Leaf, public Tag {};
class LeafWithVirtualTag : public Leaf, public VirtualTag {};

TEST(CbArchive, CastsRememberedPerClassAreTheCasts) {
  TagThenLeaf a;
  LeafThenTag b;
  LeafWithVirtualTag c;
  Leaf d;
  Node e;
  // Classes alternate and return, so a result remembered for one class would show if it were used
  // for another. Leaf and Node have no Tag, so null results are compared as well.
  const std::vector<CbObject*> objects{&a, &b, &a, &c, &d, &c, &e, &b, &d, &a, &c, &e};
  // The second round casts classes that have all been met before.
  for (int round = 0; round < 2; ++round) {
    for (CbObject* o : objects) {
      EXPECT_EQ(CbObjectCast<Tag>(o), dynamic_cast<Tag*>(o));
      EXPECT_EQ(CbObjectCast<Leaf>(o), dynamic_cast<Leaf*>(o));
      EXPECT_EQ(CbObjectCast<Node>(static_cast<const CbObject*>(o)), dynamic_cast<const Node*>(o));
    }
  }
  // Reading the member shows that the pointer really lands on the Tag part.
  EXPECT_EQ(CbObjectCast<Tag>(&a)->tag, 7);
  EXPECT_EQ(CbObjectCast<Tag>(static_cast<CbObject*>(nullptr)), nullptr);
}

// More classes than the casts remember places for: each is still cast as dynamic_cast casts it,
// in turn and again.
template <int N>
class ManyLeaf : public Leaf {};
// Tag in front again, so that these casts need a moved pointer while those of the plain ManyLeaf
// classes to Tag give null.
template <int N>
class TaggedMany : public Tag, public ManyLeaf<N> {};
// Makes one object of each class, first all the plain ones and then all the tagged ones; 300
// numbers give 600 different classes.
template <int... N>
std::vector<std::unique_ptr<CbObject>> ManyObjects(std::integer_sequence<int, N...>) {
  std::vector<std::unique_ptr<CbObject>> objects;
  (objects.push_back(std::make_unique<ManyLeaf<N>>()), ...);
  (objects.push_back(std::make_unique<TaggedMany<N>>()), ...);
  return objects;
}
TEST(CbArchive, CastsOfManyClassesAreTheCasts) {
  const auto objects = ManyObjects(std::make_integer_sequence<int, 300>());
  // Later rounds return to classes after hundreds of others have been cast in between.
  for (int round = 0; round < 3; ++round)
    for (const auto& o : objects) {
      ASSERT_EQ(CbObjectCast<Tag>(o.get()), dynamic_cast<Tag*>(o.get()));
      ASSERT_EQ(CbObjectCast<Leaf>(o.get()), dynamic_cast<Leaf*>(o.get()));
      // None of these classes derives from Node, so this one expects null each time.
      ASSERT_EQ(CbObjectCast<Node>(o.get()), dynamic_cast<Node*>(o.get()));
    }
}

}  // namespace
