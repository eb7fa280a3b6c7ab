#pragma once
// What the model editors' tests share: the generated transom texts, and a fixture that opens a
// model text in an editor, lists an object's items and checks one property edit against the text
// OK writes.
#include <gtest/gtest.h>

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
    EXPECT_TRUE(editor->Save()) << editor->Message();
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
