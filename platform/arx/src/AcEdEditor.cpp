/*
 * Drives the host's command line: the command table, the system variables and the queue of typed
 * answers. runScript takes a line from the queue, and runCommand finds the command and runs it
 * between reactor calls and inside an undo group. Prompts are answered from that same queue
 * through nextAnswer, so a script is commands and answers in one sequence. acedGetVar and
 * acedSetVar ask the current drawing first and the editor's own table second. acedCmd lets code
 * run a command by putting its answers at the front of the queue.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <istream>

#include "arx/AcAp.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDbPlot.h"
#include "arx/AcEd.h"
#include "arx/AcHost.h"
#include "arx/AcEdModule.h"
#include "arx/AcGiTraits.h"
#include "arx/AcPlot.h"
#include "arx/AcTextMetrics.h"
#include "infobridge/UserAction.h"
#include "toolbase/Trim.h"

bool arxParsePoint(const std::string& text, const AcGePoint3d& last, AcGePoint3d& out);
void arxRegisterMenuCommands(AcEdCommandStack* s);
void arxRegisterSlideCommands(AcEdCommandStack* s);

namespace {

std::string upper(const std::string& s) { return arxUpper(s); }

}  // namespace

// ---- command stack ----

AcEdCommandStack* acedRegCmds() {
    // Built on first use, so the table is there when ArxEditor's constructor registers the host's
    // commands.
    static AcEdCommandStack s;
    return &s;
}

Acad::ErrorStatus AcEdCommandStack::addCommand(const ACHAR* group, const ACHAR* globalName, const ACHAR* localName,
                                               int flags, AcRxFunctionPtr function, void*, int, void*,
                                               AcEdCommand** cmdPtrRet) {
    if (!group || !*group || !globalName || !*globalName || !function) return Acad::eInvalidInput;
    std::string g = upper(group), name = upper(globalName);
    // Only the pair of group and global name must be unique, letter case aside. Another group may
    // add the same name, and the lookups then find the later one.
    for (const auto& c : m_cmds)
        if (upper(c.group) == g && upper(c.globalName) == name) return Acad::eDuplicateKey;
    AcEdCommand c;
    c.group = group;
    c.globalName = globalName;
    // A command without a local name answers to its global one, so localName is never empty.
    c.localName = localName && *localName ? localName : globalName;
    c.flags = flags;
    c.function = function;
    m_cmds.push_back(c);
    if (cmdPtrRet) *cmdPtrRet = &m_cmds.back();
    return Acad::eOk;
}

// Unlike addCommand, this makes no check for an existing entry, and it sets |builtin| instead of
// |function|; runCommand chooses between the two by testing |builtin|.
Acad::ErrorStatus AcEdCommandStack::addBuiltin(const ACHAR* name, std::function<void()> body) {
    AcEdCommand c;
    c.group = "ACAD_MAIN";
    c.globalName = c.localName = name;
    c.builtin = std::move(body);
    m_cmds.push_back(c);
    return Acad::eOk;
}

// Null arguments count as empty strings. addCommand accepts no empty names, so they match none of
// its entries.
Acad::ErrorStatus AcEdCommandStack::removeCmd(const ACHAR* group, const ACHAR* globalName) {
    std::string g = upper(group ? group : ""), name = upper(globalName ? globalName : "");
    auto it = std::find_if(m_cmds.begin(), m_cmds.end(),
                           [&](const AcEdCommand& c) { return upper(c.group) == g && upper(c.globalName) == name; });
    if (it == m_cmds.end()) return Acad::eKeyNotFound;
    m_cmds.erase(it);
    return Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const ACHAR* group) {
    std::string g = upper(group ? group : "");
    size_t before = m_cmds.size();
    m_cmds.erase(std::remove_if(m_cmds.begin(), m_cmds.end(), [&](const AcEdCommand& c) { return upper(c.group) == g; }),
                 m_cmds.end());
    // The size before and after tells whether the group had any command at all.
    return m_cmds.size() == before ? Acad::eKeyNotFound : Acad::eOk;
}

// Commands added later hide earlier ones of the same name, as the newest group comes first.
const AcEdCommand* AcEdCommandStack::lookupGlobalCmd(const ACHAR* name) const {
    std::string n = upper(name ? name : "");
    for (auto it = m_cmds.rbegin(); it != m_cmds.rend(); ++it)
        if (upper(it->globalName) == n) return &*it;
    return nullptr;
}

const AcEdCommand* AcEdCommandStack::lookupLocalCmd(const ACHAR* name) const {
    std::string n = upper(name ? name : "");
    for (auto it = m_cmds.rbegin(); it != m_cmds.rend(); ++it)
        if (upper(it->localName) == n) return &*it;
    return nullptr;
}

// Leading marks steer the search: "_" restricts it to global names and "." to the host's own
// commands, in any order and number. "_.ERASE" sets both flags, and the "." is tested first, so a
// module's ERASE is passed by. An unmarked name is tried as a local name, then as a global one.
// The pointer returned points into the table, so runCommand copies the entry before running it.
const AcEdCommand* AcEdCommandStack::lookupCmd(const ACHAR* name) const {
    std::string n = name ? name : "";
    bool global = false, builtinOnly = false;
    while (!n.empty() && (n[0] == '_' || n[0] == '.')) {
        (n[0] == '_' ? global : builtinOnly) = true;
        n.erase(0, 1);
    }
    if (builtinOnly) {
        for (const auto& c : m_cmds)
            if (c.builtin && upper(c.globalName) == upper(n)) return &c;
        return nullptr;
    }
    if (global) return lookupGlobalCmd(n.c_str());
    const AcEdCommand* c = lookupLocalCmd(n.c_str());
    return c ? c : lookupGlobalCmd(n.c_str());
}

// Groups come in the order in which each first registered a command.
std::vector<std::string> AcEdCommandStack::groups() const {
    std::vector<std::string> g;
    for (const auto& c : m_cmds)
        if (std::find(g.begin(), g.end(), c.group) == g.end()) g.push_back(c.group);
    return g;
}

std::vector<const AcEdCommand*> AcEdCommandStack::commands(const ACHAR* group) const {
    std::vector<const AcEdCommand*> r;
    const std::string g = upper(group ? group : "");
    // A null group means all commands, while an empty string matches just a group of that name.
    for (const auto& c : m_cmds)
        if (!group || upper(c.group) == g) r.push_back(&c);
    return r;
}

// ---- editor reactors ----

static AcEditor s_editor;
AcEditor* acedEditor = &s_editor;

void AcEditor::addReactor(AcEditorReactor* r) {
    // A reactor is listed once however often it is added, so it gets each event once and a single
    // removal is enough. The list holds plain pointers: a reactor must be removed before it is
    // destroyed.
    if (r && std::find(m_reactors.begin(), m_reactors.end(), r) == m_reactors.end()) m_reactors.push_back(r);
}

void AcEditor::removeReactor(AcEditorReactor* r) {
    m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), r), m_reactors.end());
}

// ---- the editor ----

ArxEditor& ArxEditor::instance() {
    static ArxEditor e;
    return e;
}

// Runs while the static in instance() is still being built. Code reached from here must not call
// instance(), nor acedGetVar or acedSetVar, which use it: entering the initialisation of such a
// static again is undefined behaviour.
ArxEditor::ArxEditor() {
    defineSysVars();
    registerBuiltins();
    arxOutputSink() = [this](const std::string& s) { print(s); };
}

void ArxEditor::setDatabase(AcDbDatabase* db) {
    // A command that opens, makes or closes a drawing leaves the undo group it began on the
    // drawing it left complete, and goes on recording on the one it switched to.
    if (m_undoDb && m_undoDb != db) {
        m_undoDb->endUndoGroup();
        if ((m_undoDb = db)) m_undoDb->beginUndoGroup();
    }
    // The view belongs to the editor, not to the drawing, so it is saved under the old drawing
    // before the new one's is put in place. A drawing seen for the first time takes over the view
    // as it stands.
    if (db != m_db) {
        resbuf c{}, h{};
        if (m_db && acedGetVar("VIEWCTR", &c) == RTNORM && acedGetVar("VIEWSIZE", &h) == RTNORM)
            m_drawingViews[m_db] = {AcGePoint3d(c.resval.rpoint[0], c.resval.rpoint[1], 0), h.resval.rreal};
        // Set as they were, not moved: the temporary graphics of the drawing stay with it.
        if (auto it = m_drawingViews.find(db); db && it != m_drawingViews.end()) {
            auto& ctr = sysvars["VIEWCTR"].value.rpoint;
            ctr[0] = it->second.first.x, ctr[1] = it->second.first.y, ctr[2] = 0;
            sysvars["VIEWSIZE"].value.rreal = it->second.second;
        }
    }
    m_db = db;
    acdbSetCurDwg(db);
}

// The views are keyed by address. Without this, a later database that happened to be allocated at
// the same address would come up with the views of the old one.
void ArxEditor::forgetDatabase(const AcDbDatabase* db) {
    m_drawingViews.erase(db);
    for (auto it = m_layoutViews.begin(); it != m_layoutViews.end();)
        it = it->first.first == db ? m_layoutViews.erase(it) : std::next(it);
}

std::vector<std::string> arxScriptLines(std::istream& in) {
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l)) {
        // Scripts with CR LF line ends leave a CR after getline splits at LF. Empty lines are
        // kept, since an empty answer means Enter.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

void ArxEditor::queueAnswers(const std::vector<std::string>& lines) {
    for (const auto& l : lines) m_queue.push_back(l);
}

void ArxEditor::pushAnswersFront(const std::vector<std::string>& lines) {
    // Pushed in reverse so that they come out in the order given: for A, B the queue gets B first
    // and then A in front of it.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) m_queue.push_front(*it);
}

void ArxEditor::print(const std::string& s) {
    // The transcript records output even with echo off, and nextAnswer and runScript read its last
    // character to know whether a line is open.
    m_transcript += s;
    if (m_echo) std::fputs(s.c_str(), stdout);
}

void ArxEditor::reportFailure(const std::string& message) {
    ++m_failures;
    print(message);
    // Without the command line on standard output the reason still reaches the user.
    if (!m_echo) {
        // Leading line breaks are cut for stderr and a closing one is added if absent. A message
        // of nothing but line breaks prints nothing there.
        size_t from = message.find_first_not_of('\n');
        if (from != std::string::npos) {
            std::string line = message.substr(from);
            if (line.back() != '\n') line += '\n';
            std::fputs(line.c_str(), stderr);
        }
    }
}

bool ArxEditor::nextAnswer(const std::string& prompt, std::string& answer) {
    // A prompt opening with a line break starts a new line; it does not leave an empty one.
    bool atLineStart = m_transcript.empty() || m_transcript.back() == '\n';
    print(atLineStart && !prompt.empty() && prompt[0] == '\n' ? prompt.substr(1) : prompt);
    while (true) {
        // Queued answers go before the live source. When the queue is empty and there is no
        // source, or it declines, the prompt counts as cancelled and the caller gets false.
        if (m_queue.empty()) {
            if (!m_source || !m_source(prompt, answer)) {
                print("\n");
                m_cancelSeen = true;
                return false;
            }
        } else {
            answer = m_queue.front();
            m_queue.pop_front();
        }
        if (!answer.empty() && answer.back() == '\r') answer.pop_back();
        // "*mouse* x,y": the mouse moves over the point, as the window reports a move, before the
        // answer that follows; what modules track while a prompt waits can be scripted so.
        const std::string t(toolbase::Trim(answer));
        if (upper(t).rfind("*MOUSE*", 0) != 0) break;
        AcGePoint3d p;
        resbuf cv{};
        int x = 0, y = 0;
        // The 7 is the length of "*mouse*": from "*mouse* 10,20" the rest trims to "10,20". A
        // relative point is taken from lastPoint, which stays as it was. A point that cannot be
        // parsed posts no move, but the line is still used up.
        if (arxParsePoint(toolbase::Trim(t.substr(7)), lastPoint, p) && acedGetVar("CVPORT", &cv) == RTNORM) {
            const ads_point w = {p.x, p.y, p.z};
            if (acedCoordFromWorldToPixel(cv.resval.rint, w, x, y)) arxPostMouse(kWmMouseMove, x, y);
        }
        print(t + "\n");
    }
    // The answer still goes back to the caller with true. The flag is what makes runCommand report
    // the command as cancelled instead of ended.
    if (upper(std::string(toolbase::Trim(answer))) == "*CANCEL*") m_cancelSeen = true;
    print(answer + "\n");
    return true;
}

// Takes an answer without prompting, echoing or turning to the live source, so false only means
// that the queue is empty.
bool ArxEditor::popAnswer(std::string& answer) {
    if (m_queue.empty()) return false;
    answer = m_queue.front();
    m_queue.pop_front();
    return true;
}

// When something is running, the lines wait in the queue, where the prompts of the active command
// may use them as answers. With |cancelActive| and a command active, older pending lines are
// thrown away and "*cancel*" goes in first, so that the next prompt is cancelled and the new lines
// follow. When idle, the queue is run at once.
void ArxEditor::sendToCommandLine(const std::vector<std::string>& lines, bool cancelActive) {
    if (busy()) {
        if (cancelActive && commandActive()) {
            m_queue.clear();
            m_queue.push_back("*cancel*");
        }
        queueAnswers(lines);
        return;
    }
    queueAnswers(lines);
    runScript();
}

bool ArxEditor::runCommand(const std::string& typed) {
    // The count drops on each way out, an early return or an exception included, so the depth
    // cannot stay raised after a command.
    struct Depth {
        int& d;
        explicit Depth(int& x) : d(x) { ++d; }
        ~Depth() { --d; }
    } depth(m_depth);
    std::string name(toolbase::Trim(typed));
    const AcEdCommand* c = acedRegCmds()->lookupCmd(name.c_str());
    // A command's own name goes before an alias of the same spelling.
    if (!c) {
        std::string aliased = arxAliasCommand(name);
        if (!aliased.empty() && (c = acedRegCmds()->lookupCmd(aliased.c_str()))) name = aliased;
    }
    // Each call copies the reactor list, because a reactor may add or remove reactors while it is
    // being called, which would break a loop over the live list.
    auto reactors = [] { return std::vector<AcEditorReactor*>(acedEditor->reactors()); };
    // A system variable's name typed at the command prompt asks for its new value, as SETVAR does.
    if (!c && !name.empty() && name.find_first_of(" \t") == std::string::npos) {
        resbuf cur{};
        if (acedGetVar(name.c_str(), &cur) == RTNORM && (c = acedRegCmds()->lookupCmd("SETVAR"))) {
            // acedGetVar allocates the string for its caller, and only the fact that the variable
            // exists is needed here.
            if (cur.restype == RTSTR) std::free(cur.resval.rstring);
            // The variable name becomes the first answer SETVAR finds. Typing PICKBOX thus runs
            // SETVAR with PICKBOX answered, and the user is asked just for the value.
            m_queue.push_front(name);
            name = "SETVAR";
        }
    }
    if (!c) {
        // Counted as a failure: a script whose command did not run has not done its work.
        reportFailure("未知命令“" + upper(std::string(toolbase::Trim(typed))) + "”。\n");
        for (auto* r : reactors()) r->unknownCommand(upper(std::string(toolbase::Trim(typed))).c_str());
        return false;
    }
    // A transparent command runs inside the active one; others only at the command prompt.
    std::string outer = m_active;
    if (outer.empty()) m_lastCommand = name;
    m_active = c->globalName;
    if (outer.empty() && (m_undoDb = m_db)) m_undoDb->beginUndoGroup();
    resetInitGet();
    AcEdCommand copy = *c;  // the command may remove itself
    // The flag is set aside, so a cancelled inner command is reported as cancelled without making
    // the outer one look cancelled too.
    bool outerCancel = m_cancelSeen;
    m_cancelSeen = false;
    for (auto* r : reactors()) r->commandWillStart(copy.globalName.c_str());
    // Through the programs' one boundary: a command (the host's or a module's) that fails with
    // an exception ends there, said on the command line with its name, and the host goes on with
    // the user's drawings; the command's undo group closes as for any other end.
    infobridge::RunUserAction(
        [&] {
            if (copy.builtin) copy.builtin();
            else copy.function();
            return true;
        },
        [&](const std::string& why) {
            m_cancelSeen = true;
            reportFailure("\n命令 " + copy.globalName + " 出错而中止: " + why + "\n");
        });
    for (auto* r : reactors()) m_cancelSeen ? r->commandCancelled(copy.globalName.c_str()) : r->commandEnded(copy.globalName.c_str());
    m_cancelSeen = outerCancel;
    // Closes the group on m_undoDb, not m_db, as setDatabase may have moved the group to another
    // drawing, or ended it, while the command ran.
    if (outer.empty() && m_undoDb) m_undoDb->endUndoGroup();
    if (outer.empty()) m_undoDb = nullptr;
    m_active = outer;
    return true;
}

void ArxEditor::runScript() {
    // Raises the depth for the whole run, so the editor is not idle between two lines of a script.
    ++m_depth;
    while (!m_queue.empty()) {
        // The line leaves the queue before the command runs. Its prompts consume the lines that
        // follow, so the loop next sees the first line that the command did not take.
        std::string line = m_queue.front();
        m_queue.pop_front();
        std::string t(toolbase::Trim(line));
        if (!m_transcript.empty() && m_transcript.back() != '\n') print("\n");
        if (t.empty() && m_repeatOnEmpty && !m_lastCommand.empty()) t = m_lastCommand;
        print("命令: " + t + "\n");
        // Lines opening with a semicolon are comments: they are echoed but not run. An empty line
        // that repeats nothing is skipped as well.
        if (t.empty() || t[0] == ';') continue;
        runCommand(t);
    }
    --m_depth;
}

namespace {

void setShort(ArxEditor::SysVar& v, int x) { v.value.rint = (short)x; }

}  // namespace

void ArxEditor::defineSysVars() {
    // Each of these helpers replaces the whole entry, its read-only flag included. A later call
    // for the same name therefore wins, as with TILEMODE, set to 0 in the list and then to 1.
    auto sh = [&](const char* n, int v, bool ro = false) {
        SysVar s;
        s.type = RTSHORT;
        setShort(s, v);
        s.readOnly = ro;
        sysvars[n] = s;
    };
    auto re = [&](const char* n, double v, bool ro = false) {
        SysVar s;
        s.type = RTREAL;
        s.value.rreal = v;
        s.readOnly = ro;
        sysvars[n] = s;
    };
    auto st = [&](const char* n, const char* v, bool ro = false) {
        SysVar s;
        s.type = RTSTR;
        s.text = v;
        s.readOnly = ro;
        sysvars[n] = s;
    };
    auto pt = [&](const char* n, int type, double x, double y, bool ro = false) {
        SysVar s;
        s.type = type;
        s.value.rpoint[0] = x;
        s.value.rpoint[1] = y;
        s.value.rpoint[2] = 0;
        s.readOnly = ro;
        sysvars[n] = s;
    };
    for (const char* n : {"CMDECHO", "FILEDIA", "PICKFIRST", "PICKADD"}) sh(n, 1);
    for (const char* n : {"OSMODE", "BACKGROUNDPLOT", "MIRRTEXT", "ORTHOMODE", "SNAPMODE", "ANGDIR", "AUNITS",
                          "CMDACTIVE", "TILEMODE", "PICKSTYLE", "USERI1", "USERI2", "USERI3", "USERI4", "USERI5"})
        sh(n, 0);
    // Must follow the loop above, whose call would reset the flag.
    sysvars["CMDACTIVE"].readOnly = true;
    sh("PICKBOX", 3);
    sh("APERTURE", 10);  // pixels within which a click snaps to an object snap point
    sh("LUNITS", 2);
    sh("LUPREC", 4);
    sh("AUPREC", 0);
    sh("INSUNITS", 4);
    sh("TILEMODE", 1);
    for (const char* n : {"USERR1", "USERR2", "USERR3", "USERR4", "USERR5", "ANGBASE"}) re(n, 0);
    re("VIEWSIZE", 297);
    re("TEXTSIZE", 2.5);
    re("LTSCALE", 1);
    re("CELTSCALE", 1);
    re("DIMSCALE", 1);
    for (const char* n : {"USERS1", "USERS2", "USERS3", "USERS4", "USERS5"}) st(n, "");
    st("CMDNAMES", "", true);
    st("DWGNAME", "Drawing1.dxf", true);
    st("DWGPREFIX", "", true);
    st("ACADVER", "18.0 Lumora", true);
    // CLAYER and the other settings that drawingVar takes from the drawing are used from this
    // table only while no drawing is current.
    st("CLAYER", "0");
    st("TEXTSTYLE", "Standard");
    st("DIMSTYLE", "Standard");
    st("CECOLOR", "BYLAYER");
    st("CTAB", "Model");
    pt("VIEWCTR", RT3DPOINT, 210, 148.5);
    pt("SCREENSIZE", RTPOINT, 1280, 900, true);
    pt("LASTPOINT", RT3DPOINT, 0, 0);
    pt("UCSORG", RT3DPOINT, 0, 0, true);
    pt("UCSXDIR", RT3DPOINT, 1, 0, true);
    pt("UCSYDIR", RT3DPOINT, 0, 1, true);
    pt("EXTMIN", RT3DPOINT, 0, 0, true);
    pt("EXTMAX", RT3DPOINT, 0, 0, true);
    sh("WORLDUCS", 1, true);
    // The view, as acedSetCurrentView and the window set them; one viewport (2) in model space.
    pt("VIEWDIR", RT3DPOINT, 0, 0, true);
    // The helper sets Z to 0, so the direction is completed here to (0, 0, 1), looking straight
    // down on the XY plane.
    sysvars["VIEWDIR"].value.rpoint[2] = 1;
    pt("TARGET", RT3DPOINT, 0, 0, true);
    re("VIEWTWIST", 0, true);
    re("LENSLENGTH", 50, true);
    re("FRONTZ", 0, true);
    re("BACKZ", 0, true);
    sh("VIEWMODE", 0, true);
    sh("CVPORT", 2);
    sh("BLIPMODE", 0);
    sh("ERRNO", 0);  // why the last entity pick gave nothing: 7 empty space, 52 Enter
    sh("SHADEMODE", 0);
}

bool arxDimSysVar(const std::string& upperName, resbuf* out, const resbuf* in, int& rc);

// Variables that live in the drawing are read from and written to it.
static bool drawingVar(const std::string& n, resbuf* out, const resbuf* in, int& rc) {
    // Exactly one of |out| and |in| is given: |out| to read, |in| to write. True means the name
    // was dealt with and |rc| holds the outcome, a refused value included. False sends the caller
    // on to the editor's own table, as when no drawing is current.
    AcDbDatabase* db = ArxEditor::instance().database();
    if (!db) return false;
    auto name = [&](const AcDbObjectId& id) {
        auto* r = AcDbSymbolTableRecord::cast(db->peek(id.handle()));
        return std::string(r ? r->name() : "");
    };
    // The value must be the name of a record in the given table; an unknown name or a value that
    // is not a string is refused and the current setting stays.
    auto setName = [&](AcDbObjectId tableId, auto setter) {
        if (in->restype != RTSTR) return RTERROR;
        auto* t = AcDbSymbolTable::cast(db->peek(tableId.handle()));
        AcDbObjectId id;
        if (!t || t->getAt(in->resval.rstring, id) != Acad::eOk) return RTERROR;
        return (db->*setter)(id) == Acad::eOk ? RTNORM : RTERROR;
    };
    // The string is allocated with malloc and belongs to the caller, who releases it with free.
    auto outStr = [&](const std::string& s) {
        out->restype = RTSTR;
        out->resval.rstring = static_cast<char*>(std::malloc(s.size() + 1));
        std::memcpy(out->resval.rstring, s.c_str(), s.size() + 1);
        return RTNORM;
    };
    if (arxDimSysVar(n, out, in, rc)) return true;
    if (n == "CLAYER") rc = in ? setName(db->layerTableId(), &AcDbDatabase::setClayer) : outStr(name(db->clayer()));
    else if (n == "TEXTSTYLE") rc = in ? setName(db->textStyleTableId(), &AcDbDatabase::setTextstyle) : outStr(name(db->textstyle()));
    else if (n == "DIMSTYLE") {
        rc = in ? setName(db->dimStyleTableId(), &AcDbDatabase::setDimstyle) : outStr(name(db->dimstyle()));
        // A style made current brings its values, as DIMSTYLE R does.
        if (in && rc == RTNORM) db->setDimstyleData(db->dimstyle());
    }
    else if (n == "TEXTSIZE" || n == "LTSCALE") {
        if (in) {
            // The comma expression stores the error and returns true, so a bad value is refused
            // here and does not fall through to the editor's table.
            if (in->restype != RTREAL || in->resval.rreal <= 0) return rc = RTERROR, true;
            n == "TEXTSIZE" ? db->setTextsize(in->resval.rreal) : db->setLtscale(in->resval.rreal);
            rc = RTNORM;
        } else {
            out->restype = RTREAL;
            out->resval.rreal = n == "TEXTSIZE" ? db->textsize() : db->ltscale();
            rc = RTNORM;
        }
    } else if (n == "CTAB") {
        // The current layout: "Model" or a sheet's name; a name the drawing has no layout of is refused.
        auto* m = acdbHostApplicationServices()->layoutManager();
        if (in) {
            std::string before, after;
            // Has to be read before the switch, as it is the name under which the view being left
            // is stored.
            m->getActiveLayoutName(before, db);
            rc = in->restype == RTSTR && in->resval.rstring && m->setCurrentLayout(in->resval.rstring, db) == Acad::eOk
                     ? RTNORM
                     : RTERROR;
            // Each layout keeps its own view: the one left is kept, the one taken up comes back.
            if (rc == RTNORM && m->getActiveLayoutName(after, db) == Acad::eOk && upper(after) != upper(before))
                ArxEditor::instance().switchLayoutView(db, before, after);
        } else {
            std::string name;
            m->getActiveLayoutName(name, db);
            rc = outStr(name);
        }
    } else if (n == "CELTSCALE") {
        // Kept among the drawing's header values, as its file holds it.
        if (in) {
            // Written as a negated comparison so that a NaN is refused too.
            if (in->restype != RTREAL || !(in->resval.rreal > 0)) return rc = RTERROR, true;
            char text[32];
            // 17 significant digits are enough for a double to come back from the text unchanged.
            std::snprintf(text, sizeof text, "%.17g", in->resval.rreal);
            db->headerValues()["$CELTSCALE"] = text;
        } else {
            out->restype = RTREAL;
            out->resval.rreal = arxCeltscale(db);
        }
        rc = RTNORM;
    } else if ((n == "EXTMIN" || n == "EXTMAX") && !in) {
        // The extents are brought up to date on each read. A write does not enter this branch; it
        // goes on to the table, where the read-only entry refuses it.
        db->updateExt();
        AcGePoint3d p = n == "EXTMIN" ? db->extmin() : db->extmax();
        out->restype = RT3DPOINT;
        out->resval.rpoint[0] = p.x;
        out->resval.rpoint[1] = p.y;
        out->resval.rpoint[2] = p.z;
        rc = RTNORM;
    } else if (n == "DWGNAME" && !in && !db->fileName().empty()) {
        rc = outStr(std::filesystem::path(db->fileName()).filename().string());
    } else if (n == "DWGPREFIX" && !in && !db->fileName().empty()) {
        std::string dir = std::filesystem::path(db->fileName()).parent_path().string();
        // The closing slash lets DWGPREFIX and DWGNAME be joined directly: for /plans/a.dxf they
        // are "/plans/" and "a.dxf". A bare file name gives an empty prefix.
        rc = outStr(dir.empty() ? "" : dir + "/");
    } else {
        return false;
    }
    return true;
}

void ArxEditor::switchLayoutView(AcDbDatabase* db, const std::string& from, const std::string& to) {
    resbuf c{}, h{};
    if (acedGetVar("VIEWCTR", &c) == RTNORM && acedGetVar("VIEWSIZE", &h) == RTNORM)
        m_layoutViews[{db, upper(from)}] = {AcGePoint3d(c.resval.rpoint[0], c.resval.rpoint[1], 0), h.resval.rreal};
    if (auto it = m_layoutViews.find({db, upper(to)}); it != m_layoutViews.end()) {
        arxSetView(it->second.first, it->second.second);
        return;
    }
    // A sheet first shows its whole paper.
    auto* m = acdbHostApplicationServices()->layoutManager();
    auto* l = AcDbLayout::cast(db->peek(m->findLayoutNamed(to.c_str(), db).handle()));
    // Model space without a stored view keeps the view as it stands; fitting to the paper applies
    // to sheets alone.
    if (!l || l->modelType()) return;
    AcGePoint3d lo, hi;
    arxSheetExtents(l, lo, hi);
    arxSetViewToBox(lo, hi);
}

// A string result is allocated with malloc, and the caller must free it, as setVarCommand does. On
// RTERROR there is nothing to free.
int acedGetVar(const ACHAR* name, resbuf* result) {
    if (!name || !result) return RTERROR;
    std::string n = upper(name);
    int rc;
    // Lets the caller use the result as a complete list of one element.
    result->rbnext = nullptr;
    if (drawingVar(n, result, nullptr, rc)) return rc;
    auto& vars = ArxEditor::instance().sysvars;
    auto it = vars.find(n);
    if (it == vars.end()) return RTERROR;
    // These two are worked out at the moment of reading; what the table held before is
    // overwritten.
    if (n == "CMDNAMES") it->second.text = ArxEditor::instance().activeCommand();
    if (n == "CMDACTIVE") it->second.value.rint = ArxEditor::instance().commandActive() ? 1 : 0;
    result->restype = (short)it->second.type;
    if (it->second.type == RTSTR) {
        const std::string& s = it->second.text;
        result->resval.rstring = static_cast<char*>(std::malloc(s.size() + 1));
        std::memcpy(result->resval.rstring, s.c_str(), s.size() + 1);
    } else {
        result->resval = it->second.value;
    }
    return RTNORM;
}

int acedSetVar(const ACHAR* name, const resbuf* value) {
    if (!name || !value) return RTERROR;
    std::string n = upper(name);
    int rc;
    if (drawingVar(n, nullptr, value, rc)) return rc;
    auto& vars = ArxEditor::instance().sysvars;
    auto it = vars.find(n);
    // The read-only check guards the table's own entries; a variable handled by drawingVar has
    // already returned above.
    if (it == vars.end() || it->second.readOnly) return RTERROR;
    auto& v = it->second;
    int t = value->restype;
    // The two point kinds can stand in for each other, and so can numbers, which are converted
    // below. A string is accepted only by a string variable.
    bool pointish = (t == RTPOINT || t == RT3DPOINT) && (v.type == RTPOINT || v.type == RT3DPOINT);
    bool number = (t == RTSHORT || t == RTLONG || t == RTREAL) && (v.type == RTSHORT || v.type == RTREAL);
    if (t != v.type && !pointish && !number) return RTERROR;
    // Temporary vectors and markers go when the view moves, as at any other redraw.
    if (n == "VIEWCTR" || n == "VIEWSIZE") arxClearGrVectors();
    if (v.type == RTSTR) v.text = value->resval.rstring ? value->resval.rstring : "";
    else if (v.type == RTSHORT) {
        // A real is rounded to the nearest integer with halves going away from zero, so 2.5 is
        // stored as 3. A value outside 16 bits, such as 40000, is refused instead of wrapping
        // round. SETVAR depends on this conversion, as it passes typed numbers as reals.
        long x = t == RTSHORT ? value->resval.rint : t == RTLONG ? value->resval.rlong : std::lround(value->resval.rreal);
        if (x < -32768 || x > 32767) return RTERROR;
        v.value.rint = (short)x;
    } else if (v.type == RTREAL) {
        v.value.rreal = t == RTREAL ? value->resval.rreal : t == RTSHORT ? value->resval.rint : value->resval.rlong;
    } else {
        v.value = value->resval;
    }
    return RTNORM;
}

// ---- coordinate systems ----

namespace {

// 0 world, 1 user, 2 display, 3 paper display, or an entity's own system (its normal).
bool systemMatrix(const resbuf* rb, AcGeMatrix3d& toWorld) {
    // Starts as the identity, so the branches that just return true mean that the system coincides
    // with the world.
    toWorld.setToIdentity();
    if (!rb) return false;
    if (rb->restype == RTENAME) {
        AcDbObjectId id;
        if (acdbGetObjectId(id, rb->resval.rlname) != Acad::eOk) return false;
        return true;  // entities of the host lie in planes parallel to XY
    }
    if (rb->restype == RT3DPOINT) {
        // A 3D point given as a system is a plane's normal, not a position.
        toWorld = AcGeMatrix3d::planeToWorld({rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]});
        return true;
    }
    // Anything that is neither a short nor a long becomes -1, which no system uses, so it fails at
    // the last line.
    int code = rb->restype == RTSHORT ? rb->resval.rint : rb->restype == RTLONG ? rb->resval.rlong : -1;
    if (code == 1) {
        AcDbDatabase* db = ArxEditor::instance().database();
        if (db) {
            AcGeVector3d x = db->ucsxdir(), y = db->ucsydir();
            // The Z axis is the cross product of X and Y, which keeps the system right-handed.
            // Without a drawing the user system equals the world.
            toWorld.setCoordSystem(db->ucsorg(), x, y, x.crossProduct(y));
        }
        return true;
    }
    // The display of a plan view is the world system; paper space shows model space at 1:1.
    return code == 0 || code == 2 || code == 3;
}

}  // namespace

int acedTrans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result) {
    AcGeMatrix3d f, t;
    if (!systemMatrix(from, f) || !systemMatrix(to, t)) return RTERROR;
    // Read from right to left: |f| takes the point into the world and the inverse of |t| takes it
    // from there into the target system.
    AcGeMatrix3d m = t.inverse() * f;
    // A displacement is turned but not shifted. With a user system moved to (10,5,0), the world
    // point (12,5,0) becomes (2,0,0), while as a displacement it stays (12,5,0). The input is
    // copied before the result is written, so both may be the same array.
    if (disp) {
        AcGeVector3d v(pt[0], pt[1], pt[2]);
        v.transformBy(m);
        result[0] = v.x, result[1] = v.y, result[2] = v.z;
    } else {
        AcGePoint3d p(pt[0], pt[1], pt[2]);
        p.transformBy(m);
        result[0] = p.x, result[1] = p.y, result[2] = p.z;
    }
    return RTNORM;
}

static int convert(const ads_point p, ads_point q, bool isDisp, int from, int to) {
    resbuf a{}, b{};
    a.restype = b.restype = RTSHORT;
    a.resval.rint = (short)from;
    b.resval.rint = (short)to;
    return acedTrans(p, &a, &b, isDisp ? 1 : 0, q);
}

int acdbUcs2Wcs(const ads_point p, ads_point q, bool isDisp) { return convert(p, q, isDisp, 1, 0); }
int acdbWcs2Ucs(const ads_point p, ads_point q, bool isDisp) { return convert(p, q, isDisp, 0, 1); }

// The normal goes in as a 3D point, the form that systemMatrix reads as an entity's own system.
int acdbEcs2Wcs(const ads_point p, ads_point q, const ads_point normal, bool isDisp) {
    resbuf a{}, b{};
    a.restype = RT3DPOINT;
    for (int i = 0; i < 3; ++i) a.resval.rpoint[i] = normal[i];
    b.restype = RTSHORT;
    b.resval.rint = 0;
    return acedTrans(p, &a, &b, isDisp ? 1 : 0, q);
}

int acedTextBox(const resbuf* args, ads_point lowerLeft, ads_point upperRight) {
    std::string text, style;
    double height = 0, width = 1;
    bool haveText = false;
    // Values are recognised by their code and not by their place: 1 text, 7 style, 40 height, 41
    // width factor. If a code is repeated the last one counts.
    for (const resbuf* rb = args; rb; rb = rb->rbnext) {
        int c = rb->restype;
        if (c == 1 && rb->resval.rstring) text = rb->resval.rstring, haveText = true;
        else if (c == 40) height = rb->resval.rreal;
        else if (c == 41) width = rb->resval.rreal;
        else if (c == 7 && rb->resval.rstring) style = rb->resval.rstring;
    }
    if (!haveText) return RTERROR;
    // A missing or non-positive height falls back to the drawing's TEXTSIZE, or to 2.5 without a
    // drawing.
    if (height <= 0) {
        AcDbDatabase* db = ArxEditor::instance().database();
        height = db ? db->textsize() : 2.5;
    }
    lowerLeft[0] = lowerLeft[1] = lowerLeft[2] = 0;
    // The style named, or the drawing's current one.
    AcDbObjectId styleId;
    if (AcDbDatabase* db = ArxEditor::instance().database()) {
        auto* t = AcDbSymbolTable::cast(db->peek(db->textStyleTableId().handle()));
        // An unknown style name is no error: the current style is measured instead.
        if (style.empty() || !t || t->getAt(style.c_str(), styleId) != Acad::eOk) styleId = db->textstyle();
    }
    // The box starts at the origin and holds a single line. Its width is the style's advance
    // scaled by height and width factor; its height is the text height, or 0 for an empty text.
    upperRight[0] = arxtext::advance(text, styleId) * height * (width > 0 ? width : 1);
    upperRight[1] = text.empty() ? 0 : height;
    upperRight[2] = 0;
    return RTNORM;
}

// Modes: 1 redraw (shows a blanked entity again), 2 blank, 3 highlight, 4 unhighlight; without
// an entity the whole drawing is redrawn and nothing stays blanked.
int acedRedraw(const ads_name entity, int mode) {
    ArxEditor& e = ArxEditor::instance();
    // Null and a name of two zeros both mean that no entity is given. Modes 0 and 1 unblank
    // everything, and the temporary vectors are cleared whatever the mode.
    if (!entity || (!entity[0] && !entity[1])) {
        if (mode == 0 || mode == 1) e.blanked.clear();
        // Temporary vectors last until the drawing is drawn again.
        arxClearGrVectors();
        return RTNORM;
    }
    AcDbObjectId id;
    if (acdbGetObjectId(id, entity) != Acad::eOk) return RTERROR;
    if (mode == 1) e.blanked.erase(id);
    else if (mode == 2) e.blanked.insert(id);
    else if (mode == 3 || mode == 4) {
        auto* ent = AcDbEntity::cast(id.database()->peek(id.handle()));
        if (!ent) return RTERROR;
        mode == 3 ? ent->highlight() : ent->unhighlight();
    } else if (mode != 0) {
        return RTERROR;
    }
    return RTNORM;
}
int acedPostCommandPrompt() { return RTNORM; }

bool acedIsMenuGroupLoaded(const ACHAR* group) {
    const auto& g = ArxEditor::instance().loadedMenuGroups;
    std::string n = upper(group ? group : "");
    return std::any_of(g.begin(), g.end(), [&](const std::string& s) { return upper(s) == n; });
}

// Files are looked for as given, then beside the drawing, then in the folders of ACAD_PATH.
int acedFindFile(const ACHAR* name, ACHAR* result, size_t bufLen) {
    namespace fs = std::filesystem;
    if (!name || !*name || !result || bufLen == 0) return RTERROR;
    // The candidates are tried in the order they are added, and the first that exists wins.
    // Joining a folder with an absolute name gives the absolute name, so such a name is not
    // searched for elsewhere.
    std::vector<fs::path> tries{fs::path(name)};
    if (AcDbDatabase* db = ArxEditor::instance().database())
        if (!db->fileName().empty()) tries.push_back(fs::path(db->fileName()).parent_path() / name);
    if (const char* p = std::getenv("ACAD_PATH")) {
        std::string s = p;
        size_t start = 0;
        // Empty parts are skipped, so "/a::/b" gives just /a and /b. A colon at the end leads to
        // one more round with an empty part, which ends the loop.
        while (start <= s.size()) {
            size_t c = s.find(':', start);
            std::string dir = s.substr(start, c == std::string::npos ? std::string::npos : c - start);
            if (!dir.empty()) tries.push_back(fs::path(dir) / name);
            if (c == std::string::npos) break;
            start = c + 1;
        }
    }
    tries.push_back(fs::path(arxSupportFolder()) / name);
    for (auto t : tries) {
        std::error_code ec;
        // Modules name files as a case-blind file system let them ("ACADISO.LIN").
        if (!fs::is_regular_file(t, ec) && t.has_parent_path() && fs::is_directory(t.parent_path(), ec)) {
            std::string want = upper(t.filename().string());
            for (const auto& entry : fs::directory_iterator(t.parent_path(), ec))
                if (upper(entry.path().filename().string()) == want) {
                    t = entry.path();
                    break;
                }
        }
        if (fs::is_regular_file(t, ec)) {
            std::string s = t.string();
            // A buffer too small for the path and its closing zero is an error; the path is not
            // cut short and no later folder is tried.
            if (s.size() + 1 > bufLen) return RTERROR;
            std::memcpy(result, s.c_str(), s.size() + 1);
            return RTNORM;
        }
    }
    return RTERROR;
}

// ---- calling commands from code ----

static std::string answerOf(const resbuf* rb) {
    // The longest text is three doubles of up to 24 characters with two commas, 74 in all, so 128
    // is enough. The 17 digits carry a double through the text unchanged.
    char b[128];
    switch (rb->restype) {
    case RTSTR: return rb->resval.rstring ? rb->resval.rstring : "";
    case RTREAL:
    case RTANG: std::snprintf(b, sizeof b, "%.17g", rb->resval.rreal); return b;
    case RTSHORT: return std::to_string(rb->resval.rint);
    case RTLONG: return std::to_string(rb->resval.rlong);
    case RTPOINT: std::snprintf(b, sizeof b, "%.17g,%.17g", rb->resval.rpoint[0], rb->resval.rpoint[1]); return b;
    case RT3DPOINT:
        std::snprintf(b, sizeof b, "%.17g,%.17g,%.17g", rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]);
        return b;
    case RTENAME: {
        // An entity given to a selection: picked by its name.
        std::snprintf(b, sizeof b, "#%ld:%ld", rb->resval.rlname[0], rb->resval.rlname[1]);
        return b;
    }
    case RTPICKS: {
        std::snprintf(b, sizeof b, "#SET:%ld", rb->resval.rlname[0]);
        return b;
    }
    default: return "";
    }
}

// The first element must be a string, the command's name; the others become its answers, ahead of
// anything already waiting in the queue.
int acedCmd(const resbuf* args) {
    if (!args || args->restype != RTSTR) return RTERROR;
    ArxEditor& e = ArxEditor::instance();
    std::vector<std::string> answers;
    for (const resbuf* rb = args->rbnext; rb; rb = rb->rbnext) answers.push_back(answerOf(rb));
    size_t before = e.pendingAnswers();
    e.pushAnswersFront(answers);
    bool ok = e.runCommand(args->resval.rstring);
    // Answers the command did not take are dropped: they belonged to it.
    if (e.pendingAnswers() > before) e.dropFront(e.pendingAnswers() - before);
    return ok ? RTNORM : RTERROR;
}

int acedCommandS(int type, ...) {
    va_list ap;
    va_start(ap, type);
    resbuf* head = nullptr;
    resbuf** tail = &head;
    // The argument list must end with RTNONE or 0, as nothing else tells its length.
    while (type != RTNONE && type != 0) {
        resbuf* rb = acutNewRb(type);
        switch (type) {
        case RTSTR: {
            const char* s = va_arg(ap, const char*);
            size_t n = std::strlen(s ? s : "") + 1;
            // The string is copied into memory of the list's own, and a null one becomes empty, so
            // the list can be released as a whole below.
            rb->resval.rstring = static_cast<char*>(std::malloc(n));
            std::memcpy(rb->resval.rstring, s ? s : "", n);
            break;
        }
        case RTREAL:
        case RTANG: rb->resval.rreal = va_arg(ap, double); break;
        // Shorts arrive as int through a variable argument list, so int must be read. A long is
        // also read as int, so callers pass an int for RTLONG.
        case RTSHORT: rb->resval.rint = (short)va_arg(ap, int); break;
        case RTLONG: rb->resval.rlong = va_arg(ap, int); break;
        case RTPOINT:
        case RT3DPOINT: {
            const double* p = va_arg(ap, const double*);
            for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p[i];
            break;
        }
        case RTENAME:
        case RTPICKS: {
            const long* n = va_arg(ap, const long*);
            rb->resval.rlname[0] = n[0];
            rb->resval.rlname[1] = n[1];
            break;
        }
        // No argument is taken for a type not listed here, so a value passed along with one would
        // be read as the next type code.
        default: break;
        }
        *tail = rb;
        // |tail| points at the link to be filled next, which keeps the order of the arguments and
        // needs no special case for the first element.
        tail = &rb->rbnext;
        type = va_arg(ap, int);
    }
    va_end(ap);
    int rc = acedCmd(head);
    acutRelRb(head);
    return rc;
}

// ---- the host's own commands ----

namespace {

// A system variable set to a value typed in the form its kind takes.
void setVarCommand(ArxEditor& ed) {
    char name[64];
    if (acedGetString(0, "输入变量名: ", name, sizeof name) != RTNORM) return;
    resbuf cur{};
    // The current value is read to learn the kind of the variable, which decides how the typed
    // text is understood below.
    if (acedGetVar(name, &cur) != RTNORM) {
        ed.print("未知变量名。\n");
        return;
    }
    if (cur.restype == RTSTR) std::free(cur.resval.rstring);
    char value[260];
    if (acedGetString(1, "输入新值: ", value, sizeof value) != RTNORM) return;
    resbuf v{};
    double d;
    char* end = nullptr;
    if (cur.restype == RTSTR) {
        v.restype = RTSTR;
        // Borrows the local buffer, which works because acedSetVar copies the text into a string;
        // it must not be freed here.
        v.resval.rstring = value;
    } else if (cur.restype == RTPOINT || cur.restype == RT3DPOINT) {
        AcGePoint3d p;
        if (!arxParsePoint(value, AcGePoint3d::kOrigin, p)) return;
        v.restype = (short)cur.restype;
        v.resval.rpoint[0] = p.x, v.resval.rpoint[1] = p.y, v.resval.rpoint[2] = p.z;
    } else {
        d = std::strtod(value, &end);
        // Numbers are passed on as reals whatever the variable's kind; acedSetVar rounds them for
        // a short and checks the range.
        v.restype = RTREAL;
        v.resval.rreal = d;
    }
    if (acedSetVar(name, &v) != RTNORM) ed.print("无效值。\n");
}

void eraseCommand() {
    ads_name ss;
    // With nothing selected there is no set to free, so leaving here is enough; from here on the
    // set is released at the end.
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM) return;
    Adesk::Int32 n = 0;
    acedSSLength(ss, &n);
    for (Adesk::Int32 i = 0; i < n; ++i) {
        ads_name en;
        acedSSName(ss, i, en);
        AcDbObjectId id;
        AcDbEntity* ent = nullptr;
        // An entity that cannot be opened for write is left as it is, and the loop goes on with
        // the next.
        if (acdbGetObjectId(id, en) == Acad::eOk && acdbOpenAcDbEntity(ent, id, AcDb::kForWrite) == Acad::eOk) {
            ent->erase();
            ent->close();
        }
    }
    acedSSFree(ss);
}

// A window given by two corners, the drawing's extents, or a scale of the view now.
void zoomCommand(ArxEditor& ed, AcDbDatabase* db) {
    // RSG_OTHER lets text that is no keyword through as RTKWORD, which is how a scale such as 2X
    // arrives below.
    acedInitGet(RSG_OTHER, "All Extents Window");
    double margin = 0;  // of the view on each side
    ads_point p;
    int rc = acedGetPoint(nullptr, "\n指定窗口的角点，输入比例因子 (nX)，或 [全部(A)/范围(E)/窗口(W)]: ", p);
    AcGePoint3d a, b;
    if (rc == RTKWORD) {
        char kw[64];
        acedGetInput(kw, sizeof kw);
        const std::string k = kw;
        // Picks the first corner and then sets |rc| as if the point had been given at the first
        // prompt, so both ways share the second corner's code.
        if (k == "Window") {
            if (acedGetPoint(nullptr, "\n指定第一个角点: ", p) != RTNORM) return;
            rc = RTNORM;
        } else if (k != "All" && k != "Extents") {
            // A scale of the view now, about its centre: "2" or "2X" shows things twice as big.
            char* end = nullptr;
            double f = std::strtod(kw, &end);
            resbuf size{};
            // Accepts a number alone or followed by one x, so "2" and "2X" pass while "2Xa" does
            // not. Zero, negative, infinite and NaN factors are refused before the division.
            if (end == kw || !(*end == '\0' || ((*end == 'x' || *end == 'X') && end[1] == '\0')) || !(f > 0) ||
                !std::isfinite(f) || acedGetVar("VIEWSIZE", &size) != RTNORM) {
                ed.print("需要点、比例因子或选项关键字。\n");
                return;
            }
            // A smaller view size shows things larger: factor 2 turns 297 into 148.5. VIEWCTR is
            // not touched, so the centre stays.
            size.resval.rreal /= f;
            acedSetVar("VIEWSIZE", &size);
            return;
        } else {
            // What the current space draws, with a margin as the window's own zoom leaves.
            if (!db || arxDrawnExtents(db, db->currentSpaceId(), false, a, b) != Acad::eOk) {
                ed.print("图形是空的, 没有可缩放的范围。\n");
                return;
            }
            margin = kArxZoomMargin;
        }
    }
    if (rc == RTNORM) {
        a = {p[0], p[1], p[2]};
        ads_point q;
        if (acedGetCorner(p, "\n指定对角点: ", q) != RTNORM) return;
        b = {q[0], q[1], q[2]};
    } else if (rc != RTKWORD) {
        return;
    }
    resbuf v{};
    v.restype = RT3DPOINT;
    v.resval.rpoint[0] = (a.x + b.x) / 2, v.resval.rpoint[1] = (a.y + b.y) / 2, v.resval.rpoint[2] = 0;
    acedSetVar("VIEWCTR", &v);
    resbuf sz{};
    acedGetVar("SCREENSIZE", &sz);
    double aspect = sz.resval.rpoint[1] > 0 ? sz.resval.rpoint[0] / sz.resval.rpoint[1] : 1;
    v.restype = RTREAL;
    // VIEWSIZE is a height, so the width is first turned into the height that would show it. At
    // 1280 by 900 the aspect is about 1.42, and a window 400 wide and 100 high needs 281.25, not
    // 100. The margin is added on both sides, and the floor of 1e-6 keeps two equal corners from
    // giving a view of size zero.
    v.resval.rreal = std::max({std::fabs(b.y - a.y), std::fabs(b.x - a.x) / aspect, 1e-6}) * (1 + 2 * margin);
    acedSetVar("VIEWSIZE", &v);
}

}  // namespace

void ArxEditor::registerBuiltins() {
    // The lookups by name go from the newest entry back, so of two commands with the same name the
    // one registered later here is the one that runs.
    AcEdCommandStack* s = acedRegCmds();
    // Every command by group: the host's own, then each module's, with the local name where it
    // differs from the global one.
    s->addBuiltin("HELP", [this, s] {
        for (const std::string& g : s->groups()) {
            print("命令组 " + g + ":\n");
            for (const AcEdCommand* c : s->commands(g.c_str()))
                print("  " + c->globalName + (upper(c->localName) == upper(c->globalName) ? "" : " (" + c->localName + ")") +
                      "\n");
        }
    });
    s->addBuiltin("U", [this] {
        if (!m_db) return;
        // The U command's own (empty) group is still open while it runs.
        m_db->endUndoGroup();
        print(m_db->undo() ? "放弃一个命令\n" : "没有可放弃的操作。\n");
        // runCommand closes a group once the command returns, so a new one is opened for it to
        // close.
        m_db->beginUndoGroup();
    });
    s->addBuiltin("SETVAR", [this] { setVarCommand(*this); });
    s->addBuiltin("ERASE", [] { eraseCommand(); });
    s->addBuiltin("ZOOM", [this] { zoomCommand(*this, m_db); });
    arxRegisterMenuCommands(s);
    arxRegisterSlideCommands(s);
    // The drawing is drawn again: blanked entities show and temporary vectors go.
    for (const char* n : {"REDRAW", "REGEN", "REDRAWALL", "REGENALL"}) s->addBuiltin(n, [] { acedRedraw(nullptr, 1); });
    s->addBuiltin("ARXLOAD", [this] {
        char path[4096];
        // The 1 lets the answer contain spaces, which file paths may have.
        if (acedGetString(1, "\n输入模块文件名: ", path, sizeof path) != RTNORM) return;
        if (!acrxDynamicLinker()->loadModule(path)) {
            print(acrxDynamicLinker()->lastError() + "\n");
            return;
        }
        // Sent only after a successful load; a module that failed to load has returned above with
        // the linker's message.
        acrxDynamicLinker()->sendToAll(AcRx::kLoadDwgMsg);
    });
    s->addBuiltin("ARXUNLOAD", [this] {
        char path[4096];
        if (acedGetString(1, "\n输入模块文件名: ", path, sizeof path) != RTNORM) return;
        if (!acrxDynamicLinker()->unloadModule(path)) print(acrxDynamicLinker()->lastError() + "\n");
    });
    arxRegisterFileCommands(s);
    arxRegisterDrawingCommands(s);
    arxRegisterDimensionCommands(s);
    arxRegisterShadeCommands(s);
    arxRegisterEditCommands(s);
    arxRegisterModifyCommands(s);
    arxRegisterCurveCommands(s);
    arxRegisterInquiryCommands(s);
    arxRegisterBlockCommands(s);
    arxRegisterHatchCommands(s);
    arxRegisterDimChainCommands(s);
    arxRegisterDimRadialCommands(s);
    arxRegisterTextCommands(s);
    arxRegisterMTextCommand(s);
    arxRegisterLayoutCommands(s);
    arxRegisterClipboardCommands(s);
    arxRegisterPlotCommand(s);
}
