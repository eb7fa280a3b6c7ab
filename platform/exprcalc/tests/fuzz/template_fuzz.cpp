// Templates from outside bytes: expansion gives a text or an ExprError, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <exprcalc/ExpRex.h>
#include <exprcalc/Interpreter.h>

namespace {
class Expander : public QZUtil::CXExpRex {
 public:
  explicit Expander(QZUtil::CXInterpreter& in) : in_(in) {}
  void GetValue(std::string_view expression, QZUtil::String& result) override {
    in_.setFlagEvaluateFunctions(true);
    in_.process(expression, result);
  }
  using QZUtil::CXExpRex::GetValue;

 private:
  QZUtil::CXInterpreter& in_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QZUtil::CXInterpreter in;
  QZUtil::InitBaseFunction(&in);
  in.define("q=2.5; L=6; name='梁'; t=[1,'air',6]");
  Expander x(in);
  QZUtil::String unescaped, out;
  try {
    x.Unescape(std::string_view(reinterpret_cast<const char*>(data), size), unescaped, false);
    x.Expand(unescaped.str(), out);
  } catch (const QZUtil::ExprError&) {
  }
  return 0;
}
