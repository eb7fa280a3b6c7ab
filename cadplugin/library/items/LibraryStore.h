#pragma once
// Writing library items: an item row with its slide and compressed drawing, its section row,
// and the four items and the composite row of a thermally broken profile with its effective
// section properties for a calculation length.
#include <filesystem>
#include <functional>
#include <string>

#include "SectionCalc.h"

class CADOEXDatabase;

namespace profilelib {

using linewright::sections::ProfileParams;
// Where the store's messages go (the command line).
using StorePrint = std::function<void(const std::string&)>;

// The slide and the compressed drawing of one item, as files, and its record.
struct ItemFiles {
  std::filesystem::path slide, drawing;
  ProfileParams record;
};

// Whether no live item of the folder has the name in any letter case. A database error counts
// as free.
bool NameIsFree(CADOEXDatabase& db, int folder, const std::string& name);
// Stores one item in the folder, with its section row unless its kind is "NONE", in one
// transaction. The new item's IID; 0 when nothing was stored (the reason printed).
int AddProfile(CADOEXDatabase& db, int folder, const ItemFiles& item, const StorePrint& print);
// Stores a thermally broken profile: the whole in the folder, its upper, lower and middle parts
// in no folder, a section row for each, and the composite row with its effective properties at
// the length of 4 m. The composite row's IID; 0 when nothing was stored.
int AddComposite(CADOEXDatabase& db, int folder, const ItemFiles& whole, const ItemFiles& upper,
                 const ItemFiles& lower, const ItemFiles& middle, const StorePrint& print);
// Recomputes the composite's effective second moments and moduli for the calculation length
// |length| (m), from the section rows of the whole and its upper and lower parts.
void UpdateComposite(CADOEXDatabase& db, int compositeItem, double length, const StorePrint& print);
// Writes the item's stored drawing as it is stored (compressed) into |file|; |blockName| is the
// name its block takes in a drawing, "ZQ_<name>_<IID>". False when the item has no live row.
bool ExportItemDwg(CADOEXDatabase& db, int item, const std::filesystem::path& file, std::string& blockName);
// The largest value, in bytes, that the library can store in one field: no drawing stored in it,
// compressed or not, can be larger.
unsigned long long LargestStoredDrawing(CADOEXDatabase& db);
// Writes the item's stored drawing into |file| and decompresses it there (a drawing stored plain
// stays as stored), refusing data that would expand beyond the largest drawing the library can
// hold. False when the file does not hold the drawing, with the reason in |why| when the stored
// data is at fault (empty when the item has no drawing or the file cannot be written).
bool UnpackItemDrawing(CADOEXDatabase& db, int item, const std::filesystem::path& file, std::string& blockName,
                       std::string& why);

}  // namespace profilelib
