// The host as a CAD program of its own: its file, drawing, edit and view commands, object snaps,
// and what a window lends those commands (file dialogs, the question before a drawing closes).
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "arx/AcAp.h"
#include "arx/AcDb.h"

class AcEdCommandStack;
class ArxPlotJob;

// What PLOT's dialog ends with: plot, cancel, or a window to be picked in the drawing first.
enum class ArxPlotDialogAnswer { kPlot, kCancel, kPickWindow };

// A text a command asks to be edited: what it is, its value (lines apart by line ends where it
// may hold several).
struct ArxTextField {
    std::string label, value;
    bool multiline = false;
};

// What the window offers the file commands. Without a window, or while FILEDIA is 0, the
// commands ask on the command line instead, so scripts answer them.
struct ArxHostUi {
    // A file to open or to save to (title, proposed name); empty when the user cancels.
    std::function<std::string(const std::string& title, bool save, const std::string& proposed)> chooseFile;
    // Save, discard or cancel for a drawing with unsaved edits, given its title.
    std::function<ArxCloseAnswer(const std::string& title)> askSave;
    // The texts of an object edited in a box, each field starting from its old value; false
    // when the user closes it without taking the change.
    std::function<bool(const std::string& title, std::vector<ArxTextField>& fields)> editTexts;
    // PLOT's dialog on the job's choices (arx/AcPlotJob.h).
    std::function<ArxPlotDialogAnswer(ArxPlotJob& job)> plotDialog;
};
ArxHostUi& arxHostUi();

// What of the file a drawing was read from could not be kept as the file held it, one item a
// line; empty when all of it was kept (or the drawing was not read from a file).
std::string arxKeepLosses(const AcDbDatabase* db);
// Whether the drawing may be saved to |path|: yes, unless |path| is the file it was read from and
// that file held what the host could not keep; then the user is asked (on the command line, so
// a script answers it), no being the default. Once saved, the drawing's file holds what it holds.
bool arxMayOverwriteOriginal(AcDbDatabase* db, const std::string& path);
// Saves through arxMayOverwriteOriginal and dxfOut; the reason in `why` when it did not (empty
// when the user declined). A drawing is saved in the version it was read in, or in |version| (an
// $ACADVER code of arxDxfWrittenVersions) where one is given; where the writer cannot write the
// version read, or one is given, `note` says which version the file now has.
bool arxSaveDrawing(AcDbDatabase* db, const std::string& path, std::string& why, std::string* note = nullptr,
                    const std::string& version = {});

// Object snap modes, the bits of OSMODE.
enum ArxOsnapMode { kOsnapEnd = 1, kOsnapMid = 2, kOsnapInt = 32 };

// The snap point of the given modes nearest to p among the entities of db's current space, within
// `aperture` drawing units (any distance when it is negative), and its mode in `kind`; false
// when there is none.
bool arxOsnap(AcDbDatabase* db, const AcGePoint3d& p, int modes, double aperture, AcGePoint3d& snapped,
              int* kind = nullptr);

// A point typed with a snap word in front ("END 10,0", "MID …", "INT …"): 1 with the snap
// point of that kind nearest to the typed one, -1 when the word is there but no point or no
// snap is, 0 for an answer without such a word.
int arxSnapTyped(AcDbDatabase* db, const std::string& answer, const AcGePoint3d& last, AcGePoint3d& out);
// A snap word typed alone, as CAD takes it before the pick it applies to ("END", "ENDP",
// "ENDPOINT", "MID", "MIDPOINT", "INT", "INTERSECTION", any case): its mode, 0 for any other answer.
int arxSnapWord(const std::string& answer);

// The host's commands, registered with the other builtins.
void arxRegisterFileCommands(AcEdCommandStack* s);
void arxRegisterDrawingCommands(AcEdCommandStack* s);
// DIMLINEAR, DIMALIGNED and DIMSTYLE.
void arxRegisterDimensionCommands(AcEdCommandStack* s);
// DIMCONTINUE and DIMBASELINE.
void arxRegisterDimChainCommands(AcEdCommandStack* s);
// DIMRADIUS, DIMDIAMETER and DIMANGULAR.
void arxRegisterDimRadialCommands(AcEdCommandStack* s);
// SHADEMODE (2D wireframe or flat shading) and SHADE; the window fills regions while the mode
// is flat (SHADEMODE 1).
void arxRegisterShadeCommands(AcEdCommandStack* s);
int arxShadeMode();
// LAYER, RECTANG, OFFSET, TRIM and MIRROR.
void arxRegisterEditCommands(AcEdCommandStack* s);
// MOVE, COPY, ROTATE, SCALE, STRETCH, ARRAY, EXPLODE and MATCHPROP.
void arxRegisterModifyCommands(AcEdCommandStack* s);
// EXTEND, FILLET, CHAMFER, BREAK and JOIN.
void arxRegisterCurveCommands(AcEdCommandStack* s);
// LIST, DIST, ID and AREA.
void arxRegisterInquiryCommands(AcEdCommandStack* s);
// BLOCK and INSERT.
void arxRegisterBlockCommands(AcEdCommandStack* s);
// HATCH.
void arxRegisterHatchCommands(AcEdCommandStack* s);
// TEXT and DDEDIT.
void arxRegisterTextCommands(AcEdCommandStack* s);
// MTEXT.
void arxRegisterMTextCommand(AcEdCommandStack* s);
// LAYOUT and MVIEW.
void arxRegisterLayoutCommands(AcEdCommandStack* s);
// COPYCLIP and PASTECLIP.
void arxRegisterClipboardCommands(AcEdCommandStack* s);
// PLOT.
void arxRegisterPlotCommand(AcEdCommandStack* s);

// ---- command aliases ----

// The aliases of a file in the form CAD programs keep them ("L, *LINE" a line, ";" comments),
// by upper-case alias; lines that start outside programs (without the star) are left out.
std::map<std::string, std::string> arxReadAliases(std::istream& in);
// The file shipped in the Support folder, and the user's copy beside the host's other settings
// (userConfigFolder()/cadhost/acad.pgp), whose aliases win.
std::filesystem::path arxShippedAliasFile();
std::filesystem::path arxUserAliasFile();
// The command an alias typed stands for, empty for none. The files are read again when they
// have changed, so an edit counts from the next command.
std::string arxAliasCommand(const std::string& typed);
// Puts a copy of the shipped file where the user keeps his, unless he has one; false, saying
// why, when it cannot.
bool arxProvideUserAliasFile(std::string* error = nullptr);

// Into the space the user works in (AcDbDatabase::currentSpaceId: model space or the current
// sheet) of the editor's drawing: new entities take the drawing's current layer, colour and line
// type, copies (defaults off) keep their own. The entity belongs to the drawing after the call;
// the null id when it was refused (and deleted).
AcDbObjectId arxAppendToCurrentSpace(AcDbEntity* e, bool defaults = true);
// The objects chosen at the selection prompt; none after Enter or Escape. With prompts of its
// own ("选择目标对象:" and the one while removing) when they are given.
std::vector<AcDbObjectId> arxSelectObjects(const char* selectPrompt = nullptr, const char* removePrompt = nullptr);
// The objects of a selection set, which is freed.
std::vector<AcDbObjectId> arxTakeSelection(ads_name ss);
// Every object of the current space a selection can take (what ALL selects).
std::vector<AcDbObjectId> arxAllObjects();
