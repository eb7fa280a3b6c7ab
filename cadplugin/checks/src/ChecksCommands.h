#pragma once
// Command bodies of the drawing checks, statistics and panel labels.
namespace linewright {
void cmdCheckTextOverlap();       // CHECKTEXTCOIN
void cmdDeleteTextOverlapBoxes(); // DELTEXTCOINBOX / DETB
void ProfileDrawingCheck();       // PROCHECK
void StructureDrawingCheck();     // STRUCTCHECK
void DrawingOpenPointCheck();     // DDCC
void cmdZeroZ();                  // ZEROCORDZ
void ClearDuplicateEntities();    // CLRDUPENT
void cmdBlockStat();              // BLOCKSTAT
void cmdStatWord();               // STATWORD
void cmdStatLine();               // STATLINE
void cmdPanelLabel();             // LBDIM
void cmdPanelStat();              // STATLBWORD
}  // namespace linewright
