#pragma once
// Title-block frames of a drawing: each frame symbol text (settings file) is tied to the
// axis-parallel rectangle of lines or bulge-free polylines around it. Block references are
// looked into through transformed in-memory copies, so the search never adds to the drawing.
#include <string>
#include <vector>

#include "arx/AcDb.h"
#include "arx/AcGe.h"

class AcDbDatabase;
class AcApDocument;

namespace linewright {

class CRWPlotIni;

struct PlotFrameInfo {
  AcGePoint3d corner1, corner2, corner3, corner4;  // 1-2 and 3-4 are the diagonals; 1 left of 2
  std::string drawingName, drawingNumber;
  AcDbObjectId nameTextId, numberTextId;
  std::string fileName;
  std::string paper = "A3";
  int print = 1;
  AcApDocument* owner = nullptr;
};

// A line or a bulge-free polyline as its vertices.
struct FrameCurve {
  std::vector<AcGePoint2d> pts;
  bool closed = false;
  bool isLine = false;
};

struct FrameSymbol {
  std::string text;
  AcGePoint3d position;
  double height = 0;  // text height: the probe's unit
  double rotation = 0;
  double regionHeight = 0;  // the regions' unit: a paragraph text's actual height
};

// A text that may be a frame's drawing name or number, with its test line: a single-line text's
// diagonal that misses the insertion corner, a paragraph text's right edge.
struct FrameText {
  std::string text;
  AcGePoint2d from, to;
  AcDbObjectId source;  // null for a copy from inside a block
};

// The working lists of one search.
struct FrameSearchInput {
  std::vector<FrameCurve> curves;
  std::vector<FrameSymbol> symbols;
  std::vector<FrameText> texts;
};

// The first text whose test line meets the symbol's region (a line from the region's offset
// along its size, in symbol heights turned like the symbol) in exactly one point; -1 when none
// or when the region is not four numbers.
int FindRegionText(const FrameSymbol& symbol, const std::string& region, const std::vector<FrameText>& texts);

// Fills the lists from model space; with `checkBlock` also from block references, nested ones
// included. A reference scaled unevenly (beyond 0.0001) and anonymous or external blocks are left
// out. False when model space cannot be opened.
bool getAllSymbolLine(AcDbDatabase* db, bool checkBlock, const CRWPlotIni& settings, FrameSearchInput& in);

// The same over the given entities only (a selection): a frame counts when its symbol and its
// edges are among them or inside a block reference among them.
void ClassifySelection(const AcDbObjectIdArray& ids, bool checkBlock, const CRWPlotIni& settings, FrameSearchInput& in);

// The curve the probe line meets in exactly one point nearest its start, within |reach| of it;
// -1 when none.
int FindNearestCurve(const FrameCurve& probe, const std::vector<FrameCurve>& curves, double reach);

// The curves whose one crossing with curve |edge| is one of its ends, or whose two crossings
// are both its ends.
std::vector<const FrameCurve*> FindAdjacentCurves(const std::vector<FrameCurve>& curves, int edge);

// The frame of one symbol: corners Q0..Q3 with Q0-Q2 the plot window. False when none.
bool FindSymbolFrame(const FrameSymbol& symbol, const CRWPlotIni& settings, std::vector<FrameCurve>& curves,
                     AcGePoint2d q[4]);
// The frame of one symbol as a plot record, with `names` also the drawing name and number found
// in the symbol's regions. False when the symbol has no frame.
bool FindSymbolFrameInfo(const FrameSymbol& symbol, const CRWPlotIni& settings, FrameSearchInput& in, bool names,
                         PlotFrameInfo& frame);

// Every frame of model space, in the order of its symbol texts. False on a host error.
bool CollectPlotFrames(AcDbDatabase* db, bool checkBlock, const CRWPlotIni& settings,
                       std::vector<PlotFrameInfo>& frames);

// The frames of collected entities, one per symbol that has one, in the symbols' order; with
// `names` also the drawing name and number in the symbol's regions.
void framesOf(FrameSearchInput& in, const CRWPlotIni& settings, std::vector<PlotFrameInfo>& frames,
              bool names = false);

}  // namespace linewright
