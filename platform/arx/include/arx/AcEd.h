// The editor of the CAD host: prompts for points, distances, angles, numbers, strings and
// keywords, entity picks and selection sets, system variables, coordinate systems, text boxes,
// and the command stack. Answers come from the user or from a script (see ArxEditor).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "arx/AcDb.h"

class AcGiPrimitives;

// Input-control flags of acedInitGet.
enum {
    RSG_NONULL = 1,       // Enter is refused
    RSG_NOZERO = 2,       // zero is refused
    RSG_NONEG = 4,        // negative values are refused
    RSG_NOLIM = 8,        // limits are not checked
    RSG_GETZ = 16,        // a point's Z is asked for
    RSG_DASH = 32,        // the rubber band is dashed
    RSG_2D = 64,          // distances ignore Z
    RSG_OTHER = 128,      // any input is accepted and read with acedGetInput
    RSG_DDISTFIRST = 256,
    RSG_TRACKUCS = 512,
    RSG_NOORTHOZ = 1024,
    RSG_NOOSNAP = 2048,
    RSG_NODDIST = 4096,
};

// Keywords: blank-separated; capitals mark the short form ("eXit" answers to X or EXIT). A list
// "Local ... _ Global ..." gives local keywords and the global names returned for them.
int acedInitGet(int flags, const ACHAR* keywords);
int acedGetPoint(const ads_point base, const ACHAR* prompt, ads_point result);
int acedGetCorner(const ads_point base, const ACHAR* prompt, ads_point result);
int acedGetDist(const ads_point base, const ACHAR* prompt, ads_real* result);
int acedGetAngle(const ads_point base, const ACHAR* prompt, ads_real* result);
int acedGetOrient(const ads_point base, const ACHAR* prompt, ads_real* result);
int acedGetInt(const ACHAR* prompt, int* result);
int acedGetReal(const ACHAR* prompt, ads_real* result);
// cronly 0: the answer ends at its first blank. An answer longer than the buffer gives
// RTINPUTTRUNCATED with the buffer holding what fits.
int acedGetString(int cronly, const ACHAR* prompt, ACHAR* result, size_t bufLen);
int acedGetKword(const ACHAR* prompt, ACHAR* result, size_t bufLen);
// The keyword (or arbitrary text under RSG_OTHER) of the last prompt that returned RTKWORD.
int acedGetInput(ACHAR* str, size_t bufLen);

// Entity pick: RTNORM with the entity and the pick point; RTERROR when nothing is picked or on
// Enter; RTCAN when cancelled; RTKWORD for a keyword.
int acedEntSel(const ACHAR* prompt, ads_name entity, ads_point point);
int acedNEntSel(const ACHAR* prompt, ads_name entity, ads_point point, ads_point xformres[4], resbuf** refstkres);

// Selection sets. Modes: null (ask), ":$" (pt1 holds the select and remove prompts), ":S" (one
// pick), "X" (the whole drawing through the filter), "W"/"C" (window/crossing from pt1 to pt2),
// "L" (last entity), "P" (previous set), "I" (the pick-first set). Filters are group-code lists
// with -4 operators (<AND AND> <OR OR> <NOT NOT> <XOR XOR>, relational tests on numbers).
int acedSSGet(const ACHAR* mode, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss);
int acedSSLength(const ads_name ss, Adesk::Int32* len);
int acedSSName(const ads_name ss, Adesk::Int32 index, ads_name entity);
int acedSSAdd(const ads_name entity, const ads_name ss, ads_name result);
int acedSSDel(const ads_name entity, const ads_name ss);
int acedSSMemb(const ads_name entity, const ads_name ss);
int acedSSFree(const ads_name ss);
int acedSSSetFirst(const ads_name pset, const ads_name unused);
int acedSSGetFirst(resbuf** gset, resbuf** pset);
// The entity a pick at p hits (within PICKBOX pixels of the view), or null.
AcDbObjectId arxPickEntity(const AcGePoint3d& p);
// Whether one entity's definition list passes a filter.
bool arxFilterMatches(const resbuf* filter, const resbuf* entityList);

// The definition list of an entity (-1 name, 0 type, 5 handle, 8 layer, geometry ...).
resbuf* acdbEntGet(const ads_name entity);
int acdbEntLast(ads_name entity);
int acdbEntDel(const ads_name entity);

// System variables. Unknown names, wrong types and read-only variables give RTERROR.
int acedGetVar(const ACHAR* name, resbuf* result);
int acedSetVar(const ACHAR* name, const resbuf* value);

// Coordinate systems: 0 world, 1 user, 2 display, 3 paper-space display; an entity name as
// the system means its own.
int acedTrans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result);
int acdbUcs2Wcs(const ads_point p, ads_point q, bool isDisp);
int acdbWcs2Ucs(const ads_point p, ads_point q, bool isDisp);
int acdbEcs2Wcs(const ads_point p, ads_point q, const ads_point normal, bool isDisp);
// Corners of a text's box relative to its insertion point, from its definition list.
int acedTextBox(const resbuf* args, ads_point lowerLeft, ads_point upperRight);

int acedRedraw(const ads_name entity, int mode);
int acedGrDraw(const ads_point from, const ads_point to, int color, int highlight);
int acedFindFile(const ACHAR* name, ACHAR* result, size_t bufLen);
// Runs a command with its answers (acedCmd: a chain of strings, numbers and points).
int acedCmd(const resbuf* args);
int acedCommandS(int type, ...);
int acedPostCommandPrompt();
bool acedIsMenuGroupLoaded(const ACHAR* group);

// ---- window messages a module may watch while a prompt waits ----

struct ArxMsg {
    void* hwnd = nullptr;
    unsigned int message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};
constexpr unsigned int kWmKeyDown = 0x0100;
constexpr unsigned int kWmLButtonDown = 0x0201;
constexpr unsigned int kWmRButtonDown = 0x0204;
constexpr unsigned int kWmCommand = 0x0111;
using AcedFilterWinMsgFn = bool (*)(ArxMsg*);
using AcedWatchWinMsgFn = void (*)(const ArxMsg*);
bool acedRegisterFilterWinMsg(AcedFilterWinMsgFn fn);
bool acedRemoveFilterWinMsg(AcedFilterWinMsgFn fn);
bool acedRegisterWatchWinMsg(AcedWatchWinMsgFn fn);
bool acedRemoveWatchWinMsg(AcedWatchWinMsgFn fn);

// ---- commands ----

namespace ACRX_CMD {
enum { kModal = 0, kTransparent = 1, kUsePickSet = 2, kRedraw = 4 };
}
using AcRxFunctionPtr = void (*)();

struct AcEdCommand {
    std::string group, globalName, localName;
    int flags = 0;
    AcRxFunctionPtr function = nullptr;
    std::function<void()> builtin;  // the host's own commands
};

class AcEdCommandStack {
public:
    // Names are compared without case; a global name already in the group gives eDuplicateKey.
    Acad::ErrorStatus addCommand(const ACHAR* group, const ACHAR* globalName, const ACHAR* localName, int flags,
                                 AcRxFunctionPtr function, void* uiContext = nullptr, int fcode = -1,
                                 void* resourceHandle = nullptr, AcEdCommand** cmdPtrRet = nullptr);
    Acad::ErrorStatus addBuiltin(const ACHAR* name, std::function<void()> body);
    Acad::ErrorStatus removeCmd(const ACHAR* group, const ACHAR* globalName);
    // eKeyNotFound (22) when no command of the group exists.
    Acad::ErrorStatus removeGroup(const ACHAR* group);
    const AcEdCommand* lookupGlobalCmd(const ACHAR* name) const;
    const AcEdCommand* lookupLocalCmd(const ACHAR* name) const;
    // A typed name: "_" asks for the global name, "." for the built-in one, else the local name.
    const AcEdCommand* lookupCmd(const ACHAR* name) const;
    std::vector<std::string> groups() const;
    // The commands of a group in registration order; every command for a null group.
    std::vector<const AcEdCommand*> commands(const ACHAR* group = nullptr) const;

private:
    std::vector<AcEdCommand> m_cmds;
};
AcEdCommandStack* acedRegCmds();

// ---- editor reactors: told of every command by its global name ----

class AcEditorReactor {
public:
    virtual ~AcEditorReactor() = default;
    virtual void commandWillStart(const ACHAR* cmdStr) { (void)cmdStr; }
    virtual void commandEnded(const ACHAR* cmdStr) { (void)cmdStr; }
    // A prompt of the command was cancelled.
    virtual void commandCancelled(const ACHAR* cmdStr) { (void)cmdStr; }
    virtual void commandFailed(const ACHAR* cmdStr) { (void)cmdStr; }
    virtual void unknownCommand(const ACHAR* cmdStr) { (void)cmdStr; }
};

class AcEditor {
public:
    void addReactor(AcEditorReactor* r);
    void removeReactor(AcEditorReactor* r);
    const std::vector<AcEditorReactor*>& reactors() const { return m_reactors; }

private:
    std::vector<AcEditorReactor*> m_reactors;
};
extern AcEditor* acedEditor;

// ---- the editor session ----

// The lines of a script file or stream, one answer each, a CR before the line end dropped.
std::vector<std::string> arxScriptLines(std::istream& in);

// Where answers come from and where the command line goes. A script is a list of lines, one
// answer per line: a command name at the command prompt; then for each prompt a point
// ("x,y[,z]", "@dx,dy" relative or "@d<angle" polar to the last point), a number, a keyword, a
// text, an empty line for Enter, or "*cancel*" for Escape. A line "*mouse* x,y" before an answer
// moves the mouse over that point (module filters get the move) and answers nothing. Entity picks are points; selection
// takes points, "W" or "C" followed by two corners (also on one line: "W x1,y1 x2,y2"), "ALL", "L", "P", "R"
// and "A" up to an empty line. A point on empty space opens a window to the next point: a window when
// that lies to the right, a crossing when it lies to the left.
class ArxEditor {
public:
    static ArxEditor& instance();

    // Each drawing keeps its view: the one left is remembered, the one made current shows as it
    // was when it was left (a drawing not shown before, at the view as it stands).
    void setDatabase(AcDbDatabase* db);
    AcDbDatabase* database() const { return m_db; }
    // A drawing closed: nothing of it is remembered.
    void forgetDatabase(const AcDbDatabase* db);
    void queueAnswers(const std::vector<std::string>& lines);  // after what is queued
    void pushAnswersFront(const std::vector<std::string>& lines);
    size_t pendingAnswers() const { return m_queue.size(); }
    void clearAnswers() { m_queue.clear(); }
    void dropFront(size_t n) {
        while (n-- && !m_queue.empty()) m_queue.pop_front();
    }
    // Runs queued lines as commands and answers until the queue is empty.
    void runScript();
    // Lines sent as if typed (menu macros, a module's command strings): while a command runs
    // they answer its prompts, after cancelling it when asked; at the command prompt they run.
    void sendToCommandLine(const std::vector<std::string>& lines, bool cancelActive = false);
    bool popAnswer(std::string& answer);
    // Inside runScript or a command.
    bool busy() const { return m_depth > 0; }
    // Runs one command by name with answers already queued; false for an unknown command.
    bool runCommand(const std::string& name);
    bool commandActive() const { return !m_active.empty(); }
    // The last command run at the command prompt, as found (an alias's command), and whether
    // an empty line there runs it again, as the window's command line does; a script's empty
    // lines between commands do nothing.
    const std::string& lastCommand() const { return m_lastCommand; }
    void setRepeatOnEmptyLine(bool on) { m_repeatOnEmpty = on; }
    // While a prompt waits for a text that may hold blanks (acedGetString with cronly): a space
    // typed is part of the answer, not its end.
    bool blanksInAnswer() const { return m_blanksInAnswer; }
    void setBlanksInAnswer(bool on) { m_blanksInAnswer = on; }
    const std::string& activeCommand() const { return m_active; }

    // The command line: prompts, echoed answers and what commands print.
    const std::string& transcript() const { return m_transcript; }
    void clearTranscript() { m_transcript.clear(); }
    void print(const std::string& s);
    void setEcho(bool toStdout) { m_echo = toStdout; }
    // A command that could not do its work (a file it could not write) prints why and counts
    // here, so that a script run without a window ends with a failing status; without the echo
    // to standard output the reason goes to standard error.
    void reportFailure(const std::string& message);
    int failures() const { return m_failures; }
    void clearFailures() { m_failures = 0; }

    // An answer source for an interactive front end: asked when the queue is empty. Without one,
    // an empty queue cancels the prompt.
    void setInteractiveSource(std::function<bool(const std::string& prompt, std::string& answer)> src) {
        m_source = std::move(src);
    }

    // Prompt plumbing used by the aced functions.
    bool nextAnswer(const std::string& prompt, std::string& answer);
    int initFlags() const { return m_initFlags; }
    const std::string& keywords() const { return m_keywords; }
    void setInitGet(int flags, const std::string& keywords) {
        m_initFlags = flags;
        m_keywords = keywords;
    }
    void resetInitGet() { setInitGet(0, ""); }
    std::string lastInput;
    AcGePoint3d lastPoint;
    void postMessage(ArxMsg& msg);

    // Selection sets by number; set 0 is never used.
    std::map<long, AcDbObjectIdArray> selectionSets;
    // What a selection being made holds so far, shown highlighted.
    AcDbObjectIdArray selecting;
    // While a drag waits: the window reports the cursor to the tracker and draws the transient
    // graphics over the drawing; entities blanked by acedRedraw are left out.
    std::function<void(const AcGePoint3d&)> tracker;
    std::function<void(AcGiPrimitives&)> transient;
    std::set<AcDbObjectId> blanked;
    // While a point or distance is asked from a base point: the window draws a line from it
    // to the cursor.
    bool rubberBand = false;
    AcGePoint3d rubberBase;
    // The snap typed before a pick (END, MID, INT: ArxOsnapMode bits), for that pick only, in
    // place of the running snaps; 0 when none was typed.
    int snapOverride = 0;
    // While a corner is asked for (acedGetCorner): the window draws a box from the base to the
    // cursor instead of the band. A selection's box is a window or a crossing, or, opened by a
    // click on empty space, a window when drawn to the right and a crossing when drawn to the left.
    enum class Box { kNone, kPlain, kWindow, kCrossing, kByDirection };
    Box cornerBox = Box::kNone;
    // While a selection prompt waits: clicks pick and open windows, and are not snapped.
    bool selectionPrompt = false;
    // The last window or crossing a selection was made with, its corners ordered: what STRETCH
    // moves the points in.
    struct SelectionWindow {
        bool valid = false, crossing = false;
        AcGePoint3d lo, hi;
    } lastSelectionWindow;
    long nextSetId = 1;
    AcDbObjectIdArray previousSet, pickFirst;

    // System variables by upper-case name.
    struct SysVar {
        int type;  // RTSHORT, RTREAL, RTSTR, RTPOINT, RT3DPOINT, RTLONG
        resval value{};
        std::string text;
        bool readOnly = false;
    };
    std::map<std::string, SysVar> sysvars;
    // When the current layout changes (CTAB): VIEWCTR and VIEWSIZE, the view of the layout left,
    // are kept for it, and those the layout taken up had come back (a sheet's whole paper the
    // first time). The view variables are always those of the current layout.
    void switchLayoutView(AcDbDatabase* db, const std::string& from, const std::string& to);
    std::vector<AcedFilterWinMsgFn> filters;
    std::vector<AcedWatchWinMsgFn> watchers;
    std::vector<std::string> loadedMenuGroups;

private:
    ArxEditor();
    int m_failures = 0;
    std::map<std::pair<const AcDbDatabase*, std::string>, std::pair<AcGePoint3d, double>> m_layoutViews;
    std::map<const AcDbDatabase*, std::pair<AcGePoint3d, double>> m_drawingViews;  // when it was left
    void defineSysVars();
    void registerBuiltins();
    AcDbDatabase* m_db = nullptr;
    AcDbDatabase* m_undoDb = nullptr;  // where the running command's undo group is open
    std::deque<std::string> m_queue;
    std::string m_transcript, m_active, m_lastCommand;
    bool m_repeatOnEmpty = false, m_blanksInAnswer = false;
    bool m_echo = false;
    int m_initFlags = 0;
    std::string m_keywords;
    std::function<bool(const std::string&, std::string&)> m_source;
    int m_depth = 0;
    bool m_cancelSeen = false;  // a prompt of the running command was cancelled
};

// Keyword matching as the prompts do it; the global name of the match, or empty.
std::string arxMatchKeyword(const std::string& keywordList, const std::string& input);
