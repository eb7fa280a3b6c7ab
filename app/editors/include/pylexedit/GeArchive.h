#pragma once
// The stream form of the editors' primitives: 32-bit little-endian integers, 8-byte IEEE doubles
// and strings in the length-prefixed form of the framework archives the package's older files
// were written with (8-bit text; 16-bit text is accepted on reading and turned into UTF-8).
#include <cstdint>
#include <stdexcept>
#include <string>

// Reading past the end of the data.
struct GeArchiveError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class GeArchive {
 public:
  // An archive that stores, starting empty.
  GeArchive() = default;
  // An archive that loads |bytes|.
  explicit GeArchive(std::string bytes) : bytes_(std::move(bytes)), loading_(true) {}

  bool IsStoring() const { return !loading_; }
  bool IsLoading() const { return loading_; }
  const std::string& Bytes() const { return bytes_; }
  bool AtEnd() const { return at_ >= bytes_.size(); }

  void WriteInt(std::int32_t v);
  void WriteDouble(double v);
  void WriteString(const std::string& s);
  std::int32_t ReadInt();
  double ReadDouble();
  std::string ReadString();

 private:
  void Put(const void* p, std::size_t n);
  void Take(void* p, std::size_t n);
  std::uint32_t TakeLength();

  std::string bytes_;
  std::size_t at_ = 0;
  bool loading_ = false;
};
