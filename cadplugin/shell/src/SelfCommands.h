#pragma once
// Commands that look after the toolkit itself rather than the drawing.
namespace linewright {
void cmdReshowMenu();            // LUMORA
void cmdTogglePlotBlockCheck();  // PRNBLKSET
void RegisterAutoLoad();      // QUNAUTOLOAD
void UnregisterAutoLoad();    // QUNUNLOAD
void WhereIsLibrary();        // WHEREISLIB
void ChangeLibraryPath();     // CHANGELIBPATH
}  // namespace linewright
