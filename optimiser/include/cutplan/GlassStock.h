#pragma once
// The layout search of one sheet type in one pass: many partial guillotine layouts (branches)
// are filled rest by rest; one of the best finished layouts is chosen at random and cut on a
// number of sheets that follows from its utilisation.
#include <vector>

#include "cutplan/Environment.h"
#include "cutplan/GlassType.h"

struct RestGlass {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  int orientation = 0;
};

struct LayoutNode {
  int typeId = 0;
  double x = 0;
  double y = 0;
  int rotated = 0;
};

// Sheets a chosen layout is cut on: `allowed` is what the remaining pieces allow, u the
// layout's utilisation; draws come from Ran2Next.
int SheetRepeats(int allowed, double u);
// A rest too small for any piece under the layout context's smallest piece sides.
bool IsRestTooSmall(const RestGlass& r);

class CXGlassStock {
 public:
  CXGlassStock(int sheetTypeId, int depth, int breadth, double gap);
  virtual ~CXGlassStock() = default;

  // Searches the best layout of the remaining pieces on this sheet type; subtracts its pieces
  // times m_sheetCount from counts. Throws RunStopped on a stop request.
  bool SearchLayout(std::vector<CXGlassGroup>* groups, GlassCountMap& counts, CXStepInterface* step);
  void MakeSingleResult(CXSingleGlassOptimResult& out);

  // Cut mode of a fitting placement (0 full-width lower rest, 1 full-height right rest, 2 both
  // are worth trying); false when the type does not fit in that rotation.
  bool TestFit(int typeId, const RestGlass& r, bool rotated, int& cutMode) const;
  bool SplitRest(int typeId, const RestGlass& r, bool rotated, int cutMode,
                 std::vector<RestGlass>& rests) const;

  int m_sheetCount = 1;
  int m_sheetTypeId;
  std::vector<LayoutNode> m_layout;
  std::vector<CXGlassGroup>* m_groups = nullptr;
  double m_usedArea = 0;
  double m_utilisation = 0;
  int m_depth;
  int m_breadth;
  double m_gap;
  std::vector<CompareHandle> m_pieceCounts;
  double m_score = 1e10;
  // Sheets of this type still available (negative: unlimited); a layout is cut on at most that
  // many sheets.
  int m_sheetsAvailable = -1;

 private:
  struct Branch {
    GlassCountMap counts;
    int cursor = 0;
    int base = 0;
    std::vector<LayoutNode> placed;
    std::vector<RestGlass> rests;
  };

  void Pump();
  int NextOpenBranch(int start) const;
  bool GroupScan(int b);
  void StepGreedy(int b);
  void StepBranching(int b);
  void PlacePiece(int typeId, int b, const RestGlass& r);
  void Apply(Branch& x, int typeId, const RestGlass& r, bool rotated, int cutMode);
  void ConsumePiece(GlassCountMap& counts, int typeId) const;
  void ChooseLayout(GlassCountMap& counts, double sheetArea, double unitPrice);
  void CountLayoutPieces();
  Branch& branch(int b);

  std::vector<Branch> m_branches;
  CXStepInterface* m_step = nullptr;
};
