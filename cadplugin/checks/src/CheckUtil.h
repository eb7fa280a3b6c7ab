#pragma once
// Small pieces the drawing checks and statistics share: selections as id lists, grips, the
// process-wide geometric tolerance given back after a command, and the settings the checks read.
#include <string>
#include <vector>

#include "arx/AcDb.h"
#include "arx/AcEd.h"

namespace linewright::checks {

void say(const std::string& text);  // the command line

// Asks for entities with the two prompts (select, remove) and an optional filter; RTNORM with
// the ids in selection order, or the prompt's status (RTCAN, RTERROR) with none.
int selectEntities(const std::string& prompt, const std::string& removePrompt, const resbuf* filter,
                   AcDbObjectIdArray& ids);
// Every entity of the drawing passing the filter ("X" selection), in drawing order.
AcDbObjectIdArray selectAll(const resbuf* filter);
// A filter of entity type names joined by -4 "<or" … "or>"; released with acutRelRb.
resbuf* typeFilter(const std::vector<std::string>& dxfNames);

// Picks a single-line text; RTNORM with its id, or the pick's status (RTCAN, RTERROR) with a
// null id. Other entities are refused with the message and the pick is asked again.
int pickText(const char* prompt, const char* wrongKind, AcDbObjectId& id);

// Shows the entities with grips as the pick-first selection, or takes the grips away.
void gripHighlight(const AcDbObjectIdArray& ids, bool on);

// Zooms the view to the united extents of the entities that open, with a margin on each side of
// factor × the extents' width (height) + 10; false when none opened.
bool ZoomToEntities(const AcDbObjectIdArray& ids, double factor);

// Gives the process-wide tolerance back when the scope ends, whatever way it ends; the checks
// replace it while they compare ends and must not leave the user's value changed behind them.
class GeTolGuard {
 public:
  GeTolGuard() : m_saved(AcGeContext::gTol) {}
  ~GeTolGuard() { AcGeContext::gTol = m_saved; }
  GeTolGuard(const GeTolGuard&) = delete;
  GeTolGuard& operator=(const GeTolGuard&) = delete;
  const AcGeTol& saved() const { return m_saved; }

 private:
  AcGeTol m_saved;
};

// The point tolerance of the toolkit's settings file ([PointCoinControl] Epsilon), 0.1 when the
// file is missing.
double LoadTolerance();
// The panel-label format ([BoardParserControl] BoardFormatInfo) and its change.
std::string boardFormat();
bool SetBoardFormat(const std::string& format);

// The host application's profile: one section per dialog.
int profileInt(const std::string& section, const std::string& key, int def);
std::string profileString(const std::string& section, const std::string& key, const std::string& def);
void writeProfileInt(const std::string& section, const std::string& key, int value);
void writeProfileString(const std::string& section, const std::string& key, const std::string& value);

// Prompts standing in for a dialog's fields and buttons on the command line: false when
// cancelled; Enter gives an empty text or keyword.
bool askString(const std::string& prompt, std::string& out);
bool askKeyword(const std::string& prompt, const char* keywords, std::string& keyword);

// The index of the cell of a grid of the given cell size that a coordinate falls in; far-off
// and non-finite coordinates (a damaged drawing) land in the outermost cells instead of
// overflowing.
long long gridCell(double v, double cellSize);

// "%g" of a number, as the reports and labels print it.
std::string fmtG(double v);

}  // namespace linewright::checks
