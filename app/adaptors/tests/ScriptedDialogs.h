#pragma once
// Scripted dialogs for the button items: a test installs the answers it wants in Dialogs() through
// this guard, which takes every runner away again at the end of the test.
#include <pylexada/Dialogs.h>

#include <infobridge/PropList.h>

class ScriptedDialogs {
 public:
  ScriptedDialogs() { pylex::adaptors::Dialogs() = {}; }
  ~ScriptedDialogs() { pylex::adaptors::Dialogs() = {}; }
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
  pylex::adaptors::DialogRunners* operator->() { return &pylex::adaptors::Dialogs(); }
};

// The library browser: answers OK with |id| and |desc| (in the kind it was opened in), and records
// what it was opened with.
struct LibraryPick {
  int id;
  std::string desc;
  pylex::adaptors::ProSldSelection* opened = nullptr;
  bool operator()(pylex::adaptors::ProSldSelection& s) const {
    if (opened) *opened = s;
    s.id = id;
    s.desc = desc;
    return true;
  }
};

inline bool Cancel(pylex::adaptors::ProSldSelection&) { return false; }

// Presses the item's button as the grid does.
inline void Press(CQUNPProp& item) { item.OnClickButton(); }
