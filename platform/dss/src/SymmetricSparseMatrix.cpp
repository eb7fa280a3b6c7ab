/*
 * Keeps a symmetric matrix as the lower triangle of compressed rows, with the columns of each row
 * ascending and held once, since lookups search a row by bisection. Values that fall on a stored
 * position are summed in place; others wait in pending_ until flush() merges them into a new
 * pattern. Reading, multiplying and zeroing flush first, so they see everything added. Setting the
 * pattern from the elements beforehand lets blocks be added without that merge.
 */
#include "dss/SymmetricSparseMatrix.h"

#include <algorithm>
#include <stdexcept>

// Leaves n empty rows: with rowStart_ all zero, a first add() finds nothing stored and queues its
// entry.
void SymmetricSparseMatrix::resize(std::size_t n) {
  n_ = n;
  rowStart_.assign(n + 1, 0);
  columns_.clear();
  values_.clear();
  pending_.clear();
}

// Flushing first keeps the positions of queued entries in the pattern; left in the queue, their
// old values would be added to the zeroed matrix later.
void SymmetricSparseMatrix::setZero() {
  flush();
  std::fill(values_.begin(), values_.end(), 0.0);
}

void SymmetricSparseMatrix::add(std::size_t row, std::size_t column, double v) {
  if (column > row) std::swap(row, column);
  // After the swap row is the larger index, so this one test covers both.
  if (row >= n_) throw std::out_of_range("SymmetricSparseMatrix::add: index outside the matrix");
  // Once something is queued, later entries are queued too without a search, even those with a
  // stored position; flush() sums them.
  if (pending_.empty()) {
    auto first = columns_.begin() + static_cast<std::ptrdiff_t>(rowStart_[row]);
    auto last = columns_.begin() + static_cast<std::ptrdiff_t>(rowStart_[row + 1]);
    auto it = std::lower_bound(first, last, column);
    if (it != last && *it == column) {
      values_[static_cast<std::size_t>(it - columns_.begin())] += v;
      return;
    }
  }
  pending_.push_back({row, column, v});
}

// Runs from const methods yet rebuilds the storage, so concurrent reads need the queue to be empty
// beforehand.
void SymmetricSparseMatrix::flush() const {
  if (pending_.empty()) return;
  // Merge the stored entries with the new ones into a fresh row-compressed pattern.
  std::vector<Pending> all;
  all.reserve(values_.size() + pending_.size());
  for (std::size_t r = 0; r < n_; ++r)
    for (std::size_t k = rowStart_[r]; k < rowStart_[r + 1]; ++k) all.push_back({r, columns_[k], values_[k]});
  all.insert(all.end(), pending_.begin(), pending_.end());
  pending_.clear();
  pending_.shrink_to_fit();
  // A stable sort keeps equal positions in the order they came, the stored value first, so their
  // sum is rounded the same way each time.
  std::stable_sort(all.begin(), all.end(), [](const Pending& a, const Pending& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  columns_.clear();
  values_.clear();
  rowStart_.assign(n_ + 1, 0);
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (!columns_.empty() && k > 0 && all[k].row == all[k - 1].row && all[k].column == all[k - 1].column) {
      values_.back() += all[k].v;
      continue;
    }
    columns_.push_back(all[k].column);
    values_.push_back(all[k].v);
    // Counted one place further on, so that the running sum below turns the counts into row
    // starts.
    ++rowStart_[all[k].row + 1];
  }
  for (std::size_t r = 0; r < n_; ++r) rowStart_[r + 1] += rowStart_[r];
}

// Either triangle may be asked for; a position not stored, or outside the matrix, reads as zero.
double SymmetricSparseMatrix::value(std::size_t row, std::size_t column) const {
  if (column > row) std::swap(row, column);
  if (row >= n_) return 0.0;
  flush();
  auto first = columns_.begin() + static_cast<std::ptrdiff_t>(rowStart_[row]);
  auto last = columns_.begin() + static_cast<std::ptrdiff_t>(rowStart_[row + 1]);
  auto it = std::lower_bound(first, last, column);
  return (it != last && *it == column) ? values_[static_cast<std::size_t>(it - columns_.begin())] : 0.0;
}

// y must not overlap x, as it is cleared before x is read.
void SymmetricSparseMatrix::multiply(const double* x, double* y) const {
  flush();
  std::fill(y, y + n_, 0.0);
  for (std::size_t r = 0; r < n_; ++r)
    for (std::size_t k = rowStart_[r]; k < rowStart_[r + 1]; ++k) {
      const std::size_t c = columns_[k];
      y[r] += values_[k] * x[c];
      // A stored entry off the diagonal also stands for its mirror image; the diagonal counts
      // once.
      if (c != r) y[c] += values_[k] * x[r];
    }
}

// Replaces the pattern, dropping stored and queued values. With elements {0, 1, 2, 3} and {3, 2,
// -1, 4}, rows 0 and 1 reach columns 0 to 3, rows 2 and 3 reach 0 to 4, and row 4 reaches 2 to 4;
// cut at the diagonal, the rows hold 1, 2, 3, 4 and 3 entries.
void SymmetricSparseMatrix::setPattern(const int* equations, std::size_t elements, std::size_t count) {
  pending_.clear();
  // The elements of each row, then per row the columns (at most the row) their equations reach.
  std::vector<std::size_t> firstElement(n_ + 1, 0);
  for (std::size_t k = 0; k < elements * count; ++k) {
    const int r = equations[k];
    if (r < 0) continue;
    if (static_cast<std::size_t>(r) >= n_) throw std::out_of_range("SymmetricSparseMatrix::setPattern: equation outside the matrix");
    ++firstElement[static_cast<std::size_t>(r) + 1];
  }
  for (std::size_t r = 0; r < n_; ++r) firstElement[r + 1] += firstElement[r];
  std::vector<std::size_t> elementOf(firstElement[n_]);
  {
    std::vector<std::size_t> next(firstElement.begin(), firstElement.end() - 1);
    for (std::size_t e = 0; e < elements; ++e)
      for (std::size_t i = 0; i < count; ++i)
        if (const int r = equations[e * count + i]; r >= 0) elementOf[next[static_cast<std::size_t>(r)]++] = e;
  }
  // Neighbouring rows of one element list (the components of a node) reach the same columns: the
  // sorted set of them is made once for such a run of rows, and each row keeps its part at or
  // left of the diagonal.
  constexpr std::size_t kUnmarked = static_cast<std::size_t>(-1);
  std::vector<std::size_t> mark(n_, kUnmarked), reach, reachStart{0}, runOf(n_);
  const auto sameElements = [&](std::size_t a, std::size_t b) {
    return firstElement[a + 1] - firstElement[a] == firstElement[b + 1] - firstElement[b] &&
           std::equal(elementOf.begin() + static_cast<std::ptrdiff_t>(firstElement[a]),
                      elementOf.begin() + static_cast<std::ptrdiff_t>(firstElement[a + 1]),
                      elementOf.begin() + static_cast<std::ptrdiff_t>(firstElement[b]));
  };
  rowStart_.assign(n_ + 1, 0);
  for (std::size_t r = 0; r < n_; ++r) {
    if (r == 0 || !sameElements(r, r - 1)) {
      const std::size_t begin = reach.size(), run = reachStart.size() - 1;
      for (std::size_t k = firstElement[r]; k < firstElement[r + 1]; ++k) {
        const int* eq = equations + elementOf[k] * count;
        for (std::size_t j = 0; j < count; ++j) {
          if (eq[j] < 0) continue;
          const auto c = static_cast<std::size_t>(eq[j]);
          // mark holds the last run that reached a column, so a new run number voids the old marks
          // without clearing them.
          if (mark[c] == run) continue;
          mark[c] = run;
          reach.push_back(c);
        }
      }
      std::sort(reach.begin() + static_cast<std::ptrdiff_t>(begin), reach.end());
      reachStart.push_back(reach.size());
    }
    const std::size_t run = reachStart.size() - 2;
    runOf[r] = run;
    const auto first = reach.begin() + static_cast<std::ptrdiff_t>(reachStart[run]);
    const auto last = reach.begin() + static_cast<std::ptrdiff_t>(reachStart[run + 1]);
    // The run's columns are sorted, so those up to r are a prefix, and its length is all a row
    // needs to keep.
    rowStart_[r + 1] = rowStart_[r] + static_cast<std::size_t>(std::upper_bound(first, last, r) - first);
  }
  columns_.resize(rowStart_[n_]);
  for (std::size_t r = 0; r < n_; ++r)
    std::copy_n(reach.begin() + static_cast<std::ptrdiff_t>(reachStart[runOf[r]]), rowStart_[r + 1] - rowStart_[r],
                columns_.begin() + static_cast<std::ptrdiff_t>(rowStart_[r]));
  values_.assign(columns_.size(), 0.0);
}

// Only one of block's entries (i, j) and (j, i) is read, the one whose row has the larger
// equation, so block must be full and symmetric. Negative equations are skipped.
void SymmetricSparseMatrix::addBlock(const int* eq, std::size_t count, const double* block) {
  // The block's equations in ascending order, so that each row's columns are found by one walk
  // along the stored row.
  std::size_t order[64];
  std::vector<std::size_t> longOrder;
  std::size_t* sorted = order;
  if (count > 64) {
    longOrder.resize(count);
    sorted = longOrder.data();
  }
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (eq[i] >= 0) sorted[used++] = i;
  std::sort(sorted, sorted + used, [eq](std::size_t a, std::size_t b) { return eq[a] < eq[b]; });
  for (std::size_t a = 0; a < used; ++a) {
    const std::size_t i = sorted[a];
    const auto row = static_cast<std::size_t>(eq[i]);
    if (row >= n_) throw std::out_of_range("SymmetricSparseMatrix::addBlock: index outside the matrix");
    // With entries queued the range is empty and the whole row goes through add(). If the queue
    // starts within a row, the walk stays valid, because add() leaves columns_ alone.
    std::size_t k = pending_.empty() ? rowStart_[row] : rowStart_[row + 1];
    const std::size_t last = pending_.empty() ? rowStart_[row + 1] : k;
    for (std::size_t b = 0; b <= a; ++b) {
      const std::size_t j = sorted[b];
      const auto column = static_cast<std::size_t>(eq[j]);
      while (k < last && columns_[k] < column) ++k;
      if (k < last && columns_[k] == column)
        values_[k] += block[i * count + j];
      else
        add(row, column, block[i * count + j]);
    }
  }
}
