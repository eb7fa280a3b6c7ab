/*
 * Implements the bar and glass items of a cutting document and the current and best result that
 * each item owns. A solve takes a snapshot of the input, runs the problem, may copy the previous
 * current result into the best one, then overwrites the current result. The snapshot is kept in
 * m_solvedInput and, with a recount of the pieces, decides later whether a result still belongs to
 * the item's data. Item and result point at each other, and both pointers are changed together by
 * a few shared templates. Loading takes two passes: Serialize reads each object's own fields, then
 * SerializeRelations links items to results by their index in the object table.
 */
#include <algorithm>
#include <map>
#include <set>

#include "cutplan/GlassType.h"
#include "cutplan/OptimDoc.h"

namespace {

long now() { return static_cast<long>(cutplan::GetClock().Seconds()); }

long newHandle() { return CXHandle().GetHandleId(); }

// Reads a stored list count that must fit in the bytes left (each element at least minSize).
int readBoundedCount(CbArchive& ar, std::size_t minSize) {
  int n = 0;
  ar >> n;
  // Dividing the bytes left, rather than multiplying the count, keeps a huge count from
  // overflowing the test. With 100 bytes left and a minSize of 28, 100 / 28 gives 3, so a count of
  // 4 is refused.
  if (n < 0 || static_cast<std::size_t>(n) > ar.Remaining() / minSize) ar.Fail("优化记录已损坏");
  return n;
}

// The field order here and in readGlassRecords must stay the same, with the count first.
void writeGlassRecords(CbArchive& ar, const QUNGlassDataArray& records) {
  ar << records.length();
  for (int i = 0; i < records.length(); ++i) {
    const GLASSDATA r = records[i];
    ar << r.width << r.height << r.count << r.price;
  }
}

QUNGlassDataArray readGlassRecords(CbArchive& ar) {
  QUNGlassDataArray records;
  const int n = readBoundedCount(ar, 28);
  for (int i = 0; i < n; ++i) {
    GLASSDATA r;
    ar >> r.width >> r.height >> r.count >> r.price;
    records.append(r);
  }
  return records;
}

// Turns a stored index into a result that the item may take. Indexes start at 1 because 0 is
// written for "no result". The checks build on each other: the table is read only after the range
// test, and r is used only after the class test, so Fail must not return.
template <class Result, class Item>
Result* lookupResult(CbArchive& ar, CbObjectTable* table, int index, Item* item) {
  if (index < 1 || index >= static_cast<int>(table->size())) ar.Fail("结果编号超出范围");
  Result* r = Result::Cast((*table)[index]);
  if (!r) ar.Fail("结果编号指向错误的类");
  // A result shared by two items would be deleted by both destructors. One that is still unlinked,
  // or already linked to this item, is accepted.
  if (r->m_item && r->m_item != item) ar.Fail("结果属于两个优化");
  return r;
}

// The one-to-one links between an item and its two results, for both kinds of item.
template <class Item, class R>
void linkResult(Item* item, R*& slot, R* r) {
  // The slot is overwritten without deleting or unlinking what it held, so a caller must deal with
  // an earlier result first. The constructors, DoSolve and SerializeRelations link only into an
  // empty slot.
  slot = r;
  if (r) r->m_item = item;
}
// Each side is cleared only if it still points at the other, so removing a result that has already
// been replaced leaves its successor in the slot. The result destructors come through here, which
// is why a deleted result leaves a null slot behind.
template <class Item, class R>
void unlinkResult(Item* item, R*& slot, R* r) {
  if (slot == r) slot = nullptr;
  if (r && r->m_item == item) r->m_item = nullptr;
}
// The old result is released but not deleted; that stays with the caller. It is released before
// the new link is made, so passing the same result as old and new still ends with it linked.
template <class Item, class R>
void replaceResult(Item* item, R*& slot, R* old, R* r) {
  if (old && old->m_item == item) old->m_item = nullptr;
  linkResult(item, slot, r);
}
// r leaves the item that held it before.
template <class Item, class R>
void moveResult(Item* item, R*& slot, R* r, R* (Item::*getter)() const, void (Item::*remover)(R*)) {
  // The former holder lets go first, otherwise two items would own r and both would delete it. The
  // getter and remover are passed in so that one template serves the best and the current slot.
  if (r && r->m_item && r->m_item != item && (r->m_item->*getter)() == r) (r->m_item->*remover)(r);
  linkResult(item, slot, r);
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Bar item

CXLinearOptim::CXLinearOptim() = default;

// A null document is allowed: the item then joins no list. m_solvedInput stays unset until a solve
// or a load, and until then plans are judged by their pieces alone.
CXLinearOptim::CXLinearOptim(CXOptimDoc* doc) : CXOptimDocObject(doc), m_handle(newHandle()) {
  if (doc) doc->AddXLinearOptimLast(this);
}

// This takes over from other rather than duplicating it: the new item gets the same handle,
// other's place in the document's list and both of its results. The caller still has to dispose of
// other, which must not be null.
CXLinearOptim::CXLinearOptim(CXLinearOptim* other)
    : CXOptimDocObject(other->GetXOptimDoc()),
      m_problem(other->m_problem),
      m_desc(other->m_desc),
      m_handle(other->m_handle),
      m_solvedInput(other->m_solvedInput) {
  if (CXOptimDoc* owner = other->m_barLink.owner) owner->ReplaceXLinearOptim(other, this);
  // Emptying other's slot is what hands over ownership; if it kept the pointer, deleting other
  // would delete the result the new item now holds.
  if (auto* r = other->m_best) {
    other->m_best = nullptr;
    AddOptimLinBestResult(r);
  }
  if (auto* r = other->m_cur) {
    other->m_cur = nullptr;
    AddOptimLinCurResult(r);
  }
}

CXLinearOptim::~CXLinearOptim() {
  // Deleting a result calls back into this item through its Remove method, so this must happen
  // while the item's members are still alive.
  delete m_best;
  delete m_cur;
  if (CXOptimDoc* owner = m_barLink.owner) owner->RemoveXLinearOptim(this);
}


void CXLinearOptim::AddOptimLinBestResult(COptimLinBestResult* r) { linkResult(this, m_best, r); }
void CXLinearOptim::RemoveOptimLinBestResult(COptimLinBestResult* r) { unlinkResult(this, m_best, r); }
void CXLinearOptim::ReplaceOptimLinBestResult(COptimLinBestResult* old, COptimLinBestResult* r) { replaceResult(this, m_best, old, r); }
void CXLinearOptim::MoveOptimLinBestResult(COptimLinBestResult* r) { moveResult(this, m_best, r, &CXLinearOptim::GetOptimLinBestResult, &CXLinearOptim::RemoveOptimLinBestResult); }

void CXLinearOptim::AddOptimLinCurResult(COptimLinCurResult* r) { linkResult(this, m_cur, r); }
void CXLinearOptim::RemoveOptimLinCurResult(COptimLinCurResult* r) { unlinkResult(this, m_cur, r); }
void CXLinearOptim::ReplaceOptimLinCurResult(COptimLinCurResult* old, COptimLinCurResult* r) { replaceResult(this, m_cur, old, r); }
void CXLinearOptim::MoveOptimLinCurResult(COptimLinCurResult* r) { moveResult(this, m_cur, r, &CXLinearOptim::GetOptimLinCurResult, &CXLinearOptim::RemoveOptimLinCurResult); }

// The input as it counts for comparing runs. DoSolve, Serialize and IsPlanOfCurrentData all take
// it from here, so both sides of a comparison are normalised alike. ResetData works on a copy
// because the method must not change the item. The pass count is left out, so changing it does not
// make a plan stale.
CXLinearOptim::Input CXLinearOptim::CurrentInput() const {
  CGeneProblem normalised = m_problem;
  normalised.ResetData();
  Input in;
  normalised.GetOriEleData(in.stock);
  normalised.GetElementData(in.pieces);
  in.kerf = normalised.GetKerf();
  in.tolerance = normalised.GetTolerance();
  return in;
}

bool CXLinearOptim::IsPlanOfCurrentData(const cutplan::DoubleRows& rows) const {
  const Input input = CurrentInput();
  // A difference settles the matter, but equality does not: after loading, m_solvedInput is just
  // the data that was read, so the plan itself is still checked below.
  if (m_solvedInput && !(input == *m_solvedInput)) return false;
  // A project may have been saved with data changed after its last run: the plan must cut
  // listed pieces only, from listed stock, and all of them unless the stock is limited.
  std::map<double, long long> left;
  // Rows of the same length are added up: 1200 twice and 1200 three times give left[1200] = 5. A
  // plan with a sixth piece of 1200 brings it to -1 and is refused. Lengths are matched exactly,
  // without a tolerance.
  for (auto& r : input.pieces)
    if (r.size() >= 2 && r[1] > 0) left[r[0]] += cutplan::TruncateCount(r[1]);
  std::set<double> lengths;
  bool limited = false;
  for (auto& r : input.stock) {
    if (!r.empty()) lengths.insert(r[0]);
    // Only a negative count means unlimited stock; a row without a count is taken as limited. One
    // limited row is enough to excuse pieces left uncut.
    if (r.size() < 2 || r[1] >= 0) limited = true;
  }
  for (auto& row : rows) {
    // The first value of a plan row is the stock length and the rest are the pieces cut from it.
    if (row.empty() || !lengths.count(row[0])) return false;
    for (std::size_t i = 1; i < row.size(); ++i) {
      auto it = left.find(row[i]);
      if (it == left.end() || --it->second < 0) return false;
    }
  }
  return limited || std::all_of(left.begin(), left.end(), [](const auto& l) { return l.second == 0; });
}

// Runs the problem and files its plan as the current result. The previous current result is
// weighed against the best one before it is overwritten, so the plan just made is compared with
// the best only at the next run.
void CXLinearOptim::DoSolve(CXStepInterface* step) {
  // Results made from other data must not be compared with, or kept beside, the new plan.
  const bool staleCur = m_cur && !m_cur->IsFromCurrentData();
  // Both tests read m_solvedInput, so they have to come before it is replaced below.
  const bool staleBest = m_best && !m_best->IsFromCurrentData();
  // Taken before the run, so that it records the data the run started from.
  const Input input = CurrentInput();
  m_problem.Begin(step);
  cutplan::DoubleRows rows;
  double utilisation = 0, cost = 0;
  // Without a plan the item keeps its results, even stale ones, and its old m_solvedInput.
  if (m_problem.GetResult(rows, utilisation, cost) == 0) return;
  // The destructor clears m_cur through RemoveOptimLinCurResult; the null test below depends on
  // that.
  if (staleCur) delete m_cur;
  if (staleBest) delete m_best;
  m_solvedInput = input;
  if (!m_cur) {
    // The pointer is not lost: the constructor puts the new result into m_cur.
    new COptimLinCurResult(this);
  } else {
    if (!m_best) new COptimLinBestResult(this);
    cutplan::DoubleRows stock;
    // When GetOriEleData returns 1 the higher fitness wins, otherwise the lower price, and a tie
    // goes to the newer result. A best price of 0 counts as not yet set: against a best of 120, a
    // current price of 110 is copied and 130 is not, but against 0 both are.
    const bool better = m_problem.GetOriEleData(stock) == 1
                            ? m_cur->GetDFitness() >= m_best->GetDFitness()
                            : (m_best->GetPrice() == 0 || m_cur->GetPrice() <= m_best->GetPrice());
    // When GetCanSave is false the best result is frozen, however good the current one is.
    if (better && m_best->GetCanSave()) m_best->CopyFrom(m_cur);
  }
  m_cur->SetResult(rows);
  m_cur->SetCurrentTime(now());
  m_cur->SetDFitness(utilisation);
  m_cur->SetPrice(cost);
}

void CXLinearOptim::Serialize(CbArchive& ar) {
  CXOptimDocObject::Serialize(ar);
  if (ar.IsStoring()) {
    // The pass count is cast to long because the loading branch reads a long; types and order must
    // match on both sides.
    ar << static_cast<long>(m_problem.GetPassCount()) << m_problem.GetKerf() << m_problem.GetTolerance()
       << m_problem.GetReserved();
    cutplan::DoubleRows stock, pieces;
    m_problem.GetOriEleData(stock);
    m_problem.GetElementData(pieces);
    ar << cutplan::ToArray(stock) << cutplan::ToArray(pieces);
    ar << m_desc << m_handle;
    return;
  }
  if (m_nVersion >= 1) {
    long passes = 0;
    double kerf = 0, tolerance = 0;
    int reserved = 0;
    QUNADoubleArray stock, pieces;
    ar >> passes >> kerf >> tolerance >> reserved >> stock >> pieces;
    m_problem.SetPassCount(static_cast<int>(passes));
    m_problem.SetKerf(kerf);
    m_problem.SetTolerance(tolerance);
    m_problem.SetReserved(reserved);
    m_problem.SetOriData(cutplan::FromArray(stock));
    m_problem.SetElementData(cutplan::FromArray(pieces));
  }
  // Fields added in later versions are read only when the archive has them; for older ones the
  // member keeps the value it was constructed with.
  if (m_nVersion >= 7) ar >> m_desc;
  if (m_nVersion >= 8) ar >> m_handle;
  // Lets later edits be noticed by comparison. It does not claim that the loaded plan was made
  // from this data.
  m_solvedInput = CurrentInput();
}

void CXLinearOptim::SerializeRelations(CbArchive& ar, CbObjectTable* table) {
  if (ar.IsStoring()) {
    ar << (m_best ? m_best->GetObjectIndex() : 0) << (m_cur ? m_cur->GetObjectIndex() : 0);
    return;
  }
  if (m_nVersion < 2) return;
  int best = 0, cur = 0;
  ar >> best >> cur;
  // A slot that is already filled is kept and the stored index ignored, since linking over it
  // would lose the result it holds. The table must already contain the results at this point.
  if (best && !m_best) AddOptimLinBestResult(lookupResult<COptimLinBestResult>(ar, table, best, this));
  if (cur && !m_cur) AddOptimLinCurResult(lookupResult<COptimLinCurResult>(ar, table, cur, this));
}

// ----------------------------------------------------------------------------------------------
// Glass item

CXGlassOptim::CXGlassOptim() = default;

CXGlassOptim::CXGlassOptim(CXOptimDoc* doc)
    : CXOptimDocObject(doc), m_handle(newHandle()), m_desc("[优化项目]") {
  if (doc) doc->AddXGlassOptimLast(this);
}

// A takeover like that of the bar item: same handle, same place in the document, and the results
// move across.
CXGlassOptim::CXGlassOptim(CXGlassOptim* other)
    : CXOptimDocObject(other->GetXOptimDoc()),
      m_problem(other->m_problem),
      m_handle(other->m_handle),
      m_desc(other->m_desc),
      m_solvedInput(other->m_solvedInput) {
  if (CXOptimDoc* owner = other->m_glassLink.owner) owner->ReplaceXGlassOptim(other, this);
  if (auto* r = other->m_best) {
    other->m_best = nullptr;
    AddOptimGlassBestResult(r);
  }
  if (auto* r = other->m_cur) {
    other->m_cur = nullptr;
    AddOptimGlassCurResult(r);
  }
}

CXGlassOptim::~CXGlassOptim() {
  delete m_best;
  delete m_cur;
  if (CXOptimDoc* owner = m_glassLink.owner) owner->RemoveXGlassOptim(this);
}


void CXGlassOptim::AddOptimGlassBestResult(COptimGlassBestResult* r) { linkResult(this, m_best, r); }
void CXGlassOptim::RemoveOptimGlassBestResult(COptimGlassBestResult* r) { unlinkResult(this, m_best, r); }
void CXGlassOptim::ReplaceOptimGlassBestResult(COptimGlassBestResult* old, COptimGlassBestResult* r) { replaceResult(this, m_best, old, r); }
void CXGlassOptim::MoveOptimGlassBestResult(COptimGlassBestResult* r) { moveResult(this, m_best, r, &CXGlassOptim::GetOptimGlassBestResult, &CXGlassOptim::RemoveOptimGlassBestResult); }

void CXGlassOptim::AddOptimGlassCurResult(COptimGlassCurResult* r) { linkResult(this, m_cur, r); }
void CXGlassOptim::RemoveOptimGlassCurResult(COptimGlassCurResult* r) { unlinkResult(this, m_cur, r); }
void CXGlassOptim::ReplaceOptimGlassCurResult(COptimGlassCurResult* old, COptimGlassCurResult* r) { replaceResult(this, m_cur, old, r); }
void CXGlassOptim::MoveOptimGlassCurResult(COptimGlassCurResult* r) { moveResult(this, m_cur, r, &CXGlassOptim::GetOptimGlassCurResult, &CXGlassOptim::RemoveOptimGlassCurResult); }

// The calculation depth is not part of the input, so changing it leaves existing layouts valid.
CXGlassOptim::Input CXGlassOptim::CurrentInput() const {
  Input in;
  in.sheets = m_problem.Sheets();
  in.pieces = m_problem.Pieces();
  in.gap = m_problem.GetGapData();
  in.orient = m_problem.GetHasOrient();
  return in;
}

bool CXGlassOptim::IsLayoutOfCurrentData(const CXGlassOptimResult& result) const {
  const Input input = CurrentInput();
  if (m_solvedInput && !(input == *m_solvedInput)) return false;
  // As for bars: listed pieces only, on listed sheets, all of them unless the sheets are limited.
  const auto size = [](double w, double h) { return std::make_pair(std::min(w, h), std::max(w, h)); };
  // Sizes are keyed short side first, so a 600 by 400 piece laid as 400 by 600 counts against the
  // same entry.
  std::map<std::pair<double, double>, long long> left;
  for (int i = 0; i < input.pieces.length(); ++i)
    if (input.pieces[i].count > 0) left[size(input.pieces[i].width, input.pieces[i].height)] += input.pieces[i].count;
  std::set<std::pair<double, double>> sheets;
  bool limited = false;
  for (int i = 0; i < input.sheets.length(); ++i) {
    sheets.insert(size(input.sheets[i].width, input.sheets[i].height));
    if (input.sheets[i].count >= 0) limited = true;
  }
  for (auto& layout : result.GetResult()) {
    if (!sheets.count(size(layout.m_width, layout.m_height))) return false;
    for (auto& r : layout.m_layouts) {
      auto it = left.find(size(r.width, r.height));
      // A layout stands for m_count equal sheets, so each rectangle counts that many times: two
      // equal rectangles on a layout with m_count 3 use up six pieces.
      if (it == left.end() || (it->second -= layout.m_count) < 0) return false;
    }
  }
  return limited || std::all_of(left.begin(), left.end(), [](const auto& l) { return l.second == 0; });
}

void CXGlassOptim::DoSolve(CXStepInterface* step) {
  // As for bars, staleness is judged and the input taken before the run, and a run without a
  // result changes neither the results nor m_solvedInput.
  const bool staleCur = m_cur && !m_cur->IsFromCurrentData();
  const bool staleBest = m_best && !m_best->IsFromCurrentData();
  const Input input = CurrentInput();
  if (!m_problem.DoEvolve(step)) {
    // The problem ends quietly on a stop it sees between its steps; the caller must still learn
    // that the user stopped the run, as with a stop inside a step.
    if (step && step->IsCancelled()) throw cutplan::RunStopped();
    return;
  }
  if (staleCur) delete m_cur;
  if (staleBest) delete m_best;
  m_solvedInput = input;
  CXGlassOptimResult run;
  m_problem.GetResult(run);
  const double fitness = run.GetFitness();
  if (!m_cur) {
    new COptimGlassCurResult(this);
  } else {
    if (!m_best) new COptimGlassBestResult(this);
    // Unlike bars, glass is compared by fitness alone, whatever the price; a tie goes to the newer
    // result.
    if (m_cur->GetDFitness() >= m_best->GetDFitness() && m_best->GetCanSave()) m_best->CopyFrom(m_cur);
  }
  m_cur->SetResult(run);
  m_cur->SetDFitness(fitness);
  m_cur->SetCurrentTime(now());
  m_cur->SetPrice(run.GetPrice());
}

void CXGlassOptim::Serialize(CbArchive& ar) {
  CXOptimDocObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_handle << m_desc;
    // The constant 1 is read back into marker and not used, but it must stay for the fields after
    // it to line up.
    ar << 1 << m_problem.GetGapData() << m_problem.GetCalDeep() << m_problem.GetHasOrient();
    writeGlassRecords(ar, m_problem.Sheets());
    writeGlassRecords(ar, m_problem.Pieces());
    return;
  }
  if (m_nVersion >= 12) {
    int marker = 0, depth = 0;
    double gap = 0;
    bool orient = false;
    ar >> m_handle >> m_desc >> marker >> gap >> depth >> orient;
    QUNGlassDataArray sheets = readGlassRecords(ar);
    QUNGlassDataArray pieces = readGlassRecords(ar);
    // The setters run only after both lists have been read, so a damaged count stops the load
    // before m_problem is touched.
    m_problem.SetGapDirect(gap);
    m_problem.SetHasOrient(orient);
    m_problem.SetCalDeep(depth);
    m_problem.SetOriData(sheets);
    m_problem.SetElementData(pieces);
  }
  m_solvedInput = CurrentInput();
}

void CXGlassOptim::SerializeRelations(CbArchive& ar, CbObjectTable* table) {
  if (ar.IsStoring()) {
    ar << (m_best ? m_best->GetObjectIndex() : 0) << (m_cur ? m_cur->GetObjectIndex() : 0);
    return;
  }
  if (m_nVersion < 12) return;
  int best = 0, cur = 0;
  ar >> best >> cur;
  if (best && !m_best) AddOptimGlassBestResult(lookupResult<COptimGlassBestResult>(ar, table, best, this));
  if (cur && !m_cur) AddOptimGlassCurResult(lookupResult<COptimGlassCurResult>(ar, table, cur, this));
}

// ----------------------------------------------------------------------------------------------
// Results

COptimResult::COptimResult() : m_time(now()) {}

COptimResult::COptimResult(CXOptimDoc* doc, const std::string& desc)
    : CXOptimDocObject(doc), m_desc(desc), m_time(now()) {}

COptimResult::COptimResult(COptimResult* other)
    : m_fitness(other->m_fitness), m_desc(other->m_desc), m_time(other->m_time), m_price(other->m_price) {}

void COptimResult::Serialize(CbArchive& ar) {
  CXOptimDocObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_fitness << m_desc << m_price;
    return;
  }
  if (m_nVersion >= 1) ar >> m_fitness >> m_desc;
  if (m_nVersion >= 10) ar >> m_price;
  // The time is not stored, so a loaded result carries the moment of loading.
  m_time = now();
}

COptimLinResult::COptimLinResult(COptimLinResult* other) : COptimResult(other), m_rows(other->m_rows) {}

void COptimLinResult::SetResult(const cutplan::DoubleRows& rows) {
  m_rows = rows;
  // Sorting gives equal patterns the same order, which GetRealResult needs to match them. It also
  // leaves the stock length in front, where IsPlanOfCurrentData expects it, as long as no piece is
  // longer than the bar.
  for (auto& row : m_rows) std::sort(row.begin(), row.end(), std::greater<double>());
}

// Folds equal bars into one pattern with a count, in order of first appearance: rows A, B, A
// become patterns A, B with counts 2, 1.
void COptimLinResult::GetRealResult(cutplan::DoubleRows& patterns, QUNIntArray& counts) const {
  patterns = m_rows;
  counts.setLogicalLength(0);
  for (std::size_t i = 0; i < patterns.size(); ++i) counts.append(1);
  for (int i = 0; i + 1 < static_cast<int>(patterns.size()); ++i)
    for (int j = i + 1; j < static_cast<int>(patterns.size());) {
      if (patterns[j] == patterns[i]) {
        ++counts[i];
        // The next row moves into position j, so j is not advanced after an erase.
        patterns.erase(patterns.begin() + j);
        counts.removeAt(j);
      } else {
        ++j;
      }
    }
}

// A result without an item has nothing to contradict it and counts as current.
bool COptimLinResult::IsFromCurrentData() const { return !GetItem() || GetItem()->IsPlanOfCurrentData(m_rows); }

void COptimLinResult::Serialize(CbArchive& ar) {
  COptimResult::Serialize(ar);
  if (ar.IsStoring()) {
    ar << cutplan::ToArray(m_rows);
    return;
  }
  if (m_nVersion >= 1) {
    QUNADoubleArray rows;
    ar >> rows;
    m_rows = cutplan::FromArray(rows);
  }
}

COptimLinBestResult::COptimLinBestResult(CXLinearOptim* item)
    : COptimLinResult(item->GetXOptimDoc(), "历史最优") {
  // From here on the item owns this result and deletes it, so results are made with new.
  item->AddOptimLinBestResult(this);
}

COptimLinBestResult::COptimLinBestResult(COptimLinBestResult* other)
    : COptimLinResult(other), m_canSave(other->m_canSave) {
  // The new result takes other's slot and other loses its item, so deleting other later does not
  // disturb the slot.
  if (CXLinearOptim* item = other->m_item) item->ReplaceOptimLinBestResult(other, this);
}

COptimLinBestResult::~COptimLinBestResult() {
  if (m_item) m_item->RemoveOptimLinBestResult(this);
}

// The description and m_canSave are not copied, so the best result keeps its own label and its
// lock.
void COptimLinBestResult::CopyFrom(const COptimLinCurResult* cur) {
  m_fitness = cur->GetDFitness();
  m_time = cur->GetTickCount();
  m_rows = cur->GetResult();
  m_price = cur->GetPrice();
}

void COptimLinBestResult::Serialize(CbArchive& ar) {
  COptimLinResult::Serialize(ar);
  if (ar.IsStoring()) ar << m_canSave;
  else if (m_nVersion >= 2) ar >> m_canSave;
}

COptimLinCurResult::COptimLinCurResult(CXLinearOptim* item) : COptimLinResult(item->GetXOptimDoc(), "当前最优") {
  item->AddOptimLinCurResult(this);
}

COptimLinCurResult::~COptimLinCurResult() {
  if (m_item) m_item->RemoveOptimLinCurResult(this);
}

void COptimLinCurResult::Serialize(CbArchive& ar) { COptimLinResult::Serialize(ar); }

COptimGlassResult::COptimGlassResult(COptimGlassResult* other) : COptimResult(other), m_result(other->m_result) {}

void COptimGlassResult::SetResult(const CXGlassOptimResult& r) { m_result = r; }

bool COptimGlassResult::IsFromCurrentData() const { return !GetItem() || GetItem()->IsLayoutOfCurrentData(m_result); }

void COptimGlassResult::Serialize(CbArchive& ar) {
  COptimResult::Serialize(ar);
  if (ar.IsStoring()) {
    // These are the layout's own figures, stored besides the fitness and price that the base class
    // has already written.
    ar << m_result.GetFitness() << m_result.GetTotalCount() << m_result.GetPrice();
    ar << static_cast<int>(m_result.GetResult().size());
    for (auto& layout : m_result.GetResult()) {
      ar << layout.m_width << layout.m_height << layout.m_count << layout.m_usedArea << layout.m_unitPrice;
      ar << static_cast<int>(layout.m_layouts.size());
      for (auto& r : layout.m_layouts) ar << r.x << r.y << r.width << r.height;
    }
    return;
  }
  if (m_nVersion < 12) return;
  double fitness = 0, price = 0;
  int total = 0;
  ar >> fitness >> total >> price;
  // The layouts are appended below, so any held before must go first.
  m_result.Clear();
  // A layout takes at least 40 bytes: four doubles, its count and the number of its rectangles,
  // which may be zero.
  const int n = readBoundedCount(ar, 40);
  for (int i = 0; i < n; ++i) {
    double width = 0, height = 0, used = 0, unitPrice = 0;
    int count = 0;
    ar >> width >> height >> count >> used >> unitPrice;
    // Four doubles make 32 bytes a rectangle. The check comes before the vector is sized, so a
    // damaged count cannot ask for a huge allocation.
    const int m = readBoundedCount(ar, 32);
    std::vector<LayoutResult> rects(m);
    for (auto& r : rects) ar >> r.x >> r.y >> r.width >> r.height;
    CXSingleGlassOptimResult layout;
    layout.Init(rects, width, height, count, used, unitPrice);
    m_result.ChangeResult().push_back(std::move(layout));
  }
  // The totals are restored as stored, not worked out again from the layouts.
  m_result.SetFitness(fitness);
  m_result.ChangeTotalCount() = total;
  m_result.ChangePrice() = price;
}

COptimGlassBestResult::COptimGlassBestResult(CXGlassOptim* item)
    : COptimGlassResult(item->GetXOptimDoc(), "历史最优") {
  item->AddOptimGlassBestResult(this);
}

COptimGlassBestResult::~COptimGlassBestResult() {
  // Empties the item's slot, which DoSolve relies on after deleting a stale result.
  if (m_item) m_item->RemoveOptimGlassBestResult(this);
}

void COptimGlassBestResult::CopyFrom(const COptimGlassCurResult* cur) {
  m_fitness = cur->GetDFitness();
  m_time = cur->GetTickCount();
  m_result = cur->GetResult();
  m_price = cur->GetPrice();
}

void COptimGlassBestResult::Serialize(CbArchive& ar) {
  COptimGlassResult::Serialize(ar);
  if (ar.IsStoring()) ar << m_canSave;
  else if (m_nVersion >= 12) ar >> m_canSave;
}

COptimGlassCurResult::COptimGlassCurResult(CXGlassOptim* item)
    : COptimGlassResult(item->GetXOptimDoc(), "当前最优") {
  item->AddOptimGlassCurResult(this);
}

COptimGlassCurResult::~COptimGlassCurResult() {
  if (m_item) m_item->RemoveOptimGlassCurResult(this);
}

void COptimGlassCurResult::Serialize(CbArchive& ar) { COptimGlassResult::Serialize(ar); }
