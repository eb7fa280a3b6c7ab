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
void cmdLinkNet();      // DLNS
void cmdOofem3();       // OODATA3
void cmdOofem4();       // OODATA4
}  // namespace linewright
