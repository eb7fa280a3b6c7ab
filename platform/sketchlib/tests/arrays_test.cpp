#include <sketchlib/QUNMemFile.h>
#include <sketchlib/ValueArrays.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

TEST(ValueArrays, StringListAsTheOptionListsUseIt) {
  QUNStringArray names(0, 8);
  EXPECT_EQ(names.append("Q235"), 0);
  EXPECT_EQ(names.append("Q345"), 1);
  EXPECT_EQ(names.append("Q235"), 2);
  int position = -7;
  struct Case {
    const char* text;
    int start;
    bool found;
    int position;
  } cases[] = {{"Q235", 0, true, 0}, {"Q235", 1, true, 2}, {"Q345", 2, false, -1}, {"6063-T5", 0, false, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(names.find(c.text, position, c.start), c.found) << c.text << " from " << c.start;
    EXPECT_EQ(position, c.position) << c.text << " from " << c.start;
  }
  const QUNStringArray copy = names;
  names.removeAt(0);
  names[0] = "changed";
  EXPECT_EQ(copy.at(0), "Q235");
  EXPECT_EQ(copy[1], "Q345");
  EXPECT_EQ(names.last(), "Q235");
  names.setLogicalLength(0);
  EXPECT_EQ(names.length(), 0);
  EXPECT_EQ(copy.length(), 3);
}

TEST(ValueArrays, NumbersAndRows) {
  QUNDoubleArray loads;
  loads.append(1.4);
  loads.append(-0.8);
  QUNDoubleArray more;
  more.append(2.5);
  loads.append(more);
  EXPECT_EQ(loads.length(), 3);
  EXPECT_TRUE(loads.contains(-0.8));
  EXPECT_FALSE(loads.contains(-0.8000001));
  loads.removeLast();
  EXPECT_DOUBLE_EQ(loads.last(), -0.8);

  QUNIntArray flags(0, 8);
  for (int v : {5, 1, 3}) flags.append(v);
  flags.sort();
  EXPECT_EQ(std::vector<int>(flags.begin(), flags.end()), (std::vector<int>{1, 3, 5}));

  QUNADoubleArray plan;
  plan.append(loads);
  plan.append(QUNDoubleArray());
  QUNADoubleArray copy(plan);
  plan[0][0] = 99;
  EXPECT_DOUBLE_EQ(copy[0][0], 1.4);  // rows are copied deeply
  EXPECT_EQ(copy[1].length(), 0);
  int row = -1;
  EXPECT_TRUE(copy.find(loads, row));
  EXPECT_EQ(row, 0);
}

TEST(QUNMemFile, WriteSeekReadAndText) {
  QUNMemFile file(nullptr, 0);
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_STREQ(file.GetBuffer(), "");
  file.fputs("{\\rtf1 ");
  file.fputs("text}");
  EXPECT_STREQ(file.GetBuffer(false), "{\\rtf1 text}");
  EXPECT_EQ(file.fputs(nullptr), EOF);

  EXPECT_EQ(file.Seek(2, 0), 2);
  char part[4] = {};
  EXPECT_EQ(file.Read(part, 3), 3u);
  EXPECT_EQ(std::string(part, 3), "rtf");
  EXPECT_EQ(file.Seek(-2, 2), 10);
  EXPECT_EQ(file.Read(part, 4), 2u);  // short read at the end
  EXPECT_EQ(file.Read(part, 4), 0u);
  EXPECT_EQ(file.Seek(-1, 0), -1);
  EXPECT_EQ(file.Seek(0, 7), -1);
  EXPECT_EQ(file.GetPosition(), 12u);

  // Writing past the end fills the gap with zero bytes and keeps the terminator.
  EXPECT_EQ(file.Seek(14, 0), 14);
  file.Write("!", 1);
  EXPECT_EQ(file.GetLength(), 15u);
  EXPECT_EQ(file.GetBuffer()[12], '\0');
  EXPECT_EQ(file.GetBuffer()[14], '!');
  EXPECT_EQ(file.GetBuffer()[15], '\0');

  const char bytes[] = {'a', '\0', 'b'};
  QUNMemFile over(bytes, sizeof bytes);
  EXPECT_EQ(over.GetLength(), 3u);
  EXPECT_TRUE(over.Open());
  char read[3];
  EXPECT_EQ(over.Read(read, 3), 3u);
  EXPECT_EQ(std::memcmp(read, bytes, 3), 0);
  QUNMemFile moved(std::move(over));
  EXPECT_EQ(over.GetLength(), 0u);
  EXPECT_EQ(moved.GetLength(), 3u);
}

// Taking bytes where they lie is what an archive reads with: it gives a run only when all of it
// is there, and a refusal leaves the position for the checked read to report.
TEST(QUNMemFile, TakeGivesWholeRunsOrNothing) {
  QUNMemFile file("abcdef", 6);
  const char* at = file.Take(4);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(std::string(at, 4), "abcd");
  EXPECT_EQ(file.GetPosition(), 4u);
  EXPECT_EQ(file.Take(3), nullptr);  // two remain
  EXPECT_EQ(file.GetPosition(), 4u);
  at = file.Take(2);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(std::string(at, 2), "ef");
  EXPECT_NE(file.Take(0), nullptr);  // at the end, nothing is still a whole run
  EXPECT_EQ(file.Seek(9, 0), 9);     // past the end
  EXPECT_EQ(file.Take(0), nullptr);
  EXPECT_EQ(file.Take(1), nullptr);
  EXPECT_EQ(file.GetPosition(), 9u);
}

// A file that was never more than empty holds no bytes at all; it still reads, views, takes and
// grows as any empty file does, whichever way it came to be empty.
TEST(QUNMemFile, EmptyFilesBehaveAsEmptyFiles) {
  QUNMemFile source("xyz", 3), assigned("old", 3);
  QUNMemFile moved(std::move(source));
  assigned = QUNMemFile("new", 3);
  QUNMemFile target;
  target = std::move(moved);
  QUNMemFile made, reserved(0), assignedNothing, emptiedByAssigning("full", 4);
  assignedNothing.Assign("", 0);
  emptiedByAssigning.Seek(3, 0);
  emptiedByAssigning.Assign(nullptr, 0);
  for (QUNMemFile* file : {&made, &reserved, &source, &moved, &assignedNothing, &emptiedByAssigning}) {
    const QUNMemFile& constant = *file;
    EXPECT_EQ(file->GetLength(), 0u);
    EXPECT_STREQ(constant.GetBuffer(), "");
    EXPECT_TRUE(file->View().empty());
    ASSERT_NE(file->Take(0), nullptr);  // nothing is a whole run of an empty file
    EXPECT_EQ(file->Take(1), nullptr);
    char byte = 'q';
    EXPECT_EQ(file->Read(&byte, 1), 0u);
    EXPECT_EQ(file->Seek(0, 2), 0);
    EXPECT_STREQ(file->GetBuffer(), "");
    EXPECT_EQ(file->Seek(2, 0), 2);
    file->Write("ab", 2);
    EXPECT_EQ(std::string(constant.GetBuffer(), 5), std::string("\0\0ab\0", 5));
    file->SetLength(1);
    EXPECT_EQ(file->GetLength(), 1u);
    EXPECT_EQ(file->GetBuffer()[1], '\0');
  }
  EXPECT_EQ(std::string(target.View()), "xyz");
  EXPECT_EQ(std::string(assigned.View()), "new");
}

TEST(QUNIOFileBase, ReadsBackWhatItWrote) {
  const auto path = std::filesystem::temp_directory_path() / ("qunio_" + std::to_string(::getpid()) + ".bin");
  {
    QUNIOFileBase out;
    ASSERT_TRUE(out.Open(path.c_str(), "wb"));
    EXPECT_EQ(out.Write("slide-bytes", 11, 1), 1u);
    EXPECT_TRUE(out.Close());
  }
  QUNIOFileBase in;
  EXPECT_EQ(in.Size(), -1);
  ASSERT_TRUE(in.Open(path.c_str(), "rb"));
  EXPECT_EQ(in.Size(), 11);
  QUNMemFile memory(static_cast<std::size_t>(in.Size()));
  memory.SetLength(11);
  EXPECT_EQ(in.Read(memory.GetBuffer(), 11, 1), 1u);
  EXPECT_EQ(in.Read(memory.GetBuffer(), 1, 1), 0u);
  EXPECT_STREQ(memory.GetBuffer(), "slide-bytes");
  in.Close();
  std::filesystem::remove(path);
  EXPECT_FALSE(in.Open((path.string() + ".missing").c_str(), "rb"));
}

}  // namespace
