/*
 * Writes and reads integers, doubles and strings in one byte buffer, little-endian on every
 * machine. Writing appends to bytes_ and reading advances at_, so values must be read in the order
 * and with the types they were written. A read that would pass the end throws GeArchiveError.
 */
#include "pylexedit/GeArchive.h"

#include <bit>
#include <cstring>

#include <toolbase/Encoding.h>

namespace {

template <class T>
T LittleEndian(T v) {
  if constexpr (std::endian::native == std::endian::little) return v;
  unsigned char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  for (std::size_t i = 0; i < sizeof v / 2; ++i) std::swap(b[i], b[sizeof v - 1 - i]);
  std::memcpy(&v, b, sizeof v);
  return v;
}

}  // namespace

void GeArchive::Put(const void* p, std::size_t n) { bytes_.append(static_cast<const char*>(p), n); }

void GeArchive::Take(void* p, std::size_t n) {
  // The difference is unsigned and wraps when at_ is past the end; the second test catches that
  // case.
  if (bytes_.size() - at_ < n || at_ > bytes_.size()) throw GeArchiveError("图形数据不完整");
  std::memcpy(p, bytes_.data() + at_, n);
  at_ += n;
}

void GeArchive::WriteInt(std::int32_t v) {
  v = LittleEndian(v);
  Put(&v, sizeof v);
}

void GeArchive::WriteDouble(double v) {
  v = LittleEndian(v);
  Put(&v, sizeof v);
}

// Short lengths take one byte; 0xFF announces a 16-bit length, and 0xFFFF after it a 32-bit one.
// 300 bytes start with FF 2C 01. Length 0xFFFE already takes the long form, because TakeLength
// reads that word as the 16-bit text mark.
void GeArchive::WriteString(const std::string& s) {
  const std::size_t n = s.size();
  if (n < 255) {
    const unsigned char b = static_cast<unsigned char>(n);
    Put(&b, 1);
  } else if (n < 0xFFFE) {
    const unsigned char b = 0xFF;
    const std::uint16_t w = LittleEndian(static_cast<std::uint16_t>(n));
    Put(&b, 1), Put(&w, 2);
  } else {
    const unsigned char b = 0xFF;
    const std::uint16_t w = LittleEndian(static_cast<std::uint16_t>(0xFFFF));
    const std::uint32_t d = LittleEndian(static_cast<std::uint32_t>(n));
    Put(&b, 1), Put(&w, 2), Put(&d, 4);
  }
  Put(s.data(), n);
}

std::int32_t GeArchive::ReadInt() {
  std::int32_t v = 0;
  Take(&v, sizeof v);
  return LittleEndian(v);
}

double GeArchive::ReadDouble() {
  double v = 0;
  Take(&v, sizeof v);
  return LittleEndian(v);
}

// The length of a string, 0xFFFFFFFE meaning "16-bit text follows, its length next".
std::uint32_t GeArchive::TakeLength() {
  unsigned char b = 0;
  Take(&b, 1);
  if (b < 0xFF) return b;
  std::uint16_t w = 0;
  Take(&w, 2);
  w = LittleEndian(w);
  if (w == 0xFFFE) return 0xFFFFFFFEu;
  if (w < 0xFFFF) return w;
  std::uint32_t d = 0;
  Take(&d, 4);
  return LittleEndian(d);
}

std::string GeArchive::ReadString() {
  std::uint32_t n = TakeLength();
  if (n != 0xFFFFFFFEu) {
    // Without this test substr would quietly return a shorter string.
    if (n > bytes_.size() - at_) throw GeArchiveError("图形数据不完整");
    std::string s = bytes_.substr(at_, n);
    at_ += n;
    return s;
  }
  n = TakeLength();
  // Halving the remaining bytes, not doubling n, avoids 32-bit overflow, and the test comes before
  // the allocation.
  if (n > (bytes_.size() - at_) / 2) throw GeArchiveError("图形数据不完整");
  std::u16string units(n, u'\0');
  for (char16_t& u : units) {
    std::uint16_t v = 0;
    Take(&v, 2);
    u = static_cast<char16_t>(LittleEndian(v));
  }
  return toolbase::utf16ToUtf8(units);
}
