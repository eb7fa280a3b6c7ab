// The document tab bar pane: its tabs in memory, shown by the window front end when there is one.
#include "arx/AcEdModule.h"

ArxTabBarHooks& arxTabBarHooks() {
    static ArxTabBarHooks hooks;
    return hooks;
}

namespace {
// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx), so kMaxText limits
// characters and not bytes: "é" takes two bytes but counts as one.
size_t characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

AcEdTabBar::AcEdTabBar() = default;

AcEdTabBar::~AcEdTabBar() { destroy(); }

bool AcEdTabBar::create(bool top) {
    if (m_exists) return false;
    m_exists = true;
    m_top = top;
    // m_exists and m_top are set before this call, so a hook that reads the bar sees its new
    // state.
    if (arxTabBarHooks().window) arxTabBarHooks().window(*this, true);
    return true;
}

// The tabs go even when the pane was never created, because addTab also works without one.
// m_exists is cleared before the hook runs, so a second call, such as the destructor's after an
// explicit destroy, does not tell the front end again.
void AcEdTabBar::destroy() {
    m_tabs.clear();
    m_selected = -1;
    if (!m_exists) return;
    m_exists = false;
    if (arxTabBarHooks().window) arxTabBarHooks().window(*this, false);
}

void AcEdTabBar::changed() {
    if (m_exists && arxTabBarHooks().update) arxTabBarHooks().update(*this);
}

void AcEdTabBar::setTop(bool top) {
    m_top = top;
    changed();
}

int AcEdTabBar::addTab(const std::string& text, void* data, const std::string& tip) {
    // A text that is too long is refused whole, not cut, and the list stays as it was.
    if (characters(text) > kMaxText) return -1;
    m_tabs.push_back({text, tip, data});
    changed();
    return count() - 1;
}

void AcEdTabBar::removeTab(int index) {
    if (index < 0 || index >= count()) return;
    m_tabs.erase(m_tabs.begin() + index);
    // The selection follows its tab, not its position: with tab 3 selected, removing tab 1 makes
    // it 2, and removing tab 3 itself leaves -1, no selection. OnSelChange is not called here.
    if (m_selected == index) m_selected = -1;
    else if (m_selected > index) --m_selected;
    changed();
}

void AcEdTabBar::removeAll() {
    m_tabs.clear();
    m_selected = -1;
    changed();
}

std::string AcEdTabBar::text(int index) const { return index >= 0 && index < count() ? m_tabs[index].text : ""; }
std::string AcEdTabBar::tip(int index) const { return index >= 0 && index < count() ? m_tabs[index].tip : ""; }
void* AcEdTabBar::data(int index) const { return index >= 0 && index < count() ? m_tabs[index].data : nullptr; }

bool AcEdTabBar::setText(int index, const std::string& text) {
    if (index < 0 || index >= count() || characters(text) > kMaxText) return false;
    m_tabs[index].text = text;
    changed();
    return true;
}

void AcEdTabBar::setTip(int index, const std::string& tip) {
    if (index < 0 || index >= count()) return;
    m_tabs[index].tip = tip;
    changed();
}

int AcEdTabBar::find(const void* data) const {
    for (int i = 0; i < count(); ++i)
        if (m_tabs[i].data == data) return i;
    return -1;
}

void AcEdTabBar::select(int index) {
    // An index out of range clears the selection instead of being ignored. OnSelChange is left to
    // click, so selecting from code does not notify.
    m_selected = index >= 0 && index < count() ? index : -1;
    changed();
}

void AcEdTabBar::click(int index) {
    if (index < 0 || index >= count()) return;
    select(index);
    OnSelChange(index, m_tabs[index].data);
}

void AcEdTabBar::rightClick(int index, int menuChoice) {
    std::vector<std::string> menu = OnRButtonDown(index);
    // menuChoice is a position in the list OnRButtonDown has just returned; a negative one, or one
    // past its end, picks nothing.
    if (menuChoice >= 0 && menuChoice < (int)menu.size()) onMenu(index, menuChoice);
}
