#pragma once
// Every check point's interpreter starts with the same function sets, design constants and map
// formulas. They are set up once and each check point gets a copy that shares what does not
// change (function table, parsed formulas, the names known), which keeps a project of thousands
// of check points small and quick to open.
#include <memory>

namespace QZUtil {
class CXInterpreter;
}

namespace calccore {

// A new interpreter as |prepare| leaves a fresh one. |prepare| must depend only on the design
// constants of the library, the map information and the plug-ins: the prepared interpreter is
// made again when the design constants or the map information differ from what it was made
// with, and with plug-ins loaded (foreign code may keep the interpreter it is given) every
// interpreter is prepared on its own.
std::unique_ptr<QZUtil::CXInterpreter> NewPreparedInterpreter(void (*prepare)(QZUtil::CXInterpreter*));

}  // namespace calccore
