#pragma once
// The lower triangle of a symmetric sparse matrix, stored row by row. Assembly adds entries with
// add(row, column) for column <= row; the pattern found by the first assembly is kept, so later
// assemblies of the same model only look entries up.
#include <cstddef>
#include <vector>

class SymmetricSparseMatrix {
 public:
  SymmetricSparseMatrix() = default;
  explicit SymmetricSparseMatrix(std::size_t n) { resize(n); }

  // New order; forgets pattern and values.
  void resize(std::size_t n);
  std::size_t rows() const { return n_; }
  // Zeroes all values, keeps the pattern.
  void setZero();
  // Adds v at (row, column); the pair is mirrored into the lower triangle when column > row.
  void add(std::size_t row, std::size_t column, double v);
  // Makes the pattern of a finite-element assembly at once, values zero: every pair of equations
  // of one element is stored. equations holds count entries per element (elements x count);
  // negative entries (components without an equation) are skipped. Far cheaper than letting the
  // first assembly find the pattern through add().
  void setPattern(const int* equations, std::size_t elements, std::size_t count);
  // Adds a symmetric element block: entry (i, j) of the count x count array block (row by row)
  // goes to the equations eq[i], eq[j]; negative equations are skipped. Entries the pattern lacks
  // go through add().
  void addBlock(const int* eq, std::size_t count, const double* block);
  std::size_t nonZeros() const { return values().size(); }
  // Value at (row, column) of the symmetric matrix, 0 when not stored.
  double value(std::size_t row, std::size_t column) const;
  // y = K x over the whole symmetric matrix.
  void multiply(const double* x, double* y) const;

  // Row-compressed lower triangle: rowStart() has rows() + 1 entries; columns ascend in a row.
  const std::vector<std::size_t>& rowStart() const { flush(); return rowStart_; }
  const std::vector<std::size_t>& columns() const { flush(); return columns_; }
  const std::vector<double>& values() const { flush(); return values_; }

 private:
  struct Pending {
    std::size_t row, column;
    double v;
  };
  void flush() const;
  std::size_t n_ = 0;
  mutable std::vector<std::size_t> rowStart_{0};
  mutable std::vector<std::size_t> columns_;
  mutable std::vector<double> values_;
  mutable std::vector<Pending> pending_;
};
