// The shared rich text control on a virtual display: pasted and imported text brought to the
// drawing texts' model, the selection exchanged as RTF, the context menu's states, carets made
// into raised characters, the undo rule and the wrap width.
#include <filesystem>
#include <fstream>
#include <tuple>

#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include <wx/clipbrd.h>
#include <wx/dcgraph.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "LayoutDC.h"
#include "NewRichEditCtrl.h"

using namespace linewright::richedit;
using lumora::testing::WaitIdle;

namespace {

struct Window {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "richedit", wxDefaultPosition, wxSize(700, 300));
  CNewRichEditCtrl* edit = new CNewRichEditCtrl(frame, wxID_ANY);
  Window() {
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(edit, 1, wxEXPAND);
    frame->SetSizer(s);
    frame->Show();
    edit->SetDefaultCharFormat();
    EXPECT_TRUE(lumora::testing::WaitShown(frame));
  }
  ~Window() { frame->Destroy(); }
  RunFormat at(long pos) const {
    wxRichTextAttr a;
    edit->GetStyle(pos, a);
    return CNewRichEditCtrl::FormatOf(a);
  }
  void write(const std::string& text, RunFormat f) {
    edit->BeginStyle(CNewRichEditCtrl::AttrOf(f));
    edit->WriteText(wxString::FromUTF8(text));
    edit->EndStyle();
  }
};

RunFormat format(const char* face, int halfPoints, bool bold = false) {
  RunFormat f;
  f.face = face;
  f.halfPoints = halfPoints;
  f.bold = bold;
  return f;
}

TEST(RichEditControl, NormalisingKeepsTheModelsFacesHeightClassesAndEffects) {
  Window w;
  // Characters as a word processor's paste leaves them: a third face, bold, 13, 10 and 5 points,
  // the symbol face, a raised character.
  w.write("A", format("DejaVu Serif", 26, true));
  w.write("B", format("宋体", 20, true));
  w.write("C", format("DejaVu Serif", 10));
  w.write("!", format("小符号", 20));
  RunFormat raised = format("Arial", 20);
  raised.superscript = true;
  raised.underline = true;
  w.write("2", raised);
  w.edit->NormalizeRange(0, 5);
  struct {
    long pos;
    const char* face;
    int halfPoints;
  } expected[] = {{0, "宋体", 26}, {1, "宋体", 20}, {2, "宋体", 16}, {3, "小符号", 20}, {4, "宋体", 20}};
  for (auto e : expected) {
    const RunFormat f = w.at(e.pos);
    EXPECT_EQ(f.face, e.face) << e.pos;
    // 250 twips show as 13 points, 160 as 8: the control takes whole points.
    EXPECT_EQ(f.halfPoints, e.halfPoints) << e.pos;
    EXPECT_FALSE(f.bold) << e.pos;
    EXPECT_EQ(f.colour, kBlue) << e.pos;
  }
  EXPECT_TRUE(w.at(4).superscript);
  EXPECT_TRUE(w.at(4).underline);
  // The selection stays on the last character handled.
  EXPECT_EQ(w.edit->GetSelectionRange(), wxRichTextRange(4, 5));
}

TEST(RichEditControl, PlainTextPasteTakesTheModelAtTheInsertionPoint) {
  Window w;
  w.write("ab", format("宋体", 20));
  w.edit->SetInsertionPoint(1);
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8("立柱")));
  wxTheClipboard->Close();
  w.edit->Paste();
  EXPECT_EQ(w.edit->GetValue(), wxString::FromUTF8("a立柱b"));
  for (long p : {1L, 2L}) {
    const RunFormat f = w.at(p);
    EXPECT_EQ(f.face, "宋体");
    EXPECT_EQ(f.halfPoints, 20);
    EXPECT_FALSE(f.bold);
    EXPECT_EQ(f.colour, kBlue);
  }
  EXPECT_EQ(w.edit->GetInsertionPoint(), 3);
}

TEST(RichEditControl, TheSelectionGoesOutAndComesBackAsRtf) {
  Window w;
  RunFormat big = format("宋体", 26);
  big.underline = true;
  w.write("幕墙", format("宋体", 20));
  w.write("M", big);
  w.write("!", format("小符号", 16));
  w.edit->SetSelection(1, 4);
  const std::string rtf = w.edit->GetSelRTF();
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  w.edit->SetSelection(4, 4);
  ASSERT_TRUE(w.edit->ReplaceSelRTF(rtf));
  EXPECT_EQ(w.edit->GetValue(), wxString::FromUTF8("幕墙M!墙M!"));
  for (long p = 1; p < 4; ++p) EXPECT_EQ(w.at(p + 3), w.at(p)) << p;
  EXPECT_FALSE(w.edit->ReplaceSelRTF("not rtf"));

  // A file: what cannot be read is refused, RTF is streamed in at the selection.
  const auto dir = std::filesystem::temp_directory_path() / "richedit_gui_test";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "a.rtf") << "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 Arial;}}\\f0\\fs30\\b \\'d6\\'d0}";
  w.edit->SelectAll();
  EXPECT_FALSE(w.edit->StreamInFile((dir / "missing.rtf").string()));
  EXPECT_TRUE(w.edit->StreamInFile((dir / "a.rtf").string()));
  EXPECT_EQ(w.edit->GetValue(), wxString::FromUTF8("中"));
  EXPECT_TRUE(w.at(0).bold);
  EXPECT_EQ(w.at(0).halfPoints, 30);
  std::filesystem::remove_all(dir);
}

TEST(RichEditControl, ContextMenuStates) {
  Window w;
  auto enabled = [&](int id) {
    for (const auto& item : w.edit->ContextMenuItems())
      if (item.id == id) return item.enabled;
    ADD_FAILURE() << id;
    return false;
  };
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->Clear();
  wxTheClipboard->Close();
  // Empty text, empty clipboard.
  EXPECT_FALSE(enabled(wxID_SELECTALL));
  EXPECT_FALSE(enabled(wxID_PASTE));
  EXPECT_FALSE(enabled(CNewRichEditCtrl::kGoTo));
  EXPECT_TRUE(enabled(CNewRichEditCtrl::kSelectLine));
  w.write("line one\nline two", format("宋体", 20));
  w.edit->SetSelection(0, 4);
  EXPECT_TRUE(enabled(wxID_COPY));
  EXPECT_FALSE(enabled(wxID_CUT));  // cut also wants something on the clipboard
  EXPECT_TRUE(enabled(CNewRichEditCtrl::kGoTo));
  w.edit->Copy();
  EXPECT_TRUE(enabled(wxID_CUT));
  EXPECT_TRUE(enabled(wxID_PASTE));
  w.edit->SetSelection(3, 3);
  EXPECT_FALSE(enabled(wxID_COPY));
  EXPECT_FALSE(enabled(wxID_CUT));
  const auto items = w.edit->ContextMenuItems();
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0].text, "撤消(&U)\tCtrl+Z");
  EXPECT_EQ(items[6].text, "转到...\tCtrl+G");

  // Select line: from the line's first character to the next line's.
  w.edit->SetInsertionPoint(11);
  w.edit->SelectLine();
  EXPECT_EQ(w.edit->GetStringSelection(), "line two");
  w.edit->SetInsertionPoint(2);
  w.edit->SelectLine();
  EXPECT_EQ(w.edit->GetStringSelection(), "line one\n");
}

TEST(RichEditControl, UndoOnAnUnmodifiedControlEmptiesTheHistory) {
  Window w;
  w.write("abc", format("宋体", 20));
  ASSERT_TRUE(w.edit->CanUndo());
  w.edit->DiscardEdits();
  w.edit->Undo();
  EXPECT_EQ(w.edit->GetValue(), "abc");
  EXPECT_FALSE(w.edit->CanUndo());
  w.write("d", format("宋体", 20));
  w.edit->Undo();
  EXPECT_EQ(w.edit->GetValue(), "abc");
}

TEST(RichEditControl, CaretsBecomeRaisedCharactersInTheView) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(500, 200));
  auto* view = new CNewRichEditView(frame);
  frame->Show();
  view->ShowText("面积: 12.3cm^2 x^^y end^");
  EXPECT_EQ(view->GetValue(), wxString::FromUTF8("面积: 12.3cm2 x^y end"));
  auto raised = [&](long p) {
    wxRichTextAttr a;
    view->GetStyle(p, a);
    return CNewRichEditCtrl::FormatOf(a).superscript;
  };
  EXPECT_TRUE(raised(10));  // the 2 of cm2
  EXPECT_FALSE(raised(9));
  EXPECT_TRUE(raised(13));  // the caret left of x^^y
  EXPECT_FALSE(raised(14));
  EXPECT_EQ(view->GetInsertionPoint(), 0);
  frame->Destroy();
}

TEST(RichEditControl, TheWrapWidthFollowsTheCharactersPerLine) {
  Window w;
  std::string words;
  for (int i = 0; i < 12; ++i) words += "abcd ";
  w.write(words, format("宋体", 20));
  w.edit->SetCharsPerLine(20);
  const int narrow = w.edit->LineWidthPixels();
  w.edit->SetCharsPerLine(40);
  EXPECT_NEAR(w.edit->LineWidthPixels(), 2 * narrow, 2);
  w.edit->SetCharsPerLine(20);
  ASSERT_TRUE(WaitIdle());
  // 60 characters at about 20 a line (the sample's average width, slightly narrowed) wrap into
  // three or four lines.
  const int lines = w.edit->GetBuffer().GetLineCount();
  EXPECT_GE(lines, 3);
  EXPECT_LE(lines, 4);
}


// Runs inserted in one piece land as the control's own writing would place them: at the caret
// in the middle of a paragraph, over a selection, across paragraph ends, with empty paragraphs
// and a last run with or without its paragraph end.
TEST(RichEditControl, RunsGoInWhereTheCaretIsAsOneUndoableStep) {
  Window w;
  const RunFormat plain = format("宋体", 20), bold = format("黑体", 30, true);
  struct Case {
    const char* what;
    long from, to;  // the selection replaced
    std::vector<TextRun> runs;
    const char* after;
  };
  const Case cases[] = {
      {"inside a paragraph", 2, 2, {{"ab", bold}}, "XYabZ\nW"},
      {"over a selection", 1, 4, {{"a", bold}, {"b", plain}}, "XabW"},
      {"across paragraphs", 3, 3, {{"a\n\n", bold}, {"b\nc", plain}}, "XYZa\n\nb\nc\nW"},
      {"ending a paragraph", 0, 0, {{"a\n", bold}}, "a\nXYZ\nW"},
      {"at the end", 5, 5, {{"\na", plain}, {"b", bold}}, "XYZ\nW\nab"},
  };
  for (const Case& c : cases) {
    w.edit->Clear();
    w.write("XYZ\nW", plain);
    w.edit->GetCommandProcessor()->ClearCommands();
    w.edit->SetSelection(c.from, c.to);
    if (c.from == c.to) w.edit->SetInsertionPoint(c.from);
    ASSERT_TRUE(w.edit->ReplaceSelRTF(writeRtf(c.runs))) << c.what;
    EXPECT_EQ(w.edit->GetValue().utf8_string(), c.after) << c.what;
    // The caret stands after what went in, whose characters have their formats.
    size_t length = 0;
    for (const TextRun& r : c.runs) length += wxString::FromUTF8(r.text).length();
    EXPECT_EQ(w.edit->GetInsertionPoint(), c.from + long(length)) << c.what;
    long p = c.from;
    for (const TextRun& r : c.runs)
      for (wxUniChar ch : wxString::FromUTF8(r.text)) {
        if (ch != '\n') {
          const RunFormat f = w.at(p);
          EXPECT_EQ(f.face, r.format.face) << c.what << " at " << p;
          EXPECT_EQ(f.halfPoints, r.format.halfPoints) << c.what << " at " << p;
          EXPECT_EQ(f.bold, r.format.bold) << c.what << " at " << p;
        }
        ++p;
      }
    // One undo takes the insertion back (and the deleted selection with the next).
    w.edit->wxRichTextCtrl::Undo();
    if (c.from != c.to) w.edit->wxRichTextCtrl::Undo();
    EXPECT_EQ(w.edit->GetValue().utf8_string(), "XYZ\nW") << c.what;
  }
}

// A file of thousands of runs and paragraphs is one insertion into the buffer, not one per run
// (each of which renumbered and laid out everything after it); what the control writes of a
// document larger than any file it accepts reads back whole.
TEST(RichEditControl, ALargeDocumentIsOneInsertionAndComesBackWhole) {
  Window w;
  std::vector<TextRun> runs;
  for (int i = 0; i < 6000; ++i) runs.push_back({i % 3 ? "幕墙" : "立柱\n", format("宋体", 20, i % 2)});
  runs.push_back({std::string(2000, '\n'), format("宋体", 20)});
  const auto dir = std::filesystem::temp_directory_path() / "richedit_large";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "large.rtf", std::ios::binary) << writeRtf(runs);
  w.edit->GetCommandProcessor()->ClearCommands();
  ASSERT_TRUE(w.edit->StreamInFile((dir / "large.rtf").string()));
  // A file past a limit is refused before any of it is laid out, naming the limit, and leaves
  // the text as it was.
  const std::string before = w.edit->GetValue().utf8_string();
  runs.push_back({std::string(RtfLimits().maxParagraphs, '\n'), format("宋体", 20)});
  std::ofstream(dir / "larger.rtf", std::ios::binary) << writeRtf(runs);
  std::string why;
  EXPECT_FALSE(w.edit->StreamInFile((dir / "larger.rtf").string(), &why));
  EXPECT_EQ(why, "段落超过 " + std::to_string(RtfLimits().maxParagraphs) + " 段的上限");
  EXPECT_EQ(w.edit->GetValue().utf8_string(), before);
  runs.pop_back();
  std::filesystem::remove_all(dir);
  const wxList& commands = w.edit->GetCommandProcessor()->GetCommands();
  ASSERT_EQ(commands.GetCount(), 1u);
  EXPECT_EQ(static_cast<wxRichTextCommand*>(commands.GetFirst()->GetData())->GetActions().GetCount(), 1u);
  EXPECT_EQ(w.edit->GetNumberOfLines(), 2000 + 2000 + 1);
  // 立柱 plain, 幕墙 bold, 幕墙 plain, 立柱 bold, …
  for (long p : {0L, 3L, 5L, 7L}) EXPECT_EQ(w.at(p).bold, p == 3 || p == 7) << p;

  // Over 16 MB of RTF: 2.1 million characters written as \uN escapes.
  w.edit->Clear();
  const std::string line = [] {
    std::string s;
    for (int i = 0; i < 1000; ++i) s += "幕";
    return s + "\n";
  }();
  std::string text;
  for (int i = 0; i < 2100; ++i) text += line;
  w.edit->WriteText(wxString::FromUTF8(text));
  w.edit->SelectAll();
  const std::string rtf = w.edit->GetSelRTF();
  ASSERT_GT(rtf.size(), RtfLimits().maxBytes);
  w.edit->Clear();
  ASSERT_TRUE(w.edit->ReplaceSelRTF(rtf, &why)) << why;
  EXPECT_EQ(w.edit->GetValue().utf8_string(), text);
}

// A paragraph of many runs is laid out in batches of runs, line for line as the toolkit lays out
// the whole paragraph: the same ranges, places, sizes and descents at every batch size, words
// wrapped at their spaces and ideographs anywhere, and the text and its formats kept.
TEST(RichEditLayout, ALongParagraphInBatchesIsTheToolkitsLayout) {
  Window w;
  RunFormat struck = format("宋体", 20), plain = format("宋体", 20), raised = format("黑体", 26);
  struck.strike = true;
  raised.superscript = true;
  std::vector<TextRun> runs;
  for (int i = 0; i < 300; ++i)
    runs.push_back(
        {i % 3 ? "幕墙立柱横梁锚栓后置埋件焊缝钢化玻璃面板" : "Mullion at grid C, level 12: check ", i % 2   ? plain
                                                                                                     : i % 4 ? struck
                                                                                                             : raised});
  w.edit->SelectAll();
  ASSERT_TRUE(w.edit->ReplaceSelRTF(writeRtf(runs)));
  w.edit->SelectAll();
  const std::string rtf = w.edit->GetSelRTF();
  const wxString text = w.edit->GetValue();
  wxRichTextParagraph* para = w.edit->GetBuffer().GetParagraphAtPosition(0);
  ASSERT_NE(para, nullptr);
  ASSERT_GE(para->GetChildCount(), 300u);
  wxClientDC dc(w.edit);
  wxRichTextDrawingContext context(&w.edit->GetBuffer());
  const int style = wxRICHTEXT_FIXED_WIDTH | wxRICHTEXT_VARIABLE_HEIGHT;
  using Line = std::tuple<long, long, int, int, int, int, int>;
  auto lines = [&] {
    std::vector<Line> out;
    for (const wxRichTextLine* l : para->GetLines()) {
      const wxRichTextRange r = l->GetAbsoluteRange();
      out.emplace_back(r.GetStart(), r.GetEnd(), l->GetPosition().x, l->GetPosition().y, l->GetSize().x, l->GetSize().y,
                       l->GetDescent());
    }
    return out;
  };
  for (int width : {173, 420}) {
    const wxRect rect(0, 0, width, 1 << 20);
    para->wxRichTextParagraph::Layout(dc, context, rect, rect, style);
    const std::vector<Line> toolkit = lines();
    const wxSize size = para->GetCachedSize();
    ASSERT_GT(toolkit.size(), 100u);
    for (size_t pieces : {2, 7, 64}) {
      ASSERT_TRUE(LayoutInBatches(*para, dc, context, rect, rect, style, pieces)) << pieces;
      EXPECT_EQ(lines(), toolkit) << width << " px, " << pieces << " pieces a batch";
      EXPECT_EQ(para->GetCachedSize(), size) << width << " px, " << pieces << " pieces a batch";
      EXPECT_EQ(para->GetRange(), wxRichTextRange(0, long(text.length())));
    }
  }
  EXPECT_EQ(w.edit->GetValue(), text);
  w.edit->SelectAll();
  EXPECT_EQ(w.edit->GetSelRTF(), rtf);
  // A short paragraph is left to the toolkit.
  EXPECT_FALSE(LayoutInBatches(*para, dc, context, wxRect(0, 0, 300, 1000), wxRect(0, 0, 300, 1000), style, 5000));
}

// The layout measures text as the window's own DC does, character by character: what the
// control lays out, and so what it shows, is what the window's DC would make of it. Its own
// measures of ideographs are checked against the toolkit's for the first pieces of each font,
// so every text is measured again after the others, once those checks are past.
TEST(RichEditLayout, MeasuresTextAsTheWindowsOwnDC) {
  Window w;
  wxClientDC window(w.edit);
  wxGCDC own(window);
  linewright::richedit::LayoutDC layout(window, own);
  const wxString texts[] = {
      wxString::FromUTF8("幕"),
      wxString::FromUTF8("幕墙立柱横梁"),
      wxString::FromUTF8("幕幕幕墙墙墙结构胶宽度验算"),
      wxString::FromUTF8("钢化玻璃面板强度挠度验算满足要求不满足要求锚栓后置埋件焊缝"),
      wxString::FromUTF8("𠮷野家丼"),  // beyond the basic plane
      wxString::FromUTF8("立柱，第12段。"),
      wxString::FromUTF8("Mullion at grid C, level 12"),
      wxString::FromUTF8("AV Ta fi"),
  };
  struct Font {
    const char* face;
    double points;
    wxFontWeight weight;
    wxFontStyle style;
  };
  // A raised or lowered piece's font is two thirds of its base, and new for every piece.
  const Font fonts[] = {{"宋体", 10, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL},
                        {"宋体", 10 / 1.5, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL},
                        {"黑体", 13, wxFONTWEIGHT_BOLD, wxFONTSTYLE_NORMAL},
                        {"黑体", 13 / 1.5, wxFONTWEIGHT_BOLD, wxFONTSTYLE_NORMAL},
                        {"WenQuanYi Micro Hei", 9, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_ITALIC},
                        {"DejaVu Serif", 20, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL}};
  for (double scale : {1.0, 1.25}) {
    own.SetUserScale(scale, scale);
    layout.SetUserScale(scale, scale);
    for (int round = 0; round < 3; ++round)
      for (const Font& f : fonts)
        for (const wxString& text : texts) {
          wxFont font(wxFontInfo(f.points).FaceName(wxString::FromUTF8(f.face)).Weight(f.weight).Style(f.style));
          font.SetFractionalPointSize(f.points);
          own.SetFont(font);
          layout.SetFont(font);
          const std::string what = std::string(f.face) + " " + std::to_string(f.points) + " pt at " +
                                   std::to_string(scale) + ": " + text.utf8_string();
          wxArrayInt expected, measured;
          ASSERT_TRUE(own.GetPartialTextExtents(text, expected));
          ASSERT_TRUE(layout.GetPartialTextExtents(text, measured));
          ASSERT_EQ(measured.GetCount(), expected.GetCount()) << what;
          for (size_t i = 0; i < expected.GetCount(); ++i)
            EXPECT_EQ(measured[i], expected[i]) << what << " [" << i << "]";
          // The line's height and descent, from one character of the piece's font.
          for (const wxString& one : {wxString("X"), text.Left(1)}) {
            wxCoord x0 = 0, y0 = 0, d0 = 0, x1 = 0, y1 = 0, d1 = 0;
            own.GetTextExtent(one, &x0, &y0, &d0);
            layout.GetTextExtent(one, &x1, &y1, &d1);
            EXPECT_EQ(wxSize(x1, y1), wxSize(x0, y0)) << what << " " << one.utf8_string();
            EXPECT_EQ(d1, d0) << what << " " << one.utf8_string();
          }
        }
    // Their ideographs were measured by their advances, which agreed with the toolkit's measures.
    for (const Font& f : fonts) {
      wxFont font(wxFontInfo(f.points).FaceName(wxString::FromUTF8(f.face)).Weight(f.weight).Style(f.style));
      font.SetFractionalPointSize(f.points);
      EXPECT_TRUE(layout.MeasuresIdeographsAlone(font)) << f.face << " " << f.points << " pt at " << scale;
    }
  }
}

}  // namespace
