// Statements from outside bytes: any input gives a value or an ExprError, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <exprcalc/Interpreter.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QZUtil::CXInterpreter in;
  QZUtil::InitBaseFunction(&in);
  std::string_view all(reinterpret_cast<const char*>(data), size);
  // Each line is one statement; the first half runs with evaluation off so formulas are kept.
  std::size_t start = 0, line = 0;
  while (start <= all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    in.setFlagEvaluateFunctions(line++ % 2 == 1);
    QZUtil::String result;
    try {
      in.process(all.substr(start, end - start), result);
    } catch (const QZUtil::ExprError&) {
    }
    start = end + 1;
  }
  return 0;
}
