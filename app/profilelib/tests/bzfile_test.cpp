// Converting a file in place between plain and bzip2 form.
#include <profilelib/BzFile.h>

#include <bzlib.h>
#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

namespace fs = std::filesystem;
using profilelib::BzCompressFile;
using profilelib::BzDecompressFile;

namespace {

fs::path Folder(const std::string& name) {
  fs::path dir = fs::path(testing::TempDir()) / "bzfile" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void Write(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

std::string Packed(const std::string& data) {
  std::string out(data.size() + data.size() / 100 + 700, '\0');
  unsigned int n = static_cast<unsigned int>(out.size());
  EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &n, const_cast<char*>(data.data()),
                                     static_cast<unsigned int>(data.size()), 1, 0, 30),
            BZ_OK);
  out.resize(n);
  return out;
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// Drawing-like text over several 100 000-byte blocks.
std::string Drawing(size_t size) {
  std::mt19937 rng(7);
  std::string s;
  while (s.size() < size) s += "0\nLINE\n8\n0\n10\n" + std::to_string(rng() % 100000) + "\n";
  return s.substr(0, size);
}

}  // namespace

TEST(BzFile, CompressesAndDecompressesInPlaceLeavingNothingBeside) {
  const std::string contents[] = {"", "0\nEOF\n", Drawing(350000)};
  fs::path dir = Folder("roundtrip");
  for (const std::string& data : contents) {
    fs::path file = dir / "ZQ1A2.tmp";
    Write(file, data);
    ASSERT_EQ(BzCompressFile(file.string()), 1);
    const std::string packed = Read(file);
    EXPECT_EQ(packed.substr(0, 4), "BZh1") << "block size 1";
    if (data.size() > 1000) {
      EXPECT_LT(packed.size(), data.size() / 2);
    }
    ASSERT_EQ(BzDecompressFile(file.string()), 1);
    EXPECT_EQ(Read(file), data);
    EXPECT_EQ(Names(dir), std::set<std::string>{"ZQ1A2.tmp"});
  }
}

TEST(BzFile, AnyPathLengthAndNeighboursLeftAlone) {
  // A path far beyond 256 bytes, with a long last component, and the files the old front end
  // would have deleted lying beside it ("<path>.tmp" and the path without its extension).
  fs::path dir = Folder("long");
  for (int i = 0; i < 6; ++i) dir /= std::string(60, char('a' + i));
  fs::create_directories(dir);
  fs::path file = dir / (std::string(240, 'z') + ".tmp");
  ASSERT_GT(file.string().size(), 600u);
  Write(file, "drawing");
  Write(dir / (file.filename().string() + ".tmp"), "keep me");
  Write(dir / std::string(240, 'z'), "keep me too");
  ASSERT_EQ(BzCompressFile(file.string()), 1);
  ASSERT_EQ(BzDecompressFile(file.string()), 1);
  EXPECT_EQ(Read(file), "drawing");
  EXPECT_EQ(Read(dir / (file.filename().string() + ".tmp")), "keep me");
  EXPECT_EQ(Read(dir / std::string(240, 'z')), "keep me too");
  EXPECT_EQ(Names(dir).size(), 3u);
}

TEST(BzFile, WhatDecompressionMakesOfEachInput) {
  const std::string one = Drawing(2000), two = "second stream\n";
  struct Case {
    const char* what;
    std::string stored;
    int result;
    std::string after;
  };
  const Case cases[] = {
      {"two streams one after the other", Packed(one) + Packed(two), 1, one + two},
      {"trailing bytes after a stream", Packed(one) + "garbage", 1, one},
      {"a drawing stored without compression", "0\nSECTION\n", 1, "0\nSECTION\n"},
      {"an empty file", "", 1, ""},
      {"bzip2 data cut short", Packed(one).substr(0, 60), 0, Packed(one).substr(0, 60)},
  };
  fs::path dir = Folder("decode");
  for (const Case& c : cases) {
    fs::path file = dir / "ZQ9.tmp";
    Write(file, c.stored);
    EXPECT_EQ(BzDecompressFile(file.string()), c.result) << c.what;
    EXPECT_EQ(Read(file), c.after) << c.what;
    EXPECT_EQ(Names(dir), std::set<std::string>{"ZQ9.tmp"}) << c.what;
  }
}

TEST(BzFile, FailuresChangeNothing) {
  fs::path dir = Folder("fail");
  // A missing file: 0 and nothing made.
  EXPECT_EQ(BzCompressFile((dir / "missing.tmp").string()), 0);
  EXPECT_EQ(BzDecompressFile((dir / "missing.tmp").string()), 0);
  EXPECT_TRUE(Names(dir).empty());
  // A read that fails half-way (a folder opens but cannot be read): the original stays and the
  // partial output is gone.
  fs::create_directory(dir / "sub.tmp");
  Write(dir / "sub.tmp" / "inner", "x");
  EXPECT_EQ(BzCompressFile((dir / "sub.tmp").string()), 0);
  EXPECT_EQ(Names(dir), std::set<std::string>{"sub.tmp"});
  EXPECT_EQ(Read(dir / "sub.tmp" / "inner"), "x");
  // A folder that does not exist for the output.
  EXPECT_EQ(BzCompressFile((dir / "nofolder" / "a.tmp").string()), 0);
}

TEST(BzFile, FailuresSayWhatIsWrongWithTheData) {
  const std::string packed = Packed(Drawing(250000));
  std::string damaged = packed;
  for (size_t i = 40; i < 400; ++i) damaged[i] = static_cast<char>(~damaged[i]);
  struct Case {
    const char* what;
    std::string stored;
    const char* reason;
  };
  const Case cases[] = {
      {"a stream cut short", packed.substr(0, packed.size() * 2 / 3), "压缩数据不完整(被截断)"},
      {"a stream with damaged blocks", damaged, "压缩数据已损坏"},
      {"a good stream followed by a damaged one", packed + damaged, "压缩数据已损坏"},
  };
  fs::path dir = Folder("reasons");
  for (const Case& c : cases) {
    fs::path file = dir / "ZQ7.tmp";
    Write(file, c.stored);
    std::string why;
    EXPECT_EQ(BzDecompressFile(file.string(), &why), 0) << c.what;
    EXPECT_EQ(why, c.reason) << c.what;
    EXPECT_EQ(Read(file), c.stored) << c.what;
    EXPECT_EQ(Names(dir), std::set<std::string>{"ZQ7.tmp"}) << c.what;
  }
  fs::path missing = dir / "missing.tmp";
  std::string why;
  EXPECT_EQ(BzDecompressFile(missing.string(), &why), 0);
  EXPECT_NE(why.find("不能打开文件"), std::string::npos) << why;
}

TEST(BzFile, ExpansionStopsAtTheLargestSizeAllowed) {
  // A bomb: one megabyte of zeros packs into a few dozen bytes; streams of it one after the
  // other, ending in a damaged one that only a decoder running to the end would meet.
  const std::string megabyte = Packed(std::string(1000000, '\0'));
  ASSERT_LT(megabyte.size(), 200u);
  std::string bomb;
  for (int i = 0; i < 40; ++i) bomb += megabyte;
  const std::string stored = bomb + "BZh1" + std::string(100, 'x');
  fs::path dir = Folder("bomb");
  fs::path file = dir / "ZQ8.tmp";
  Write(file, stored);
  std::string why;
  EXPECT_EQ(BzDecompressFile(file.string(), &why, 3000000), 0);
  EXPECT_EQ(why, "解压后超过 3000000 字节,大于图库能存放的最大图形");
  EXPECT_EQ(Read(file), stored);
  EXPECT_EQ(Names(dir), std::set<std::string>{"ZQ8.tmp"});

  // Exactly as large as allowed is still a drawing.
  Write(file, megabyte + megabyte + megabyte);
  EXPECT_EQ(BzDecompressFile(file.string(), &why, 3000000), 1) << why;
  EXPECT_EQ(fs::file_size(file), 3000000u);
}

// Each conversion as every save: each failing write, flush, rename and close keeps the file as it
// was, leaves nothing beside it and says why.
TEST(BzFile, EveryFailingCallOfAConversionKeepsTheFile) {
  const fs::path dir = Folder("faults");
  const fs::path file = dir / "item.dxf";
  const std::string plain = Drawing(250000), packed = Packed(plain);
  for (const bool compress : {true, false}) {
    SCOPED_TRACE(compress ? "compress" : "decompress");
    const std::string before = compress ? plain : packed;
    Write(file, before);
    testsupport::ForEverySaveFault(
        [&] {
          std::string why;
          const bool done =
              (compress ? BzCompressFile(file.string(), &why) : BzDecompressFile(file.string(), &why)) == 1;
          return testsupport::SaveAttempt{done, why};
        },
        [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
          const std::string now = Read(file);
          EXPECT_TRUE(a.saved ? now != before : now == before);
          EXPECT_EQ(Names(dir), std::set<std::string>{"item.dxf"});
          Write(file, before);
        },
        {dir});
  }
}
