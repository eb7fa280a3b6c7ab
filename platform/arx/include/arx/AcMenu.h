// The host's menu bar and toolbars: pull-downs a module adds item by item, and menu groups
// loaded from menu files (MENULOAD). The window shows the model; clicking an item sends the
// module a command message, or runs the menu file's macro.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ArxMenuNode {
    unsigned handle = 0;  // of a pull-down or sub-menu; 0 for items
    unsigned id = 0;      // command id sent when the item is clicked
    std::string caption;
    std::string macro;  // from a menu file: run when clicked
    std::string help;
    bool separator = false, popup = false, checked = false, enabled = true;
    std::vector<ArxMenuNode> items;
};

struct ArxToolbarButton {
    unsigned id = 0;
    std::string name, label, macro, help;
    // The small picture the menu file names ("IDB_SETUP"): the window shows "<bitmap>.png"
    // where acedFindFile finds it, else the label.
    std::string bitmap;
};

struct ArxToolbar {
    std::string name, title;
    bool shown = true;
    std::vector<ArxToolbarButton> buttons;
};

struct ArxMenuGroup {
    std::string name, file;
    std::vector<ArxMenuNode> popups;
    std::vector<ArxToolbar> toolbars;
};

// Reads a menu file (***MENUGROUP=, ***POPn, ***TOOLBARS, ***HELPSTRINGS; UTF-8, or GBK as the
// files written for the other CAD program are). False with a message for a file that cannot be
// read or names no menu group.
bool arxReadMenuFile(const std::string& path, ArxMenuGroup& out, std::string& error);

// A macro as command-line answers: ^C cancels (reported through `cancel`), blanks and ';' are
// Enter, ^P and the end of the macro are ignored.
std::vector<std::string> arxMacroAnswers(const std::string& macro, bool* cancel = nullptr);

class ArxMenuBar {
public:
    static ArxMenuBar& instance();

    // ---- pull-downs of modules ----
    // A new pull-down at the end of the menu bar; its handle.
    unsigned addPopup(const std::string& caption);
    // Appends to a pull-down or sub-menu: a separator (id 0, empty caption), an item, or with
    // `subMenu` a sub-menu whose handle is returned. 0 when the parent does not exist. `help` is
    // the prompt the status bar shows while the pointer is on the entry.
    unsigned appendItem(unsigned parent, unsigned id, const std::string& caption, bool subMenu = false,
                        const std::string& help = "");
    bool removePopup(unsigned handle);  // also a sub-menu
    bool hasPopup(unsigned handle) const;
    int itemCount(unsigned handle) const;  // -1 when there is no such pull-down
    bool setItemText(unsigned id, const std::string& caption);
    bool checkItem(unsigned id, bool checked);
    bool isChecked(unsigned id) const;
    bool enableItem(unsigned id, bool enabled);
    const ArxMenuNode* findItem(unsigned id) const;

    // ---- menu groups ----
    // Loads a menu file; a group of the same name is replaced.
    bool loadGroup(const std::string& path, std::string& error);
    bool unloadGroup(const std::string& name);
    bool isGroupLoaded(const std::string& name) const;
    const std::vector<ArxMenuGroup>& groups() const { return m_groups; }

    // Everything shown on the menu bar, module pull-downs first.
    std::vector<const ArxMenuNode*> topLevel() const;

    // A click on an item or toolbar button: the command message goes to the watchers of
    // window messages; a macro is sent to the command line.
    void click(unsigned id);
    // Called after every change, for the window to rebuild its menu bar and toolbars.
    void setListener(std::function<void()> f) { m_listener = std::move(f); }
    void clear();  // drops every pull-down and group (the host's end)

private:
    ArxMenuNode* findHandle(unsigned handle);
    ArxMenuNode* findId(unsigned id);
    void changed();
    std::vector<ArxMenuNode> m_popups;
    std::vector<ArxMenuGroup> m_groups;
    unsigned m_nextHandle = 1, m_nextGroupId = 0xF000;
    std::function<void()> m_listener;
};
