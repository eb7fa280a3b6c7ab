#include "dss/SymmetricSparseMatrix.h"

#include <algorithm>
#include <stdexcept>

void SymmetricSparseMatrix::resize(std::size_t n) {
  n_ = n;
  rowStart_.assign(n + 1, 0);
  columns_.clear();
  values_.clear();
  pending_.clear();
}

void SymmetricSparseMatrix::setZero() {
  flush();
  std::fill(values_.begin(), values_.end(), 0.0);
}

void SymmetricSparseMatrix::add(std::size_t row, std::size_t column, double v) {
  if (column > row) std::swap(row, column);
  if (row >= n_) throw std::out_of_range("SymmetricSparseMatrix::add: index outside the matrix");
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
    ++rowStart_[all[k].row + 1];
  }
  for (std::size_t r = 0; r < n_; ++r) rowStart_[r + 1] += rowStart_[r];
}

double SymmetricSparseMatrix::value(std::size_t row, std::size_t column) const {
  if (column > row) std::swap(row, column);
  if (row >= n_) return 0.0;
  flush();
  auto first = columns_.begin() + static_cast<std::ptrdiff_t>(rowStart_[row]);
  auto last = columns_.begin() + static_cast<std::ptrdiff_t>(rowStart_[row + 1]);
  auto it = std::lower_bound(first, last, column);
  return (it != last && *it == column) ? values_[static_cast<std::size_t>(it - columns_.begin())] : 0.0;
}

void SymmetricSparseMatrix::multiply(const double* x, double* y) const {
  flush();
  std::fill(y, y + n_, 0.0);
  for (std::size_t r = 0; r < n_; ++r)
    for (std::size_t k = rowStart_[r]; k < rowStart_[r + 1]; ++k) {
      const std::size_t c = columns_[k];
      y[r] += values_[k] * x[c];
      if (c != r) y[c] += values_[k] * x[r];
    }
}
