#pragma once
// Reading a step's result back from the check point's interpreter.
#include <calccore/QUNInfoBase.h>

#include <cstdlib>
#include <string>

namespace calccore::envelope {

// The check point's text for the variable (the interpreter's own text when no template has
// defined it yet).
inline std::string ResultText(QUNInfoBase& item, const std::string& variable) {
  QUNWallCheck* check = item.GetQUNWallCheck();
  std::string text;
  if (check) check->Process(variable, text);
  return text;
}

inline double ResultNumber(QUNInfoBase& item, const std::string& variable) {
  return std::strtod(ResultText(item, variable).c_str(), nullptr);
}

}  // namespace calccore::envelope
