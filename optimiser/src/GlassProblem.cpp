/*
 * Plans how rectangular pieces are cut from sheets. The setters store the input and mark it
 * changed; ResetData turns it into sheet types, piece types and groups, and skips that work when
 * nothing relevant changed. DoEvolve checks the input, calls ResetData, then picks the
 * best-scoring layout over all sheet types, round after round, until nothing more is placed. Last
 * it compares that plan with a simple one that cuts each size in its own grid, and keeps the
 * better. The layout code works on a context shared between problems, so InstallContext has to run
 * before a search.
 */
#include "cutplan/GlassProblem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <string>

#include "cutplan/GlassDrawing.h"
#include "cutplan/Random.h"

namespace {

using cutplan::InputNumber;
using cutplan::InvalidInput;

bool positive(double v) { return std::isfinite(v) && v > 0; }
bool notNegative(double v) { return std::isfinite(v) && v >= 0; }

}  // namespace

// Rows are numbered from 1 as the lists show them.
void cutplan::CheckGlassInput(const QUNGlassDataArray& sheets, const QUNGlassDataArray& pieces, double gap,
                              bool orient) {
  if (!notNegative(gap)) throw InvalidInput("玻璃间隙必须是不小于0的数（现为" + InputNumber(gap) + "）");
  const auto size = [](const GLASSDATA& r) { return InputNumber(r.width) + " × " + InputNumber(r.height); };
  for (int i = 0; i < sheets.length(); ++i) {
    const GLASSDATA r = sheets[i];
    const std::string where = "原片第" + std::to_string(i + 1) + "行：";
    if (!positive(r.width) || !positive(r.height))
      throw InvalidInput(where + "宽度和高度必须大于0（现为" + size(r) + "）");
    if (!notNegative(r.price)) throw InvalidInput(where + "单价必须是不小于0的数（现为" + InputNumber(r.price) + "）");
  }
  for (int i = 0; i < pieces.length(); ++i) {
    const GLASSDATA r = pieces[i];
    const std::string where = "玻璃第" + std::to_string(i + 1) + "行：";
    if (!positive(r.width) || !positive(r.height))
      throw InvalidInput(where + "宽度和高度必须大于0（现为" + size(r) + "）");
    if (r.count < 0) throw InvalidInput(where + "数量不能为负数（现为" + std::to_string(r.count) + "）");
    // No sheet can hold it: the user must see which piece, not a layout that leaves it out.
    const auto holds = [&](const GLASSDATA& s) {
      // The gap is left out because it lies only between pieces: one as large as the sheet still
      // fits. A 500 × 800 piece fits a 1000 × 600 sheet only when turned, so it is refused when
      // orient is set.
      return (r.width <= s.width && r.height <= s.height) || (!orient && r.width <= s.height && r.height <= s.width);
    };
    // With no sheets, or a count of 0, there is nothing to fit and the size is not checked.
    bool held = sheets.isEmpty() || r.count == 0;
    for (int k = 0; k < sheets.length() && !held; ++k) held = holds(sheets[k]);
    if (!held)
      throw InvalidInput(where + "尺寸" + size(r) + "大于所有原片" + (orient ? "（考虑方向，不能旋转）" : "") +
                         "，无法下料");
  }
}

namespace {

// A plan of every size on its own sheets, in the best grid of that size alone.
struct GridPlan {
  CXGlassOptimResult result;
  QUNGlassDataArray unplaced;
  // Totals count each sheet, not each layout: a layout used on 3 sheets adds its area three times.
  double usedTotal = 0, sheetAreaTotal = 0, unplacedArea = 0;
};

// The pieces of w x h a sheet of W x H holds in rows and columns, the gap between them.
int gridCount(double w, double h, double W, double H, double gap, int& columns, int& rows) {
  // n pieces need n * w + (n - 1) * gap, which solves to this. For W 1000, w 300 and gap 5, 700 /
  // 305 is 2.29, so 3 columns, taking 910. The 1e-9 keeps an exact fit from losing a column to
  // rounding.
  columns = w <= W ? 1 + static_cast<int>(std::floor((W - w) / (w + gap) + 1e-9)) : 0;
  rows = h <= H ? 1 + static_cast<int>(std::floor((H - h) / (h + gap) + 1e-9)) : 0;
  return columns * rows;
}

struct Grid {
  int columns = 0, rows = 0;
  bool turned = false;
  int count() const { return columns * rows; }
};

// The fuller of the piece's two grids on the sheet, turned only where the directions allow.
Grid bestGrid(const CXGlassType& piece, const CXGlassType& sheet, double gap) {
  Grid best;
  for (bool turned : {false, true}) {
    if (turned ? !RotatedAllowed(piece.m_orientation, sheet.m_orientation)
               : !UnrotatedAllowed(piece.m_orientation, sheet.m_orientation))
      continue;
    const double w = turned ? piece.m_height : piece.m_width, h = turned ? piece.m_width : piece.m_height;
    Grid g;
    g.turned = turned;
    gridCount(w, h, sheet.m_width, sheet.m_height, gap, g.columns, g.rows);
    // Only a fuller grid replaces the first, so a tie stays unturned. A 400 × 300 piece on 1000 ×
    // 600 without gap gives 2 * 2 = 4 unturned against 3 * 1 = 3 turned. A count of 0 means that
    // the piece does not fit.
    if (g.count() > best.count()) best = g;
  }
  return best;
}

// What a sheet costs as the search weighs it: an unpriced sheet nearly free, ranked by its area.
double sheetCost(const CXGlassType& sheet) {
  // The price is multiplied by the area: a 2000 × 1000 sheet priced 30 weighs 60,000,000, the same
  // sheet without a price 2.
  return sheet.m_width * sheet.m_height * (sheet.m_price > 0 ? sheet.m_price : 1e-6);
}

// Takes the plain piece types one after another, each on the sheets the earlier ones left, and
// never mixes sizes on a sheet. Composite types are skipped.
GridPlan SameSizeGrids(const GlassTypeMap& pieceTypes, const GlassTypeMap& sheetTypes, double gap) {
  GridPlan plan;
  std::map<int, int> sheetsLeft;
  // A negative count means an unlimited supply: it is never counted down, and only 0 takes a sheet
  // type out of use.
  for (const auto& [id, sheet] : sheetTypes) sheetsLeft[id] = sheet->m_count;
  for (const auto& [pieceId, type] : pieceTypes) {
    if (type->IsComposite() || type->m_count <= 0) continue;
    const CXGlassType& piece = *type;
    // The sheet types by what a piece costs on them, cheapest first.
    std::vector<std::pair<double, int>> order;
    for (const auto& [sheetId, sheet] : sheetTypes) {
      const int n = bestGrid(piece, *sheet, gap).count();
      if (n > 0 && sheetsLeft[sheetId] != 0) order.push_back({sheetCost(*sheet) / n, sheetId});
    }
    // Only the cost is compared, so sheet types of equal cost stay in the order of their ids.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int left = piece.m_count;
    for (const auto& [unitCost, sheetId] : order) {
      if (left == 0) break;
      const CXGlassType& sheet = *sheetTypes.at(sheetId);
      const Grid g = bestGrid(piece, sheet, gap);
      const double w = g.turned ? piece.m_height : piece.m_width, h = g.turned ? piece.m_width : piece.m_height;
      int& available = sheetsLeft[sheetId];
      // With 10 pieces left, 4 to a sheet and 5 sheets, 2 full sheets are cut and the rest of 2
      // goes on a third. With only 2 sheets the rest is 0, and the 2 pieces pass to the next sheet
      // type. The division is valid because order holds only sheets that take at least one piece.
      const int full = std::min(left / g.count(), available < 0 ? left : available);
      const int rest = available >= 0 && full == available ? 0 : left - full * g.count();
      // Records one layout cut on a number of equal sheets, and takes them off both left and the
      // shared sheet stock. That is why rest is worked out before the first call.
      auto place = [&](int pieces, int sheets) {
        std::vector<LayoutResult> rects;
        // Fills row by row: with 3 columns, piece 5 lands in the third column of the second row.
        for (int k = 0; k < pieces; ++k)
          rects.push_back({(k % g.columns) * (w + gap), (k / g.columns) * (h + gap), w, h});
        CXSingleGlassOptimResult single;
        single.Init(rects, sheet.m_width, sheet.m_height, sheets, pieces * piece.GetArea(), sheet.m_price);
        plan.result.AddGlassLayout(single);
        plan.usedTotal += single.m_usedArea * sheets;
        plan.sheetAreaTotal += sheets * sheet.m_width * sheet.m_height;
        if (available > 0) available -= sheets;
        left -= pieces * sheets;
      };
      if (full > 0) place(g.count(), full);
      if (rest > 0 && available != 0) place(rest, 1);
    }
    if (left > 0) {
      plan.unplaced.append(GLASSDATA{piece.m_width, piece.m_height, left, piece.m_price});
      plan.unplacedArea += left * piece.GetArea();
    }
  }
  plan.result.SortAndCombineResult();
  plan.result.SetFitness(plan.sheetAreaTotal > 0 ? plan.usedTotal / plan.sheetAreaTotal : 0);
  return plan;
}

}  // namespace

// Returns 1 for equal data, which keeps the built types, and 0 when the list was replaced.
int CXGlassProblem::SetOriData(const QUNGlassDataArray& sheets) {
  if (sheets == m_sheets) return 1;
  m_sheets = sheets;
  m_changed = 1;
  return 0;
}

int CXGlassProblem::SetElementData(const QUNGlassDataArray& pieces) {
  if (pieces == m_pieces) return 1;
  m_pieces = pieces;
  m_changed = 1;
  return 0;
}

int CXGlassProblem::GetOriEleData(QUNGlassDataArray& out) const {
  out = m_sheets;
  return out.length();
}

int CXGlassProblem::GetElementData(QUNGlassDataArray& out) const {
  out = m_pieces;
  return out.length();
}

QUNGlassDataArray& CXGlassProblem::GetOriEleData() {
  m_changed = 1;
  // Tells ResetData to compare the lists with their snapshots before it rebuilds, as handing out
  // the reference does not mean that it was edited.
  m_snapshot = 1;
  m_sheetSnapshot = m_sheets;
  return m_sheets;
}

QUNGlassDataArray& CXGlassProblem::GetElementData() {
  m_changed = 1;
  m_snapshot = 1;
  m_pieceSnapshot = m_pieces;
  return m_pieces;
}

// Returns true on a change, the opposite sense to the list setters.
bool CXGlassProblem::SetGapData(double gap) {
  if (gap == m_gap) return false;
  m_gap = gap;
  m_changed = 1;
  // The snapshots cover the two lists but not the gap. Emptying the types is what stops ResetData
  // from taking its shortcut and keeping composites made with the old gap.
  m_pieceTypes.clear();
  return true;
}

bool CXGlassProblem::SetHasOrient(bool orient) {
  if (orient == m_orient) return false;
  m_orient = orient;
  m_changed = 1;
  // Each type carries the orientation it was built with, so the types must be rebuilt even when
  // the lists are equal.
  m_pieceTypes.clear();
  return true;
}

// Adds up the counts, not the rows, plus a fixed 2, so an empty list gives 2.
int CXGlassProblem::GetElementTotalNumber() const {
  int total = 0;
  for (int i = 0; i < m_pieces.length(); ++i) total += m_pieces[i].count;
  return total + 2;
}

// Passes pointers to this object's own maps, so the object has to outlive their use. The four
// lengths must be worked out before the call.
void CXGlassProblem::InstallContext() {
  SetLayoutContext(&m_pieceTypes, m_sheetLong, m_sheetShort, m_minLong, m_minShort);
  SetSheetTypeRegistry(&m_sheetTypes);
}

void CXGlassProblem::ResetData(CXStepInterface* step) {
  if (!m_changed) {
    m_snapshot = 0;
    return;
  }
  if (m_snapshot && !m_pieceTypes.empty() && m_pieces == m_pieceSnapshot && m_sheets == m_sheetSnapshot) {
    m_changed = 0;
    m_snapshot = 0;
    return;
  }
  m_changed = 0;
  m_snapshot = 0;
  m_pieceTypes.clear();
  m_sheetTypes.clear();
  try {
    const int orientation = m_orient ? 1 : 0;
    for (int i = 0; i < m_sheets.length(); ++i) {
      const GLASSDATA s = m_sheets[i];
      auto type = std::make_shared<CXGlassType>(s.width, s.height, s.count, s.price, orientation);
      m_sheetTypes[type->GetHandleId()] = type;
      cutplan::Checkpoint(step);
    }
    QUNGlassDataArray pieces = m_pieces;
    QUNGlassDataArray::Sort(pieces);
    // Sorting has brought equal sizes together, and rows of 4 and 6 pieces of 300 × 200 at one
    // price become one row of 10. Sides must match as given, so 200 × 300 stays a row of its own.
    // The reference cur stays valid because removeAt does not reallocate.
    for (int i = pieces.length() - 2; i >= 0; --i) {
      const GLASSDATA next = pieces[i + 1];
      GLASSDATA& cur = pieces[i];
      if (cur.width == next.width && cur.height == next.height && cur.price == next.price) {
        cur.count += next.count;
        pieces.removeAt(i + 1);
      }
    }
    // Starts high so that the first piece sets both. The two minima may come from different
    // pieces: 500 × 100 and 300 × 200 give 300 and 100.
    m_minLong = m_minShort = 10000000;
    for (int i = 0; i < pieces.length(); ++i) {
      const GLASSDATA p = pieces[i];
      // A piece row without pieces has nothing to cut.
      if (p.count <= 0) continue;
      auto type = std::make_shared<CXGlassType>(p.width, p.height, p.count, p.price, orientation);
      m_minLong = std::min(m_minLong, std::max(p.width, p.height));
      m_minShort = std::min(m_minShort, std::min(p.width, p.height));
      m_pieceTypes[type->GetHandleId()] = type;
      cutplan::Checkpoint(step);
    }
    m_sheetLong = m_sheets.isEmpty() ? 0 : std::max(m_sheets[0].width, m_sheets[0].height);
    m_sheetShort = m_sheets.isEmpty() ? 0 : std::min(m_sheets[0].width, m_sheets[0].height);
    InstallContext();
    // Looping over a list taken beforehand means that entries added to m_pieceTypes meanwhile are
    // neither visited nor able to disturb the loop.
    std::vector<std::shared_ptr<CXGlassType>> plain;
    for (auto& [id, type] : m_pieceTypes) plain.push_back(type);
    for (auto& type : plain) {
      cutplan::Checkpoint(step);
      type->MakeRepeatTypes(m_gap);
    }
    // Listed afresh, so types added by the repeat step take part in the pairs. Each pair is tried
    // once: 4 types make 6 calls.
    std::vector<std::shared_ptr<CXGlassType>> all;
    for (auto& [id, type] : m_pieceTypes) all.push_back(type);
    for (std::size_t r = 0; r < all.size(); ++r)
      for (std::size_t j = r + 1; j < all.size(); ++j) {
        cutplan::Checkpoint(step);
        all[r]->MakePairTypes(*all[j], m_gap);
      }
    m_counts.clear();
    m_groups.clear();
    std::vector<CompositeData> entries;
    ListGlassGroups(entries);
    std::set<int> claimed;
    for (auto& entry : entries) {
      cutplan::Checkpoint(step);
      m_groups.emplace_back(entry);
      m_groups.back().BuildComposites(claimed);
    }
    InitPieceCounts(m_groups, m_counts);
    m_result.Clear();
    // The records the types were built from: records taken for editing and given back equal
    // need no rebuild, whichever of the two lists was taken.
    m_sheetSnapshot = m_sheets;
    m_pieceSnapshot = m_pieces;
  } catch (const cutplan::RunStopped&) {
    // The types may be half built. Both lines are needed: the flag makes the next call go past the
    // first return, and the empty map past the snapshot shortcut.
    m_changed = 1;
    m_pieceTypes.clear();
    throw;
  }
}

// Returns false without sheets or when stopped() sees a cancel, and true with a finished plan,
// which may leave pieces in m_unplaced. Bad input leaves as an InvalidInput exception, a stop
// inside ResetData as RunStopped.
bool CXGlassProblem::DoEvolve(CXStepInterface* step) {
  cutplan::CheckGlassInput(m_sheets, m_pieces, m_gap, m_orient);
  cutplan::Clock& clock = cutplan::GetClock();
  const std::uint32_t started = clock.ProcessMs();
  if (step) step->Step();
  ResetData(step);
  if (step) {
    step->Step();
    step->Step();
  }
  m_result.Clear();
  m_unplaced.setLogicalLength(0);
  const int breadth = (m_depth + 3) * 100;
  if (m_sheetTypes.empty()) return false;
  // The context may still point at another problem's types after a run of that problem.
  InstallContext();
  auto stopped = [step] { return step && step->IsCancelled(); };
  // A copy, as m_counts must stay whole for a later run that skips the rebuild.
  GlassCountMap working = m_counts;
  // Sheets left per type for this run; the types keep the counts as given.
  std::map<int, int> sheetsLeft;
  for (auto& [id, type] : m_sheetTypes) sheetsLeft[id] = type->m_count;
  double usedTotal = 0, sheetAreaTotal = 0;
  if (stopped()) return false;
  for (;;) {
    // Seeded from the clock, so two runs on the same input may find different plans.
    Ran2Reseed(static_cast<int>(clock.ProcessMs()));
    // Holds the score to beat. If no sheet type gets below it, bestType stays 0 and the loop ends.
    CXGlassStock best(m_sheetTypes.begin()->first, m_depth, breadth, 0);
    GlassCountMap bestCounts;
    int bestType = 0;
    int found = 0;
    for (auto& [id, type] : m_sheetTypes) {
      if (sheetsLeft[id] == 0) continue;
      CXGlassStock stock(id, m_depth, breadth, m_gap);
      stock.m_sheetsAvailable = sheetsLeft[id];
      // Each sheet type searches from the same remaining pieces. Only the winner's counts become
      // the new working counts; those of the others are dropped.
      GlassCountMap counts = working;
      stock.SearchLayout(&m_groups, counts, step);
      found += stock.m_sheetCount;
      if (stock.m_score < best.m_score) {
        best = stock;
        bestCounts = std::move(counts);
        bestType = id;
      }
    }
    if (found == 0 || bestType == 0 || best.m_sheetCount <= 0) break;
    const CXGlassType& sheet = *m_sheetTypes[bestType];
    if (sheetsLeft[bestType] > 0) sheetsLeft[bestType] -= best.m_sheetCount;
    sheetAreaTotal += best.m_sheetCount * sheet.m_height * sheet.m_width;
    working = std::move(bestCounts);
    CXSingleGlassOptimResult single;
    best.MakeSingleResult(single);
    m_result.AddGlassLayout(single);
    usedTotal += single.m_usedArea * best.m_sheetCount;
    if (stopped()) return false;
    // One step for each piece cut: a layout of 6 pieces on 3 sheets makes 18.
    if (step)
      for (std::size_t k = 0; k < single.m_layouts.size() * best.m_sheetCount; ++k) step->Step();
    if (stopped()) return false;
  }
  m_result.SortAndCombineResult();
  if (stopped()) return false;
  // Nothing placed: a utilisation of 0 rather than 0/0.
  m_result.SetFitness(sheetAreaTotal > 0 ? usedTotal / sheetAreaTotal : 0);
  double unplacedArea = 0;
  // What remains in working after the last round found no sheet for itself.
  for (auto& [id, left] : working) {
    if (left <= 0) continue;
    const CXGlassType& t = FindGlassType(m_pieceTypes, id);
    m_unplaced.append(GLASSDATA{t.m_width, t.m_height, left, t.m_price});
    unplacedArea += left * t.GetArea();
  }
  // However the search went, the plan is no worse than every size cut on its own sheets in its
  // best grid: fewer pieces left over, then a lower price, then less sheet area, then fewer sheets.
  GridPlan grids = SameSizeGrids(m_pieceTypes, m_sheetTypes, m_gap);
  // The margin grows with the value, so rounding does not decide: 0.001 at 1,000,000, and 1e-9 for
  // values up to 1.
  const auto worse = [](double a, double b) { return a > b + 1e-9 * std::max(1.0, std::fabs(b)); };
  const auto key = [](double unplaced, const CXGlassOptimResult& r, double sheetArea) {
    return std::array<double, 4>{unplaced, r.GetPrice(), sheetArea, static_cast<double>(r.GetTotalCount())};
  };
  const auto searchKey = key(unplacedArea, m_result, sheetAreaTotal);
  const auto gridKey = key(grids.unplacedArea, grids.result, grids.sheetAreaTotal);
  // The first measure that differs decides. With nothing unplaced in either plan, a grid price of
  // 100 beats a search price of 120 even if the grids use more sheets. A full tie keeps the search
  // plan.
  for (std::size_t k = 0; k < searchKey.size(); ++k) {
    if (worse(gridKey[k], searchKey[k])) break;
    if (worse(searchKey[k], gridKey[k])) {
      m_result = std::move(grids.result);
      m_unplaced = std::move(grids.unplaced);
      break;
    }
  }
  m_runTime = (clock.ProcessMs() - started) * 0.001;
  return true;
}

void CXGlassProblem::DumpResult() const {
  m_result.DumpGlassLayoutResult(std::cout);
  std::cout << " \t总用时间:" << m_runTime << std::endl;
}

// For i from 0 up, i + 1 is above 0, so a second layout is drawn beside the first. The picture is
// dropped on return.
void CXGlassProblem::DrawTest(int i) const {
  QZUtil::String text;
  DrawGlassLayouts(text, m_result, i, i + 1);
}
