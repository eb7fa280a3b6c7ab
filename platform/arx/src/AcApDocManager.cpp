/*
 * Keeps the list of open drawings and the one that is current, and takes drawings through opening,
 * saving before a close, and closing. A new or opened drawing goes through add, which lists and
 * announces it, then setCurDocument, which hands its database to the editor, and then a message to
 * the loaded modules. appContextCloseDocument runs the other way: modules and reactors hear of the
 * close while the document still exists, then the editor lets go of the database, and only then
 * are the objects deleted. Reactors are called from a copy of their list, so a callback may add or
 * remove reactors.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "arx/AcAp.h"
#include "arx/AcEdModule.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbInternal.h"
#include "arx/AcEd.h"
#include "arx/AcHost.h"
#include "arx/AcMenu.h"
#include "arx/AcPlot.h"
#include "toolbase/AtomicFile.h"
#include "toolbase/SystemError.h"

// Made at the first call and destroyed at program exit, when the destructor closes what is still
// open.
AcApDocManager* acDocManagerPtr() {
    static AcApDocManager m;
    return &m;
}

AcDbTransactionManager* AcApDocument::transactionManager() const { return m_db ? m_db->transactionManager() : nullptr; }

// There is one editor, and it works on the current document, so a document that is not current is
// quiescent whatever the editor does.
bool AcApDocument::isQuiescent() const {
    return acDocManagerPtr()->curDocument() != this || !ArxEditor::instance().busy();
}

AcApDocManager::~AcApDocManager() { closeAll(); }

// The iterator gets its own list, so opening or closing documents does not disturb a walk, but a
// document closed meanwhile leaves a dangling pointer in it. The caller owns the iterator.
AcApDocumentIterator* AcApDocManager::newAcApDocumentIterator() const {
    auto* it = new AcApDocumentIterator;
    it->m_docs = m_docs;
    return it;
}

AcApDocument* AcApDocManager::document(const AcDbDatabase* db) const {
    for (auto* d : m_docs)
        if (d->m_db == db) return d;
    return nullptr;
}

// A null or already registered reactor is ignored, so a reactor hears an event once however often
// it was added.
void AcApDocManager::addReactor(AcApDocManagerReactor* r) {
    if (r && std::find(m_reactors.begin(), m_reactors.end(), r) == m_reactors.end()) m_reactors.push_back(r);
}

void AcApDocManager::removeReactor(AcApDocManagerReactor* r) {
    m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), r), m_reactors.end());
}

// Lists the document but does not make it current; the callers do that. `owned` decides whether
// closing deletes the database.
AcApDocument* AcApDocManager::add(AcDbDatabase* db, bool owned, const std::string& path) {
    auto* d = new AcApDocument;
    d->m_db = db;
    d->m_owned = owned;
    setPath(d, path);
    m_docs.push_back(d);
    // The document has its title and is in the list by now, so a callback can find it by its
    // database. A reactor that an earlier callback removes is still called in this round and must
    // still exist.
    for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors)) r->documentCreated(d);
    return d;
}

// An empty path takes the next number, and numbers are not reused: with the counter at 2 the title
// is "Drawing3.dxf". A path "/a/plan.dxf" gives "plan.dxf".
void AcApDocManager::setPath(AcApDocument* d, const std::string& path) {
    d->m_path = path;
    d->m_title = path.empty() ? "Drawing" + std::to_string(++m_untitled) + ".dxf"
                              : std::filesystem::path(path).filename().string();
}

void AcApDocManager::documentSavedAs(const AcDbDatabase* db, const std::string& path) {
    if (AcApDocument* d = document(db); d && !path.empty()) {
        setPath(d, path);
        for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors)) r->documentRenamed(d);
    }
}

// A path wins, and the title then comes from its file name. With neither path nor title the
// drawing gets a fresh numbered title. Reactors are told in each case.
void AcApDocManager::setDocumentPath(const AcDbDatabase* db, const std::string& path, const std::string& title) {
    AcApDocument* d = document(db);
    if (!d) return;
    if (!path.empty() || title.empty()) {
        setPath(d, path);
    } else {
        // A title without a path: the drawing shows a name but has no file of its own.
        d->m_path.clear();
        d->m_title = title;
    }
    for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors)) r->documentRenamed(d);
}

// Only decides, and saves if asked to; the caller does the closing. An unmodified drawing passes
// without a question. `error` is filled when a save is refused or fails with a reason; a cancel,
// or no name chosen for an unnamed drawing, leaves it as it was.
bool AcApDocManager::mayCloseDocument(AcApDocument* doc,
                                      const std::function<ArxCloseAnswer(const std::string&)>& ask,
                                      const std::function<std::string()>& chooseFile, std::string* error) {
    if (!doc || !doc->m_db || !doc->m_db->isModified()) return true;
    switch (ask(doc->m_title)) {
    case ArxCloseAnswer::kDiscard: return true;
    case ArxCloseAnswer::kCancel: return false;
    case ArxCloseAnswer::kSave: break;
    }
    // The document's own path comes before the file name its database remembers.
    std::string path = !doc->m_path.empty() ? doc->m_path : doc->m_db->fileName();
    // Another name for a drawing that has none, or whose file may not be replaced (read-only);
    // one the save would refuse is told, and another asked.
    const auto another = [&] {
        return toolbase::AskWritableName([&](const std::string&) { return chooseFile(); }, arxTellSaveRefusal);
    };
    if (path.empty()) {
        path = another();
    } else if (const int refused = toolbase::SaveRefusal(path)) {
        arxTellSaveRefusal(path, refused);
        // Kept for the message, since `path` is overwritten by the next choice.
        const std::string refusedPath = path;
        path = another();
        // Not closed: the drawing is still unsaved, which the close says.
        if (path.empty() && error) *error = "无法保存: " + refusedPath + " (" + toolbase::ErrorText(refused) + ")";
    }
    if (path.empty()) return false;
    std::string why;
    if (!arxSaveDrawing(doc->m_db, path, why)) {
        if (error && !why.empty()) *error = "无法保存: " + path + " (" + why + ")";
        return false;
    }
    // The new name is taken only after the save succeeded; a failed one leaves path and title as
    // they were.
    setPath(doc, path);
    return true;
}

// The database stays the caller's: closing the document does not delete it. For a database already
// listed its document is returned and `path` is ignored.
AcApDocument* AcApDocManager::adoptDatabase(AcDbDatabase* db, const std::string& path) {
    if (!db) return nullptr;
    if (AcApDocument* d = document(db)) return d;
    AcApDocument* d = add(db, false, path);
    if (!m_current) setCurDocument(d, AcAp::kNone, true);
    return d;
}

// A null doc is allowed and leaves the editor without a database. Reactors hear
// documentToBeActivated while the old document is still current, and documentBecameCurrent once
// the editor has the new database. With m_activation off the document still becomes current,
// without the two activation calls.
Acad::ErrorStatus AcApDocManager::setCurDocument(AcApDocument* doc, AcAp::DocLockMode mode, bool activate) {
    if (doc && std::find(m_docs.begin(), m_docs.end(), doc) == m_docs.end()) return Acad::eInvalidInput;
    if (activate && doc && m_activation)
        for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors)) r->documentToBeActivated(doc);
    m_current = doc;
    ArxEditor::instance().setDatabase(doc ? doc->m_db : nullptr);
    for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors)) r->documentBecameCurrent(doc);
    if (activate && doc && m_activation)
        for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors)) r->documentActivated(doc);
    // The document is already current here, so an error from the lock does not undo the switch. A
    // lock taken needs its own unlockDocument.
    if (doc && mode != AcAp::kNone) return lockDocument(doc, mode);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::activateDocument(AcApDocument* doc, bool) {
    if (!m_activation) return Acad::eNotApplicable;
    return setCurDocument(doc, AcAp::kNone, true);
}

// Locks form a stack per document. Shared modes nest freely, while kXWrite is granted only on a
// document with no lock and then blocks further ones, a second kXWrite included.
Acad::ErrorStatus AcApDocManager::lockDocument(AcApDocument* doc, AcAp::DocLockMode mode, const ACHAR* globalCmdName,
                                               const ACHAR*, bool) {
    if (!doc || std::find(m_docs.begin(), m_docs.end(), doc) == m_docs.end()) return Acad::eInvalidInput;
    // An exclusive lock admits nothing else; a further lock while one is held is nested.
    if (!doc->m_locks.empty() && (doc->m_locks.back() == AcAp::kXWrite || mode == AcAp::kXWrite))
        return Acad::eLockViolation;
    AcAp::DocLockMode before = doc->lockMode();
    // kNone is stored as kAutoWrite, so a successful call leaves an entry for unlockDocument to
    // take off.
    doc->m_locks.push_back(mode == AcAp::kNone ? AcAp::kAutoWrite : mode);
    for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors))
        r->documentLockModeChanged(doc, before, doc->lockMode(), globalCmdName ? globalCmdName : "");
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::unlockDocument(AcApDocument* doc) {
    if (!doc || std::find(m_docs.begin(), m_docs.end(), doc) == m_docs.end()) return Acad::eInvalidInput;
    if (doc->m_locks.empty()) return Acad::eNotApplicable;
    AcAp::DocLockMode before = doc->lockMode();
    doc->m_locks.pop_back();
    for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors)) r->documentLockModeChanged(doc, before, doc->lockMode(), "");
    return Acad::eOk;
}

// Without a template the database stays as constructed. A template that cannot be read ends the
// call before a document is listed or a reactor called.
Acad::ErrorStatus AcApDocManager::appContextNewDocument(const ACHAR* templateName) {
    auto* db = new AcDbDatabase;
    if (templateName && *templateName) {
        Acad::ErrorStatus es = db->dxfIn(templateName);
        if (es != Acad::eOk) {
            delete db;
            return es;
        }
    }
    AcApDocument* d = add(db, true, "");
    setCurDocument(d, AcAp::kNone, true);
    acrxDynamicLinker()->sendToAll(AcRx::kLoadDwgMsg);
    return Acad::eOk;
}

namespace {

// The view the drawing's file left it in: the centre and height of its active viewport (the
// VPORT record "*ACTIVE"); false where the file gives none.
bool savedView(AcDbDatabase* db, AcGePoint3d& centre, double& height) {
    auto* table = AcDbSymbolTable::cast(db->peek(db->viewportTableId().handle()));
    AcDbObjectId id;
    if (!table || table->getAt("*ACTIVE", id) != Acad::eOk) return false;
    const AcDbObject* vport = db->peek(id.handle());
    const ArxDxfRecord* r = vport ? vport->dxfRecord() : nullptr;
    const size_t c = r ? r->find(12) : ArxDxfRecord::npos, h = r ? r->find(40) : ArxDxfRecord::npos;
    // Both the centre (12) and the height (40) are needed; half a view is no view.
    if (c == ArxDxfRecord::npos || h == ArxDxfRecord::npos) return false;
    centre = r->point(c);
    height = r->real(h);
    // The outputs are already overwritten when this fails, so callers must go by the result. A
    // height of zero or below would show nothing.
    return std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(height) && height > 0;
}

}  // namespace

namespace {
// The screen's width over its height.
double screenAspect() {
    resbuf sz{};
    acedGetVar("SCREENSIZE", &sz);
    // A screen without a height counts as square, which avoids a division by zero.
    return sz.resval.rpoint[1] > 0 ? sz.resval.rpoint[0] / sz.resval.rpoint[1] : 1;
}
}  // namespace

// Does nothing when a layout is current or model space has no drawn extents. Otherwise the saved
// view is used if it overlaps the drawing's box, and the whole box is shown if not. With height
// 10, aspect 2 and centre (0, 0) the view covers x from -10 to 10, so a drawing that starts at x =
// 12 is shown whole instead.
void arxShowOpenedDrawing(AcDbDatabase* db) {
    AcGePoint3d lo, hi, centre;
    if (db->currentSpaceId() != db->modelSpaceId() ||
        arxDrawnExtents(db, db->modelSpaceId(), false, lo, hi) != Acad::eOk)
        return;
    const double aspect = screenAspect();
    double height = 0;
    const bool saved = savedView(db, centre, height);
    const double halfW = height * aspect / 2, halfH = height / 2;
    if (!saved || centre.x + halfW < lo.x || centre.x - halfW > hi.x || centre.y + halfH < lo.y ||
        centre.y - halfH > hi.y)
        arxSetViewToBox(lo, hi);
    else
        arxSetView(centre, height);
}

void arxSetView(const AcGePoint3d& centre, double height) {
    resbuf v{};
    v.restype = RT3DPOINT;
    v.resval.rpoint[0] = centre.x, v.resval.rpoint[1] = centre.y, v.resval.rpoint[2] = 0;
    acedSetVar("VIEWCTR", &v);
    v.restype = RTREAL;
    v.resval.rreal = height;
    acedSetVar("VIEWSIZE", &v);
}

// The height must also hold the box's width: a box 100 by 20 at aspect 2 needs max(20, 100 / 2) =
// 50, before the margin is added on both sides. The floor of 1e-6 keeps a box of a single point
// from giving a height of zero.
void arxSetViewToBox(const AcGePoint3d& lo, const AcGePoint3d& hi) {
    const double aspect = screenAspect();
    arxSetView({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0},
               std::max({hi.y - lo.y, (hi.x - lo.x) / aspect, 1e-6}) * (1 + 2 * kArxZoomMargin));
}

Acad::ErrorStatus AcApDocManager::appContextOpenDocument(const ACHAR* path) {
    if (!path || !*path) return Acad::eInvalidInput;
    auto* db = new AcDbDatabase;
    ArxDxfReport report;
    Acad::ErrorStatus es = arxDxfIn(db, path, &report);
    // Why a drawing does not open, and what was changed or could not be kept reading one, are
    // the user's to see.
    for (const auto& w : report.warnings) acutPrintf("\n%s: %s", path, w.c_str());
    // A loss that already stands among the warnings is not printed twice.
    for (const auto& l : report.lost)
        if (std::find(report.warnings.begin(), report.warnings.end(), l) == report.warnings.end())
            acutPrintf("\n%s: %s", path, l.c_str());
    if (!report.lost.empty()) acutPrintf("\n%s: 保存覆盖此文件前将先询问。", path);
    if (es != Acad::eOk) {
        if (!report.error.empty()) acutPrintf("\n无法打开图形 %s: %s", path, report.error.c_str());
        delete db;
        return es;
    }
    AcApDocument* d = add(db, true, path);
    setCurDocument(d, AcAp::kNone, true);
    // Needs the document to be current, since the view variables act on the editor's drawing.
    arxShowOpenedDrawing(db);
    acrxDynamicLinker()->sendToAll(AcRx::kLoadDwgMsg);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::appContextCloseDocument(AcApDocument* doc) {
    auto it = std::find(m_docs.begin(), m_docs.end(), doc);
    if (it == m_docs.end()) return Acad::eInvalidInput;
    // The modules take leave of the drawing while it is still the current one.
    AcApDocument* previous = m_current;
    if (m_current != doc) setCurDocument(doc);
    acrxDynamicLinker()->sendToAll(AcRx::kUnloadDwgMsg);
    for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors)) r->documentToBeDestroyed(doc);
    // Searched anew, because the modules and reactors called above may have changed the list and
    // made `it` invalid.
    m_docs.erase(std::find(m_docs.begin(), m_docs.end(), doc));
    // Closing a background drawing returns to the one that was current; closing the current one
    // goes to the last in the list, or to none.
    AcApDocument* next = previous != doc ? previous : (m_docs.empty() ? nullptr : m_docs.back());
    setCurDocument(next, AcAp::kNone, next != nullptr);
    // Its temporary graphics go with it, not on to the drawing that follows.
    arxClearGrVectors(doc->m_db);
    // The editor must forget the database before it is deleted below.
    ArxEditor::instance().forgetDatabase(doc->m_db);
    if (doc->m_owned) delete doc->m_db;
    delete doc;
    return Acad::eOk;
}

// Closes from the last document to the first and asks nothing about unsaved changes. Unlike
// appContextCloseDocument it sends the modules no message and makes no other document current in
// between.
void AcApDocManager::closeAll() {
    while (!m_docs.empty()) {
        AcApDocument* d = m_docs.back();
        for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors)) r->documentToBeDestroyed(d);
        m_docs.pop_back();
        arxClearGrVectors(d->m_db);
        ArxEditor::instance().forgetDatabase(d->m_db);
        if (d->m_owned) delete d->m_db;
        delete d;
    }
    if (m_current) {
        m_current = nullptr;
        ArxEditor::instance().setDatabase(nullptr);
    }
}

// Runs fn at once and returns after it.
void AcApDocManager::executeInApplicationContext(void (*fn)(void*), void* data) {
    if (fn) fn(data);
}

Acad::ErrorStatus AcApDocManager::sendStringToExecute(AcApDocument* doc, const ACHAR* text, bool activate, bool, bool) {
    if (!doc || !text || std::find(m_docs.begin(), m_docs.end(), doc) == m_docs.end()) return Acad::eInvalidInput;
    if (doc != m_current) setCurDocument(doc, AcAp::kNone, activate);
    std::string t;
    // Line ends become the separator of macros: "LINE\r\n0,0\n" turns into "LINE;0,0;".
    for (const char* c = text; *c; ++c)
        if (*c != '\r') t += *c == '\n' ? ';' : *c;
    ArxEditor::instance().sendToCommandLine(arxMacroAnswers(t));
    return Acad::eOk;
}
