/*
 * Tests the document through its public methods: the record walks, the text form in both
 * directions, the refusal of damaged text and saving to a file under injected faults. The first
 * three work in memory with string streams. The last uses a directory of its own, which it removes
 * before and after the run.
 */
#include <femesh/FeInfoDocument.h>
#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>

#include <filesystem>
#include <fstream>

#include <sstream>

TEST(FeInfoDocument, WalksRecordsInOrderAndEndsWithNull) {
  CFeInfoDocument doc;
  EXPECT_EQ(doc.GetFeInfoDocumentObjectCount(), 0);
  EXPECT_EQ(doc.GetFirstNodeInfo(), nullptr);
  doc.AddNode(0, 0, 0);
  doc.AddNode(1, 0, 0, 0);
  // Only the first three positions are given; the vectors need not cover all twelve.
  doc.AddBoundary({1, 1, 1}, {0, 0, 0});
  doc.AddElement({0, 1, 1, 0});
  // The const reference selects the const overloads of the node walk, which the solver's non-const
  // access would otherwise hide.
  const CFeInfoDocument& c = doc;
  const CNodeInfo* n = c.GetFirstNodeInfo();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(c.GetNextNodeInfo(n)->X, 1.0);
  EXPECT_EQ(c.GetNextNodeInfo(c.GetNextNodeInfo(n)), nullptr);
  EXPECT_EQ(c.GetNextBoundary(c.GetFirstBoundary()), nullptr);
  EXPECT_EQ(c.GetFirstMaterial(), nullptr);
  EXPECT_EQ(doc.GetFeInfoDocumentObjectCount(), 4);
}

TEST(FeInfoDocument, TextFormRoundTripsEveryRecordAndResult) {
  CFeInfoDocument doc;
  doc.m_nIterCount = 17;
  CMaterial& m = doc.AddMaterial("glass");
  m.SetPropInfo("E", 72000);
  m.SetPropInfo("nu", 0.2);
  doc.AddBoundary({1, 0, 1}, {0.0, 0.0, 2.5});
  // One third has no short decimal form, so it comes back equal only if enough digits are written.
  doc.AddNode(0.1, 1.0 / 3.0, -2e-7, 0);
  doc.AddNode(5, 6, 7);
  doc.AddElement({0, 1, 1, 0}, "181");
  // Fills one slot in each node, a different one each time, so a result put into the wrong slot or
  // node shows up in the checks below.
  doc.NodeAt(1).m_StandardDeformation = {1, 2, 3, 4, 5, 6.5};
  doc.NodeAt(0).m_StandardStressBottom = {-1, 2, 0, 0.25, 0, 0};
  std::stringstream s;
  doc.Write(s);
  CFeInfoDocument back;
  std::string error;
  ASSERT_TRUE(back.Read(s, &error)) << error;
  EXPECT_EQ(back.m_nIterCount, 17);
  EXPECT_EQ(back.NodeAt(0).Y, 1.0 / 3.0);  // exact
  EXPECT_EQ(back.NodeAt(0).m_nBoundary, 0);
  EXPECT_EQ(back.NodeAt(1).m_StandardDeformation, doc.NodeAt(1).m_StandardDeformation);
  EXPECT_TRUE(back.NodeAt(1).m_DesignStress.empty());
  EXPECT_EQ(back.NodeAt(0).m_StandardStressBottom, doc.NodeAt(0).m_StandardStressBottom);
  EXPECT_TRUE(back.NodeAt(0).m_DesignStressBottom.empty());
  double nu = 0;
  ASSERT_TRUE(back.GetFirstMaterial()->GetPropInfo("nu", nu));
  EXPECT_EQ(nu, 0.2);
  EXPECT_EQ(back.GetFirstBoundary()->m_Values[2], 2.5);
  EXPECT_EQ(back.GetFirstElementInfo()->m_Nodes, (std::vector<int>{0, 1, 1, 0}));
}

TEST(FeInfoDocument, DamagedTextIsRejectedWithTheLineAndLeavesTheDocumentEmpty) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"", "line 0"},
      {"FEMESH 2\nEND\n", "line 1"},
      {"FEMESH 1\nNODE 1 2\nEND\n", "line 2"},
      {"FEMESH 1\nNODE 1 2 inf 0\nEND\n", "line 2"},
      {"FEMESH 1\nBOUNDARY 13 1 0\nEND\n", "line 2"},
      {"FEMESH 1\nPROP E 1\nEND\n", "line 2"},
      {"FEMESH 1\nELEMENT 181 2 0\nEND\n", "line 2"},
      {"FEMESH 1\nRESULT 0 DS 1 2 3 4 5 6\nEND\n", "result of a missing node"},
      {"FEMESH 1\nNODE 0 0 0 -1\n", "END missing"},
      {"FEMESH 1\nWHAT\nEND\n", "line 2"},
  };
  for (const auto& c : cases) {
    CFeInfoDocument doc;
    // Gives the document content beforehand, so the final count of 0 shows that a failed read also
    // drops what was there earlier.
    doc.AddNode(1, 1, 1);
    std::istringstream in(c.text);
    std::string error;
    EXPECT_FALSE(doc.Read(in, &error)) << c.text;
    // The expected text is any part of the message; two cases look for the reason instead of a
    // line number.
    EXPECT_NE(error.find(c.line), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(doc.GetFeInfoDocumentObjectCount(), 0);
  }
}

// A document saved to a file as every save: each failing call keeps the previous file, leaves
// nothing beside it and says why.
TEST(FeInfoDocument, EveryFailingCallOfASaveKeepsThePreviousFile) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on at the same time out of each other's directory.
  const fs::path dir = fs::path(::testing::TempDir()) / ("femesh-faults-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "panel.fe";
  CFeInfoDocument doc;
  // Gives close to 60,000 characters of text, about 20 for each node line.
  for (int i = 0; i < 3000; ++i) doc.AddNode(i, 2.0 * i, 0);
  testsupport::ForEverySaveFaultOf(file,
                                   [&] {
                                     // One attempt is one complete save, reported with both its
                                     // result and its message so the two can be judged together.
                                     std::string why;
                                     const bool saved = doc.WriteFile(file.string(), &why);
                                     return testsupport::SaveAttempt{saved, why};
                                   },
                                   {dir});
  fs::remove_all(dir);
}
