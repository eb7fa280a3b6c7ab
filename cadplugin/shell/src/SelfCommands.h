#pragma once
// Commands that look after the toolkit itself rather than the drawing.
namespace linewright {
void cmdReshowMenu();            // LUMORA
void cmdTogglePlotBlockCheck();  // PRNBLKSET
void cmdRegisterAutoLoad();      // QUNAUTOLOAD
void cmdUnregisterAutoLoad();    // QUNUNLOAD
void WhereIsLibrary();        // WHEREISLIB
void cmdChangeLibraryPath();     // CHANGELIBPATH
}  // namespace linewright
