#pragma once
// The desktop's material and library commands: which editor each opens, and what the kernel
// reads again after the editor was closed with OK.
#include <string>
#include <vector>

namespace pylex::lib {

enum class EditorKind { kTable, kCodes, kThermal };

struct LibraryCommand {
  int id;
  const char* menuText;
  EditorKind kind;
  const char* table;  // the table edited (kTable: the description's name)
};

// In menu order.
const std::vector<LibraryCommand>& LibraryCommands();
const LibraryCommand* FindLibraryCommand(int id);
// After OK: the kernel's in-memory copy of the edited strength table is read again, with the
// option lists drawn from the tables. False when the table has no such copy. The open projects
// then publish again (QUNWallContext::PublishAll), so that every calculation uses the new values.
bool ReloadAfterOk(const LibraryCommand& command);

}  // namespace pylex::lib
