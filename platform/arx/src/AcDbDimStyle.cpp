// Dimension variables by name (styles, the drawing's current ones, the DIM* system variables),
// line types loaded from .lin files, the groups of an entity, and the host's support folder.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <variant>

#include "arx/AcDbDxfFiler.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDimensionFormat.h"
#include "arx/AcEdModule.h"
#include "arx/AcInstall.h"
#include "toolbase/Trim.h"

namespace {

// One row of the table that ties a DIM* name to its group code and to the ArxDimVars field holding
// it. The member's type picks the value's kind (double, int or string), so lookup, conversion,
// range checks and file output branch on the variant instead of on the name.
struct DimVar {
    const char* name;
    int dxfCode;  // in a DIMSTYLE record; 0 when the record does not write it
    std::variant<double ArxDimVars::*, int ArxDimVars::*, std::string ArxDimVars::*> member;
};

// Built once on the first call and constant afterwards, so the pointers findVar and findCode
// return into it stay valid. Row order is also the order of names(), of the groups arxWriteDimVars
// emits and of the overrides arxDimOverridesBetween lists.
const std::vector<DimVar>& dimVarTable() {
    static const std::vector<DimVar> t = {
        {"DIMPOST", 3, &ArxDimVars::dimpost},    {"DIMAPOST", 4, &ArxDimVars::dimapost},
        {"DIMBLK", 0, &ArxDimVars::dimblk},      {"DIMBLK1", 0, &ArxDimVars::dimblk1},
        {"DIMBLK2", 0, &ArxDimVars::dimblk2},    {"DIMSCALE", 40, &ArxDimVars::dimscale},
        {"DIMASZ", 41, &ArxDimVars::dimasz},     {"DIMEXO", 42, &ArxDimVars::dimexo},
        {"DIMDLI", 43, &ArxDimVars::dimdli},     {"DIMEXE", 44, &ArxDimVars::dimexe},
        {"DIMRND", 45, &ArxDimVars::dimrnd},     {"DIMDLE", 46, &ArxDimVars::dimdle},
        {"DIMTP", 47, &ArxDimVars::dimtp},       {"DIMTM", 48, &ArxDimVars::dimtm},
        {"DIMTXT", 140, &ArxDimVars::dimtxt},    {"DIMCEN", 141, &ArxDimVars::dimcen},
        {"DIMTSZ", 142, &ArxDimVars::dimtsz},    {"DIMALTF", 143, &ArxDimVars::dimaltf},
        {"DIMLFAC", 144, &ArxDimVars::dimlfac},  {"DIMTVP", 145, &ArxDimVars::dimtvp},
        {"DIMTFAC", 146, &ArxDimVars::dimtfac},  {"DIMGAP", 147, &ArxDimVars::dimgap},
        {"DIMTOL", 71, &ArxDimVars::dimtol},     {"DIMLIM", 72, &ArxDimVars::dimlim},
        {"DIMTIH", 73, &ArxDimVars::dimtih},     {"DIMTOH", 74, &ArxDimVars::dimtoh},
        {"DIMSE1", 75, &ArxDimVars::dimse1},     {"DIMSE2", 76, &ArxDimVars::dimse2},
        {"DIMTAD", 77, &ArxDimVars::dimtad},     {"DIMZIN", 78, &ArxDimVars::dimzin},
        {"DIMALT", 170, &ArxDimVars::dimalt},    {"DIMALTD", 171, &ArxDimVars::dimaltd},
        {"DIMTOFL", 172, &ArxDimVars::dimtofl},  {"DIMSAH", 173, &ArxDimVars::dimsah},
        {"DIMTIX", 174, &ArxDimVars::dimtix},    {"DIMSOXD", 175, &ArxDimVars::dimsoxd},
        {"DIMCLRD", 176, &ArxDimVars::dimclrd},  {"DIMCLRE", 177, &ArxDimVars::dimclre},
        {"DIMCLRT", 178, &ArxDimVars::dimclrt},  {"DIMUNIT", 270, &ArxDimVars::dimunit},
        {"DIMDEC", 271, &ArxDimVars::dimdec},    {"DIMTDEC", 272, &ArxDimVars::dimtdec},
        {"DIMALTU", 273, &ArxDimVars::dimaltu},  {"DIMALTTD", 274, &ArxDimVars::dimalttd},
        {"DIMAUNIT", 275, &ArxDimVars::dimaunit}, {"DIMJUST", 280, &ArxDimVars::dimjust},
        {"DIMSD1", 281, &ArxDimVars::dimsd1},    {"DIMSD2", 282, &ArxDimVars::dimsd2},
        {"DIMTOLJ", 283, &ArxDimVars::dimtolj},  {"DIMALTZ", 285, &ArxDimVars::dimaltz},
        {"DIMALTTZ", 286, &ArxDimVars::dimalttz}, {"DIMFIT", 287, &ArxDimVars::dimfit},
        {"DIMUPT", 288, &ArxDimVars::dimupt},
        {"DIMLUNIT", 277, &ArxDimVars::dimlunit}, {"DIMFRAC", 276, &ArxDimVars::dimfrac},
        {"DIMDSEP", 278, &ArxDimVars::dimdsep},  {"DIMATFIT", 289, &ArxDimVars::dimatfit},
        {"DIMTMOVE", 279, &ArxDimVars::dimtmove}, {"DIMAZIN", 79, &ArxDimVars::dimazin},
        {"DIMADEC", 179, &ArxDimVars::dimadec},  {"DIMLDRBLK", 0, &ArxDimVars::dimldrblk},
    };
    return t;
}

// Arrowheads are kept as references to their blocks: in a style record (341-344) and in an
// override (1005 after the code).
struct ArrowVar {
    // Codes 341 to 344 do not occur in dimVarTable, where these four names carry 0. That keeps the
    // plain value loops from writing an arrowhead as text.
    int code;
    std::string ArxDimVars::*member;
    const char* name;
};
const ArrowVar kArrowVars[] = {{341, &ArxDimVars::dimldrblk, "DIMLDRBLK"},
                               {342, &ArxDimVars::dimblk, "DIMBLK"},
                               {343, &ArxDimVars::dimblk1, "DIMBLK1"},
                               {344, &ArxDimVars::dimblk2, "DIMBLK2"}};
const ArrowVar* arrowVar(int code) {
    for (const auto& a : kArrowVars)
        if (a.code == code) return &a;
    return nullptr;
}
// Compares exactly, so the caller passes the name through arxUpper first; findVar expects the
// same.
const ArrowVar* arrowVar(const std::string& upperName) {
    for (const auto& a : kArrowVars)
        if (upperName == a.name) return &a;
    return nullptr;
}
// Looks the block up in the id's own database. A null id, an id without a database and an id that
// is no block record all give "", so a caller that must tell them apart checks the id as well.
std::string blockName(const AcDbObjectId& id) {
    auto* r = id.isNull() || !id.database() ? nullptr : AcDbBlockTableRecord::cast(id.database()->peek(id.handle()));
    return r ? r->name() : "";
}

const DimVar* findVar(const std::string& upperName) {
    for (const auto& v : dimVarTable())
        if (upperName == v.name) return &v;
    return nullptr;
}

// The copy is made with malloc and includes the terminating zero. It belongs to the caller, who
// has to free it along with the resbuf.
void outString(resbuf& out, const std::string& s) {
    out.restype = RTSTR;
    out.resval.rstring = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(out.resval.rstring, s.c_str(), s.size() + 1);
}

std::string styleName(AcDbDatabase* db, const AcDbObjectId& id) {
    if (!db || id.isNull()) return "";
    auto* r = AcDbSymbolTableRecord::cast(db->peek(id.handle()));
    return r ? r->name() : "";
}

}  // namespace

// DIMTXSTY is added by hand because its value is an object id, which the table's variant cannot
// hold. The other functions treat it as a special case for the same reason.
const std::vector<std::string>& ArxDimVars::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (const auto& d : dimVarTable()) v.push_back(d.name);
        v.push_back("DIMTXSTY");
        return v;
    }();
    return n;
}

// The name may be in any letter case. On an unknown name the result is false, and of the output
// just rbnext has been set.
bool ArxDimVars::getVar(const std::string& name, resbuf& out, AcDbDatabase* db) const {
    std::string n = arxUpper(name);
    out.rbnext = nullptr;
    if (n == "DIMTXSTY") {
        outString(out, styleName(db, dimtxsty));
        return true;
    }
    const DimVar* v = findVar(n);
    if (!v) return false;
    if (auto* d = std::get_if<double ArxDimVars::*>(&v->member)) {
        out.restype = RTREAL;
        out.resval.rreal = this->**d;
    } else if (auto* i = std::get_if<int ArxDimVars::*>(&v->member)) {
        // Integers go out as 16-bit shorts. setVar, arxApplyDimOverride and arxReadDimVars refuse
        // values outside -32768 to 32767, so what they store survives this cast.
        out.restype = RTSHORT;
        out.resval.rint = (short)(this->**i);
    } else {
        outString(out, this->*std::get<std::string ArxDimVars::*>(v->member));
    }
    return true;
}

// Each check comes before its assignment, so a false return leaves the variables as they were.
// Callers use this on a scratch copy to validate a value.
bool ArxDimVars::setVar(const std::string& name, const resbuf& value, AcDbDatabase* db) {
    std::string n = arxUpper(name);
    int t = value.restype;
    bool number = t == RTREAL || t == RTSHORT || t == RTLONG;
    // A value that is not a number leaves x at 0, so the branches below test the number flag
    // before they use x.
    double x = t == RTREAL ? value.resval.rreal : t == RTSHORT ? value.resval.rint : t == RTLONG ? value.resval.rlong : 0;
    if (n == "DIMTXSTY") {
        if (t != RTSTR || !db) return false;
        auto* table = AcDbSymbolTable::cast(db->peek(db->textStyleTableId().handle()));
        AcDbObjectId id;
        // The text style has to exist in the drawing already, since its id is stored and not its
        // name. An unknown name fails here and dimtxsty keeps its old value.
        if (!table || table->getAt(value.resval.rstring ? value.resval.rstring : "", id) != Acad::eOk) return false;
        dimtxsty = id;
        return true;
    }
    const DimVar* v = findVar(n);
    if (!v) return false;
    if (auto* d = std::get_if<double ArxDimVars::*>(&v->member)) {
        // Infinity and NaN are refused, so they cannot reach the drawing through this path.
        if (!number || !std::isfinite(x)) return false;
        this->**d = x;
    } else if (auto* i = std::get_if<int ArxDimVars::*>(&v->member)) {
        // A real is accepted for an integer variable when it is whole: 2.0 is stored as 2, while
        // 2.5 and 40000 are refused.
        if (!number || x != std::floor(x) || x < -32768 || x > 32767) return false;
        this->**i = (int)x;
    } else {
        if (t != RTSTR) return false;
        this->*std::get<std::string ArxDimVars::*>(v->member) = value.resval.rstring ? value.resval.rstring : "";
    }
    return true;
}

// Works on a copy of the style's variables, so a refused value changes neither the record nor the
// database's record of modifications.
Acad::ErrorStatus AcDbDimStyleTableRecord::setDimVar(const std::string& name, const resbuf& value) {
    if (!writable()) return Acad::eNotOpenForWrite;
    ArxDimVars copy = *this;
    if (!copy.setVar(name, value, database())) return Acad::eInvalidInput;
    // A built-in arrowhead the style names is kept as a block of the drawing, as files hold it.
    if (value.restype == RTSTR && arrowVar(arxUpper(name))) arxArrowBlock(database(), value.resval.rstring ? value.resval.rstring : "");
    // This comes before the assignment so that the database is told of the change while the record
    // still holds its old values.
    if (database()) database()->recordModify(this);
    static_cast<ArxDimVars&>(*this) = copy;
    return Acad::eOk;
}

// ---- overrides on one dimension ----

namespace {

// Finds a variable by its group code. Arrowheads are not found here; callers ask arrowVar for
// them.
const DimVar* findCode(int code) {
    // The test for a nonzero code matters because several rows carry 0. Without it, code 0 would
    // match DIMBLK, the first such row.
    for (const auto& v : dimVarTable())
        if (code && v.dxfCode == code) return &v;
    return nullptr;
}

// The override holding a variable's value in |vars|.
ArxDimOverride overrideOf(const DimVar& d, const ArxDimVars& vars) {
    ArxDimOverride o;
    o.code = d.dxfCode;
    // Value codes are those of extended data: 1040 for a real, 1070 for an integer, 1000 for a
    // string. Integers travel in the same number field as reals, and arxApplyDimOverride checks
    // that they are whole when it reads them back.
    if (auto* r = std::get_if<double ArxDimVars::*>(&d.member)) o.valueCode = 1040, o.number = vars.**r;
    else if (auto* i = std::get_if<int ArxDimVars::*>(&d.member)) o.valueCode = 1070, o.number = vars.**i;
    else o.valueCode = 1000, o.text = vars.*std::get<std::string ArxDimVars::*>(d.member);
    return o;
}

constexpr int kDimtxstyCode = 340;

}  // namespace

// The arrowheads a style names whose blocks the drawing has, by their group codes.
void arxWriteDimArrows(const ArxDimVars& v, AcDbDatabase* db, const std::function<void(int, const AcDbObjectId&)>& ref) {
    // Without a database the table stays null and no reference is written.
    auto* t = db ? AcDbSymbolTable::cast(db->peek(db->blockTableId().handle())) : nullptr;
    for (const auto& a : kArrowVars) {
        AcDbObjectId id;
        // An arrowhead whose name has no block in the drawing is skipped silently. This function
        // looks blocks up and does not create them, unlike the override functions below.
        if (t && !(v.*a.member).empty() && t->getAt((v.*a.member).c_str(), id) == Acad::eOk) ref(a.code, id);
    }
}

// The arrowheads of a style record by the handles (or, in drawings of R12, the names 5, 6, 7)
// its groups give; `block` says which block record a handle is.
void arxReadDimArrows(ArxDimVars& v, const std::function<bool(int, std::string&)>& value,
                      const std::function<std::string(const std::string& handle)>& block) {
    // The names are read before the handles, so if a record has both, the handle's block name
    // replaces the plain name.
    const std::pair<int, std::string ArxDimVars::*> names[] = {
        {5, &ArxDimVars::dimblk}, {6, &ArxDimVars::dimblk1}, {7, &ArxDimVars::dimblk2}};
    std::string s;
    for (const auto& [code, member] : names)
        if (value(code, s)) v.*member = std::string(toolbase::Trim(s));
    for (const auto& a : kArrowVars)
        if (value(a.code, s)) v.*a.member = block(s);
}

// Gives 0 both for an unknown name and for a variable that style records do not hold as a plain
// value. DIMBLK therefore gives 0 here, although arxIsDimVarCode accepts its code 342.
int arxDimVarCode(const std::string& name) {
    std::string n = arxUpper(name);
    if (n == "DIMTXSTY") return kDimtxstyCode;
    const DimVar* d = findVar(n);
    return d ? d->dxfCode : 0;
}

bool arxIsDimVarCode(int code) { return code == kDimtxstyCode || arrowVar(code) || findCode(code) != nullptr; }

// The inverse of overrideOf and arxDimOverrideOf: puts one stored override into a set of
// variables. A false return means the code, the value's type or its range did not fit, and vars is
// unchanged.
bool arxApplyDimOverride(ArxDimVars& vars, const ArxDimOverride& o) {
    if (o.code == kDimtxstyCode) {
        // A null text style is refused, which is why arxDimOverridesBetween does not produce one.
        if (o.valueCode != 1005 || o.id.isNull()) return false;
        vars.dimtxsty = o.id;
        return true;
    }
    if (const ArrowVar* a = arrowVar(o.code)) {
        std::string name = o.valueCode == 1005 ? blockName(o.id) : "";
        // A null id is valid and means the default arrowhead, stored as "". An id that is set but
        // leads to no named block is refused, so a dangling reference does not turn into the
        // default.
        if (o.valueCode != 1005 || (name.empty() && !o.id.isNull())) return false;
        vars.*a->member = name;
        return true;
    }
    const DimVar* d = findCode(o.code);
    if (!d) return false;
    // 1071, the 32-bit integer code, is accepted too, but the value still has to pass the 16-bit
    // range check below.
    const bool number = o.valueCode == 1040 || o.valueCode == 1070 || o.valueCode == 1071;
    if (auto* r = std::get_if<double ArxDimVars::*>(&d->member)) {
        if (!number || !std::isfinite(o.number)) return false;
        vars.**r = o.number;
    } else if (auto* i = std::get_if<int ArxDimVars::*>(&d->member)) {
        if (!number || o.number != std::floor(o.number) || o.number < -32768 || o.number > 32767) return false;
        vars.**i = (int)o.number;
    } else {
        if (o.valueCode != 1000) return false;
        vars.*std::get<std::string ArxDimVars::*>(d->member) = o.text;
    }
    return true;
}

// Turns a name and value into the form kept on a dimension. The value first goes through setVar on
// a scratch ArxDimVars, so overrides obey the same type and range rules as styles, and the result
// is then read from the scratch fields.
bool arxDimOverrideOf(const std::string& name, const resbuf& value, AcDbDatabase* db, ArxDimOverride& out) {
    ArxDimVars vars;
    std::string n = arxUpper(name);
    if (!vars.setVar(n, value, db)) return false;
    if (n == "DIMTXSTY") {
        out = ArxDimOverride{kDimtxstyCode, 1005, 0, "", vars.dimtxsty};
        return true;
    }
    if (const ArrowVar* a = arrowVar(n)) {
        // The arrowhead's block, made in the drawing for a built-in one; "" is the closed filled.
        const std::string& want = vars.*a->member;
        AcDbObjectId id = arxArrowBlock(db, want);
        // A null id is fine for the empty name. For any other name it means no block could be had,
        // and writing it would silently select the default arrowhead.
        if (id.isNull() && !want.empty()) return false;
        out = ArxDimOverride{a->code, 1005, 0, "", id};
        return true;
    }
    const DimVar* d = findVar(n);
    if (!d || !d->dxfCode) return false;  // not kept in drawing files
    out = overrideOf(*d, vars);
    return true;
}

// Lists the overrides that turn base into wanted when applied one by one with arxApplyDimOverride.
// Equal values are left out. Blocks for changed arrowheads may be added to db on the way, so this
// is not a pure comparison.
std::vector<ArxDimOverride> arxDimOverridesBetween(const ArxDimVars& base, const ArxDimVars& wanted, AcDbDatabase* db) {
    std::vector<ArxDimOverride> out;
    for (const auto& d : dimVarTable()) {
        // Skips the arrowheads, which the next loop writes as block references.
        if (!d.dxfCode) continue;
        ArxDimOverride a = overrideOf(d, base), b = overrideOf(d, wanted);
        if (!(a == b)) out.push_back(b);
    }
    for (const auto& a : kArrowVars) {
        if (base.*a.member == wanted.*a.member) continue;
        AcDbObjectId id = arxArrowBlock(db, wanted.*a.member);
        // A change to "" is written with a null id, which resets the arrowhead to the default. A
        // name for which no block is found yields no override, so base's arrowhead stays in force.
        if (!id.isNull() || (wanted.*a.member).empty()) out.push_back(ArxDimOverride{a.code, 1005, 0, "", id});
    }
    if (!(base.dimtxsty == wanted.dimtxsty) && !wanted.dimtxsty.isNull())
        out.push_back(ArxDimOverride{kDimtxstyCode, 1005, 0, "", wanted.dimtxsty});
    return out;
}

// ---- the drawing's current dimension variables ----

Acad::ErrorStatus AcDbDatabase::setDimstyleData(const AcDbDimStyleTableRecord* rec) {
    if (!rec) return Acad::eNullObjectPointer;
    m_dimVars = static_cast<const ArxDimVars&>(*rec);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setDimstyleData(const AcDbObjectId& styleId) {
    // The id must belong to this database, because peek takes a bare handle and the same handle
    // could name another object in a different drawing.
    auto* r = styleId.database() == this ? AcDbDimStyleTableRecord::cast(peek(styleId.handle())) : nullptr;
    if (!r || r->isErased()) return Acad::eInvalidInput;
    return setDimstyleData(r);
}

// The record is newly allocated and is not added to the database, so the caller owns it. Changing
// it does not change the drawing's current values until it is passed to setDimstyleData.
Acad::ErrorStatus AcDbDatabase::getDimstyleData(AcDbDimStyleTableRecord*& rec) const {
    rec = new AcDbDimStyleTableRecord;
    static_cast<ArxDimVars&>(*rec) = m_dimVars;
    return Acad::eOk;
}

// The DIM* system variables read and write the working drawing's current values.
bool arxDimSysVar(const std::string& upperName, resbuf* out, const resbuf* in, int& rc) {
    AcDbDatabase* db = acdbCurDwg();
    if (!db || upperName.rfind("DIM", 0) != 0 || upperName == "DIMSTYLE") return false;
    const auto& n = ArxDimVars::names();
    if (std::find(n.begin(), n.end(), upperName) == n.end()) return false;
    rc = (in ? db->dimVars().setVar(upperName, *in, db) : db->dimVars().getVar(upperName, *out, db)) ? RTNORM : RTERROR;
    return true;
}

// ---- DIMSTYLE records in drawing files ----

void arxWriteDimVars(const ArxDimVars& v, const std::function<void(int, double)>& real,
                     const std::function<void(int, int)>& integer, const std::function<void(int, const std::string&)>& text) {
    for (const auto& d : dimVarTable()) {
        if (!d.dxfCode) continue;
        if (auto* r = std::get_if<double ArxDimVars::*>(&d.member)) real(d.dxfCode, v.**r);
        else if (auto* i = std::get_if<int ArxDimVars::*>(&d.member)) integer(d.dxfCode, v.**i);
        else text(d.dxfCode, v.*std::get<std::string ArxDimVars::*>(d.member));
    }
}

// The value callback looks a group up by code and returns false when the record lacks it.
// Variables without a group keep what v held on entry, so the caller's starting values act as
// defaults, apart from the two cases handled first.
void arxReadDimVars(ArxDimVars& v, const std::function<bool(int, std::string&)>& value) {
    std::string probe;
    // A record without DIMDEC means the drawing format's default of four places (a fractional
    // style then shows sixteenths, not whole inches); one of R13 and R14 gives its units as
    // DIMUNIT, stacked or not, where later ones have DIMLUNIT and DIMFRAC.
    if (!value(271, probe)) v.dimdec = 4;
    if (!value(277, probe) && value(270, probe)) {
        const long u = std::strtol(probe.c_str(), nullptr, 10);
        // Both arrays are indexed by the old DIMUNIT value, and entry 0 is a filler the range
        // check excludes. For example 6 gives DIMLUNIT 4 with DIMFRAC 2, while 4 gives DIMLUNIT 4
        // with DIMFRAC 0. This runs before the loop, so a DIMFRAC group in the record still wins.
        const int lunit[] = {2, 1, 2, 3, 4, 5, 4, 5, 6}, frac[] = {0, 0, 0, 0, 0, 0, 2, 2, 0};
        if (u >= 1 && u <= 8) v.dimlunit = lunit[u], v.dimfrac = frac[u];
    }
    for (const auto& d : dimVarTable()) {
        std::string s;
        if (!d.dxfCode || !value(d.dxfCode, s)) continue;
        char* end = nullptr;
        if (auto* r = std::get_if<double ArxDimVars::*>(&d.member)) {
            double x = std::strtod(s.c_str(), &end);
            // Text that does not start with a number leaves the variable alone instead of setting
            // it to 0, and so does a value out of range.
            if (end != s.c_str() && std::isfinite(x)) v.**r = x;
        } else if (auto* i = std::get_if<int ArxDimVars::*>(&d.member)) {
            long x = std::strtol(s.c_str(), &end, 10);
            if (end != s.c_str() && x >= -32768 && x <= 32767) v.**i = (int)x;
        } else {
            v.*std::get<std::string ArxDimVars::*>(d.member) = s;
        }
    }
}

// ---- line-type files ----

namespace {

struct LinDef {
    std::string name, comment;
    std::vector<double> dashes;
};

// "*NAME,comment" then "A,dash,dash,..." (positive a dash, negative a gap, 0 a dot). Complex
// elements in brackets are not drawn by the host; a definition that has them is refused.
bool readLin(const std::string& path, std::vector<LinDef>& defs, bool& bad) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    // Points at the last element of defs while its dash line is awaited. It is set again after
    // each push_back, since growing the vector may move the elements.
    LinDef* open = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t(toolbase::Trim(line));
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '*') {
            size_t c = t.find(',');
            // For "*DASHED,Long dashes" the comma is at 7, so the name is the 6 characters after
            // the star and the comment is the rest. Later commas stay in the comment.
            defs.push_back({toolbase::Trim(t.substr(1, c == std::string::npos ? std::string::npos : c - 1)),
                            c == std::string::npos ? "" : toolbase::Trim(t.substr(c + 1)),
                            {}});
            open = &defs.back();
            continue;
        }
        // Lines before the first header, or after a definition's dash line, are ignored until the
        // next "*".
        if (!open) continue;
        if ((t[0] != 'A' && t[0] != 'a') || t.find('[') != std::string::npos) {
            open->dashes.clear();
            open->name = "\x01" + open->name;  // unreadable: kept only to answer its name
            bad = true;
            open = nullptr;
            continue;
        }
        // Starts at the comma after the alignment letter. "A,.5,-.25" gives 0.5 and -0.25, and a
        // lone "A" gives no dashes.
        size_t pos = t.find(',');
        while (pos != std::string::npos) {
            size_t next = t.find(',', pos + 1);
            std::string f =
                toolbase::Trim(t.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1));
            char* end = nullptr;
            double d = std::strtod(f.c_str(), &end);
            // The whole field must be a finite number. "0.5x" is refused because text is left
            // over, and a trailing comma is refused because it makes an empty last field.
            if (f.empty() || *end || !std::isfinite(d)) {
                open->name = "\x01" + open->name;
                bad = true;
                break;
            }
            open->dashes.push_back(d);
            pos = next;
        }
        open = nullptr;
    }
    return true;
}

// "*" is the one wildcard understood; any other pattern must equal the whole name, ignoring case.
bool wildMatch(const std::string& pattern, const std::string& name) {
    if (pattern == "*") return true;
    return arxUpper(pattern) == arxUpper(name);
}

}  // namespace

// Loads one line type by name, or with "*" all that the file defines and the drawing lacks.
// Existing line types are not overwritten. The file is read before the table is opened, so an
// unreadable path leaves the table untouched.
Acad::ErrorStatus AcDbDatabase::loadLineTypeFile(const ACHAR* ltname, const ACHAR* fileName) {
    if (!ltname || !*ltname || !fileName) return Acad::eInvalidInput;
    std::vector<LinDef> defs;
    bool bad = false;
    if (!readLin(fileName, defs, bad)) return Acad::eFileNotFound;
    AcDbLinetypeTable* table = nullptr;
    Acad::ErrorStatus es = getLinetypeTable(table, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    Acad::ErrorStatus result = Acad::eUndefinedLineType;
    bool loaded = false, duplicate = false, unreadable = false;
    for (const auto& d : defs) {
        bool broken = !d.name.empty() && d.name[0] == '\x01';
        std::string name = broken ? d.name.substr(1) : d.name;
        if (!wildMatch(ltname, name)) continue;
        if (broken) {
            unreadable = true;
            continue;
        }
        // Records added earlier in this loop count as well, so with "*" the first of two
        // definitions of one name is kept.
        if (table->has(name.c_str())) {
            duplicate = true;
            continue;
        }
        auto* rec = new AcDbLinetypeTableRecord;
        rec->setName(name.c_str());
        rec->setComments(d.comment.c_str());
        rec->setNumDashes((int)d.dashes.size());
        for (size_t i = 0; i < d.dashes.size(); ++i) rec->setDashLengthAt((int)i, d.dashes[i]);
        if (table->add(rec) != Acad::eOk) {
            // The table did not take the record, so it is still owned here and has to be freed.
            delete rec;
            unreadable = true;
            continue;
        }
        rec->close();
        loaded = true;
        // A single name is done after its first successful load. With "*" the loop goes on through
        // the file.
        if (std::string(ltname) != "*") break;
    }
    table->close();
    // One success outweighs the other outcomes: "*" returns eOk even if some definitions were
    // duplicates or unreadable. Otherwise a duplicate is reported before an unreadable one, and
    // eUndefinedLineType means no name matched.
    if (loaded) result = Acad::eOk;
    else if (duplicate) result = Acad::eDuplicateRecordName;
    else if (unreadable) result = Acad::eBadDxfFile;
    return result;
}

// ---- groups of an entity ----

Acad::ErrorStatus arxEntityGroups(const AcDbObjectId& entity, AcDbObjectIdArray& groups) {
    AcDbDatabase* db = entity.database();
    if (entity.isNull() || !db) return Acad::eNullObjectId;
    auto* dict = AcDbDictionary::cast(db->peek(db->groupDictionaryId().handle()));
    if (!dict) return Acad::eKeyNotFound;
    AcDbDictionaryIterator* it = dict->newIterator();
    for (; !it->done(); it->next()) {
        auto* g = AcDbGroup::cast(db->peek(it->objectId().handle()));
        if (g && !g->isErased() && g->has(entity)) groups.push_back(it->objectId());
    }
    // newIterator hands over an allocated object, which must be deleted here.
    delete it;
    return Acad::eOk;
}

// ---- the host's support folder ----

std::string arxSupportFolder() {
    namespace fs = std::filesystem;
    fs::path here = arxThisInstallation().location;
    std::error_code ec;
    // Takes the first folder that holds acadiso.lin. With the installation at /a/b/c, these are
    // /a/b/c/Support and then /a/bin/Support.
    for (const fs::path& p : {here / "Support", here.parent_path().parent_path() / "bin" / "Support"})
        if (fs::is_regular_file(p / "acadiso.lin", ec)) return p.string();
    // With the file in neither place, the first folder is returned anyway, so the caller cannot
    // take the result as proof that it exists.
    return (here / "Support").string();
}

// ---- renaming a dictionary entry ----

Acad::ErrorStatus AcDbDictionary::setName(const ACHAR* oldName, const ACHAR* newName) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!oldName || !newName || !*newName) return Acad::eInvalidInput;
    int from = find(oldName);
    if (from < 0) return Acad::eKeyNotFound;
    int other = find(newName);
    // A new name that finds the entry being renamed is allowed; one that finds a different entry
    // would leave two entries under one key.
    if (other >= 0 && other != from) return Acad::eDuplicateKey;
    if (database()) database()->recordModify(this);
    m_entries[from].first = newName;
    return Acad::eOk;
}

// ---- handing an object's place over to another ----

void AcDbDatabase::replaceObject(Adesk::UInt64 handle, AcDbObject* to) {
    if (!m_objects.get(handle)) return;
    (void)m_objects.take(handle).release();
    m_objects.slot(handle).reset(to);
    ++m_changes;
}

// Gives this object's identity to newObject, so ids that referred to this one now lead to the new
// object. The new object must not be in a database yet, and this one must be open for write. On
// refusal neither object is changed.
Acad::ErrorStatus AcDbObject::handOverTo(AcDbObject* newObject, bool keepXData, bool keepExtDict) {
    AcDbDatabase* db = database();
    if (!newObject) return Acad::eNullObjectPointer;
    if (!db) return Acad::eNotInDatabase;
    if (newObject->database()) return Acad::eAlreadyInDb;
    if (newObject == this) return Acad::eInvalidInput;
    if (!m_writer) return Acad::eNotOpenForWrite;
    // Called before any field moves, while this object still has its id and its place in the
    // database.
    db->recordModify(this);
    if (keepXData) {
        resbuf* x = xData();
        newObject->setXData(x);
        acutRelRb(x);
    }
    newObject->m_id = m_id;
    newObject->m_owner = m_owner;
    newObject->m_extDict = keepExtDict ? m_extDict : AcDbObjectId();
    newObject->m_erased = m_erased;
    newObject->m_writer = true;
    newObject->m_newObject = false;
    // Must come before m_id is cleared below, since the handle is read from it. The release inside
    // replaceObject also keeps this object from being destroyed while its own method is running.
    db->replaceObject(m_id.handle(), newObject);
    m_id = AcDbObjectId();
    m_owner = AcDbObjectId();
    m_writer = false;
    // This is the success result. The object is now outside the database, and the caller has to
    // delete it; newObject stays open for write.
    return Acad::eObjectToBeDeleted;
}
