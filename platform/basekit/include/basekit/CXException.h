#pragma once
// Failures raised by the foundation containers. Each carries a fixed text naming the operation
// that failed; callers that only report the failure catch CXException (or std::exception).
#include <stdexcept>
#include <string>

class CXException : public std::runtime_error {
 public:
  explicit CXException(const std::string& text) : std::runtime_error(text) {}
  explicit CXException(const char* text) : std::runtime_error(text ? text : "") {}
  // The fixed text of the failure.
  const char* GetMessageString() const noexcept { return what(); }
};

// A key, index or element that the container does not hold was asked for.
class CXNoSuchObject : public CXException {
 public:
  using CXException::CXException;
};

// An index outside the container's range.
class CXOutOfRange : public CXException {
 public:
  using CXException::CXException;
};

// A key that must be unique is already bound.
class CXMultiplyDefined : public CXException {
 public:
  using CXException::CXException;
};
