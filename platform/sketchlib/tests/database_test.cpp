// The SQLite database layer: bound parameters, record sets, batches, searches, blobs.
#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sketchlib/ADO.h"

namespace fs = std::filesystem;

namespace {

// Exercises the database classes against a real SQLite file, with a fresh file for each test.
// SetUp builds a private directory, creates the library in it and fills 材料 with five rows numbered
// 1 to 5, which the expected values in the tests rest on. The tests change data through db_ or
// through record sets opened on it, then check the stored result with count and names, which run
// their own queries rather than trust the record set under test. TearDown closes the connection
// before the directory goes.
class Database : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests apart when several test processes run
    // at once. The directory is still removed first, since a process id can recur and an aborted
    // run leaves its files behind.
    dir_ = fs::path(::testing::TempDir()) /
           ("ado-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "PylexTem.lib").string();
    ASSERT_TRUE(db_.Create(path_.c_str())) << db_.GetLastErrorString();
    // One Execute call runs several statements parted by semicolons. AUTOINCREMENT numbers the
    // rows in the order listed, so 铝合金 gets IID 1 and 花岗石 gets 5. 备注 and SLD are left out of the
    // insert and are therefore NULL in all five rows.
    ASSERT_TRUE(db_.Execute(
        "CREATE TABLE 材料 (IID INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT NOT NULL UNIQUE,"
        " 密度 DOUBLE, 目录ID INTEGER, 备注 TEXT, SLD BLOB);"
        "INSERT INTO 材料 (名称, 密度, 目录ID) VALUES ('铝合金', 28.0, 1), ('钢材', 78.5, 1),"
        " ('玻璃', 25.6, 2), ('混凝土', 25.6, 3), ('花岗石', 28.0, 3);"
        "CREATE TABLE 目录 (ID INTEGER PRIMARY KEY, 名称 TEXT)"))
        << db_.GetLastErrorString();
  }
  void TearDown() override {
    db_.Close();
    fs::remove_all(dir_);
  }
  // Meant for queries with a single numeric result. It reads through db_, so inside an open
  // transaction it sees that transaction's uncommitted changes too.
  long count(const char* sql) {
    CADOEXRecordset rs(&db_);
    rs.Open(sql);
    long n = 0;
    rs.GetFieldValue(0, n);
    return n;
  }
  // Gives the names in IID order with a bar after each one, so one string comparison checks
  // content, order and number of rows. An empty table gives an empty string.
  std::string names() {
    CADOEXRecordset rs(&db_);
    rs.Open("SELECT 名称 FROM 材料 ORDER BY IID");
    std::string all;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::string n;
      rs.GetFieldValue("名称", n);
      all += n + "|";
    }
    return all;
  }

  fs::path dir_;
  std::string path_;
  CADOEXDatabase db_;
};

TEST_F(Database, TextRoundTripsThroughBoundParameters) {
  // The texts cover quotes, SQL fragments, multi-byte characters and placeholder signs. The one
  // with a NUL needs its length spelled out (3 + 1 + 6 = 10), because building it from the bare
  // literal would stop at the NUL.
  const std::string texts[] = {
      "O'Brien; \"quoted\"",
      "'); DROP TABLE 材料; --",
      "幕墙计算书；满足（≤ 1/250）",
      "",
      std::string("nul\0inside", 10),
      "%d %s ? :name @@IDENTITY",
  };
  for (const auto& text : texts) {
    ASSERT_TRUE(db_.Execute("INSERT INTO 材料 (名称, 目录ID) VALUES (?, ?)", {text, 9})) << db_.GetLastErrorString();
    CADOEXRecordset rs(&db_);
    // The text is also used as a search parameter, so it must match in the comparison and not only
    // survive storage.
    rs.Open("SELECT 名称, IID FROM 材料 WHERE 名称 = ? AND 目录ID = ?", {text, 9});
    ASSERT_EQ(rs.GetRecordCount(), 1) << text;
    std::string back;
    rs.GetFieldValue(0, back);
    EXPECT_EQ(back, text);
    // Removing the row each round brings the table back to five rows, which the count after the
    // loop relies on. That count also shows that the DROP TABLE text was stored as data and not
    // run.
    ASSERT_TRUE(db_.Execute("DELETE FROM 材料 WHERE 名称 = ?", {text}));
  }
  EXPECT_EQ(count("SELECT count(*) FROM 材料"), 5);
  // The prepared-statement helper binds the same way.
  CADOStatement insert(db_, "INSERT INTO 目录 (ID, 名称) VALUES (?, ?)");
  // Bind returns the statement, so calls can be chained. Parameters are numbered from 1, while
  // GetColumn counts from 0. The statement has two parameters, so binding a third throws.
  insert.Bind(1, 7).Bind(2, texts[1]);
  EXPECT_EQ(insert.Execute(), 1);
  EXPECT_THROW(insert.Bind(3, 1), CADOException);
  CADOStatement select(db_, "SELECT 名称 FROM 目录 WHERE ID = ?");
  select.BindAll({7});
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.GetColumn(0).AsText(), texts[1]);
}

TEST_F(Database, ErrorsAreReportedTheWayCallersExpect) {
  EXPECT_FALSE(db_.Execute("INSERT INTO 没有 VALUES (1)"));
  EXPECT_NE(db_.GetLastErrorString().find("没有"), std::string::npos);
  EXPECT_FALSE(db_.Execute("INSERT INTO 材料 (名称) VALUES (?)", {}));  // parameter count
  EXPECT_FALSE(db_.Execute("INSERT INTO 材料 (名称) VALUES (NULL)"));   // NOT NULL

  // The two record set classes differ in how Open fails: CADOEXRecordset throws, while
  // CADORecordset returns false and leaves the message with the database. Field access without a
  // current record or with an unknown column throws in the plain class as well.
  CADOEXRecordset ex(&db_);
  EXPECT_THROW(ex.Open("SELECT * FROM 没有"), CADOException);
  EXPECT_THROW(ex.IsEOF(), CADOException);  // not open
  CADORecordset plain(&db_);
  EXPECT_FALSE(plain.Open("SELECT * FROM 没有"));
  EXPECT_FALSE(db_.GetLastErrorString().empty());
  // No row has IID -1, so the query succeeds with an empty set, which stands at its beginning and
  // its end at once.
  ASSERT_TRUE(plain.Open("SELECT * FROM 材料 WHERE IID = -1"));
  EXPECT_TRUE(plain.IsEOF());
  EXPECT_TRUE(plain.IsBOF());
  long v = 0;
  EXPECT_THROW(plain.GetFieldValue("IID", v), CADOException);  // no current record
  plain.Open("SELECT * FROM 材料");
  EXPECT_THROW(plain.GetFieldValue("没有", v), CADOException);
  EXPECT_THROW(plain.GetFieldValue(99, v), CADOException);

  CADOEXDatabase missing;
  // Open must not create a missing file, although SQLite can do so when it opens a path.
  EXPECT_FALSE(missing.Open((dir_ / "none.lib").c_str()));
  EXPECT_FALSE(missing.GetLastErrorString().empty());
  // SQLite does not look at a file's content until it is first read, so opening the handle alone
  // would succeed here. Open has to touch the content to be able to refuse the file.
  std::ofstream(dir_ / "junk.lib") << "this is not a database file at all, just text";
  EXPECT_FALSE(missing.Open((dir_ / "junk.lib").c_str()));
  EXPECT_THROW(missing.BeginTransaction(), CADOException);
}

TEST_F(Database, ConnectionTextsNameTheFile) {
  CADOEXDatabase db;
  // The path is taken from the Data Source part and ends at the semicolon. The provider and user
  // parts must not end up in the file name.
  const std::string connection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path_ + ";User ID=Admin;";
  ASSERT_TRUE(db.Open(connection.c_str(), "", ""));
  EXPECT_EQ(db.GetDataSource(), path_);
  db.Close();
  ASSERT_TRUE(db.Open("", "", ""));  // the configured source again
  EXPECT_TRUE(db.IsOpen());
}

TEST_F(Database, NullFieldsGiveTheDefaults) {
  CADOEXRecordset rs(&db_);
  rs.Open("SELECT 备注, 密度, 目录ID, SLD FROM 材料 WHERE 名称 = ?", {"玻璃"});
  ASSERT_FALSE(rs.IsEOF());
  // The record set took its rows when it was opened, so this update becomes visible only through
  // the second Open.
  db_.Execute("UPDATE 材料 SET 密度 = NULL");
  rs.Open("SELECT 备注, 密度, 目录ID, SLD FROM 材料 WHERE 名称 = ?", {"玻璃"});
  // The variables start with values other than the defaults, so a call that returned false without
  // writing to its target would be noticed.
  std::string text = "x";
  double d = 1;
  int i = 1;
  long l = 1;
  unsigned long u = 1;
  bool b = true;
  // The return value tells whether the field held a value. For NULL the target receives the given
  // default, or the type's zero, false or empty value when none is given.
  EXPECT_FALSE(rs.GetFieldValue("备注", text, "无"));
  EXPECT_EQ(text, "无");
  EXPECT_FALSE(rs.GetFieldValue(0, text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(rs.GetFieldValue("密度", d));
  EXPECT_EQ(d, 0.0);
  EXPECT_FALSE(rs.GetFieldValue("备注", i));
  EXPECT_FALSE(rs.GetFieldValue("备注", l));
  EXPECT_FALSE(rs.GetFieldValue("备注", u));
  EXPECT_FALSE(rs.GetFieldValue("备注", b));
  EXPECT_EQ(i + l + static_cast<long>(u), 0);
  EXPECT_FALSE(b);
  EXPECT_TRUE(rs.IsFieldNull("SLD"));
  // A null buffer asks for the size only, and a NULL field has size 0.
  EXPECT_EQ(rs.GetChunk("SLD", nullptr), 0);
  EXPECT_TRUE(rs.GetFieldValue("目录ID", l));
  EXPECT_EQ(l, 2);
}

TEST_F(Database, WalkPositionsAndRecordCount) {
  CADOEXRecordset rs(&db_);
  rs.Open("SELECT IID, 名称 FROM 材料 ORDER BY IID", 0);
  EXPECT_EQ(rs.GetRecordCount(), 5);
  EXPECT_FALSE(rs.IsBOF());
  // Positions count from 0, so the last record is 4 and holds IID 5. One step back reaches
  // position 3 with IID 4.
  rs.MoveLast();
  long id = 0;
  rs.GetFieldValue(0, id);
  EXPECT_EQ(id, 5);
  rs.MovePrevious();
  rs.GetFieldValue("iid", id);  // names are case-insensitive
  EXPECT_EQ(id, 4);
  ASSERT_TRUE(rs.GotoRecord(0));
  rs.MovePrevious();
  EXPECT_TRUE(rs.IsBOF());
  // With five records the accepted positions are 0 to 4, so both 5 and -1 are refused by the
  // return value, not by an exception.
  EXPECT_FALSE(rs.GotoRecord(5));
  EXPECT_FALSE(rs.GotoRecord(-1));
  ASSERT_TRUE(rs.GotoRecord(4));
  // Stepping off the last record is allowed and gives EOF. Only a further step from there throws.
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_THROW(rs.MoveNext(), CADOException);
}

TEST_F(Database, EditsAreWrittenAtOnceOutsideABatch) {
  CADOEXRecordset rs(&db_);
  // The condition matches nothing on purpose: the query supplies the columns that AddNew needs
  // without loading any rows.
  rs.Open("SELECT * FROM 材料 WHERE IID = -1");
  rs.AddNew();
  rs.SetFieldValue("名称", "不锈钢");
  rs.SetFieldValue("密度", "79.3");  // a text into a number column is stored as a number
  rs.Update();
  long id = 0;
  rs.GetFieldValue("IID", id);  // the automatic number shows at once
  // The five fixture rows used the numbers 1 to 5, so the next automatic number is 6.
  EXPECT_EQ(id, 6);
  EXPECT_EQ(count("SELECT count(*) FROM 材料 WHERE 密度 = 79.3 AND typeof(密度) = 'real'"), 1);

  rs.Open("SELECT IID, 名称 AS N FROM 材料 WHERE 目录ID = 3 ORDER BY IID");
  // The set holds IID 4 and 5. The first is renamed and the second deleted, which leaves 不锈钢, IID
  // 6, last in the list.
  rs.Edit();
  rs.SetFieldValue("N", "C30混凝土");  // an aliased column writes its own column
  rs.Update();
  rs.MoveNext();
  rs.Delete();
  EXPECT_EQ(names(), "铝合金|钢材|玻璃|C30混凝土|不锈钢|");

  // A failing write throws and leaves the database as it was.
  rs.MoveFirst();
  // 钢材 still exists as IID 2, so the rename breaks the UNIQUE rule. No Edit call comes before it:
  // setting a field is enough to start a change.
  rs.SetFieldValue("N", "钢材");  // UNIQUE
  EXPECT_THROW(rs.Update(), CADOException);
  // The rejected value stays pending after the exception. CancelUpdate drops it, so the field
  // reads as stored again.
  rs.CancelUpdate();
  std::string n;
  rs.GetFieldValue("N", n);
  EXPECT_EQ(n, "C30混凝土");

  // Deleting while walking visits every record once.
  rs.Open("SELECT * FROM 材料 WHERE 目录ID = 1");
  while (!rs.IsEOF()) {
    // After Delete, MoveNext goes to the record that followed the deleted one. If Delete itself
    // moved on, MoveNext would step over 钢材 and leave it in the table.
    rs.Delete();
    rs.MoveNext();
  }
  EXPECT_EQ(names(), "玻璃|C30混凝土|不锈钢|");

  // A join cannot be written back.
  CADOEXRecordset join(&db_);
  join.Open("SELECT A.名称, B.名称 FROM 材料 AS A, 材料 AS B WHERE A.IID = B.IID");
  EXPECT_FALSE(join.IsUpdatable());
  // Setting the field is still accepted on a set that cannot be updated; the refusal comes at
  // Update.
  join.SetFieldValue(0, "x");
  EXPECT_THROW(join.Update(), CADOException);
}

TEST_F(Database, UpdateBatchWritesAllOrNothing) {
  // Both cases make the last new row fail, one through a name that is taken and one through a
  // missing name. The changes before it are valid, so only a full undo can leave the table as it
  // was.
  struct Case {
    const char* name;
    CADOValue badName;  // the 名称 of the last new row
  } cases[] = {
      {"unique", CADOValue("钢材")},
      {"not null", CADOValue()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CADOEXRecordset rs(&db_);
    rs.OpenBatch(db_.GetActiveConnection(), "SELECT 名称, 密度, 目录ID FROM 材料 ORDER BY IID");
    rs.SetDisconnected(1);
    ASSERT_TRUE(rs.GotoRecord(0));
    rs.Edit();
    rs.SetFieldValue(1, "27.5");
    // The edit of record 0 has had no Update call. Moving away must keep it as a pending change,
    // as the later count of rows with 27.5 shows.
    ASSERT_TRUE(rs.GotoRecord(2));
    rs.Delete();
    rs.AddNew();
    rs.SetFieldValue("名称", "石材");
    rs.SetFieldValue("密度", 27.0);
    rs.Update();
    rs.AddNew();
    rs.SetFieldValue("名称", c.badName);
    rs.Update();
    // Five rows less one deleted plus two added make six in the record set, while the table still
    // holds its own five.
    EXPECT_EQ(rs.GetRecordCount(), 6);
    EXPECT_EQ(count("SELECT count(*) FROM 材料"), 5);  // nothing written yet

    EXPECT_THROW(rs.UpdateBatch(), CADOException);  // disconnected
    rs.SetDisconnected(0);
    // The caller owns the transaction: it begins it, and after the failed batch it rolls it back
    // itself.
    db_.BeginTransaction();
    EXPECT_THROW(rs.UpdateBatch(), CADOException);
    db_.RollbackTransaction();
    EXPECT_EQ(names(), "铝合金|钢材|玻璃|混凝土|花岗石|");
    // 铝合金 and 花岗石 both have 28.0, so a count of 2 proves that the edit to 27.5 was undone as well.
    EXPECT_EQ(count("SELECT count(*) FROM 材料 WHERE 密度 = 28.0"), 2);

    // The pending changes survive the failure; mend the bad row and save again.
    ASSERT_TRUE(rs.GotoRecord(5));
    // The deleted 玻璃 no longer takes up a position, so the four remaining old rows are 0 to 3, 石材
    // is 4 and the bad row is 5. UpdateBatch takes in this change without an Update call.
    rs.SetFieldValue("名称", "陶板");
    db_.BeginTransaction();
    rs.UpdateBatch();
    db_.CommitTransaction();
    EXPECT_EQ(names(), "铝合金|钢材|混凝土|花岗石|石材|陶板|");
    EXPECT_EQ(count("SELECT count(*) FROM 材料 WHERE 密度 = 27.5"), 1);
    // A new record may take the name of one deleted in the same batch.
    ASSERT_TRUE(rs.GotoRecord(0));
    rs.AddNew();
    rs.SetFieldValue("名称", "铝合金");
    rs.Update();
    ASSERT_TRUE(rs.GotoRecord(0));
    rs.Delete();
    // The record was added before the old 铝合金 was deleted, yet the batch must write the deletion
    // first, or the UNIQUE rule would reject the new row.
    EXPECT_TRUE(rs.UpdateBatch());
    EXPECT_EQ(names(), "钢材|混凝土|花岗石|石材|陶板|铝合金|");
    rs.UpdateBatch();  // nothing pending: no change
    EXPECT_EQ(count("SELECT count(*) FROM 材料"), 6);

    // Back to the fixture's rows for the next case.
    db_.Execute("DELETE FROM 材料");
    // SQLite keeps the highest AUTOINCREMENT number in sqlite_sequence. Without clearing it the
    // restored rows would go on from the old numbers rather than start at 1.
    db_.Execute("DELETE FROM sqlite_sequence");
    db_.Execute("INSERT INTO 材料 (名称, 密度, 目录ID) VALUES ('铝合金', 28.0, 1), ('钢材', 78.5, 1),"
                " ('玻璃', 25.6, 2), ('混凝土', 25.6, 3), ('花岗石', 28.0, 3)");
  }
}

TEST_F(Database, ADisconnectedRecordSetKeepsItsChangesUntilTheBatch) {
  CADORecordset rs(&db_);
  ASSERT_TRUE(rs.Open("Select IID, 名称, 密度, 备注 From 材料 Order by IID"));
  // Disconnecting makes a set from a plain Open hold its changes back too; without it, Update and
  // Delete would write at once.
  rs.SetDisconnected(1);
  rs.AddNew();
  rs.SetFieldValue("名称", "石材");
  rs.SetFieldValue("密度", 28.0);
  rs.Update();
  ASSERT_TRUE(rs.GotoRecord(0));
  rs.Delete();
  // Position 0 now belongs to 钢材, because the deleted 铝合金 has left the set. The remark set next is
  // therefore stored with 钢材.
  ASSERT_TRUE(rs.GotoRecord(0));
  rs.SetFieldValue("备注", "改");
  EXPECT_EQ(names(), "铝合金|钢材|玻璃|混凝土|花岗石|");
  rs.SetDisconnected(0);
  db_.BeginTransaction();
  EXPECT_TRUE(rs.UpdateBatch());
  db_.CommitTransaction();
  EXPECT_EQ(names(), "钢材|玻璃|混凝土|花岗石|石材|");
  EXPECT_EQ(count("SELECT count(*) FROM 材料 WHERE 备注 = '改' AND 名称 = '钢材'"), 1);
  // The added record stands last. Its IID was unknown while the change was pending and is filled
  // in when the batch writes the row.
  rs.MoveLast();
  long id = 0;
  rs.GetFieldValue("IID", id);  // the new row's automatic number after the batch
  EXPECT_EQ(id, 6);
}

TEST_F(Database, FindWithBookmarkKeepsTheCurrentRecord) {
  db_.Execute("UPDATE 材料 SET 名称 = ? WHERE IID = 4", {"O'Brien; 混凝土"});
  CADOEXRecordset rs(&db_);
  rs.OpenBatch(db_.GetActiveConnection(), "SELECT IID, 名称, 密度 FROM 材料 ORDER BY IID");
  ASSERT_TRUE(rs.GotoRecord(1));
  // The bookmark marks position 1, which is IID 2. It is needed because a search moves the current
  // record, and one that fails leaves the set at EOF.
  const auto mark = rs.GetRecordset()->GetBookmark();
  rs.MoveFirst();
  // The doubled quote inside the literal stands for one quote, and the semicolon is part of the
  // text, not the end of the criterion.
  EXPECT_TRUE(rs.Find("名称 = 'O''Brien; 混凝土'", 1));
  long id = 0;
  rs.GetFieldValue("IID", id);
  EXPECT_EQ(id, 4);
  EXPECT_FALSE(rs.Find("[名称] = '没有'", 1));
  EXPECT_TRUE(rs.IsEOF());
  ASSERT_TRUE(rs.GetRecordset()->SetBookmark(mark));
  rs.GetFieldValue("IID", id);
  EXPECT_EQ(id, 2);

  // The search includes the start record: 密度 = 25.6 from position 3 finds IID 4, which is that
  // very record. Direction -1 searches towards the beginning, so from position 4 it passes IID 5
  // and also finds 4. LIKE accepts both * and % as wildcards and ignores case, so brien matches
  // O'Brien.
  struct Case {
    const char* criterion;
    int direction;
    long start;  // position to search from
    long found;  // IID found, 0 for none
  } cases[] = {
      {"密度 = 25.6", 1, 0, 3},
      {"密度 = 25.6", 1, 3, 4},
      {"密度 = 25.6", -1, 4, 4},
      {"密度 = 25.6", -1, 1, 0},
      {"密度 > 28 OR 名称 LIKE '花*'", 1, 2, 5},
      {"密度 >= 28 AND IID <> 1", 1, 0, 2},
      {"名称 LIKE '%brien%'", 1, 0, 4},
      {"密度 IS NULL", 1, 0, 0},
  };
  for (const auto& c : cases) {
    // Each case sets its own start, since the one before may have left the set at EOF.
    ASSERT_TRUE(rs.GotoRecord(c.start));
    const bool found = rs.Find(c.criterion, c.direction);
    EXPECT_EQ(found, c.found != 0) << c.criterion;
    if (found) {
      rs.GetFieldValue("IID", id);
      EXPECT_EQ(id, c.found) << c.criterion;
    }
  }
  rs.MoveFirst();
  // With a list of pairs, all fields must match the same record. 钢材 with 78.5 is at position 1.
  EXPECT_TRUE(rs.Find({{"名称", "钢材"}, {"密度", 78.5}}));
  EXPECT_EQ(rs.GetAbsolutePosition(), 1);
  // A malformed criterion must throw, not count as not found: here an open quote, an unknown
  // column, an unknown operator, an unknown connective and an ordering against NULL.
  for (const char* bad : {"名称 = 'open", "没有 = 1", "名称 ~ 1", "名称 = 1 XOR 密度 = 2", "密度 < NULL"})
    EXPECT_THROW(rs.Find(bad), CADOException) << bad;
}

TEST_F(Database, FilterLimitsRecordsPositionsAndSearches) {
  CADOEXRecordset rs(&db_);
  rs.OpenBatch(db_.GetActiveConnection(), "SELECT 名称, 目录ID FROM 材料 ORDER BY IID");
  rs.SetFilter("目录ID = 3");
  EXPECT_EQ(rs.GetRecordCount(), 2);
  rs.MoveLast();
  std::string n;
  rs.GetFieldValue(0, n);
  EXPECT_EQ(n, "花岗石");
  // 钢材 is in the table but has 目录ID 1, so the filter hides it from the search.
  EXPECT_FALSE(rs.Find("名称 = '钢材'"));
  // A new record stays visible under the filter until the filter is set again.
  rs.AddNew();
  rs.SetFieldValue(0, "石材");
  rs.SetFieldValue(1, -1);
  rs.Update();
  EXPECT_EQ(rs.GetRecordCount(), 3);
  rs.SetFilter("目录ID < 0");
  EXPECT_EQ(rs.GetRecordCount(), 1);
  rs.SetFilter("");
  // The five original rows and the added one are all counted again, so filtering only hides
  // records and does not drop them.
  EXPECT_EQ(rs.GetRecordCount(), 6);
  EXPECT_THROW(rs.SetFilter("目录ID = "), CADOException);
  EXPECT_EQ(rs.GetRecordCount(), 6);  // a bad filter leaves the old one
}

TEST_F(Database, CloneIsAnIndependentCopy) {
  CADOEXRecordset rs(&db_);
  rs.OpenBatch(db_.GetActiveConnection(), "SELECT 名称 FROM 材料 ORDER BY IID");
  rs.SetFilter("名称 <> '钢材'");
  CADOEXRecordset copy(&db_);
  // The copy takes over the filter as well, hence four records and not five.
  ASSERT_TRUE(rs.Clone(copy));
  EXPECT_EQ(copy.GetRecordCount(), 4);
  rs.SetFieldValue(0, "改");
  rs.Update();
  // The copy has its own position and values. Its next record after 铝合金 is 玻璃, since the filter
  // hides 钢材, and its first record keeps the old name after the change in rs.
  copy.MoveNext();
  std::string a, b;
  rs.GetFieldValue(0, a);
  copy.GetFieldValue(0, b);
  EXPECT_EQ(a, "改");
  EXPECT_EQ(b, "玻璃");
  copy.MoveFirst();
  copy.GetFieldValue(0, b);
  EXPECT_EQ(b, "铝合金");
}

TEST_F(Database, BlobChunks) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i % 256);  // includes NULs
  CADOEXRecordset rs(&db_);
  rs.Open("SELECT IID, SLD FROM 材料 WHERE IID = 1");
  // Successive chunks for one field are joined in call order, 1000 + 2000 bytes, and are written
  // together by Update. The field may be named or given by index, and both calls must reach the
  // same one.
  rs.AppendChunk("SLD", bytes.data(), 1000);
  rs.AppendChunk(1, bytes.data() + 1000, 2000);
  rs.Update();

  rs.Open("SELECT IID, SLD FROM 材料 WHERE IID = 1");
  const long size = rs.GetChunk("SLD", nullptr);
  ASSERT_EQ(size, 3000);
  std::string buffer(static_cast<std::size_t>(size), '\0');
  EXPECT_EQ(rs.GetChunk("SLD", buffer.data()), 3000);
  EXPECT_EQ(buffer, bytes);
  char small[10] = {};
  // With a limit, only that many bytes are copied, but the full size is still returned. A caller
  // can therefore tell that the 10 bytes are not the whole field.
  EXPECT_EQ(rs.GetChunk("SLD", small, sizeof small), 3000);
  EXPECT_EQ(std::string(small, 10), bytes.substr(0, 10));
  const fs::path file = dir_ / "slide.sld";
  ASSERT_TRUE(rs.GetChunk("SLD", file));
  std::ifstream in(file, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), bytes);
  EXPECT_FALSE(rs.GetChunk("SLD", dir_ / "no" / "such" / "dir.sld"));
  // A field saved to a file as every save: each failing call keeps the previous file and says why.
  testsupport::ForEverySaveFaultOf(file,
                                   [&] {
                                     // A fresh text for each attempt keeps a reason left by an
                                     // earlier one from passing as the reason for this one.
                                     std::string why;
                                     const bool saved = rs.GetChunk("SLD", file, &why);
                                     return testsupport::SaveAttempt{saved, why};
                                   },
                                   {dir_});
}

TEST_F(Database, DialectAndCompaction) {
  ASSERT_TRUE(db_.Execute("INSERT INTO 目录 (名称) VALUES (?)", {"新类别"}));
  CADOEXRecordset rs(&db_);
  rs.Open("Select @@IDENTITY");
  long id = 0;
  rs.GetFieldValue(0, id);
  EXPECT_EQ(id, db_.GetLastInsertId());
  EXPECT_GT(id, 0);
  // SQLite has LIMIT at the end of a query instead of TOP, so the translation must place it before
  // the closing semicolon. The descending order makes the single row IID 5. Here @@IDENTITY stands
  // inside a quoted text, where it is data and not the last inserted number.
  rs.Open("Select TOP 1 名称 From 材料 Where 名称 <> '@@IDENTITY' Order by IID DESC;");
  EXPECT_EQ(rs.GetRecordCount(), 1);
  std::string name;
  rs.GetFieldValue(0, name);
  EXPECT_EQ(name, "花岗石");
  // Only the whole word TOP counts as the keyword, so a column whose name begins with it stays as
  // it is.
  EXPECT_EQ(CADOEXDatabase::TranslateSql("SELECT TOPS FROM t"), "SELECT TOPS FROM t");

  const std::string target = (dir_ / "QUN1.tmp").string();
  const std::string jet = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
  // Both arguments may be connection texts or, as in the refused calls below, plain paths. The
  // source is compacted while db_ still has it open.
  ASSERT_TRUE(CJetEngine::CompactDatabase((jet + path_).c_str(), (jet + target).c_str()));
  CADOEXDatabase copy;
  ASSERT_TRUE(copy.Open(target.c_str()));
  CADOEXRecordset check(&copy);
  check.Open("SELECT count(*) FROM 材料");
  check.GetFieldValue(0, id);
  EXPECT_EQ(id, 5);
  EXPECT_FALSE(CJetEngine::CompactDatabase(path_.c_str(), target.c_str()));  // target exists
  EXPECT_FALSE(CJetEngine::CompactDatabase((dir_ / "none.lib").c_str(), (dir_ / "x").c_str()));
}

// Statements are kept prepared per connection and text: a query run again gives the rows of its
// new parameters, two uses of one text at once do not disturb each other, and a schema changed
// meanwhile (by this connection or another) shows in the columns of the next record set.
// A record set reads its query in one read transaction of its own, which ends before Open
// returns; inside a transaction the caller began it neither ends nor commits that one.
TEST_F(Database, ReadingKeepsTheCallersTransactionAndLeavesNoneOpen) {
  EXPECT_EQ(count("SELECT COUNT(*) FROM 材料"), 5);
  {
    CADOEXDatabase other;
    ASSERT_TRUE(other.Open(path_.c_str()));
    EXPECT_TRUE(other.Execute("INSERT INTO 目录 (ID, 名称) VALUES (1, '一')")) << other.GetLastErrorString();
  }
  // SQLite does not nest transactions, so this would fail if the count at the start had left its
  // read transaction open.
  ASSERT_TRUE(db_.BeginTransaction());
  ASSERT_TRUE(db_.Execute("DELETE FROM 材料 WHERE 目录ID = 3"));
  // Two of the five rows are deleted but not committed, and the count sees three. The return to
  // five after the rollback shows that the reads in between did not commit the deletion.
  EXPECT_EQ(count("SELECT COUNT(*) FROM 材料"), 3);
  EXPECT_EQ(count(" select COUNT(*) FROM 目录"), 1);
  ASSERT_TRUE(db_.RollbackTransaction());
  EXPECT_EQ(count("SELECT COUNT(*) FROM 材料"), 5);
}

TEST_F(Database, KeptStatementsGiveCurrentRowsAndColumns) {
  const char* byCatalogue = "SELECT 名称 FROM 材料 WHERE 目录ID = ? ORDER BY IID";
  auto namesIn = [&](int catalogue) {
    CADOEXRecordset rs(&db_);
    rs.Open(byCatalogue, {CADOValue(catalogue)});
    std::string all;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::string n;
      rs.GetFieldValue(0, n);
      all += n + "|";
    }
    return all;
  };
  // The second round runs the same text again with the parameters in turn, so rows or bindings
  // left over from an earlier run would show up, most plainly for 9, which has no rows.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(namesIn(1), "铝合金|钢材|");
    EXPECT_EQ(namesIn(3), "混凝土|花岗石|");
    EXPECT_EQ(namesIn(9), "");
  }

  {
    // Both statements have the same text but are stepped in turn. If they shared one prepared
    // statement, the inner Bind and Step would disturb the outer walk, which must go on from 铝合金
    // to 钢材.
    CADOStatement outer(db_, byCatalogue), inner(db_, byCatalogue);
    outer.Bind(1, CADOValue(1));
    inner.Bind(1, CADOValue(3));
    ASSERT_TRUE(outer.Step());
    ASSERT_TRUE(inner.Step());
    EXPECT_EQ(outer.GetColumn(0).AsText(), "铝合金");
    EXPECT_EQ(inner.GetColumn(0).AsText(), "混凝土");
    ASSERT_TRUE(outer.Step());
    EXPECT_EQ(outer.GetColumn(0).AsText(), "钢材");
  }
  // A statement that failed is usable again.
  EXPECT_FALSE(db_.Execute("INSERT INTO 目录 (ID, 名称) VALUES (?, ?)", {1, "一"}) &&
               db_.Execute("INSERT INTO 目录 (ID, 名称) VALUES (?, ?)", {1, "重复"}));
  EXPECT_TRUE(db_.Execute("INSERT INTO 目录 (ID, 名称) VALUES (?, ?)", {2, "二"})) << db_.GetLastErrorString();

  CADOEXRecordset all(&db_);
  all.Open("SELECT * FROM 目录");
  EXPECT_EQ(all.GetFieldCount(), 2);
  // Existing rows read the default of an added column, so the first record must give 7 for 排序 once
  // the set is opened again.
  ASSERT_TRUE(db_.Execute("ALTER TABLE 目录 ADD COLUMN 排序 INTEGER DEFAULT 7"));
  all.Open("SELECT * FROM 目录");
  ASSERT_EQ(all.GetFieldCount(), 3);
  EXPECT_EQ(all.GetFieldName(2), "排序");
  long order = 0;
  all.GetFieldValue("排序", order);
  EXPECT_EQ(order, 7);
  {
    CADOEXDatabase other;
    ASSERT_TRUE(other.Open(path_.c_str()));
    ASSERT_TRUE(other.Execute("ALTER TABLE 目录 ADD COLUMN 说明 TEXT DEFAULT '无'"));
  }
  all.Open("SELECT * FROM 目录");
  ASSERT_EQ(all.GetFieldCount(), 4);
  std::string note;
  all.GetFieldValue("说明", note);
  EXPECT_EQ(note, "无");

  // Closed and opened on another file, the connection reads that file, not statements of the old.
  const std::string second = (dir_ / "second.lib").string();
  {
    CADOEXDatabase make;
    ASSERT_TRUE(make.Create(second.c_str()));
    // The table and column names match those of the first file, so the same query text is valid in
    // both and a statement kept from the old file would not be noticed by an error, only by its
    // rows.
    ASSERT_TRUE(make.Execute("CREATE TABLE 材料 (IID INTEGER PRIMARY KEY, 名称 TEXT, 目录ID INTEGER);"
                             "INSERT INTO 材料 (名称, 目录ID) VALUES ('石材', 1)"));
  }
  // Open is called while db_ is still open on the first file, so it must let go of that connection
  // itself.
  ASSERT_TRUE(db_.Open(second.c_str()));
  EXPECT_EQ(namesIn(1), "石材|");
}

TEST(DatabaseHandles, GlobalsHoldCountedDatabases) {
  g_pDataBase = new CADOEXDatabase;
  // The false argument makes this handle take no count of its own, so the count stays 1 and not 2.
  g_pCurrentDwgDatabase = CXPointer<CADOEXDatabase>(g_pDataBase.get(), false);
  EXPECT_FALSE(g_pDataBase->IsOpen());
  EXPECT_EQ(g_pDataBase->referenceCount(), 1);
  // The uncounted handle is cleared first, so it does not outlive the database that the counted
  // one releases. Both are globals and must be empty again for other tests in the process.
  g_pCurrentDwgDatabase = nullptr;
  g_pDataBase = nullptr;
  EXPECT_TRUE(g_pDataBase.isNull());
}

}  // namespace
