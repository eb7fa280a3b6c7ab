// Documents: each open drawing with its file, the document manager that opens, closes, locks
// and switches them, and the reactors that hear of it. The current document's database is the
// editor's and the working database.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "arx/AcDb.h"

namespace AcAp {
enum DocLockMode {
    kNone = 0x00,
    kAutoWrite = 0x01,
    kNotLocked = 0x02,
    kWrite = 0x04,
    kProtectedAutoWrite = 0x14,
    kRead = 0x20,
    kXWrite = 0x40
};
}

class AcApDocument {
public:
    AcDbDatabase* database() const { return m_db; }
    // The full path; empty for a drawing never saved.
    const ACHAR* fileName() const { return m_path.c_str(); }
    // The file's name without its folder ("Drawing1.dxf" for a new drawing).
    const ACHAR* docTitle() const { return m_title.c_str(); }
    AcDbTransactionManager* transactionManager() const;
    AcAp::DocLockMode lockMode() const { return m_locks.empty() ? AcAp::kNotLocked : m_locks.back(); }
    bool isQuiescent() const;

private:
    friend class AcApDocManager;
    AcDbDatabase* m_db = nullptr;
    bool m_owned = false;
    std::string m_path, m_title;
    std::vector<AcAp::DocLockMode> m_locks;
};

// What the user answers when a drawing with unsaved edits is to close.
enum class ArxCloseAnswer { kSave, kDiscard, kCancel };

// Sets the view (VIEWCTR, VIEWSIZE) of a drawing just opened: model space as its file left it
// (its active viewport), where that view shows any of what it draws, else its extents; an empty
// drawing, or one opened on a sheet, keeps the view as it was.
void arxShowOpenedDrawing(AcDbDatabase* db);
// Sets the current view (VIEWCTR, VIEWSIZE) to the centre and height given, or to show the box
// from |lo| to |hi| whole with the zoom margin, on the screen's proportions.
void arxSetView(const AcGePoint3d& centre, double height);
void arxSetViewToBox(const AcGePoint3d& lo, const AcGePoint3d& hi);

class AcApDocManagerReactor {
public:
    virtual ~AcApDocManagerReactor() = default;
    virtual void documentCreated(AcApDocument*) {}
    virtual void documentToBeDestroyed(AcApDocument*) {}
    virtual void documentToBeActivated(AcApDocument*) {}
    virtual void documentActivated(AcApDocument*) {}
    virtual void documentBecameCurrent(AcApDocument*) {}
    virtual void documentLockModeChanged(AcApDocument*, AcAp::DocLockMode, AcAp::DocLockMode, const ACHAR*) {}
    // The document took another path or title (saved under another name, or a recovered drawing
    // given back to the file it belongs to).
    virtual void documentRenamed(AcApDocument*) {}
};

class AcApDocumentIterator {
public:
    bool done() const { return m_i >= m_docs.size(); }
    void step() { ++m_i; }
    AcApDocument* document() const { return done() ? nullptr : m_docs[m_i]; }

private:
    friend class AcApDocManager;
    std::vector<AcApDocument*> m_docs;
    size_t m_i = 0;
};

class AcApDocManager {
public:
    ~AcApDocManager();
    AcApDocument* curDocument() const { return m_current; }
    AcApDocument* mdiActiveDocument() const { return m_current; }
    int documentCount() const { return (int)m_docs.size(); }
    // The caller deletes the iterator; it walks the documents open when it was made.
    AcApDocumentIterator* newAcApDocumentIterator() const;
    Acad::ErrorStatus setCurDocument(AcApDocument* doc, AcAp::DocLockMode mode = AcAp::kNone, bool activate = false);
    Acad::ErrorStatus activateDocument(AcApDocument* doc, bool bPassScript = false);
    // Locks nest; eLockViolation for a document another lock holds exclusively.
    Acad::ErrorStatus lockDocument(AcApDocument* doc, AcAp::DocLockMode mode = AcAp::kWrite,
                                   const ACHAR* globalCmdName = nullptr, const ACHAR* localCmdName = nullptr,
                                   bool prompt = true);
    Acad::ErrorStatus unlockDocument(AcApDocument* doc);
    // A new empty drawing, or one read from a DXF file; it becomes the current document and
    // the modules hear kLoadDwgMsg.
    Acad::ErrorStatus appContextNewDocument(const ACHAR* templateName = nullptr);
    Acad::ErrorStatus appContextOpenDocument(const ACHAR* path);
    Acad::ErrorStatus appContextCloseDocument(AcApDocument* doc);
    // Runs the function at once: the host has one context, the application's.
    void executeInApplicationContext(void (*fn)(void*), void* data);
    // The text is typed on the document's command line (blanks and line ends are Enter);
    // the document is made current first.
    Acad::ErrorStatus sendStringToExecute(AcApDocument* doc, const ACHAR* text, bool activate = true,
                                          bool wrapUpInactiveDoc = false, bool echoString = true);
    bool isDocumentActivationEnabled() const { return m_activation; }
    Acad::ErrorStatus enableDocumentActivation() { return m_activation = true, Acad::eOk; }
    Acad::ErrorStatus disableDocumentActivation() { return m_activation = false, Acad::eOk; }
    // Resource modules have no meaning here; the stack is kept for the callers' balance.
    void pushResourceHandle(void* h) { m_resources.push_back(h); }
    void popResourceHandle() {
        if (!m_resources.empty()) m_resources.pop_back();
    }
    void addReactor(AcApDocManagerReactor* r);
    void removeReactor(AcApDocManagerReactor* r);

    // The host's own: a document for a database the host program made (not deleted on close).
    AcApDocument* adoptDatabase(AcDbDatabase* db, const std::string& path);
    AcApDocument* document(const AcDbDatabase* db) const;
    // The drawing was saved under another name: its document takes the new path and title.
    void documentSavedAs(const AcDbDatabase* db, const std::string& path);
    // The drawing belongs to that file (none: it was never saved, and goes by `title`).
    void setDocumentPath(const AcDbDatabase* db, const std::string& path, const std::string& title);
    // Whether the document may close. An unedited one may; for one with unsaved edits `ask`
    // decides (given the title): kSave saves to its file, or to the name `chooseFile` gives
    // for a drawing never saved (empty: it stays open); a failed save keeps it open and says
    // why in *error.
    bool mayCloseDocument(AcApDocument* doc, const std::function<ArxCloseAnswer(const std::string&)>& ask,
                          const std::function<std::string()>& chooseFile, std::string* error = nullptr);
    void closeAll();

private:
    AcApDocument* add(AcDbDatabase* db, bool owned, const std::string& path);
    void setPath(AcApDocument* d, const std::string& path);
    std::vector<AcApDocument*> m_docs;
    AcApDocument* m_current = nullptr;
    std::vector<AcApDocManagerReactor*> m_reactors;
    std::vector<void*> m_resources;
    bool m_activation = true;
    int m_untitled = 0;
};

AcApDocManager* acDocManagerPtr();
#define acDocManager acDocManagerPtr()
