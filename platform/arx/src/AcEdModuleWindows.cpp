// Module windows: the main window handle, message boxes, file dialogs and modal dialogs, each
// shown by the window front end when there is one and answered by script lines otherwise.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "arx/AcDbInternal.h"
#include "arx/AcEdModule.h"
#include "arx/AcNumericMask.h"
#include "winapi/Profile.h"
#include "toolbase/AtomicFile.h"
#include "toolbase/SystemError.h"
#include "toolbase/Trim.h"

// Passes text through a numeric mask with '.' as separator and the given number of decimals. out
// receives the mask's own form of the number and stays untouched when the mask refuses the text,
// which lets callers pass a field's stored value directly.
bool arxNumberText(int decimals, const std::string& text, std::string& out) {
    CXNumericMask mask;
    mask.setDecimalSeparator('.');
    mask.setDecimalDigits(decimals);
    if (!mask.setText(text)) return false;
    out = mask.readText();
    return true;
}

namespace {

ArxEditor& ed() { return ArxEditor::instance(); }
// Held as a plain handle and not owned here; null until arxSetMainWindow is called.
void* g_mainWindow = nullptr;

std::string upper(const std::string& s) { return arxUpper(s); }

// A multi-line text on one script line: backslash-n between lines, two backslashes for one.
std::string escapeLines(const std::string& s) {
    std::string out;
    // Backslashes are doubled as well as line breaks being replaced. Otherwise a text such as
    // C:\new would come back from unescapeLines with a line break in place of \n.
    for (char c : s) out += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

std::string unescapeLines(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The pair is consumed together by ++i, so an escaped backslash followed by n gives a
        // backslash and an n, not a line break. A backslash before any other character, or at the
        // very end, is kept as it is.
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
            out += s[++i] == 'n' ? '\n' : '\\';
        } else {
            out += s[i];
        }
    }
    return out;
}

// The kinds whose value is read by field() and written by setField(). Check boxes, lists and grids
// also keep state in value, but in forms of their own.
bool holdsText(AcEdModalDialog::Control::Kind k) {
    using C = AcEdModalDialog::Control;
    return k == C::kField || k == C::kNumber || k == C::kChoice || k == C::kText;
}

bool numberText(int decimals, const std::string& text, std::string& out) { return arxNumberText(decimals, text, out); }

// The entry that is the value, else the first beginning with it, case ignored.
const std::string* findEntry(const std::vector<std::string>& entries, const std::string& value) {
    // The exact pass comes first so that a full entry wins over an earlier one that merely begins
    // alike: with "Red dark" and "Red", the value "Red" finds the second. An empty value is a
    // prefix of everything and would find the first entry, which is why addChoice and setField
    // handle empty before calling.
    for (const auto& e : entries)
        if (e == value) return &e;
    const std::string u = upper(value);
    for (const auto& e : entries)
        if (upper(e).compare(0, u.size(), u) == 0) return &e;
    return nullptr;
}

// A whole number and nothing else, blanks around it aside.
bool wholeNumber(const std::string& text, long& n) {
    // The end pointer must reach the end of the text, so "12" passes and "12a" or an empty text
    // does not. n may have been written even when the result is false. The range is left to the
    // callers.
    const std::string t(toolbase::Trim(text));
    if (t.empty()) return false;
    char* end = nullptr;
    n = std::strtol(t.c_str(), &end, 10);
    return end && *end == 0;
}

// Dialogs count as on unless FILEDIA is read as the short value 0; a variable that can't be read
// or has another type leaves them on.
bool fileDialogsOn() {
    resbuf rb{};
    return !(acedGetVar("FILEDIA", &rb) == RTNORM && rb.restype == RTSHORT && rb.resval.rint == 0);
}

}  // namespace

void* adsw_acadMainWnd() { return g_mainWindow; }
void arxSetMainWindow(void* window) { g_mainWindow = window; }

// The one table through which the window front end plugs in. Each hook is tested before it is
// called, so a front end may fill in only some; message boxes, file dialogs and modal dialogs then
// fall back to script lines one by one.
ArxWindowHooks& arxWindowHooks() {
    static ArxWindowHooks hooks;
    return hooks;
}

// ---- message boxes ----

int arxMessageBox(const std::string& text, const std::string& caption, unsigned type) {
    if (arxWindowHooks().messageBox) return arxWindowHooks().messageBox(text, caption, type);
    // The low four bits select the button set, as in a Win32 message box type; the remaining bits,
    // such as the icon, play no part in the scripted form.
    unsigned buttons = type & 0xF;
    ed().print("\n" + (caption.empty() ? std::string() : "[" + caption + "] ") + text + "\n");
    // A box with OK alone asks nothing, so it uses up no script line.
    if (buttons == kArxMbOk) return kArxIdOk;
    const char* ask = buttons == kArxMbOkCancel      ? "[确定(OK)/取消(C)] <确定>: "
                      : buttons == kArxMbYesNo       ? "[是(Y)/否(N)] <是>: "
                      : buttons == kArxMbRetryCancel ? "[重试(R)/取消(C)] <重试>: "
                                                     : "[是(Y)/否(N)/取消(C)] <是>: ";
    // No answer left: the box is closed, which is Cancel where there is one.
    int closed = buttons == kArxMbYesNo ? kArxIdNo : kArxIdCancel;
    for (;;) {
        std::string a;
        // Running out of answers must end the loop, or a script that stops early would be asked
        // for ever.
        if (!ed().nextAnswer(ask, a)) return closed;
        std::string u = upper(std::string(toolbase::Trim(a)));
        // Tested before the general empty case below, because the default button here is Retry
        // rather than OK or Yes.
        if (buttons == kArxMbRetryCancel && (u.empty() || u == "R" || u == "RETRY" || u == "重试")) return kArxIdRetry;
        bool yesNo = buttons != kArxMbOkCancel && buttons != kArxMbRetryCancel;
        if (u.empty()) return yesNo ? kArxIdYes : kArxIdOk;
        if (yesNo && (u == "Y" || u == "YES" || u == "是")) return kArxIdYes;
        if (yesNo && (u == "N" || u == "NO" || u == "否")) return kArxIdNo;
        if (!yesNo && (u == "OK" || u == "确定")) return kArxIdOk;
        // A yes/no box has no Cancel, so a cancel answer there falls through to the reminder and
        // the question is put again.
        if (buttons != kArxMbYesNo && (u == "C" || u == "CANCEL" || u == "取消" || u == "*CANCEL*")) return kArxIdCancel;
        ed().print("请回答对话框中的按钮。\n");
    }
}

// ---- file dialogs ----

void arxTellSaveRefusal(const std::string& name, int refusal) {
    arxMessageBox("无法保存到 " + name + ": " + toolbase::ErrorText(refusal), "保存", kArxMbOk | kArxMbIconWarning);
}

// Asks for a file name and stores it in result as an RTSTR value. Bit 1 of flags makes it a name
// to write, otherwise one to open. result is filled only on RTNORM; RTCAN and RTERROR leave it as
// it was.
int acedGetFileD(const ACHAR* title, const ACHAR* defaultPath, const ACHAR* ext, int flags, resbuf* result) {
    if (!result) return RTERROR;
    std::string t = title ? title : "", def = defaultPath ? defaultPath : "", e = ext ? ext : "";
    bool save = (flags & 1) != 0;
    std::string chosen;
    // With FILEDIA at 0 the name is asked on the command line even when a front end is present.
    if (arxWindowHooks().fileDialog && fileDialogsOn()) {
        auto dialog = [&](const std::string& proposed) {
            // A dialog that was closed is reported as an empty name, so both cases meet in the
            // single test for empty below.
            std::string c;
            return arxWindowHooks().fileDialog(save, t, proposed, e, c) ? c : std::string();
        };
        // A file to write that the save would refuse (read-only) is told, and another name asked.
        chosen = save ? toolbase::AskWritableName(dialog, arxTellSaveRefusal, def) : dialog(def);
        if (chosen.empty()) return RTCAN;
    } else {
        for (;;) {
            std::string a;
            if (!ed().nextAnswer("\n" + t + (def.empty() ? "" : " <" + def + ">") + ": ", a)) return RTCAN;
            if (upper(std::string(toolbase::Trim(a))) == "*CANCEL*") return RTCAN;
            // An empty answer takes the proposed path; with no proposal either, the request counts
            // as cancelled.
            chosen = toolbase::Trim(a).empty() ? def : toolbase::Trim(a);
            if (chosen.empty()) return RTCAN;
            std::error_code ec;
            // A name to write need not exist yet, but one to open must be a regular file, else it
            // is asked again. The error_code overload keeps an unreadable path from throwing.
            if (save || std::filesystem::is_regular_file(chosen, ec)) break;
            ed().print("找不到文件“" + chosen + "”。\n");
        }
    }
    result->restype = RTSTR;
    result->rbnext = nullptr;
    // Allocated with malloc, including the terminating zero, and handed over with result; nothing
    // here frees it. An old string in result is overwritten without being released.
    result->resval.rstring = static_cast<char*>(std::malloc(chosen.size() + 1));
    std::memcpy(result->resval.rstring, chosen.c_str(), chosen.size() + 1);
    return RTNORM;
}

// ---- modal dialogs ----

AcEdModalDialog::AcEdModalDialog(std::string title) : m_title(std::move(title)) {}
AcEdModalDialog::~AcEdModalDialog() = default;

// The braces fill a Control by position: kind, name, caption, value and click handler. A member
// added among these in the type would shift the values in each of these calls.
void AcEdModalDialog::addLabel(const std::string& text) { m_controls.push_back({Control::kLabel, "", text, "", {}}); }

void AcEdModalDialog::addLabel(const std::string& name, const std::string& text) {
    m_controls.push_back({Control::kLabel, name, text, "", {}});
}

void AcEdModalDialog::setLabel(const std::string& name, const std::string& text) {
    // Labels added without a name can't be addressed, so an empty name changes nothing; several
    // labels sharing a name are all changed.
    for (auto& c : m_controls)
        if (c.kind == Control::kLabel && !name.empty() && c.name == name) c.caption = text;
}

void AcEdModalDialog::addField(const std::string& name, const std::string& caption, const std::string& value) {
    m_controls.push_back({Control::kField, name, caption, value, {}});
}

void AcEdModalDialog::addButton(const std::string& name, const std::string& caption, std::function<void()> onClick) {
    m_controls.push_back({Control::kButton, name, caption, "", std::move(onClick)});
}

void AcEdModalDialog::addCheck(const std::string& name, const std::string& caption, bool checked) {
    m_controls.push_back({Control::kCheck, name, caption, checked ? "1" : "0", {}});
}

void AcEdModalDialog::addChoice(const std::string& name, const std::string& caption, std::vector<std::string> entries,
                                const std::string& value, bool radio) {
    Control c{Control::kChoice, name, caption, "", {}};
    c.entries = std::move(entries);
    // alternate means something different for each kind: radio buttons for a choice, a list of
    // recent entries for a field or number, a row button for a button, and a place beside for a
    // group.
    c.alternate = radio;
    // Nothing chosen unless asked (radio buttons always show one); a value that is no entry
    // chooses the first.
    if (const std::string* e = value.empty() ? nullptr : findEntry(c.entries, value)) c.value = *e;
    else if ((radio || !value.empty()) && !c.entries.empty()) c.value = c.entries.front();
    m_controls.push_back(std::move(c));
}

void AcEdModalDialog::addNumber(const std::string& name, const std::string& caption, int decimals,
                                const std::string& value) {
    Control c{Control::kNumber, name, caption, "", {}};
    c.decimals = decimals;
    // A starting value that is no number is replaced by whatever the mask makes of empty text, so
    // the field starts in a form the mask itself produced. addNumberHistory differs here and
    // leaves the field empty.
    if (!numberText(decimals, value, c.value)) numberText(decimals, "", c.value);
    m_controls.push_back(std::move(c));
}

void AcEdModalDialog::addText(const std::string& name, const std::string& caption, const std::string& value) {
    m_controls.push_back({Control::kText, name, caption, value, {}});
}

void AcEdModalDialog::addReadOnlyText(const std::string& name, const std::string& caption, const std::string& value) {
    Control c{Control::kText, name, caption, value, {}};
    c.readOnly = true;
    m_controls.push_back(std::move(c));
}

const std::vector<std::string>& AcEdModalDialog::entries(const std::string& name) const {
    // A shared empty list lets the method return a reference for an unknown name too. Callers
    // can't tell an unknown name from a choice without entries.
    static const std::vector<std::string> none;
    for (const auto& c : m_controls)
        if (c.kind == Control::kChoice && c.name == name) return c.entries;
    return none;
}

const AcEdModalDialog::Control* AcEdModalDialog::find(const std::string& name, Control::Kind kind) const {
    // Shares the search with the non-const overload; the cast is harmless because that overload
    // only looks and the result becomes const again.
    return const_cast<AcEdModalDialog*>(this)->find(name, kind);
}

void AcEdModalDialog::addList(const std::string& name, const std::string& caption, std::vector<std::string> columns,
                              bool multiple) {
    Control c{Control::kList, name, caption, "", {}};
    // For a list, entries holds the column headings and not the rows, which arrive later through
    // setRows.
    c.entries = std::move(columns);
    c.multiple = multiple;
    m_controls.push_back(std::move(c));
}

void AcEdModalDialog::setColumnWidths(const std::string& name,
                                      std::function<std::vector<int>(int charWidth, int clientWidth)> widths) {
    if (Control* c = findRows(name)) c->columnWidths = std::move(widths);
}

// Lets the row and selection methods serve lists and grids alike. Where both kinds carry the same
// name, the list is found first.
AcEdModalDialog::Control* AcEdModalDialog::findRows(const std::string& name) {
    if (Control* c = find(name, Control::kList)) return c;
    return find(name, Control::kGrid);
}

const AcEdModalDialog::Control* AcEdModalDialog::findRows(const std::string& name) const {
    return const_cast<AcEdModalDialog*>(this)->findRows(name);
}

void AcEdModalDialog::addGrid(const std::string& name, const std::string& caption, std::vector<GridColumn> columns,
                              bool headings, bool multiple) {
    Control c{Control::kGrid, name, caption, "", {}};
    c.gridColumns = std::move(columns);
    // The headings are mirrored into entries, the place where a list keeps its own. setGridColumns
    // has to renew this copy together with gridColumns.
    for (const auto& col : c.gridColumns) c.entries.push_back(col.heading);
    c.headings = headings;
    c.multiple = multiple;
    m_controls.push_back(std::move(c));
}

void AcEdModalDialog::setGridColumns(const std::string& name, std::vector<GridColumn> columns) {
    Control* c = find(name, Control::kGrid);
    if (!c) return;
    c->gridColumns = std::move(columns);
    c->entries.clear();
    for (const auto& col : c->gridColumns) c->entries.push_back(col.heading);
    // Keeps the focus on an existing column: going from five columns to three moves a focus on
    // index 4 to 2, and an empty column set gives -1. The cells in rows are not rearranged to suit
    // the new columns.
    if (c->focusColumn >= (int)c->gridColumns.size()) c->focusColumn = (int)c->gridColumns.size() - 1;
}

const std::vector<AcEdModalDialog::GridColumn>& AcEdModalDialog::gridColumns(const std::string& name) const {
    static const std::vector<GridColumn> none;
    const Control* c = find(name, Control::kGrid);
    return c ? c->gridColumns : none;
}

int AcEdModalDialog::focusRow(const std::string& name) const {
    const Control* c = find(name, Control::kGrid);
    return c ? c->focusRow : -1;
}

int AcEdModalDialog::focusColumn(const std::string& name) const {
    const Control* c = find(name, Control::kGrid);
    return c ? c->focusColumn : -1;
}

// Indexes count from 0, and one that is out of range becomes -1, no focus, in its own direction
// only. The selection is left alone, so a caller who wants the focus row selected must also call
// selectRow.
void AcEdModalDialog::setGridFocus(const std::string& name, int row, int column) {
    Control* c = find(name, Control::kGrid);
    if (!c) return;
    c->focusRow = row >= 0 && row < (int)c->rows.size() ? row : -1;
    c->focusColumn = column >= 0 && column < (int)c->gridColumns.size() ? column : -1;
}

bool AcEdModalDialog::cellEditable(const std::string& name, int row, int column) const {
    const Control* c = find(name, Control::kGrid);
    // The bounds are tested before gridColumns is indexed, and canEditCell is asked last, so that
    // hook is given only cells that exist in an enabled grid and an editable column.
    if (!c || !c->enabled || row < 0 || row >= (int)c->rows.size() || column < 0 ||
        column >= (int)c->gridColumns.size() || !c->gridColumns[column].editable)
        return false;
    return canEditCell(name, row, column);
}

// Changes one cell by the rules a user is held to. False means nothing was changed: the cell can't
// be edited, a check value is neither "1" nor "0", or a choice matches no entry. On success the
// row, the focus and the text are set before onCellEdited runs, so the hook sees the finished
// state.
bool AcEdModalDialog::editCell(const std::string& name, int row, int column, const std::string& value) {
    if (!cellEditable(name, row, column)) return false;
    Control* c = find(name, Control::kGrid);
    const GridColumn& col = c->gridColumns[column];
    std::string v = value;
    if (col.cell == GridColumn::kCheck) {
        if (v != "1" && v != "0") return false;
    } else if (col.cell == GridColumn::kChoice) {
        const std::string* e = findEntry(col.entries, v);
        if (!e) return false;
        // Stores the entry as it is spelled in the list, since the value given may be only its
        // beginning or differ in case.
        v = *e;
    }
    // Typing into a cell of a selected row keeps the others selected, so that a tick or a
    // choice can go to all of them; a cell elsewhere takes the selection to its row.
    std::vector<int> sel = selectedRows(name);
    if (std::find(sel.begin(), sel.end(), row) == sel.end()) selectRow(name, row);
    c = find(name, Control::kGrid);
    c->focusRow = row;
    c->focusColumn = column;
    auto& cells = c->rows[row];
    // A row may hold fewer cells than there are columns; it is filled up with empty cells as far
    // as the one being written.
    if ((int)cells.size() <= column) cells.resize(column + 1);
    cells[column] = v;
    onCellEdited(name, row, column, v);
    update();
    return true;
}

// "grid.row=…", "grid.col=…" and "grid[r,c]=…" of a script; false when the line is none of them
// (it is then taken as any other control's line).
bool AcEdModalDialog::gridByScript(const std::string& line) {
    // Splits at the first '=', so the value itself may contain more of them.
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    const std::string left = toolbase::Trim(line.substr(0, eq)), value = toolbase::Trim(line.substr(eq + 1));
    std::string name, what;
    // The last dot is taken, so a grid named "a.b" can still be addressed as "a.b.row". The
    // bracket form is tried first, because a heading inside the brackets may contain a dot.
    size_t dot = left.rfind('.'), bracket = left.find('[');
    if (bracket != std::string::npos && left.back() == ']')
        name = toolbase::Trim(left.substr(0, bracket)), what = "cell";
    else if (dot != std::string::npos)
        name = toolbase::Trim(left.substr(0, dot)), what = toolbase::Trim(left.substr(dot + 1));
    else return false;
    Control* c = find(name, Control::kGrid);
    if (!c || (what != "cell" && what != "row" && what != "col")) return false;
    // True means the line was dealt with, refusals included; otherwise the caller would go on to
    // look for another control and print a second message.
    if (!c->enabled) return ed().print("“" + name + "”不可用。\n"), true;
    // A column by its number from 1 or by its heading.
    auto columnOf = [c](const std::string& t) {
        long n = 0;
        // A whole number is taken as a position even where a heading consists of the same digits:
        // "2" is index 1, and 0 or a number past the last column gives -1.
        if (wholeNumber(t, n)) return n >= 1 && n <= (long)c->gridColumns.size() ? (int)n - 1 : -1;
        for (size_t i = 0; i < c->gridColumns.size(); ++i)
            if (!c->gridColumns[i].heading.empty() && c->gridColumns[i].heading == t) return (int)i;
        return -1;
    };
    if (what == "col") {
        int col = columnOf(value);
        if (col < 0) return ed().print("“" + name + "”中没有列“" + value + "”。\n"), true;
        c->focusColumn = col;
        // The focus cell is always in the selection, as a click on the cell makes it.
        if (c->focusRow < 0 && !c->rows.empty()) c->focusRow = selectedRow(name) >= 0 ? selectedRow(name) : 0;
        if (selectedRows(name).empty() && c->focusRow >= 0) selectRow(name, c->focusRow);
        onChange(name);
        update();
        return true;
    }
    if (what == "row") {
        std::vector<int> chosen;
        std::string v = value;
        // Reads a list such as "2,4-5", which gives the indexes 1, 3 and 4. The condition is <= so
        // that the empty part after a trailing comma is also looked at and refused, as an empty
        // value is.
        for (size_t at = 0; at <= v.size();) {
            size_t comma = v.find(',', at);
            if (comma == std::string::npos) comma = v.size();
            const std::string part = toolbase::Trim(v.substr(at, comma - at));
            at = comma + 1;
            // The search starts at the second character, so a leading minus stays part of the
            // number: "-3" is read as -3 and refused rather than taken as a range.
            const size_t dash = part.find('-', 1);
            long from = 0, to = 0;
            bool ok = wholeNumber(part.substr(0, dash), from);
            to = from;
            if (dash != std::string::npos) ok = ok && wholeNumber(part.substr(dash + 1), to) && to >= from;
            // Checked before the range is walked, so the upper end can't exceed the number of
            // rows. A single 0 passes and adds nothing, which is how a script clears the
            // selection; a range may not start at 0.
            if (!ok || from < 0 || to > (long)c->rows.size() || (from == 0 && to != 0))
                return ed().print("“" + name + "”中没有第“" + part + "”行。\n"), true;
            for (long r = from; r <= to && r > 0; ++r) chosen.push_back((int)r - 1);
        }
        if (!c->multiple && chosen.size() > 1) return ed().print("“" + name + "”只能选一行。\n"), true;
        selectRows(name, chosen);
        // The focus goes to the row named first, not the lowest: "5,2" puts it on index 4,
        // although the selection is stored in ascending order.
        c->focusRow = chosen.empty() ? -1 : chosen.front();
        if (c->focusRow >= 0 && c->focusColumn < 0) c->focusColumn = 0;
        onChange(name);
        update();
        return true;
    }
    // Takes what stands between the brackets: for "tbl[2,3]" the bracket is at 3 and the length 8,
    // so three characters from position 4 give "2,3".
    const std::string inside = left.substr(bracket + 1, left.size() - bracket - 2);
    const size_t comma = inside.find(',');
    long r = 0;
    // Only the first comma separates row from column, so a heading that contains commas can still
    // be named. Without a comma the cell is refused.
    const bool numbered = comma != std::string::npos && wholeNumber(inside.substr(0, comma), r);
    const int col = comma == std::string::npos ? -1 : columnOf(toolbase::Trim(inside.substr(comma + 1)));
    if (!numbered || r < 1 || r > (long)c->rows.size() || col < 0)
        return ed().print("“" + name + "”中没有格“" + inside + "”。\n"), true;
    // Asked separately before editCell so that a locked cell and an unsuitable value get different
    // messages.
    if (!cellEditable(name, (int)r - 1, col)) return ed().print("“" + name + "[" + inside + "]”不能修改。\n"), true;
    const GridColumn::Cell kind = c->gridColumns[col].cell;
    if (!editCell(name, (int)r - 1, col, value))
        ed().print(kind == GridColumn::kCheck ? "“" + name + "[" + inside + "]”是复选框,只能是 1 或 0。\n"
                                              : "“" + name + "[" + inside + "]”中没有“" + value + "”。\n");
    return true;
}

const std::vector<std::vector<std::string>>& AcEdModalDialog::rows(const std::string& name) const {
    static const std::vector<std::vector<std::string>> none;
    const Control* c = findRows(name);
    return c ? c->rows : none;
}

void AcEdModalDialog::setRows(const std::string& name, std::vector<std::vector<std::string>> rows) {
    if (Control* c = findRows(name)) {
        // The selection is read before the rows are replaced and put back by index, not by
        // content: if rows move, the same positions stay selected. selectRows then drops positions
        // past the new end.
        std::vector<int> kept = selectedRows(name);
        c->rows = std::move(rows);
        selectRows(name, kept);
        // The focus moves up to the last row when the grid got shorter, and becomes -1 when no
        // rows are left.
        if (c->focusRow >= (int)c->rows.size()) c->focusRow = (int)c->rows.size() - 1;
    }
}

void AcEdModalDialog::setListColumns(const std::string& name, std::vector<std::string> columns) {
    if (Control* c = find(name, Control::kList)) c->entries = std::move(columns);
}

int AcEdModalDialog::selectedRow(const std::string& name) const {
    std::vector<int> rows = selectedRows(name);
    // Selections are stored in ascending order, so this is the topmost selected row, or -1 when
    // there is none.
    return rows.empty() ? -1 : rows.front();
}

// An index out of range, such as -1, clears the selection, because selectRows empties it first and
// then skips what does not exist.
void AcEdModalDialog::selectRow(const std::string& name, int row) { selectRows(name, {row}); }

// The selection lives in the control's value as row indexes from 0 joined by commas: "0,2" gives 0
// and 2, an empty value gives none. selectRows is the writer of this form.
std::vector<int> AcEdModalDialog::selectedRows(const std::string& name) const {
    std::vector<int> rows;
    const Control* c = findRows(name);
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
    Control* c = findRows(name);
    if (!c) return;
    // Sorting and dropping duplicates gives value one fixed form: 5, 2, 2 becomes "2,5" in a list
    // that takes several rows, and just "2" in one that takes a single row.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    c->value.clear();
    for (int r : rows) {
        // Rows must be in place before they can be selected; selecting ahead of setRows leaves
        // nothing.
        if (r < 0 || r >= (int)c->rows.size()) continue;
        if (!c->multiple && !c->value.empty()) break;
        c->value += (c->value.empty() ? "" : ",") + std::to_string(r);
    }
}

// A list's rows named by a script: the first column's text or the row's number from 1 ("0"
// none), several separated by commas only where the list takes several (a comma is otherwise
// part of a text). False, with what it refused, when a row is not there.
bool AcEdModalDialog::setByScript(const std::string& name, const std::string& value) {
    Control* c = find(name, Control::kList);
    if (!c) return false;
    std::vector<int> chosen;
    for (size_t at = 0; at <= value.size();) {
        size_t comma = c->multiple ? value.find(',', at) : std::string::npos;
        if (comma == std::string::npos) comma = value.size();
        const std::string part = toolbase::Trim(value.substr(at, comma - at));
        at = comma + 1;
        int row = -1;
        // Text is matched before numbers, so a row whose first cell reads "2" is found by it even
        // when it is not the second row. Of several rows with equal text the first is taken.
        for (size_t r = 0; r < c->rows.size() && row < 0; ++r)
            if (!c->rows[r].empty() && c->rows[r][0] == part) row = (int)r;
        char* end = nullptr;
        long n = std::strtol(part.c_str(), &end, 10);
        // "3" becomes index 2, while "0" becomes -1 and is not added below, so a lone "0" leaves
        // nothing selected.
        if (row < 0 && end && *end == 0 && !part.empty() && n >= 0 && n <= (long)c->rows.size()) row = (int)n - 1;
        else if (row < 0) return ed().print("“" + name + "”中没有“" + part + "”。\n"), false;
        if (row >= 0) chosen.push_back(row);
    }
    selectRows(c->name, chosen);
    return true;
}

void AcEdModalDialog::change(const std::string& name) {
    // onChange runs first, so that onUpdate and the front end's refresh see whatever the handler
    // altered.
    onChange(name);
    update();
}

void AcEdModalDialog::addHistoryField(const std::string& name, const std::string& caption, std::vector<std::string> recent,
                                      const std::string& value) {
    Control c{Control::kField, name, caption, value, {}};
    // For a field, entries holds the recent texts on offer. They do not limit what may be entered:
    // setField stores any text in such a field.
    c.entries = std::move(recent);
    c.alternate = true;
    m_controls.push_back(std::move(c));
}

void AcEdModalDialog::addNumberHistory(const std::string& name, const std::string& caption, int decimals,
                                       std::vector<std::string> recent, const std::string& value) {
    Control c{Control::kNumber, name, caption, "", {}};
    c.decimals = decimals;
    // An empty field stays empty until something is typed or chosen.
    if (!value.empty() && !numberText(decimals, value, c.value)) c.value.clear();
    // Recent entries that are no number would be refused when picked: they are not offered.
    for (const auto& r : recent) {
        std::string shown;
        if (numberText(decimals, r, shown)) c.entries.push_back(shown);
    }
    c.alternate = true;
    m_controls.push_back(std::move(c));
}

void AcEdModalDialog::addRowButton(const std::string& name, const std::string& caption, std::function<void()> onClick) {
    Control c{Control::kButton, name, caption, "", std::move(onClick)};
    c.alternate = true;
    m_controls.push_back(std::move(c));
}

void AcEdModalDialog::addGroup(const std::string& caption, bool beside) {
    Control c{Control::kGroup, "", caption, "", {}};
    c.alternate = beside;
    m_controls.push_back(std::move(c));
}

void AcEdModalDialog::setButtonCaptions(const std::string& ok, const std::string& cancel) {
    m_okCaption = ok;
    m_cancelCaption = cancel;
}

AcEdModalDialog::Control* AcEdModalDialog::find(const std::string& name, Control::Kind kind) {
    for (auto& c : m_controls)
        if (c.kind == kind && c.name == name) return &c;
    return nullptr;
}

std::string AcEdModalDialog::choice(const std::string& name) const {
    for (const auto& c : m_controls)
        if (c.kind == Control::kChoice && c.name == name) return c.value;
    return "";
}

// Takes only an exact entry and leaves the current one when it is missing. setField is the lenient
// way, accepting a beginning in any case.
bool AcEdModalDialog::setChoice(const std::string& name, const std::string& entry) {
    Control* c = find(name, Control::kChoice);
    if (!c || std::find(c->entries.begin(), c->entries.end(), entry) == c->entries.end()) return false;
    c->value = entry;
    return true;
}

// Replaces what a choice, field or number offers, in the first control with that name, and stops
// there because the given list may have been moved away. The text in a field or number is kept
// even if it is no longer among the entries.
void AcEdModalDialog::setEntries(const std::string& name, std::vector<std::string> entries) {
    for (auto& c : m_controls) {
        if (c.name != name || (c.kind != Control::kChoice && c.kind != Control::kField && c.kind != Control::kNumber))
            continue;
        if (c.kind == Control::kNumber) {
            // A number field's recent entries as it shows numbers; what is no number is left out.
            c.entries.clear();
            for (const auto& e : entries) {
                std::string shown;
                if (numberText(c.decimals, e, shown)) c.entries.push_back(shown);
            }
            return;
        }
        c.entries = std::move(entries);
        // A choice stays while it is still an entry; radio buttons always show one.
        if (c.kind == Control::kChoice && std::find(c.entries.begin(), c.entries.end(), c.value) == c.entries.end())
            c.value = c.alternate && !c.entries.empty() ? c.entries.front() : "";
        return;
    }
}

void AcEdModalDialog::setEnabled(const std::string& name, bool on) {
    // OK and Cancel are no entries in m_controls but have flags of their own, reached by these
    // names in any case. Other controls need their exact name, and all that share it are switched
    // together.
    std::string u = upper(name);
    if (u == "OK") m_okEnabled = on;
    else if (u == "CANCEL") m_cancelEnabled = on;
    for (auto& c : m_controls)
        if (c.kind != Control::kLabel && c.kind != Control::kGroup && c.name == name) c.enabled = on;
}

bool AcEdModalDialog::isEnabled(const std::string& name) const {
    std::string u = upper(name);
    if (u == "OK") return m_okEnabled;
    if (u == "CANCEL") return m_cancelEnabled;
    for (const auto& c : m_controls)
        if (c.kind != Control::kLabel && c.kind != Control::kGroup && c.name == name) return c.enabled;
    // An unknown name, a label or a group counts as not enabled.
    return false;
}

void AcEdModalDialog::update() {
    onUpdate();
    // Before doModal and after endDialog there is no running dialog to redraw, so then only
    // onUpdate is called.
    if (m_running && arxWindowHooks().refreshDialog) arxWindowHooks().refreshDialog(*this);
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
        if (holdsText(c.kind) && c.name == name) return c.value;
    return "";
}

bool AcEdModalDialog::setField(const std::string& name, const std::string& value) {
    for (auto& c : m_controls) {
        if (!holdsText(c.kind) || c.name != name) continue;
        // A text that is no number returns false and leaves the previous value in place.
        if (c.kind == Control::kNumber) return numberText(c.decimals, value, c.value);
        if (c.kind == Control::kChoice) {
            // Empty means nothing chosen; it has to be caught here because findEntry would answer
            // it with the first entry.
            if (value.empty()) return c.value.clear(), true;
            const std::string* e = findEntry(c.entries, value);
            if (!e) return false;
            c.value = *e;
            return true;
        }
        c.value = value;
        return true;
    }
    return false;
}

// Only records the result and ends the running state. The scripted loop notices this at its next
// test of m_running, after the current line has been dealt with.
void AcEdModalDialog::endDialog(int result) {
    m_result = result;
    m_running = false;
}

// Acts on a button by name or caption, ignoring case and outer blanks. The result says whether
// such a button exists, not whether it did anything: a greyed one still gives true.
bool AcEdModalDialog::press(const std::string& nameOrCaption) {
    std::string u = upper(std::string(toolbase::Trim(nameOrCaption)));
    // OK and Cancel are recognised before the added buttons, so an added button with one of these
    // names is not reached from here.
    if (u == "OK" || u == "确定" || (!m_okCaption.empty() && u == upper(m_okCaption))) {
        // A greyed-out OK does nothing, as its button in the window would.
        if (!m_okEnabled) return true;
        if (!canOk()) ed().print("“确定”现在不可用。\n");
        else if (onOk()) endDialog(kArxIdOk);
        return true;
    }
    // Cancel stays possible without a Cancel button: Escape and closing the window.
    if (u == "CANCEL" || u == "取消" || u == "*CANCEL*" || (!m_cancelCaption.empty() && u == upper(m_cancelCaption))) {
        // Unlike onOk, this hook can't keep the dialog open.
        onCancel();
        endDialog(kArxIdCancel);
        return true;
    }
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const Control& c = m_controls[i];
        if (c.kind != Control::kButton || (upper(c.name) != u && upper(c.caption) != u)) continue;
        if (!c.enabled) return true;
        // The handler may add controls; it runs on a copy of itself.
        std::function<void()> click = c.click;
        if (click) click();
        // The handler may have ended the dialog, in which case there is nothing left to bring up
        // to date.
        if (m_running) update();
        return true;
    }
    return false;
}

// Puts the dialog out of the way so that work can go on in the editor. It is refused when no
// dialog runs or when it is already aside, so calls don't nest; after a true result
// completeEditorCommand brings it back.
bool AcEdModalDialog::beginEditorCommand() {
    if (!m_running || m_aside) return false;
    m_aside = true;
    if (arxWindowHooks().showDialog) arxWindowHooks().showDialog(*this, false);
    return true;
}

void AcEdModalDialog::completeEditorCommand() {
    if (!m_aside) return;
    m_aside = false;
    // If the dialog was ended while it was aside, it is not shown again.
    if (m_running && arxWindowHooks().showDialog) arxWindowHooks().showDialog(*this, true);
}

void AcEdModalDialog::cancelEditorCommand() { completeEditorCommand(); }

// Runs the dialog to its end and returns the result given to endDialog. The call blocks, either in
// the front end's runDialog or in the scripted loop.
int AcEdModalDialog::doModal() {
    // A dialog that is already running can't be started again; -1 tells this from a button result.
    if (m_running) return -1;
    m_running = true;
    m_aside = false;
    // Set before anything runs, so a dialog that is closed without endDialog counts as cancelled.
    m_result = kArxIdCancel;
    onInitDialog();
    onUpdate();
    if (arxWindowHooks().runDialog) arxWindowHooks().runDialog(*this);
    else runScripted();
    // Cleared here as well, for a front end that returns without calling endDialog; otherwise the
    // next doModal would be refused.
    m_running = false;
    m_aside = false;
    return m_result;
}

// What the user sees of a button named by a script line: its caption.
std::string AcEdModalDialog::buttonCaption(const std::string& nameOrCaption) const {
    std::string u = upper(std::string(toolbase::Trim(nameOrCaption)));
    if (u == "OK" || u == "确定" || u == upper(m_okCaption)) return m_okCaption;
    for (const auto& c : m_controls)
        if (c.kind == Control::kButton && (upper(c.name) == u || upper(c.caption) == u)) return c.caption;
    return std::string(toolbase::Trim(nameOrCaption));
}

// Needed beside press, which passes over a greyed button silently: a script should be told why
// nothing happened. Cancel is not looked at, since it stays possible even without a button.
bool AcEdModalDialog::greyedButton(const std::string& nameOrCaption) const {
    std::string u = upper(std::string(toolbase::Trim(nameOrCaption)));
    if (u == "OK" || u == "确定" || u == upper(m_okCaption)) return !m_okEnabled;
    for (const auto& c : m_controls)
        if (c.kind == Control::kButton && (upper(c.name) == u || upper(c.caption) == u)) return !c.enabled;
    return false;
}

// Prints the dialog as text, then takes script lines until it ends. A line with '=' sets a
// control, an empty line is OK, and anything else names a button. The listing is printed once;
// later changes are not shown again.
int AcEdModalDialog::runScripted() {
    std::string shown = "\n[" + m_title + "]";
    for (const auto& c : m_controls) {
        std::string greyed = c.enabled ? "" : "  [不可用]";
        if (c.kind == Control::kLabel || c.kind == Control::kGroup) {
            if (!c.caption.empty()) shown += "\n  " + c.caption;
        } else if (c.kind == Control::kField || c.kind == Control::kCheck || c.kind == Control::kNumber) {
            shown += "\n  " + c.name + "=" + c.value + "  (" + c.caption + ")" + greyed;
        } else if (c.kind == Control::kText) {
            shown += "\n  " + c.name + "=" + escapeLines(c.value) + "  (" + c.caption + ")" + greyed;
        } else if (c.kind == Control::kChoice) {
            std::string list;
            for (const auto& e : c.entries) list += (list.empty() ? "" : "|") + e;
            shown += "\n  " + c.name + "=" + c.value + "  (" + c.caption + (c.caption.empty() ? "" : " ") + list + ")" + greyed;
        } else if (c.kind == Control::kGrid) {
            shown += "\n  " + c.name + "  (" + c.caption + (c.caption.empty() ? "" : "; ") + c.name + ".row=行 " + c.name +
                     ".col=列 " + c.name + "[行,列]=值)" + greyed + "\n    ";
            // Numbers over the columns, as a script names them; the headings where there are.
            for (size_t i = 0; i < c.gridColumns.size(); ++i)
                shown += (i ? " | " : "") + std::to_string(i + 1) +
                         (c.headings && !c.gridColumns[i].heading.empty() ? ":" + c.gridColumns[i].heading : "");
            const std::vector<int> sel = selectedRows(c.name);
            for (size_t r = 0; r < c.rows.size(); ++r) {
                // Rows are numbered from 1 as scripts name them, with a star on selected ones:
                // index 1, when selected, is shown as "2*.".
                const bool on = std::find(sel.begin(), sel.end(), (int)r) != sel.end();
                shown += "\n    " + std::to_string(r + 1) + (on ? "*" : "") + ". ";
                for (size_t i = 0; i < c.gridColumns.size(); ++i) {
                    std::string cell = i < c.rows[r].size() ? c.rows[r][i] : "";
                    if (c.gridColumns[i].cell == GridColumn::kCheck)
                        cell = (cell == "1" ? "[x]" : "[ ]") + (c.gridColumns[i].entries.empty() ? "" : c.gridColumns[i].entries[0]);
                    // The mark ">" shows the focus cell, which need not be the only selected one.
                    if ((int)r == c.focusRow && (int)i == c.focusColumn) cell = ">" + cell;
                    shown += (i ? " | " : "") + cell;
                }
            }
        } else if (c.kind == Control::kList) {
            shown += "\n  " + c.name + "  (" + c.caption + ")" + greyed + "\n    ";
            for (size_t i = 0; i < c.entries.size(); ++i) shown += (i ? " | " : "") + c.entries[i];
            const std::vector<int> sel = selectedRows(c.name);
            for (size_t r = 0; r < c.rows.size(); ++r) {
                const bool on = std::find(sel.begin(), sel.end(), (int)r) != sel.end();
                shown += "\n    " + std::to_string(r + 1) + (on ? "*" : "") + ". ";
                for (size_t i = 0; i < c.rows[r].size(); ++i) shown += (i ? " | " : "") + c.rows[r][i];
            }
        } else {
            shown += "\n  <" + c.name + "> " + c.caption + greyed;
        }
    }
    shown += "\n  <OK> " + m_okCaption;
    if (!m_cancelCaption.empty()) shown += "  <CANCEL> " + m_cancelCaption;
    ed().print(shown + "\n");
    while (m_running) {
        std::string a;
        if (!ed().nextAnswer("对话框 " + m_title + ": ", a)) {
            // When the script runs out, the dialog ends as cancelled, with onCancel called as for
            // a real Cancel.
            press("CANCEL");
            break;
        }
        std::string t(toolbase::Trim(a));
        size_t eq = t.find('=');
        // Tested first, because press would answer a greyed button with true and the script would
        // get no message.
        if (greyedButton(t.empty() ? "OK" : t)) {
            ed().print("“" + buttonCaption(t.empty() ? "OK" : t) + "”不可用。\n");
        } else if (t.empty()) {
            press("OK");
        } else if (eq != std::string::npos && gridByScript(t)) {
            update();
        } else if (eq != std::string::npos) {
            std::string name = toolbase::Trim(t.substr(0, eq));
            std::string value = toolbase::Trim(t.substr(eq + 1));
            bool known = false;
            for (auto& c : m_controls) {
                // A script may name a control by its name or by its caption. The search does not
                // stop at the first match, so controls sharing a name or caption are all set.
                if ((!holdsText(c.kind) && c.kind != Control::kCheck && c.kind != Control::kList) ||
                    (c.name != name && (c.caption.empty() || c.caption != name)))
                    continue;
                known = true;
                // A check box is either set or not and a list holds only its entries; anything
                // else would leave the script's intent unclear, so it is refused rather than guessed.
                if (!c.enabled)
                    ed().print("“" + name + "”不可用。\n");
                else if (c.readOnly)
                    ed().print("“" + name + "”只读,不能修改。\n");
                else if (c.kind == Control::kList) {
                    // onChange follows only an accepted selection; a refused one has already been
                    // reported by setByScript.
                    if (setByScript(c.name, value)) onChange(c.name);
                } else if (c.kind == Control::kCheck && value != "1" && value != "0")
                    ed().print("“" + name + "”是复选框,只能是 1 或 0。\n");
                else if (c.kind == Control::kCheck)
                    c.value = value, onChange(c.name);
                else if (!setField(c.name, c.kind == Control::kText ? unescapeLines(value) : value))
                    ed().print(c.kind == Control::kNumber ? "“" + name + "”只能是数字。\n"
                                                          : "“" + name + "”中没有“" + value + "”。\n");
                else
                    onChange(c.name);
            }
            if (!known) ed().print("对话框中没有“" + name + "”。\n");
            else update();
        } else if (!press(t)) {
            ed().print("对话框中没有“" + t + "”。\n");
        }
    }
    return m_result;
}

// ---- the application profile ----

namespace {
// Created on first use, so that it is ready even when another file asks for the profile during its
// own start-up.
std::unique_ptr<winapi::Profile>& profileSlot() {
    static std::unique_ptr<winapi::Profile> p;
    return p;
}
}  // namespace

// Builds the default profile only when none has been set, so a caller who wants another one should
// set it before the first use.
winapi::Profile& arxAppProfile() {
    auto& p = profileSlot();
    if (!p) p = std::make_unique<winapi::Profile>("Lumora", "cadhost");
    return *p;
}

// Takes ownership, and the previous profile is destroyed, so a reference obtained earlier from
// arxAppProfile must not be used after this. Passing null makes the next call build the default
// again.
void arxSetAppProfile(std::unique_ptr<winapi::Profile> profile) { profileSlot() = std::move(profile); }
