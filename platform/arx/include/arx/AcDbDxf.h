// The drawing as DXF text: what dxfOut writes and dxfIn reads, and the limits of the reader.
#pragma once

#include <string>

#include "arx/AcDb.h"

struct ArxDxfReport {
    int skippedEntities = 0;  // entity kinds the host does not keep
    int skippedObjects = 0;
    std::string error;        // why reading failed, with the line number
};

// Writes the whole database. Fails (eInvalidInput) only for a database without its tables.
Acad::ErrorStatus arxDxfWrite(AcDbDatabase* db, std::string& out);
// Reads DXF text into the database: tables are merged by name, entities are added to model
// space, paper space and the blocks, dictionaries, extension records and groups to the objects.
// Damaged text gives eBadDxfFile with the reason in the report and leaves the database as it was.
Acad::ErrorStatus arxDxfRead(AcDbDatabase* db, const std::string& text, ArxDxfReport* report = nullptr);
