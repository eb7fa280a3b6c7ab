/*
 * Builds and ranks the pieces that the layout search can place. Besides the plain types there are
 * composites: rows or columns of one type, and pairs of two types whose sides nearly match. They
 * are stored in the shared type map and name their parts by id, so those parts must stay in the
 * map. The layout context has to be set first. ListGlassGroups then works out the members of the
 * composites, which BuildComposites needs to rank them and the fit tests need to check stock.
 */
#include "cutplan/GlassType.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

GlassLayoutContext g_layoutContext;

namespace {
// Ids start at 1, which leaves 0 free to mean that a composite has no second part.
int g_handleCounter = 1;

// arrangement tells how the parts lie: 0 is a row and 1 a column of the first type; 2 puts the
// second type beside the first and 4 above it; 3 and 5 do the same with the second turned. The
// count is 0, so the repeat builders make nothing from a composite.
std::shared_ptr<CXCompositeGlassType> registerComposite(double width, double height, double price,
                                                        int orientation, int first, int second,
                                                        int repeat, int arrangement) {
  auto c = std::make_shared<CXCompositeGlassType>(width, height, 0, price, orientation);
  c->m_firstTypeId = first;
  c->m_secondTypeId = second;
  c->m_repeat = repeat;
  c->m_arrangement = arrangement;
  (*g_layoutContext.glassTypes)[c->GetHandleId()] = c;
  return c;
}

}  // namespace

// Only the pointer to the map is kept, so the map must outlive its use here. The sheet registry is
// set separately and is left as it was.
void SetLayoutContext(GlassTypeMap* glassTypes, double sheetLong, double sheetShort,
                      double minPieceLong, double minPieceShort) {
  g_layoutContext.glassTypes = glassTypes;
  g_layoutContext.sheetLong = sheetLong;
  g_layoutContext.sheetShort = sheetShort;
  g_layoutContext.minPieceLong = minPieceLong;
  g_layoutContext.minPieceShort = minPieceShort;
}

void SetSheetTypeRegistry(GlassTypeMap* sheetTypes) { g_layoutContext.sheetTypes = sheetTypes; }

bool IsNearlyEqual(double a, double b) {
  // Zero matches nothing, not even zero, which also avoids dividing by it. Otherwise 960 against
  // 1000 passes and 940 does not.
  if (a == 0 || b == 0) return false;
  return std::min(a, b) / std::max(a, b) >= 0.95;
}

bool FitsSheet(double a, double b) {
  const auto& c = g_layoutContext;
  return (a <= c.sheetLong && b <= c.sheetShort) || (a <= c.sheetShort && b <= c.sheetLong);
}

CXGlassType& FindGlassType(const GlassTypeMap& map, int id) {
  auto it = map.find(id);
  if (it == map.end()) throw std::runtime_error("TCollection_DataMapOfBase::Find");
  return *it->second;
}

// A missing id throws instead of being added with count 0, as operator[] would do.
int& ChangeCount(GlassCountMap& counts, int id) {
  auto it = counts.find(id);
  if (it == counts.end()) throw std::runtime_error("TCollection_DataMapOfBase::ChangeFind");
  return it->second;
}

static int findCount(const GlassCountMap& counts, int id) {
  auto it = counts.find(id);
  if (it == counts.end()) throw std::runtime_error("TCollection_DataMapOfBase::Find");
  return it->second;
}

CXHandle::CXHandle() : m_handleId(g_handleCounter++) {}

CXGlassType::CXGlassType(double width, double height, int count, double price, int orientation)
    : m_width(width), m_height(height), m_count(count), m_price(price),
      m_orientation(orientation), m_area(width * height) {}

int CXGlassType::MakeRepeatTypes(double gap) { return MakeRowRepeats(gap) + MakeColumnRepeats(gap); }

// Makes rows of 2 up to n pieces, where n is limited by the sheet's long side and by the number of
// pieces wanted. For a long side of 2000, width 600, gap 5 and count 10, n is 3: rows 1205 and
// 1815 wide are registered and 2 is returned.
int CXGlassType::MakeRowRepeats(double gap) {
  const auto& c = g_layoutContext;
  int n = 0;
  if (m_width <= c.sheetShort && m_height <= c.sheetShort) n = static_cast<int>(c.sheetLong / m_width);
  n = std::min(n, m_count);
  for (int i = 2; i <= n; ++i)
    registerComposite(i * m_width + (i - 1) * gap, m_height, i * m_price, m_orientation, m_handleId,
                      0, i, 0);
  return n > 0 ? n - 1 : 0;
}

// Works as for rows, but stacks along the height.
int CXGlassType::MakeColumnRepeats(double gap) {
  const auto& c = g_layoutContext;
  int n = 0;
  if (m_width <= c.sheetShort && m_height <= c.sheetShort) n = static_cast<int>(c.sheetLong / m_height);
  n = std::min(n, m_count);
  for (int i = 2; i <= n; ++i)
    registerComposite(m_width, i * m_height + (i - 1) * gap, i * m_price, m_orientation, m_handleId,
                      0, i, 1);
  return n > 0 ? n - 1 : 0;
}

// Joins this type, as first part, with O as second, and returns how many composites were
// registered: at most one stacked, one with O turned and one side by side.
int CXGlassType::MakePairTypes(CXGlassType& O, double gap) {
  CXGlassType& T = *this;
  // The base id follows the first parts down to a plain type, so a type is not paired with its own
  // repeats.
  if (&O == &T || O.GetBaseTypeId() == T.GetBaseTypeId()) return 0;
  const int to = T.m_orientation, oo = O.m_orientation;
  const bool compatible = to == oo || to == 0 || oo == 0;
  const bool bothSet = to != 0 && oo != 0;
  const double price = O.m_price + T.m_price;
  // Orientation 0 means free, so the maximum passes on the one that is set. Straight joins need
  // equal orientations or a free part; turned joins need a free part.
  const int orientation = std::max(to, oo);
  auto build = [&](double w, double h, int arrangement) {
    registerComposite(w, h, price, orientation, T.m_handleId, O.m_handleId, 1, arrangement);
  };
  int built = 0;
  if (IsNearlyEqual(O.m_width, T.m_width) &&
      FitsSheet(O.m_height + T.m_height, std::max(O.m_width, T.m_width)) && compatible) {
    // With T 600 x 400, O 590 x 300 and gap 5, the widths match at 0.98 and the composite is 600 x
    // 705.
    build(std::max(O.m_width, T.m_width), O.m_height + gap + T.m_height, 4);
    ++built;
  }
  if (IsNearlyEqual(O.m_width, T.m_height) &&
      FitsSheet(O.m_height + T.m_width, std::max(O.m_width, T.m_height))) {
    if (!bothSet) {
      build(gap + O.m_height + T.m_width, std::max(O.m_width, T.m_height), 3);
      ++built;
    }
  } else if (IsNearlyEqual(O.m_height, T.m_width) &&
             FitsSheet(O.m_width + T.m_height, std::max(O.m_height, T.m_width)) && !bothSet) {
    build(std::max(O.m_height, T.m_width), gap + O.m_width + T.m_height, 5);
    ++built;
  }
  if (IsNearlyEqual(O.m_height, T.m_height) &&
      FitsSheet(O.m_width + T.m_width, std::max(O.m_height, T.m_height)) && compatible) {
    build(O.m_width + gap + T.m_width, std::max(O.m_height, T.m_height), 2);
    ++built;
  }
  return built;
}

int CXCompositeGlassType::GetBaseTypeId() const {
  return FindGlassType(*g_layoutContext.glassTypes, m_firstTypeId).GetBaseTypeId();
}

// multiplier is the number of copies needed so far; nested repeats multiply, so a row of 3 inside
// a pair counts 3. An id can be listed more than once, and BuildMemberCounts sums those entries.
void CXCompositeGlassType::CollectMembers(int typeId, int multiplier, std::vector<CompareHandle>& list) {
  CXGlassType& t = FindGlassType(*g_layoutContext.glassTypes, typeId);
  if (!t.IsComposite()) {
    list.push_back({typeId, multiplier});
    return;
  }
  multiplier *= t.m_repeat;
  CollectMembers(t.m_firstTypeId, multiplier, list);
  // Rows and columns have no second part, and looking up its id 0 would throw.
  if (t.m_arrangement >= 2 && t.m_arrangement <= 5) CollectMembers(t.m_secondTypeId, multiplier, list);
}

void CXCompositeGlassType::BuildMemberCounts() {
  if (!m_members.empty()) return;
  std::vector<CompareHandle> list;
  CollectMembers(m_firstTypeId, m_repeat, list);
  if (m_arrangement >= 2 && m_arrangement <= 5) CollectMembers(m_secondTypeId, m_repeat, list);
  std::stable_sort(list.begin(), list.end(),
                   [](const CompareHandle& a, const CompareHandle& b) { return a.typeId < b.typeId; });
  for (auto& e : list) {
    if (!m_members.empty() && m_members.back().typeId == e.typeId) m_members.back().count += e.count;
    else m_members.push_back(e);
  }
  // The outer size is replaced by the sum of the member areas, so gaps and uneven edges do not
  // count as used glass. The 600 x 705 pair of 600 x 400 and 590 x 300 counts 417000, not 423000.
  m_area = 0;
  for (auto& m : m_members) {
    m_memberSet.insert(m.typeId);
    m_area += m.count * FindGlassType(*g_layoutContext.glassTypes, m.typeId).GetArea();
  }
}

// An empty member list passes, so BuildMemberCounts must have run before this answer means
// anything.
bool CXCompositeGlassType::HasCountsFor(const GlassCountMap& counts) const {
  for (auto& m : m_members)
    if (findCount(counts, m.typeId) < m.count) return false;
  return true;
}

// Does not check the stock; HasCountsFor has to hold beforehand, or counts go below zero.
void CXCompositeGlassType::SubtractCounts(GlassCountMap& counts) const {
  for (auto& m : m_members) ChangeCount(counts, m.typeId) -= m.count;
}

void CXCompositeGlassType::AppendMemberCounts(std::vector<CompareHandle>& list) const {
  list.insert(list.end(), m_members.begin(), m_members.end());
}

// Half the area of the group's own pieces is added, which ranks composites that use more of them
// higher. A 417000 composite holding one piece of 240000 is worth 537000 to that piece's group.
double CXCompositeGlassType::GetGroupValue(int typeId) const {
  for (auto& m : m_members)
    if (m.typeId == typeId)
      return m_area + m.count * FindGlassType(*g_layoutContext.glassTypes, typeId).GetArea() * 0.5;
  return m_area;
}

// Lists the plain rectangles relative to the composite's own corner, expanding nested composites
// by recursion. out is replaced, not extended.
int CXCompositeGlassType::ExpandLayout(std::vector<LayoutResult>& out, double gap) const {
  const GlassTypeMap& types = *g_layoutContext.glassTypes;
  const CXGlassType& F = FindGlassType(types, m_firstTypeId);
  std::vector<LayoutResult> R;
  if (F.IsComposite()) static_cast<const CXCompositeGlassType&>(F).ExpandLayout(R, gap);
  else R.push_back({0, 0, F.m_width, F.m_height});
  const int a = m_arrangement;
  if (a >= 2 && a <= 5) {
    const CXGlassType& S = FindGlassType(types, m_secondTypeId);
    if (S.IsComposite()) {
      std::vector<LayoutResult> Q;
      static_cast<const CXCompositeGlassType&>(S).ExpandLayout(Q, gap);
      bool below = a == 1 || a == 4 || a == 5;
      OffsetLayout(Q, below ? 0 : F.m_width + gap, below ? F.m_height + gap : 0, a == 3 || a == 5);
      R.insert(R.end(), Q.begin(), Q.end());
    } else if (a == 2) {
      R.push_back({F.m_width + gap, 0, S.m_width, S.m_height});
    } else if (a == 3) {
      R.push_back({F.m_width + gap, 0, S.m_height, S.m_width});
    } else if (a == 4) {
      R.push_back({0, F.m_height + gap, S.m_width, S.m_height});
    } else {
      R.push_back({0, F.m_height + gap, S.m_height, S.m_width});
    }
  }
  if (m_repeat > 1) {
    bool alongX = a == 0 || a == 2 || a == 3;
    double sx = alongX ? F.m_width + gap : 0, sy = alongX ? 0 : F.m_height + gap;
    std::vector<LayoutResult> Q = R;
    for (int k = 1; k < m_repeat; ++k) {
      // Q keeps its shift between rounds, so copy k lies k steps away: 605 and 1210 for a width of
      // 600 and gap 5.
      for (auto& r : Q) {
        r.x += sx;
        r.y += sy;
      }
      R.insert(R.end(), Q.begin(), Q.end());
    }
  }
  out = std::move(R);
  return static_cast<int>(out.size());
}

void CXCompositeGlassType::OffsetLayout(std::vector<LayoutResult>& list, double dx, double dy,
                                        bool turned) {
  if (turned) {
    double mx = 0, my = 0;
    for (auto& r : list) {
      RotateLayoutPiece(r);
      mx = std::min(mx, r.x);
      my = std::min(my, r.y);
    }
    // Turning can leave negative coordinates. Taking off the lowest ones, say -400 in x, brings
    // the block's corner back to (dx, dy).
    dx -= mx;
    dy -= my;
  }
  for (auto& r : list) {
    r.x += dx;
    r.y += dy;
  }
}

int CXGlassGroup::GetComposites(std::vector<CompositeData>& out) const {
  out = m_composites;
  return static_cast<int>(out.size());
}

// claimed is shared between groups: a composite goes to the first group that asks for it, so the
// order of the groups matters.
void CXGlassGroup::BuildComposites(std::set<int>& claimed) {
  m_composites.clear();
  for (auto& [id, type] : *g_layoutContext.glassTypes) {
    if (!type->IsComposite() || !type->ContainsType(m_typeId) || claimed.count(id)) continue;
    claimed.insert(id);
    m_composites.push_back({id, static_cast<CXCompositeGlassType&>(*type).GetGroupValue(m_typeId)});
  }
  std::stable_sort(m_composites.begin(), m_composites.end(),
                   [](const CompositeData& a, const CompositeData& b) { return a.value < b.value; });
  // Reversing a stable ascending sort puts equal values in reverse map order. A direct descending
  // sort would change the order in which ties are tried.
  std::reverse(m_composites.begin(), m_composites.end());
}

bool UnrotatedAllowed(int typeOrientation, int rectOrientation) {
  return typeOrientation == 0 || rectOrientation == 0 || typeOrientation == rectOrientation;
}

// With both orientations set, a turned piece needs them to differ: type 1 goes into rectangle 2
// only when turned.
bool RotatedAllowed(int typeOrientation, int rectOrientation) {
  return typeOrientation == 0 || rectOrientation == 0 || typeOrientation != rectOrientation;
}

bool TypeFitsRect(const CXGlassType& t, double width, double height, int orientation) {
  if (UnrotatedAllowed(t.m_orientation, orientation) && t.m_width <= width && t.m_height <= height)
    return true;
  return RotatedAllowed(t.m_orientation, orientation) && t.m_width <= height && t.m_height <= width;
}

bool CXGlassGroup::LeadFits(const GlassCountMap& counts, double width, double height,
                            int orientation) const {
  const CXGlassType& lead = FindGlassType(*g_layoutContext.glassTypes, m_typeId);
  return TypeFitsRect(lead, width, height, orientation) && findCount(counts, m_typeId) > 0;
}

bool CXGlassGroup::CompositeFits(const GlassCountMap& counts, int i, double width, double height,
                                 int orientation) const {
  // An index outside the list counts as no fit.
  if (i < 0 || i >= static_cast<int>(m_composites.size())) return false;
  const auto& c = static_cast<const CXCompositeGlassType&>(
      FindGlassType(*g_layoutContext.glassTypes, m_composites[i].key));
  return TypeFitsRect(c, width, height, orientation) && c.HasCountsFor(counts);
}

// Prepares the composites and lists the plain types with the largest area first. It has to run
// before BuildComposites, which reads the member lists built here.
int ListGlassGroups(std::vector<CompositeData>& out) {
  out.clear();
  for (auto& [id, type] : *g_layoutContext.glassTypes) {
    if (type->IsComposite()) static_cast<CXCompositeGlassType&>(*type).BuildMemberCounts();
    else out.push_back({id, type->GetArea()});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const CompositeData& a, const CompositeData& b) { return a.value < b.value; });
  std::reverse(out.begin(), out.end());
  return static_cast<int>(out.size());
}

// Only group leads get an entry, so looking up another id later throws.
void InitPieceCounts(const std::vector<CXGlassGroup>& groups, GlassCountMap& counts) {
  counts.clear();
  for (auto& g : groups) counts[g.m_typeId] = FindGlassType(*g_layoutContext.glassTypes, g.m_typeId).m_count;
}
