// Page setups and layouts between the drawing and its DXF file: what the writer and the reader
// ask of them. Their groups are the objects' own (dxfOutFields / dxfInFields).
#pragma once

#include <memory>
#include <string>

#include "arx/AcDb.h"

// "PLOTSETTINGS" or "LAYOUT" for a page setup or a layout, null for other objects.
const char* arxDxfPageSetupType(const AcDbObject* o);
// A new, empty page setup or layout for the file's object type; null for other types.
std::unique_ptr<AcDbObject> arxDxfNewPageSetup(const std::string& type);
// The layout that shows a block record (a space), looked up without making the drawing's
// layout dictionary; null when the drawing has none for it.
AcDbObjectId arxDxfLayoutOfBlock(AcDbDatabase* db, const AcDbObjectId& block);
