#pragma once
// Command bodies of the engineering model export tools.
namespace linewright {
void cmdStructModel();  // STRUCTMODEL
void cmdStructRead();   // STRUCTREAD
void cmdShellModel();   // SHELLMODEL
void cmdWriteThermInfo();  // DWRITETHERMINFO (DTRM)
void cmdCheckThermInfo();  // CHECKTHERMINFO (CKTRM)
void cmdBreakTherm();      // BREAKTHERM
void cmdClayPlate();       // QUNCLAYPLATE
}  // namespace linewright
