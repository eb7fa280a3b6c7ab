#pragma once
// The drawing directory commands of the toolkit.
namespace linewright {
void cmdDrawingDirectory();  // DDRAWDIR: the contents, then the parameters of new directory tables
void cmdEditDirectory();     // DEDITDIR: the same dialogs on a picked directory table
}  // namespace linewright
