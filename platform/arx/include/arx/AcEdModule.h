// What the host gives its modules beyond the drawing and the prompts: its main window, modal
// dialogs that step aside while a prompt needs the drawing, message boxes and file dialogs a
// script can answer, the application profile, mouse tracking in pixels, temporary vectors on
// the drawing, and the view.
//
// Without a window (a cadhost script) every dialog is answered by the next script lines:
//   message box   a box with a choice reads one line: "Y"/"是"/"YES", "N"/"否"/"NO", "OK"/"确定",
//                 "C"/"取消"/"*cancel*", "R"/"重试"/"RETRY"; an empty line is the box's first button. A box with only
//                 OK is printed and reads nothing.
//   file dialog   one line, the file's path; an empty line takes the default, "*cancel*" cancels.
//                 FILEDIA 0 asks the same way in the window.
//   modal dialog  lines "name=value" fill fields, "name=1"/"name=0" set or clear a check box,
//                 "name=entry" chooses an entry of a list (or radio buttons; the first
//                 beginning with it, case ignored), "name=a\nb" fills a multi-line text ("\n"
//                 between lines); a number field refuses what is no number,
//                 "name=row" selects the row of a list whose first column reads so (or the
//                 row's number from 1, "0" none; several separated by commas where the list
//                 takes several),
//                 a line naming a button (by name or caption)
//                 presses it, an empty line or "OK"/"确定" is OK, "*cancel*" or "取消" cancels.
//                 A grid takes "name.row=N" (rows numbered from 1 as printed; "N-M" or
//                 "N,M" for several where the grid takes several, "0" none), "name.col=C"
//                 (the focus column, by its number from 1 or its heading) and
//                 "name[R,C]=value" (types into the cell of row R, column C, which takes
//                 the focus; "1"/"0" for a check-box cell, an entry for a drop-down cell; a
//                 cell that takes no input refuses the line).
//                 A disabled button (OK too) refuses its press.
//                 The dialog's controls are printed when it opens. A button that asks for points
//                 or picks takes its answers from the lines after it. A control the dialog
//                 has greyed out refuses its line.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arx/AcEd.h"

namespace winapi {
class Profile;
}

// ---- the main window ----

// The host's main window as modules parent their windows on it; null without a window.
void* adsw_acadMainWnd();
// Set by the window front end when it starts and cleared when it goes.
void arxSetMainWindow(void* window);

// ---- message boxes ----

enum : unsigned {
    kArxMbOk = 0x0,
    kArxMbOkCancel = 0x1,
    kArxMbYesNoCancel = 0x3,
    kArxMbYesNo = 0x4,
    kArxMbRetryCancel = 0x5,
    kArxMbIconError = 0x10,
    kArxMbIconQuestion = 0x20,
    kArxMbIconWarning = 0x30,
    kArxMbIconInformation = 0x40,
};
enum : int { kArxIdOk = 1, kArxIdCancel = 2, kArxIdRetry = 4, kArxIdYes = 6, kArxIdNo = 7 };

// Shows a message box and returns the button chosen (kArxId*).
int arxMessageBox(const std::string& text, const std::string& caption, unsigned type = kArxMbOk);
// A number as a number field keeps it ("-12.50" for two places), or false for what is no number.
bool arxNumberText(int decimals, const std::string& text, std::string& out);
// Tells in a message box that a save may not write |name|, with the reason (the refusal of
// toolbase::SaveRefusal), as a file dialog does before it asks for another name.
void arxTellSaveRefusal(const std::string& name, int refusal);

// ---- file dialogs ----

// Flags of acedGetFileD: 1 a file to write (it need not exist; an existing one is confirmed in
// the window). Without flag 1 the file must exist. ext: the extension without a dot ("dxf"),
// or several separated by ";". result gets an RTSTR for the caller to release (acutRelRb's
// rule: the string is malloc'ed). RTNORM, RTCAN when cancelled, RTERROR on bad arguments.
int acedGetFileD(const ACHAR* title, const ACHAR* defaultPath, const ACHAR* ext, int flags, resbuf* result);

// ---- modal dialogs ----

// A dialog's logic with a simple form: labels, text fields, check boxes and buttons, always ending with OK
// and Cancel. The window shows it as a dialog over the main window; a script answers it line
// by line (see above). A button that needs the drawing calls beginEditorCommand, asks its
// prompts, then completeEditorCommand (or cancelEditorCommand) to come back.
class AcEdModalDialog {
public:
    // A column of a grid: text cells, check boxes ("1"/"0"; `entries[0]` the box's label if
    // any) or drop-down lists of `entries`. A column that is not editable takes no input.
    struct GridColumn {
        enum Cell { kText, kCheck, kChoice } cell = kText;
        std::string heading;
        std::vector<std::string> entries;
        bool editable = true;
    };
    struct Control {
        // kNumber: a field for one decimal number (the numeric masked edit in the window);
        // kText: several lines of text.
        // kGrid: rows and columns of cells the user types into (see GridColumn).
        enum Kind { kLabel, kField, kButton, kCheck, kChoice, kGroup, kNumber, kText, kList, kGrid } kind = kLabel;
        // A check box's value is "1" or "0"; a list's value is its chosen entry (empty: none);
        // a text's has its lines joined by '\n'.
        std::string name, caption, value;
        std::function<void()> click;
        // A list's rows: `value` is the selected row's index from 0 (empty: none), or several
        // separated by commas; `entries` are its column headings.
        std::vector<std::vector<std::string>> rows{};
        bool multiple = false;  // a list where several rows may be selected
        // A list's entries; a field's recent entries (the window offers them below the field).
        std::vector<std::string> entries{};
        bool enabled = true;
        // Radio buttons instead of a drop-down list; for a field: it offers recent entries; for
        // a button: shown in the row of OK and Cancel (before them); for a group: beside the
        // group before it.
        bool alternate = false;
        int decimals = 0;  // a number field's decimal places
        // A list's column widths in pixels from the widest character of its font and its inner
        // width; empty: the window's own widths.
        std::function<std::vector<int>(int charWidth, int clientWidth)> columnWidths = nullptr;
        // A text the dialog writes and the user only reads (and copies).
        bool readOnly = false;
        // A grid's columns, and its focus cell (-1: none). A grid without headings shows its
        // first row shaded in their place, and that row is typed into like the others.
        std::vector<GridColumn> gridColumns{};
        int focusRow = -1, focusColumn = -1;
        bool headings = true;
    };

    explicit AcEdModalDialog(std::string title);
    virtual ~AcEdModalDialog();
    AcEdModalDialog(const AcEdModalDialog&) = delete;
    AcEdModalDialog& operator=(const AcEdModalDialog&) = delete;

    void addLabel(const std::string& text);
    // A label the dialog changes while it runs.
    void addLabel(const std::string& name, const std::string& text);
    void setLabel(const std::string& name, const std::string& text);
    void addField(const std::string& name, const std::string& caption, const std::string& value = "");
    void addButton(const std::string& name, const std::string& caption, std::function<void()> onClick);
    void addCheck(const std::string& name, const std::string& caption, bool checked = false);
    // A drop-down list (radio buttons with radio set); value "" chooses none (radio buttons: the
    // first), a value that is no entry the first.
    void addChoice(const std::string& name, const std::string& caption, std::vector<std::string> entries,
                   const std::string& value = "", bool radio = false);
    void addNumber(const std::string& name, const std::string& caption, int decimals, const std::string& value = "");
    void addText(const std::string& name, const std::string& caption, const std::string& value = "");
    // Several lines the dialog shows (a report): the user reads and copies them, a script is
    // refused when it tries to set them.
    void addReadOnlyText(const std::string& name, const std::string& caption, const std::string& value = "");
    // A field that offers recent entries below it (most recent first).
    void addHistoryField(const std::string& name, const std::string& caption, std::vector<std::string> recent,
                         const std::string& value = "");
    // A number field (decimal places as addNumber) that offers recent entries below it: the
    // window takes only what can begin a number there, a script's text that is no number is
    // refused.
    void addNumberHistory(const std::string& name, const std::string& caption, int decimals,
                          std::vector<std::string> recent, const std::string& value = "");
    // A button in the row of OK and Cancel, before them.
    void addRowButton(const std::string& name, const std::string& caption, std::function<void()> onClick);
    // The controls added next are framed under the caption (beside the group before it when
    // beside is set); an empty caption ends the framing.
    void addGroup(const std::string& caption, bool beside = false);
    // Captions of OK and Cancel; an empty Cancel caption shows no Cancel button (Escape and
    // closing the window still cancel).
    void setButtonCaptions(const std::string& ok, const std::string& cancel);
    // The window stands at the top right of the drawing instead of over its middle, so that
    // what it shows in the drawing stays in sight.
    void setAlongTop(bool on) { m_alongTop = on; }
    bool alongTop() const { return m_alongTop; }
    const std::string& okCaption() const { return m_okCaption; }
    const std::string& cancelCaption() const { return m_cancelCaption; }
    std::string choice(const std::string& name) const;
    // False when the entry is not in the list.
    bool setChoice(const std::string& name, const std::string& entry);
    void setEntries(const std::string& name, std::vector<std::string> entries);
    const std::vector<std::string>& entries(const std::string& name) const;
    // Greys a control out ("OK" and "CANCEL" name the two buttons); a greyed button or field
    // takes no input.
    void setEnabled(const std::string& name, bool on);
    bool isEnabled(const std::string& name) const;
    // Whether OK can be pressed now besides its enabled state (the window enables the button by
    // both); a script pressing OK while it cannot is told so and the dialog stays.
    virtual bool canOk() const { return true; }
    // The dialog's onUpdate runs: after it opens, after each input and button; the window
    // shows the new states.
    void update();
    // The value of a field, number, list or text.
    std::string field(const std::string& name) const;
    // False, and nothing changed, for what the control refuses: no number in a number field, no
    // entry of a list (an empty value clears the choice).
    bool setField(const std::string& name, const std::string& value);
    bool checked(const std::string& name) const;
    void setChecked(const std::string& name, bool on);
    // A list of rows under column headings with one selected row (or none, -1), or with several
    // when `multiple`; selectedRow is then the first of them.
    void addList(const std::string& name, const std::string& caption, std::vector<std::string> columns,
                 bool multiple = false);
    // The window sizes the list's columns by `widths` when it shows the list and when the list's
    // size changes.
    void setColumnWidths(const std::string& name, std::function<std::vector<int>(int charWidth, int clientWidth)> widths);
    const std::vector<std::vector<std::string>>& rows(const std::string& name) const;
    void setRows(const std::string& name, std::vector<std::vector<std::string>> rows);
    // New column headings for a list whose columns change while it shows (a grid of a table).
    void setListColumns(const std::string& name, std::vector<std::string> columns);
    int selectedRow(const std::string& name) const;
    void selectRow(const std::string& name, int row);
    std::vector<int> selectedRows(const std::string& name) const;
    void selectRows(const std::string& name, std::vector<int> rows);
    // A grid of cells under its columns' headings (headings false: none, the first row stands
    // in their place); rows(), setRows() and the row selection are those of a list.
    void addGrid(const std::string& name, const std::string& caption, std::vector<GridColumn> columns,
                 bool headings = true, bool multiple = true);
    void setGridColumns(const std::string& name, std::vector<GridColumn> columns);
    const std::vector<GridColumn>& gridColumns(const std::string& name) const;
    // The focus cell (-1: none); moving it leaves the row selection as it is.
    int focusRow(const std::string& name) const;
    int focusColumn(const std::string& name) const;
    void setGridFocus(const std::string& name, int row, int column);
    // Whether the user may type into the cell: its column's editable, then canEditCell.
    bool cellEditable(const std::string& name, int row, int column) const;
    // The user typed into a cell (or ticked it, or chose its entry): it takes the focus, and its
    // row the selection unless the row is selected already (so that the dialog can apply it to
    // every selected row), the cell takes the value and onCellEdited runs. False, and nothing
    // changed, for a cell that takes no input or a value the cell refuses.
    bool editCell(const std::string& name, int row, int column, const std::string& value);
    // The user changed the named control in the window: the dialog updates what depends on it.
    void change(const std::string& name);
    const std::string& title() const { return m_title; }
    const std::vector<Control>& controls() const { return m_controls; }

    // Runs the dialog until it ends; kArxIdOk or kArxIdCancel (or what endDialog was given).
    int doModal();
    // Presses a button by name or caption ("OK" and "CANCEL" are always there); false when
    // there is none.
    bool press(const std::string& nameOrCaption);
    void endDialog(int result);
    bool isRunning() const { return m_running; }
    int result() const { return m_result; }

    // Hides the dialog and lets the prompts that follow use the drawing; false when the
    // dialog is not running or has already stepped aside.
    bool beginEditorCommand();
    // Shows the dialog again after its prompts.
    void completeEditorCommand();
    // The prompts were cancelled: the dialog comes back as well (its button decides what a
    // cancelled pick means).
    void cancelEditorCommand();
    bool steppedAside() const { return m_aside; }

protected:
    virtual void onInitDialog() {}
    // False keeps the dialog open (a field the dialog refuses).
    virtual bool onOk() { return true; }
    virtual void onCancel() {}
    // Sets the enabled states from the controls' values.
    virtual void onUpdate() {}
    // The user changed the named control (a field, a check box, a list's choice or selection);
    // runs before onUpdate.
    virtual void onChange(const std::string& /*name*/) {}
    // Beyond the column's own rule: a cell of an editable column the dialog keeps from input.
    virtual bool canEditCell(const std::string& /*grid*/, int /*row*/, int /*column*/) const { return true; }
    // A cell was typed into; the dialog takes the text (it may write other rows and cells).
    virtual void onCellEdited(const std::string& /*grid*/, int /*row*/, int /*column*/, const std::string& /*text*/) {}

private:
    int runScripted();
    Control* find(const std::string& name, Control::Kind kind);
    bool greyedButton(const std::string& nameOrCaption) const;
    std::string buttonCaption(const std::string& nameOrCaption) const;
    const Control* find(const std::string& name, Control::Kind kind) const;
    bool setByScript(const std::string& name, const std::string& value);
    bool gridByScript(const std::string& line);
    Control* findRows(const std::string& name);
    const Control* findRows(const std::string& name) const;
    std::string m_title;
    std::vector<Control> m_controls;
    std::string m_okCaption = "确定", m_cancelCaption = "取消";
    bool m_okEnabled = true, m_cancelEnabled = true, m_alongTop = false;
    bool m_running = false, m_aside = false;
    int m_result = kArxIdCancel;
};

// What the window front end provides; each hook is left empty without a window.
struct ArxWindowHooks {
    std::function<int(const std::string& text, const std::string& caption, unsigned type)> messageBox;
    // False when cancelled.
    std::function<bool(bool save, const std::string& title, const std::string& defaultPath, const std::string& ext,
                       std::string& chosen)>
        fileDialog;
    // Shows the dialog and runs events until dialog.isRunning() is false.
    std::function<void(AcEdModalDialog& dialog)> runDialog;
    // Hides (false) or shows (true) a running dialog; the drawing can be used while it is hidden.
    std::function<void(AcEdModalDialog& dialog, bool show)> showDialog;
    // The dialog's values or enabled states changed while it shows.
    std::function<void(AcEdModalDialog& dialog)> refreshDialog;
    // The drawing is to be painted again (the view or the temporary vectors changed).
    std::function<void()> redraw;
    // The wait cursor begins (true) or ends (false) for a long piece of work.
    std::function<void(bool on)> waitCursor;
};
ArxWindowHooks& arxWindowHooks();

// The wait cursor for the life of the object (nothing without a window).
class ArxWaitCursor {
public:
    ArxWaitCursor() {
        if (arxWindowHooks().waitCursor) arxWindowHooks().waitCursor(true);
    }
    ~ArxWaitCursor() {
        if (arxWindowHooks().waitCursor) arxWindowHooks().waitCursor(false);
    }
    ArxWaitCursor(const ArxWaitCursor&) = delete;
    ArxWaitCursor& operator=(const ArxWaitCursor&) = delete;
};

// ---- the application profile ----

// The host application's profile (winapi::Profile of "Lumora", "cadhost"): modules keep their
// dialogs' settings in it, one section per dialog.
winapi::Profile& arxAppProfile();
// Tests point the profile at a store of their own.
void arxSetAppProfile(std::unique_ptr<winapi::Profile> profile);

// ---- mouse tracking ----

constexpr unsigned int kWmMouseMove = 0x0200;
constexpr unsigned int kWmLButtonUp = 0x0202;
constexpr unsigned int kWmRButtonUp = 0x0205;
constexpr unsigned int kWmChar = 0x0102;
// Virtual keys the window reports with kWmKeyDown.
enum : unsigned { kVkReturn = 0x0D, kVkEscape = 0x1B, kVkSpace = 0x20 };
// lParam of mouse messages: x in the low 16 bits, y in the next 16 (pixels of the drawing).
inline std::intptr_t arxMakeLParam(int x, int y) { return (std::intptr_t)(((unsigned)y & 0xFFFF) << 16 | ((unsigned)x & 0xFFFF)); }
inline int arxLParamX(std::intptr_t l) { return (short)(l & 0xFFFF); }
inline int arxLParamY(std::intptr_t l) { return (short)((l >> 16) & 0xFFFF); }

// A mouse or key message from the window to the module filters and watchers.
void arxPostMouse(unsigned int message, int x, int y);
void arxPostKey(unsigned int virtualKey);

// Pixels of the drawing (origin top left) and world points, through the view (VIEWCTR,
// VIEWSIZE, SCREENSIZE). windnum is the viewport (CVPORT); only the current one is known.
bool acedCoordFromPixelToWorld(int windnum, int x, int y, ads_point result);
bool acedCoordFromPixelToWorld(int x, int y, ads_point result);
bool acedCoordFromWorldToPixel(int windnum, const ads_point p, int& x, int& y);
// The viewport under a pixel: CVPORT inside the drawing, 0 outside.
int acedGetWinNum(int x, int y);

// ---- temporary vectors ----

// A line on the drawing until the next redraw (REDRAW, a regeneration, acedRedraw of the whole
// drawing). Colour -1 draws in the inverse of what is under it; highlight draws dashed. It
// belongs to the drawing it was drawn over: another drawing made current does not show it, and
// it goes when its drawing closes.
int acedGrDraw(const ads_point from, const ads_point to, int color, int highlight);
struct ArxGrVector {
    AcGePoint3d from, to;
    int color;
    bool highlight;
    const AcDbDatabase* drawing = nullptr;
};
// The temporary vectors over the current drawing.
std::vector<ArxGrVector> arxGrVectors();
void arxClearGrVectors();
// Those drawn over a drawing that closes.
void arxClearGrVectors(const AcDbDatabase* drawing);

// A string answer of any length; cronly as acedGetString.
int acedGetStringB(int cronly, const ACHAR* prompt, ACHAR* result, size_t bufLen);

// ---- the view ----

// Makes the view current: VIEWCTR, VIEWSIZE (the view fits both its height and its width),
// VIEWDIR, TARGET, VIEWTWIST, LENSLENGTH, VIEWMODE, FRONTZ and BACKZ. The viewport is ignored
// (one viewport). eNullObjectPointer without a view; eInvalidInput for a view without size.
class AcDbViewport;
Acad::ErrorStatus acedSetCurrentView(const AcDbViewTableRecord* view, AcDbViewport* viewport);
// Zooms to the window p1-p2 (user coordinates), as ZOOM W does.
Acad::ErrorStatus arxZoomWindow(const AcGePoint3d& p1, const AcGePoint3d& p2);

// ---- drawing queries modules need ----

// The groups that hold an entity (the persistent reactors a group leaves on its members), in
// the group dictionary's order; erased groups are left out.
Acad::ErrorStatus arxEntityGroups(const AcDbObjectId& entity, AcDbObjectIdArray& groups);

// The host's line-type files: "acadiso.lin" (millimetres) and "acad.lin" (inches) in the
// host's support folder, found by acedFindFile.
std::string arxSupportFolder();

// The folder of the current drawing's file; empty for a drawing never saved. File choosers of
// the modules start there, as the host's own do, not in the folder the program was started from.
std::string arxDrawingFolder();

// ---- several files ----

// Asks for any number of existing files (ext as acedGetFileD). RTNORM with at least one path,
// in the order chosen; RTCAN when cancelled or none was given. A script gives one path a line
// and ends the list with an empty line; a file that does not exist is said and left out.
int arxGetFiles(const std::string& title, const std::string& ext, std::vector<std::string>& paths);

// ---- progress windows ----

// A window without modality that shows a long job's progress while the job runs on the main
// thread, with buttons the user presses meanwhile: the job takes the presses with pump()
// between its steps, and waitUntil() waits for the user without using the processor (the
// window's event loop, or a condition variable without a window). The main window takes no
// input while it shows. Without a window press() stands for the user; it may be called from
// another thread, and a button's handler runs under the window's lock (it changes the job's
// state only, never the window).
class AcEdProgressWindow {
public:
    struct Item {
        // kGauge: where the progress bar stands, under its caption (without one it stands
        // first); kGroup: the texts after it are framed under its caption, up to a group
        // without caption.
        enum Kind { kText, kButton, kGauge, kGroup } kind;
        std::string name, caption, value;  // a text shows "caption value"
        std::function<void()> click;
    };

    explicit AcEdProgressWindow(std::string title);
    virtual ~AcEdProgressWindow();
    AcEdProgressWindow(const AcEdProgressWindow&) = delete;
    AcEdProgressWindow& operator=(const AcEdProgressWindow&) = delete;

    void addText(const std::string& name, const std::string& caption);
    void addButton(const std::string& name, const std::string& caption, std::function<void()> onClick);
    void addGauge(const std::string& caption);
    void addGroup(const std::string& caption);
    void setText(const std::string& name, const std::string& value);
    void setCaption(const std::string& name, const std::string& caption);
    std::string text(const std::string& name) const;
    std::string caption(const std::string& name) const;
    void setRange(int high);
    void setPosition(int position);
    void step() { setPosition(position() + 1); }
    int range() const;
    int position() const;
    const std::string& title() const { return m_title; }
    std::vector<Item> items() const;

    void show();
    void close();
    bool isShown() const { return m_shown; }
    // The window shows the job's state and takes what the user did meanwhile; returns at once.
    void pump();
    // Waits, taking the user's presses, until done() holds (done() is asked under the lock).
    void waitUntil(const std::function<bool()>& done);
    // Presses a button by name or caption; false when there is none.
    bool press(const std::string& nameOrCaption);

protected:
    // Before the window shows the state: captions and texts that follow the job.
    virtual void onUpdate() {}

private:
    std::string m_title;
    std::vector<Item> m_items;
    int m_range = 100, m_position = 0;
    bool m_shown = false;
    struct Wait;
    std::unique_ptr<Wait> m_wait;
};

struct ArxProgressHooks {
    std::function<void(AcEdProgressWindow&, bool show)> show;
    // Shows the state and handles pending events.
    std::function<void(AcEdProgressWindow&)> pump;
    // Runs events until done() holds.
    std::function<void(AcEdProgressWindow&, const std::function<bool()>& done)> wait;
    std::function<bool(const std::string& title, const std::string& ext, std::vector<std::string>& paths)> files;
};
ArxProgressHooks& arxProgressHooks();

// ---- the document tab bar pane ----

// A bar of tabs docked along the top or the bottom edge of the drawing, one tab per entry the
// module adds (a text, a pointer of the module's own and a tooltip). A click on a tab selects
// it and tells OnSelChange; selecting by program tells nothing. A right click asks OnRButtonDown
// for a menu to show at the pointer (index kNowhere: not on a tab) and tells onMenu the item
// chosen. Without a window the bar is kept in memory, and click() and rightClick() stand for
// the mouse.
class AcEdTabBar {
public:
    static constexpr int kNowhere = -6;
    static constexpr size_t kMaxText = 29;  // characters

    AcEdTabBar();
    virtual ~AcEdTabBar();
    AcEdTabBar(const AcEdTabBar&) = delete;
    AcEdTabBar& operator=(const AcEdTabBar&) = delete;

    // The bar's window along the top (or bottom) edge; false when it exists already.
    bool create(bool top);
    // The window goes and its tabs with it.
    void destroy();
    bool exists() const { return m_exists; }
    // Moves the bar to the other edge without making it again.
    void setTop(bool top);
    bool top() const { return m_top; }

    // Appends a tab and returns its index; -1 and no tab for a text longer than kMaxText.
    int addTab(const std::string& text, void* data, const std::string& tip);
    void removeTab(int index);
    void removeAll();
    int count() const { return (int)m_tabs.size(); }
    std::string text(int index) const;
    std::string tip(int index) const;
    void* data(int index) const;
    // False (and the text unchanged) for a text longer than kMaxText.
    bool setText(int index, const std::string& text);
    void setTip(int index, const std::string& tip);
    // The first tab carrying data; -1 when none does.
    int find(const void* data) const;
    int selected() const { return m_selected; }
    void select(int index);

    // The user's mouse: a click on a tab; a right click on a tab or kNowhere with the menu item
    // chosen (-1: none).
    void click(int index);
    void rightClick(int index, int menuChoice);
    // The menu of a right click (empty: none).
    std::vector<std::string> menuAt(int index) { return OnRButtonDown(index); }
    void menuChosen(int index, int item) { onMenu(index, item); }

protected:
    virtual void OnSelChange(int /*index*/, void* /*data*/) {}
    virtual std::vector<std::string> OnRButtonDown(int /*index*/) { return {}; }
    virtual void onMenu(int /*index*/, int /*item*/) {}

private:
    struct Tab {
        std::string text, tip;
        void* data;
    };
    void changed();
    std::vector<Tab> m_tabs;
    int m_selected = -1;
    bool m_top = true, m_exists = false;
};

struct ArxTabBarHooks {
    // Makes (true) or removes (false) the bar's window.
    std::function<void(AcEdTabBar&, bool)> window;
    // The bar's tabs, selection or edge changed.
    std::function<void(AcEdTabBar&)> update;
};
ArxTabBarHooks& arxTabBarHooks();
