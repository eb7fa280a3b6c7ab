// The multi-line text editor's window on a virtual display: coded texts go into the rich text
// control with their formats and come out as the same codes after a trip through the drawing,
// and MRICHEDIT in the host's window opens the editor on a picked text group with its formats
// drawn (underline, symbol font, heights), checked on the screen.
#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "CadWindow.h"
#include "LineKit.h"
#include "ReditCommand.h"
#include "ReditDialog.h"
#include "arx/AcAp.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEdModule.h"
#include "arx/AcTextMetrics.h"
#include "winapi/Profile.h"

namespace fs = std::filesystem;
using namespace linewright::text;
using lumora::testing::DestroyAndWait;
using lumora::testing::GrabScreen;
using lumora::testing::Repaint;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitFor;

namespace {

struct Editor : ::testing::Test {
  fs::path profile = fs::temp_directory_path() / ("redit_gui_" + std::to_string(::getpid()) + ".reg");
  AcDbDatabase db;
  void SetUp() override {
    arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(profile), "Lumora", "cadhost"));
    acDocManager->adoptDatabase(&db, "redit_gui.dxf");
    ArxEditor::instance().setDatabase(&db);
    LWRAPI::CreateTextStyle("HZ", "txt.shx", "gbcbig.shx", 0, 0, 0.8, 0, 0);  // a big-font style
  }
  void TearDown() override {
    acDocManager->closeAll();
    ArxEditor::instance().setDatabase(nullptr);
    arxSetAppProfile(nullptr);
    fs::remove(profile);
  }
  // A text group as the editor writes it, with the style given.
  AcDbObjectId group(const std::vector<std::string>& lines, const std::string& style) {
    AcDbObjectIdArray ids;
    for (size_t i = 0; i < lines.size(); ++i) {
      AcDbObjectId id;
      LWRAPI::Create_Text("0", style, "L", lines[i], AcGePoint3d(0, -5.0 * double(i), 0), 0, 3, 1, id);
      ids.push_back(id);
    }
    LWRAPI::CreateNewGroupN(kReditGroupDescription, kReditGroupPrefix, ids, 0);
    AcDbObjectId gid = LWRAPI::GetGroupName(openText(ids[0]).get(), kReditGroupMark);
    return gid;
  }
  std::unique_ptr<AcDbText, void (*)(AcDbText*)> openText(const AcDbObjectId& id) {
    AcDbText* t = nullptr;
    acdbOpenObject(t, id, AcDb::kForRead);
    return {t, [](AcDbText* p) {
              if (p) p->close();
            }};
  }
  // What the editor would open with: the group's lines, height and style.
  EditSource source(const AcDbObjectId& gid) {
    EditSource s;
    s.groupId = gid;
    AcDbGroup* g = nullptr;
    acdbOpenObject(g, gid, AcDb::kForRead);
    LWRAPI::StringArray lines;
    LWRAPI::GetAllText(g, lines, s.height, s.style);
    g->close();
    s.lines.assign(lines.begin(), lines.end());
    return s;
  }
};

// Editor -> drawing -> editor: every code and text kind comes back as it was.
TEST_F(Editor, TextCodesSurviveEditorDrawingEditorUnchanged) {
  const char* cases[] = {
      "%%c20@200",          "45%%d",          "%%p0.005",           "上%%u下划线%%u文字", "%%o上划线%%o文字",
      "含水率50%%%",        "玻璃幕墙立柱 Q235B", "%%130%%131%%132%%133", "H%%1422%%143O",       "%%145小%%144正常%%144大",
      "m%%1402%%141 面积",   "%%c12%%u@150%%u 双向",
  };
  for (const char* c : cases)
    for (const char* style : {"Standard", "HZ"}) {
      const AcDbObjectId gid = group({c, "第二行"}, style);
      EditSource first = source(gid);
      ReditForm f(ReditForm::kEdit);
      f.initialise(&first);
      {
        CReditDlg d(nullptr, f);
        d.tell = [](const std::string& m) { ADD_FAILURE() << m; };
        ASSERT_TRUE(d.Accept()) << c;
      }
      EXPECT_EQ(f.output, (std::vector<std::string>{c, "第二行"})) << c;
      WriteEditedTexts(first, f.output, f.height, f.style);
      // Read back and opened again: the same characters with the same formats.
      EditSource second = source(gid);
      EXPECT_EQ(second.lines, first.lines) << c;
      EXPECT_EQ(second.style, style);
      ReditForm g(ReditForm::kEdit);
      g.initialise(&second);
      CReditDlg d(nullptr, g);
      const auto paragraphs = d.Paragraphs();
      ASSERT_EQ(paragraphs.size(), 2u);
      EXPECT_EQ(paragraphs[0], readCodedLine(c)) << c;
      EXPECT_EQ(g.style, style);
    }
}

// A control code typed in the editor is written as typed, so that the text draws it as TEXT
// does (%%c12 as Ø12); a percent sign the text held as such ("%%%") stays one.
TEST_F(Editor, ATypedControlCodeIsKeptAsTyped) {
  ReditForm f(ReditForm::kNew);
  f.initialise();
  {
    CReditDlg d(nullptr, f);
    d.Editor()->WriteText("%%c12 50% %%%");
    d.tell = [](const std::string& m) { ADD_FAILURE() << m; };
    ASSERT_TRUE(d.Accept());
  }
  EXPECT_EQ(f.output, std::vector<std::string>{"%%c12 50%%% %%%"});
  EXPECT_EQ(arxtext::shownText(f.output[0]).text,
            "\xC3\x98"
            "12 50% %");
  const AcDbObjectId gid = group({"%%%%%%c12"}, "Standard");
  EditSource held = source(gid);
  ReditForm g(ReditForm::kEdit);
  g.initialise(&held);
  CReditDlg d(nullptr, g);
  d.tell = [](const std::string& m) { ADD_FAILURE() << m; };
  ASSERT_TRUE(d.Accept());
  EXPECT_EQ(g.output, std::vector<std::string>{"%%%%%%c12"});
}

TEST_F(Editor, FormatButtonsAndSymbolsWriteTheirCodes) {
  ReditForm f(ReditForm::kNew);
  f.initialise();
  CReditDlg d(nullptr, f);
  wxRichTextCtrl* e = d.Editor();
  e->WriteText("M");
  // Superscript while typing, then larger over it (superscript goes off), then plain again.
  d.Tools()->ToggleTool(CReditDlg::kSuperscript, true);
  d.PressFormat(FormatButton::Superscript);
  e->WriteText("2");
  d.Tools()->ToggleTool(CReditDlg::kSuperscript, false);
  d.PressFormat(FormatButton::Superscript);
  d.InsertSymbol(CReditDlg::kDiameter);
  e->WriteText("20");
  // Underline applied to a selection afterwards; the caret then goes to the end.
  e->WriteText(wxString::FromUTF8(" 钢筋"));
  e->SetSelection(6, 8);
  d.Tools()->ToggleTool(CReditDlg::kUnderline, true);
  d.PressFormat(FormatButton::Underline);
  e->SetInsertionPointEnd();
  e->WriteText("\t50%");
  d.tell = [](const std::string& m) { ADD_FAILURE() << m; };
  ASSERT_TRUE(d.Accept());
  // Typed after the underlined word, the tab and 50% carry on its underline to the line's end,
  // where the run needs no closing code; the tab is eight blanks.
  EXPECT_EQ(f.output, std::vector<std::string>{"M%%1402%%141%%c20 %%u钢筋        50%%%"});
  EXPECT_EQ(f.style, "qunstyle");
  EXPECT_EQ(f.spacing(), 0.67);

  // Find next on the only occurrence, already selected, selects it again; replace all counts.
  std::vector<std::string> told;
  d.tell = [&](const std::string& m) { told.push_back(m); };
  e->SetSelection(6, 8);
  EXPECT_TRUE(d.FindNext(wxString::FromUTF8("钢筋"), false, false));
  long from = 0, to = 0;
  e->GetSelection(&from, &to);
  EXPECT_EQ(from, 6);
  EXPECT_EQ(to, 8);
  EXPECT_EQ(d.ReplaceAll("0", "5", false, false), 2);
  EXPECT_EQ(d.ReplaceAll(wxString::FromUTF8("无此文字"), "x", false, false), 0);
  EXPECT_EQ(told, std::vector<std::string>{"共替换 2 处文字!"});  // no message for no hit

  // Fields: a bad height or too many characters per line are reset while typing.
  auto* height = static_cast<wxTextCtrl*>(d.FindWindow(CReditDlg::kHeight));
  auto* perLine = static_cast<wxTextCtrl*>(d.FindWindow(CReditDlg::kPerLine));
  height->SetValue("0.5");
  height->SetValue("1.2.3");
  EXPECT_EQ(height->GetValue(), "0.5");
  height->SetValue("1a");
  EXPECT_EQ(height->GetValue(), "0.5");
  perLine->SetValue("250");
  EXPECT_EQ(perLine->GetValue(), "40");
  // Tooltips from the string table; a control without an entry has none.
  EXPECT_EQ(height->GetToolTipText().utf8_string(), "文字字高");
  EXPECT_EQ(d.FindWindow(CReditDlg::kWordLibrary)->GetToolTipText().utf8_string(), "词库输入");
  EXPECT_EQ(d.FindWindow(CReditDlg::kStyle)->GetToolTip(), nullptr);
  EXPECT_EQ(d.Tools()->GetToolShortHelp(wxID_COPY).utf8_string(), "复制");
  // Every format and symbol tool shows a picture (something drawn on its white).
  for (int id = CReditDlg::kSuperscript; id <= CReditDlg::kDiameter; ++id) {
    const wxImage picture = d.Tools()->FindById(id)->GetNormalBitmap().ConvertToImage();
    int dark = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
      for (int x = 0; x < picture.GetWidth(); ++x) dark += picture.GetRed(x, y) < 128;
    EXPECT_GE(dark, 4) << "tool " << id - CReditDlg::kSuperscript;
  }
  // The panes: caret line and column, insert mode.
  e->SetInsertionPoint(2);
  d.UpdatePanes();
  EXPECT_EQ(d.StatusPanes()->PaneText(1), "行 1 列 3");
  EXPECT_EQ(d.StatusPanes()->PaneText(3), "插入");
  EXPECT_TRUE(d.StatusPanes()->Message().scrolling());
  EXPECT_EQ(d.StatusPanes()->Message().text(), "欢迎使用多行文字编辑");

  // Text import: an unreadable file is told; lines go in at the selection, each ended; a file
  // that is not UTF-8 is read as GBK (立柱 = C1A2 D6F9).
  told.clear();
  EXPECT_FALSE(d.ImportTextFile("/nonexistent/import.txt"));
  EXPECT_EQ(told, std::vector<std::string>{"文件打开失败!"});
  const fs::path utf8 = fs::temp_directory_path() / ("redit_import_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(utf8, std::ios::binary) << "第一行\r\n第二行\n";
  e->Clear();
  EXPECT_TRUE(d.ImportTextFile(utf8.string()));
  EXPECT_EQ(e->GetValue().utf8_string(), "第一行\n第二行\n");
  std::ofstream(utf8, std::ios::binary) << "\xC1\xA2\xD6\xF9";
  e->Clear();
  EXPECT_TRUE(d.ImportTextFile(utf8.string()));
  EXPECT_EQ(e->GetValue().utf8_string(), "立柱\n");
  fs::remove(utf8);
}

// An RTF file from a word processor goes in at the caret in the editor's model: its own face
// becomes 宋体 unless it is the symbol face, 14 points the larger class and 8 the smaller, bold
// goes, raised, underlined and struck-out (the overline code) characters stay, all blue.
TEST_F(Editor, AnRtfFileImportsInTheEditorsFormats) {
  ReditForm f(ReditForm::kNew);
  f.initialise();
  CReditDlg d(nullptr, f);
  std::vector<std::string> told;
  d.tell = [&](const std::string& m) { told.push_back(m); };
  auto* e = d.Editor();
  e->WriteText("A");
  const fs::path file = fs::temp_directory_path() / ("redit_import_" + std::to_string(::getpid()) + ".RTF");
  std::ofstream(file, std::ios::binary)
      << "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
         "{\\f1\\fnil\\fcharset134 \\'d0\\'a1\\'b7\\'fb\\'ba\\'c5;}{\\f2\\fnil\\fcharset134 SimSun;}}\n"
         "{\\colortbl ;\\red255\\green0\\blue0;}{\\info{\\author x}}\n"
         "\\pard\\f0\\fs28\\b\\cf1 M\\super 2\\nosupersub\\b0\\fs20  \\f1 !\\f2\\ul\\'c1\\'a2\\ulnone"
         "\\strike\\'d6\\'f9\\strike0\\par\n\\fs16 small}";
  e->GetCommandProcessor()->ClearCommands();
  EXPECT_TRUE(d.ImportFile(file.string()));
  fs::remove(file);
  EXPECT_TRUE(told.empty());
  // The formats are brought to the model as the runs go in: one insertion, no pass over every
  // character afterwards.
  EXPECT_EQ(e->GetCommandProcessor()->GetCommands().GetCount(), 1u);
  EXPECT_EQ(e->GetValue().utf8_string(), "AM2 !立柱\nsmall");
  const auto lines = d.Paragraphs();
  ASSERT_EQ(lines.size(), 2u);
  auto at = [&](size_t line, size_t i) { return lines[line].at(i); };
  EXPECT_EQ(at(0, 1).height, HeightClass::Larger);  // M: 14 points
  EXPECT_TRUE(at(0, 2).superscript);
  EXPECT_TRUE(at(0, 4).symbol);
  EXPECT_FALSE(at(0, 1).symbol);
  EXPECT_TRUE(at(0, 5).underline);
  EXPECT_FALSE(at(0, 6).underline);
  EXPECT_TRUE(at(0, 6).overline);
  EXPECT_EQ(at(1, 0).height, HeightClass::Smaller);
  for (long p : {1L, 4L, 6L}) {
    wxRichTextAttr a;
    ASSERT_TRUE(e->GetStyle(p, a));
    EXPECT_EQ(a.GetTextColour(), *wxBLUE) << p;
    EXPECT_NE(a.GetFontWeight(), wxFONTWEIGHT_BOLD) << p;
    EXPECT_EQ(a.GetFontFaceName().utf8_string(), p == 4 ? "小符号" : "宋体") << p;
  }

  // A file that cannot be read, is not RTF, is nested too deep or is too large is told with the
  // reason and changes nothing.
  EXPECT_FALSE(d.ImportFile("/nonexistent/import.rtf"));
  const fs::path bad = fs::temp_directory_path() / ("redit_bad_" + std::to_string(::getpid()) + ".rtf");
  for (const std::string& content : {std::string("plain text"), "{\\rtf1" + std::string(300, '{') + "x}",
                                     "{\\rtf1 " + std::string(16u << 20, 'x') + "}"}) {
    std::ofstream(bad, std::ios::binary | std::ios::trunc) << content;
    EXPECT_FALSE(d.ImportFile(bad.string()));
  }
  fs::remove(bad);
  EXPECT_EQ(told, (std::vector<std::string>{"文件打开失败:不能读取文件!", "文件打开失败:不是RTF文件!",
                                            "文件打开失败:RTF嵌套超过 200 层的上限!", "文件打开失败:文件过大, 超过 16 MB 的上限!"}));
  EXPECT_EQ(e->GetValue().utf8_string(), "AM2 !立柱\nsmall");
}

// ---- MRICHEDIT in the host's window ----

wxWindow* OpenEditor() {
  for (wxWindow* w : wxTopLevelWindows)
    if (dynamic_cast<CReditDlg*>(w) && w->IsShown()) return w;
  return nullptr;
}

bool isBlue(const wxImage& im, int x, int y) {
  return im.GetBlue(x, y) > 150 && im.GetRed(x, y) < 120 && im.GetGreen(x, y) < 120;
}

// Blue pixels in each column of a character's box, and in its rows.
struct Ink {
  int columns = 0, widestRow = 0;
};
Ink inkOf(const wxImage& im, const wxRect& r) {
  Ink ink;
  for (int x = r.x; x < r.GetRight() && x < im.GetWidth(); ++x)
    for (int y = r.y; y <= r.GetBottom() && y < im.GetHeight(); ++y)
      if (isBlue(im, x, y)) {
        ++ink.columns;
        break;
      }
  for (int y = r.y; y <= r.GetBottom() + 3 && y < im.GetHeight(); ++y) {
    int run = 0;
    for (int x = r.x; x < r.GetRight() && x < im.GetWidth(); ++x) run += isBlue(im, x, y);
    ink.widestRow = std::max(ink.widestRow, run);
  }
  return ink;
}

TEST_F(Editor, RichEditInTheWindowWritesTheTypedLinesWhereTheyAreDragged) {
  auto* frame = new CadFrame(&db);
  ASSERT_TRUE(ShowAndWait(frame));
  acedRegCmds()->addCommand("REDIT_GUI", "RICHEDIT", "FEDIT", 0, linewright::cmdRichEdit);
  int step = 0;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (step == 0 && OpenEditor()) {
      step = 1;
      auto* d = static_cast<CReditDlg*>(OpenEditor());
      wxTheApp->CallAfter([d] {
        d->Editor()->WriteText(wxString::FromUTF8("幕墙立柱\n%横梁"));
        static_cast<wxTextCtrl*>(d->FindWindow(CReditDlg::kHeight))->SetValue("2");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        d->FindWindow(wxID_OK)->ProcessWindowEvent(ok);
      });
    } else if (step == 1 && !OpenEditor() && frame->Waiting()) {
      step = 2;
      frame->SubmitPoint({30, 40, 0});
    }
  });
  timer.Start(50);
  frame->Submit("RICHEDIT");
  ASSERT_TRUE(WaitFor([&] { return step == 2 && !frame->Waiting(); })) << ArxEditor::instance().transcript();
  timer.Stop();
  AcDbDictionary* dict = nullptr;
  db.getGroupDictionary(dict, AcDb::kForRead);
  AcDbObjectId gid;
  ASSERT_EQ(dict->getAt("LUMORA_VOSK_REDIT_TEXT_1000_1", gid), Acad::eOk);
  dict->close();
  EditSource written = source(gid);
  EXPECT_EQ(written.lines, (std::vector<std::string>{"幕墙立柱", "%%%横梁"}));
  EXPECT_EQ(written.height, 2);
  EXPECT_EQ(written.style, "qunstyle");
  EXPECT_EQ(arxAppProfile().getString(kReditSection, kReditHeightKey, ""), "2.0000");
  acedRegCmds()->removeGroup("REDIT_GUI");
  DestroyAndWait(frame);
}

TEST_F(Editor, MRichEditOpensOnAPickedGroupWithItsFormatsDrawn) {
  group({"%%130 20", "a%%ub%%uc", "%%144大%%145字"}, "Standard");
  auto* frame = new CadFrame(&db);
  ASSERT_TRUE(ShowAndWait(frame));
  frame->Canvas()->View().setView({20, -5, 0}, 60);
  frame->Canvas()->StoreView();
  ASSERT_TRUE(Repaint(frame->Canvas()));
  acedRegCmds()->addCommand("REDIT_GUI", "MRICHEDIT", "MFEDIT", 0, linewright::cmdMultiRichEdit);

  bool checked = false;
  std::string text;
  Ink symbol, plainChar, underlined, notUnderlined;
  int largeWidth = 0, smallWidth = 0;
  wxTimer timer;
  int step = 0;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (step == 0 && frame->Waiting()) {
      step = 1;
      frame->SubmitPoint({1, -4.0, 0});  // on the second text of the group
    } else if (step == 1 && OpenEditor()) {
      step = 2;
      auto* d = static_cast<CReditDlg*>(OpenEditor());
      wxTheApp->CallAfter([&, d] {
        EXPECT_TRUE(lumora::testing::WaitShown(d));
        wxRichTextCtrl* e = d->Editor();
        text = e->GetValue().utf8_string();
        e->SetSelection(0, 0);
        EXPECT_TRUE(Repaint(e));
        const wxImage shot = GrabScreen(e);
        auto box = [&](long pos) {
          wxRect r;
          e->GetCaretPositionForIndex(pos - 1, r);
          wxRect next;
          e->GetCaretPositionForIndex(pos, next);
          r.SetPosition(e->GetPhysicalPoint(r.GetPosition()));
          r.width = e->GetPhysicalPoint(next.GetPosition()).x - r.x;
          return r;
        };
        // "! 20\nabc\n大字": the symbol at 0, a b c at 5 6 7, 大 字 at 9 10.
        symbol = inkOf(shot, box(0));
        plainChar = inkOf(shot, box(2));
        notUnderlined = inkOf(shot, box(5));
        underlined = inkOf(shot, box(6));
        largeWidth = box(9).width;
        smallWidth = box(10).width;
        checked = true;
        d->EndModal(wxID_CANCEL);
      });
    }
  });
  timer.Start(50);
  frame->Submit("MRICHEDIT");
  ASSERT_TRUE(WaitFor([&] { return checked && !frame->Waiting(); })) << ArxEditor::instance().transcript();
  timer.Stop();
  EXPECT_EQ(text, "! 20\nabc\n大字");
  // The symbol font draws grade I as a circle with a stroke: ink across most of its box, where
  // a "!" of an ordinary face is one thin stroke.
  EXPECT_GE(symbol.columns, 6) << "the symbol font was not used";
  EXPECT_GE(symbol.columns, plainChar.columns);
  // The underlined b has a row of ink across its whole box; the a beside it has none as wide.
  EXPECT_GE(underlined.widestRow, 5);
  EXPECT_GE(underlined.widestRow, underlined.columns);
  EXPECT_GT(underlined.widestRow, notUnderlined.widestRow);
  // The larger character is drawn wider than the smaller one beside it (13 and 8 points).
  EXPECT_GT(largeWidth, smallWidth + 3);
  acedRegCmds()->removeGroup("REDIT_GUI");
  DestroyAndWait(frame);
}

}  // namespace
