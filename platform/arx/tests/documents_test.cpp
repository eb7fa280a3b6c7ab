// Documents: opened, switched, locked and closed by the document manager with its reactors
// told; commands typed into a document; the editor reactor hears every command.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "arx/AcAp.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbInternal.h"
#include "arx/AcEd.h"
#include "arx/AcPlot.h"
#include "arx_test_support.h"
#include "testsupport/Process.h"

namespace fs = std::filesystem;

namespace {

// One object listens to both the document manager and the editor, so the events of the two land in
// a single list in the order they were told and a whole sequence can be compared at once. Titles
// and command names are copied into strings on arrival, so an entry stays readable after its
// document is gone.
struct Log : AcApDocManagerReactor, AcEditorReactor {
    std::vector<std::string> events;
    void documentCreated(AcApDocument* d) override { events.push_back(std::string("created ") + d->docTitle()); }
    void documentToBeDestroyed(AcApDocument* d) override { events.push_back(std::string("destroyed ") + d->docTitle()); }
    void documentActivated(AcApDocument* d) override { events.push_back(std::string("activated ") + d->docTitle()); }
    void commandWillStart(const ACHAR* c) override { events.push_back(std::string("start ") + c); }
    void commandEnded(const ACHAR* c) override { events.push_back(std::string("ended ") + c); }
    void commandCancelled(const ACHAR* c) override { events.push_back(std::string("cancelled ") + c); }
    void unknownCommand(const ACHAR* c) override { events.push_back(std::string("unknown ") + c); }
};

// Walks two documents, one adopted from a local database and one opened from a file, through
// opening, locking, a sent command and closing. State is checked after each stage, and the list
// gathered by Log is compared at the end, so a step added or moved here changes the expected list
// too.
TEST(Documents, OpenSwitchLockAndClose) {
    AcApDocManager* dm = acDocManager;
    Log log;
    dm->addReactor(&log);
    acedEditor->addReactor(&log);
    fs::path file = fs::temp_directory_path() / ("arx_docs_" + std::to_string(::getpid()) + ".dxf");
    {
        // The scope ends this database before its file is opened below; what the manager opens
        // comes from the disk alone.
        AcDbDatabase other;
        addToModelSpace(other, new AcDbLine({0, 0, 0}, {1, 1, 0}));
        ASSERT_EQ(other.dxfOut(file.c_str()), Acad::eOk);
    }
    // The drawing is a local of the test and is adopted, not opened, so closing its document must
    // leave the database itself alone.
    AcDbDatabase db;
    AcApDocument* first = dm->adoptDatabase(&db, "");
    ASSERT_EQ(dm->curDocument(), first);
    EXPECT_EQ(ArxEditor::instance().database(), &db);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), &db);

    // A failed open adds no document and leaves no trace in the log either: the expected list goes
    // straight from the first document's activation to the creation of the second.
    EXPECT_NE(dm->appContextOpenDocument("/nonexistent/x.dxf"), Acad::eOk);
    EXPECT_EQ(dm->documentCount(), 1);
    ASSERT_EQ(dm->appContextOpenDocument(file.c_str()), Acad::eOk);
    AcApDocument* second = dm->curDocument();
    ASSERT_NE(second, first);
    EXPECT_EQ(std::string(second->fileName()), file.string());
    EXPECT_EQ(std::string(second->docTitle()), file.filename().string());
    EXPECT_EQ(ArxEditor::instance().database(), second->database());
    EXPECT_EQ(dm->document(second->database()), second);

    // The caller owns the iterator, hence the unique_ptr. It gives the documents in the order they
    // were added, whichever is current.
    std::unique_ptr<AcApDocumentIterator> it(dm->newAcApDocumentIterator());
    std::vector<AcApDocument*> seen;
    for (; !it->done(); it->step()) seen.push_back(it->document());
    EXPECT_EQ(seen, (std::vector<AcApDocument*>{first, second}));

    // Locks nest; an exclusive one admits no other.
    EXPECT_EQ(second->lockMode(), AcAp::kNotLocked);
    // Write, then read: lockMode answers with the lock taken last, kRead. The refused kXWrite adds
    // nothing to the count, so two unlocks succeed and the third finds nothing to release.
    EXPECT_EQ(dm->lockDocument(second, AcAp::kWrite), Acad::eOk);
    EXPECT_EQ(dm->lockDocument(second, AcAp::kRead), Acad::eOk);
    EXPECT_EQ(second->lockMode(), AcAp::kRead);
    EXPECT_EQ(dm->lockDocument(second, AcAp::kXWrite), Acad::eLockViolation);
    EXPECT_EQ(dm->unlockDocument(second), Acad::eOk);
    EXPECT_EQ(dm->unlockDocument(second), Acad::eOk);
    EXPECT_EQ(dm->unlockDocument(second), Acad::eNotApplicable);

    // A string sent to the first document runs there.
    ASSERT_EQ(dm->sendStringToExecute(first, "SETVAR USERI1 7\n"), Acad::eOk);
    EXPECT_EQ(dm->curDocument(), first);
    resbuf v;
    ASSERT_EQ(acedGetVar("USERI1", &v), RTNORM);
    EXPECT_EQ(v.resval.rint, 7);
    // Two ways for a command not to end normally: SETVAR cancelled at its first prompt is told as
    // started and cancelled, without an end, while a name no command has is told as unknown,
    // without a start.
    ArxEditor::instance().queueAnswers({"SETVAR", "*cancel*", "NOSUCH"});
    ArxEditor::instance().runScript();

    // Closing the current document makes the other current; the adopted drawing stays.
    dm->setCurDocument(second, AcAp::kNone, true);
    // The log fixes the order inside a close: the document going is told as destroyed first, then
    // the one that takes its place as activated. Closing the same one again is refused, since the
    // manager no longer holds it.
    ASSERT_EQ(dm->appContextCloseDocument(second), Acad::eOk);
    EXPECT_EQ(dm->curDocument(), first);
    EXPECT_EQ(dm->appContextCloseDocument(second), Acad::eInvalidInput);
    // With no document left there is nothing to activate, so the sequence ends with a destruction.
    // The reactors come off after this call, or that last event would be missed, and before log
    // goes out of scope, or the lists would keep pointers to a dead object.
    dm->closeAll();
    EXPECT_EQ(dm->curDocument(), nullptr);
    EXPECT_EQ(ArxEditor::instance().database(), nullptr);
    dm->removeReactor(&log);
    acedEditor->removeReactor(&log);

    std::string title = file.filename().string();
    std::vector<std::string> expected = {"created Drawing1.dxf", "activated Drawing1.dxf",
                                         "created " + title, "activated " + title,
                                         "activated Drawing1.dxf", "start SETVAR", "ended SETVAR",
                                         "start SETVAR", "cancelled SETVAR", "unknown NOSUCH",
                                         "activated " + title, "destroyed " + title, "activated Drawing1.dxf",
                                         "destroyed Drawing1.dxf"};
    // The untitled number depends on what ran before in this process.
    for (auto& e : log.events)
        if (e.find("Drawing") != std::string::npos) e = e.substr(0, e.find("Drawing")) + "Drawing1.dxf";
    EXPECT_EQ(log.events, expected);
    fs::remove(file);
}

// SAVEAS gives the document the new name (the window's title shows it); a save that fails
// leaves the name it had.
// A drawing opened shows: the view its file left it in where that shows any of it (ezdxf's
// active viewport set on the drawing), else its extents (ezdxf's viewport left about the origin,
// the drawing 10 km away).
TEST(Documents, ADrawingOpensShowingWhatItDraws) {
    LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
    const fs::path dir = fs::temp_directory_path() / ("arx_docs_view_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The line's middle is (10050, 5025), the same point the saved viewport is centred on. Both
    // kinds therefore expect the same centre, and the view's height tells them apart.
    const std::string make =
        "import ezdxf,sys\n"
        "doc = ezdxf.new('R2010')\n"
        "doc.modelspace().add_line((10000, 5000), (10100, 5050))\n"
        "if sys.argv[2] == 'saved': doc.set_modelspace_vport(height=30, center=(10050, 5025))\n"
        "doc.saveas(sys.argv[1])\n";
    {
        std::ofstream f(dir / "make.py");
        f << make;
    }
    // ASSERT macros need a function returning void, so the results go out through references. A
    // failed one leaves this lambda only; h then keeps its 0 and the height check below fails too.
    auto view = [](AcGePoint3d& c, double& h) {
        resbuf ctr{}, size{};
        ASSERT_EQ(acedGetVar("VIEWCTR", &ctr), RTNORM);
        ASSERT_EQ(acedGetVar("VIEWSIZE", &size), RTNORM);
        c = {ctr.resval.rpoint[0], ctr.resval.rpoint[1], 0};
        h = size.resval.rreal;
    };
    for (const char* kind : {"saved", "away"}) {
        SCOPED_TRACE(kind);
        const fs::path dxf = dir / (std::string(kind) + ".dxf");
        const auto r = lumora::testing::RunPython((dir / "make.py").string() + " " + dxf.string() + " " + kind);
        ASSERT_TRUE(r.ok()) << r.said();
        ASSERT_EQ(acDocManager->appContextOpenDocument(dxf.c_str()), Acad::eOk);
        AcGePoint3d c;
        double h = 0;
        view(c, h);
        EXPECT_NEAR(c.x, 10050, 1e-6);
        EXPECT_NEAR(c.y, 5025, 1e-6);
        resbuf sz{};
        acedGetVar("SCREENSIZE", &sz);
        // Width over height of the window in pixels, read from the host so that the expected
        // height follows the window's real size.
        const double aspect = sz.resval.rpoint[0] / sz.resval.rpoint[1];
        // Saved: its 30 units; else the extents, 100 × 50, with the zoom's margin.
        EXPECT_NEAR(h, std::string(kind) == "saved" ? 30 : std::max(50.0, 100 / aspect) * (1 + 2 * kArxZoomMargin),
                    1e-6);
        acDocManager->appContextCloseDocument(acDocManager->curDocument());
    }
    fs::remove_all(dir);
}

// An empty name on adoption gives a document with a made-up title and an empty fileName. The first
// SAVEAS goes to a folder that was never created and so fails, and both must stay as they were;
// the second succeeds and changes both.
TEST(Documents, SaveAsRenamesTheDocumentOnlyWhenSaved) {
    AcApDocManager* dm = acDocManager;
    fs::path dir = fs::temp_directory_path() / ("arx_saveas_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    AcDbDatabase db;
    AcApDocument* doc = dm->adoptDatabase(&db, "");
    ASSERT_NE(doc, nullptr);
    std::string untitled = doc->docTitle();
    ArxEditor& ed = ArxEditor::instance();
    ed.queueAnswers({"SAVEAS", (dir / "nofolder" / "x.dxf").string()});
    ed.runScript();
    EXPECT_EQ(std::string(doc->docTitle()), untitled);
    EXPECT_EQ(std::string(doc->fileName()), "");
    ed.queueAnswers({"SAVEAS", (dir / "立柱.dxf").string()});
    ed.runScript();
    EXPECT_EQ(std::string(doc->docTitle()), "立柱.dxf");
    EXPECT_EQ(std::string(doc->fileName()), (dir / "立柱.dxf").string());
    dm->closeAll();
    fs::remove_all(dir);
}

// SAVEAS takes the format chosen after F: 2004, its text in the drawing's code page (GBK) with
// what GBK lacks as \U+XXXX; read back, the same text. A drawing read in 2004 is not offered the
// older 2000 format: Enter keeps its own.
TEST(Documents, SaveAsWritesTheFormatChosen) {
    fs::path dir = fs::temp_directory_path() / ("arx_saveas_format_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The value follows the tag and its group code line: 8 characters of $ACADVER, a newline, "
    // 1" and another newline make 13, and a version such as AC1018 has 6. Without the tag the
    // result is empty, which fails the comparison instead of reading from a wrong place.
    auto versionOf = [](const fs::path& p) {
        std::string text;
        arxReadWholeFile(p.string(), text);
        const size_t at = text.find("$ACADVER\n  1\n");
        return at == std::string::npos ? std::string() : text.substr(at + 13, 6);
    };
    {
        AcDbDatabase db;
        addToModelSpace(db, new AcDbText({0, 0, 0}, "幕墙 Ä", AcDbObjectId(), 2.5, 0));
        AcApDocument* doc = acDocManager->adoptDatabase(&db, "");
        ASSERT_NE(doc, nullptr);
        ArxEditor& ed = ArxEditor::instance();
        // F leads from the file name prompt to the format prompt; once a format is given the name
        // is asked again, so the path comes last.
        ed.queueAnswers({"SAVEAS", "F", "R2004", (dir / "a.dxf").string()});
        ed.runScript();
        EXPECT_EQ(versionOf(dir / "a.dxf"), "AC1018");
        std::string text;
        arxReadWholeFile((dir / "a.dxf").string(), text);
        EXPECT_NE(text.find("\xC4\xBB\xC7\xBD \\U+00C4"), std::string::npos);  // 幕墙 in GBK, then Ä
        AcDbDatabase back(false);
        ASSERT_EQ(arxDxfIn(&back, (dir / "a.dxf").string()), Acad::eOk);
        auto* ms = AcDbBlockTableRecord::cast(back.peek(back.modelSpaceId().handle()));
        auto* t = AcDbText::cast(back.peek(ms->entityIds().front().handle()));
        ASSERT_TRUE(t);
        EXPECT_STREQ(t->textString(), "幕墙 Ä");
        // The document refers to db, a local of this block, so it has to be closed before the
        // block ends.
        acDocManager->closeAll();
    }
    {
        // Starts from the a.dxf the block above wrote, so the order of the two blocks matters.
        AcDbDatabase db(false);
        ASSERT_EQ(arxDxfIn(&db, (dir / "a.dxf").string()), Acad::eOk);
        acDocManager->adoptDatabase(&db, (dir / "a.dxf").string());
        ArxEditor& ed = ArxEditor::instance();
        // R2000 is refused and the format asked again; the empty answer goes to that second
        // question and the path to the name. Were R2000 accepted, the empty answer would reach the
        // name prompt instead.
        ed.queueAnswers({"SAVEAS", "F", "R2000", "", (dir / "b.dxf").string()});
        ed.runScript();
        EXPECT_EQ(versionOf(dir / "b.dxf"), "AC1018");
        acDocManager->closeAll();
    }
    fs::remove_all(dir);
}

// A drawing counts as edited from an added or changed object until it is saved or read; closing
// an edited one asks, and only a save that worked (or discarding) lets it close.
TEST(Documents, ClosingAskedOnlyForUnsavedEditsAndSavesWhatWasAnswered) {
    fs::path dir = fs::temp_directory_path() / ("arx_close_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        AcDbDatabase db;
        EXPECT_FALSE(db.isModified());
        AcDbObjectId id = addToModelSpace(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
        EXPECT_TRUE(db.isModified());
        // Writes the drawing while it still holds its line, and clears the flag. The steps after
        // it show what sets the flag again: opening for read does not, erasing through an open for
        // write does.
        ASSERT_EQ(db.dxfOut((dir / "a.dxf").c_str()), Acad::eOk);
        EXPECT_FALSE(db.isModified());
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
        e->close();
        EXPECT_FALSE(db.isModified());
        ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForWrite), Acad::eOk);
        e->erase();
        e->close();
        EXPECT_TRUE(db.isModified());
        // Reading fills the database with objects, which would count as edits, so the flag has to
        // be clear once the read is done.
        AcDbDatabase read;
        ASSERT_EQ(arxDxfIn(&read, (dir / "a.dxf").string()), Acad::eOk);
        EXPECT_FALSE(read.isModified());
    }
    // A row gives the drawing's state and the user's answers, then what must come of them. An
    // empty chosen stands for a file dialog left without a name, an empty savedTo for a case that
    // writes nothing.
    struct Case {
        const char* name;
        bool edited;
        const char* path;  // the document's file; empty: never saved
        ArxCloseAnswer answer;
        const char* chosen;  // the name the file dialog gives
        bool closes, asked;
        const char* savedTo;  // the file written, which the document is then named after
    } cases[] = {
        {"unedited", false, "", ArxCloseAnswer::kCancel, "", true, false, ""},
        {"cancel", true, "b.dxf", ArxCloseAnswer::kCancel, "", false, true, ""},
        {"discard", true, "b.dxf", ArxCloseAnswer::kDiscard, "", true, true, ""},
        {"save to its file", true, "b.dxf", ArxCloseAnswer::kSave, "", true, true, "b.dxf"},
        {"save, never saved, name given", true, "", ArxCloseAnswer::kSave, "c.dxf", true, true, "c.dxf"},
        {"save, never saved, no name", true, "", ArxCloseAnswer::kSave, "", false, true, ""},
        {"save fails", true, "nofolder/d.dxf", ArxCloseAnswer::kSave, "", false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier row saved; otherwise an old b.dxf could pass for the file this
        // row should have written.
        for (const char* f : {"b.dxf", "c.dxf"}) fs::remove(dir / f);
        AcDbDatabase db;
        if (c.edited) addToModelSpace(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
        // The path merely names the document: b.dxf is not on the disk yet, and adopting does not
        // need it.
        AcApDocument* doc = acDocManager->adoptDatabase(&db, *c.path ? (dir / c.path).string() : "");
        bool asked = false;
        std::string error;
        // Decides and, where asked to, saves, but does not close: the document is still used below
        // and goes with closeAll. The first callback notes that it was called and, through the
        // comma operator, returns the answer; the second supplies a name for a drawing that has
        // none.
        bool closes = acDocManager->mayCloseDocument(
            doc, [&](const std::string&) { return asked = true, c.answer; },
            [&] { return *c.chosen ? (dir / c.chosen).string() : std::string(); }, &error);
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(asked, c.asked);
        // An error text belongs to a save that was tried and failed. Cancelling, or giving no
        // name, also keeps the drawing open but is no error.
        EXPECT_EQ(error.empty(), std::string(c.name) != "save fails") << error;
        if (*c.savedTo) {
            AcDbDatabase back;
            ASSERT_EQ(arxDxfIn(&back, (dir / c.savedTo).string()), Acad::eOk);
            EXPECT_FALSE(db.isModified());
            EXPECT_EQ(std::string(doc->docTitle()), c.savedTo);
        } else {
            // Without a save the flag stays as it was, even after discarding: the answer lets the
            // drawing close but does not mark it as saved.
            EXPECT_EQ(db.isModified(), c.edited);
        }
        acDocManager->closeAll();
    }
    fs::remove_all(dir);
}

}  // namespace
