#include "arx/AcRecovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>

#include "arx/AcAp.h"
#include "arx/AcDbDxf.h"
#include "arx/AcEd.h"
#include "winapi/Folders.h"

namespace fs = std::filesystem;

fs::path arxRecoveryFolder() { return winapi::userDataFolder().parent_path() / "cadhost" / "recovery"; }

namespace {

// Written with the plainest calls, which a fault leaves working; a file that is not written whole
// is taken away again.
bool writeWhole(const fs::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        ok = n > 0;
        if (ok) at += size_t(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

std::string now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char b[32];
    std::strftime(b, sizeof b, "%Y%m%d-%H%M%S", &local);
    return b;
}

std::string when(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return "";
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%d %H:%M", &local);
    return b;
}

}  // namespace

int arxSaveRecoveryFiles() {
    const fs::path folder = arxRecoveryFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string stamp = now() + "-" + std::to_string(::getpid());
    int written = 0, n = 0;
    std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
    for (; !it->done(); it->step()) {
        AcApDocument* doc = it->document();
        AcDbDatabase* db = doc ? doc->database() : nullptr;
        if (!db || !db->isModified()) continue;
        std::string dxf;
        if (arxDxfWrite(db, dxf) != Acad::eOk) continue;
        const std::string base = fs::path(doc->docTitle()).stem().string() + "-" + stamp + "-" + std::to_string(++n);
        if (!writeWhole(folder / (base + ".dxf"), dxf)) continue;
        // The note last: a recovery file without its note is no recovery file.
        if (!writeWhole(folder / (base + ".txt"), std::string(doc->fileName()) + "\n" + doc->docTitle() + "\n")) {
            fs::remove(folder / (base + ".dxf"), ec);
            continue;
        }
        ++written;
    }
    return written;
}

std::vector<ArxRecoveryFile> arxRecoveryFiles() {
    std::vector<ArxRecoveryFile> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(arxRecoveryFolder(), ec)) {
        if (e.path().extension() != ".txt") continue;
        ArxRecoveryFile f;
        f.note = e.path();
        f.drawing = fs::path(e.path()).replace_extension(".dxf");
        if (!fs::exists(f.drawing, ec)) continue;
        std::ifstream in(f.note);
        std::getline(in, f.original);
        std::getline(in, f.title);
        out.push_back(f);
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.drawing < b.drawing; });
    return out;
}

int arxOfferRecovery(const std::function<ArxRecoveryAnswer(const std::string&)>& ask) {
    int opened = 0;
    for (const ArxRecoveryFile& f : arxRecoveryFiles()) {
        const std::string drawing = f.title + (f.original.empty() ? " (从未保存)" : " (" + f.original + ")");
        if (!ask) {
            std::fprintf(
                stderr, "上次 cadhost 异常结束时, 图形 %s 未保存的修改留在恢复文件 %s 中; 打开窗口时将询问是否恢复。\n",
                drawing.c_str(), f.drawing.c_str());
            continue;
        }
        const ArxRecoveryAnswer a =
            ask("上次 cadhost 异常结束时, 图形 " + drawing + " 有未保存的修改, 已留在恢复文件 " + f.drawing.string() +
                " (" + when(f.drawing) +
                ") 中。\n是否打开恢复的图形? 选“是”打开它 (保存时写到原来的文件), 选“否”删除恢复文件。");
        if (a == ArxRecoveryAnswer::kKeep) continue;
        if (a == ArxRecoveryAnswer::kOpen) {
            if (acDocManager->appContextOpenDocument(f.drawing.c_str()) != Acad::eOk) {
                ArxEditor::instance().reportFailure("\n无法打开恢复文件 " + f.drawing.string() + ", 文件保留。\n");
                continue;
            }
            // The drawing is the one it belongs to again, with the edits it had not saved.
            AcDbDatabase* db = acDocManager->curDocument()->database();
            db->setFileName(f.original);
            acDocManager->setDocumentPath(db, f.original, f.title);
            db->markModified();
            ArxEditor::instance().print("\n已打开恢复的图形 " + drawing + "。\n");
            ++opened;
        }
        std::error_code ec;
        fs::remove(f.drawing, ec);
        fs::remove(f.note, ec);
    }
    return opened;
}
