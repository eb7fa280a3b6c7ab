// Module windows: the main window handle, message boxes, file dialogs and modal dialogs, each
// shown by the window front end when there is one and answered by script lines otherwise.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "arx/AcDbInternal.h"
#include "arx/AcEdModule.h"
#include "winapi/Profile.h"

namespace {

ArxEditor& ed() { return ArxEditor::instance(); }
void* g_mainWindow = nullptr;

std::string upper(const std::string& s) { return arxUpper(s); }
std::string trim(const std::string& s) { return arxTrim(s); }

bool fileDialogsOn() {
    resbuf rb{};
    return !(acedGetVar("FILEDIA", &rb) == RTNORM && rb.restype == RTSHORT && rb.resval.rint == 0);
}

}  // namespace

void* adsw_acadMainWnd() { return g_mainWindow; }
void arxSetMainWindow(void* window) { g_mainWindow = window; }

ArxWindowHooks& arxWindowHooks() {
    static ArxWindowHooks hooks;
    return hooks;
}

// ---- message boxes ----

int arxMessageBox(const std::string& text, const std::string& caption, unsigned type) {
    if (arxWindowHooks().messageBox) return arxWindowHooks().messageBox(text, caption, type);
    unsigned buttons = type & 0xF;
    ed().print("\n" + (caption.empty() ? std::string() : "[" + caption + "] ") + text + "\n");
    if (buttons == kArxMbOk) return kArxIdOk;
    const char* ask = buttons == kArxMbOkCancel ? "[确定(OK)/取消(C)] <确定>: "
                      : buttons == kArxMbYesNo  ? "[是(Y)/否(N)] <是>: "
                                                : "[是(Y)/否(N)/取消(C)] <是>: ";
    // No answer left: the box is closed, which is Cancel where there is one.
    int closed = buttons == kArxMbYesNo ? kArxIdNo : kArxIdCancel;
    for (;;) {
        std::string a;
        if (!ed().nextAnswer(ask, a)) return closed;
        std::string u = upper(trim(a));
        bool yesNo = buttons != kArxMbOkCancel;
        if (u.empty()) return yesNo ? kArxIdYes : kArxIdOk;
        if (yesNo && (u == "Y" || u == "YES" || u == "是")) return kArxIdYes;
        if (yesNo && (u == "N" || u == "NO" || u == "否")) return kArxIdNo;
        if (!yesNo && (u == "OK" || u == "确定")) return kArxIdOk;
        if (buttons != kArxMbYesNo && (u == "C" || u == "CANCEL" || u == "取消" || u == "*CANCEL*")) return kArxIdCancel;
        ed().print("请回答对话框中的按钮。\n");
    }
}

// ---- file dialogs ----

int acedGetFileD(const ACHAR* title, const ACHAR* defaultPath, const ACHAR* ext, int flags, resbuf* result) {
    if (!result) return RTERROR;
    std::string t = title ? title : "", def = defaultPath ? defaultPath : "", e = ext ? ext : "";
    bool save = (flags & 1) != 0;
    std::string chosen;
    if (arxWindowHooks().fileDialog && fileDialogsOn()) {
        if (!arxWindowHooks().fileDialog(save, t, def, e, chosen)) return RTCAN;
    } else {
        for (;;) {
            std::string a;
            if (!ed().nextAnswer("\n" + t + (def.empty() ? "" : " <" + def + ">") + ": ", a)) return RTCAN;
            if (upper(trim(a)) == "*CANCEL*") return RTCAN;
            chosen = trim(a).empty() ? def : trim(a);
            if (chosen.empty()) return RTCAN;
            std::error_code ec;
            if (save || std::filesystem::is_regular_file(chosen, ec)) break;
            ed().print("找不到文件“" + chosen + "”。\n");
        }
    }
    result->restype = RTSTR;
    result->rbnext = nullptr;
    result->resval.rstring = static_cast<char*>(std::malloc(chosen.size() + 1));
    std::memcpy(result->resval.rstring, chosen.c_str(), chosen.size() + 1);
    return RTNORM;
}

// ---- modal dialogs ----

AcEdModalDialog::AcEdModalDialog(std::string title) : m_title(std::move(title)) {}
AcEdModalDialog::~AcEdModalDialog() = default;

void AcEdModalDialog::addLabel(const std::string& text) { m_controls.push_back({Control::kLabel, "", text, "", {}, {}}); }

void AcEdModalDialog::addLabel(const std::string& name, const std::string& text) {
    m_controls.push_back({Control::kLabel, name, text, "", {}, {}});
}

void AcEdModalDialog::setLabel(const std::string& name, const std::string& text) {
    for (auto& c : m_controls)
        if (c.kind == Control::kLabel && !name.empty() && c.name == name) c.caption = text;
}

void AcEdModalDialog::addChoice(const std::string& name, const std::string& caption,
                                const std::vector<std::string>& entries, const std::string& value) {
    bool listed = std::find(entries.begin(), entries.end(), value) != entries.end();
    std::string v = listed ? value : (entries.empty() ? std::string() : entries.front());
    m_controls.push_back({Control::kChoice, name, caption, v, {}, entries});
}

void AcEdModalDialog::addField(const std::string& name, const std::string& caption, const std::string& value) {
    m_controls.push_back({Control::kField, name, caption, value, {}, {}});
}

void AcEdModalDialog::addButton(const std::string& name, const std::string& caption, std::function<void()> onClick) {
    m_controls.push_back({Control::kButton, name, caption, "", std::move(onClick), {}});
}

void AcEdModalDialog::addCheck(const std::string& name, const std::string& caption, bool checked) {
    m_controls.push_back({Control::kCheck, name, caption, checked ? "1" : "0", {}, {}});
}

bool AcEdModalDialog::checked(const std::string& name) const {
    for (const auto& c : m_controls)
        if (c.kind == Control::kCheck && c.name == name) return c.value == "1";
    return false;
}

void AcEdModalDialog::setChecked(const std::string& name, bool on) {
    for (auto& c : m_controls)
        if (c.kind == Control::kCheck && c.name == name) c.value = on ? "1" : "0";
}

std::string AcEdModalDialog::field(const std::string& name) const {
    for (const auto& c : m_controls)
        if ((c.kind == Control::kField || c.kind == Control::kChoice) && c.name == name) return c.value;
    return "";
}

void AcEdModalDialog::setField(const std::string& name, const std::string& value) {
    for (auto& c : m_controls) {
        if (c.kind == Control::kField && c.name == name) c.value = value;
        if (c.kind == Control::kChoice && c.name == name &&
            std::find(c.entries.begin(), c.entries.end(), value) != c.entries.end())
            c.value = value;
    }
}

void AcEdModalDialog::endDialog(int result) {
    m_result = result;
    m_running = false;
}

bool AcEdModalDialog::press(const std::string& nameOrCaption) {
    std::string u = upper(trim(nameOrCaption));
    if (u == "OK" || u == "确定") {
        if (onOk()) endDialog(kArxIdOk);
        return true;
    }
    if (u == "CANCEL" || u == "取消" || u == "*CANCEL*") {
        onCancel();
        endDialog(kArxIdCancel);
        return true;
    }
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const Control& c = m_controls[i];
        if (c.kind != Control::kButton || (upper(c.name) != u && upper(c.caption) != u)) continue;
        // The handler may add controls; it runs on a copy of itself.
        std::function<void()> click = c.click;
        if (click) click();
        return true;
    }
    return false;
}

bool AcEdModalDialog::beginEditorCommand() {
    if (!m_running || m_aside) return false;
    m_aside = true;
    if (arxWindowHooks().showDialog) arxWindowHooks().showDialog(*this, false);
    return true;
}

void AcEdModalDialog::completeEditorCommand() {
    if (!m_aside) return;
    m_aside = false;
    if (m_running && arxWindowHooks().showDialog) arxWindowHooks().showDialog(*this, true);
}

void AcEdModalDialog::cancelEditorCommand() { completeEditorCommand(); }

int AcEdModalDialog::doModal() {
    if (m_running) return -1;
    m_running = true;
    m_aside = false;
    m_result = kArxIdCancel;
    onInitDialog();
    if (arxWindowHooks().runDialog) arxWindowHooks().runDialog(*this);
    else runScripted();
    m_running = false;
    m_aside = false;
    return m_result;
}

int AcEdModalDialog::runScripted() {
    std::string shown = "\n[" + m_title + "]";
    for (const auto& c : m_controls) {
        if (c.kind == Control::kLabel) shown += "\n  " + c.caption;
        else if (c.kind == Control::kField || c.kind == Control::kCheck)
            shown += "\n  " + c.name + "=" + c.value + "  (" + c.caption + ")";
        else if (c.kind == Control::kChoice) {
            shown += "\n  " + c.name + "=" + c.value + "  (" + c.caption + ") [";
            for (size_t i = 0; i < c.entries.size(); ++i) shown += (i ? " | " : "") + c.entries[i];
            shown += "]";
        }
        else shown += "\n  <" + c.name + "> " + c.caption;
    }
    ed().print(shown + "\n  <OK> 确定  <CANCEL> 取消\n");
    while (m_running) {
        std::string a;
        if (!ed().nextAnswer("对话框 " + m_title + ": ", a)) {
            press("CANCEL");
            break;
        }
        std::string t = trim(a);
        size_t eq = t.find('=');
        if (t.empty()) {
            press("OK");
        } else if (eq != std::string::npos) {
            std::string name = trim(t.substr(0, eq));
            std::string value = trim(t.substr(eq + 1));
            bool known = false;
            for (auto& c : m_controls) {
                if ((c.kind != Control::kField && c.kind != Control::kCheck && c.kind != Control::kChoice) ||
                    (c.name != name && c.caption != name))
                    continue;
                known = true;
                // A check box is either set or not; anything else would leave the script's
                // intent unclear, so it is refused rather than guessed.
                if (c.kind == Control::kCheck && value != "1" && value != "0")
                    ed().print("“" + name + "”是复选框,只能是 1 或 0。\n");
                else if (c.kind == Control::kChoice &&
                         std::find(c.entries.begin(), c.entries.end(), value) == c.entries.end())
                    ed().print("“" + name + "”中没有“" + value + "”。\n");
                else
                    c.value = value;
            }
            if (!known) ed().print("对话框中没有“" + name + "”。\n");
        } else if (!press(t)) {
            ed().print("对话框中没有“" + t + "”。\n");
        }
    }
    return m_result;
}

// ---- the application profile ----

namespace {
std::unique_ptr<winapi::Profile>& profileSlot() {
    static std::unique_ptr<winapi::Profile> p;
    return p;
}
}  // namespace

winapi::Profile& arxAppProfile() {
    auto& p = profileSlot();
    if (!p) p = std::make_unique<winapi::Profile>("Lumora", "cadhost");
    return *p;
}

void arxSetAppProfile(std::unique_ptr<winapi::Profile> profile) { profileSlot() = std::move(profile); }
