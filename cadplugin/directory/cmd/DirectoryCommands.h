#pragma once
// The drawing directory commands of the toolkit.
namespace linewright {
void cmdDrawingDirectory();  // DDRAWDIR: a new directory table from the drawing's title blocks
void cmdEditDirectory();     // DEDITDIR: a picked directory table refilled from them
}  // namespace linewright
