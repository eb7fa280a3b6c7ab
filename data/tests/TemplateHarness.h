#pragma once
// What the template tests share: the shipped main data database's path, a query of two columns
// of it, and an expander that evaluates template markers in a test's interpreter.
#include <sqlite3.h>

#include <exprcalc/ExpRex.h>
#include <exprcalc/Interpreter.h>

#include <map>
#include <string>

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

}  // namespace
