#include <sketchlib/CbArchive.h>

#include <climits>
#include <cstring>

#include <toolbase/Encoding.h>

namespace {

// Object marks (see docs/archive.md).
constexpr std::uint32_t kNullObject = 0;
constexpr std::uint32_t kNewClass = 0xFFFFFFFFu;
constexpr std::uint32_t kKnownClass = 0x80000000u;

// Longest class name accepted from a stream.
constexpr std::size_t kMaxClassName = 255;

// A class name read from a stream as a message shows it: the bytes of a name (printable ASCII)
// as they are, any other byte as \xNN, so a damaged name never puts raw bytes into a message.
std::string Printable(const std::string& name) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (c > 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 0xF];
    }
  }
  return out;
}

template <class U>
void putLittleEndian(unsigned char* bytes, U value) {
  for (std::size_t i = 0; i < sizeof(U); ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

template <class U>
U getLittleEndian(const unsigned char* bytes) {
  U value = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) value |= static_cast<U>(bytes[i]) << (8 * i);
  return value;
}

}  // namespace

CbArchive::CbArchive(QUNMemFile& file, bool storing) : m_file(&file), m_storing(storing) {}

CbArchive::CbArchive(QUNMemFile* file, bool storing) : m_file(file), m_storing(storing) {
  if (!file) throw CbArchiveException("对象存档: 没有给出内存文件");
}

void CbArchive::Fail(const std::string& what) const {
  throw CbArchiveException(what + " (位于第 " + std::to_string(m_file->GetPosition()) + " 字节)");
}

void CbArchive::RequireStoring() const {
  if (!m_storing) Fail("不能向读取中的存档写入");
}

void CbArchive::RefuseReading() const { Fail("不能从写入中的存档读取"); }

void CbArchive::Write(const void* bytes, std::size_t size) {
  RequireStoring();
  if (size == 0) return;
  if (m_file->Write(bytes, size) != size) Fail("不能写入内存文件");
}

void CbArchive::Read(void* bytes, std::size_t size) {
  RequireLoading();
  if (size == 0) return;
  if (size > Remaining()) Fail("数据提前结束: 需要 " + std::to_string(size) + " 字节, 只剩 " +
                               std::to_string(Remaining()) + " 字节");
  m_file->Read(bytes, size);
}

namespace {

template <class U>
void writeUnsigned(CbArchive& archive, U value) {
  unsigned char bytes[sizeof(U)];
  putLittleEndian(bytes, value);
  archive.Write(bytes, sizeof(U));
}

}  // namespace

template <class U>
U CbArchive::ReadFixedChecked() {
  unsigned char bytes[sizeof(U)];
  Read(bytes, sizeof(U));
  return getLittleEndian<U>(bytes);
}
template std::uint8_t CbArchive::ReadFixedChecked<std::uint8_t>();
template std::uint16_t CbArchive::ReadFixedChecked<std::uint16_t>();
template std::uint32_t CbArchive::ReadFixedChecked<std::uint32_t>();
template std::uint64_t CbArchive::ReadFixedChecked<std::uint64_t>();

CbArchive& CbArchive::operator<<(int value) {
  writeUnsigned(*this, static_cast<std::uint32_t>(value));
  return *this;
}

CbArchive& CbArchive::operator<<(unsigned value) {
  writeUnsigned(*this, static_cast<std::uint32_t>(value));
  return *this;
}

// A long is stored in 32 bits, the width the stored formats give it; a value that does not fit
// is refused rather than cut.
CbArchive& CbArchive::operator<<(long value) {
  if (value < INT32_MIN || value > INT32_MAX) Fail("长整数 " + std::to_string(value) + " 超出 32 位范围");
  writeUnsigned(*this, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
  return *this;
}

CbArchive& CbArchive::operator<<(double value) {
  std::uint64_t bits = 0;
  static_assert(sizeof(bits) == sizeof(value));
  std::memcpy(&bits, &value, sizeof(bits));
  writeUnsigned(*this, bits);
  return *this;
}

CbArchive& CbArchive::operator<<(bool value) {
  writeUnsigned(*this, static_cast<std::uint8_t>(value ? 1 : 0));
  return *this;
}

CbArchive& CbArchive::operator<<(char value) {
  writeUnsigned(*this, static_cast<std::uint8_t>(value));
  return *this;
}

// Text lengths: one byte below 0xFF; else 0xFF and 16 bits below 0xFFFE; else 0xFF, 0xFFFF
// and 32 bits. On reading, 0xFF 0xFFFE announces UTF-16 text whose length follows in the same
// form, counted in 16-bit units.
void CbArchive::WriteLength(std::size_t length) {
  if (length < 0xFF) {
    writeUnsigned(*this, static_cast<std::uint8_t>(length));
  } else if (length < 0xFFFE) {
    writeUnsigned(*this, static_cast<std::uint8_t>(0xFF));
    writeUnsigned(*this, static_cast<std::uint16_t>(length));
  } else if (length < 0xFFFFFFFFu) {
    writeUnsigned(*this, static_cast<std::uint8_t>(0xFF));
    writeUnsigned(*this, static_cast<std::uint16_t>(0xFFFF));
    writeUnsigned(*this, static_cast<std::uint32_t>(length));
  } else {
    Fail("文字太长, 不能存储");
  }
}

std::size_t CbArchive::ReadLength(bool* utf16) {
  *utf16 = false;
  for (int marks = 0;; ++marks) {
    const std::uint8_t small = ReadFixed<std::uint8_t>();
    if (small < 0xFF) return small;
    const std::uint16_t medium = ReadFixed<std::uint16_t>();
    if (medium == 0xFFFE) {
      if (marks > 0) Fail("文字长度已损坏");
      *utf16 = true;
      continue;
    }
    if (medium < 0xFFFF) return medium;
    const std::uint32_t large = ReadFixed<std::uint32_t>();
    if (large == 0xFFFFFFFFu) Fail("文字长度超出范围");
    return large;
  }
}

CbArchive& CbArchive::operator<<(const std::string& text) {
  WriteLength(text.size());
  Write(text.data(), text.size());
  return *this;
}

CbArchive& CbArchive::operator<<(const QZUtil::String& text) { return *this << text.str(); }

CbArchive& CbArchive::operator<<(const char* text) { return *this << std::string(text ? text : ""); }

CbArchive& CbArchive::ReadText(std::string& text) {
  RequireLoading();
  bool utf16 = false;
  const std::size_t length = ReadLength(&utf16);
  if (length > Remaining() || (utf16 && length > Remaining() / 2))
    Fail("文字长度 " + std::to_string(length) + " 超出数据末尾");
  if (!utf16) {
    // Taken where they lie: the length was checked against what remains.
    const char* at = length > 0 ? m_file->Take(length) : "";
    if (!at) Fail("文字长度 " + std::to_string(length) + " 超出数据末尾");
    text.assign(at, length);
    return *this;
  }
  std::u16string units(length, u'\0');
  for (std::size_t i = 0; i < length; ++i) units[i] = static_cast<char16_t>(ReadFixed<std::uint16_t>());
  text = toolbase::utf16ToUtf8(units);
  return *this;
}

CbArchive& CbArchive::operator>>(QZUtil::String& text) {
  std::string loaded;
  *this >> loaded;
  text = QZUtil::String(std::move(loaded));
  return *this;
}

void CbArchive::WriteCount(std::size_t count) {
  if (count > static_cast<std::size_t>(INT_MAX)) Fail("数目太大, 不能存储");
  writeUnsigned(*this, static_cast<std::uint32_t>(count));
}

void CbArchive::RefuseCount(std::uint32_t count) const { Fail("数目 " + std::to_string(count) + " 超出数据末尾"); }

CbArchive& CbArchive::operator<<(const QUNMemFile& file) {
  WriteCount(file.GetLength());
  Write(file.GetBuffer(), file.GetLength());
  return *this;
}

CbArchive& CbArchive::operator>>(QUNMemFile& file) {
  const std::size_t length = static_cast<std::size_t>(ReadCount(1));
  // Taken where they lie: the count was checked against what remains.
  const char* at = length > 0 ? m_file->Take(length) : "";
  if (!at) Fail("数据提前结束: 需要 " + std::to_string(length) + " 字节, 只剩 " + std::to_string(Remaining()) + " 字节");
  file.Assign(at, length);
  return *this;
}

CbArchive& CbArchive::operator<<(const CbObject* object) {
  RequireStoring();
  if (!object) {
    writeUnsigned(*this, kNullObject);
    return *this;
  }
  if (auto found = m_storedObjects.find(object); found != m_storedObjects.end()) {
    writeUnsigned(*this, found->second);
    return *this;
  }
  const CbClassRegistration* registration = object->GetClassRegistration();
  if (!registration) {
    const CXRuntimeClass* cls = object->IsA();
    Fail(std::string("类 “") + (cls ? cls->GetClassName() : "?") + "” 的对象没有类登记, 不能存储");
  }
  if (m_storedObjects.size() >= 0x7FFFFFFFu - 1) Fail("一个存档中的对象太多");
  const std::string name = registration->GetClassName();
  if (auto known = m_storedClasses.find(name); known != m_storedClasses.end()) {
    writeUnsigned(*this, kKnownClass | known->second);
  } else {
    if (name.empty() || name.size() > kMaxClassName) Fail("类名 “" + Printable(name) + "” 不能存储");
    writeUnsigned(*this, kNewClass);
    *this << name;
    m_storedClasses.emplace(name, static_cast<std::uint32_t>(m_storedClasses.size() + 1));
  }
  // Numbered before its values are written, so that the object may refer to itself.
  m_storedObjects.emplace(object, static_cast<std::uint32_t>(m_storedObjects.size() + 1));
  const_cast<CbObject*>(object)->Serialize(*this);
  return *this;
}

CbArchive& CbArchive::operator>>(CbObject*& object) {
  ReadObject(object);
  return *this;
}

bool CbArchive::ReadObject(CbObject*& object, void* (*cast)(CbObject*), void** castTo) {
  RequireLoading();
  object = nullptr;
  const std::uint32_t mark = ReadFixed<std::uint32_t>();
  if (mark == kNullObject) return false;

  LoadedClass* loaded = nullptr;
  if (mark == kNewClass) {
    std::string name;
    *this >> name;
    if (name.empty() || name.size() > kMaxClassName) Fail("类名已损坏");
    const CbClassRegistration* registration = CbClassRegistration::Find(name.c_str());
    if (!registration) Fail("未知的类 “" + Printable(name) + "”");
    loaded = &m_loadedClasses.emplace_back();
    loaded->registration = registration;
  } else if (mark & kKnownClass) {
    const std::uint32_t number = mark & ~kKnownClass;
    if (number == 0 || number > m_loadedClasses.size()) Fail("类编号 " + std::to_string(number) + " 未定义");
    loaded = &m_loadedClasses[number - 1];
  } else {
    if (mark > m_loadedObjects.size()) Fail("对象编号 " + std::to_string(mark) + " 未定义");
    object = m_loadedObjects[mark - 1];
    if (!object) Fail("对象编号 " + std::to_string(mark) + " 未能读出");
    return false;
  }

  if (m_depth >= kMaxObjectDepth) Fail("对象嵌套太深");
  const CbClassRegistration* const registration = loaded->registration;
  CbObject* created = registration->CreateObject();
  if (!created) Fail(std::string("类 “") + registration->GetClassName() + "” 未能创建对象");
  void* typed = nullptr;
  if (cast) {
    // Every object of a stored class is made by the same registration, so where the asked
    // class lies in it follows from its class: the cast is made once and its offset used for
    // the class's further objects (the class's own type is compared, in case a registration
    // makes objects of several classes).
    LoadedClass::Cast& memo = loaded->cast;
    const std::type_info* const type = &typeid(*created);
    if (memo.with == cast && memo.type == type) {
      typed = memo.is ? reinterpret_cast<char*>(created) + memo.offset : nullptr;
    } else {
      typed = cast(created);
      memo = {cast, type, typed ? static_cast<char*>(typed) - reinterpret_cast<char*>(created) : 0, typed != nullptr};
    }
  }
  if (cast && !typed) {
    delete created;
    Fail(std::string("此处应为另一个类的对象, 却是类 “") + registration->GetClassName() + "” 的对象");
  }
  m_loadedObjects.push_back(created);
  const std::size_t number = m_loadedObjects.size();
  ++m_depth;
  try {
    created->Serialize(*this);
  } catch (...) {
    // The object was never handed out: nothing else may keep it.
    --m_depth;
    m_loadedObjects[number - 1] = nullptr;
    delete created;
    throw;
  }
  --m_depth;
  object = created;
  if (castTo) *castTo = typed;
  return true;
}

void CbArchive::RejectObject(CbObject* object, bool fresh) {
  const CXRuntimeClass* cls = object->IsA();
  const CbClassRegistration* registration = object->GetClassRegistration();
  const std::string name = registration ? registration->GetClassName() : (cls ? cls->GetClassName() : "?");
  if (fresh) {
    for (CbObject*& loaded : m_loadedObjects)
      if (loaded == object) loaded = nullptr;
    delete object;
  }
  Fail("此处应为另一个类的对象, 却是类 “" + name + "” 的对象");
}
