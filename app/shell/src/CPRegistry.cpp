/*
 * Wraps a registry store as a cursor: a current key that Open and CreateKey move downwards, an
 * open flag, a read-only flag and the result code of the last operation. Value writes all pass
 * through Put, which checks both flags, and binary reads all pass through Binary. On top of these,
 * objects, points, rectangles and word lists are packed into little-endian or archive bytes, and
 * each reader must match its writer's layout exactly. After Close, the calls that need a current
 * key fail.
 */
#include "pylex/CPRegistry.h"

#include <sketchlib/CbArchive.h>
#include <sketchlib/QUNMemFile.h>

#include <cstring>
#include <memory>

namespace pylex {

namespace {

// Removes one end backslash at most: "A\B\" becomes "A\B".
std::string_view WithoutEndBackslash(std::string_view path) {
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return path;
}

void PutLe32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// The caller must have checked that four bytes exist at |at|. The step through unsigned char keeps
// a byte of 0x80 or more from being sign-extended over the higher bits.
std::uint32_t GetLe32(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

std::string MemBytes(QUNMemFile& mem) { return std::string(mem.View()); }

}  // namespace

// Root 0 is the current user, any other number the local machine. root_ keeps the choice so that
// DeleteKey can tell whether store_ is the one it was asked for.
CPRegistry::CPRegistry(int root, bool readOnly)
    : store_(root == 0 ? winapi::RegistryRoot::CurrentUser : winapi::RegistryRoot::LocalMachine),
      root_(root == 0 ? winapi::RegistryRoot::CurrentUser : winapi::RegistryRoot::LocalMachine),
      readOnly_(readOnly) {}

// A given store counts as the current user's, so DeleteKey with root 0 works on it and not on the
// real registry.
CPRegistry::CPRegistry(winapi::Registry store, bool readOnly)
    : store_(std::move(store)), root_(winapi::RegistryRoot::CurrentUser), readOnly_(readOnly) {}

CPRegistry::~CPRegistry() { Close(); }

// Paths are relative to the current key: at "A", "B\" gives "A\B" and an empty path gives "A"
// itself.
std::string CPRegistry::Join(std::string_view path) const {
  path = WithoutEndBackslash(path);
  if (current_.empty()) return std::string(path);
  if (path.empty()) return current_;
  return current_ + "\\" + std::string(path);
}

bool CPRegistry::Writable() {
  if (readOnly_) last_ = kAccessDenied;
  return !readOnly_;
}

bool CPRegistry::Current() {
  if (!open_) last_ = kInvalidHandle;
  return open_;
}

// Appends to |names| without clearing it. False stands for a closed object as well as for a key
// with no names, and last_ is not touched.
bool CPRegistry::Names(bool subKeys, std::vector<std::string>& names) {
  if (!open_) return false;
  const auto found = subKeys ? store_.subKeyNames(current_) : store_.valueNames(current_);
  names.insert(names.end(), found.begin(), found.end());
  return !found.empty();
}

bool CPRegistry::GetValueNames(std::vector<std::string>& names) { return Names(false, names); }

bool CPRegistry::KeyExists(std::string_view path) {
  if (!Current()) return false;
  const bool ok = store_.keyExists(Join(path));
  last_ = ok ? kSuccess : kNotFound;
  return ok;
}

bool CPRegistry::ValueExists(std::string_view name) {
  if (!Current()) return false;
  const bool ok = store_.valueExists(current_, name);
  last_ = ok ? kSuccess : kNotFound;
  return ok;
}

// The new key becomes the current one, so CreateKey("A") followed by CreateKey("B") makes "A\B".
// On failure the current key stays where it was.
bool CPRegistry::CreateKey(std::string_view path) {
  if (!Writable() || !Current()) return false;
  const std::string full = Join(path);
  if (!store_.createKey(full)) {
    last_ = kAccessDenied;
    return false;
  }
  current_ = full;
  last_ = kSuccess;
  return true;
}

bool CPRegistry::Open(std::string_view path) {
  if (!Current()) return false;
  const std::string full = Join(path);
  if (!store_.keyExists(full)) {
    last_ = kNotFound;
    return false;
  }
  current_ = full;
  last_ = kSuccess;
  return true;
}

void CPRegistry::Close() {
  open_ = false;
  current_.clear();
}

bool CPRegistry::DeleteValue(std::string_view name) {
  if (!Writable() || !Current()) return false;
  const bool ok = store_.deleteValue(current_, name);
  last_ = ok ? kSuccess : kNotFound;
  return ok;
}

// Unlike the other calls, this takes the path from the root and ignores the current key and the
// open flag. A root other than the object's own is reached through a temporary store.
bool CPRegistry::DeleteKey(std::string_view path, int root) {
  if (!Writable()) return false;
  const winapi::RegistryRoot wanted = root == 0 ? winapi::RegistryRoot::CurrentUser : winapi::RegistryRoot::LocalMachine;
  winapi::Registry other(wanted);
  winapi::Registry& store = wanted == root_ ? store_ : other;
  const bool ok = store.deleteKey(std::string(WithoutEndBackslash(path)));
  last_ = ok ? kSuccess : kNotFound;
  return ok;
}

bool CPRegistry::Put(std::string_view name, const winapi::RegistryValue& value) {
  if (!Writable() || !Current()) return false;
  const bool ok = store_.setValue(current_, name, value);
  last_ = ok ? kSuccess : kAccessDenied;
  return ok;
}

bool CPRegistry::Binary(std::string_view name, std::string& bytes) {
  if (!Current()) return false;
  auto v = store_.getBinary(current_, name);
  if (!v) {
    // Tells a value that exists but gives no binary data from one that is missing.
    last_ = store_.valueExists(current_, name) ? kNoData : kNotFound;
    return false;
  }
  bytes = std::move(*v);
  last_ = kSuccess;
  return true;
}

// Stores the object through the archive's pointer operator, the form ReadObject reads back into a
// new pointer. Write below calls Serialize directly instead, so its data needs Read with an object
// the caller supplies; the two pairs must not be mixed.
bool CPRegistry::WriteObject(std::string_view name, const CbObject& object) {
  try {
    QUNMemFile mem;
    {
      // The inner block ends the archive before the bytes are taken, so that whatever it writes on
      // destruction is included.
      CbArchive ar(mem, true);
      ar << &object;
    }
    return Put(name, winapi::RegistryValue::binary(MemBytes(mem)));
  } catch (const std::exception&) {
    return false;
  }
}

bool CPRegistry::Write(std::string_view name, CbObject& object) {
  try {
    QUNMemFile mem;
    {
      CbArchive ar(mem, true);
      object.Serialize(ar);
    }
    return Put(name, winapi::RegistryValue::binary(MemBytes(mem)));
  } catch (const std::exception&) {
    return false;
  }
}

bool CPRegistry::WriteBinary(std::string_view name, const void* bytes, std::size_t length) {
  return Put(name, winapi::RegistryValue::binary(std::string(static_cast<const char*>(bytes), length)));
}

// Six 32-bit numbers, 24 bytes: the count 5, x, y and three zeros. Point (3, 7) is stored as 5, 3,
// 7, 0, 0, 0, and Read refuses another size or count.
bool CPRegistry::Write(std::string_view name, const RegPoint& point) {
  std::string b;
  PutLe32(b, 5);
  for (std::int32_t v : {point.x, point.y, 0, 0, 0}) PutLe32(b, static_cast<std::uint32_t>(v));
  return Put(name, winapi::RegistryValue::binary(std::move(b)));
}

bool CPRegistry::Write(std::string_view name, const RegRect& rect) {
  std::string b;
  for (std::int32_t v : {rect.left, rect.top, rect.right, rect.bottom}) PutLe32(b, static_cast<std::uint32_t>(v));
  return Put(name, winapi::RegistryValue::binary(std::move(b)));
}

// A 32-bit count, then two bytes per word, low byte first: {1, 258} becomes 02 00 00 00 01 00 02
// 01.
bool CPRegistry::Write(std::string_view name, const std::vector<std::uint16_t>& words) {
  std::string b;
  PutLe32(b, static_cast<std::uint32_t>(words.size()));
  for (std::uint16_t w : words) {
    b.push_back(static_cast<char>(w & 0xFF));
    b.push_back(static_cast<char>(w >> 8));
  }
  return Put(name, winapi::RegistryValue::binary(std::move(b)));
}

bool CPRegistry::WriteString(std::string_view name, std::string_view text) {
  return Put(name, winapi::RegistryValue::string(std::string(text)));
}

bool CPRegistry::WriteDword(std::string_view name, std::uint32_t value) {
  return Put(name, winapi::RegistryValue::dword(value));
}

// The bits are kept, so -1 is stored as 0xFFFFFFFF and ReadInt turns it back into -1.
bool CPRegistry::WriteInt(std::string_view name, std::int32_t value) {
  return WriteDword(name, static_cast<std::uint32_t>(value));
}

// |object| is null whenever the answer is false. On success the caller receives the raw pointer;
// nothing here deletes it.
bool CPRegistry::ReadObject(std::string_view name, CbObject*& object) {
  object = nullptr;
  std::string bytes;
  if (!Binary(name, bytes)) return false;
  try {
    QUNMemFile mem;
    mem.Write(bytes.data(), bytes.size());
    // Writing leaves the position behind the data; the archive must start at the first byte.
    mem.Seek(0, 0);
    CbArchive ar(mem, false);
    CbObject* read = nullptr;
    ar >> read;
    object = read;
    return object != nullptr;
  } catch (const std::exception&) {
    return false;
  }
}

bool CPRegistry::Read(std::string_view name, CbObject& object) {
  std::string bytes;
  if (!Binary(name, bytes)) return false;
  try {
    QUNMemFile mem;
    mem.Write(bytes.data(), bytes.size());
    mem.Seek(0, 0);
    CbArchive ar(mem, false);
    object.Serialize(ar);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool CPRegistry::ReadBinary(std::string_view name, std::string& bytes) {
  bytes.clear();
  return Binary(name, bytes);
}

bool CPRegistry::Read(std::string_view name, RegRect& rect) {
  std::string b;
  if (!Binary(name, b) || b.size() != 16) return false;
  rect = {static_cast<std::int32_t>(GetLe32(b, 0)), static_cast<std::int32_t>(GetLe32(b, 4)),
          static_cast<std::int32_t>(GetLe32(b, 8)), static_cast<std::int32_t>(GetLe32(b, 12))};
  return true;
}

bool CPRegistry::Read(std::string_view name, RegPoint& point) {
  std::string b;
  if (!Binary(name, b) || b.size() != 24 || GetLe32(b, 0) != 5) return false;
  point = {static_cast<std::int32_t>(GetLe32(b, 4)), static_cast<std::int32_t>(GetLe32(b, 8))};
  return true;
}

bool CPRegistry::Read(std::string_view name, std::vector<std::uint16_t>& words) {
  words.clear();
  std::string b;
  if (!Binary(name, b) || b.size() < 4) return false;
  const std::uint32_t n = GetLe32(b, 0);
  // Widened before doubling, so that a large stored count cannot wrap in 32 bits and pass the size
  // check. This check also keeps the loop inside the bytes.
  if (b.size() != 4 + 2 * static_cast<std::size_t>(n)) return false;
  for (std::uint32_t i = 0; i < n; ++i)
    words.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(b[4 + 2 * i]) |
                                               (static_cast<unsigned char>(b[5 + 2 * i]) << 8)));
  return true;
}

// The text is emptied first, so a failed read never leaves the old one; ReadDword and ReadInt
// leave the caller's value alone instead.
bool CPRegistry::ReadString(std::string_view name, std::string& text) {
  text.clear();
  if (!Current()) return false;
  auto v = store_.getString(current_, name);
  last_ = v ? kSuccess : kNotFound;
  if (v) text = std::move(*v);
  return v.has_value();
}

bool CPRegistry::ReadDword(std::string_view name, std::uint32_t& value) {
  if (!Current()) return false;
  auto v = store_.getDword(current_, name);
  last_ = v ? kSuccess : kNotFound;
  if (v) value = *v;
  return v.has_value();
}

bool CPRegistry::ReadInt(std::string_view name, std::int32_t& value) {
  std::uint32_t v = 0;
  if (!ReadDword(name, v)) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

bool CPRegistry::GetSubKeyNames(std::vector<std::string>& names) { return Names(true, names); }

}  // namespace pylex
