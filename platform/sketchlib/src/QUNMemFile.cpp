/*
 * Keeps a byte stream in memory with file-like read, write and seek calls, and wraps a C stdio
 * stream behind similar ones. The memory stream's storage is either empty or ends in one closing
 * zero that is not content, and the methods that fill or resize it put that zero back. Reads and
 * writes share one position, which may lie past the end. Open and Close rewind it but keep the
 * bytes. The stdio wrapper owns its FILE and closes it on reopening and on destruction.
 */
#include <sketchlib/QUNMemFile.h>

#include <cstring>
#include <algorithm>
#include <limits>
#include <utility>

QUNMemFile::QUNMemFile(std::size_t size) {
  // The size only reserves room; the file still starts with no content, and size 0 allocates
  // nothing.
  if (size == 0) return;
  m_bytes.reserve(size + 1);
  m_bytes.push_back('\0');
}

QUNMemFile::QUNMemFile(const void* buffer, std::size_t size) {
  // Room for the bytes and the closing zero at once: a project's archive is megabytes, and
  // room grown for the zero alone would double it.
  m_bytes.reserve(size + 1);
  if (buffer) {
    const char* bytes = static_cast<const char*>(buffer);
    m_bytes.assign(bytes, bytes + size);
  }
  m_bytes.push_back('\0');
}

QUNMemFile::QUNMemFile(QUNMemFile&& other) noexcept
    : m_bytes(std::move(other.m_bytes)), m_position(other.m_position), m_open(other.m_open) {
  other.m_bytes.clear();
  other.m_position = 0;
}

QUNMemFile& QUNMemFile::operator=(QUNMemFile&& other) noexcept {
  if (this != &other) {
    // The old storage goes to the source, where clear() empties it; without the self check a
    // self-move would wipe the bytes.
    m_bytes.swap(other.m_bytes);
    m_position = other.m_position;
    m_open = other.m_open;
    other.m_bytes.clear();
    other.m_position = 0;
  }
  return *this;
}

void QUNMemFile::Assign(const char* bytes, std::size_t size) {
  if (size == 0) {
    m_bytes.clear();  // an empty file holds no bytes (a project reads thousands of empty pictures)
  } else {
    m_bytes.reserve(size + 1);
    m_bytes.assign(bytes, bytes + size);
    m_bytes.push_back('\0');
  }
  m_position = 0;
  m_open = true;
}

bool QUNMemFile::Open() {
  m_open = true;
  m_position = 0;
  return true;
}

void QUNMemFile::Close() {
  m_open = false;
  m_position = 0;
}

long QUNMemFile::Seek(long offset, int origin) {
  long base = 0;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = static_cast<long>(m_position); break;
    case 2: base = static_cast<long>(GetLength()); break;
    default: return -1;
  }
  // The base is not negative, so only a positive offset can overflow. A refused seek leaves the
  // position alone. With 20 bytes, Seek(-5, 2) gives 15; a target past the end is accepted.
  if ((offset > 0 && base > std::numeric_limits<long>::max() - offset) || base + offset < 0) return -1;
  m_position = static_cast<std::size_t>(base + offset);
  return static_cast<long>(m_position);
}

std::size_t QUNMemFile::Read(void* buffer, std::size_t size) {
  const std::size_t length = GetLength();
  if (!buffer || m_position >= length) return 0;
  const std::size_t count = std::min(size, length - m_position);
  std::memcpy(buffer, m_bytes.data() + m_position, count);
  m_position += count;
  return count;
}

std::size_t QUNMemFile::Write(const void* buffer, std::size_t size) {
  if (!buffer || size == 0) return 0;
  const std::size_t end = m_position + size;
  // A write past the end fills the gap with zeros: with 3 bytes and position 5, writing 2 gives
  // end 7, and bytes 3 and 4 become zero.
  if (end > GetLength()) SetLength(end);
  std::memcpy(m_bytes.data() + m_position, buffer, size);
  m_position = end;
  return size;
}

int QUNMemFile::fputs(const char* text) {
  if (!text) return EOF;
  Write(text, std::strlen(text));
  return 0;
}

char* QUNMemFile::GetBuffer(bool) noexcept {
  // Writable bytes: an empty file gets its closing zero of its own.
  if (m_bytes.empty()) m_bytes.push_back('\0');
  return m_bytes.data();
}

const char* QUNMemFile::GetBuffer(bool) const noexcept { return m_bytes.empty() ? "" : m_bytes.data(); }

void QUNMemFile::SetLength(std::size_t size) {
  if (!m_bytes.empty()) m_bytes.back() = '\0';
  m_bytes.resize(size + 1, '\0');
  // After shrinking, the last slot holds old content: "abcdef" cut to 3 keeps "abcd" until the d
  // is overwritten here.
  m_bytes.back() = '\0';
  if (m_position > size) m_position = size;
}

void QUNMemFile::Clear() {
  m_bytes.assign(1, '\0');
  m_position = 0;
}

QUNIOFileBase::~QUNIOFileBase() { Close(); }

bool QUNIOFileBase::Open(const char* path, const char* mode) {
  Close();
  if (!path || !mode) return false;
  m_file = std::fopen(path, mode);
  return m_file != nullptr;
}

long QUNIOFileBase::Size() const {
  if (!m_file) return -1;
  const long here = std::ftell(m_file);
  // Measuring moves the stream to its end, so the earlier position is put back afterwards.
  if (here < 0 || std::fseek(m_file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(m_file);
  std::fseek(m_file, here, SEEK_SET);
  return size;
}

std::size_t QUNIOFileBase::Read(void* buffer, std::size_t size, std::size_t count) {
  if (!m_file || !buffer) return 0;
  return std::fread(buffer, size, count, m_file);
}

std::size_t QUNIOFileBase::Write(const void* buffer, std::size_t size, std::size_t count) {
  if (!m_file || !buffer) return 0;
  return std::fwrite(buffer, size, count, m_file);
}

bool QUNIOFileBase::Close() {
  if (!m_file) return true;
  const bool closed = std::fclose(m_file) == 0;
  // The stream is gone even when fclose reports a failure, so the pointer is dropped either way
  // and a second Close returns true.
  m_file = nullptr;
  return closed;
}
