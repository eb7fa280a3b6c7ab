// Module windows in the cadhost window: message boxes, file dialogs and module dialogs shown
// over the main window (see arx/AcEdModule.h for what modules call).
#pragma once

class CadFrame;

// The frame becomes the modules' main window and shows their dialogs; removed when it goes.
void InstallModuleWindows(CadFrame* frame);
void RemoveModuleWindows();
