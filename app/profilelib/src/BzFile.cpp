#include "profilelib/BzFile.h"

#include <toolbase/AtomicFile.h>
#include <toolbase/SystemError.h>

#include <bzlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace profilelib {

namespace {

namespace fs = std::filesystem;

// Block size 1 (100 000 bytes) keeps compression quick and small for drawings of a few hundred
// kilobytes; 30 is the library's default work factor.
constexpr int kBlockSize = 1;
constexpr int kWorkFactor = 30;
constexpr size_t kChunk = 5000;

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The new content of |path|, saved through an AtomicFileStream: the bzip2 library writes to a
// FILE*, which here writes into the stream. Dropped without CloseAndReplace the file stays as it
// was.
class SideFile {
 public:
  explicit SideFile(const std::string& path) : m_out(path) {
    if (!m_out) return;
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char* bytes, size_t n) -> ssize_t {
      auto& out = *static_cast<toolbase::AtomicFileStream*>(cookie);
      return out.write(bytes, static_cast<std::streamsize>(n)) ? static_cast<ssize_t>(n) : -1;
    };
    m_file.reset(fopencookie(&m_out, "w", io));
  }
  SideFile(const SideFile&) = delete;
  SideFile& operator=(const SideFile&) = delete;

  std::FILE* get() const { return m_file.get(); }
  // Puts the written file in place of the path with the permissions of the file it replaces;
  // false when its data did not reach the disk, the reason in |why|.
  bool CloseAndReplace(std::string& why) {
    std::FILE* f = m_file.release();
    const bool flushed = std::fclose(f) == 0;
    if (!flushed) {
      if (!m_out.failed(&why)) why = "写入失败";
      return false;
    }
    return m_out.commit(&why);
  }
  // Why the new file cannot be written (a refusal, a failed write), or nothing.
  std::string Failure() const {
    std::string why;
    m_out.failed(&why);
    return why;
  }

 private:
  toolbase::AtomicFileStream m_out;
  File m_file;
};

bool Compress(std::FILE* in, std::FILE* out) {
  int rc = BZ_OK;
  BZFILE* bz = BZ2_bzWriteOpen(&rc, out, kBlockSize, 0, kWorkFactor);
  if (rc != BZ_OK) {
    if (bz) BZ2_bzWriteClose64(&rc, bz, 1, nullptr, nullptr, nullptr, nullptr);
    return false;
  }
  char buffer[kChunk];
  for (;;) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, in);
    if (n > 0) BZ2_bzWrite(&rc, bz, buffer, static_cast<int>(n));
    if (rc != BZ_OK || std::ferror(in)) {
      int ignored = 0;
      BZ2_bzWriteClose64(&ignored, bz, 1, nullptr, nullptr, nullptr, nullptr);
      return false;
    }
    if (n < sizeof buffer) break;
  }
  BZ2_bzWriteClose64(&rc, bz, 0, nullptr, nullptr, nullptr, nullptr);
  return rc == BZ_OK && !std::ferror(out);
}

enum class Decoded { kDone, kNotBzip2, kFailed };

std::string LibraryReason(int rc) {
  switch (rc) {
    case BZ_UNEXPECTED_EOF:
      return "压缩数据不完整(被截断)";
    case BZ_DATA_ERROR:
    case BZ_DATA_ERROR_MAGIC:
      return "压缩数据已损坏";
    case BZ_MEM_ERROR:
      return "内存不足";
    default:
      return std::string("读写文件出错: ") + std::strerror(errno);
  }
}

// Decodes |in| into |out|, at most |largest| bytes; a failure's reason goes to |why|.
Decoded Decompress(std::FILE* in, std::FILE* out, std::uint64_t largest, std::string& why) {
  // Data without the signature (an empty file too) was never compressed.
  char magic[3] = {};
  const bool signed_ = std::fread(magic, 1, 3, in) == 3 && std::memcmp(magic, "BZh", 3) == 0;
  if (std::fseek(in, 0, SEEK_SET) != 0) {
    why = std::string("读文件出错: ") + std::strerror(errno);
    return Decoded::kFailed;
  }
  if (!signed_) return Decoded::kNotBzip2;
  char unused[BZ_MAX_UNUSED];
  int nUnused = 0;
  std::uint64_t written = 0;
  for (bool first = true;; first = false) {
    int rc = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&rc, in, 0, 0, nUnused ? unused : nullptr, nUnused);
    if (rc != BZ_OK) {
      if (bz) BZ2_bzReadClose(&rc, bz);
      why = LibraryReason(rc);
      return Decoded::kFailed;
    }
    char buffer[kChunk];
    bool tooLarge = false;
    while (rc == BZ_OK) {
      const int n = BZ2_bzRead(&rc, bz, buffer, sizeof buffer);
      if ((rc != BZ_OK && rc != BZ_STREAM_END) || n <= 0) continue;
      // A few kilobytes of hostile data can expand to gigabytes: nothing beyond what a drawing
      // can be is ever written.
      if (static_cast<std::uint64_t>(n) > largest - written) {
        tooLarge = true;
        break;
      }
      written += static_cast<std::uint64_t>(n);
      if (std::fwrite(buffer, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) rc = BZ_IO_ERROR;
    }
    if (tooLarge) {
      int ignored = 0;
      BZ2_bzReadClose(&ignored, bz);
      why = "解压后超过 " + std::to_string(largest) + " 字节,大于图库能存放的最大图形";
      return Decoded::kFailed;
    }
    if (rc != BZ_STREAM_END) {
      const int err = errno;
      int ignored = 0;
      BZ2_bzReadClose(&ignored, bz);
      // What follows a complete stream without the signature is trailing data, not a fault.
      if (rc == BZ_DATA_ERROR_MAGIC) return first ? Decoded::kNotBzip2 : Decoded::kDone;
      errno = err;
      why = LibraryReason(rc);
      return Decoded::kFailed;
    }
    void* rest = nullptr;
    BZ2_bzReadGetUnused(&rc, bz, &rest, &nUnused);
    std::memcpy(unused, rest, static_cast<size_t>(nUnused));
    BZ2_bzReadClose(&rc, bz);
    if (nUnused == 0) {
      const int c = std::fgetc(in);
      if (c == EOF) {
        if (!std::ferror(in)) return Decoded::kDone;
        why = std::string("读文件出错: ") + std::strerror(errno);
        return Decoded::kFailed;
      }
      std::ungetc(c, in);
    }
  }
}

}  // namespace

int BzCompressFile(const std::string& path, std::string* why) {
  std::string reason;
  const int result = [&] {
    File in(std::fopen(path.c_str(), "rb"));
    if (!in) {
      reason = std::string("不能打开文件: ") + toolbase::ErrorText(errno);
      return 0;
    }
    SideFile out(path);
    if (!out.get() || !Compress(in.get(), out.get())) {
      reason = out.Failure().empty() ? std::string("压缩失败") : out.Failure();
      return 0;
    }
    in.reset();
    return out.CloseAndReplace(reason) ? 1 : 0;
  }();
  if (why) *why = result ? std::string() : reason;
  return result;
}

int BzDecompressFile(const std::string& path, std::string* why, std::uint64_t largest) {
  std::string reason;
  const int result = [&] {
    File in(std::fopen(path.c_str(), "rb"));
    if (!in) {
      reason = std::string("不能打开文件: ") + std::strerror(errno);
      return 0;
    }
    SideFile out(path);
    if (!out.get()) {
      reason = "不能写临时文件: " + out.Failure();
      return 0;
    }
    switch (Decompress(in.get(), out.get(), largest, reason)) {
      case Decoded::kNotBzip2:
        return 1;
      case Decoded::kFailed:
        // A write the save failed says its own reason.
        if (const std::string failure = out.Failure(); !failure.empty()) reason = "不能写临时文件: " + failure;
        return 0;
      case Decoded::kDone:
        break;
    }
    in.reset();
    std::string failure;
    if (out.CloseAndReplace(failure)) return 1;
    reason = "不能写临时文件: " + failure;
    return 0;
  }();
  if (why) *why = result ? std::string() : reason;
  return result;
}

}  // namespace profilelib
