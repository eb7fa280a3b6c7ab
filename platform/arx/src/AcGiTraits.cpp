/*
 * Works out how an entity is drawn: its layer, colour, linetype dashes and whether it shows. The
 * entity's own values count first, then those its block reference hands down or those of its layer
 * record, looked up in the entity's database or else the scope's. The scope is a per-thread
 * pointer that ArxDrawScopeUse sets and puts back; it also carries the plotting flag and a list of
 * frozen layers. Call arxBlockScope while the outer scope is still current, since the reference
 * itself is resolved through it.
 */
#include "arx/AcGiTraits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "arx/AcDbInternal.h"

namespace {

// Borrowed, not owned: the scope must outlive the ArxDrawScopeUse that set it. Null outside of any
// use, which every reader here has to allow for.
thread_local const ArxDrawScope* g_scope = nullptr;

template <class R>
R* recordNamed(AcDbDatabase* db, const AcDbObjectId& table, const std::string& name) {
    // A missing database, table or name ends in null, which callers turn into their own default.
    if (!db || name.empty()) return nullptr;
    auto* t = AcDbSymbolTable::cast(db->peek(table.handle()));
    AcDbObjectId id;
    if (!t || t->getAt(name.c_str(), id) != Acad::eOk) return nullptr;
    return R::cast(db->peek(id.handle()));
}

AcDbDatabase* databaseOf(const AcDbEntity& e) {
    if (AcDbDatabase* db = e.database()) return db;
    return g_scope ? g_scope->db : nullptr;
}

bool inBlock() { return g_scope && g_scope->inBlock; }

bool same(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

int colorCode(const AcCmColor& c) {
    if (c.colorMethod() == AcCmColor::kByColor) return arxTrueColorCode((c.red() << 16) | (c.green() << 8) | c.blue());
    return c.colorIndex();
}

}  // namespace

// Reads back what colorCode gives. The flag is tested first, since a true colour would fail the
// range test; code 0 and indices above 255 have no palette entry and come out white.
unsigned arxColorCodeRgb(int code) {
    if (code & kArxTrueColor) return unsigned(code) & 0xFFFFFF;
    if (code <= 0 || code > 255) return 0xFFFFFF;
    return AcCmColor::rgbOfIndex(code);
}

const ArxDrawScope* arxCurrentDrawScope() { return g_scope; }

ArxDrawScopeUse::ArxDrawScopeUse(const ArxDrawScope& scope) : m_previous(g_scope) { g_scope = &scope; }
// Uses nest like a stack, so they must end in reverse order on the thread that began them.
ArxDrawScopeUse::~ArxDrawScopeUse() { g_scope = m_previous; }

ArxDrawScope arxDrawingScope(AcDbDatabase* db, bool plotting, const std::vector<AcDbObjectId>* frozenLayers) {
    ArxDrawScope s;
    s.db = db;
    s.plotting = plotting;
    s.frozenLayers = frozenLayers;
    return s;
}

ArxDrawScope arxBlockScope(const AcDbEntity& owner, double scale) {
    // Copying the outer scope carries its database, plotting flag and frozen layers into nested
    // blocks.
    ArxDrawScope s = g_scope ? *g_scope : ArxDrawScope{};
    if (!s.db) s.db = owner.database();
    s.layer = arxDrawLayer(owner);
    s.color = arxDrawColor(owner);
    s.linetype = arxDrawLinetype(owner);
    // Scales multiply down the nesting: a block at 2 inside one at 3 draws its dashes at 6. Zero,
    // negative and non-finite scales count as 1.
    s.scale *= std::isfinite(scale) && scale > 0 ? scale : 1;
    s.inBlock = true;
    return s;
}

std::string arxDrawLayer(const AcDbEntity& e) {
    // Contents on layer "0" of a block take the layer of the reference; from there colour,
    // linetype and visibility follow that layer too.
    if (inBlock() && std::strcmp(e.layer(), "0") == 0) return g_scope->layer;
    return e.layer();
}

int arxDrawColor(const AcDbEntity& e) {
    const AcCmColor c = e.color();
    if (c.isByBlock()) return inBlock() ? g_scope->color : 7;
    if (!c.isByLayer()) return colorCode(c);
    auto* l = recordNamed<AcDbLayerTableRecord>(databaseOf(e), databaseOf(e) ? databaseOf(e)->layerTableId() : AcDbObjectId(),
                                                arxDrawLayer(e));
    if (!l) return 7;
    const AcCmColor lc = l->color();
    // The sign of a layer's index is dropped, so -3 draws as 3; whether the layer is off is asked
    // separately in arxLayerShows.
    return lc.colorMethod() == AcCmColor::kByColor ? colorCode(lc) : std::abs(lc.colorIndex());
}

std::string arxDrawLinetype(const AcDbEntity& e) {
    const char* own = e.linetype();
    if (same(own, "ByBlock")) return inBlock() ? g_scope->linetype : "Continuous";
    // An empty linetype name falls through and is treated as ByLayer.
    if (!same(own, "ByLayer") && *own) return own;
    AcDbDatabase* db = databaseOf(e);
    auto* l = recordNamed<AcDbLayerTableRecord>(db, db ? db->layerTableId() : AcDbObjectId(), arxDrawLayer(e));
    if (!l) return "Continuous";
    auto* lt = l->linetypeObjectId().isNull() ? nullptr
                                              : AcDbLinetypeTableRecord::cast(db->peek(l->linetypeObjectId().handle()));
    return lt ? lt->name() : "Continuous";
}

std::vector<double> arxLinePattern(const AcDbEntity& e) {
    std::string name = arxDrawLinetype(e);
    if (same(name.c_str(), "Continuous")) return {};
    AcDbDatabase* db = databaseOf(e);
    auto* lt = recordNamed<AcDbLinetypeTableRecord>(db, db ? db->linetypeTableId() : AcDbObjectId(), name);
    // Written as a negation so that a NaN length is refused too. An empty pattern means an
    // unbroken line.
    if (!lt || lt->numDashes() == 0 || !(lt->patternLength() > 0)) return {};
    // A record was found, so db is not null here. With an LTSCALE of 0.5, an entity scale of 2 and
    // a block scale of 3, a dash of 4 becomes 12.
    double scale = (db->ltscale() > 0 ? db->ltscale() : 1) * (e.linetypeScale() > 0 ? e.linetypeScale() : 1) *
                   (g_scope ? g_scope->scale : 1);
    std::vector<double> out;
    for (int i = 0; i < lt->numDashes(); ++i) out.push_back(lt->dashLengthAt(i) * scale);
    return out;
}

bool arxLayerShows(AcDbDatabase* db, const std::string& layer) {
    if (!db && g_scope) db = g_scope->db;
    auto* l = recordNamed<AcDbLayerTableRecord>(db, db ? db->layerTableId() : AcDbObjectId(), layer);
    // An unknown layer hides nothing.
    if (!l) return true;
    if (l->isOff() || arxLayerFrozen(db, layer)) return false;
    // Definition points of dimensions show on the screen but never plot.
    return !(g_scope && g_scope->plotting && (!l->isPlottable() || same(l->name(), "Defpoints")));
}

bool arxLayerFrozen(AcDbDatabase* db, const std::string& layer) {
    if (!db && g_scope) db = g_scope->db;
    auto* l = recordNamed<AcDbLayerTableRecord>(db, db ? db->layerTableId() : AcDbObjectId(), layer);
    if (!l) return false;
    if (l->isFrozen()) return true;
    // A layer can also be frozen for the current scope alone, through its list.
    if (g_scope && g_scope->frozenLayers)
        for (const auto& id : *g_scope->frozenLayers)
            if (id == l->objectId()) return true;
    return false;
}

bool arxShows(const AcDbEntity& e) { return arxLayerShows(databaseOf(e), arxDrawLayer(e)); }

bool arxMayShow(const AcDbEntity& e) {
    // A reference on a layer that is off is still visited, as its contents may lie on layers that
    // show; only freezing hides the whole block.
    if (AcDbBlockReference::cast(&e)) return !arxLayerFrozen(databaseOf(e), arxDrawLayer(e));
    return arxShows(e);
}

void arxDrawEntity(AcGiPrimitives& gi, const AcDbEntity& e) {
    // The caller's pattern is put back afterwards, so an entity drawn in the midst of another
    // leaves the outer one's dashes as they were.
    std::vector<double> outer = gi.linePattern();
    gi.setLinePattern(arxLinePattern(e));
    e.draw(gi);
    gi.setLinePattern(std::move(outer));
}

double arxCeltscale(AcDbDatabase* db) {
    if (!db) return 1;
    auto it = db->headerValues().find("$CELTSCALE");
    if (it == db->headerValues().end()) return 1;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    // Text with no leading number, zero, negative and overflowing values all give 1; "0.5" gives
    // 0.5.
    return end != it->second.c_str() && std::isfinite(v) && v > 0 ? v : 1;
}
