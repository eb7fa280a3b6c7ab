#pragma once
// QUNMemFile: a growable file in memory that carries object archives, slide pictures and
// rendered report text. QUNIOFileBase: a plain disk file read and written in blocks.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class QUNMemFile {
 public:
  // An empty file with room for size bytes reserved.
  explicit QUNMemFile(std::size_t size = 0);
  // A file holding a copy of size bytes at buffer, positioned at its start; a null buffer
  // gives an empty file (with size bytes reserved) that grows as it is written.
  QUNMemFile(const void* buffer, std::size_t size);
  QUNMemFile(const QUNMemFile&) = default;
  QUNMemFile& operator=(const QUNMemFile&) = default;
  // A moved-from file is left empty.
  QUNMemFile(QUNMemFile&& other) noexcept;
  QUNMemFile& operator=(QUNMemFile&& other) noexcept;
  virtual ~QUNMemFile() = default;

  // Opening moves to the start; the contents stay. Closing keeps the contents too.
  bool Open();
  void Close();
  bool IsOpen() const noexcept { return m_open; }

  // Moves to offset from the origin (0 start, 1 current position, 2 end) and answers the new
  // position, or -1 (position unchanged) for an unknown origin or a position before the start.
  // A position past the end is allowed: the next write fills the gap with zero bytes.
  long Seek(long offset, int origin = 0);
  std::size_t GetPosition() const noexcept { return m_position; }

  // Reads up to size bytes at the position; answers the number read (0 at the end).
  std::size_t Read(void* buffer, std::size_t size);
  // The next size bytes where they lie, the position moved past them; null, the position
  // unchanged, when fewer remain. An archive is read a value at a time, a million of them.
  const char* Take(std::size_t size) noexcept {
    // m_bytes holds the length plus the closing zero, so a file with bytes has the next size
    // bytes when the position and the size both fall short of what it holds; a file without
    // bytes has none but the empty run at its start.
    const std::size_t held = m_bytes.size();
    const std::size_t position = m_position;
    if (position < held && size < held - position) [[likely]] {
      m_position = position + size;
      return m_bytes.data() + position;
    }
    return held == 0 && position == 0 && size == 0 ? "" : nullptr;
  }
  // Writes size bytes at the position, growing the file; answers size.
  std::size_t Write(const void* buffer, std::size_t size);
  // Writes the text without its terminator; answers a non-negative number, or EOF for null.
  int fputs(const char* text);

  // The contents. The bytes stay owned by the file and are always followed by a zero byte,
  // so text written with fputs reads back as one C string. The flag older callers pass
  // changes nothing.
  char* GetBuffer(bool = false) noexcept;
  const char* GetBuffer(bool = false) const noexcept;
  std::size_t GetLength() const noexcept { return m_bytes.empty() ? 0 : m_bytes.size() - 1; }
  std::string_view View() const noexcept { return {GetBuffer(), GetLength()}; }
  // The bytes from the position to the end (none at or past the end).
  std::string_view Ahead() const noexcept {
    const std::size_t held = m_bytes.size();
    return m_position + 1 < held ? std::string_view(m_bytes.data() + m_position, held - 1 - m_position)
                                 : std::string_view();
  }
  // Cuts or zero-extends the contents to size bytes; the position is kept within them.
  void SetLength(std::size_t size);
  // Empties the file.
  void Clear();
  // Makes the file a copy of size bytes at bytes, open and positioned at its start, in the room
  // it has where that suffices (an archive reads thousands of pictures into new objects).
  void Assign(const char* bytes, std::size_t size);

 private:
  // The contents plus the trailing zero byte; nothing at all for a file that was never more
  // than empty (a project's objects hold thousands of empty pictures).
  std::vector<char> m_bytes;
  std::size_t m_position = 0;
  bool m_open = true;
};

class QUNIOFileBase {
 public:
  QUNIOFileBase() = default;
  QUNIOFileBase(const QUNIOFileBase&) = delete;
  QUNIOFileBase& operator=(const QUNIOFileBase&) = delete;
  ~QUNIOFileBase();

  // Opens with a C stdio mode ("rb", "wb", ...); an open file is closed first.
  bool Open(const char* path, const char* mode);
  bool IsOpen() const noexcept { return m_file != nullptr; }
  // The file's size in bytes, or -1 when no file is open.
  long Size() const;
  // Block reads and writes as fread/fwrite: answer the number of whole items transferred.
  std::size_t Read(void* buffer, std::size_t size, std::size_t count);
  std::size_t Write(const void* buffer, std::size_t size, std::size_t count);
  bool Close();

 private:
  std::FILE* m_file = nullptr;
};
