// Progress windows and the choice of several files: shown by the window front end when there is
// one, answered by script lines (files) or by press() (progress) otherwise.
#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "arx/AcDbInternal.h"
#include "arx/AcEdModule.h"
#include "toolbase/Trim.h"

// The set is built on the first call and shared by every caller through the reference. A hook left
// unset tests false, and the code below then takes its path without a window.
ArxProgressHooks& arxProgressHooks() {
    static ArxProgressHooks hooks;
    return hooks;
}

// Empty when there is no drawing or it has no file name yet; otherwise the name without its last
// part, so /a/b.dwg gives /a.
std::string arxDrawingFolder() {
    AcDbDatabase* db = ArxEditor::instance().database();
    if (!db || db->fileName().empty()) return {};
    return std::filesystem::path(db->fileName()).parent_path().string();
}

// RTNORM comes back only with at least one path in the list, and RTCAN only with the list empty.
int arxGetFiles(const std::string& title, const std::string& ext, std::vector<std::string>& paths) {
    paths.clear();
    ArxEditor& ed = ArxEditor::instance();
    resbuf dia{};
    // Dialogs stay on unless FILEDIA reads as a short 0; a failed read or another type counts as
    // on.
    bool dialogs = !(acedGetVar("FILEDIA", &dia) == RTNORM && dia.restype == RTSHORT && dia.resval.rint == 0);
    if (arxProgressHooks().files && dialogs) {
        // A hook that reports failure may have filled part of the list, so it is emptied.
        if (!arxProgressHooks().files(title, ext, paths)) paths.clear();
        return paths.empty() ? RTCAN : RTNORM;
    }
    for (;;) {
        std::string a;
        // Running out of answers ends the list as an empty line does, keeping the files taken so
        // far. The number shown counts accepted files, so it repeats after a name that was not
        // found.
        if (!ed.nextAnswer("\n" + title + " (" + std::to_string(paths.size() + 1) + ", 空行结束): ", a)) break;
        std::string t(toolbase::Trim(a));
        if (arxUpper(t) == "*CANCEL*") {
            paths.clear();
            return RTCAN;
        }
        if (t.empty()) break;
        std::error_code ec;
        // The error_code form makes a path that cannot be examined count as not found instead of
        // throwing.
        if (std::filesystem::is_regular_file(t, ec)) paths.push_back(t);
        else ed.print("找不到文件“" + t + "”。\n");
    }
    return paths.empty() ? RTCAN : RTNORM;
}

// The mutex guards the items; press() signals the condition to wake waitUntil().
struct AcEdProgressWindow::Wait {
    std::mutex mutex;
    std::condition_variable changed;
};

AcEdProgressWindow::AcEdProgressWindow(std::string title) : m_title(std::move(title)), m_wait(std::make_unique<Wait>()) {}

// Harmless after an explicit close(), which returns at once when the window is not shown.
AcEdProgressWindow::~AcEdProgressWindow() { close(); }

void AcEdProgressWindow::addText(const std::string& name, const std::string& caption) {
    std::lock_guard<std::mutex> lock(m_wait->mutex);
    m_items.push_back({Item::kText, name, caption, "", {}});
}

void AcEdProgressWindow::addButton(const std::string& name, const std::string& caption, std::function<void()> onClick) {
    std::lock_guard<std::mutex> lock(m_wait->mutex);
    m_items.push_back({Item::kButton, name, caption, "", std::move(onClick)});
}

void AcEdProgressWindow::addGauge(const std::string& caption) {
    std::lock_guard<std::mutex> lock(m_wait->mutex);
    m_items.push_back({Item::kGauge, "", caption, "", {}});
}

void AcEdProgressWindow::addGroup(const std::string& caption) {
    std::lock_guard<std::mutex> lock(m_wait->mutex);
    m_items.push_back({Item::kGroup, "", caption, "", {}});
}

// Sets every item of that name and ignores an unknown one. Nothing is redrawn from here.
void AcEdProgressWindow::setText(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_wait->mutex);
    for (auto& i : m_items)
        if (i.name == name) i.value = value;
}

void AcEdProgressWindow::setCaption(const std::string& name, const std::string& caption) {
    std::lock_guard<std::mutex> lock(m_wait->mutex);
    for (auto& i : m_items)
        if (i.name == name) i.caption = caption;
}

// The first item of that name answers; an unknown name and an empty value both give "".
std::string AcEdProgressWindow::text(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_wait->mutex);
    for (const auto& i : m_items)
        if (i.name == name) return i.value;
    return "";
}

std::string AcEdProgressWindow::caption(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_wait->mutex);
    for (const auto& i : m_items)
        if (i.name == name) return i.caption;
    return "";
}

// A copy made under the lock, so the caller can walk it while other threads change the items.
std::vector<AcEdProgressWindow::Item> AcEdProgressWindow::items() const {
    std::lock_guard<std::mutex> lock(m_wait->mutex);
    return m_items;
}

// Kept at 0 or above because the clamp in setPosition() needs its upper bound not below its lower.
// With a range of 100, position 150 is stored as 100.
void AcEdProgressWindow::setRange(int high) { m_range = std::max(high, 0); }
void AcEdProgressWindow::setPosition(int position) { m_position = std::clamp(position, 0, m_range); }
int AcEdProgressWindow::range() const { return m_range; }
int AcEdProgressWindow::position() const { return m_position; }

void AcEdProgressWindow::show() {
    if (m_shown) return;
    m_shown = true;
    // Runs before the front end is told, so the first display already has current contents.
    onUpdate();
    if (arxProgressHooks().show) arxProgressHooks().show(*this, true);
}

void AcEdProgressWindow::close() {
    if (!m_shown) return;
    // Cleared before the hook runs, so a close() made from inside the hook returns at once.
    m_shown = false;
    if (arxProgressHooks().show) arxProgressHooks().show(*this, false);
}

void AcEdProgressWindow::pump() {
    onUpdate();
    if (m_shown && arxProgressHooks().pump) arxProgressHooks().pump(*this);
}

// Both ways of waiting call done() with the mutex held, so it must not call methods that lock it,
// such as text() or setText().
void AcEdProgressWindow::waitUntil(const std::function<bool()>& done) {
    onUpdate();
    if (m_shown && arxProgressHooks().wait) {
        // The lambda refers to done by reference, so the hook must not keep it after returning.
        arxProgressHooks().wait(*this, [this, &done] {
            std::lock_guard<std::mutex> lock(m_wait->mutex);
            return done();
        });
        return;
    }
    std::unique_lock<std::mutex> lock(m_wait->mutex);
    // The condition is tested before sleeping, so a press that already satisfied it is not missed.
    // Otherwise another thread has to call press().
    m_wait->changed.wait(lock, done);
}

// Matches a button's name or caption in any letter case, and presses only the first match. A
// button with no handler still counts as pressed.
bool AcEdProgressWindow::press(const std::string& nameOrCaption) {
    {
        std::unique_lock<std::mutex> lock(m_wait->mutex);
        std::string u = arxUpper(std::string(toolbase::Trim(nameOrCaption)));
        bool found = false;
        for (const auto& i : m_items) {
            if (i.kind != Item::kButton || (arxUpper(i.name) != u && arxUpper(i.caption) != u)) continue;
            found = true;
            // The handler runs under the mutex, so a waiter never tests done() halfway through it;
            // it must not call methods that lock the same mutex.
            if (i.click) i.click();
            break;
        }
        if (!found) return false;
    }
    // Signalled after the block above has released the mutex, so a woken waiter can take it
    // straight away.
    m_wait->changed.notify_all();
    return true;
}
