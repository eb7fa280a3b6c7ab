/*
 * Keeps page setups and layouts, lists the printers, papers and style tables they may name, and
 * turns a page setup into a PDF file or a print job. The validator changes a setup's device,
 * paper, style sheet and plot options after checking them, and reads printers through a cached
 * list that the first device query fills. Layouts live in a dictionary of the drawing, made with
 * its default entries on first use, and the drawing's current layout name decides which space is
 * current. To plot, arxPlotSettingsOf turns the setup into page size, window and pens, and
 * arxPlotToFile passes these on; arxPlotToDevice runs the same path into a temporary file and
 * sends that to CUPS.
 */
#include "arx/AcDbPlot.h"
#include "arx/AcEdModule.h"
#include "toolbase/Trim.h"
#include "winapi/Profile.h"

#include <cups/cups.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <strings.h>
#include <unistd.h>

ACRX_DXF_DEFINE_MEMBERS(AcDbPlotSettings, AcDbObject, "PLOTSETTINGS", "")
ACRX_DXF_DEFINE_MEMBERS(AcDbLayout, AcDbPlotSettings, "LAYOUT", "")

namespace {

// These two names stand beside real printer names in the device list and are stored in page
// setups, so they are compared exactly. Neither can be sent to CUPS, and arxPlotToDevice refuses
// both.
const char* const kNoDevice = "None";
const char* const kPdfDevice = "PDF file";

// Papers of "PDF file" and of printers that do not describe their media. Margins are what an
// office printer leaves unprinted; the long side first.
const ArxMedia kPaperTable[] = {
    {"A0", 1189, 841, 10, 10, 10, 10},     {"A1", 841, 594, 10, 10, 10, 10},
    {"A2", 594, 420, 10, 10, 10, 10},      {"A3", 420, 297, 10, 10, 10, 10},
    {"A4", 297, 210, 5, 5, 5, 5},          {"Letter", 279.4, 215.9, 6.35, 6.35, 6.35, 6.35},
    {"Legal", 355.6, 215.9, 6.35, 6.35, 6.35, 6.35}, {"Tabloid", 431.8, 279.4, 6.35, 6.35, 6.35, 6.35},
    {"ANSI C", 558.8, 431.8, 6.35, 6.35, 6.35, 6.35}, {"ANSI D", 863.6, 558.8, 6.35, 6.35, 6.35, 6.35},
    {"ANSI E", 1117.6, 863.6, 6.35, 6.35, 6.35, 6.35},
};

// Offered for every drawing, ahead of the tables found in the drawing's folder.
const char* const kStyleSheets[] = {"acad.ctb", "monochrome.ctb"};

bool sameIgnoringCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The printer's name for a paper turned into the table's where the table has it ("iso_a3_..."
// is "A3"), so a frame's paper finds its match on every device.
std::string canonicalName(const char* pwg, double w, double h) {
    // Compares long side with long side, so orientation does not matter, and allows less than 1 mm
    // of difference on each. A sheet of 297 x 420 therefore becomes "A3"; a size outside the table
    // keeps the printer's name.
    for (const auto& m : kPaperTable)
        if (std::fabs(std::max(w, h) - m.width) < 1 && std::fabs(std::min(w, h) - m.height) < 1) return m.name;
    return pwg;
}

// Asks CUPS for the papers of one printer. An unknown printer, or one that gives no details,
// yields an empty list, which mediaOf replaces by the table.
std::vector<ArxMedia> printerMedia(const std::string& printer) {
    std::vector<ArxMedia> out;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
    if (!dest) return out;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        int n = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
        for (int i = 0; i < n; ++i) {
            cups_size_t s;
            if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &s)) continue;
            // CUPS gives sizes and margins in hundredths of a millimetre, so 21000 is 210 mm.
            double w = s.width / 100.0, h = s.length / 100.0;
            if (w <= 0 || h <= 0) continue;
            // Stored long side first: a portrait sheet's margins turn with it.
            ArxMedia m{canonicalName(s.media, w, h), std::max(w, h), std::min(w, h), 0, 0, 0, 0};
            // A portrait sheet is laid on its side by a clockwise quarter turn: its bottom edge
            // becomes the left one, its right edge the bottom, its top the right and its left the
            // top. The margins must move in the same way as the sides, or the unprinted strips
            // would lie along the wrong edges.
            if (w >= h)
                m.left = s.left / 100.0, m.bottom = s.bottom / 100.0, m.right = s.right / 100.0, m.top = s.top / 100.0;
            else
                m.left = s.bottom / 100.0, m.bottom = s.right / 100.0, m.right = s.top / 100.0, m.top = s.left / 100.0;
            // Several media of a printer can come down to one table name, and papers are looked up
            // by name, so the first one stays and later ones are dropped.
            bool dup = std::any_of(out.begin(), out.end(), [&](const ArxMedia& o) { return o.name == m.name; });
            if (!dup) out.push_back(m);
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return out;
}

}  // namespace

// ---- plot settings and layouts ----

AcDbPlotSettings::AcDbPlotSettings(bool modelType) {
    m_d.modelType = modelType;
    m_d.device = kNoDevice;
    m_d.media = "A3";
    // The index follows the order of kPaperTable and must change with it, since the name "A3" is
    // set separately above.
    const ArxMedia& a3 = kPaperTable[3];
    m_d.paperW = a3.width, m_d.paperH = a3.height;
    m_d.marginL = a3.left, m_d.marginB = a3.bottom, m_d.marginR = a3.right, m_d.marginT = a3.top;
}

Acad::ErrorStatus AcDbPlotSettings::setPlotSettingsName(const ACHAR* name) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // A null name is taken as empty here, while setLayoutName refuses both null and empty names.
    m_d.name = name ? name : "";
    return Acad::eOk;
}

void AcDbPlotSettings::getPlotPaperSize(double& width, double& height) const {
    width = m_d.paperW, height = m_d.paperH;
}

void AcDbPlotSettings::getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const {
    left = m_d.marginL, bottom = m_d.marginB, right = m_d.marginR, top = m_d.marginT;
}

void AcDbPlotSettings::getPlotWindowArea(double& xmin, double& ymin, double& xmax, double& ymax) const {
    xmin = m_d.winXmin, ymin = m_d.winYmin, xmax = m_d.winXmax, ymax = m_d.winYmax;
}

Acad::ErrorStatus AcDbPlotSettings::setPlotHidden(bool on) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_d.plotHidden = on;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPlotSettings::setPlotPlotStyles(bool on) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_d.plotPlotStyles = on;
    return Acad::eOk;
}

// Copies the whole setup, then puts back what belongs to the target. The model flag is kept for
// any target, the setup name only when the target is a layout. A layout's tab name, block and tab
// order lie outside m_d, so they are not touched.
Acad::ErrorStatus AcDbPlotSettings::copyFrom(const AcRxObject* other) {
    auto* o = AcDbPlotSettings::cast(other);
    if (!o) return Acad::eNotThatKindOfClass;
    if (!writable()) return Acad::eNotOpenForWrite;
    // A layout keeps its own name and space: only the page setup travels.
    std::string name = m_d.name;
    // Has to be saved before the assignment below overwrites m_d.
    bool modelType = m_d.modelType;
    m_d = o->m_d;
    if (AcDbLayout::cast(this)) m_d.name = name;
    m_d.modelType = modelType;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayout::setLayoutName(const ACHAR* name) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!name || !*name) return Acad::eInvalidInput;
    m_layoutName = name;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayout::setBlockTableRecordId(const AcDbObjectId& id) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_block = id;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayout::setTabOrder(int order) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_tabOrder = order;
    return Acad::eOk;
}

namespace {

// The named object dictionary's entry `key`, a dictionary made when missing; `fill` runs once
// on a new one, open for write.
template <class Fill>
Acad::ErrorStatus namedDictionary(AcDbDatabase* db, const char* key, AcDbDictionary*& dict, AcDb::OpenMode mode,
                                  Fill fill) {
    // Cleared first, so each early return leaves the caller with a null pointer instead of an old
    // one.
    dict = nullptr;
    if (!db) return Acad::eInvalidInput;
    AcDbDictionary* nod = nullptr;
    // Looks with read access first and opens for write only when the entry is missing, so finding
    // an existing dictionary needs no write access to the named object dictionary.
    Acad::ErrorStatus es = db->getNamedObjectsDictionary(nod, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    AcDbObjectId id;
    bool have = nod->getAt(key, id) == Acad::eOk;
    nod->close();
    if (!have) {
        if ((es = db->getNamedObjectsDictionary(nod, AcDb::kForWrite)) != Acad::eOk) return es;
        auto* d = new AcDbDictionary;
        // Once setAt succeeds the drawing owns the new dictionary, and it is closed instead of
        // deleted. After a failure it still belongs to this function, which must delete it.
        es = nod->setAt(key, d, id);
        nod->close();
        if (es != Acad::eOk) {
            delete d;
            return es;
        }
        fill(db, d);
        d->close();
    }
    // A dictionary just made has been closed by now and is opened again by its id, so old and new
    // ones both reach the caller in the mode it asked for. The caller closes it.
    return acdbOpenObject(dict, id, mode);
}

// Adds one layout under its own name as the key. As with the dictionary above, the object is
// closed if it was accepted and deleted if not.
void addLayout(AcDbDictionary* dict, const char* name, const AcDbObjectId& space, int tab, bool model) {
    auto* l = new AcDbLayout(model);
    l->setLayoutName(name);
    l->setPlotSettingsName("");
    l->setBlockTableRecordId(space);
    l->setTabOrder(tab);
    AcDbObjectId id;
    if (dict->setAt(name, l, id) == Acad::eOk)
        l->close();
    else
        delete l;
}

}  // namespace

Acad::ErrorStatus arxGetPlotSettingsDictionary(AcDbDatabase* db, AcDbDictionary*& dict, AcDb::OpenMode mode) {
    // A new plot settings dictionary starts empty, so the fill step does nothing.
    return namedDictionary(db, "ACAD_PLOTSETTINGS", dict, mode, [](AcDbDatabase*, AcDbDictionary*) {});
}

Acad::ErrorStatus arxGetLayoutDictionary(AcDbDatabase* db, AcDbDictionary*& dict, AcDb::OpenMode mode) {
    // A drawing without layouts gets two: "Model" on model space as tab 0, and "Layout1" on paper
    // space as tab 1. This happens on the first request, even one for reading.
    return namedDictionary(db, "ACAD_LAYOUT", dict, mode, [](AcDbDatabase* d, AcDbDictionary* dict) {
        addLayout(dict, "Model", d->modelSpaceId(), 0, true);
        addLayout(dict, "Layout1", d->paperSpaceId(), 1, false);
    });
}

namespace {
// The working database can itself be null, so callers still have to cope with a null result.
AcDbDatabase* orWorking(AcDbDatabase* db) { return db ? db : acdbHostApplicationServices()->workingDatabase(); }
}  // namespace

// Derives the space from the current layout's name each time instead of storing an id. A layout
// that is missing, erased or of model type, or whose block is gone, falls back to model space, so
// a stale name does no harm.
AcDbObjectId AcDbDatabase::currentSpaceId() const {
    auto* self = const_cast<AcDbDatabase*>(this);
    // Settles the usual case before the lookup, which may otherwise create the layout dictionary.
    if (m_currentLayout == "Model") return m_modelSpace;
    const AcDbObjectId id =
        acdbHostApplicationServices()->layoutManager()->findLayoutNamed(m_currentLayout.c_str(), self);
    auto* l = id.isNull() ? nullptr : AcDbLayout::cast(peek(id.handle()));
    if (!l || l->isErased() || l->modelType()) return m_modelSpace;
    auto* block = AcDbBlockTableRecord::cast(peek(l->getBlockTableRecordId().handle()));
    return block && !block->isErased() ? l->getBlockTableRecordId() : m_modelSpace;
}

// Compares the names the layouts hold, not the dictionary's keys, and ignores case. A null id
// means no match, a null name or a dictionary that could not be opened.
AcDbObjectId AcDbLayoutManager::findLayoutNamed(const ACHAR* name, AcDbDatabase* db) {
    AcDbDictionary* dict = nullptr;
    if (!name || arxGetLayoutDictionary(orWorking(db), dict, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId found;
    for (const auto& [key, id] : dict->entries()) {
        AcDbObjectPointer<AcDbLayout> l(id, AcDb::kForRead);
        if (l && sameIgnoringCase(l->layoutName(), name)) {
            // Leaves the loop instead of returning, so the dictionary is closed on this path too.
            found = id;
            break;
        }
    }
    dict->close();
    return found;
}

Acad::ErrorStatus AcDbLayoutManager::setCurrentLayout(const ACHAR* name, AcDbDatabase* db) {
    db = orWorking(db);
    AcDbObjectId id = findLayoutNamed(name, db);
    // This also catches a null database, for which findLayoutNamed finds nothing, before db is
    // used below.
    if (id.isNull()) return Acad::eKeyNotFound;
    AcDbObjectPointer<AcDbLayout> l(id, AcDb::kForRead);
    if (!l) return l.openStatus();
    // Stores the layout's own spelling, not the caller's. Any model layout is stored as "Model",
    // the exact text currentSpaceId tests first.
    db->m_currentLayout = l->modelType() ? "Model" : l->layoutName();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayoutManager::getActiveLayoutName(std::string& name, AcDbDatabase* db) {
    db = orWorking(db);
    if (!db) return Acad::eInvalidInput;
    // A sheet deleted or renamed since it was made current leaves model space current.
    name = db->currentSpaceId() == db->modelSpaceId() ? "Model" : db->m_currentLayout;
    return Acad::eOk;
}

AcDbPlotSettingsValidator* AcDbHostApplicationServices::plotSettingsValidator() const {
    // One validator serves the whole process, so its cached printer list is shared by all
    // drawings.
    static AcDbPlotSettingsValidator v;
    return &v;
}

AcDbLayoutManager* AcDbHostApplicationServices::layoutManager() const {
    static AcDbLayoutManager m;
    return &m;
}

// ---- printers ----

std::vector<ArxPrinter> arxPrinters(std::string* error) {
    std::vector<ArxPrinter> out;
    // Asked of the server directly: the destination list of the library would also browse the
    // network for printers, which takes seconds on every plot.
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char* const attrs[] = {"printer-name", "printer-type"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, attrs);
    // cupsDoRequest frees the request it is given, so only the response is left to delete here.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // Status codes up to this one are the successful ones of IPP; anything above is an error, even
    // when a response came back.
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        // No printers at all is a normal answer.
        if (error && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) *error = cupsLastErrorString();
        ippDelete(response);
        return out;
    }
    std::string def;
    // If the server names no default or cannot be asked, `def` stays empty and no printer is
    // marked as default; the list is still returned.
    if (ipp_t* r = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT); ipp_t* d = cupsDoRequest(CUPS_HTTP_DEFAULT, r, "/")) {
        if (ipp_attribute_t* a = ippFindAttribute(d, "printer-name", IPP_TAG_NAME)) def = ippGetString(a, 0, nullptr);
        ippDelete(d);
    }
    ArxPrinter cur;
    bool have = false;
    // Ends the printer being collected. Groups without a printer name, such as the one that opens
    // the response, add nothing, and `cur` is reset so that no value carries over to the next
    // printer.
    auto flush = [&] {
        if (have && !cur.name.empty()) {
            cur.isDefault = cur.name == def;
            out.push_back(cur);
        }
        cur = ArxPrinter();
        have = false;
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        if (!ippGetName(a)) {  // the separator between printers
            flush();
            continue;
        }
        std::string n = ippGetName(a);
        if (n == "printer-name") {
            cur.name = ippGetString(a, 0, nullptr), have = true;
        } else if (n == "printer-type") {
            cur.remote = (ippGetInteger(a, 0) & CUPS_PRINTER_REMOTE) != 0;
        }
    }
    // No separator needs to follow the last printer, so it has to be added here.
    flush();
    ippDelete(response);
    return out;
}

// ---- the validator ----

std::vector<ArxMedia> AcDbPlotSettingsValidator::mediaOf(const std::string& device) {
    std::vector<ArxMedia> m;
    if (device != kPdfDevice && device != kNoDevice && !device.empty()) m = printerMedia(device);
    if (m.empty()) m.assign(std::begin(kPaperTable), std::end(kPaperTable));
    return m;
}

Acad::ErrorStatus AcDbPlotSettingsValidator::plotDeviceList(std::vector<std::string>& devices) {
    // The first call queries the server; later ones use the cached list, so a printer added
    // meanwhile shows after refreshLists.
    if (!m_fresh) refreshLists(nullptr);
    devices = {kNoDevice, kPdfDevice};
    for (const auto& p : m_printers) devices.push_back(p.name);
    return Acad::eOk;
}

namespace {

// The style tables beside a drawing: the .ctb files of its folder, by their names.
std::vector<std::string> drawingStyleTables(const AcDbDatabase* db) {
    std::vector<std::string> out;
    if (!db || db->fileName().empty()) return out;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields an empty range instead of
    // an exception, and so no tables.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(db->fileName()).parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        // The length test leaves out a file called just ".ctb" and keeps the substr offset in
        // range.
        if (name.size() > 4 && sameIgnoringCase(name.substr(name.size() - 4), ".ctb") && e.is_regular_file(ec))
            out.push_back(name);
    }
    // Directories come in no fixed order; sorting keeps the list the same from call to call.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Returns the full path with the file's spelling on disk, whatever the case of `name`, or an empty
// string when the folder has no such table.
std::string arxDrawingStyleTable(const AcDbDatabase* db, const std::string& name) {
    for (const auto& t : drawingStyleTables(db))
        if (sameIgnoringCase(t, name)) return (std::filesystem::path(db->fileName()).parent_path() / t).string();
    return {};
}

// Reads the table only to learn whether it can be read. An empty result means there is nothing to
// report: the file is absent or reads well. Otherwise the message gives the file, the reason and
// what is used instead.
std::string arxStyleTableProblem(const AcDbDatabase* db, const std::string& name) {
    const std::string file = arxDrawingStyleTable(db, name);
    ArxPlotStyleTable table;
    std::string why;
    if (file.empty() || arxReadPlotStyleTable(file, table, &why)) return {};
    const bool host = std::any_of(std::begin(kStyleSheets), std::end(kStyleSheets),
                                  [&](const char* t) { return sameIgnoringCase(t, name); });
    return "打印样式表 " + file + " 无法读取 (" + why + "), 按" +
           (host ? "主机自带的 " + name : std::string(" acad.ctb (颜色按图形)")) + " 打印。";
}

// Unpacks a colour-based style table and takes from it a colour and a line weight per colour
// index. `table` is assigned only after all checks have passed, so on failure the caller's value
// stays as it was. The reason goes to `error` if one is given.
bool arxReadPlotStyleTable(const std::string& path, ArxPlotStyleTable& table, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::ifstream f(path, std::ios::binary);
    if (!f) return fail("无法读取");
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A header of 60 bytes ("PIAFILEVERSION_2.0,CTBVER1,compress", "pmzlibcodec" and the check
    // sum, the text's length and the compressed length), then the text, zlib-compressed.
    constexpr size_t kHeader = 60;
    if (bytes.size() < kHeader || bytes.compare(0, 14, "PIAFILEVERSION") != 0) return fail("不是打印样式表文件");
    if (bytes.substr(0, 48).find("CTBVER") == std::string::npos) return fail("不是按颜色的打印样式表 (.ctb)");
    // Reads four bytes, lowest first. The casts to unsigned char matter where char is signed: a
    // byte of 0x80 or more would otherwise be extended with ones and spoil the higher bytes.
    auto word = [&](size_t at) {
        return uint32_t((unsigned char)bytes[at]) | uint32_t((unsigned char)bytes[at + 1]) << 8 |
               uint32_t((unsigned char)bytes[at + 2]) << 16 | uint32_t((unsigned char)bytes[at + 3]) << 24;
    };
    const uint32_t length = word(52);
    // The length comes from the file and sets the size of the buffer below, so it is limited to 16
    // MiB before anything is allocated.
    if (length == 0 || length > (1u << 24)) return fail("打印样式表的长度无效");
    std::string text(length, '\0');
    // Goes in as the room available and comes back as the number of bytes written. A text longer
    // than the header says does not fit and is reported as damaged; a shorter one is cut to its
    // real length below.
    uLongf got = length;
    if (uncompress(reinterpret_cast<Bytef*>(text.data()), &got, reinterpret_cast<const Bytef*>(bytes.data() + kHeader),
                   uLong(bytes.size() - kHeader)) != Z_OK)
        return fail("打印样式表已损坏");
    text.resize(got);
    // Blocks "name{ ... }" and lines "name=value"; the styles are numbered from 0 for colour 1.
    std::istringstream in(text);
    std::vector<std::string> open;  // the blocks the line stands in
    std::map<int, long long> colour, weightIndex;
    std::map<int, double> weights;  // the line weight table, by index
    int style = -1;
    for (std::string line; std::getline(in, line);) {
        const std::string t(toolbase::Trim(line));
        if (t.empty()) continue;
        if (t.back() == '{') {
            open.push_back(std::string(toolbase::Trim(t.substr(0, t.size() - 1))));
            // For "plot_style{" followed by "0{" the stack is two deep, style becomes 0 and its
            // values are stored under colour 1.
            if (open.size() == 2 && open[0] == "plot_style") style = std::atoi(open[1].c_str());
            continue;
        }
        if (t == "}") {
            if (!open.empty()) open.pop_back();
            continue;
        }
        const size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        const std::string key(toolbase::Trim(t.substr(0, eq))), value(toolbase::Trim(t.substr(eq + 1)));
        // The depth tells which block a line belongs to, as the same keys may appear in others.
        // Entries of the weight table are kept by index, and styles refer to them by that index,
        // so they are joined only after the whole text is read and the order of the blocks does
        // not matter.
        if (open.size() == 1 && open[0] == "custom_lineweight_table") {
            weights[std::atoi(key.c_str())] = std::atof(value.c_str());
        } else if (open.size() == 2 && open[0] == "plot_style" && style >= 0 && style < 255) {
            // "mode_color" is stored whenever it comes, "color" only while the style has no colour
            // yet. So "mode_color" wins in either order.
            if (key == "mode_color" || (key == "color" && !colour.count(style + 1)))
                colour[style + 1] = std::atoll(value.c_str());
            else if (key == "lineweight") weightIndex[style + 1] = std::atoll(value.c_str());
        }
    }
    if (colour.empty() && weightIndex.empty()) return fail("打印样式表中没有按颜色的样式");
    table = {};
    for (const auto& [index, value] : colour) {
        // The colour's kind in its top byte: an RGB colour, or a colour index; the object's own
        // colour (by layer, by block, or -1) gives none.
        const uint32_t v = uint32_t(value);
        const uint32_t kind = v >> 24, rgb = v & 0xFFFFFF;
        if (v == 0xFFFFFFFFu || rgb == 0xFFFFFF) continue;
        if (kind == 0xC2) table.colours[index] = rgb;
        else if (kind == 0xC3 && rgb >= 1 && rgb <= 255) table.colours[index] = AcCmColor::rgbOfIndex(int(rgb));
    }
    for (const auto& [index, at] : weightIndex) {
        auto w = weights.find(int(at));
        // An index outside the weight table, or one whose weight is zero, leaves the colour
        // without an entry, so the table sets no weight for it.
        if (w != weights.end() && w->second > 0) table.weights[index] = w->second;
    }
    return true;
}

Acad::ErrorStatus AcDbPlotSettingsValidator::plotStyleSheetList(std::vector<std::string>& sheets) {
    // The host's sheets come first, and a file of the same name beside the drawing is not listed
    // twice. It still takes effect when plotting, as arxPlotSettingsOf looks in the drawing's
    // folder first.
    sheets.assign(std::begin(kStyleSheets), std::end(kStyleSheets));
    // The working drawing's own tables, beside it.
    for (const auto& t : drawingStyleTables(acdbHostApplicationServices()->workingDatabase()))
        if (std::none_of(sheets.begin(), sheets.end(), [&](const std::string& s) { return sameIgnoringCase(s, t); }))
            sheets.push_back(t);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPlotSettingsValidator::canonicalMediaNameList(const AcDbPlotSettings* ps,
                                                                    std::vector<std::string>& names) {
    names.clear();
    if (!ps) return Acad::eInvalidInput;
    for (const auto& m : mediaOf(ps->plotCfgName())) names.push_back(m.name);
    return Acad::eOk;
}

// Finds a paper by exact name among those of the setup's device; `media` is written only on
// success.
Acad::ErrorStatus AcDbPlotSettingsValidator::getMedia(const AcDbPlotSettings* ps, const ACHAR* name, ArxMedia& media) {
    if (!ps || !name) return Acad::eInvalidInput;
    for (const auto& m : mediaOf(ps->plotCfgName()))
        if (m.name == name) {
            media = m;
            return Acad::eOk;
        }
    return Acad::eInvalidInput;
}

void AcDbPlotSettingsValidator::refreshLists(AcDbPlotSettings*) {
    m_printers = arxPrinters();
    // Stops plotDeviceList from asking the server again.
    m_fresh = true;
}

namespace {
// Name, size and margins always change together, so a setup cannot hold one paper's name with
// another's measures.
void takeMedia(AcDbPlotSettings::Data& d, const ArxMedia& m) {
    d.media = m.name;
    d.paperW = m.width, d.paperH = m.height;
    d.marginL = m.left, d.marginB = m.bottom, d.marginR = m.right, d.marginT = m.top;
}
}  // namespace

Acad::ErrorStatus AcDbPlotSettingsValidator::setPlotCfgName(AcDbPlotSettings* ps, const ACHAR* device,
                                                            const ACHAR* media) {
    if (!ps || !device) return Acad::eInvalidInput;
    if (!ps->isWriteEnabled()) return Acad::eNotOpenForWrite;
    std::vector<std::string> devices;
    plotDeviceList(devices);
    if (std::find(devices.begin(), devices.end(), device) == devices.end()) return Acad::eInvalidInput;
    // Everything is checked before the first write, so a refused device or paper leaves the setup
    // as it was.
    std::vector<ArxMedia> list = mediaOf(device);
    // Without a paper from the caller the present one is kept if the new device has it. A setup on
    // "A3" moved to a printer without A3 gets that printer's first paper; a paper the caller named
    // but the device lacks is an error instead.
    std::string want = media && *media ? media : ps->m_d.media;
    auto it = std::find_if(list.begin(), list.end(), [&](const ArxMedia& m) { return m.name == want; });
    if (it == list.end()) {
        if (media && *media) return Acad::eInvalidInput;
        it = list.begin();
    }
    ps->m_d.device = device;
    takeMedia(ps->m_d, *it);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPlotSettingsValidator::setCanonicalMediaName(AcDbPlotSettings* ps, const ACHAR* media) {
    if (!ps || !media) return Acad::eInvalidInput;
    if (!ps->isWriteEnabled()) return Acad::eNotOpenForWrite;
    ArxMedia m;
    if (getMedia(ps, media, m) != Acad::eOk) return Acad::eInvalidInput;
    takeMedia(ps->m_d, m);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPlotSettingsValidator::setCurrentStyleSheet(AcDbPlotSettings* ps, const ACHAR* sheet) {
    if (!ps || !sheet) return Acad::eInvalidInput;
    if (!ps->isWriteEnabled()) return Acad::eNotOpenForWrite;
    std::vector<std::string> sheets;
    plotStyleSheetList(sheets);
    for (const auto& s : sheets)
        if (sameIgnoringCase(s, sheet)) {
            // Stores the spelling from the list, so "ACAD.CTB" is kept as "acad.ctb".
            ps->m_d.styleSheet = s;
            return Acad::eOk;
        }
    return Acad::eInvalidInput;
}

// Makes setters that differ only in field and accepted range. A null setup is refused first, then
// one not open for write, then a bad value, and the field is written last.
#define ARX_SIMPLE_SETTER(NAME, TYPE, FIELD, VALID)                                 \
    Acad::ErrorStatus AcDbPlotSettingsValidator::NAME(AcDbPlotSettings* ps, TYPE v) { \
        if (!ps) return Acad::eInvalidInput;                                        \
        if (!ps->isWriteEnabled()) return Acad::eNotOpenForWrite;                   \
        if (!(VALID)) return Acad::eInvalidInput;                                   \
        ps->m_d.FIELD = v;                                                          \
        return Acad::eOk;                                                           \
    }

// An enum variable can hold a number with no enumerator, for instance after a cast, hence the
// range checks. The scale setter is narrower and takes just fit to paper and 1:1; the two flags
// need no check.
ARX_SIMPLE_SETTER(setPlotPaperUnits, AcDbPlotSettings::PlotPaperUnits, units, v >= 0 && v <= 2)
ARX_SIMPLE_SETTER(setPlotType, AcDbPlotSettings::PlotType, type, v >= 0 && v <= 5)
ARX_SIMPLE_SETTER(setPlotRotation, AcDbPlotSettings::PlotRotation, rotation, v >= 0 && v <= 3)
ARX_SIMPLE_SETTER(setStdScaleType, AcDbPlotSettings::StdScaleType, scale,
                  v == AcDbPlotSettings::kScaleToFit || v == AcDbPlotSettings::k1_1)
ARX_SIMPLE_SETTER(setUseStandardScale, bool, useStandardScale, true)
ARX_SIMPLE_SETTER(setPlotCentered, bool, centered, true)
#undef ARX_SIMPLE_SETTER

Acad::ErrorStatus AcDbPlotSettingsValidator::setPlotWindowArea(AcDbPlotSettings* ps, double xmin, double ymin,
                                                               double xmax, double ymax) {
    if (!ps) return Acad::eInvalidInput;
    if (!ps->isWriteEnabled()) return Acad::eNotOpenForWrite;
    // Infinite or NaN corners and windows without width or height are refused, since no scale can
    // be worked out from them.
    if (!std::isfinite(xmin) || !std::isfinite(ymin) || !std::isfinite(xmax) || !std::isfinite(ymax) ||
        std::fabs(xmax - xmin) <= 0 || std::fabs(ymax - ymin) <= 0)
        return Acad::eInvalidInput;
    // The corners may come in any order. Points (50, 80) and (10, 20) are stored as 10 to 50 and
    // 20 to 80, so readers can count on the minimum being below the maximum.
    ps->m_d.winXmin = std::min(xmin, xmax), ps->m_d.winXmax = std::max(xmin, xmax);
    ps->m_d.winYmin = std::min(ymin, ymax), ps->m_d.winYmax = std::max(ymin, ymax);
    return Acad::eOk;
}

// ---- pen weights ----

bool arxParsePenWeights(const std::string& text, std::map<int, double>& weights) {
    // Collected apart and moved over at the end, so one bad item refuses the whole text and leaves
    // `weights` alone. An empty text is valid and gives an empty map.
    std::map<int, double> out;
    std::istringstream in(text);
    for (std::string item; in >> item;) {
        int colour = 0;
        double mm = 0;
        char end = 0;
        // The extra %c catches trailing characters: "7=0.35" reads two values and passes,
        // "7=0.35x" reads three and fails. Colours run from 1 to 255 and weights from above 0 to 2
        // mm; writing the test as !(mm > 0) refuses NaN as well.
        if (std::sscanf(item.c_str(), "%d=%lf%c", &colour, &mm, &end) != 2 || colour < 1 || colour > 255 ||
            !(mm > 0) || mm > 2)
            return false;
        out[colour] = mm;
    }
    weights = std::move(out);
    return true;
}

// Writes the form arxParsePenWeights reads, in order of colour, as in "1=0.25 7=0.5". An empty map
// gives an empty text.
std::string arxPenWeightsText(const std::map<int, double>& weights) {
    std::string s;
    for (const auto& [colour, mm] : weights) {
        char b[48];
        std::snprintf(b, sizeof b, "%s%d=%g", s.empty() ? "" : " ", colour, mm);
        s += b;
    }
    return s;
}

namespace {
// Sheet names are matched without regard to case elsewhere, so the profile key is lowered to give
// every spelling the same pens.
std::string sheetKey(std::string sheet) {
    for (auto& c : sheet) c = (char)std::tolower((unsigned char)c);
    return sheet;
}
}  // namespace

std::map<int, double> arxPenWeights(const std::string& styleSheet) {
    std::map<int, double> w;
    // The parse result can be ignored, because a stored text that does not parse leaves `w` empty,
    // the same as no pens set.
    arxParsePenWeights(arxAppProfile().getString("PlotStyles", sheetKey(styleSheet), ""), w);
    return w;
}

bool arxSetPenWeights(const std::string& styleSheet, const std::map<int, double>& weights) {
    return arxAppProfile().writeString("PlotStyles", sheetKey(styleSheet), arxPenWeightsText(weights));
}

// ---- plotting a page setup ----

void arxSheetExtents(const AcDbLayout* layout, AcGePoint3d& lo, AcGePoint3d& hi) {
    const auto& d = layout->data();
    // Paper sizes and margins are stored in millimetres whatever the setup's units are, so only
    // the result is converted.
    const double f = d.units == AcDbPlotSettings::kInches ? 1 / 25.4 : 1;
    const bool turned = d.rotation == AcDbPlotSettings::k90degrees || d.rotation == AcDbPlotSettings::k270degrees;
    const double w = (turned ? d.paperH : d.paperW) * f, h = (turned ? d.paperW : d.paperH) * f;
    const double left = (turned ? d.marginB : d.marginL) * f, bottom = (turned ? d.marginL : d.marginB) * f;
    lo = AcGePoint3d(-left, -bottom, 0);
    hi = AcGePoint3d(w - left, h - bottom, 0);
}

namespace {

// A point is 1/72 inch and an inch 25.4 mm.
constexpr double kPointsPerMm = 72.0 / 25.4;

}  // namespace

Acad::ErrorStatus arxPlotSettingsOf(AcDbDatabase* db, const AcDbPlotSettings* ps, ArxPlotSettings& s,
                                    ArxPlotReport* report) {
    const auto& d = ps->data();
    // Checked first because the margin is divided by the page's shorter side further down.
    if (d.paperW <= 0 || d.paperH <= 0) {
        if (report) report->error = "页面设置没有纸张";
        return Acad::eInvalidInput;
    }
    bool turned = d.rotation == AcDbPlotSettings::k90degrees || d.rotation == AcDbPlotSettings::k270degrees;
    double pageW = turned ? d.paperH : d.paperW, pageH = turned ? d.paperW : d.paperH;
    // The page is measured in points: A3 at 420 x 297 mm becomes 1191 x 842. A quarter turn swaps
    // the sides, a half turn does not.
    s.widthPx = int(std::lround(pageW * kPointsPerMm));
    s.heightPx = int(std::lround(pageH * kPointsPerMm));
    double margin = std::max({d.marginL, d.marginB, d.marginR, d.marginT});
    // A fraction of the shorter side, taken from the widest of the four margins: 10 mm on A3 gives
    // 10 / 297, about 0.034.
    s.margin = margin / std::min(pageW, pageH);
    // The drawing's own table of that name, beside it, before the host's of the name: its colours
    // and line weights, the pens the user gave for it over its weights.
    ArxPlotStyleTable own;
    const std::string file = arxDrawingStyleTable(db, d.styleSheet);
    // A table that fails to read leaves `own` empty, so no colours or weights of it slip into the
    // plot. The setup then falls back to the host's sheet of that name, with a warning in the
    // report.
    const bool ownTable = !file.empty() && arxReadPlotStyleTable(file, own);
    if (!file.empty() && !ownTable && report) report->warnings.push_back(arxStyleTableProblem(db, d.styleSheet));
    s.monochrome = !ownTable && sameIgnoringCase(d.styleSheet, "monochrome.ctb");
    s.penMm = ownTable ? own.weights : std::map<int, double>{};
    s.penColours = own.colours;
    // Runs after the table's weights are in place, so the user's pens replace them colour by
    // colour and the others stay.
    for (const auto& [index, mm] : arxPenWeights(d.styleSheet)) s.penMm[index] = mm;
    s.unitsPerMm = kPointsPerMm;
    // A layout plots its sheet; as the layout, or at 1:1 of anything but a window, the whole
    // paper onto the page, one sheet unit a millimetre (or an inch) of paper.
    if (auto* layout = AcDbLayout::cast(ps); layout && !layout->modelType()) {
        // A paper space layout draws from its own block; for anything else s.space keeps its
        // initial value.
        s.space = layout->getBlockTableRecordId();
        if (d.type == AcDbPlotSettings::kLayout ||
            (d.type != AcDbPlotSettings::kWindow && d.useStandardScale && d.scale == AcDbPlotSettings::k1_1)) {
            // The window is the whole sheet, unprinted edges included, so the margin must be zero
            // or the sheet would be shrunk a second time. This branch returns early, which keeps
            // the window and 1:1 steps below from altering it.
            s.useWindow = true;
            arxSheetExtents(layout, s.windowMin, s.windowMax);
            s.margin = 0;
            return Acad::eOk;
        }
    }
    if (d.type == AcDbPlotSettings::kWindow) {
        s.useWindow = true;
        s.windowMin = AcGePoint3d(d.winXmin, d.winYmin, 0);
        s.windowMax = AcGePoint3d(d.winXmax, d.winYmax, 0);
    }
    if (d.useStandardScale && d.scale == AcDbPlotSettings::k1_1) {
        // One drawing unit a millimetre: the printable area around the window's (or the
        // drawing's) centre.
        AcGePoint3d lo = s.windowMin, hi = s.windowMax;
        // A window plot already has its centre. Otherwise the drawn extents are needed, and a
        // drawing that has none cannot be placed, so the call fails.
        if (!s.useWindow && (!db || arxDrawnExtents(db, s.space, true, lo, hi) != Acad::eOk))
            return Acad::eInvalidExtents;
        double cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
        // Half the page less the margin on each side. For A3 with 10 mm margins that is 200 by
        // 138.5, so the window becomes 400 x 277 units around the centre and fills the printable
        // area at one unit per millimetre.
        double hw = pageW / 2 - margin, hh = pageH / 2 - margin;
        s.useWindow = true;
        s.windowMin = AcGePoint3d(cx - hw, cy - hh, 0);
        s.windowMax = AcGePoint3d(cx + hw, cy + hh, 0);
    }
    return Acad::eOk;
}

Acad::ErrorStatus arxPlotToFile(AcDbDatabase* db, const AcDbPlotSettings* ps, const std::string& pdfPath,
                                ArxPlotReport* report) {
    if (!db || !ps) return Acad::eInvalidInput;
    ArxPlotSettings s;
    Acad::ErrorStatus es = arxPlotSettingsOf(db, ps, s, report);
    if (es != Acad::eOk) return es;
    return arxPlotPdf(db, pdfPath, s, report);
}

Acad::ErrorStatus arxPlotToDevice(AcDbDatabase* db, const AcDbPlotSettings* ps, const std::string& title,
                                  ArxPlotReport* report) {
    if (!db || !ps) return Acad::eInvalidInput;
    std::string device = ps->plotCfgName();
    // Refused before any temporary file is made, as these names have no CUPS queue behind them.
    if (device.empty() || device == kNoDevice || device == kPdfDevice) {
        if (report) report->error = "\"" + device + "\" 不是打印机";
        return Acad::eInvalidInput;
    }
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    // Falls back to a fixed folder when the system names no usable temporary one.
    if (ec) dir = "/tmp";
    std::string tmp = (dir / ("arxplot-" + std::to_string(getpid()) + "-XXXXXX")).string();
    // mkstemp writes the final name over the X characters, so it needs a writable buffer that ends
    // in a zero byte.
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        if (report) report->error = "无法建立临时打印文件";
        return Acad::eFileAccessErr;
    }
    // mkstemp has created the file and so reserved the name. The plot writes to it by path, so the
    // descriptor is not needed.
    close(fd);
    std::string file(name.data());
    Acad::ErrorStatus es = arxPlotToFile(db, ps, file, report);
    if (es == Acad::eOk) {
        // The call returns a job number, with 0 for failure, after the file's contents have gone
        // to the server. That is why the file can be removed below while the job may still be
        // waiting.
        int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, device.c_str(), file.c_str(), title.c_str(), 0, nullptr);
        if (job <= 0) {
            if (report) report->error = device + ": " + cupsLastErrorString();
            es = Acad::eNotApplicable;
        }
    }
    // Runs whether the plot and the job worked or not, so no temporary file is left behind on
    // those paths. The error code keeps a failed removal from throwing or changing the result.
    std::filesystem::remove(file, ec);
    return es;
}
