// The drawing as DXF text: what dxfOut writes and dxfIn reads, and the limits of the reader.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "arx/AcDb.h"

// What each handle of a file became in the database it was read into. A drawing holds hundreds
// of thousands of handles: those that are numbers (every handle a writer gives) are kept in an
// open-addressed table of sixteen bytes a slot, the few others by their text.
class ArxDxfHandles {
public:
    // The object the handle (upper case, without blanks) names; null when it names none.
    AcDbObjectId find(std::string_view handle) const;
    // The handle names |id| unless it names an object already: false then, |named| that object.
    bool emplace(std::string_view handle, const AcDbObjectId& id, AcDbObjectId* named = nullptr);
    // The handle names |id|, whatever it named before.
    void assign(std::string_view handle, const AcDbObjectId& id);
    size_t size() const { return m_count + m_texts.size(); }

private:
    struct Slot {
        Adesk::UInt64 key = 0;  // the handle's number and one; 0 in a free slot
        Adesk::UInt64 handle = 0;
    };
    static Adesk::UInt64 keyOf(std::string_view handle);
    Slot* slot(Adesk::UInt64 key) const;
    std::vector<Slot> m_slots;
    size_t m_count = 0;
    AcDbDatabase* m_db = nullptr;  // of the ids of the table
    std::map<std::string, AcDbObjectId, std::less<>> m_texts;
};

struct ArxDxfReport {
    int skippedEntities = 0;  // records of entities that could not be kept (a VERTEX without its POLYLINE)
    int skippedObjects = 0;
    std::string error;        // why reading failed, with the line number
    // What was read but changed: text of a drawing's code page that has no character, or text
    // that is not UTF-8, read with U+FFFD in place of the bad bytes.
    std::vector<std::string> warnings;
    // What of the file could not be kept as it was (the text replaced above among it): saving
    // over the file asks first. The drawing's keptFile() holds the same list.
    std::vector<std::string> lost;
    // What the file's structure lacked and the host puts right when it writes the drawing (a
    // sequence of attributes or vertices without its SEQEND, a layout without its block), one
    // item each, naming the record. A file the host wrote has none.
    std::vector<std::string> repaired;
    // What each handle of the file became in the database (objects merged by name included).
    ArxDxfHandles handles;
};

// What the writer did not write as the database holds it, for the check of what it wrote: the
// block records it left out (blocks of dimensions the host erased) and the dimension blocks it
// wrote anew from their dimensions; and what it meant to write, group by group in the file's
// order: each group's code, and a digest of its code and of the text the reader is to take from
// it (in UTF-8, whatever the file's code page).
struct ArxDxfWriteNotes {
    std::set<Adesk::UInt64> leftOut, rewritten;
    std::vector<int16_t> codes;
    std::vector<uint64_t> digests;
    std::vector<std::string> unwritable;  // what it could not write so that it reads back (a number that is none)
    std::string version;                  // the $ACADVER written
};

// Writes the whole database, in the version arxDxfSaveVersion gives, or in the 2007 format where
// a text holds a character that a format before 2007 cannot hold at all. Fails (eInvalidInput)
// only for a database without its tables.
Acad::ErrorStatus arxDxfWrite(AcDbDatabase* db, std::string& out, ArxDxfWriteNotes* notes = nullptr);
// The differences between the drawing and |text|, the drawing as written, read back with the
// host's reader of groups: a file it cannot read, each group that does not read back as the
// writer meant it (named by its line, its record and its code), and of the drawing each object
// the file lacks or holds at another handle, of another kind, owned by another, or under another
// name, blocks whose entities or references whose attributes differ, layouts that are not there
// with their blocks, handles that name nothing (but for those that named nothing in the file the
// drawing was read from), and a module's entity its class cannot read back. Empty when the file
// holds the drawing. Each save checks what it wrote before the file replaces the old one.
std::vector<std::string> arxDxfCheckWritten(AcDbDatabase* db, const std::string& text, const ArxDxfWriteNotes& notes);
// The same, the notes of each group freed once the groups are compared, and the text as the
// groups the check keeps are copied out of it, before the records are indexed: a save then holds
// less beside the drawing.
std::vector<std::string> arxDxfCheckWritten(AcDbDatabase* db, std::string&& text, ArxDxfWriteNotes&& notes);
// The writer's seam, for tests of that check: a function the writer hands each group to after
// it has noted what it means to write and before the group is written, which may change the code
// or the text (a fault of the writer planted on purpose). An empty function takes it away.
void arxDxfSetWriteSeam(std::function<void(int& code, std::string& text)> seam);
// The backup's seam, for tests of a save's backup: a function handed the path of the new backup
// once it is written and before it is read back, which may change the file (a copy gone wrong,
// planted on purpose). An empty function takes it away.
void arxDxfSetBackupSeam(std::function<void(const std::string& temporary)> seam);
// The format version ($ACADVER) a drawing is written in: the version it was read in where the
// writer writes that one (2000, 2004, 2007, 2010, 2013 and 2018 drawings; before 2007 the text in
// the drawing's code page), 2007 for older versions (R12, R13, R14) and new drawings, the newest
// the writer writes for versions newer than it knows. A save writes the version it wrote into
// the drawing's $ACADVER where it is another.
std::string arxDxfSaveVersion(const AcDbDatabase* db);
// The versions the writer writes, oldest first, as $ACADVER codes ("AC1015").
std::vector<std::string> arxDxfWrittenVersions();
// Its name for people ("R2010"), empty for a version the host does not know.
std::string arxDxfVersionName(const std::string& acadver);
// Reads DXF text (ASCII or binary, R12 to 2018) into the database. Into a database that holds
// only its default content every record of the file is kept with its handle (arx/AcDbKept.h);
// into one with content of its own, tables are merged by name, the file's objects are added with
// new handles and the references among them follow. Damaged text gives eBadDxfFile with the reason
// in the report and leaves the database as it was; so does a file that ends before its
// end-of-file marker. Text of a drawing written before the 2007 format is converted from its code
// page ($DWGCODEPAGE, such as ANSI_936 for GBK); \U+XXXX stands for its character.
Acad::ErrorStatus arxDxfRead(AcDbDatabase* db, const std::string& text, ArxDxfReport* report = nullptr);
// dxfIn with the report: eFileNotFound when the file cannot be read.
Acad::ErrorStatus arxDxfIn(AcDbDatabase* db, const std::string& path, ArxDxfReport* report = nullptr);
