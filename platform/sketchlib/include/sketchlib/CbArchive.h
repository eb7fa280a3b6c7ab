#pragma once
// CbArchive: the binary object archive over a memory file. Values are written and read in call
// order, little-endian, without type marks; texts carry a length prefix; objects are written
// with their class name once per stream and referenced by number when written again. The
// byte format is described in docs/archive.md.
//
// Reading checks every length, count and number against the bytes left and against fixed
// limits: a truncated or damaged stream throws CbArchiveException, never reads past the end and
// never allocates more than the stream can describe.
#include <atomic>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <basekit/CXArray.h>
#include <basekit/CXException.h>
#include <basekit/TCollection.h>
#include <sketchlib/CbObject.h>
#include <sketchlib/QUNMemFile.h>
#include <sketchlib/ValueArrays.h>
#include <toolbase/QZString.h>

class CbArchiveException : public CXException {
 public:
  using CXException::CXException;
};

// dynamic_cast<T*>(object) for the objects an archive reads, tens of thousands of them per
// project: where T lies in an object follows from the object's class and from where its CbObject
// lies in it, which the CbObject's virtual table pointer tells exactly (one table per class and
// place), so the cast is made once for each and its offset used after that. A project reads
// dozens of classes in turn (a check point's objects, then the next one's): each table pointer
// is remembered in a slot of a hashed table (near its place; when the places near it are taken,
// in its place). A slot is one word (the table pointer, the offset and whether the object is a
// T), read and written whole, so threads share the slots without a lock; a pointer or offset
// that does not fit a word is cast every time. The classes stored live in the program's own
// libraries, loaded for the whole process (no plug-in module defines one), so a table
// remembered never goes away.
namespace sketchlib_detail {
template <class T>
struct CastSlots {
  static constexpr std::size_t kSlots = 256, kTries = 8;
  static constexpr int kOffsetBits = 15;
  static inline std::atomic<std::uint64_t> slots[kSlots];
  static std::size_t Home(std::uintptr_t table) {
    return static_cast<std::size_t>((table * 0x9E3779B97F4A7C15ull) >> 56);
  }
  // A table pointer not remembered yet: cast, and remembered where it fits.
  [[gnu::noinline]] static T* Cast(CbObject* object, std::uintptr_t table, std::atomic<std::uint64_t>* empty) {
    char* const at = reinterpret_cast<char*>(object);
    T* const typed = dynamic_cast<T*>(object);
    const std::ptrdiff_t offset = typed ? reinterpret_cast<char*>(typed) - at : 0;
    if (table >> 48 == 0 && offset >= -(std::ptrdiff_t{1} << (kOffsetBits - 1)) &&
        offset < (std::ptrdiff_t{1} << (kOffsetBits - 1)))
      (empty ? *empty : slots[Home(table)])
          .store(static_cast<std::uint64_t>(table) << 16 |
                     static_cast<std::uint16_t>(static_cast<std::int16_t>(offset * 2)) | (typed ? 1u : 0u),
                 std::memory_order_relaxed);
    return typed;
  }
};
}  // namespace sketchlib_detail

template <class T>
T* CbObjectCast(CbObject* object) {
  using Slots = sketchlib_detail::CastSlots<T>;
  if (!object) return nullptr;
  std::uintptr_t table;
  std::memcpy(&table, static_cast<const void*>(object), sizeof table);
  const std::size_t home = Slots::Home(table);
  for (std::size_t t = 0; t < Slots::kTries; ++t) {
    std::atomic<std::uint64_t>& slot = Slots::slots[(home + t) % Slots::kSlots];
    const std::uint64_t known = slot.load(std::memory_order_relaxed);
    if (!known) return Slots::Cast(object, table, &slot);
    if (known >> 16 != table) continue;
    if (!(known & 1)) return nullptr;
    const auto offset = static_cast<std::int16_t>(static_cast<std::uint16_t>(known)) >> 1;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
  }
  return Slots::Cast(object, table, nullptr);
}
template <class T>
const T* CbObjectCast(const CbObject* object) {
  return CbObjectCast<T>(const_cast<CbObject*>(object));
}

class CbArchive {
 public:
  // Deepest nesting of objects read inside objects.
  static constexpr int kMaxObjectDepth = 256;

  // A storing archive writes at the file's position; a loading one reads from it.
  CbArchive(QUNMemFile& file, bool storing);
  CbArchive(QUNMemFile* file, bool storing);
  CbArchive(const CbArchive&) = delete;
  CbArchive& operator=(const CbArchive&) = delete;
  ~CbArchive() = default;

  bool IsStoring() const noexcept { return m_storing; }
  bool IsLoading() const noexcept { return !m_storing; }
  QUNMemFile* GetFile() const noexcept { return m_file; }

  // Raw bytes. Read throws when fewer than size bytes are left.
  void Write(const void* bytes, std::size_t size);
  void Read(void* bytes, std::size_t size);
  // Bytes left to read.
  std::size_t Remaining() const noexcept { return m_file->Ahead().size(); }

  CbArchive& operator<<(int value);
  CbArchive& operator<<(unsigned value);
  CbArchive& operator<<(long value);
  CbArchive& operator<<(double value);
  CbArchive& operator<<(bool value);
  CbArchive& operator<<(char value);
  CbArchive& operator<<(const std::string& text);
  CbArchive& operator<<(const QZUtil::String& text);
  CbArchive& operator<<(const char* text);
  CbArchive& operator<<(const QUNMemFile& file);
  CbArchive& operator<<(const CbObject* object);

  // Numbers are read inline: a project is a million of them, and a call into the library, a
  // second test of the direction and a byte-by-byte assembly for each cost more than the value.
  CbArchive& operator>>(int& value) {
    value = static_cast<int>(ReadFixed<std::uint32_t>());
    return *this;
  }
  CbArchive& operator>>(unsigned& value) {
    value = ReadFixed<std::uint32_t>();
    return *this;
  }
  CbArchive& operator>>(long& value) {
    value = static_cast<std::int32_t>(ReadFixed<std::uint32_t>());
    return *this;
  }
  CbArchive& operator>>(double& value) {
    value = std::bit_cast<double>(ReadFixed<std::uint64_t>());
    return *this;
  }
  CbArchive& operator>>(bool& value) {
    value = ReadFixed<std::uint8_t>() != 0;
    return *this;
  }
  CbArchive& operator>>(char& value) {
    value = static_cast<char>(ReadFixed<std::uint8_t>());
    return *this;
  }
  // Nearly every text has a one-byte length and lies whole in the stream: it is taken inline
  // (a project is a hundred thousand texts). Anything else (a longer length, UTF-16, a stream
  // that ends) is read the general way from the same place, which fails with the reason.
  CbArchive& operator>>(std::string& text) {
    if (!m_storing) {
      const std::string_view ahead = m_file->Ahead();
      if (!ahead.empty()) {
        const std::size_t small = static_cast<unsigned char>(ahead[0]);
        if (small < 0xFF && ahead.size() - 1 >= small) {
          const char* at = m_file->Take(1 + small);
          // Into the room the text has, clear and append are the cheapest copy the library
          // offers; a text that needs room of its own is cheapest assigned.
          if (small <= text.capacity()) {
            text.clear();
            if (small) text.append(at + 1, small);
          } else {
            text.assign(at + 1, small);
          }
          return *this;
        }
      }
    }
    return ReadText(text);
  }
  CbArchive& operator>>(QZUtil::String& text);
  CbArchive& operator>>(QUNMemFile& file);
  CbArchive& operator>>(CbObject*& object);

  // An object pointer of a derived class: storing writes it as a CbObject; loading throws when
  // the stored object is of another class.
  template <class T, class = std::enable_if_t<std::is_base_of_v<CbObject, T> && !std::is_same_v<T, CbObject>>>
  CbArchive& operator<<(const T* object) {
    return *this << static_cast<const CbObject*>(object);
  }
  template <class T, class = std::enable_if_t<std::is_base_of_v<CbObject, T> && !std::is_same_v<T, CbObject>>>
  CbArchive& operator>>(T*& object) {
    object = ReadObjectAs<T>();
    return *this;
  }

  // Arrays: a count, then the elements.
  template <class T, class R>
  CbArchive& operator<<(const CXArray<T, R>& array) {
    WriteCount(static_cast<std::size_t>(array.length()));
    for (const T& element : array) *this << element;
    return *this;
  }
  template <class T, class R>
  CbArchive& operator>>(CXArray<T, R>& array) {
    const int count = ReadCount(MinStoredSize(static_cast<T*>(nullptr)));
    CXArray<T, R> loaded(count, array.growLength());
    for (int i = 0; i < count; ++i) {
      T element{};
      *this >> element;
      loaded.append(element);
    }
    array = std::move(loaded);
    return *this;
  }

  // Maps: a count, then key and item of each entry in the map's order.
  template <class K, class I, class H>
  CbArchive& operator<<(const TCollection_DataMapOfBase<K, I, H>& map) {
    WriteCount(static_cast<std::size_t>(map.Extent()));
    for (TCollection_DataMapIterator<K, I, H> it(map); it.More(); it.Next()) *this << it.Key() << it.Value();
    return *this;
  }
  template <class K, class I, class H>
  CbArchive& operator>>(TCollection_DataMapOfBase<K, I, H>& map) {
    const int count = ReadCount(MinStoredSize(static_cast<K*>(nullptr)) + MinStoredSize(static_cast<I*>(nullptr)));
    TCollection_DataMapOfBase<K, I, H> loaded(map.NbBuckets());
    for (int i = 0; i < count; ++i) {
      K key{};
      I item{};
      *this >> key >> item;
      if (!loaded.Bind(std::move(key), std::move(item))) Fail("映射中同一个键出现两次");
    }
    map = std::move(loaded);
    return *this;
  }

  // Reads an object and checks its class. A new object is checked before its values are read,
  // so that an object of another class never runs its own reading (which could pick up and
  // free objects of the caller). created, when given, tells whether this read made the object
  // (false for null and for a reference back to an object read before).
  template <class T>
  T* ReadObjectAs(bool* created = nullptr) {
    CbObject* object = nullptr;
    void* cast = nullptr;
    const bool fresh = ReadObject(object, [](CbObject* o) -> void* { return CbObjectCast<T>(o); }, &cast);
    if (created) *created = fresh;
    if (!object) return nullptr;
    // A new object was cast when it was checked, before its values were read.
    if (fresh) return static_cast<T*>(cast);
    if (T* typed = CbObjectCast<T>(object)) return typed;
    RejectObject(object, fresh);
    return nullptr;
  }

  // Throws a CbArchiveException whose text tells the failure and the stream offset.
  [[noreturn]] void Fail(const std::string& what) const;

  // A little-endian number of sizeof(U) bytes at the position. The bytes of a loading archive
  // are taken where they lie; anything else (a stream that ends, an archive that stores) goes
  // the checked way, which fails with the reason.
  template <class U>
  U ReadFixed() {
    static_assert(std::is_unsigned_v<U>);
    if (!m_storing)
      if (const char* at = m_file->Take(sizeof(U))) {
        U value;
        std::memcpy(&value, at, sizeof(U));
        if constexpr (std::endian::native != std::endian::little) value = FromLittleEndian(value);
        return value;
      }
    return ReadFixedChecked<U>();
  }

 private:
  template <class U>
  static U FromLittleEndian(U stored) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&stored);
    U value = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) value |= static_cast<U>(bytes[i]) << (8 * i);
    return value;
  }
  template <class U>
  U ReadFixedChecked();
  CbArchive& ReadText(std::string& text);
  void WriteLength(std::size_t length);
  std::size_t ReadLength(bool* utf16);
  void WriteCount(std::size_t count);
  // Reads a count of elements that take at least minElementSize bytes each (inline: a project
  // holds tens of thousands of pictures and arrays).
  int ReadCount(std::size_t minElementSize) {
    const std::uint32_t count = ReadFixed<std::uint32_t>();
    if (count > static_cast<std::uint32_t>(INT_MAX) || count > Remaining() / (minElementSize ? minElementSize : 1))
      RefuseCount(count);
    return static_cast<int>(count);
  }
  [[noreturn]] void RefuseCount(std::uint32_t count) const;
  void RequireStoring() const;
  void RequireLoading() const {
    if (m_storing) RefuseReading();
  }
  [[noreturn]] void RefuseReading() const;
  // Answers whether the object was created by this read (false for a null or a reference).
  // With cast, a new object that it answers null for is deleted unread and the read fails;
  // what it answers for the object taken goes to *cast.
  bool ReadObject(CbObject*& object, void* (*cast)(CbObject*) = nullptr, void** castTo = nullptr);
  [[noreturn]] void RejectObject(CbObject* object, bool fresh);

  template <class T>
  static constexpr std::size_t MinStoredSize(T*) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, char>) return 1;
    else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, unsigned> || std::is_same_v<T, long>) return 4;
    else if constexpr (std::is_same_v<T, double>) return 8;
    else if constexpr (std::is_pointer_v<T> || std::is_same_v<T, QUNMemFile> ||
                       requires(const T& t) { t.growLength(); } || requires(const T& t) { t.NbBuckets(); })
      return 4;  // object marks and the counts of memory files, arrays and maps
    else return 1;  // texts
  }

  QUNMemFile* m_file;
  bool m_storing;
  int m_depth = 0;
  // Storing: class names and objects already written, with their numbers.
  std::unordered_map<std::string, std::uint32_t> m_storedClasses;
  std::unordered_map<const CbObject*, std::uint32_t> m_storedObjects;
  // Loading: classes and objects read so far (number i at position i - 1). A class keeps the
  // last cast asked of its objects: the function, the objects' type, the result's offset.
  struct LoadedClass {
    const CbClassRegistration* registration = nullptr;
    struct Cast {
      void* (*with)(CbObject*) = nullptr;
      const std::type_info* type = nullptr;
      std::ptrdiff_t offset = 0;
      bool is = false;
    } cast;
  };
  std::vector<LoadedClass> m_loadedClasses;
  std::vector<CbObject*> m_loadedObjects;
};

extern template std::uint8_t CbArchive::ReadFixedChecked<std::uint8_t>();
extern template std::uint16_t CbArchive::ReadFixedChecked<std::uint16_t>();
extern template std::uint32_t CbArchive::ReadFixedChecked<std::uint32_t>();
extern template std::uint64_t CbArchive::ReadFixedChecked<std::uint64_t>();
