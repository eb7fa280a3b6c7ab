// A function-set plug-in as the check points load them: its entry adds a function to the
// interpreter it is given. The function answers which call of the entry registered it.
#include <exprcalc/Interpreter.h>

namespace {
int g_calls = 0;
}

extern "C" void InitFunction(void* interpreter) {
  auto* in = static_cast<QZUtil::CXInterpreter*>(interpreter);
  const double call = ++g_calls;
  in->addFunction("pluginCall", 0, 0, [call](QZUtil::CXInterpreter::Args) { return QZUtil::Value(call); });
}
