// Style, layer, group and text helpers of the toolkit: layers and line types with the toolkit's
// defaults, text and dimension styles, extension records, numbered groups, texts placed by an
// alignment keyword and the boxes of texts.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "LineKit.h"
#include "arx/AcEdModule.h"
#include "arx/AcTextMetrics.h"
#include "toolbase/Trim.h"

namespace LWRAPI {

namespace {

// Tells the user that the line type does not exist and the default one is used; LinetypeId and
// LoadLinetype print it when they switch the name to CONTINUOUS.
constexpr const char* kMissingLinetype = "\n指定线形不存在!使用缺省线形代替!";

void print(const std::string& s) { acutPrintf("%s", s.c_str()); }

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// Changes ASCII letters only, so the bytes of other UTF-8 characters stay as they are. Used to
// compare names and keywords without regard to case.
std::string upper(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// False alone does not tell a missing line type from a table that would not open; `tableOpened`
// separates the two.
bool linetypeExists(AcDbDatabase* db, const std::string& name, bool& tableOpened) {
  AcDbLinetypeTable* t = nullptr;
  tableOpened = db->getLinetypeTable(t, AcDb::kForRead) == Acad::eOk;
  if (!tableOpened) return false;
  bool has = t->has(name.c_str());
  t->close();
  return has;
}

// One body for every symbol table: the member pointer selects which table the database opens. The
// list is cleared first, and a null database means the working one.
template <class Table>
Acad::ErrorStatus allNames(Acad::ErrorStatus (AcDbDatabase::*get)(Table*&, AcDb::OpenMode), StringArray& names,
                           AcDbDatabase* db) {
  names.clear();
  if (!db) db = workingDb();
  Table* t = nullptr;
  // A missing database or table also ends in eOk, so callers recognise it only by the empty list.
  if (!db || (db->*get)(t, AcDb::kForRead) != Acad::eOk) return Acad::eOk;
  for (const auto& id : t->recordIds()) {
    if (id.isErased()) continue;
    AcDbSymbolTableRecord* r = nullptr;
    if (acdbOpenObject(r, id, AcDb::kForRead) != Acad::eOk) continue;
    // The name is copied before the record is closed, as the record's own text may not be used
    // after that.
    std::string n(toolbase::Trim(r->name()));
    r->close();
    if (!n.empty()) names.push_back(n);
  }
  t->close();
  return Acad::eOk;
}

// An id that is null, or that does not open as this kind of record, gives an empty name.
template <class Record>
std::string recordName(const AcDbObjectId& id) {
  Record* r = nullptr;
  if (acdbOpenObject(r, id, AcDb::kForRead) != Acad::eOk) return "";
  std::string n = r->name();
  r->close();
  return n;
}

// The type tag has to fit the variable being set, hence one maker each for reals, shorts and
// texts.
resbuf real(double v) {
  resbuf r{};
  r.restype = RTREAL;
  r.resval.rreal = v;
  return r;
}
resbuf shortv(int v) {
  resbuf r{};
  r.restype = RTSHORT;
  r.resval.rint = (short)v;
  return r;
}
// The text must outlive the resbuf: a literal, or a string the caller keeps (a std::string
// made for the call would be gone before the value is set).
resbuf text(const char* s) {
  resbuf r{};
  r.restype = RTSTR;
  r.resval.rstring = const_cast<char*>(s);
  return r;
}

// The toolkit's dimension style: arrows and gaps of `scale` drawing units, text of
// textSize × scale, measured lengths multiplied by linearFactor ÷ scale.
void setDimValues(AcDbDimStyleTableRecord* r, const std::string& arrowBlock, double s, double a, double b) {
  // Example with s = 2, a = 1.5, b = 100: arrows 2, extension offset 5, line spacing 16, text
  // height 3 and length factor 50. DIMSCALE stays 1 because the sizes are already multiplied by s.
  // s is a divisor and must not be zero.
  struct {
    const char* name;
    resbuf value;
  } values[] = {
      {"DIMSCALE", real(1.0)},  {"DIMASZ", real(s)},       {"DIMGAP", real(s)},       {"DIMEXO", real(2.5 * s)},
      {"DIMEXE", real(2.5 * s)}, {"DIMDLI", real(8 * s)},  {"DIMTXT", real(a * s)},   {"DIMLFAC", real(b / s)},
      {"DIMRND", real(0)},      {"DIMDLE", real(0)},       {"DIMTP", real(0)},        {"DIMTM", real(0)},
      {"DIMCEN", real(0)},      {"DIMTSZ", real(0)},       {"DIMALTF", real(25.4)},   {"DIMTVP", real(0.7)},
      {"DIMTFAC", real(1.0)},   {"DIMTOL", shortv(0)},     {"DIMLIM", shortv(0)},     {"DIMTIH", shortv(0)},
      {"DIMTOH", shortv(0)},    {"DIMSE1", shortv(0)},     {"DIMSE2", shortv(0)},     {"DIMALT", shortv(0)},
      {"DIMSAH", shortv(0)},    {"DIMSOXD", shortv(0)},    {"DIMSD1", shortv(0)},     {"DIMSD2", shortv(0)},
      {"DIMUPT", shortv(0)},    {"DIMTOFL", shortv(1)},    {"DIMTIX", shortv(1)},     {"DIMTAD", shortv(1)},
      {"DIMTOLJ", shortv(1)},   {"DIMALTD", shortv(2)},    {"DIMALTTD", shortv(2)},   {"DIMALTU", shortv(2)},
      {"DIMDEC", shortv(0)},    {"DIMTDEC", shortv(0)},    {"DIMAUNIT", shortv(0)},   {"DIMJUST", shortv(0)},
      {"DIMALTZ", shortv(0)},   {"DIMALTTZ", shortv(0)},   {"DIMZIN", shortv(0)},     {"DIMCLRD", shortv(0)},
      {"DIMCLRE", shortv(0)},   {"DIMCLRT", shortv(7)},    {"DIMPOST", text("")},     {"DIMAPOST", text("")},
      {"DIMBLK1", text("")},    {"DIMBLK2", text("")},     {"DIMBLK", text(arrowBlock.c_str())}, {"DIMUNIT", shortv(2)},
      {"DIMFIT", shortv(5)},
  };
  // Each call writes the whole list, so changing a style through ModifyDimstyle also resets
  // variables that a user had adjusted by hand.
  for (const auto& v : values) r->setDimVar(v.name, v.value);
}

}  // namespace

// ---- layers and line types ----

int LinetypeId(std::string& name, AcDbObjectId& id) {
  // Cleared first, so after a failure the caller does not go on with an id from an earlier call.
  id = AcDbObjectId();
  AcDbDatabase* db = workingDb();
  AcDbLinetypeTable* t = nullptr;
  Acad::ErrorStatus es = db ? db->getLinetypeTable(t, AcDb::kForRead) : Acad::eNullObjectPointer;
  if (es != Acad::eOk) {
    ErrorPrint(es, "lineKit", "linetypeId");
    return 0;
  }
  if (t->getAt(name.c_str(), id) != Acad::eOk) {
    print(kMissingLinetype);
    // `name` is also an output: the caller sees CONTINUOUS when that was used instead. Only if
    // this is missing too does the call fail.
    name = "CONTINUOUS";
    es = t->getAt(name.c_str(), id);
    if (es != Acad::eOk) {
      t->close();
      ErrorPrint(es, "lineKit", "linetypeId");
      return 0;
    }
  }
  t->close();
  return 1;
}

// Makes sure the line type is in the drawing before LinetypeId asks for its id. A name found in
// neither file is replaced by CONTINUOUS, and the result is still 1.
int LoadLinetype(std::string& name) {
  AcDbDatabase* db = workingDb();
  bool opened = false;
  if (!db) {
    ErrorPrint(Acad::eNullObjectPointer, "lineKit", "LoadGetLinetype");
    return 0;
  }
  // Tested before the loop, so a line type that is already there returns in the first pass without
  // a file being searched.
  bool has = linetypeExists(db, name, opened);
  for (const char* file : {"ACADISO.LIN", "ACAD.LIN"}) {
    if (!opened) {
      ErrorPrint(Acad::eNotOpenForRead, "lineKit", "LoadGetLinetype");
      return 0;
    }
    if (has) return 1;
    char path[1024];
    // Whether the load worked is decided by the lookup that follows. A name found only in the
    // second file fails this lookup once, is loaded in the second pass and then leaves the loop.
    if (acedFindFile(file, path, sizeof path) == RTNORM) db->loadLineTypeFile(name.c_str(), path);
    has = linetypeExists(db, name, opened);
  }
  if (!opened) {
    ErrorPrint(Acad::eNotOpenForRead, "lineKit", "LoadGetLinetype");
    return 0;
  }
  if (!has) {
    print(kMissingLinetype);
    name = "CONTINUOUS";
  }
  return 1;
}

int SetCurLayer(const std::string& name) {
  AcDbDatabase* db = workingDb();
  AcDbLayerTable* t = nullptr;
  Acad::ErrorStatus es = db ? db->getLayerTable(t, AcDb::kForRead) : Acad::eNullObjectPointer;
  if (es != Acad::eOk) {
    ErrorPrint(es, "CLineKit", "SetCurLayer");
    return 0;
  }
  AcDbObjectId id;
  es = t->getAt(name.c_str(), id);
  t->close();
  // The database is written only when the layer really changes. A failed lookup skips this and is
  // reported below together with a failed change.
  if (es == Acad::eOk && db->clayer() != id) es = db->setClayer(id);
  if (es != Acad::eOk) {
    ErrorPrint(es, "CLineKit", "SetCurLayer");
    return 0;
  }
  return 1;
}

int CreateLayer(const std::string& name, const std::string& linetype, unsigned colourIndex, int updateExisting,
                int makeCurrent) {
  AcCmColor colour;
  // Only the low 16 bits are kept: 65537 becomes colour 1.
  colour.setColorIndex((Adesk::Int16)(colourIndex & 0xFFFF));
  AcDbDatabase* db = workingDb();
  AcDbLayerTable* t = nullptr;
  Acad::ErrorStatus es = db ? db->getLayerTable(t, AcDb::kForWrite) : Acad::eNullObjectPointer;
  if (es != Acad::eOk) {
    ErrorPrint(es, "CLineKit", "CreateLayer");
    return 0;
  }
  // A copy, because LoadLinetype and LinetypeId may rewrite the name to CONTINUOUS and the
  // caller's string is const.
  std::string lt = linetype;
  AcDbObjectId ltId;
  // An existing layer is adjusted here and never added again; the code after this block handles
  // new layers only.
  if (t->has(name.c_str())) {
    AcDbLayerTableRecord* r = nullptr;
    es = t->getAt(name.c_str(), r, AcDb::kForRead);
    t->close();
    if (es != Acad::eOk) {
      ErrorPrint(es, "CLineKit", "CreateLayer");
      return 0;
    }
    // The current layer is the user's: it is left as it is.
    if (r->objectId() == db->clayer()) {
      r->close();
      return 1;
    }
    // Thawing, unlocking and switching on happen whatever `updateExisting` says; it governs line
    // type and colour only. The thaw must also come before setClayer, since a frozen layer cannot
    // be made current.
    r->upgradeOpen();
    r->setIsFrozen(false);
    r->setIsLocked(false);
    r->setIsOff(false);
    if (updateExisting) {
      // The order matters: the line type is loaded first, so that the lookup can find its id.
      if (!LoadLinetype(lt) || !LinetypeId(lt, ltId)) {
        r->close();
        return 0;
      }
      if (!ltId.isNull()) {
        r->setLinetypeObjectId(ltId);
        r->setColor(colour);
      }
    }
    if (makeCurrent) {
      // Back to read access, so the record is not held for writing while the database makes it the
      // current layer.
      r->downgradeOpen();
      if (db->clayer() != r->objectId() && (es = db->setClayer(r->objectId())) != Acad::eOk) {
        r->close();
        ErrorPrint(es, "CLineKit", "CreateLayer");
        return 0;
      }
    }
    r->close();
    return 1;
  }
  // Until the table accepts it, this record belongs to the function, so each failure below deletes
  // it. After add it is only closed.
  auto* r = new AcDbLayerTableRecord;
  if ((es = r->setName(name.c_str())) != Acad::eOk) {
    delete r;
    t->close();
    ErrorPrint(es, "CLineKit", "CreateLayer");
    return 0;
  }
  if (!LoadLinetype(lt) || !LinetypeId(lt, ltId)) {
    delete r;
    t->close();
    return 0;
  }
  r->setLinetypeObjectId(ltId);
  r->setColor(colour);
  r->setIsFrozen(false);
  r->setIsLocked(false);
  r->setIsOff(false);
  if ((es = t->add(r)) != Acad::eOk) {
    delete r;
    t->close();
    ErrorPrint(es, "CLineKit", "CreateLayer");
    return 0;
  }
  r->close();
  // Closed before SetCurLayer, which opens the same table for read and could not do so while it is
  // held for writing.
  t->close();
  // The layer exists by now, so the result stays 1 whatever SetCurLayer reports.
  if (makeCurrent) SetCurLayer(name);
  return 1;
}

std::string GetLayerNameFromID(const AcDbObjectId& id) { return recordName<AcDbLayerTableRecord>(id); }

// ---- text styles ----

int SetCurTextStyle(const std::string& name) {
  AcDbDatabase* db = workingDb();
  AcDbTextStyleTable* t = nullptr;
  if (!db || db->getTextStyleTable(t, AcDb::kForRead) != Acad::eOk) return 0;
  // An unknown name gives 0 without a message; only a record that exists but will not open is
  // reported.
  if (!t->has(name.c_str())) {
    t->close();
    return 0;
  }
  AcDbTextStyleTableRecord* r = nullptr;
  Acad::ErrorStatus es = t->getAt(name.c_str(), r, AcDb::kForRead);
  if (es != Acad::eOk) {
    t->close();
    ErrorPrint(es, "CLineKit", "SetCurTextStyle");
    return 0;
  }
  AcDbObjectId id = r->objectId();
  r->close();
  t->close();
  if (db->textstyle() != id) db->setTextstyle(id);
  return 1;
}

int GetTextStyleID(const std::string& name, AcDbObjectId& id) {
  AcDbDatabase* db = workingDb();
  AcDbTextStyleTable* t = nullptr;
  // A missing database, a table that will not open and an unknown name all end in the one report
  // below.
  Acad::ErrorStatus es = db ? db->getTextStyleTable(t, AcDb::kForRead) : Acad::eNullObjectPointer;
  if (es == Acad::eOk) {
    es = t->getAt(name.c_str(), id);
    t->close();
  }
  if (es != Acad::eOk) {
    ErrorPrint(es, "CLineKit", "GetTextStyleID");
    return 0;
  }
  return 1;
}

// Fails silently and leaves `widthFactor` as it was, so a caller can set its default beforehand.
int GetTextStyleScale(const std::string& name, double& widthFactor) {
  AcDbDatabase* db = workingDb();
  AcDbTextStyleTable* t = nullptr;
  if (!db || db->getTextStyleTable(t, AcDb::kForRead) != Acad::eOk) return 0;
  AcDbTextStyleTableRecord* r = nullptr;
  Acad::ErrorStatus es = t->getAt(name.c_str(), r, AcDb::kForRead);
  t->close();
  if (es != Acad::eOk) return 0;
  widthFactor = r->xScale();
  r->close();
  return 1;
}

int CreateTextStyle(const std::string& name, const std::string& fontFile, const std::string& bigFontFile,
                    int checkFiles, double height, double widthFactor, int updateExisting, int) {
  std::string font = fontFile, bigFont;
  if (checkFiles) {
    char path[1024];
    // With checking on, the style gets the full path that was found. A missing main font becomes
    // txt.shx, and a missing big font leaves that name empty.
    font = acedFindFile(fontFile.c_str(), path, sizeof path) == RTNORM ? path : "txt.shx";
    if (!bigFontFile.empty() && acedFindFile(bigFontFile.c_str(), path, sizeof path) == RTNORM) bigFont = path;
  }
  AcDbDatabase* db = workingDb();
  if (!db) return 0;
  AcDbTextStyleTableRecord* current = nullptr;
  // The current style serves as the pattern for a new one. If it cannot be opened, `current` stays
  // null and a blank record is used.
  acdbOpenObject(current, db->textstyle(), AcDb::kForRead);
  AcDbTextStyleTable* t = nullptr;
  if (db->getTextStyleTable(t, AcDb::kForRead) != Acad::eOk) {
    if (current) current->close();
    return 0;
  }
  auto apply = [&](AcDbTextStyleTableRecord* r) {
    r->setFileName(font.c_str());
    // Without checking, the big font argument is not used: a new style keeps the one cloned from
    // the current style, and an updated style keeps its own.
    if (checkFiles) r->setBigFontFileName(bigFont.c_str());
    r->setTextSize(height);
    r->setXScale(widthFactor);
  };
  Acad::ErrorStatus es = Acad::eOk;
  if (!t->has(name.c_str())) {
    // Cloning carries over the settings that `apply` does not touch. The clone is a separate
    // object outside the database, so changing it leaves the current style alone.
    auto* r = current ? static_cast<AcDbTextStyleTableRecord*>(current->clone()) : new AcDbTextStyleTableRecord;
    // The table was opened for read, which is enough for the lookup; adding needs write access.
    t->upgradeOpen();
    r->setName(name.c_str());
    apply(r);
    // Only a new style is set upright, because the clone may bring a slant along. An update keeps
    // the angle the style has.
    r->setObliquingAngle(0);
    if ((es = t->add(r)) == Acad::eOk) r->close();
    else delete r;
    t->downgradeOpen();
  } else if (updateExisting) {
    // Reached only when an update was asked for. An existing name without that request changes
    // nothing and still returns 1.
    AcDbTextStyleTableRecord* r = nullptr;
    if ((es = t->getAt(name.c_str(), r, AcDb::kForWrite)) != Acad::eOk) {
      ErrorPrint(es, "CLineKit", "CreateTextStyle");
      t->close();
      if (current) current->close();
      return 0;
    }
    apply(r);
    r->close();
  }
  t->close();
  if (current) current->close();
  // A record the table refused is not success.
  if (es != Acad::eOk) {
    ErrorPrint(es, "CLineKit", "CreateTextStyle");
    return 0;
  }
  return 1;
}

Acad::ErrorStatus GetAllTextStyle(StringArray& names, AcDbDatabase* db) {
  return allNames(&AcDbDatabase::getTextStyleTable, names, db);
}

std::string GetStyleNameFromID(const AcDbObjectId& id) { return recordName<AcDbTextStyleTableRecord>(id); }

// ---- dimension styles ----

int CreateDimstyle(const std::string& name, const std::string& textStyle, const std::string& arrowBlock, double scale,
                   double textSize, double linearFactor) {
  AcDbObjectId styleId;
  // Checked before the dimension style table is opened, so an unknown text style leaves the
  // drawing unchanged.
  if (!GetTextStyleID(textStyle, styleId)) return 0;
  // GetTextStyleID succeeds only with a working database, so the pointer is not tested again.
  AcDbDatabase* db = workingDb();
  AcDbDimStyleTable* t = nullptr;
  Acad::ErrorStatus es = db->getDimStyleTable(t, AcDb::kForWrite);
  if (es != Acad::eOk) {
    ErrorPrint(es, "CLineKit", "CreateDimstyle");
    return 0;
  }
  auto* r = new AcDbDimStyleTableRecord;
  r->setName(name.c_str());
  setDimValues(r, arrowBlock, scale, textSize, linearFactor);
  // The text style is an object id and is set as a member, apart from the numbers and texts in
  // setDimValues.
  r->dimtxsty = styleId;
  // A name already in the table is refused by it; that is a failure, not a new style.
  if ((es = t->add(r)) != Acad::eOk) {
    delete r;
    t->close();
    ErrorPrint(es, "CLineKit", "CreateDimstyle");
    return 0;
  }
  r->close();
  t->close();
  return 1;
}

int ModifyDimstyle(const std::string& name, const std::string& textStyle, const std::string& arrowBlock, double scale,
                   double textSize, double linearFactor) {
  AcDbDatabase* db = workingDb();
  AcDbDimStyleTable* t = nullptr;
  Acad::ErrorStatus es = db ? db->getDimStyleTable(t, AcDb::kForRead) : Acad::eNullObjectPointer;
  if (es != Acad::eOk) {
    ErrorPrint(es, "CLineKit", "ModifyDimstyle");
    return 0;
  }
  AcDbDimStyleTableRecord* r = nullptr;
  es = t->getAt(name.c_str(), r, AcDb::kForWrite);
  if (es != Acad::eOk || !r) {
    // An unknown name is told to the user in plain words; other failures go through ErrorPrint
    // with their status.
    if (es == Acad::eKeyNotFound || !r) acutPrintf("\n找不到%s标注样式!", name.c_str());
    else ErrorPrint(es, "CLineKit", "ModifyDimstyle");
    t->close();
    return 0;
  }
  setDimValues(r, arrowBlock, scale, textSize, linearFactor);
  AcDbObjectId styleId;
  // An empty or unknown text style leaves the present one in place. The other values are already
  // written, so the result is still 1.
  if (!textStyle.empty() && GetTextStyleID(textStyle, styleId)) r->dimtxsty = styleId;
  r->close();
  t->close();
  return 1;
}

int SetCurrentDimstyle(const std::string& name) {
  AcDbDatabase* db = workingDb();
  AcDbDimStyleTable* t = nullptr;
  Acad::ErrorStatus es = db ? db->getDimStyleTable(t, AcDb::kForRead) : Acad::eNullObjectPointer;
  if (es != Acad::eOk) {
    ErrorPrint(es, "CLineKit", "SetCurrentDimstyle");
    return 0;
  }
  AcDbDimStyleTableRecord* r = nullptr;
  es = t->getAt(name.c_str(), r, AcDb::kForRead);
  t->close();
  if (es != Acad::eOk) {
    ErrorPrint(es, "CLineKit", "SetCurrentDimstyle");
    return 0;
  }
  // Copies the style's values into the drawing's current dimension variables; setDimstyle below
  // sets which style is current. The record has to be open for this step.
  db->setDimstyleData(r);
  AcDbObjectId id = r->objectId();
  r->close();
  // Skipped when the style is already current, though the copy above has by then reset any
  // overrides.
  if (db->dimstyle() != id && (es = db->setDimstyle(id)) != Acad::eOk) {
    ErrorPrint(es, "CLineKit", "SetCurrentDimstyle");
    return 0;
  }
  return 1;
}

// Gives a null id for an unknown name as well as for a table that will not open, and reports both.
AcDbObjectId GetDimensionID(const std::string& name) {
  AcDbDatabase* db = workingDb();
  AcDbDimStyleTable* t = nullptr;
  AcDbObjectId id;
  Acad::ErrorStatus es = db ? db->getDimStyleTable(t, AcDb::kForRead) : Acad::eNullObjectPointer;
  if (es == Acad::eOk) {
    es = t->getAt(name.c_str(), id);
    t->close();
  }
  if (es != Acad::eOk) {
    ErrorPrint(es, "CLineKit", "GetDimensionID");
    return {};
  }
  return id;
}

Acad::ErrorStatus GetAllDimStyle(StringArray& names, AcDbDatabase* db) {
  return allNames(&AcDbDatabase::getDimStyleTable, names, db);
}

// Reads the text from the block that draws a dimension. The first MText in it decides; lines,
// arrows and other entities fail the typed open and are passed over.
std::string GetDimensionTextString(const AcDbObjectId& blockId) {
  AcDbBlockTableRecord* b = nullptr;
  if (acdbOpenObject(b, blockId, AcDb::kForRead) != Acad::eOk) return "";
  std::string contents;
  for (const auto& id : b->entityIds()) {
    AcDbMText* m = nullptr;
    if (acdbOpenObject(m, id, AcDb::kForRead) != Acad::eOk) continue;
    contents = m->contents();
    m->close();
    break;
  }
  b->close();
  return contents;
}

// ---- extension records ----

int CreateXRecord(AcDbObject* entity, const std::string& key, const resbuf* data, int replace) {
  if (!entity) return 0;
  Acad::ErrorStatus es;
  // The extension dictionary is made on first use. The entity is raised to write access only for
  // this and then returned to the mode it came in.
  if (entity->extensionDictionary().isNull()) {
    bool wasWritable = entity->isWriteEnabled();
    if (!wasWritable) entity->upgradeOpen();
    es = entity->createExtensionDictionary();
    if (!wasWritable) entity->downgradeOpen();
    if (es != Acad::eOk) {
      ErrorPrint(es, "CLineKit", "CreateXRecord");
      return 0;
    }
  }
  AcDbDictionary* dict = nullptr;
  if ((es = acdbOpenObject(dict, entity->extensionDictionary(), AcDb::kForRead)) != Acad::eOk) {
    ErrorPrint(es, "CLineKit", "CreateXRecord");
    return 0;
  }
  AcDbObjectId existing;
  if (dict->getAt(key.c_str(), existing) == Acad::eOk) {
    // With `replace` zero an existing record keeps its data, and the result is 1 all the same: the
    // key is present.
    if (replace) {
      AcDbXrecord* x = nullptr;
      if ((es = acdbOpenObject(x, existing, AcDb::kForWrite)) != Acad::eOk) {
        ErrorPrint(es, "CLineKit", "CreateXRecord");
        dict->close();
        return 0;
      }
      x->setFromRbChain(data);
      x->close();
    }
    dict->close();
    return 1;
  }
  auto* x = new AcDbXrecord;
  dict->upgradeOpen();
  AcDbObjectId id;
  es = dict->setAt(key.c_str(), x, id);
  dict->close();
  if (es != Acad::eOk) {
    // A refused record never reached the database, so it is still this function's to delete.
    delete x;
    ErrorPrint(es, "CLineKit", "CreateXRecord");
    return 0;
  }
  // After setAt the dictionary owns the record, which is still open here; it is filled and then
  // closed.
  x->setFromRbChain(data);
  x->close();
  return 1;
}

// ---- groups ----

int CreateGroup(const std::string& description, const std::string& name, const AcDbObjectIdArray& ids,
                AcDbObjectId& groupId, int selectable) {
  AcDbDatabase* db = workingDb();
  AcDbDictionary* dict = nullptr;
  Acad::ErrorStatus es = db ? db->getGroupDictionary(dict, AcDb::kForWrite) : Acad::eNullObjectPointer;
  if (es != Acad::eOk) {
    ErrorPrint(es, "lineKit", "createGroup");
    return 0;
  }
  auto* g = new AcDbGroup(description.c_str());
  // The group enters the dictionary before it gets members, because its entities refer back to it
  // by its id, which it has only once it is in the database.
  es = dict->setAt(name.c_str(), g, groupId);
  dict->close();
  if (es != Acad::eOk) {
    // A refused group is still owned here. In this case no entity has been tied to it yet.
    delete g;
    ErrorPrint(es, "lineKit", "createGroup");
    return 0;
  }
  for (const auto& id : ids) g->append(id);
  g->setSelectable(selectable != 0);
  g->close();
  return 1;
}

int CreateGroup(const std::string& description, const std::string& name, const AcDbObjectId& entity,
                AcDbObjectId& groupId, int selectable) {
  // Passes a list of one id to the overload above, so both follow the same steps.
  return CreateGroup(description, name, AcDbObjectIdArray{entity}, groupId, selectable);
}

namespace {

// The names of the groups that hold entities; empty groups are erased on the way.
bool collectGroupNames(StringArray& names) {
  // Appends to `names` without clearing it. The dictionary is opened for read only, as erasing an
  // empty group needs write access to that group alone.
  AcDbDatabase* db = workingDb();
  AcDbDictionary* dict = nullptr;
  if (!db || db->getGroupDictionary(dict, AcDb::kForRead) != Acad::eOk) {
    print("\nCannot get group dictionary.");
    return false;
  }
  AcDbDictionaryIterator* it = dict->newIterator();
  if (!it) {
    dict->close();
    print("\nCannot get group dictionary iterator.");
    return false;
  }
  for (; !it->done(); it->next()) {
    AcDbGroup* g = nullptr;
    if (acdbOpenObject(g, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
    // A group whose entities have all gone counts as free: its name is not collected, so
    // uniqueName can hand it out again.
    if (g->numEntities() > 0) {
      names.push_back(it->name());
    } else if (g->upgradeOpen() == Acad::eOk) {
      g->erase();
    }
    g->close();
  }
  // The iterator belongs to the caller and is deleted before its dictionary is closed.
  delete it;
  dict->close();
  return true;
}

// Returns the lowest free number, ignoring case: with "a_1" and "A_3" taken, prefix "A" gives
// "A_2". The loop ends because the list is finite.
std::string uniqueName(const std::string& prefix, const StringArray& taken) {
  for (int n = 1;; ++n) {
    std::string candidate = prefix + "_" + std::to_string(n);
    bool used = std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return upper(t) == upper(candidate); });
    if (!used) return candidate;
  }
}

}  // namespace

void CreateNewGroupN(const char* description, const char* namePrefix, const AcDbObjectIdArray& ids, int selectable) {
  StringArray names;
  // This also erases empty groups in the drawing. If it fails, the list is empty and numbering
  // starts at 1.
  collectGroupNames(names);
  AcDbObjectId id;
  // Null texts are taken as empty, since a std::string cannot be built from a null pointer. The id
  // of the new group is not passed on.
  CreateGroup(description ? description : "", uniqueName(namePrefix ? namePrefix : "", names), ids, id, selectable);
}

// Returns the id of a group, not its name; null means that the object is null or that no match was
// settled on.
AcDbObjectId GetGroupName(const AcDbObject* object, const std::string& namePrefix) {
  AcDbObjectId found;
  if (!object) return found;
  AcDbObjectIdArray groups;
  arxEntityGroups(object->objectId(), groups);
  AcDbDatabase* db = object->database();
  for (const auto& gid : groups) {
    AcDbObject* o = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbObject(o, gid, AcDb::kForRead);
    if (es != Acad::eOk) {
      acutPrintf("\nFailure for openAcDbObject: retStat==%d\n", (int)es);
      // Ends the search at a group that cannot be opened and keeps what the groups before it
      // decided.
      break;
    }
    if (std::strcmp(o->isA()->name(), "AcDbGroup") == 0) {
      std::string name;
      AcDbDictionary* dict = nullptr;
      if (db->getGroupDictionary(dict, AcDb::kForRead) == Acad::eOk) {
        // The name is looked up by id in the group dictionary. If that will not open, the name
        // stays empty.
        dict->nameAt(gid, name);
        dict->close();
      }
      // The last group examined decides.
      found = name.find(namePrefix) != std::string::npos ? gid : AcDbObjectId();
    }
    o->close();
  }
  return found;
}

// Gives a group a numbered name with the ELEV_TEXT prefix and a fixed description. A group that
// already has the prefix anywhere in its name keeps both.
void ChangeGroupName(AcDbGroup* group) {
  if (!group) return;
  AcDbDatabase* db = group->database();
  AcDbDictionary* dict = nullptr;
  if (!db || db->getGroupDictionary(dict, AcDb::kForRead) != Acad::eOk) return;
  std::string name;
  dict->nameAt(group->objectId(), name);
  if (name.find("LUMORA_VOSK_ELEV_TEXT_") != std::string::npos) {
    dict->close();
    return;
  }
  // Released first, because collectGroupNames opens the dictionary itself and the renaming below
  // needs it for writing.
  dict->close();
  StringArray names;
  collectGroupNames(names);
  // uniqueName adds its own number, so the first result is LUMORA_VOSK_ELEV_TEXT_1000_1 and the
  // next one ends in _1000_2.
  std::string newName = uniqueName("LUMORA_VOSK_ELEV_TEXT_1000", names);
  if (db->getGroupDictionary(dict, AcDb::kForWrite) == Acad::eOk) {
    dict->setName(name.c_str(), newName.c_str());
    dict->close();
  }
  bool wasWritable = group->isWriteEnabled();
  // Write access is taken only if the caller did not have it, and given back afterwards, so the
  // group returns in the mode it came in.
  if (!wasWritable) group->upgradeOpen();
  group->setDescription("Lumora@REDITGROUP");
  if (!wasWritable) group->downgradeOpen();
}

AcDbGroup* GetGroupFromObject(const AcDbObject* object) {
  if (!object) return nullptr;
  AcDbObjectIdArray groups;
  arxEntityGroups(object->objectId(), groups);
  AcDbTransactionManager* tm = object->database() ? object->database()->transactionManager() : nullptr;
  if (!tm) return nullptr;
  for (const auto& gid : groups) {
    // Each group is read in a transaction of its own, so one that cannot be read is aborted and
    // reported without disturbing the next.
    tm->startTransaction();
    AcDbObject* o = nullptr;
    Acad::ErrorStatus es = tm->getObject(o, gid, AcDb::kForRead);
    if (es != Acad::eOk) {
      tm->abortTransaction();
      ErrorPrint(es, "LineKit", "GetGroupFromObject");
      continue;
    }
    tm->endTransaction();
    // Handed out closed, as the transaction that read it has ended.
    if (auto* g = AcDbGroup::cast(o)) return g;
  }
  return nullptr;
}

// ---- texts ----

int Create_Text(const std::string& layer, const std::string& textStyle, const std::string& alignment,
                const std::string& textString, const AcGePoint3d& point, double rotation, double height,
                double heightFactor, AcDbObjectId& id) {
  AcDbObjectId styleId;
  // An unknown style ends the call before anything is allocated.
  if (!GetTextStyleID(textStyle, styleId)) return 0;
  auto* t = new AcDbText;
  double width = 0.7;
  // The text takes the width factor of its style, or 0.7 when the style cannot be read.
  if (!GetTextStyleScale(textStyle, width)) width = 0.7;
  t->setTextString(textString.c_str());
  t->setRotation(rotation);
  t->setLayer(layer.c_str());
  t->setTextStyle(styleId);
  // Colour 256 means by layer, so the text follows its layer in colour as in line type.
  t->setColorIndex(256);
  t->setLinetype("BYLAYER");
  struct Mode {
    const char* key;
    AcDb::TextVertMode v;
    AcDb::TextHorzMode h;
  } modes[] = {
      {"L", AcDb::kTextBase, AcDb::kTextLeft},     {"C", AcDb::kTextBase, AcDb::kTextCenter},
      {"R", AcDb::kTextBase, AcDb::kTextRight},    {"BL", AcDb::kTextBottom, AcDb::kTextLeft},
      {"BC", AcDb::kTextBottom, AcDb::kTextCenter}, {"BR", AcDb::kTextBottom, AcDb::kTextRight},
      {"ML", AcDb::kTextVertMid, AcDb::kTextLeft}, {"MC", AcDb::kTextVertMid, AcDb::kTextCenter},
      {"MR", AcDb::kTextVertMid, AcDb::kTextRight}, {"TL", AcDb::kTextTop, AcDb::kTextLeft},
      {"TC", AcDb::kTextTop, AcDb::kTextCenter},   {"TR", AcDb::kTextTop, AcDb::kTextRight},
  };
  // Keywords match in either case: "mc" finds "MC", middle and centred. Only whole keywords match.
  std::string key = upper(alignment);
  auto m = std::find_if(std::begin(modes), std::end(modes), [&](const Mode& x) { return key == x.key; });
  if (m == std::end(modes)) {
    print("\n不可识别关键字!");
    // The text has not entered the drawing yet, so deleting it is enough to undo everything.
    delete t;
    return 0;
  }
  t->setVerticalMode(m->v);
  t->setHorizontalMode(m->h);
  // Left-aligned text on the baseline is placed by its position. With other alignments the host
  // works from the alignment point and derives the position from it.
  if (key == "L") t->setPosition(point);
  else t->setAlignmentPoint(point);
  // For example, a height of 2.5 with a factor of 100 gives text 250 units high.
  t->setHeight(height * heightFactor);
  t->setWidthFactor(width);
  // Works out the position from the alignment point. It must follow the string, style, height and
  // width factor, because the extent of the text depends on them.
  t->adjustAlignment(workingDb());
  if (!AddToMSpace(t, id)) {
    delete t;
    return 0;
  }
  t->close();
  return 1;
}

// Returns the picked text open in `mode`, or its group open for read when one is wanted and found;
// the caller closes either. `id` stays the id of the text even when the group is returned.
AcDbObject* SelectEntity(AcDbObjectId& id, AcDb::OpenMode mode, int wantGroup) {
  for (;;) {
    ads_name en;
    ads_point pt;
    int rc = acedEntSel("\n选择文字: ", en, pt);
    // Only RTNONE repeats the prompt; other results that are not a pick end it with null.
    if (rc == RTNONE) continue;
    if (rc != RTNORM) return nullptr;
    if (acdbGetObjectId(id, en) != Acad::eOk) return nullptr;
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, mode) != Acad::eOk) return nullptr;
    if (!AcDbText::cast(e)) {
      e->close();
      print("\n所选不是文字实体!");
      continue;
    }
    if (!wantGroup) return e;
    AcDbObjectId gid = GetGroupName(e, "LUMORA_VOSK_REDIT_TEXT_");
    if (gid.isNull()) return e;
    // GetGroupName needed the text open; it is closed now that the group is returned in its place.
    e->close();
    AcDbObject* g = nullptr;
    if (acdbOpenAcDbObject(g, gid, AcDb::kForRead) != Acad::eOk) return nullptr;
    return g;
  }
}

Acad::ErrorStatus GetAllText(AcDbGroup* group, StringArray& lines, double& height, std::string& styleName) {
  if (!group) return Acad::eNullObjectPointer;
  AcDbObjectIdArray ids;
  group->allEntityIds(ids);
  // Lines are appended in the group's order and entities that are not texts are passed over. An
  // entity that cannot be opened ends the call, and the lines read so far stay in the list.
  for (size_t i = 0; i < ids.size(); ++i) {
    AcDbEntity* e = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbEntity(e, ids[i], AcDb::kForRead);
    if (es != Acad::eOk) return es;
    if (auto* t = AcDbText::cast(e)) {
      lines.push_back(t->textString());
      // Height and style come from the first entity alone. If that is not a text, both outputs
      // keep the values the caller gave them.
      if (i == 0) {
        height = t->height();
        styleName = GetStyleNameFromID(t->textStyle());
      }
    }
    e->close();
  }
  return Acad::eOk;
}

// Measures the text as if it stood unrotated at the origin, so the corners give its size and not
// its place in the drawing.
Acad::ErrorStatus GetTextBox(const AcDbObjectId& textId, AcGePoint3d& min, AcGePoint3d& max) {
  ads_name en;
  Acad::ErrorStatus es = acdbGetAdsName(en, textId);
  if (es != Acad::eOk) return es;
  resbuf* list = acdbEntGet(en);
  // A text whose data cannot be read gives a box of zeros, with eOk.
  ads_point lo{0, 0, 0}, hi{0, 0, 0};
  if (list) acedTextBox(list, lo, hi);
  // The list from acdbEntGet belongs to this function and has to be released on the way out.
  acutRelRb(list);
  min = AcGePoint3d(lo[0], lo[1], lo[2]);
  max = AcGePoint3d(hi[0], hi[1], hi[2]);
  return Acad::eOk;
}

Acad::ErrorStatus GetTextBox(const AcDbText* text, AcGePoint3d& min, AcGePoint3d& max) {
  if (!text) return Acad::eNullObjectPointer;
  return GetTextBox(text->objectId(), min, max);
}

Acad::ErrorStatus GetTextBox(const AcDbObjectId& textId, std::vector<AcGePoint3d>& corners) {
  AcGePoint3d min, max;
  GetTextBox(textId, min, max);
  // Corners run around the box from the lower left: (0,0), (4,0), (4,1), (0,1) for a text 4 wide
  // and 1 high.
  corners = {min, {max.x, min.y, min.z}, max, {min.x, max.y, min.z}};
  AcDbEntity* e = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbEntity(e, textId, AcDb::kForRead);
  if (es != Acad::eOk) return es;
  AcDbExtents ext;
  e->getGeomExtents(ext);
  auto* t = AcDbText::cast(e);
  double rotation = t ? t->rotation() : 0;
  e->close();
  AcGeMatrix3d rot = AcGeMatrix3d::rotation(rotation, AcGeVector3d::kZAxis);
  AcDbExtents turned;
  for (auto& c : corners) {
    c.transformBy(rot);
    turned.addPoint(c);
  }
  // Moves the turned box to where the drawing shows the text. Turned by 90 degrees, the 4 by 1 box
  // has its minimum at (-1,0); with extents starting at (9,20) the offset is (10,20), which puts
  // the first corner at (10,20).
  AcGeVector3d offset = ext.minPoint() - turned.minPoint();
  for (auto& c : corners) c += offset;
  return Acad::eOk;
}

void GetTextBox(const AcDbText* text, std::vector<AcGePoint3d>& corners) {
  if (!text) return;
  // The tag is what an attribute definition shows in the drawing.
  std::string measured = text->textString();
  if (auto* def = AcDbAttributeDefinition::cast(text)) measured = def->tag();
  else if (auto* att = AcDbAttribute::cast(text)) measured = att->tag();
  // The advance is taken per unit of height: 3.2 at height 2.5 and width factor 0.7 gives a width
  // of 5.6.
  double w = arxtext::advance(measured, text->textStyle()) * text->height() * text->widthFactor();
  double h = text->height();
  size_t first = corners.size();
  corners.push_back({0, 0, 0});
  corners.push_back({w, 0, 0});
  corners.push_back({w, h, 0});
  corners.push_back({0, h, 0});
  // The rightmost factor acts first: the box is turned about the origin and then moved to the
  // position. The other order would swing it around the origin.
  AcGeMatrix3d m = AcGeMatrix3d::translation(text->position() - AcGePoint3d::kOrigin) *
                   AcGeMatrix3d::rotation(text->rotation(), AcGeVector3d::kZAxis);
  // Meant for a list that comes in empty, as only indices 0 to 3 are moved into place.
  for (size_t i = first; i < corners.size() && i < 4; ++i) corners[i].transformBy(m);
}

Acad::ErrorStatus GetMTextBox(const AcDbMText* text, std::vector<AcGePoint3d>& corners) {
  if (!text) return Acad::eNullObjectPointer;
  text->getBoundingPoints(corners);
  // The steps below need all four points; with fewer the caller gets the number 20050 as a status.
  if (corners.size() < 4) return (Acad::ErrorStatus)20050;
  // Keeps the frame's direction but takes the length from the text itself: a frame 10 wide around
  // text 6 wide gives a step of 6.
  AcGeVector3d u = (corners[1] - corners[0]).normal() * text->actualWidth();
  AcGeVector3d v = (corners[2] - corners[0]).normal() * text->actualHeight();
  corners[1] = corners[0] + u;
  corners[2] = corners[0] + v;
  // Built from corner 2 after that has moved, so it lies diagonally opposite corner 0. The order
  // therefore differs from GetTextBox, where corner 2 is the opposite one.
  corners[3] = corners[2] + u;
  return Acad::eOk;
}

}  // namespace LWRAPI
