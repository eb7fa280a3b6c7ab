#pragma once
// What the model editors' tests share: the generated transom texts, and a fixture that opens a
// model text in an editor, lists an object's items and checks one property edit against the text
// OK writes.
#include <gtest/gtest.h>
#include <iobase/PoleDataIOInfo.h>
#include <panelaid/BeamSolver.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// The model text the kernel generates for transom kind 1..12.
inline std::string GeneratedTransomText(int kind) {
  char name[64];
  std::snprintf(name, sizeof name, "/platform/iobase/tests/data/transom_kind%02d.txt", kind);
  std::ifstream in(std::string(LUMORA_SOURCE_DIR) + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

template <class Editor>
class ModelEditorTest : public ::testing::Test {
 protected:
  std::string Saved() {
    EXPECT_TRUE(editor->SaveModel()) << editor->Message();
    return editor->Text();
  }
  // "group/name=value;" of each item of an object, "(ro)" after a read-only one.
  std::string Items(long id) {
    std::string s;
    for (const auto& p : editor->ShowObjectProperties(id))
      s += p.group + "/" + p.name + "=" + p.value + (p.readOnly ? "(ro)" : "") + ";";
    return s;
  }
  // Edits item |item| of object |id| in the opened |text|: accepted when |from| is not empty,
  // and then OK writes |text| with |from| replaced by |to|; refused with a reason otherwise, and
  // OK writes |text| unchanged.
  void ExpectEdit(const std::string& text, long id, int item, const char* value, const char* from, const char* to) {
    SCOPED_TRACE(std::to_string(item) + " " + value);
    editor->ShowObjectProperties(id);
    const bool accepted = editor->SetProperty(item, value);
    EXPECT_EQ(accepted, *from != '\0') << editor->Message();
    EXPECT_EQ(accepted, editor->Message().empty());
    std::string expected = text;
    if (accepted) expected.replace(expected.find(from), std::string(from).size(), to);
    EXPECT_EQ(Saved(), expected);
  }
  std::unique_ptr<Editor> editor;
};


// A node inside an element does not change the member's statics: |split| (|unsplit|, whose nodes
// 0 and 1 are the member's ends, with node 2 added inside an element) solved with node 2 freed
// carries 2 kN/m across, 1 kN/m along and 3 kN across at 1 m on the same reactions as |unsplit|,
// and its largest moment and deflection agree up to where the solver samples the sections.
inline void ExpectSameStatics(const std::string& unsplit, const std::string& split, double length) {
  using panelaid::BeamLoad;
  const auto solve = [length](const std::string& text, bool freeNode2) {
    CXPoleDataIOInfo model;
    EXPECT_TRUE(model.ReadData(text)) << model.ErrorText();
    if (freeNode2 && model.nodes.size() > 2) model.nodes[2].fixX = model.nodes[2].fixY = model.nodes[2].fixR = 0;
    const panelaid::BeamSolver solver(model, 206000, 2e6, 800);
    return solver.Solve({{BeamLoad::Kind::Transverse, 2, 0, length, 0},
                         {BeamLoad::Kind::Axial, 1, 0, length, 0},
                         {BeamLoad::Kind::Transverse, 3, 1, 1, 0}});
  };
  panelaid::BeamResult before, after;
  ASSERT_NO_THROW(before = solve(unsplit, false));
  ASSERT_NO_THROW(after = solve(split, true));
  ASSERT_EQ(after.reactionT.size(), 3u);
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE("node " + std::to_string(n));
    EXPECT_NEAR(after.reactionT[n], before.reactionT[n], 1e-9);
    EXPECT_NEAR(after.reactionA[n], before.reactionA[n], 1e-9);
    EXPECT_NEAR(after.reactionM[n], before.reactionM[n], 1e-9);
  }
  EXPECT_EQ(after.reactionT[2], 0);
  EXPECT_NEAR(after.maxMoment, before.maxMoment, 1e-3 * before.maxMoment);
  EXPECT_NEAR(after.maxDeflection, before.maxDeflection, 1e-3 * before.maxDeflection);
}
