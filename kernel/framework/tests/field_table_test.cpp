// The field table: one declaration per field gives the stream under its version gate, the value
// an older stream leaves, the statement it is published as, and copying.
#include <calccore/FieldTable.h>

#include <basekit/TCollection.h>
#include <sketchlib/CbArchive.h>
#include <sketchlib/QUNMemFile.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Pane {
  double thickness = 6.0;
  int layers = 1;
  long years = 50;
  bool tempered = false;
  std::string name = "玻璃";
  TCollection_DataMapOfBase<std::string, int> flags{1};

  static const calccore::FieldTable<Pane>& Fields() {
    using calccore::Field;
    static const calccore::FieldTable<Pane> table{
        Field("Thickness", &Pane::thickness).Since(20).Publish("T"),
        Field("Layers", &Pane::layers).Since(20).Publish("N", calccore::Format::Number),
        Field("Years", &Pane::years).Since(100).Publish("Y").Default(25),
        Field("Tempered", &Pane::tempered).Since(200).Publish("TEMPERED"),
        Field("Name", &Pane::name).Since(300).Publish("NAME").Default("无名"),
        Field("Flags", &Pane::flags).Since(300).PublishWith([](Pane& p, const calccore::StatementSink& run) {
          run("FLAGS=" + std::to_string(p.flags.Extent()));
        }),
    };
    return table;
  }
};

// The bytes the table stores at a version, and an object read back from them.
std::string Store(Pane& p, int version) {
  QUNMemFile mem;
  {
    CbArchive out(mem, true);
    Pane::Fields().Serialize(p, out, version);
  }
  return std::string(mem.View());
}

Pane Load(const std::string& bytes, int version) {
  QUNMemFile mem;
  mem.Write(bytes.data(), bytes.size());
  mem.Seek(0, 0);
  CbArchive in(mem, false);
  Pane p;
  p.thickness = 0;  // every stored field is read over what the object held
  Pane::Fields().Serialize(p, in, version);
  return p;
}

TEST(CalccoreFieldTable, StreamFollowsTheGatesAndOlderStreamsTakeTheDefaults) {
  Pane a;
  a.thickness = 8;
  a.layers = 2;
  a.years = 100;
  a.tempered = true;
  a.name = "钢化\"玻璃\"";
  a.flags.Bind("x", 1);

  const std::string now = Store(a, 476);
  Pane b = Load(now, 476);
  EXPECT_EQ(b.thickness, 8);
  EXPECT_EQ(b.layers, 2);
  EXPECT_EQ(b.years, 100);
  EXPECT_TRUE(b.tempered);
  EXPECT_EQ(b.name, a.name);
  EXPECT_EQ(b.flags.Extent(), 1);

  // Version 150: thickness, layers and years are stored; the flag keeps what the object had,
  // the name takes its default.
  const std::string old = Store(a, 150);
  EXPECT_LT(old.size(), now.size());
  Pane c = Load(old, 150);
  EXPECT_EQ(c.thickness, 8);
  EXPECT_EQ(c.years, 100);
  EXPECT_FALSE(c.tempered);
  EXPECT_EQ(c.name, "无名");
  // Version 50: the years as well.
  EXPECT_EQ(Load(Store(a, 50), 50).years, 25);
  // Below every gate nothing is stored at all.
  EXPECT_EQ(Store(a, 10), "");
}

TEST(CalccoreFieldTable, AStreamCutAnywhereFailsWhereReadingValueByValueFails) {
  // The numbers and flags of a table are taken from the stream together where it holds them
  // all; a stream cut short fails at the value it cuts, with the offset, as reading each value
  // in turn does.
  Pane a;
  a.name = "一块相当长的夹层中空钢化玻璃";
  a.flags.Bind("x", 1);
  const std::string whole = Store(a, 476);
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    const std::string bytes = whole.substr(0, cut);
    std::string expected = "none";
    try {
      QUNMemFile mem;
      mem.Write(bytes.data(), bytes.size());
      mem.Seek(0, 0);
      CbArchive in(mem, false);
      Pane b;
      in >> b.thickness >> b.layers >> b.years >> b.tempered >> b.name >> b.flags;
    } catch (const CbArchiveException& e) {
      expected = e.what();
    }
    std::string got = "none";
    try {
      Load(bytes, 476);
    } catch (const CbArchiveException& e) {
      got = e.what();
    }
    EXPECT_NE(expected, "none") << cut;
    EXPECT_EQ(got, expected) << cut;
  }
}

// Ranged integers among numbers, and a 32-bit member kept as the stream's long: reading the table
// takes each value, or refuses the stream with the reason, exactly as reading row by row does.
struct Bolt {
  double diameter = 0;
  int kind = 0;
  int grade = 0;
  std::int32_t id = 0;
  double length = 0;
  static const calccore::FieldTable<Bolt>& Fields() {
    using calccore::Field;
    static const calccore::FieldTable<Bolt> table{
        Field("Diameter", &Bolt::diameter).Since(20),
        Field("Kind", &Bolt::kind).Since(20).Range(0, 3, "锚栓类型"),
        Field("Grade", &Bolt::grade).Since(20).OneOf({4, 8}, "性能等级"),
        Field("ID", &Bolt::id).Since(20).StoredAs<long>(&Bolt::id),
        Field("Length", &Bolt::length).Since(20),
    };
    return table;
  }
};

TEST(CalccoreFieldTable, RangedAndLongStoredRowsReadAsRowByRow) {
  struct Case {
    int kind, grade, id;
  };
  for (const Case c : {Case{2, 8, 7}, Case{0, 4, -5}, Case{4, 8, 1}, Case{-1, 4, 1}, Case{3, 6, 1}, Case{9, 5, 1}}) {
    QUNMemFile mem;
    {
      CbArchive out(mem, true);
      out << 12.0 << c.kind << c.grade << static_cast<long>(c.id) << 80.0;
    }
    const std::string bytes(mem.View());
    const auto read = [&](bool byRow, Bolt& b) {
      QUNMemFile in(bytes.data(), bytes.size());
      CbArchive ar(in, false);
      try {
        if (byRow)
          for (const auto& f : Bolt::Fields().Fields()) f.Serialize(b, ar, 476);
        else Bolt::Fields().Serialize(b, ar, 476);
      } catch (const CbArchiveException& e) {
        return std::string(e.what());
      }
      return std::string();
    };
    Bolt table, rows;
    const std::string refused = read(false, table);
    EXPECT_EQ(refused, read(true, rows)) << c.kind << " " << c.grade;
    const bool taken = c.kind >= 0 && c.kind <= 3 && (c.grade == 4 || c.grade == 8);
    EXPECT_EQ(refused.empty(), taken) << refused;
    if (!taken) continue;
    EXPECT_EQ(table.diameter, 12.0);
    EXPECT_EQ(table.kind, c.kind);
    EXPECT_EQ(table.grade, c.grade);
    EXPECT_EQ(table.id, c.id);
    EXPECT_EQ(table.length, 80.0);
  }
}

// A test value that older versions held the program's own figure in place of: that figure in an
// older stream reads as not given (0); any other figure, and the same one from a newer stream, as
// stored.
struct Anchor {
  double tested = 0;
  static const calccore::FieldTable<Anchor>& Fields() {
    static const calccore::FieldTable<Anchor> table{
        calccore::Field("Tested", &Anchor::tested).Since(20).Publish("NCT").NotGivenBefore(480, 50.0)};
    return table;
  }
};

TEST(CalccoreFieldTable, AFigureInPlaceOfAValueNobodyGaveReadsAsNotGiven) {
  const auto read = [](double stored, int version) {
    Anchor a;
    a.tested = stored;
    QUNMemFile mem;
    {
      CbArchive out(mem, true);
      Anchor::Fields().Serialize(a, out, version);
    }
    mem.Seek(0, 0);
    CbArchive in(mem, false);
    Anchor b;
    b.tested = -1;
    Anchor::Fields().Serialize(b, in, version);
    return b.tested;
  };
  EXPECT_EQ(read(50, 479), 0);
  EXPECT_EQ(read(72, 479), 72);
  EXPECT_EQ(read(50, 480), 50);
  EXPECT_EQ(read(0, 480), 0);
}

TEST(CalccoreFieldTable, PublishingCopyingAndMistakes) {
  Pane p;
  p.name = "a\"b";
  std::vector<std::string> statements;
  const calccore::StatementSink sink = [&](const std::string& s) { statements.push_back(s); };
  Pane::Fields().PublishAll(p, "GLS_", sink);
  EXPECT_EQ(statements, (std::vector<std::string>{"GLS_T=6", "GLS_N=1", "GLS_Y=50", "GLS_TEMPERED=0",
                                                  "GLS_NAME=" + calccore::QuoteText("a\"b"), "FLAGS=0"}));
  statements.clear();
  Pane::Fields().Publish(p, &Pane::years, "", sink);
  EXPECT_EQ(statements, (std::vector<std::string>{"Y=50"}));

  Pane q;
  p.thickness = 12;
  Pane::Fields().CopyAll(q, p);
  EXPECT_EQ(q.thickness, 12);
  EXPECT_EQ(q.name, "a\"b");

  // A member outside the table, a map published as one assignment, a default of another type.
  const calccore::FieldTable<Pane> partial{calccore::Field("Thickness", &Pane::thickness)};
  EXPECT_THROW(partial.Publish(p, &Pane::layers, "", sink), std::logic_error);
  EXPECT_THROW(calccore::Field("Flags", &Pane::flags).Publish("F"), std::logic_error);
  EXPECT_THROW(calccore::Field("Name", &Pane::name).Default(3), std::logic_error);
}

// Process_All publishes the rows with a place first, by place, then the others in table order;
// a row that is only published (a derived value) is neither stored nor copied.
TEST(CalccoreFieldTable, PublishingOrderAndPublishedOnlyRows) {
  using calccore::Field;
  const calccore::FieldTable<Pane> table{
      Field("Thickness", &Pane::thickness).Since(20).Publish("T").PublishAt(2),
      Field("Layers", &Pane::layers).Since(20).Publish("N"),
      calccore::Published<Pane>(
          "Area",
          [](Pane& p, const calccore::StatementSink& run) { run(calccore::AssignNumber("A", p.thickness * 10)); })
          .PublishAt(0),
      Field("Years", &Pane::years).Since(20).Publish("Y").PublishAt(1),
  };
  Pane p;
  std::vector<std::string> statements;
  table.PublishAll(p, "", [&](const std::string& s) { statements.push_back(s); });
  EXPECT_EQ(statements, (std::vector<std::string>{"A=60", "Y=50", "T=6", "N=1"}));

  const calccore::FieldTable<Pane> stored{Field("Thickness", &Pane::thickness).Since(20),
                                          Field("Layers", &Pane::layers).Since(20),
                                          Field("Years", &Pane::years).Since(20)};
  auto bytes = [&p](const calccore::FieldTable<Pane>& t) {
    QUNMemFile mem;
    {
      CbArchive out(mem, true);
      t.Serialize(p, out, 476);
    }
    return std::string(mem.View());
  };
  EXPECT_EQ(bytes(table), bytes(stored)) << "the derived row is not stored";
  Pane q;
  p.thickness = 9;
  table.CopyAll(q, p);
  EXPECT_EQ(q.thickness, 9);
}

}  // namespace
