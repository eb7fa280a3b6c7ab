// Module windows in the cadhost window: message boxes, file dialogs and module dialogs shown
// over the main window (see arx/AcEdModule.h for what modules call).
#pragma once

#include <string>

class CadFrame;

// The folder a file dialog starts in and the name it proposes: the folder of a proposed path,
// else the folder of the current drawing (not the one the program was started from).
void FileDialogStart(const std::string& proposed, std::string& folder, std::string& name);

// The frame becomes the modules' main window and shows their dialogs; removed when it goes.
void InstallModuleWindows(CadFrame* frame);
void RemoveModuleWindows();
