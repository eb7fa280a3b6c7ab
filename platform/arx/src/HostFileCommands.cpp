// The host's file commands on its open drawings: NEW, OPEN, CLOSE, SAVE/QSAVE and SAVEAS.
// File names come from the window's dialogs while FILEDIA is 1 and a window lends them, else
// from the command line, which is how scripts answer them.
#include <filesystem>
#include <sys/stat.h>
#include <memory>
#include <string>

#include "arx/AcAp.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcHost.h"
#include "toolbase/AtomicFile.h"
#include "toolbase/SystemError.h"
#include "toolbase/Trim.h"

ArxHostUi& arxHostUi() {
    static ArxHostUi ui;
    return ui;
}

std::string arxKeepLosses(const AcDbDatabase* db) {
    const ArxKeptFile* k = db ? db->keptFile() : nullptr;
    std::string out;
    if (k)
        for (const auto& l : k->lost) out += l + "\n";
    return out;
}

bool arxMayOverwriteOriginal(AcDbDatabase* db, const std::string& path) {
    namespace fs = std::filesystem;
    std::string losses = arxKeepLosses(db);
    std::error_code ec;
    if (losses.empty() || db->fileName().empty() ||
        fs::weakly_canonical(path, ec) != fs::weakly_canonical(db->fileName(), ec))
        return true;
    ArxEditor& ed = ArxEditor::instance();
    ed.print("\n图形 " + path + " 打开时有不能按原样保留的内容:\n" + losses);
    acedInitGet(0, "Yes No");
    char kw[32] = "";
    int rc = acedGetKword("仍要保存并覆盖原文件吗? [是(Y)/否(N)] <否>: ", kw, sizeof kw);
    if (rc == RTNORM && std::string(kw) == "Yes") return true;
    ed.print("未保存, 原文件保持不变; 可用 SAVEAS 另存为其他文件。\n");
    return false;
}

namespace {

// Drawings and their backups ("<name>.bak", not a project's "<name>.cwx.bak"): the kind of file
// whose temporaries a drawing save removes when the save that made them was killed.
bool isDrawingFileName(const std::string& name) {
    namespace fs = std::filesystem;
    const std::string ext = arxUpper(fs::path(name).extension().string());
    if (ext == ".DXF" || ext == ".DWG") return true;
    return ext == ".BAK" && arxUpper(fs::path(name).stem().extension().string()) != ".CWX";
}

}  // namespace

bool arxSaveDrawing(AcDbDatabase* db, const std::string& path, std::string& why, std::string* note,
                    const std::string& version) {
    namespace fs = std::filesystem;
    why.clear();
    if (note) note->clear();
    // A drawing that may not be replaced is refused before anything is asked or written.
    if (const int refused = toolbase::SaveRefusal(path)) {
        why = toolbase::ErrorText(refused);
        return false;
    }
    // What a killed save left beside the drawings there goes, and is named.
    std::error_code ec;
    const fs::path folder = fs::absolute(toolbase::ResolveLinks(path), ec).parent_path();
    if (const std::vector<fs::path> removed = toolbase::RemoveAbandonedTemporaries(folder, isDrawingFileName);
        !removed.empty()) {
        const std::string said = toolbase::DescribeRemovedTemporaries(removed);
        if (note) *note = said;
        else ArxEditor::instance().print(said + "\n");
    }
    if (!arxMayOverwriteOriginal(db, path)) return false;
    // A drawing of several names (hard links) is replaced under this one: the others keep the
    // previous drawing whole, which the user is told.
    struct stat before {};
    const nlink_t links =
        ::stat(toolbase::ResolveLinks(path).c_str(), &before) == 0 && S_ISREG(before.st_mode) ? before.st_nlink : 0;
    auto& header = db->headerValues();
    auto it = header.find("$ACADVER");
    const bool had = it != header.end();
    const std::string asRead = had ? it->second : std::string();
    const std::string read = arxUpper(std::string(toolbase::Trim(asRead)));
    // The format chosen is the one the writer takes the drawing's version for while it writes.
    if (!version.empty()) header["$ACADVER"] = version;
    const std::string meant = arxDxfSaveVersion(db);
    if (db->dxfOut(path.c_str()) != Acad::eOk) {
        if (!version.empty() && had) header["$ACADVER"] = asRead;
        else if (!version.empty()) header.erase("$ACADVER");
        why = db->fileError().empty() ? "无效的文件名" : db->fileError();
        return false;
    }
    // A text a format before 2007 cannot hold (a character beyond U+FFFF) takes the drawing to 2007.
    const std::string written = arxDxfSaveVersion(db);
    // A drawing read from a file that named no version is told the version it now has, as an
    // older one is.
    const bool unnamed = read.empty() && db->keptFile() && version.empty();
    if (note && ((!read.empty() && read != written) || !version.empty() || written != meant || unnamed)) {
        std::string was = arxDxfVersionName(read);
        if (!note->empty()) *note += "\n";
        if (written != meant) *note += "图形中有 " + arxDxfVersionName(meant) + " 格式不能保存的字符 (U+FFFF 以后的), ";
        *note += "图形以 " + arxDxfVersionName(written) + " (" + written + ") 格式保存" +
                 (unnamed                           ? ", 打开时文件未注明版本 ($ACADVER)"
                  : read.empty() || read == written ? std::string()
                                                    : ", 打开时为 " + (was.empty() ? read : was + " (" + read + ")")) +
                 "。";
    }
    if (links > 1) {
        const std::string said = "图形文件 " + path + " 另有 " + std::to_string(links - 1) +
                                 " 个文件名 (硬链接) 指向保存前的文件: 它们仍是保存前的图形。";
        if (note) *note += (note->empty() ? "" : "\n") + said;
        else ArxEditor::instance().print(said + "\n");
    }
    db->headerValues()["$ACADVER"] = written;
    // The file now holds the drawing as the host has it: nothing of it is lost by saving again.
    if (const ArxKeptFile* k = db->keptFile(); k && !k->lost.empty()) {
        auto saved = std::make_shared<ArxKeptFile>(*k);
        saved->lost.clear();
        db->setKeptFile(saved);
    }
    return true;
}

namespace {

ArxEditor& ed() { return ArxEditor::instance(); }

// A name sent ahead (a menu macro's, a script's) answers the prompt without a dialog.
bool fileDialogs() {
    resbuf v{};
    return arxHostUi().chooseFile && ed().pendingAnswers() == 0 && acedGetVar("FILEDIA", &v) == RTNORM &&
           v.resval.rint == 1;
}

// Empty when the user gave no name or cancelled.
std::string askFile(const char* prompt, const std::string& title, bool save, const std::string& proposed) {
    if (fileDialogs()) {
        auto dialog = [&](const std::string& name) { return arxHostUi().chooseFile(title, save, name); };
        // A file the save would refuse (read-only) is told, and the dialog asks for another name.
        return save ? toolbase::AskWritableName(dialog, arxTellSaveRefusal, proposed) : dialog(proposed);
    }
    char path[4096];
    if (acedGetString(1, prompt, path, sizeof path) != RTNORM) return {};
    return std::string(toolbase::Trim(path));
}

// The drawing is kept as DXF, in its own version or the one given.
bool saveTo(AcDbDatabase* db, const std::string& path, const std::string& version = {}) {
    std::string why, note;
    if (arxSaveDrawing(db, path, why, &note, version)) {
        if (!note.empty()) ed().print(note + "\n");
        return true;
    }
    // Declined, the drawing stays unsaved by the user's choice.
    if (why.empty()) return false;
    ed().reportFailure("无法保存: " + path + " (" + why + ")\n");
    return false;
}

std::string proposedName(AcDbDatabase* db) {
    AcApDocument* doc = acDocManager->document(db);
    if (!db->fileName().empty()) return db->fileName();
    return doc ? doc->docTitle() : "";
}

// The formats SAVEAS offers: those the writer writes, from the version the drawing was read in
// on (a CAD program of an older one may lack what the drawing holds; a new drawing, or one of a
// version older than the writer writes, any); empty when the user cancels.
std::string askFormat(AcDbDatabase* db) {
    const std::string own = arxDxfSaveVersion(db);
    auto it = db->headerValues().find("$ACADVER");
    const bool read = it != db->headerValues().end() && arxUpper(std::string(toolbase::Trim(it->second))) >= "AC1015";
    std::vector<std::string> offered;
    std::string keywords, shown;
    for (const std::string& code : arxDxfWrittenVersions()) {
        if (read && code < own) continue;
        offered.push_back(code);
        keywords += (keywords.empty() ? "" : " ") + arxDxfVersionName(code);
        shown += (shown.empty() ? "" : "/") + arxDxfVersionName(code);
    }
    acedInitGet(0, keywords.c_str());
    char kw[32] = "";
    const int rc =
        acedGetKword(("\n文件格式 [" + shown + "] <" + arxDxfVersionName(own) + ">: ").c_str(), kw, sizeof kw);
    if (rc == RTNONE) return own;
    if (rc != RTNORM) return {};
    for (const std::string& code : offered)
        if (arxDxfVersionName(code) == kw) return code;
    return {};
}

void saveAs() {
    AcDbDatabase* db = ed().database();
    if (!db) return;
    // On the command line F chooses the format first, as CAD's SAVEAS offers it.
    std::string path, version;
    while (true) {
        path = askFile("\n保存为 [格式(F)]: ", "图形另存为", true, proposedName(db));
        if (fileDialogs() || (path != "F" && path != "f" && path != "格式")) break;
        version = askFormat(db);
        if (version.empty()) return;
    }
    if (path.empty()) return;
    // The window's title and QSAVE follow the drawing to its new name.
    if (saveTo(db, path, version)) acDocManager->documentSavedAs(db, db->fileName());
}

void quickSave() {
    AcDbDatabase* db = ed().database();
    if (!db) return;
    if (db->fileName().empty()) return saveAs();
    // A drawing whose file may not be replaced goes to another name where a dialog asks for one.
    if (const int refused = toolbase::SaveRefusal(db->fileName()); refused && fileDialogs()) {
        arxTellSaveRefusal(db->fileName(), refused);
        return saveAs();
    }
    saveTo(db, db->fileName());
}

AcApDocument* openDocument(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path wanted = fs::weakly_canonical(path, ec);
    std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
    for (; !it->done(); it->step())
        if (*it->document()->fileName() && fs::weakly_canonical(it->document()->fileName(), ec) == wanted)
            return it->document();
    return nullptr;
}

void openCommand() {
    std::string path = askFile("\n输入要打开的图形文件名: ", "打开图形", false, "");
    if (path.empty()) return;
    // A drawing open twice would have two versions saved over each other: the open one comes up.
    if (AcApDocument* doc = openDocument(path)) {
        acDocManager->activateDocument(doc);
        ed().print(std::string("图形已打开: ") + doc->docTitle() + "\n");
        return;
    }
    if (acDocManager->appContextOpenDocument(path.c_str()) != Acad::eOk)
        ed().reportFailure("\n无法打开图形: " + path + "\n");
}

// Asked on the command line when no window asks: Enter saves.
ArxCloseAnswer askOnCommandLine(const std::string& title) {
    acedInitGet(0, "Yes No Cancel");
    char kw[32] = "";
    int rc = acedGetKword(("\n是否将改动保存到 " + title + "? [是(Y)/否(N)/取消(C)] <是>: ").c_str(), kw, sizeof kw);
    if (rc == RTNONE || (rc == RTNORM && std::string(kw) == "Yes")) return ArxCloseAnswer::kSave;
    if (rc == RTNORM && std::string(kw) == "No") return ArxCloseAnswer::kDiscard;
    return ArxCloseAnswer::kCancel;
}

void closeCommand() {
    AcApDocument* doc = acDocManager->curDocument();
    if (!doc) {
        ed().print("没有打开的图形。\n");
        return;
    }
    auto ask = arxHostUi().askSave ? arxHostUi().askSave : askOnCommandLine;
    auto choose = [doc] { return askFile("\n保存为: ", "保存图形", true, doc->docTitle()); };
    std::string error;
    if (!acDocManager->mayCloseDocument(doc, ask, choose, &error)) {
        if (!error.empty()) ed().reportFailure(error + "\n");
        return;
    }
    acDocManager->appContextCloseDocument(doc);
}

}  // namespace

void arxRegisterFileCommands(AcEdCommandStack* s) {
    s->addBuiltin("NEW", [] { acDocManager->appContextNewDocument(); });
    s->addBuiltin("OPEN", openCommand);
    s->addBuiltin("CLOSE", closeCommand);
    s->addBuiltin("SAVEAS", saveAs);
    s->addBuiltin("QSAVE", quickSave);
    s->addBuiltin("SAVE", quickSave);
}
