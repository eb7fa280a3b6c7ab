/*
 * Writes recovery copies of modified open drawings, and finds and offers the copies left in the
 * folder. arxRecoveryTick() is meant to be called again and again; it starts
 * arxSaveRecoveryFiles() once the period has passed. The session object links each open database
 * to its file and, as a document reactor, settles what happens to that file when the drawing
 * closes. Listing and offering do not use the session: they go by the folder, where each drawing
 * is a .dxf with a .txt note beside it.
 */
#include "arx/AcRecovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>

#include "arx/AcAp.h"
#include "arx/AcDbDxf.h"
#include "arx/AcEd.h"
#include "arx/AcInstall.h"
#include "toolbase/RecoveryFile.h"
#include "winapi/Folders.h"
#include "winapi/Registry.h"

namespace fs = std::filesystem;

fs::path arxRecoveryFolder() { return winapi::userDataFolder().parent_path() / "cadhost" / "recovery"; }

namespace {

// Seconds between save passes when the registry holds no value; a stored 0 is kept and turns the
// timed saving off.
constexpr unsigned kDefaultPeriod = 300;

std::string localTime(std::time_t t, const char* format) {
    std::tm local{};
    localtime_r(&t, &local);
    // The longest format used here gives 19 characters. A format that needs more than 39 must
    // enlarge the buffer, as strftime then leaves its content undefined.
    char b[40];
    std::strftime(b, sizeof b, format, &local);
    return b;
}

// What this process wrote for an open drawing: its files' common name and the mark of what they
// hold, by which "touched since" is told.
struct Written {
    // File name without folder or extension. It is kept for later writes, so a drawing overwrites
    // its own file instead of adding new ones.
    std::string base;
    std::uint64_t mark = 0;
};

// The drawings' recovery files of this session; a drawing closed leaves the map (its files stay
// when it had unsaved edits: a host ended so still offers them).
struct Session : AcApDocManagerReactor {
    std::map<const AcDbDatabase*, Written> written;
    std::vector<std::string> left;  // bases of drawings closed with unsaved edits
    // Last part of each new file name; it keeps apart two drawings of the same title first written
    // within one second.
    int serial = 0;
    // Start of the latest save pass, or the creation of the session when there was none yet.
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    bool watching = false;

    void remove(const std::string& base) { toolbase::RemoveRecoveryFile(arxRecoveryFolder() / (base + ".dxf")); }
    void documentToBeDestroyed(AcApDocument* doc) override {
        AcDbDatabase* db = doc ? doc->database() : nullptr;
        // A null database is never a key, because the save pass skips it; the lookup then ends
        // here, before db is used.
        auto it = written.find(db);
        if (it == written.end()) return;
        if (db->isModified()) left.push_back(it->second.base);
        else remove(it->second.base);
        written.erase(it);
    }
};

// Never destroyed: the document manager keeps it among its reactors to the process's end.
Session& session() {
    static Session* s = new Session;
    if (!s->watching) {
        acDocManager->addReactor(s);
        s->watching = true;
    }
    return *s;
}

// Why the recovered drawing cannot be opened; empty when it can.
std::string damageOf(const fs::path& drawing, const toolbase::RecoveryLeft& left) {
    if (!left.damaged.empty()) return left.damaged;
    AcDbDatabase db(false);
    ArxDxfReport report;
    if (arxDxfIn(&db, drawing.string(), &report) != Acad::eOk)
        return report.error.empty() ? "不是可读的 DXF 图形" : report.error;
    return {};
}

}  // namespace

// Read from the registry at each call, so a changed period counts from the next tick.
unsigned arxRecoveryPeriod() {
    winapi::Registry user(winapi::RegistryRoot::CurrentUser);
    const std::optional<std::uint32_t> v = user.getDword(arxThisInstallation().keyPath(), "RecoverySeconds");
    return v ? *v : kDefaultPeriod;
}

int arxSaveRecoveryFiles() {
    Session& s = session();
    // Set before any writing and whatever the outcome, so a pass that writes nothing or fails
    // still waits a full period before the next.
    s.last = std::chrono::steady_clock::now();
    const fs::path folder = arxRecoveryFolder();
    int written = 0;
    std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
    for (; !it->done(); it->step()) {
        AcApDocument* doc = it->document();
        AcDbDatabase* db = doc ? doc->database() : nullptr;
        if (!db) continue;
        auto known = s.written.find(db);
        if (!db->isModified()) {
            // Saved since its last recovery file: that one goes.
            if (known != s.written.end()) {
                // The file goes first, because its name lives in the map entry erased next.
                s.remove(known->second.base);
                s.written.erase(known);
            }
            continue;
        }
        std::string dxf;
        // A drawing that cannot be written is passed over; its earlier recovery file and map entry
        // stay as they were.
        if (arxDxfWrite(db, dxf) != Acad::eOk) continue;
        const std::uint64_t mark = toolbase::RecoveryMark(dxf);
        if (known != s.written.end() && known->second.mark == mark) continue;  // not touched since
        Written w = known != s.written.end() ? known->second : Written{};
        // The name is made once, at the first write. "plan.dwg", as the third name in process
        // 4711, becomes "plan-", the local date and time, then "-4711-3".
        if (w.base.empty())
            w.base = fs::path(doc->docTitle()).stem().string() + "-" + localTime(std::time(nullptr), "%Y%m%d-%H%M%S") +
                     "-" + std::to_string(::getpid()) + "-" + std::to_string(++s.serial);
        w.mark = mark;
        if (!toolbase::WriteRecoveryFile(folder / (w.base + ".dxf"), dxf,
                                         {{"title", doc->docTitle()}, {"file", doc->fileName()}}))
            continue;
        // Recorded only after a successful write. After a failed one the old mark, or no entry,
        // remains, so the next pass tries again.
        s.written[db] = w;
        ++written;
    }
    return written;
}

int arxRecoveryTick(double* nextIn) {
    const unsigned period = arxRecoveryPeriod();
    if (period == 0) {
        // A negative wait tells the caller that no further tick is needed.
        if (nextIn) *nextIn = -1;
        return 0;
    }
    Session& s = session();
    const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.last).count();
    int written = 0;
    if (since >= period) written = arxSaveRecoveryFiles();
    if (nextIn) {
        // Measured again, because a save has moved the start. With a period of 300, a call at 120
        // seconds writes nothing and gives 180; a save that took 2 seconds gives 298.
        const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.last).count();
        *nextIn = std::max(0.0, period - after);
    }
    return written;
}

// Covers open drawings and those closed with unsaved edits. A drawing that stays open and modified
// gets a new file name at the next save pass.
void arxRemoveOwnRecoveryFiles() {
    Session& s = session();
    for (const auto& w : s.written) s.remove(w.second.base);
    for (const auto& base : s.left) s.remove(base);
    s.written.clear();
    s.left.clear();
}

std::vector<ArxRecoveryFile> arxRecoveryFiles() {
    std::vector<ArxRecoveryFile> out;
    std::error_code ec;
    // With the error code given, a folder that does not exist yields an empty list instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(arxRecoveryFolder(), ec)) {
        // The search goes by the notes, so a .dxf without its .txt is not listed, and neither is a
        // note whose drawing is gone.
        if (e.path().extension() != ".txt") continue;
        ArxRecoveryFile f;
        f.note = e.path();
        f.drawing = fs::path(e.path()).replace_extension(".dxf");
        if (!fs::exists(f.drawing, ec)) continue;
        const toolbase::RecoveryLeft left = toolbase::ReadRecoveryFile(f.drawing);
        // Another host's that is still running: its drawings are open there.
        if (left.writerRunning) continue;
        f.original = left.Field("file");
        f.title = left.Field("title");
        f.written = left.Field("written");
        // When the note names no time, the drawing file's own modification time stands in.
        if (f.written.empty()) {
            struct stat st {};
            if (::stat(f.drawing.c_str(), &st) == 0) f.written = localTime(st.st_mtime, "%Y-%m-%d %H:%M:%S");
        }
        f.damaged = damageOf(f.drawing, left);
        out.push_back(f);
    }
    // Directory order is unspecified; sorting by path makes the questions come in a stable order.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.drawing < b.drawing; });
    return out;
}

// Goes through a list made beforehand, so deleting files does not disturb the folder scan. In the
// loop, continue means the files stay; only reaching the end of the body deletes them. Without an
// ask function each find is reported on stderr and kept.
int arxOfferRecovery(const std::function<ArxRecoveryAnswer(const std::string&)>& ask) {
    int opened = 0;
    for (const ArxRecoveryFile& f : arxRecoveryFiles()) {
        const std::string drawing = f.title + (f.original.empty() ? " (从未保存)" : " (" + f.original + ")");
        if (!f.damaged.empty()) {
            const std::string said = "图形 " + drawing + " 的恢复文件 " + f.drawing.string() + " (" + f.written +
                                     ") 已损坏, 不能打开: " + f.damaged + "。图形本身的文件未被改动。";
            if (!ask) {
                std::fprintf(stderr, "%s\n", said.c_str());
                continue;
            }
            // A damaged file is deleted only on a clear discard; every other answer keeps it.
            if (ask(said + "\n选“否”删除恢复文件, 选“取消”保留它。") != ArxRecoveryAnswer::kDiscard) continue;
        } else if (!ask) {
            std::fprintf(
                stderr, "上次 cadhost 异常结束时, 图形 %s 未保存的修改留在恢复文件 %s 中; 打开窗口时将询问是否恢复。\n",
                drawing.c_str(), f.drawing.c_str());
            continue;
        } else {
            const ArxRecoveryAnswer a =
                ask("上次 cadhost 异常结束时, 图形 " + drawing + " 有未保存的修改, 已留在恢复文件 " +
                    f.drawing.string() + " (" + f.written +
                    ") 中。\n是否打开恢复的图形? 选“是”打开它 (保存时写到原来的文件), 选“否”删除恢复文件。");
            if (a == ArxRecoveryAnswer::kKeep) continue;
            // A discard matches neither test and falls through to the deletion below.
            if (a == ArxRecoveryAnswer::kOpen) {
                if (acDocManager->appContextOpenDocument(f.drawing.c_str()) != Acad::eOk) {
                    ArxEditor::instance().reportFailure("\n无法打开恢复文件 " + f.drawing.string() + ", 文件保留。\n");
                    continue;
                }
                // The drawing is the one it belongs to again, with the edits it had not saved.
                AcDbDatabase* db = acDocManager->curDocument()->database();
                db->setFileName(f.original);
                acDocManager->setDocumentPath(db, f.original, f.title);
                // The save pass skips unmodified drawings, so this mark gets the recovered edits
                // written again after the old files are deleted below.
                db->markModified();
                ArxEditor::instance().print("\n已打开恢复的图形 " + drawing + "。\n");
                ++opened;
            }
        }
        std::error_code ec;
        fs::remove(f.drawing, ec);
        fs::remove(f.note, ec);
    }
    return opened;
}
