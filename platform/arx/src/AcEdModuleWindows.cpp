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

void AcEdModalDialog::addLabel(const std::string& text) { m_controls.push_back({Control::kLabel, "", text, "", {}, {}, {}}); }

void AcEdModalDialog::addField(const std::string& name, const std::string& caption, const std::string& value) {
    m_controls.push_back({Control::kField, name, caption, value, {}, {}, {}});
}

void AcEdModalDialog::addButton(const std::string& name, const std::string& caption, std::function<void()> onClick) {
    m_controls.push_back({Control::kButton, name, caption, "", std::move(onClick), {}, {}});
}

void AcEdModalDialog::addCheck(const std::string& name, const std::string& caption, bool checked) {
    m_controls.push_back({Control::kCheck, name, caption, checked ? "1" : "0", {}, {}, {}});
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
        if (c.name != name) continue;
        if (c.kind == Control::kField) c.value = value;
        if (c.kind == Control::kChoice)
            c.value = std::find(c.items.begin(), c.items.end(), value) != c.items.end() ? value : "";
    }
}

AcEdModalDialog::Control* AcEdModalDialog::find(const std::string& name, Control::Kind kind) {
    for (auto& c : m_controls)
        if (c.kind == kind && c.name == name) return &c;
    return nullptr;
}

const AcEdModalDialog::Control* AcEdModalDialog::find(const std::string& name, Control::Kind kind) const {
    return const_cast<AcEdModalDialog*>(this)->find(name, kind);
}

void AcEdModalDialog::addChoice(const std::string& name, const std::string& caption, std::vector<std::string> entries,
                                const std::string& chosen) {
    m_controls.push_back({Control::kChoice, name, caption, "", {}, std::move(entries), {}});
    setField(name, chosen);
}

std::vector<std::string> AcEdModalDialog::entries(const std::string& name) const {
    const Control* c = find(name, Control::kChoice);
    return c ? c->items : std::vector<std::string>{};
}

void AcEdModalDialog::setEntries(const std::string& name, std::vector<std::string> entries) {
    if (Control* c = find(name, Control::kChoice)) {
        std::string chosen = c->value;
        c->items = std::move(entries);
        setField(name, chosen);
    }
}

void AcEdModalDialog::addList(const std::string& name, const std::string& caption, std::vector<std::string> columns,
                              bool multiple) {
    m_controls.push_back({Control::kList, name, caption, "", {}, std::move(columns), {}});
    m_controls.back().multiple = multiple;
}

const std::vector<std::vector<std::string>>& AcEdModalDialog::rows(const std::string& name) const {
    static const std::vector<std::vector<std::string>> none;
    const Control* c = find(name, Control::kList);
    return c ? c->rows : none;
}

void AcEdModalDialog::setRows(const std::string& name, std::vector<std::vector<std::string>> rows) {
    if (Control* c = find(name, Control::kList)) {
        std::vector<int> kept = selectedRows(name);
        c->rows = std::move(rows);
        selectRows(name, kept);
    }
}

int AcEdModalDialog::selectedRow(const std::string& name) const {
    std::vector<int> rows = selectedRows(name);
    return rows.empty() ? -1 : rows.front();
}

void AcEdModalDialog::selectRow(const std::string& name, int row) { selectRows(name, {row}); }

std::vector<int> AcEdModalDialog::selectedRows(const std::string& name) const {
    std::vector<int> rows;
    const Control* c = find(name, Control::kList);
    if (!c) return rows;
    for (size_t at = 0; at < c->value.size();) {
        size_t comma = c->value.find(',', at);
        if (comma == std::string::npos) comma = c->value.size();
        rows.push_back(std::atoi(c->value.substr(at, comma - at).c_str()));
        at = comma + 1;
    }
    return rows;
}

void AcEdModalDialog::selectRows(const std::string& name, std::vector<int> rows) {
    Control* c = find(name, Control::kList);
    if (!c) return;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    c->value.clear();
    for (int r : rows) {
        if (r < 0 || r >= (int)c->rows.size()) continue;
        if (!c->multiple && !c->value.empty()) break;
        c->value += (c->value.empty() ? "" : ",") + std::to_string(r);
    }
}

void AcEdModalDialog::setEnabled(const std::string& name, bool on) {
    if (upper(name) == "OK") m_okEnabled = on;
    for (auto& c : m_controls)
        if (c.name == name) c.enabled = on;
}

bool AcEdModalDialog::enabled(const std::string& name) const {
    if (upper(name) == "OK") return m_okEnabled;
    for (const auto& c : m_controls)
        if (c.name == name) return c.enabled;
    return false;
}

void AcEdModalDialog::endDialog(int result) {
    m_result = result;
    m_running = false;
}

bool AcEdModalDialog::press(const std::string& nameOrCaption) {
    std::string u = upper(trim(nameOrCaption));
    if (u == "OK" || u == "确定") {
        if (!m_okEnabled) ed().print("“确定”现在不可用。\n");
        else if (onOk()) endDialog(kArxIdOk);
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
        if (!c.enabled) {
            ed().print("“" + c.caption + "”现在不可用。\n");
            return true;
        }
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
            shown += "\n  " + c.name + "=" + c.value + "  (" + c.caption + " ";
            for (size_t i = 0; i < c.items.size(); ++i) shown += (i ? "|" : "") + c.items[i];
            shown += ")";
        } else if (c.kind == Control::kList) {
            shown += "\n  " + c.name + "  (" + c.caption + ")\n    ";
            for (size_t i = 0; i < c.items.size(); ++i) shown += (i ? " | " : "") + c.items[i];
            for (size_t r = 0; r < c.rows.size(); ++r) {
                std::vector<int> sel = selectedRows(c.name);
                bool on = std::find(sel.begin(), sel.end(), (int)r) != sel.end();
                shown += "\n    " + std::to_string(r + 1) + (on ? "*" : "") + ". ";
                for (size_t i = 0; i < c.rows[r].size(); ++i) shown += (i ? " | " : "") + c.rows[r][i];
            }
        } else shown += "\n  <" + c.name + "> " + c.caption;
        if (!c.enabled) shown += "  [不可用]";
    }
    if (!m_okEnabled) shown += "\n  (确定不可用)";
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
            if (!setByScript(name, trim(t.substr(eq + 1)))) ed().print("对话框中没有“" + name + "”。\n");
        } else if (!press(t)) {
            ed().print("对话框中没有“" + t + "”。\n");
        }
    }
    return m_result;
}

bool AcEdModalDialog::setByScript(const std::string& name, const std::string& value) {
    for (size_t i = 0; i < m_controls.size(); ++i) {
        Control& c = m_controls[i];
        if (c.kind == Control::kLabel || c.kind == Control::kButton || (c.name != name && c.caption != name)) continue;
        std::string refused;
        if (!c.enabled) {
            refused = "“" + name + "”现在不可用。";
        } else if (c.kind == Control::kCheck) {
            // A check box is either set or not; anything else would leave the script's
            // intent unclear, so it is refused rather than guessed.
            if (value != "1" && value != "0") refused = "“" + name + "”是复选框,只能是 1 或 0。";
            else c.value = value;
        } else if (c.kind == Control::kChoice) {
            if (std::find(c.items.begin(), c.items.end(), value) == c.items.end())
                refused = "“" + name + "”中没有“" + value + "”。";
            else c.value = value;
        } else if (c.kind == Control::kList) {
            std::vector<int> chosen;
            // Several rows only where the list takes several: a comma is otherwise part of a text.
            std::vector<std::string> parts;
            for (size_t at = 0; at <= value.size();) {
                size_t comma = c.multiple ? value.find(',', at) : std::string::npos;
                if (comma == std::string::npos) comma = value.size();
                parts.push_back(trim(value.substr(at, comma - at)));
                at = comma + 1;
            }
            for (const auto& part : parts) {
                int row = -1;
                for (size_t r = 0; r < c.rows.size() && row < 0; ++r)
                    if (!c.rows[r].empty() && c.rows[r][0] == part) row = (int)r;
                char* end = nullptr;
                long n = std::strtol(part.c_str(), &end, 10);
                if (row < 0 && end && *end == 0 && !part.empty() && n >= 0 && n <= (long)c.rows.size()) row = (int)n - 1;
                else if (row < 0) refused = "“" + name + "”中没有“" + part + "”。";
                if (row >= 0) chosen.push_back(row);
            }
            if (refused.empty()) selectRows(c.name, chosen);
        } else {
            c.value = value;
        }
        if (!refused.empty()) ed().print(refused + "\n");
        else onChange(m_controls[i].name);
        return true;
    }
    return false;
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
