#include "dss/DSSolver.h"

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>
#include <cmath>
#include <vector>

SparseMatrixF::SparseMatrixF(unsigned long neq, const double* values, const unsigned long* rowIndex,
                             const unsigned long* columnStart, int rowShift, int columnShift, bool symmetric,
                             bool borrowed, int orientation)
    : neq_(neq), values_(values), rowIndex_(rowIndex), columnStart_(columnStart), rowShift_(rowShift),
      columnShift_(columnShift), symmetric_(symmetric), borrowed_(borrowed), orientation_(orientation) {}

unsigned long SparseMatrixF::nonZeros() const {
  if (!columnStart_) return 0;
  return columnStart_[neq_] - static_cast<unsigned long>(columnShift_);
}

struct DSSolver::Impl {
  using SpMat = Eigen::SparseMatrix<double, Eigen::ColMajor, long>;
  SpMat upper;
  Eigen::SimplicialLDLT<SpMat, Eigen::Upper> ldlt;
  bool initialised = false, loaded = false, factorised = false;
};

DSSolver::DSSolver(void*) : impl_(std::make_unique<Impl>()) {}
DSSolver::~DSSolver() = default;

bool DSSolver::Initialize(int, int solverType, int matrixType) {
  impl_->initialised = (solverType == eDSSFactorizationLDLT || solverType == eDSSFactorizationLLT) &&
                       matrixType == eDSSSymmetric;
  return impl_->initialised;
}

bool DSSolver::LoadMatrix(const SparseMatrixF* m, int) {
  impl_->loaded = impl_->factorised = false;
  if (!impl_->initialised || !m || !m->symmetric() || m->orientation() != 1) return false;
  const unsigned long n = m->neq();
  if (n > 0 && (!m->columnStart() || !m->values() || !m->rowIndex())) return false;
  std::vector<Eigen::Triplet<double, long>> entries;
  entries.reserve(m->nonZeros());
  for (unsigned long c = 0; c < n; ++c) {
    const unsigned long first = m->columnStart()[c] - static_cast<unsigned long>(m->columnShift());
    const unsigned long last = m->columnStart()[c + 1] - static_cast<unsigned long>(m->columnShift());
    if (last < first || last > m->nonZeros()) return false;
    for (unsigned long k = first; k < last; ++k) {
      const long r = static_cast<long>(m->rowIndex()[k]) - m->rowShift();
      if (r < 0 || r > static_cast<long>(c)) return false;  // the upper triangle read by columns
      entries.emplace_back(r, static_cast<long>(c), m->values()[k]);
    }
  }
  impl_->upper.resize(static_cast<long>(n), static_cast<long>(n));
  impl_->upper.setFromTriplets(entries.begin(), entries.end());
  impl_->loaded = true;
  return true;
}

bool DSSolver::Factorize() {
  impl_->factorised = false;
  if (!impl_->loaded) return false;
  impl_->ldlt.compute(impl_->upper);
  if (impl_->ldlt.info() != Eigen::Success) return false;
  // A pivot that vanishes against the largest one marks a mechanism of the model; the
  // factorisation itself only fails on an exact zero.
  const auto d = impl_->ldlt.vectorD();
  double largest = 0.0;
  for (long i = 0; i < d.size(); ++i) {
    if (!std::isfinite(d[i])) return false;
    largest = std::max(largest, std::abs(d[i]));
  }
  for (long i = 0; i < d.size(); ++i)
    if (std::abs(d[i]) <= 1e-13 * largest) return false;
  impl_->factorised = true;
  return true;
}

int DSSolver::Solve(double* rhs) {
  if (!impl_->factorised || !rhs) return 0;
  const long n = impl_->upper.rows();
  Eigen::Map<Eigen::VectorXd> b(rhs, n);
  Eigen::VectorXd x = impl_->ldlt.solve(b);
  if (impl_->ldlt.info() != Eigen::Success || !x.allFinite()) return 0;
  b = x;
  return 1;
}

void DSSolver::Close() {
  impl_ = std::make_unique<Impl>();
}

unsigned long DSSolver::neq() const { return static_cast<unsigned long>(impl_->upper.rows()); }
