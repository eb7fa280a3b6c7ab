// The list of what the program reads of the main data database (calccore/DataTables.h) against
// what it really reads: every column the shipped examples' calculations, the table editors and
// the shipped templates' table look-ups read is one the list names, so that a database lacking
// it is refused when it is opened rather than met half-way through a book.
#include "../../shell/tests/ShellTestKit.h"
#include "PaneWalk.h"

#include <pylexexamples/ExampleProject.h>
#include <pylexlib/SpecialEditors.h>
#include <pylexlib/TableEditor.h>
#include <pylex/ProjectDocument.h>

#include <calccore/DataTables.h>
#include <calccore/QUNInfoBase.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <cutplan/OptimDoc.h>
#include <sketchlib/ADO.h>
#include <sketchlib/MaterialStrength.h>
#include <toolbase/Trim.h>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <set>

namespace {

const fs::path kBin = LUMORA_BIN_DIR;

using Read = std::pair<std::string, std::string>;  // table, column

bool Listed(const Read& r) {
  for (const calccore::DataTable& t : calccore::MainDataTables()) {
    if (t.name != r.first) continue;
    auto has = [&](const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), r.second) != v.end(); };
    return has(t.columns) || has(t.optional);
  }
  return false;
}

int RecordRead(void* reads, int action, const char* table, const char* column, const char*, const char*) {
  // The schema's own tables (sqlite_master, the pragma functions) are the database's, not ours.
  if (action == SQLITE_READ && table && column && std::string_view(table).rfind("sqlite_", 0) != 0 &&
      std::string_view(table).rfind("pragma_", 0) != 0)
    static_cast<std::set<Read>*>(reads)->emplace(table, column);
  return SQLITE_OK;
}

TEST(MainDataReads, EveryColumnTheProgramReadsIsListed) {
  pylex::examples::KernelSession kernel{kBin};
  // Opened again with the reads recorded from the first statement on: every statement is
  // authorised when it is prepared.
  const std::string file = g_pDataBase->GetDataSource();
  g_pDataBase->Close();
  ASSERT_TRUE(g_pDataBase->Open(file.c_str()));
  std::set<Read> reads;
  sqlite3_set_authorizer(g_pDataBase->GetHandle(), RecordRead, &reads);
  MaterialStrength::Initialize();

  // The shipped examples, loaded and calculated as their full and brief books calculate them.
  int listed = 0;
  for (const auto& [name, project] : ShippedExamples(kBin)) {
    for (QUNWallStruct* s = project->GetFirstQUNWallStruct(); s; s = project->GetNextQUNWallStruct(s))
      for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c))
        for (int brief : {0, 1}) {
          c->SetCalcIndex(brief);
          for (QUNInfoBase* o = c->GetFirstQUNInfoBase(); o; o = c->GetNextQUNInfoBase(o)) {
            QUNStringArray texts(0, 8);
            QUNIntArray indices(0, 8);
            o->GetResultTextEX(texts, indices, 0, 1);
            listed += texts.length();
          }
        }
  }
  EXPECT_GT(listed, 100);
  // Every table editor as it opens.
  std::vector<std::string> statements{pylex::lib::CDlg_CodesManage::kStatement,
                                      pylex::lib::ThermalCategoryDesc().statement,
                                      pylex::lib::ThermalMaterialDesc().statement};
  for (const pylex::lib::TableDesc& d : pylex::lib::TableDescs()) statements.push_back(d.statement);
  for (const std::string& sql : statements) {
    CADOEXRecordset rs(g_pDataBase.get());
    EXPECT_NO_THROW(rs.Open(sql.c_str())) << sql;
  }
  sqlite3_set_authorizer(g_pDataBase->GetHandle(), nullptr, nullptr);

  // The table functions of every shipped template, by the literal names they are given:
  // tableValue(table, column, key, …), tableValueIn(table, column, value, low, high, key, …),
  // tableHas(table, key, …). Names given by expressions are the calculations' (read above).
  CADOEXRecordset rows(g_pDataBase.get());
  rows.Open("SELECT CONTEXT FROM 计算模板");
  const std::regex call(R"((tableValueIn|tableValue|tableHas)\s*\()");
  int calls = 0;
  for (; !rows.IsEOF(); rows.MoveNext()) {
    std::string text;
    rows.GetFieldValue(0, text);
    for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
      // The arguments at the top level of the call, quoted texts kept whole.
      std::vector<std::string> args(1);
      int depth = 1;
      bool quoted = false;
      for (std::size_t i = static_cast<std::size_t>(m->position() + m->length()); i < text.size() && depth > 0; ++i) {
        const char ch = text[i];
        if (quoted) {
          args.back() += ch;
          if (ch == '\'' && i + 1 < text.size() && text[i + 1] == '\'') args.back() += text[++i];  // '' in a text
          else if (ch == '\'') quoted = false;
        } else if (ch == '\'') {
          quoted = true, args.back() += ch;
        } else if (ch == '(' || ch == '[') {
          ++depth, args.back() += ch;
        } else if ((ch == ')' || ch == ']') && --depth > 0) {
          args.back() += ch;
        } else if (ch == ',' && depth == 1) {
          args.emplace_back();
        } else if (depth > 0) {
          args.back() += ch;
        }
      }
      auto literal = [](std::string a) -> std::optional<std::string> {
        a = toolbase::Trim(std::move(a));
        if (a.size() < 2 || a.front() != '\'' || a.back() != '\'' ||
            a.find('\'', 1) != a.size() - 1)
          return std::nullopt;
        return a.substr(1, a.size() - 2);
      };
      const std::string function = (*m)[1];
      const std::optional<std::string> table = literal(args[0]);
      if (!table) continue;
      std::vector<std::size_t> columns;
      const std::size_t keys = function == "tableHas" ? 1 : function == "tableValue" ? 2 : 5;
      if (function != "tableHas") columns.push_back(1);
      if (function == "tableValueIn") columns.insert(columns.end(), {3, 4});
      for (std::size_t k = keys; k < args.size(); k += 2) columns.push_back(k);
      for (std::size_t k : columns) {
        if (k >= args.size()) continue;
        if (const std::optional<std::string> column = literal(args[k])) {
          reads.emplace(*table, *column);
          ++calls;
        }
      }
    }
  }
  EXPECT_GT(calls, 50);
  // A look-up in row order reads the row id, which a table has whatever its columns: its alias
  // (an INTEGER PRIMARY KEY column) is read, not needed.
  auto rowIdAlias = [](const Read& r) {
    CADOStatement pk(*g_pDataBase, "SELECT 1 FROM pragma_table_info(?) WHERE name = ? AND pk = 1 AND upper(type) = 'INTEGER'");
    pk.Bind(1, CADOValue(r.first)).Bind(2, CADOValue(r.second));
    return pk.Step();
  };
  for (const Read& r : reads) EXPECT_TRUE(Listed(r) || rowIdAlias(r)) << r.first << "." << r.second;
}

// And the other way: what the list names is what the shipped database holds, so that the
// shipped database itself is never refused.
TEST(MainDataReads, TheShippedDatabaseHoldsEverythingListed) {
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open((kBin / "PylexCommonFiles" / "PylexTem.lib").c_str()));
  EXPECT_EQ(calccore::MissingMainData(db), std::vector<std::string>{});
}

}  // namespace
