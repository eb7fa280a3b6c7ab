#pragma once
// What the template tests share: the shipped main data database's path, a query of two columns
// of it, and an expander that evaluates template markers in a test's interpreter.
#include <sqlite3.h>

#include <exprcalc/ExpRex.h>
#include <exprcalc/Interpreter.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kPath = std::string(LUMORA_BIN_DIR) + "/PylexCommonFiles/PylexTem.lib";

std::map<std::string, std::string> query(const char* sql) {
  std::map<std::string, std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(kPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

class Expander : public QZUtil::CXExpRex {
 public:
  explicit Expander(QZUtil::CXInterpreter& in) : in_(in) {}
  QZUtil::Value Evaluate(std::string_view e) override {
    in_.setFlagEvaluateFunctions(true);
    return in_.processValue(e);
  }
  using QZUtil::CXExpRex::GetValue;
  void GetValue(std::string_view e, std::string& out) override {
    in_.setFlagEvaluateFunctions(true);
    std::string s(e);
    QZUtil::String r;
    in_.process(s, r);
    out += r.c_str();
  }

 private:
  QZUtil::CXInterpreter& in_;
};

// Every symbol the step rules of the catalogue can produce for the families whose step classes
// start with one of the alternatives (QUNCalc_<family>…), once each, in catalogue order; the ""
// of a step that loads nothing is no symbol.
std::vector<std::string> CatalogueSymbols(const std::string& families) {
  std::ifstream inc(std::string(LUMORA_SOURCE_DIR) + "/kernel/framework/src/StepCatalogueData.inc");
  std::stringstream text;
  text << inc.rdbuf();
  const std::string all = text.str();
  const std::regex row("\\{\"QUNCalc_(" + families + ")[A-Za-z]*\", StepCase::\\w+, \\{([^}]*)\\}\\}");
  const std::regex sym("\"([^\",]*)\"");
  std::vector<std::string> symbols;
  for (auto r = std::sregex_iterator(all.begin(), all.end(), row); r != std::sregex_iterator(); ++r) {
    const std::string list = (*r)[2];
    for (auto m = std::sregex_iterator(list.begin(), list.end(), sym); m != std::sregex_iterator(); ++m)
      if ((*m)[1].length() > 0 && std::find(symbols.begin(), symbols.end(), (*m)[1]) == symbols.end())
        symbols.push_back((*m)[1]);
  }
  return symbols;
}

}  // namespace
