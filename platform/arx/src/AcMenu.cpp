/*
 * Reads menu files into groups of pull-downs and tool bars, and holds the one menu bar that
 * modules and these groups share. loadGroup parses a file, gives its entries handles and ids, and
 * stores the group; modules build their own pull-downs with addPopup and appendItem. A click posts
 * a command message and sends the entry's macro, split into answers, to the command line. Changes
 * to the bar end in changed(), which tells the listener, and the editor's list of loaded groups is
 * kept in step with m_groups.
 */
#include "arx/AcMenu.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "arx/AcDbInternal.h"
#include "arx/AcEd.h"
#include "toolbase/Encoding.h"
#include "toolbase/Trim.h"

namespace {

// Deeper sub-menus than any menu needs are refused: every walk of a menu tree (copies, look-ups,
// the window's menus) descends level by level.
constexpr size_t kMaxMenuDepth = 64;

std::string upper(const std::string& s) { return arxUpper(s); }

// "ID_X   [label]macro" → name, label, macro. A line without brackets is all macro.
void splitItem(const std::string& line, std::string& name, std::string& label, std::string& macro) {
    name.clear();
    label.clear();
    macro.clear();
    size_t open = line.find('[');
    // The closing bracket is sought from the opening one, so a stray "]" in the name does no harm.
    size_t close = open == std::string::npos ? std::string::npos : line.find(']', open);
    if (open == std::string::npos || close == std::string::npos) {
        macro = toolbase::Trim(line);
        return;
    }
    name = toolbase::Trim(line.substr(0, open));
    label = line.substr(open + 1, close - open - 1);
    // Only line ends are cut, not blanks: arxMacroAnswers turns each blank into an Enter, so two
    // at the end of a macro mean one more than a single blank does.
    macro = line.substr(close + 1);
    while (!macro.empty() && (macro.back() == '\r' || macro.back() == '\n')) macro.pop_back();
}

// The quoted arguments and words of "_Button("label", BMP1, BMP2)".
std::vector<std::string> callArgs(const std::string& label) {
    std::vector<std::string> out;
    // Taking the first "(" and the last ")" lets a label hold brackets: _Button("Zoom (all)", A,
    // B) gives Zoom (all), A and B.
    size_t open = label.find('('), close = label.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return out;
    std::string s = label.substr(open + 1, close - open - 1);
    std::string cur;
    bool quoted = false;
    for (char c : s) {
        // Quotes are dropped and only switch the state, in which a comma belongs to the text.
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) out.push_back(std::string(toolbase::Trim(cur))), cur.clear();
        else cur += c;
    }
    // The last argument has no comma after it. Empty brackets therefore give one empty argument,
    // not none.
    out.push_back(std::string(toolbase::Trim(cur)));
    return out;
}

}  // namespace

// Splits a macro at blanks and semicolons, each standing for Enter. "^C^C_LINE 0,0 ;" sets
// |cancel| and gives "_LINE", "0,0" and an empty answer, which is a bare Enter. |cancel| may be
// null.
std::vector<std::string> arxMacroAnswers(const std::string& macro, bool* cancel) {
    if (cancel) *cancel = false;
    std::vector<std::string> out;
    std::string cur;
    bool pending = false;
    for (size_t i = 0; i < macro.size(); ++i) {
        char c = macro[i];
        // ^C and ^P are taken out in either case, but only ^C asks for a cancel. Any other "^", or
        // one at the very end, stays as text.
        if (c == '^' && i + 1 < macro.size()) {
            char k = (char)std::toupper((unsigned char)macro[i + 1]);
            if (k == 'C' || k == 'P') {
                if (k == 'C' && cancel) *cancel = true;
                ++i;
                continue;
            }
        }
        if (c == ' ' || c == ';') {
            out.push_back(cur);
            cur.clear();
            pending = false;
        } else if (c != '\r' && c != '\n') {
            cur += c;
            pending = true;
        }
    }
    // Text without a closing blank still counts as an answer; without |pending| a macro ending in
    // a blank would gain an extra Enter.
    if (pending) out.push_back(cur);
    return out;
}

namespace {

// The menu file's text in UTF-8 (a GBK file converted); false with the reason in |error|.
bool menuText(const std::string& path, std::string& text, std::string& error) {
    if (!arxReadWholeFile(path, text)) {
        error = "无法打开菜单文件: " + path;
        return false;
    }
    if (text.size() > 16 * 1024 * 1024) {
        error = "菜单文件过大: " + path;
        return false;
    }
    // The byte order mark has to go first, or a "***" heading on the first line would not be
    // recognised.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    // UTF-8 is tried first and kept as it is; only text that fails the test is read as GBK.
    if (!toolbase::isValidUtf8(text)) {
        auto utf8 = toolbase::gbkToUtf8(text);
        if (!utf8) {
            error = "菜单文件的编码无法识别: " + path;
            return false;
        }
        text = *utf8;
    }
    return true;
}

// A line of a pull-down menu: its caption first, then items, separators and sub-menus opened
// by "->" and closed by "<-" (|stack|); false where they nest too deep.
bool addPopupItem(ArxMenuNode* popup, std::vector<ArxMenuNode*>& stack, const std::string& name, std::string label,
                  const std::string& macro, const std::string& path, std::string& error) {
    // The first line gives only the caption; its name and macro are dropped. If that caption is
    // empty, the next line is taken for it again.
    if (popup->caption.empty() && popup->items.empty() && stack.empty()) {
        popup->caption = label;
        return true;
    }
    ArxMenuNode* parent = stack.empty() ? popup : stack.back();
    ArxMenuNode item;
    if (label == "--" || label == "~--") {
        item.separator = true;
        parent->items.push_back(item);
        return true;
    }
    // The marks are read in a fixed order: "<-" as often as it stands, then "->", then "~" for a
    // disabled entry. So "->~Tools" opens a sub-menu that is greyed.
    int closes = 0;
    bool opens = false;
    while (label.compare(0, 2, "<-") == 0) label.erase(0, 2), ++closes;
    if (label.compare(0, 2, "->") == 0) label.erase(0, 2), opens = true;
    if (!label.empty() && label[0] == '~') label.erase(0, 1), item.enabled = false;
    item.caption = label;
    item.macro = opens ? "" : macro;
    item.help = name;  // replaced by the help string below
    item.popup = opens;
    // Checked before anything is added; the reader then gives up the whole file.
    if (opens && stack.size() >= kMaxMenuDepth) {
        error = "菜单文件的子菜单嵌套超过 " + std::to_string(kMaxMenuDepth) + " 层: " + path;
        return false;
    }
    parent->items.push_back(item);
    // The pointer stays good because new entries go only into the innermost open sub-menu: the
    // vector holding this node does not grow until the node is popped.
    if (opens) stack.push_back(&parent->items.back());
    // Closing comes after adding, as an entry marked "<-" is the last one of the sub-menu it
    // closes: "<-<-Last" goes into the inner one and ends two levels. Surplus closes are ignored.
    for (int i = 0; i < closes && !stack.empty(); ++i) stack.pop_back();
    return true;
}

// A line of a tool bar: its title and whether it shows, or a button.
void addToolbarItem(ArxToolbar* toolbar, const std::string& name, const std::string& label, const std::string& macro) {
    std::vector<std::string> args = callArgs(label);
    // The word before the bracket decides, in any case; kinds other than the two below add
    // nothing.
    std::string kind = upper(toolbase::Trim(label.substr(0, label.find('('))));
    if (kind == "_TOOLBAR" || kind == "TOOLBAR") {
        if (!args.empty()) toolbar->title = args[0];
        // A bar shows unless its third argument is _HIDE; with fewer than three arguments it
        // shows.
        toolbar->shown = args.size() < 3 || upper(args[2]) != "_HIDE";
    } else if (kind == "_BUTTON" || kind == "BUTTON") {
        ArxToolbarButton b;
        b.name = name;
        b.label = args.empty() ? name : args[0];
        if (args.size() > 1) b.bitmap = args[1];
        b.macro = macro;
        toolbar->buttons.push_back(b);
    }
}

// Help strings by name (the last of a name counts), put on the items level by level: a
// search of the help list per item is items × strings.
void applyHelpStrings(ArxMenuGroup& out, std::vector<std::pair<std::string, std::string>>& helps) {
    std::unordered_map<std::string, std::string> helpOf;
    // The texts are moved out, so |helps| is of no use to the caller afterwards. Upper-case keys
    // make the names match in any case.
    for (auto& h : helps) helpOf[upper(h.first)] = std::move(h.second);
    auto helpFor = [&](const std::string& name) {
        if (name.empty()) return std::string();
        auto it = helpOf.find(upper(name));
        return it == helpOf.end() ? std::string() : it->second;
    };
    // A list of levels still to do takes the place of recursion. Its pointers hold because no
    // entry is added or removed during the walk.
    std::vector<std::vector<ArxMenuNode>*> levels;
    for (auto& p : out.popups) levels.push_back(&p.items);
    while (!levels.empty()) {
        std::vector<ArxMenuNode>* items = levels.back();
        levels.pop_back();
        for (auto& i : *items) {
            // Until here help holds the entry's name, so this may run only once per group: a
            // second run would look up the help text as a name. An entry without a string ends
            // with empty help.
            i.help = helpFor(i.help);
            levels.push_back(&i.items);
        }
    }
    for (auto& tb : out.toolbars)
        for (auto& b : tb.buttons)
            if (auto it = helpOf.find(upper(b.name)); it != helpOf.end()) b.help = it->second;
}

}  // namespace

// Goes line by line, with |popup|, |toolbar| and |section| telling where a line belongs; lines
// that fit none of them are skipped. |out| is left alone if the text cannot be read, and emptied
// if sub-menus nest too deep.
bool arxReadMenuFile(const std::string& path, ArxMenuGroup& out, std::string& error) {
    std::string text;
    if (!menuText(path, text, error)) return false;
    out = ArxMenuGroup();
    out.file = path;
    std::istringstream in(text);
    std::string line, section;
    ArxMenuNode* popup = nullptr;
    std::vector<ArxMenuNode*> stack;  // open sub-menus of the current pull-down
    ArxToolbar* toolbar = nullptr;
    std::vector<std::pair<std::string, std::string>> helps;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t(toolbase::Trim(line));
        if (t.empty() || t.compare(0, 2, "//") == 0) continue;
        // Has to be tested before "**", which such a line also begins with.
        if (t.compare(0, 3, "***") == 0) {
            std::string head = upper(t.substr(3));
            popup = nullptr;
            toolbar = nullptr;
            // A new section ends the sub-menus left open by the last one, whose pointers would not
            // survive the growth of out.popups.
            stack.clear();
            if (head.compare(0, 10, "MENUGROUP=") == 0) {
                // 13 is the three asterisks and the ten characters of "MENUGROUP="; the name is
                // cut from |t| to keep its own case.
                out.name = toolbase::Trim(t.substr(13));
                section.clear();
            } else {
                section = head;
                if (head.compare(0, 3, "POP") == 0) {
                    out.popups.emplace_back();
                    // Taken only after the new element is in, since growing the vector may move
                    // the earlier ones.
                    popup = &out.popups.back();
                    popup->popup = true;
                }
            }
            continue;
        }
        if (t.compare(0, 2, "**") == 0) {
            // Outside the tool bars such headings are passed over, and the lines after them still
            // go to the current section.
            if (section == "TOOLBARS") {
                out.toolbars.emplace_back();
                toolbar = &out.toolbars.back();
                toolbar->name = toolbase::Trim(t.substr(2));
            }
            continue;
        }
        std::string name, label, macro;
        // The raw line is split, not the trimmed |t|, so that blanks ending a macro survive.
        splitItem(line, name, label, macro);
        if (popup) {
            if (!addPopupItem(popup, stack, name, label, macro, path, error)) {
                out = ArxMenuGroup();
                return false;
            }
        } else if (toolbar) {
            addToolbarItem(toolbar, name, label, macro);
        } else if (section == "HELPSTRINGS" && !name.empty()) {
            // Collected and put on at the end, so the help strings may stand before or after the
            // menus that use them.
            helps.emplace_back(name, label);
        }
    }
    // A group is loaded, replaced and unloaded by its name, so a file without one is refused.
    if (out.name.empty()) {
        error = "菜单文件没有菜单组: " + path;
        return false;
    }
    applyHelpStrings(out, helps);
    return true;
}

// ---- the menu bar ----

ArxMenuBar& ArxMenuBar::instance() {
    static ArxMenuBar m;
    return m;
}

namespace {

template <class Node, class Pred>
Node* findIn(std::vector<Node>& nodes, Pred pred) {
    // Depth first, an entry before its children. The pointer found holds only until the vectors
    // around it change.
    for (auto& n : nodes) {
        if (pred(n)) return &n;
        if (Node* c = findIn(n.items, pred)) return c;
    }
    return nullptr;
}

}  // namespace

ArxMenuNode* ArxMenuBar::findHandle(unsigned handle) {
    if (!handle) return nullptr;
    // Searches only the pull-downs made through addPopup and what hangs below them. Handles given
    // to menu file groups are not found here, so appendItem, removePopup and itemCount do not
    // reach those.
    return findIn(m_popups, [&](const ArxMenuNode& n) { return n.popup && n.handle == handle; });
}

ArxMenuNode* ArxMenuBar::findId(unsigned id) {
    if (!id) return nullptr;
    auto pred = [&](const ArxMenuNode& n) { return !n.popup && !n.separator && n.id == id; };
    // Modules' entries come before those of menu files, and the first match wins. Sub-menus and
    // separators never match, whatever their id.
    if (ArxMenuNode* n = findIn(m_popups, pred)) return n;
    for (auto& g : m_groups)
        if (ArxMenuNode* n = findIn(g.popups, pred)) return n;
    return nullptr;
}

const ArxMenuNode* ArxMenuBar::findItem(unsigned id) const { return const_cast<ArxMenuBar*>(this)->findId(id); }

void ArxMenuBar::changed() {
    if (m_listener) m_listener();
}

unsigned ArxMenuBar::addPopup(const std::string& caption) {
    ArxMenuNode n;
    n.popup = true;
    n.caption = caption;
    n.handle = m_nextHandle++;
    m_popups.push_back(n);
    changed();
    return n.handle;
}

unsigned ArxMenuBar::appendItem(unsigned parent, unsigned id, const std::string& caption, bool subMenu,
                                const std::string& help) {
    ArxMenuNode* p = findHandle(parent);
    // Returns 0 for an unknown parent, the new handle for a sub-menu and 1 for a plain entry,
    // where 1 only means success and is no handle.
    if (!p) return 0;
    ArxMenuNode n;
    n.id = id;
    n.caption = caption;
    n.help = help;
    // An entry with neither id nor caption is taken as a separator, unless it is a sub-menu.
    n.separator = !subMenu && id == 0 && caption.empty();
    n.popup = subMenu;
    if (subMenu) n.handle = m_nextHandle++;
    p->items.push_back(n);
    changed();
    return subMenu ? n.handle : 1;
}

bool ArxMenuBar::removePopup(unsigned handle) {
    // A named std::function, because the lambda calls itself for the sub-menus.
    std::function<bool(std::vector<ArxMenuNode>&)> remove = [&](std::vector<ArxMenuNode>& v) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it->popup && it->handle == handle) {
                // The loop must be left at once, as erasing makes |it| invalid.
                v.erase(it);
                return true;
            }
            if (remove(it->items)) return true;
        }
        return false;
    };
    if (!handle || !remove(m_popups)) return false;
    changed();
    return true;
}

bool ArxMenuBar::hasPopup(unsigned handle) const { return const_cast<ArxMenuBar*>(this)->findHandle(handle); }

int ArxMenuBar::itemCount(unsigned handle) const {
    const ArxMenuNode* p = const_cast<ArxMenuBar*>(this)->findHandle(handle);
    // -1 tells an unknown handle from a sub-menu that is empty, which gives 0.
    return p ? (int)p->items.size() : -1;
}

bool ArxMenuBar::setItemText(unsigned id, const std::string& caption) {
    ArxMenuNode* n = findId(id);
    if (!n) return false;
    n->caption = caption;
    changed();
    return true;
}

bool ArxMenuBar::checkItem(unsigned id, bool checked) {
    ArxMenuNode* n = findId(id);
    if (!n) return false;
    n->checked = checked;
    changed();
    return true;
}

bool ArxMenuBar::isChecked(unsigned id) const {
    const ArxMenuNode* n = findItem(id);
    return n && n->checked;
}

bool ArxMenuBar::enableItem(unsigned id, bool enabled) {
    ArxMenuNode* n = findId(id);
    if (!n) return false;
    n->enabled = enabled;
    changed();
    return true;
}

bool ArxMenuBar::loadGroup(const std::string& path, std::string& error) {
    // Read into a local group first, so a file that is refused leaves the bar and any earlier load
    // of the group as they were.
    ArxMenuGroup g;
    if (!arxReadMenuFile(path, g, error)) return false;
    // Loading a group again replaces it. Its entries get new ids and handles, as the counters only
    // go up, and the listener is told twice: for the removal and for the load.
    unloadGroup(g.name);
    // Items of menu files carry ids of the host's own range, above those modules use.
    std::function<void(std::vector<ArxMenuNode>&)> number = [&](std::vector<ArxMenuNode>& items) {
        // Sub-menus get a handle and plain entries an id from separate counters; separators keep
        // neither. Tool bar buttons below draw on the same id counter, so no button shares an id
        // with an entry of a menu file.
        for (auto& i : items) {
            if (i.popup) i.handle = m_nextHandle++;
            else if (!i.separator) i.id = m_nextGroupId++;
            number(i.items);
        }
    };
    for (auto& p : g.popups) p.handle = m_nextHandle++, number(p.items);
    for (auto& tb : g.toolbars)
        for (auto& b : tb.buttons) b.id = m_nextGroupId++;
    m_groups.push_back(std::move(g));
    // The name is read from the stored group because |g| has just been moved from.
    ArxEditor::instance().loadedMenuGroups.push_back(m_groups.back().name);
    changed();
    return true;
}

bool ArxMenuBar::unloadGroup(const std::string& name) {
    auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const ArxMenuGroup& g) { return upper(g.name) == upper(name); });
    if (it == m_groups.end()) return false;
    m_groups.erase(it);
    // |name| is read again after the group is erased, so it must not refer to a string inside
    // m_groups or the loaded list.
    auto& loaded = ArxEditor::instance().loadedMenuGroups;
    loaded.erase(std::remove_if(loaded.begin(), loaded.end(), [&](const std::string& s) { return upper(s) == upper(name); }),
                 loaded.end());
    changed();
    return true;
}

bool ArxMenuBar::isGroupLoaded(const std::string& name) const {
    return std::any_of(m_groups.begin(), m_groups.end(), [&](const ArxMenuGroup& g) { return upper(g.name) == upper(name); });
}

std::vector<const ArxMenuNode*> ArxMenuBar::topLevel() const {
    // Modules' pull-downs come first, then the groups in the order of loading. The pointers lead
    // into the bar's own vectors and hold only until the menus next change.
    std::vector<const ArxMenuNode*> v;
    for (const auto& p : m_popups) v.push_back(&p);
    for (const auto& g : m_groups)
        for (const auto& p : g.popups) v.push_back(&p);
    return v;
}

void ArxMenuBar::click(unsigned id) {
    std::string macro;
    if (const ArxMenuNode* n = findItem(id)) {
        // A disabled entry does nothing at all, not even post its message.
        if (!n->enabled) return;
        macro = n->macro;
    }
    // findItem does not look at tool bars, so buttons are searched here; a button with this id
    // overrides the macro found above.
    for (const auto& g : m_groups)
        for (const auto& tb : g.toolbars)
            for (const auto& b : tb.buttons)
                if (b.id == id) macro = b.macro;
    // The message goes out even without a macro, since a module's own entries have none and are
    // known by their id alone.
    ArxMsg msg;
    msg.message = kWmCommand;
    msg.wParam = id;
    ArxEditor::instance().postMessage(msg);
    if (!toolbase::Trim(macro).empty()) {
        bool cancel = false;
        std::vector<std::string> answers = arxMacroAnswers(macro, &cancel);
        ArxEditor::instance().sendToCommandLine(answers, cancel);
    }
}

void ArxMenuBar::clear() {
    // The handle and id counters are left running, so a handle kept from before cannot come to
    // mean a new pull-down.
    m_popups.clear();
    m_groups.clear();
    ArxEditor::instance().loadedMenuGroups.clear();
    changed();
}

// MENULOAD and MENUUNLOAD of the command line.
void arxRegisterMenuCommands(AcEdCommandStack* s) {
    s->addBuiltin("MENULOAD", [] {
        char path[4096];
        // A prompt that was not answered ends the command without any message.
        if (acedGetString(1, "\n输入要加载的菜单文件名: ", path, sizeof path) != RTNORM) return;
        std::string error;
        // A refused menu is a failure of the command, so a script that needed it ends failing.
        if (!ArxMenuBar::instance().loadGroup(std::string(toolbase::Trim(path)), error))
            ArxEditor::instance().reportFailure(error + "\n");
    });
    s->addBuiltin("MENUUNLOAD", [] {
        char name[260];
        if (acedGetString(1, "\n输入要删除的菜单组名: ", name, sizeof name) != RTNORM) return;
        // An unknown group is only reported in print here, while MENULOAD counts a refused file as
        // a failure.
        if (!ArxMenuBar::instance().unloadGroup(std::string(toolbase::Trim(name))))
            ArxEditor::instance().print(std::string("未找到菜单组“") + std::string(toolbase::Trim(name)) + "”。\n");
    });
}
