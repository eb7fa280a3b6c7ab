/*
 * Searches for a way to cut one sheet type into pieces. A branch is one partial layout with its
 * own remaining counts, a stack of free rectangles and the pieces placed so far. The search takes
 * the top rectangle, puts a piece in its corner and splits what is left into at most two new
 * rectangles, until no branch has one left. One of the best branches then becomes the layout, and
 * its pieces are taken from the caller's counts. MakeSingleResult comes last, because it empties
 * the stored layout.
 */
#include "cutplan/GlassStock.h"

#include <algorithm>
#include <stdexcept>

#include "cutplan/Random.h"

namespace {
// A split moves the new rectangles on by the size of the piece, so a rectangle still at (0, 0) is
// the untouched sheet.
bool atOrigin(const RestGlass& r) { return r.x == 0 && r.y == 0; }
}  // namespace

// True when both sides are within the limits and at least one is strictly below. With limits 500
// and 300, a 450 x 300 rest is too small and a 500 x 300 rest is not. A thin 600 x 200 rest also
// passes here and is left to the fit tests.
bool IsRestTooSmall(const RestGlass& r) {
  const double L = g_layoutContext.minPieceLong, S = g_layoutContext.minPieceShort;
  return (r.width < L && r.height <= S) || (r.width <= L && r.height < S) ||
         (r.height <= L && r.width < S) || (r.height < L && r.width <= S);
}

int SheetRepeats(int repeats, double u) {
  if (repeats <= 1) return repeats;
  if (u < 0.6) return std::min(5, static_cast<int>(Ran2Next() * (repeats - 1)) + 1);
  if (u < 0.7) {
    int lo = std::min(repeats - 1, 2);
    return std::min(6, static_cast<int>(Ran2Next() * (repeats - lo + 1)) + lo);
  }
  if (u < 0.8) return std::min(repeats, 7);
  if (u < 0.9) return std::min(repeats, 8);
  return repeats;
}

CXGlassStock::CXGlassStock(int sheetTypeId, int depth, int breadth, double gap)
    : m_sheetTypeId(sheetTypeId), m_depth(depth), m_breadth(breadth), m_gap(gap) {}

// Branch numbers start at 1. Callers look a branch up again by number after appending one, since
// the append may move the stored branches.
CXGlassStock::Branch& CXGlassStock::branch(int b) {
  if (b < 1 || b > static_cast<int>(m_branches.size())) throw std::out_of_range("");
  return m_branches[b - 1];
}

void CXGlassStock::Pump() { cutplan::Checkpoint(m_step); }

bool CXGlassStock::SearchLayout(std::vector<CXGlassGroup>* groups, GlassCountMap& counts,
                                CXStepInterface* step) {
  m_groups = groups;
  m_step = step;
  const CXGlassType& sheet = FindGlassType(*g_layoutContext.sheetTypes, m_sheetTypeId);
  m_branches.clear();
  Branch first;
  first.counts = counts;
  first.rests.push_back({0, 0, sheet.m_width, sheet.m_height, sheet.m_orientation});
  m_branches.push_back(std::move(first));
  try {
    Pump();
    // Resuming at b is enough: the branches before it have no free rectangles left, and new ones
    // are appended at the end.
    for (int b = NextOpenBranch(1); b > 0; b = NextOpenBranch(b)) {
      Pump();
      if (m_depth == 0) StepGreedy(b);
      else StepBranching(b);
    }
    ChooseLayout(counts, sheet.m_width * sheet.m_height, sheet.m_price);
    Pump();
  } catch (...) {
    // The search works on copies of the counts, so the caller's map is first changed in
    // ChooseLayout.
    m_branches.clear();
    throw;
  }
  m_branches.clear();
  return true;
}

int CXGlassStock::NextOpenBranch(int start) const {
  for (int b = std::max(start, 1); b <= static_cast<int>(m_branches.size()); ++b)
    if (!m_branches[b - 1].rests.empty()) return b;
  return 0;
}

// Moves the cursor to the first group whose lead piece fits the top rectangle. If there is none,
// the rectangle is discarded and false tells the caller that this step is done.
bool CXGlassStock::GroupScan(int b) {
  Branch& br = branch(b);
  const RestGlass R = br.rests.back();
  const int n = static_cast<int>(m_groups->size());
  auto drop = [&] {
    br.rests.pop_back();
    br.cursor = br.base;
    return false;
  };
  if (br.cursor >= n || IsRestTooSmall(R)) return drop();
  while (!(*m_groups)[br.cursor].LeadFits(br.counts, R.width, R.height, R.orientation)) {
    ++br.cursor;
    // A lead that fails on the whole sheet also fails on the smaller rectangles cut from it, as
    // counts only fall within a branch. Moving base past it spares later scans the test.
    if (atOrigin(R)) ++br.base;
    if (br.cursor >= n) return drop();
  }
  return true;
}

void CXGlassStock::StepGreedy(int b) {
  if (!GroupScan(b)) return;
  const RestGlass R = branch(b).rests.back();
  const CXGlassGroup& G = (*m_groups)[branch(b).cursor];
  const int n = static_cast<int>(G.m_composites.size());
  // On the untouched sheet only the last composite, the one with the lowest value, is tried;
  // elsewhere the search starts from the highest. With no composites the loop does not run.
  for (int i = atOrigin(R) ? std::max(n - 1, 0) : 0; i < n; ++i)
    if (G.CompositeFits(branch(b).counts, i, R.width, R.height, R.orientation)) {
      PlacePiece(G.m_composites[i].key, b, R);
      return;
    }
  // GroupScan has already shown that the lead fits, and nothing was placed since.
  PlacePiece(G.m_typeId, b, R);
}

// On the untouched sheet this opens alternatives: the first fitting composite goes into b, a later
// one into another branch, and the lead piece may get one too. On other rectangles the first
// fitting composite is placed and the step ends.
void CXGlassStock::StepBranching(int b) {
  if (!GroupScan(b)) return;
  const RestGlass R = branch(b).rests.back();
  const CXGlassGroup& G = (*m_groups)[branch(b).cursor];
  const int n = static_cast<int>(G.m_composites.size());
  enum { kNone, kFirst, kSecond } phase = kNone;
  int spare = 0;
  auto openCopy = [&](int from) {
    Branch copy = branch(from);
    copy.placed.clear();
    m_branches.push_back(std::move(copy));
    return static_cast<int>(m_branches.size());
  };
  for (int pos = 0; pos < n; ++pos) {
    if (!G.CompositeFits(branch(b).counts, pos, R.width, R.height, R.orientation)) continue;
    const int type = G.m_composites[pos].key;
    if (phase == kNone && atOrigin(R)) {
      spare = openCopy(b);
      PlacePiece(type, b, R);
      phase = kFirst;
      // Jumps to the last third so that the second choice differs clearly from the first: with n =
      // 9, pos becomes 5 and the next index tested is 6.
      pos = std::max(pos, static_cast<int>(0.667 * n) - 1);
    } else if (phase == kFirst) {
      if (m_depth >= 2) {
        // With depth 2 or more the second composite gets a fresh copy, which leaves spare free for
        // the lead piece below.
        PlacePiece(type, openCopy(spare), R);
      } else {
        PlacePiece(type, spare, R);
        return;
      }
      phase = kSecond;
      pos = n - 1;
    } else if (phase == kNone) {
      PlacePiece(type, b, R);
      return;
    }
  }
  if (G.LeadFits(branch(b).counts, R.width, R.height, R.orientation)) {
    PlacePiece(G.m_typeId, spare ? spare : b, R);
  } else {
    // Reached once b's own composite has used up the stock of the lead piece. spare was appended
    // after b, so erasing it leaves b's number valid.
    if (spare) m_branches.erase(m_branches.begin() + (spare - 1));
    ++branch(b).cursor;
  }
}

// cutMode reports which split suits the piece: 0 when it fills at least 95% of the width, 1 when
// it does so for the height, 2 when either may be tried. In a 1000 x 800 rest, a 960 x 300 piece
// gives 0.
bool CXGlassStock::TestFit(int typeId, const RestGlass& r, bool rotated, int& cutMode) const {
  const CXGlassType& t = FindGlassType(*g_layoutContext.glassTypes, typeId);
  cutMode = 2;
  if (rotated) {
    if (!RotatedAllowed(t.m_orientation, r.orientation)) return false;
    if (!(t.m_width <= r.height && t.m_height <= r.width)) return false;
    if (t.m_height >= 0.95 * r.width) cutMode = 0;
    else if (t.m_width >= 0.95 * r.height) cutMode = 1;
  } else {
    if (!UnrotatedAllowed(t.m_orientation, r.orientation)) return false;
    if (!(t.m_width <= r.width && t.m_height <= r.height)) return false;
    if (t.m_width >= 0.95 * r.width) cutMode = 0;
    else if (t.m_height >= 0.95 * r.height) cutMode = 1;
  }
  return true;
}

// Replaces the top rectangle, which must be R, by the strips beside and above the piece. For a 600
// x 300 piece in a 1000 x 800 rest with gap 5, mode 0 leaves 395 x 300 and 1000 x 495, while mode
// 1 leaves 395 x 800 and 600 x 495. The strip above is pushed last, so it is filled first.
bool CXGlassStock::SplitRest(int typeId, const RestGlass& R, bool rotated, int cutMode,
                             std::vector<RestGlass>& rests) const {
  const CXGlassType& t = FindGlassType(*g_layoutContext.glassTypes, typeId);
  const double a = rotated ? t.m_height : t.m_width;
  const double b = rotated ? t.m_width : t.m_height;
  if (a > R.width || b > R.height) return false;
  if (rests.empty()) throw std::runtime_error("TCollection_Stack");
  rests.pop_back();
  const double minShort = g_layoutContext.minPieceShort;
  if (R.width - a >= minShort && R.width - a >= m_gap)
    rests.push_back({R.x + a + m_gap, R.y, R.width - a - m_gap, cutMode == 0 ? b : R.height, R.orientation});
  if (R.height - b >= minShort && R.height - b >= m_gap)
    rests.push_back({R.x, R.y + b + m_gap, cutMode == 0 ? R.width : a, R.height - b - m_gap, R.orientation});
  return true;
}

// A composite is charged as its plain members, so the stock of its parts falls.
void CXGlassStock::ConsumePiece(GlassCountMap& counts, int typeId) const {
  const CXGlassType& t = FindGlassType(*g_layoutContext.glassTypes, typeId);
  if (t.IsComposite()) static_cast<const CXCompositeGlassType&>(t).SubtractCounts(counts);
  else ChangeCount(counts, typeId) -= 1;
}

void CXGlassStock::Apply(Branch& x, int typeId, const RestGlass& r, bool rotated, int cutMode) {
  ConsumePiece(x.counts, typeId);
  SplitRest(typeId, r, rotated, cutMode, x.rests);
  x.placed.push_back({typeId, r.x, r.y, rotated ? 1 : 0});
  x.cursor = x.base;
}

// Tries both rotations with each permitted split, up to four options. The first is applied to b
// and the others to copies of b's earlier state while fewer than m_breadth branches exist. r must
// not refer into a branch's stack, because the split pops that entry before reading it.
void CXGlassStock::PlacePiece(int typeId, int b, const RestGlass& r) {
  const Branch saved = branch(b);
  std::vector<std::pair<bool, int>> options;
  for (bool rotated : {false, true}) {
    int mode;
    if (!TestFit(typeId, r, rotated, mode)) continue;
    if (mode == 0 || mode == 2) options.push_back({rotated, 0});
    if (mode == 1 || mode == 2) options.push_back({rotated, 1});
  }
  if (options.empty()) throw std::runtime_error("error");
  Apply(branch(b), typeId, r, options[0].first, options[0].second);
  for (std::size_t i = 1; i < options.size(); ++i) {
    if (static_cast<int>(m_branches.size()) >= m_breadth) continue;
    Branch copy = saved;
    copy.cursor = branch(b).cursor;
    copy.base = branch(b).base;
    m_branches.push_back(std::move(copy));
    Apply(m_branches.back(), typeId, r, options[i].first, options[i].second);
  }
}

void CXGlassStock::ChooseLayout(GlassCountMap& counts, double A, double P) {
  const GlassTypeMap& types = *g_layoutContext.glassTypes;
  std::vector<CompositeData> candidates;
  for (std::size_t i = 0; i < m_branches.size(); ++i) {
    double used = 0;
    for (auto& node : m_branches[i].placed) used += FindGlassType(types, node.typeId).GetArea();
    candidates.push_back({static_cast<int>(i + 1), used});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const CompositeData& a, const CompositeData& b) { return a.value > b.value; });
  if (candidates.size() > 5) candidates.resize(5);
  while (!candidates.empty() && candidates.back().value == 0) candidates.pop_back();
  m_layout.clear();
  m_pieceCounts.clear();
  if (candidates.empty()) {
    m_usedArea = 0;
    m_sheetCount = 0;
    m_utilisation = 0;
    m_score = 1e20;
    return;
  }
  int pool = static_cast<int>(candidates.size());
  const double u0 = candidates[0].value / A;
  // The smallest k that trails the best by more than 0.03 * k ends the pool. Utilisations of 0.90,
  // 0.88, 0.80 and 0.79 fail at k = 3 and k = 2 but not at k = 1, so the draw is between the first
  // two.
  for (int k = pool - 1; k >= 1; --k)
    if (u0 - candidates[k].value / A > 0.03 * k) pool = k;
  int j = static_cast<int>(Ran2Next() * pool);
  const CompositeData& chosen = candidates[j];
  m_layout = m_branches[chosen.key - 1].placed;
  CountLayoutPieces();
  int repeats = m_pieceCounts.empty() ? 0 : 100000;
  // The scarcest piece sets the limit: 10 left at 3 per sheet allows 3 sheets.
  for (auto& e : m_pieceCounts) repeats = std::min(repeats, ChangeCount(counts, e.typeId) / e.count);
  m_usedArea = chosen.value;
  m_utilisation = chosen.value / A;
  // A sheet without a price would make every layout score 0, whatever it wastes; such a sheet
  // is taken as nearly free, so it still wins against priced sheets but its layouts rank by use.
  m_score = A / chosen.value * (P > 0 ? P : 1e-6);
  repeats = SheetRepeats(repeats, m_utilisation);
  // A negative m_sheetsAvailable means no limit. The cap must come before the counts are reduced,
  // or pieces would be charged for sheets that are not cut.
  if (m_sheetsAvailable >= 0) repeats = std::min(repeats, m_sheetsAvailable);
  for (auto& e : m_pieceCounts) ChangeCount(counts, e.typeId) -= repeats * e.count;
  m_sheetCount = repeats;
}

void CXGlassStock::CountLayoutPieces() {
  const GlassTypeMap& types = *g_layoutContext.glassTypes;
  std::vector<CompareHandle> list;
  for (auto& node : m_layout) {
    const CXGlassType& t = FindGlassType(types, node.typeId);
    if (t.IsComposite()) static_cast<const CXCompositeGlassType&>(t).AppendMemberCounts(list);
    else list.push_back({node.typeId, 1});
  }
  // Sorting by id puts equal pieces side by side, so one pass can sum them.
  std::stable_sort(list.begin(), list.end(),
                   [](const CompareHandle& a, const CompareHandle& b) { return a.typeId < b.typeId; });
  m_pieceCounts.clear();
  for (auto& e : list) {
    if (!m_pieceCounts.empty() && m_pieceCounts.back().typeId == e.typeId) m_pieceCounts.back().count += e.count;
    else m_pieceCounts.push_back(e);
  }
}

void CXGlassStock::MakeSingleResult(CXSingleGlassOptimResult& out) {
  const GlassTypeMap& types = *g_layoutContext.glassTypes;
  std::vector<LayoutResult> rects;
  while (!m_layout.empty()) {
    const LayoutNode node = m_layout.back();
    m_layout.pop_back();
    const CXGlassType& t = FindGlassType(types, node.typeId);
    if (!t.IsComposite()) {
      if (node.rotated) rects.push_back({node.x, node.y, t.m_height, t.m_width});
      else rects.push_back({node.x, node.y, t.m_width, t.m_height});
      continue;
    }
    // A composite is expanded relative to its own corner, then turned if needed and moved to where
    // the node was placed.
    std::vector<LayoutResult> L;
    static_cast<const CXCompositeGlassType&>(t).ExpandLayout(L, m_gap);
    CXCompositeGlassType::OffsetLayout(L, node.x, node.y, node.rotated != 0);
    rects.insert(rects.end(), L.begin(), L.end());
  }
  const CXGlassType& sheet = FindGlassType(*g_layoutContext.sheetTypes, m_sheetTypeId);
  out.Init(rects, sheet.m_width, sheet.m_height, m_sheetCount, m_usedArea, sheet.m_price);
}
