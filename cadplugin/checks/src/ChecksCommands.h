#pragma once
// Command bodies of the drawing checks, statistics and panel labels.
namespace linewright {
void cmdCheckTextOverlap();       // CHECKTEXTCOIN
void cmdDeleteTextOverlapBoxes(); // DELTEXTCOINBOX / DETB
void cmdCheckProfile();           // PROCHECK
void cmdCheckStructure();         // STRUCTCHECK
void cmdCheckDrawing();           // DDCC
void cmdZeroZ();                  // ZEROCORDZ
void cmdClearDuplicates();        // CLRDUPENT
void cmdBlockStat();              // BLOCKSTAT
void cmdStatWord();               // STATWORD
void cmdStatLine();               // STATLINE
void cmdPanelLabel();             // LBDIM
void cmdPanelStat();              // STATLBWORD
}  // namespace linewright
