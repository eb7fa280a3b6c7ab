// The desktop on a virtual display: the splash shows and goes, the main window shows the
// project's tree, selecting a check point puts its calculation into the report view (failed
// checks red on screen, the text the calculation book holds), the help pane opens the example
// projects, a slow calculation leaves the window answering, the settings, book and console
// windows open and close, tree items drag, and the status bar shows progress.
#include "KernelTestKit.h"

#include <AdaptorImages.h>
#include <calccore/QUNMembers.h>
#include <pylex/BookOutput.h>
#include <pylexada/IconList.h>
#include <pylex/PylexApp.h>
#include <pylex/GlobalWinFunc.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Messages.h>
#include <pylex/ReportTemplates.h>
#include <pylex/Settings.h>
#include <testsupport/WxTestEnvironment.h>

#include "ExpectDialog.h"

#include <toolbase/AtomicFile.h>

#include <wx/html/htmlwin.h>

#include <pylex/LibraryMaintenance.h>
#include "PylexWindows.h"
#include "Startup.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/notebook.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <uiframe/ChineseTexts.h>
#include <uiframe/PropGrid.h>
#include <wx/stockitem.h>
#include <wx/translation.h>
#include <wx/printdlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include <chrono>
#include <set>
#include <clocale>
#include <libintl.h>
#include <fstream>
#include <cstring>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace pylex;

namespace {

using lumora::testing::DestroyAndWait;
using lumora::testing::Repaint;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;
using lumora::testing::WaitShown;

// Another program's state, looked at every few milliseconds until it holds, however long a loaded
// machine makes that take (the bound only keeps one that never comes from hanging the run).
template <class F>
bool Poll(F done) {
  const auto hang = std::chrono::steady_clock::now() + lumora::testing::kHang;
  while (!done()) {
    if (std::chrono::steady_clock::now() > hang) return false;
    wxMilliSleep(10);
  }
  return true;
}

wxImage Grab(wxWindow* window) { return lumora::testing::GrabScreen(window); }

int CountPixels(const wxImage& image, bool (*match)(unsigned char, unsigned char, unsigned char)) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      n += match(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  return n;
}

// The text of a written calculation book, as the report view reads an RTF file.
std::string BookText(const std::filesystem::path& book) {
  CXRichEditView reader([](std::function<void()>) {});
  reader.LoadRTFFile(book.string());
  return reader.GetPlainText();
}

std::vector<std::string> BodyLines(const ReportDocument& doc) {
  std::vector<std::string> lines;
  for (const auto& p : doc) {
    std::string line;
    for (const auto& r : p.runs) line += r.text;
    // The view numbers its captions itself; the book leaves the numbers to its heading styles.
    std::size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    if (digits && line.compare(digits, 2, ". ") == 0) line.erase(0, digits + 2);
    if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

class Desktop : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    AddTemplate("TEST_SYMBOL7", "强度计算", "值=${TST_VALUE*2}$\n");
    AddTemplate("TEST_SYMBOL8", "验算", "W=12.5cm^3 结论 不满足");
    Settings::s_previewRefresh = 1;
    doc.OnNewDocument();
    doc.GetProject()->SetEarthQuakeLevel(3);  // the site's intensity, as the user sets it
    auto* s = new QUNWallStruct(doc.GetProject(), "结构一");
    check = new QUNWallCheck(s, "计算点一");
    new QUNWallCheck(s, "计算点二");
    frame = new CMainWindow(doc, &settings, "/nonexistent", tmp);
    ASSERT_TRUE(ShowAndWait(frame));
  }
  void TearDown() override {
    DestroyAndWait(frame);
    std::filesystem::remove_all(scratch);
    KernelFixture::TearDown();
  }
  // Selects the check point's item as a click would and waits for its report.
  std::string ShowCheckPoint(QUNWallCheck* point) {
    CXTreeItem* item = frame->Model().Tree().FindItem(point);
    if (!item) return {};
    frame->Workspace()->Tree()->SelectItem(frame->Workspace()->IdOf(item));
    WaitFor([&] { return !frame->View()->GetValue().empty() && !frame->Model().View().IsRendering(); });
    WaitIdle();
    return std::string(frame->View()->GetValue().utf8_str());
  }
  // Every body line of the check point's report is in the book the core writes for it.
  void ExpectBookHolds(QUNWallCheck* point) {
    const auto lines = BodyLines(frame->Model().View().Document());
    EXPECT_FALSE(lines.empty()) << PlainText(frame->Model().View().Document());
    OutputSettings output;
    output.folder = (scratch / "books").string() + "/";
    std::filesystem::create_directories(scratch / "books");
    output.checkPoints = {point};
    const BookResult book = WriteCalculationBook(*doc.GetProject(), output, settings,
                                                 std::filesystem::path(LUMORA_SOURCE_DIR) / "data", window);
    ASSERT_TRUE(book.ok()) << (book.errors.empty() ? "" : book.errors[0]);
    const std::string text = BookText(book.books[0]);
    for (const auto& line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
  }
  std::vector<std::string> TreeTexts() {
    std::vector<std::string> v;
    wxTreeCtrl* t = frame->Workspace()->Tree();
    std::function<void(wxTreeItemId)> walk = [&](wxTreeItemId id) {
      wxTreeItemIdValue cookie;
      for (wxTreeItemId c = t->GetFirstChild(id, cookie); c.IsOk(); c = t->GetNextChild(id, cookie)) {
        v.push_back(std::string(t->GetItemText(c).utf8_str()));
        walk(c);
      }
    };
    walk(t->GetRootItem());
    return v;
  }

  std::filesystem::path tmp = std::filesystem::temp_directory_path();
  std::filesystem::path scratch = tmp / ("pylexui_gui_" + std::to_string(::getpid()));
  QUNGlobalWinFunc window{"/nonexistent"};
  WindowFuncScope scope{&window};
  // The test's own: the windows keep their layout in it.
  Settings settings{winapi::Registry(scratch / "settings.txt")};
  CPylexDoc doc;
  QUNWallCheck* check = nullptr;
  CMainWindow* frame = nullptr;
};

TEST_F(Desktop, SplashShowsAndGoes) {
  // Without a time-out it stays through the start-up steps until it is hidden.
  wxWeakRef<CSplashScreenEx> splash = ShowSplashScreen(0, "初始化...");
  ASSERT_TRUE(splash);
  ASSERT_TRUE(WaitShown(splash));
  const auto blue = [](unsigned char r, unsigned char g, unsigned char b) { return r < 60 && g < 60 && b > 200; };
  const int before = CountPixels(Grab(splash), blue);
  EXPECT_GT(before, 100);
  SetSplashStatus(splash, "检查数据库版本...");
  // the longer step shows
  EXPECT_TRUE(WaitFor([&] { return CountPixels(Grab(splash), blue) > before; })) << CountPixels(Grab(splash), blue);
  splash->Destroy();
  EXPECT_TRUE(WaitFor([&] { return !splash; }));

  // With one it goes by itself.
  splash = ShowSplashScreen(300);
  ASSERT_TRUE(splash);
  EXPECT_TRUE(splash->IsShown());
  EXPECT_TRUE(WaitFor([&] { return !splash; }));
}

TEST_F(Desktop, SelectingACheckPointShowsItsCalculation) {
  const auto texts = TreeTexts();
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], kNewProjectName);
  EXPECT_EQ(texts[1], "结构一");
  EXPECT_EQ(texts[2], "计算点一");

  CXTreeItem* point = frame->Model().Tree().FindItem(check);
  ASSERT_NE(point, nullptr);
  wxTreeCtrl* tree = frame->Workspace()->Tree();
  tree->SelectItem(frame->Workspace()->IdOf(point));
  ASSERT_TRUE(WaitFor([&] { return !frame->View()->GetValue().empty(); }));

  // The view holds what the check point's objects calculate, as the book takes it.
  ReportDocument expected;
  std::atomic<bool> stop{false};
  RenderReportList(frame->Model().ResultTexts(point), stop, expected);
  std::string plain = PlainText(expected);
  plain.pop_back();
  EXPECT_EQ(std::string(frame->View()->GetValue().utf8_str()), plain);
  EXPECT_NE(plain.find("1. 强度计算\n值=3"), std::string::npos) << plain;

  // Captions are bold, the text under them is not.
  auto boldAt = [&](const char* text) {
    const long at = frame->View()->GetValue().Find(wxString::FromUTF8(text));
    wxRichTextAttr style;
    return at >= 0 && frame->View()->GetStyle(at, style) && style.GetFontWeight() == wxFONTWEIGHT_BOLD;
  };
  EXPECT_TRUE(boldAt("强度计算"));
  EXPECT_FALSE(boldAt("值=3"));
  EXPECT_FALSE(boldAt("W=12.5"));

  // On screen the failed check is red, the rest of the report is not.
  ASSERT_TRUE(Repaint(frame->View()));
  const wxImage shot = Grab(frame->View());
  const int red = CountPixels(shot, [](unsigned char r, unsigned char g, unsigned char b) {
    return r > 180 && g < 80 && b < 80;
  });
  const int dark = CountPixels(shot, [](unsigned char r, unsigned char g, unsigned char b) {
    return r < 90 && g < 90 && b < 90;
  });
  EXPECT_GT(red, 10);
  EXPECT_GT(dark, red);
  ExpectBookHolds(check);

  // The whole window on screen: the tree, the property pane, the help pane and the report all
  // draw something, and the window is kept beside the tests for a look.
  ASSERT_TRUE(Repaint(frame));
  const wxImage window = Grab(frame);
  window.SaveFile("pylexui_main_window.png", wxBITMAP_TYPE_PNG);
  for (wxWindow* pane : std::initializer_list<wxWindow*>{frame->Workspace(), frame->Properties(), frame->Help(),
                                                         frame->View()}) {
    ASSERT_TRUE(pane->IsShownOnScreen());
    ASSERT_TRUE(Repaint(pane)) << pane->GetName();
    const wxImage part = Grab(pane);
    const int inked = CountPixels(part, [](unsigned char r, unsigned char g, unsigned char b) {
      return r < 140 && g < 140 && b < 255;  // text and lines, whatever their colour
    });
    EXPECT_GT(inked, 30) << pane->GetName();
  }
  // The selected check point is highlighted in the tree, and the help pane's texts are blue.
  const auto blue = [](unsigned char r, unsigned char g, unsigned char b) { return r < 90 && g < 90 && b > 200; };
  const auto highlight = [](unsigned char r, unsigned char g, unsigned char b) {
    return b > 150 && b > r + 60 && g > 80;  // the theme's selection colour
  };
  ASSERT_TRUE(Repaint(frame->Help()->Tree()));
  EXPECT_GT(CountPixels(Grab(frame->Help()->Tree()), blue), 100);
  ASSERT_TRUE(Repaint(frame->Workspace()->Tree()));
  EXPECT_GT(CountPixels(Grab(frame->Workspace()->Tree()), highlight), 200);
}

TEST_F(Desktop, ASlowCalculationLeavesTheWindowAnswering) {
  // A template whose calculation does not end until the test lets it: every statement the
  // check point runs off the interface thread waits at a gate.
  const auto ui = std::this_thread::get_id();
  std::atomic<bool> open{false};
  std::atomic<int> waiting{0};
  QUNWallCheck::SetStatementHook([&](QZUtil::CXInterpreter*, const std::string&) {
    if (std::this_thread::get_id() == ui) return;
    ++waiting;
    open.wait(false);
  });
  const auto let = [&](bool go) {
    open = go;
    open.notify_all();
  };
  CXRichEditView& view = frame->Model().View();
  // However the test ends: the gate opens, the worker ends, and only then the hook goes (the
  // worker may be calling it).
  struct Cleanup {
    std::atomic<bool>& open;
    CXRichEditView& view;
    ~Cleanup() {
      open = true;
      open.notify_all();
      view.StopRefresh();
      QUNWallCheck::SetStatementHook(nullptr);
    }
  } cleanup{open, view};
  CXTreeItem* point = frame->Model().Tree().FindItem(check);
  frame->Workspace()->Tree()->SelectItem(frame->Workspace()->IdOf(point));
  ASSERT_TRUE(WaitFor([&] { return waiting > 0; }));  // the calculation is under way, off this thread
  bool answered = false;
  frame->CallAfter([&] { answered = true; });
  EXPECT_TRUE(WaitFor([&] { return answered; }));
  EXPECT_TRUE(view.IsRendering());  // the window answered while the calculation still ran
  EXPECT_TRUE(frame->View()->GetValue().empty());
  let(true);
  ASSERT_TRUE(WaitFor([&] { return !frame->View()->GetValue().empty(); }));
  EXPECT_NE(std::string(frame->View()->GetValue().utf8_str()).find("值=3"), std::string::npos);

  // Another selection while a calculation runs: the first one stops, only the last one shows.
  let(false);
  waiting = 0;
  frame->Model().Tree().SelectItem(frame->Model().Tree().GetRootItem());
  frame->Model().Tree().SelectItem(point);
  ASSERT_TRUE(WaitFor([&] { return waiting > 0; }));
  let(true);
  ASSERT_TRUE(WaitFor([&] { return !view.IsRendering(); }));
  WaitIdle();
  EXPECT_NE(std::string(frame->View()->GetValue().utf8_str()).find("值=3"), std::string::npos);
}

TEST_F(Desktop, SettingsDialogOpensAndCloses) {
  // The program folder the build lays out, with the shipped templates.
  DestroyAndWait(frame);
  frame = new CMainWindow(doc, &settings, LUMORA_PROGRAM_DIR, tmp);
  ASSERT_TRUE(ShowAndWait(frame));
  std::vector<std::string> shown;
  window.onMessage = [&](const std::string& t, unsigned) {
    shown.push_back(t);
    return 1;
  };
  // What another program wrote in the store and this one does not understand survives the
  // dialog's rewrite.
  const std::filesystem::path store = settings.profile().registry().file();
  std::string before;
  {
    std::ifstream in(store, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    before = all.str();
  }
  if (before.empty()) before = "LumoraRegistry 1\n";
  std::ofstream(store, std::ios::binary | std::ios::trunc)
      << before << "; 由其他程序写入\n[Software\\Lumora\\Pylex\\系统设定]\n\"Future\"=utf8list:\"甲\",\"乙\"\n";
  wxDialog* dlg = frame->CreateSettingsDialog();
  ASSERT_TRUE(ShowAndWait(dlg));
  EXPECT_TRUE(shown.empty()) << shown[0];
  auto* book = dynamic_cast<wxNotebook*>(dlg->FindWindow(4011));
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->GetPageCount(), 5u);
  EXPECT_EQ(std::string(book->GetPageText(0).utf8_str()), "基本设定");
  EXPECT_EQ(std::string(book->GetPageText(4).utf8_str()), "绘图设定");
  // The drawing page's preview shows its pictures.
  book->SetSelection(4);
  WaitIdle();
  auto* preview = dynamic_cast<wxRichTextCtrl*>(book->GetPage(4)->FindWindow(1112));
  ASSERT_NE(preview, nullptr);
  int pictures = 0;
  // No sample's text is cut by its picture's edge: no ink on the outermost rows and columns.
  const auto inkOnEdge = [](const wxImage& image) {
    const int w = image.GetWidth(), h = image.GetHeight();
    auto ink = [&](int x, int y) { return image.GetRed(x, y) < 128 || image.GetGreen(x, y) < 128 || image.GetBlue(x, y) < 128; };
    for (int x = 0; x < w; ++x)
      if (ink(x, 0) || ink(x, h - 1)) return true;
    for (int y = 0; y < h; ++y)
      if (ink(0, y) || ink(w - 1, y)) return true;
    return false;
  };
  for (wxRichTextObjectList::compatibility_iterator n = preview->GetBuffer().GetChildren().GetFirst(); n;
       n = n->GetNext())
    if (auto* para = dynamic_cast<wxRichTextParagraph*>(n->GetData()))
      for (auto c = para->GetChildren().GetFirst(); c; c = c->GetNext())
        if (auto* picture = dynamic_cast<wxRichTextImage*>(c->GetData())) {
          ++pictures;
          wxImage image;
          ASSERT_TRUE(picture->GetImageBlock().Load(image));
          EXPECT_FALSE(inkOnEdge(image)) << "picture " << pictures << " is cut at its edge";
        }
  EXPECT_EQ(pictures, 6);
  // Every colour row offers the automatic colour and any other, and shows the automatic one by
  // that name.
  wxPropertyGrid* grid = nullptr;
  for (wxWindow* w : book->GetPage(4)->GetChildren())
    if (auto* g = dynamic_cast<wxPropertyGrid*>(w)) grid = g;
  ASSERT_NE(grid, nullptr);
  for (const char* label : {"弯矩填充色", "剪力填充色", "位移填充色", "焊缝填充色"}) {
    wxPGProperty* row = grid->GetPropertyByLabel(wxString::FromUTF8(label));
    ASSERT_NE(row, nullptr) << label;
    ASSERT_EQ(row->GetChoices().GetCount(), 2u) << label;
    EXPECT_EQ(std::string(row->GetChoices().GetLabel(0).utf8_str()), "却省") << label;
    EXPECT_EQ(std::string(row->GetChoices().GetLabel(1).utf8_str()), "其它...") << label;
  }
  wxPGProperty* weld = grid->GetPropertyByLabel(wxString::FromUTF8("焊缝填充色"));
  wxVariant automatic;
  ASSERT_TRUE(weld->IntToValue(automatic, 0));
  wxColourPropertyValue cpv;
  cpv << automatic;
  EXPECT_EQ(FromWxColour(cpv.m_colour), 16763957u);
  // The single book's page previews its eight sample lines in the template's styles.
  book->SetSelection(1);
  WaitIdle();
  auto* styles = dynamic_cast<wxRichTextCtrl*>(book->GetPage(1)->FindWindow(1112));
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(styles->GetNumberOfLines(), 8);
  EXPECT_EQ(std::string(styles->GetLineText(0).utf8_str()), "一、计算条目样式");
  Repaint(dlg);
  Grab(dlg).SaveFile("pylexui_settings_dialog.png", wxBITMAP_TYPE_PNG);
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  dlg->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
  WaitIdle();
  EXPECT_FALSE(dlg->IsShown());
  EXPECT_EQ(settings.sys(key::kCompanyName, "x"), "");  // the pages applied, inventing no company
  std::ifstream in(store, std::ios::binary);
  std::stringstream after;
  after << in.rdbuf();
  EXPECT_NE(after.str().find("; 由其他程序写入\n"), std::string::npos) << after.str();
  EXPECT_NE(after.str().find("\"Future\"=utf8list:\"甲\",\"乙\"\n"), std::string::npos) << after.str();
  EXPECT_NE(after.str().find("\"Company Name\"=sz:\"\"\n"), std::string::npos) << after.str();
  DestroyAndWait(dlg);
}

TEST_F(Desktop, ProjectDescriptionComesBackOnlyWhenConfirmed) {
  auto* dlg = new CDlg_ProjectDescInfo("设计依据:\nJGJ 102", frame);
  ASSERT_TRUE(ShowAndWait(dlg));
  EXPECT_EQ(std::string(dlg->Edit()->GetValue().utf8_str()), "设计依据:\nJGJ 102");
  dlg->Edit()->SetValue(wxString::FromUTF8("第一行\n第二行"));
  EXPECT_EQ(dlg->GetText(), "设计依据:\nJGJ 102");  // nothing taken before the confirm
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  dlg->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
  EXPECT_EQ(dlg->GetText(), "第一行\n第二行");
  DestroyAndWait(dlg);
}

TEST_F(Desktop, HelpPaneOpensEachExample) {
  // Seven small projects in the program folder's examples, each with its own structure.
  const std::filesystem::path program = scratch / "program";
  std::filesystem::create_directories(program / kExampleFolder);
  CDynamicHelpViewBar listed(program);
  int n = 0;
  for (const HelpRecord* example : listed.Examples()) {
    CPylexDoc other;
    other.OnNewDocument();
    other.GetProject()->SetEarthQuakeLevel(3);  // the site's intensity, as the user sets it
    other.GetProject()->SetName("示例工程" + std::to_string(++n));
    new QUNWallCheck(new QUNWallStruct(other.GetProject(), "示例结构" + std::to_string(n)), "示例计算点");
    ASSERT_TRUE(other.OnSaveDocument(listed.ExamplePath(*example)));
  }
  DestroyAndWait(frame);
  frame = new CMainWindow(doc, &settings, program, tmp);
  ASSERT_TRUE(ShowAndWait(frame));

  wxTreeCtrl* help = frame->Help()->Tree();
  n = 0;
  for (const HelpRecord* example : listed.Examples()) {
    const std::string name = "示例工程" + std::to_string(++n);
    help->SelectItem(frame->Help()->Find(example->caption));
    ASSERT_TRUE(WaitFor([&] { return doc.GetProject()->GetName() == name; })) << example->caption;
    const auto texts = TreeTexts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], name);
    EXPECT_EQ(texts[1], "示例结构" + std::to_string(n));
    QUNWallCheck* point = doc.GetProject()->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    EXPECT_NE(ShowCheckPoint(point).find("值=3"), std::string::npos);
    ExpectBookHolds(point);
  }
  // A hint pops up and opens nothing.
  help->SelectItem(frame->Help()->Find("产品结构"));
  WaitIdle();
  EXPECT_EQ(doc.GetProject()->GetName(), "示例工程7");
}

// Every book of the desktop asks where it goes: a second print to the same file asks again
// before it replaces the book, and a cancel at either question skips that book only.
TEST_F(Desktop, ABookAsksBeforeItReplacesAnEarlierOne) {
  // A window on the shipped templates, so that books are written at all.
  DestroyAndWait(frame);
  frame = new CMainWindow(doc, &settings, std::filesystem::path(LUMORA_SOURCE_DIR) / "data", tmp);
  ASSERT_TRUE(ShowAndWait(frame));
  const std::filesystem::path folder = scratch / "asked";
  std::filesystem::create_directories(folder);
  std::vector<std::string> told;
  window.onMessage = [&](const std::string& t, unsigned) {
    if (t.rfind("读取城市或规范数据失败", 0) != 0) told.push_back(t);
    return static_cast<int>(kIdOk);
  };
  BindFileQuestions(window, frame);
  auto print = [&] {
    wxCommandEvent e(wxEVT_MENU, kCmdBookOutput - 30000);
    frame->GetEventHandler()->ProcessEvent(e);
    WaitIdle();
  };
  auto bookDialog = ExpectDialog<CBookDialog>([&](CBookDialog* d) {
    d->Model().SetFolder(folder.string());
    EXPECT_TRUE(d->Model().OnOK());
    return static_cast<int>(wxID_OK);
  });
  // The save question names its title and filter; the test answers with |path| (empty: cancel).
  auto saveAs = [](const std::filesystem::path& path) {
    return ExpectDialog<wxFileDialog>([path](wxFileDialog* d) {
      EXPECT_EQ(std::string(d->GetMessage().utf8_str()), "保存计算书文件");
      EXPECT_EQ(std::string(d->GetWildcard().utf8_str()), "Word文档 (*.doc)|*.doc|RTF文档 (*.rtf)|*.rtf|所有文档 (*.*)|*.*");
      if (path.empty()) return static_cast<int>(wxID_CANCEL);
      d->SetPath(wxString::FromUTF8(path.string().c_str()));
      return static_cast<int>(wxID_OK);
    });
  };
  auto overwrite = [](const std::filesystem::path& path, int answer) {
    return ExpectDialog<CAskFileNameDialog>([path, answer](CAskFileNameDialog* d) {
      EXPECT_EQ(std::string(d->GetTitle().utf8_str()), "文件覆盖提示");
      EXPECT_EQ(std::string(d->OkButton()->GetLabel().utf8_str()), "覆盖(&O)");
      EXPECT_EQ(std::string(d->Edit()->GetValue().utf8_str()), path.string());
      return answer;
    });
  };
  const std::filesystem::path one = folder / "书一.rtf", two = folder / "书二.rtf", three = folder / "书三.rtf";
  auto mark = [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << "earlier book"; };
  auto text = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  // Two check points, two books, two questions; nothing is there yet.
  wxTEST_DIALOG(print(), bookDialog, saveAs(one), saveAs(two));
  ASSERT_TRUE(std::filesystem::exists(one)) << (told.empty() ? "" : told[0]);
  ASSERT_TRUE(std::filesystem::exists(two));

  // Printed again onto the same files: the first book is kept when the user cancels the
  // overwrite prompt, the second replaced when he confirms it.
  mark(one);
  mark(two);
  wxTEST_DIALOG(print(), bookDialog, saveAs(one), overwrite(one, wxID_CANCEL), saveAs(two), overwrite(two, wxID_OK));
  EXPECT_EQ(text(one), "earlier book");
  EXPECT_NE(text(two), "earlier book");
  EXPECT_NE(text(two).find("{\\rtf"), std::string::npos);

  // A cancelled save question skips its book; the next one is still asked and written.
  told.clear();
  wxTEST_DIALOG(print(), bookDialog, saveAs({}), saveAs(three));
  EXPECT_EQ(text(one), "earlier book");
  EXPECT_TRUE(std::filesystem::exists(three));
  ASSERT_EQ(told.size(), 1u) << "one book, one notice";
  EXPECT_NE(told[0].find(three.string()), std::string::npos) << told[0];
  BindFileQuestions(window, nullptr);
}

TEST_F(Desktop, BookDialogOpensTickedAndCloses) {
  auto* dlg = static_cast<CBookDialog*>(frame->CreateBookDialog());
  ASSERT_TRUE(ShowAndWait(dlg));
  CXTreeCtrl* tree = dlg->Tree();
  CXTreeItem* root = dlg->Model().Tree().GetRootItem();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(tree->GetItemState(tree->IdOf(root)), kChecked);
  // Space on the selected structure unticks it with its check points.
  CXTreeItem* s = root->children[0].get();
  tree->SelectItem(tree->IdOf(s));
  wxTreeEvent key(wxEVT_TREE_KEY_DOWN, tree, tree->IdOf(s));
  wxKeyEvent space(wxEVT_KEY_DOWN);
  space.m_keyCode = WXK_SPACE;
  key.SetKeyEvent(space);
  tree->GetEventHandler()->ProcessEvent(key);
  EXPECT_EQ(tree->GetItemState(tree->IdOf(s->children[0].get())), kUnchecked);
  dlg->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(dlg->FindWindow(wxID_OK)->IsEnabled());
  tree->GetEventHandler()->ProcessEvent(key);
  dlg->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(dlg->FindWindow(wxID_OK)->IsEnabled());
  EXPECT_FALSE(dlg->FindWindow(kChoiceMerged)->IsEnabled());
  // A click on a check point's box unticks just that one.
  CXTreeItem* first = s->children[0].get();
  wxTreeEvent click(wxEVT_TREE_STATE_IMAGE_CLICK, tree, tree->IdOf(first));
  tree->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(tree->GetItemState(tree->IdOf(first)), kUnchecked);
  EXPECT_EQ(tree->GetItemState(tree->IdOf(s)), kPartial);
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  dlg->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
  WaitIdle();
  EXPECT_FALSE(dlg->IsShown());
  EXPECT_EQ(dlg->Model().GetOutputSettings().checkPoints.size(), 1u);
  DestroyAndWait(dlg);
}

TEST_F(Desktop, DataConsoleWorksOnTheCheckPointAndEnds) {
  frame->Model().Tree().SelectItem(frame->Model().Tree().FindItem(check));
  auto* console = static_cast<CDataConsoleFrame*>(frame->CreateDataConsole());
  ASSERT_NE(console, nullptr);
  ASSERT_TRUE(ShowAndWait(console));
  EXPECT_EQ(std::string(console->GetTitle().utf8_str()), kConsoleTitle);
  EXPECT_EQ(std::string(console->CommandView()->GetValue().utf8_str()), kCommandPrompt);
  // Typed keys go through the console: the line is run in the check point's interpreter.
  console->CommandView()->SetFocus();
  console->CommandView()->SetInsertionPointEnd();
  for (char c : std::string("TST_Q=7")) {
    wxKeyEvent ch(wxEVT_CHAR);
    ch.m_uniChar = static_cast<wxChar>(c);
    ch.m_keyCode = c;
    console->CommandView()->GetEventHandler()->ProcessEvent(ch);
  }
  wxKeyEvent enter(wxEVT_KEY_DOWN);
  enter.m_keyCode = WXK_RETURN;
  console->CommandView()->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(std::string(console->CommandView()->GetValue().utf8_str()), "Command > TST_Q=7\nTST_Q=7\nCommand > ");
  EXPECT_EQ(check->GetInterpreter()->value("TST_Q").number(), 7);
  console->Model().Expand().Paste("Q2=${TST_Q*2}");
  console->Model().Expand().TypeChar("\n");
  EXPECT_EQ(std::string(console->ResultView()->GetValue().utf8_str()), "Q2=14");
  // The consoles' column keeps its least width when the sash is dragged.
  wxSplitterEvent drag(wxEVT_SPLITTER_SASH_POS_CHANGING, console->Columns());
  drag.SetSashPosition(120);
  console->Columns()->GetEventHandler()->ProcessEvent(drag);
  EXPECT_EQ(drag.GetSashPosition(), kConsoleColumnMinWidth);
  wxWeakRef<wxFrame> alive = console;
  console->Model().Command().Paste("exit");
  console->Model().Command().TypeChar("\n");
  EXPECT_TRUE(WaitFor([&] { return !alive; }));
}

TEST_F(Desktop, ApplicationCommandsOpenOrAct) {
  auto run = [&](int command) {
    wxCommandEvent e(wxEVT_MENU, command - 30000);
    frame->GetEventHandler()->ProcessEvent(e);
    WaitIdle();
  };
  std::vector<std::string> shown;
  int answer = kIdNo;
  window.onMessage = [&](const std::string& t, unsigned) {
    // The project's pane reads city tables the test database does not have.
    if (t.rfind("读取城市或规范数据失败", 0) != 0) shown.push_back(t);
    return answer;
  };
  wxMenuBar* bar = frame->GetMenuBar();
  for (int command : std::initializer_list<int>{kCmdPrintSetup, kCmdAbout, kCmdWindowList, kCmdHelpTopics})
    EXPECT_NE(bar->FindItem(command - 30000), nullptr) << command;

  // The print set-up opens the page set-up of the report's printing.
  wxTEST_DIALOG(run(kCmdPrintSetup), ExpectDialog<wxDialog>([](wxDialog* d) {
                  EXPECT_NE(dynamic_cast<wxPageSetupDialogBase*>(d), nullptr);
                  return static_cast<int>(wxID_CANCEL);
                }));

  // The about box names the program and links the user guide.
  wxTEST_DIALOG(run(kCmdAbout), ExpectDialog<CAboutDlg>([](CAboutDlg* d) {
                  EXPECT_EQ(std::string(d->GetTitle().utf8_str()), "关于 Pylex");
                  EXPECT_EQ(d->Link()->GetId(), 1041);
                  EXPECT_TRUE(d->Link()->GetURL().EndsWith("Help/user-guide.html"));
                  return static_cast<int>(wxID_OK);
                }));

  // The windows list shows a hidden pane again once it is chosen.
  frame->TogglePane("help");
  ASSERT_FALSE(frame->IsPaneShown("help"));
  wxTEST_DIALOG(run(kCmdWindowList), ExpectDialog<CWindowsDialog>([](CWindowsDialog* d) {
                  const int help = d->List()->FindString(wxString::FromUTF8("动态帮助 (隐藏)"));
                  EXPECT_NE(help, wxNOT_FOUND);
                  EXPECT_NE(d->List()->FindString(wxString::FromUTF8("工程控制")), wxNOT_FOUND);
                  d->Activate(help);
                  return static_cast<int>(wxID_OK);
                }));
  EXPECT_TRUE(frame->IsPaneShown("help"));

  // The tool bar's help button opens the help document, or says it is missing.
  ASSERT_NE(frame->GetToolBar()->FindById(kCmdHelpTopics - 30000), nullptr);
  run(kCmdHelpTopics);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("找不到帮助文档"), std::string::npos) << shown[0];
  shown.clear();

  // 压缩库文件 asks before it closes the library: No leaves the library alone, Yes compacts it and
  // says so, the library open again afterwards.
  {
    const std::filesystem::path library = tmp / "Pylex.lib";
    std::filesystem::copy_file(std::filesystem::path(LUMORA_PROGRAM_DIR) / "Pylex.lib", library,
                               std::filesystem::copy_options::overwrite_existing);
    auto* open = new CADOEXDatabase();
    ASSERT_TRUE(open->Open(library.string().c_str()));
    g_pDwgDataBase = open;
    const auto written = std::filesystem::last_write_time(library);
    answer = kIdNo;
    run(kCmdLibraryCompact);
    EXPECT_EQ(shown, (std::vector<std::string>{kCompactQuestion}));
    EXPECT_EQ(std::filesystem::last_write_time(library), written);
    shown.clear();
    answer = kIdYes;
    run(kCmdLibraryCompact);
    EXPECT_EQ(shown, (std::vector<std::string>{kCompactQuestion, "数据库压缩完成"}));
    EXPECT_TRUE(g_pDwgDataBase->IsOpen());
    g_pDwgDataBase = nullptr;
    shown.clear();
    answer = kIdNo;
  }

  // A project opened is listed under the file menu; its entry opens it again after another
  // project took its place.
  CPylexDoc other;
  other.OnNewDocument();
  other.GetProject()->SetEarthQuakeLevel(3);  // the site's intensity, as the user sets it
  other.GetProject()->SetName("最近的工程");
  std::filesystem::create_directories(scratch);
  const std::filesystem::path recent = scratch / "最近.cwx";
  ASSERT_TRUE(other.OnSaveDocument(recent));
  other.OnCloseDocument();  // written, not kept open beside the window
  ASSERT_TRUE(frame->OpenDocument(recent));
  wxMenuItem* first = bar->FindItem(kCmdRecentFile1 - 30000);
  ASSERT_NE(first, nullptr);
  // (earlier runs left projects of the same name in the list: those show their folders)
  const std::string label(first->GetItemLabelText().utf8_str());
  EXPECT_EQ(label.rfind("1 ", 0), 0u) << label;
  EXPECT_NE(label.find("最近.cwx"), std::string::npos) << label;
  run(kCmdFileNew);
  EXPECT_EQ(doc.GetProject()->GetName(), kNewProjectName);
  run(kCmdRecentFile1);
  EXPECT_EQ(doc.GetProject()->GetName(), "最近的工程");
  EXPECT_EQ(frame->Model().Tree().GetRootItem()->text, "最近的工程");
  EXPECT_TRUE(shown.empty()) << shown[0];

  // "Yes" to saving a modified new project asks for its file; cancelling that dialog keeps the
  // project open (the headless tests save through it).
  run(kCmdFileNew);
  doc.GetProject()->SetName("未保存的工程");
  doc.SetModifiedFlag(true);
  answer = kIdYes;
  wxTEST_DIALOG(run(kCmdFileNew), wxExpectModal<wxFileDialog>("", wxID_CANCEL));
  EXPECT_EQ(doc.GetProject()->GetName(), "未保存的工程");
  EXPECT_TRUE(doc.IsModified());
  doc.SetModifiedFlag(false);
}

TEST_F(Desktop, TheWindowShowsMaximised) {
  frame->Hide();
  WaitIdle();
  frame->ShowMaximised();
  EXPECT_TRUE(WaitFor([&] { return frame->IsMaximized(); }));
  EXPECT_TRUE(frame->IsShown());
}

TEST_F(Desktop, TheReportViewShowsTheDisplayTemplatesStyles) {
  // The settings file outlives the test: the display settings go back to the defaults.
  struct Restore {
    Settings& s;
    ~Restore() { ResetDisplayTemplateSettings(s); }
  } restore{settings};
  std::filesystem::create_directories(scratch);
  std::ofstream(scratch / "display.rtf", std::ios::binary)
      << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Sans;}}"
         "{\\stylesheet{\\s0\\f0\\fs16 Normal;}{\\s2\\i\\f0\\fs40 heading 2;}}\\pard\\par}";
  settings.writeString(kSystemSection, key::kDisplayTemplate, (scratch / "display.rtf").string());
  settings.writeString(kSystemSection, key::kDisplaySubItemStyle, "heading 2");
  settings.writeString(kSystemSection, key::kDisplayTextStyle, "Normal");
  DestroyAndWait(frame);
  frame = new CMainWindow(doc, &settings, "/nonexistent", tmp);
  ASSERT_TRUE(ShowAndWait(frame));
  ASSERT_TRUE(frame->Model().View().Look().fromTemplate);
  const std::string text = ShowCheckPoint(check);
  ASSERT_NE(text.find("值=3"), std::string::npos) << text;
  auto styleAt = [&](const char* what) {
    wxRichTextAttr style;
    const long at = frame->View()->GetValue().Find(wxString::FromUTF8(what));
    EXPECT_GE(at, 0) << what;
    frame->View()->GetStyle(at + 1, style);
    return style;
  };
  // Captions in heading 2: 20 points, italic, not bold; bodies in Normal: 8 points.
  const wxRichTextAttr caption = styleAt("强度计算");
  EXPECT_EQ(caption.GetFontSize(), 20);
  EXPECT_EQ(caption.GetFontStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_NE(caption.GetFontWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(styleAt("值=3").GetFontSize(), 8);
  // A failed check stands out in the body's size.
  const wxRichTextAttr failed = styleAt("不满足");
  EXPECT_EQ(failed.GetFontWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(failed.GetTextColour(), *wxRED);
  EXPECT_EQ(failed.GetFontSize(), 8);
}

// 帮助主题 shows the user guide, written at build time, in the program's own window, whatever
// the machine has installed to open documents with; asked again, the same window comes up.
TEST_F(Desktop, HelpTopicsShowTheUserGuideInTheProgramsWindow) {
  std::vector<std::string> shown;
  window.onMessage = [&](const std::string& t, unsigned) {
    if (t.rfind("读取城市或规范数据失败", 0) != 0) shown.push_back(t);
    return kIdOk;
  };
  frame->Model().programFolder = LUMORA_PROGRAM_DIR;
  const auto open = [&] {
    wxCommandEvent e(wxEVT_MENU, kCmdHelpTopics - 30000);
    frame->GetEventHandler()->ProcessEvent(e);
    WaitIdle();
  };
  open();
  EXPECT_TRUE(shown.empty()) << shown.front();
  auto* help = dynamic_cast<wxFrame*>(wxWindow::FindWindowByName("pylex_help", frame));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->IsShown());
  EXPECT_EQ(std::string(help->GetTitle().utf8_str()), "帮助主题");
  auto* page = dynamic_cast<wxHtmlWindow*>(help->GetChildren().front());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(std::string(page->GetOpenedPageTitle().utf8_str()), "用户指南");
  const std::string text(page->ToText().utf8_str());
  EXPECT_NE(text.find("工作流程"), std::string::npos) << text.substr(0, 500);
  EXPECT_EQ(text.find("## "), std::string::npos) << "the markup is rendered, not shown";
  open();
  EXPECT_EQ(wxWindow::FindWindowByName("pylex_help", frame), help);
}

// Saving leaves the tree as the user left it: the structure expanded, the second check point
// selected, its report shown.
TEST_F(Desktop, SavingKeepsTheTreesExpansionAndSelection) {
  wxTreeCtrl* tree = frame->Workspace()->Tree();
  QUNWallCheck* second = doc.GetProject()->GetFirstQUNWallStruct()->GetLastQUNWallCheck();
  ShowCheckPoint(second);
  CXTreeItem* structure = frame->Model().Tree().FindItem(doc.GetProject()->GetFirstQUNWallStruct());
  ASSERT_NE(structure, nullptr);
  tree->Expand(frame->Workspace()->IdOf(structure));
  WaitIdle();
  std::filesystem::create_directories(scratch);
  ASSERT_TRUE(doc.OnSaveDocument(scratch / "保存.cwx"));
  doc.SetModifiedFlag(true);
  wxCommandEvent save(wxEVT_MENU, WxId(kCmdFileSave));
  frame->GetEventHandler()->ProcessEvent(save);
  EXPECT_TRUE(WaitFor([&] { return !doc.IsModified(); }));
  WaitIdle();
  EXPECT_TRUE(tree->IsExpanded(frame->Workspace()->IdOf(frame->Model().Tree().FindItem(doc.GetProject()->GetFirstQUNWallStruct()))));
  const wxTreeItemId selected = tree->GetSelection();
  ASSERT_TRUE(selected.IsOk());
  EXPECT_EQ(frame->Workspace()->IdOf(frame->Model().Tree().FindItem(second)), selected);
  EXPECT_EQ(frame->Model().Tree().GetSelectedItem(), frame->Model().Tree().FindItem(second));
}

TEST_F(Desktop, ATreeItemDragsToItsNewPlace) {
  CXTreeModel& model = frame->Model().Tree();
  QUNWallStruct* s = check->GetQUNWallStruct();
  QUNWallCheck* second = s->GetNextQUNWallCheck(check);
  ASSERT_NE(second, nullptr);
  wxTreeCtrl* tree = frame->Workspace()->Tree();
  int begins = 0;
  tree->Bind(wxEVT_TREE_BEGIN_DRAG, [&](wxTreeEvent& e) {
    ++begins;
    e.Skip();
  });
  tree->Expand(frame->Workspace()->IdOf(model.FindItem(s)));
  WaitIdle();
  // Where the rows are on screen, found as the mouse finds them.
  auto rowOf = [&](const std::string& text) {
    for (int y = 2; y < tree->GetClientSize().y; y += 3) {
      int flags = 0;
      const wxTreeItemId id = tree->HitTest(wxPoint(90, y), flags);
      if (id.IsOk() && std::string(tree->GetItemText(id).utf8_str()) == text)
        return tree->ClientToScreen(wxPoint(90, y + 4));
    }
    return wxPoint(-1, -1);
  };
  const wxPoint a = rowOf("计算点二");
  const wxPoint b = rowOf("结构一");
  ASSERT_GE(a.y, 0);
  ASSERT_GE(b.y, 0);

  // The second check point dragged with the mouse onto its structure becomes the first.
  wxUIActionSimulator mouse;
  mouse.MouseMove(a);
  WaitIdle();
  mouse.MouseDown();
  ASSERT_TRUE(WaitFor([] { return wxGetMouseState().LeftIsDown(); }));
  for (int i = 1; i <= 10; ++i) {
    mouse.MouseMove(a + (b - a) * i / 10);
    WaitIdle();
  }
  EXPECT_TRUE(WaitFor([&] { return begins == 1; }));
  mouse.MouseUp();
  ASSERT_TRUE(WaitFor([&] { return s->GetFirstQUNWallCheck() == second; }));
  EXPECT_TRUE(doc.IsModified());
  WaitIdle();
  const auto texts = TreeTexts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[2], "计算点二");

  // A design-check object does not drag at all.
  CXTreeItem* point = model.FindItem(check);
  ASSERT_FALSE(point->children.empty());
  wxTreeEvent refused(wxEVT_TREE_BEGIN_DRAG, tree, frame->Workspace()->IdOf(point->children[0].get()));
  tree->GetEventHandler()->ProcessEvent(refused);
  EXPECT_FALSE(refused.IsAllowed());
}

TEST_F(Desktop, StatusBarShowsTheProgressOfTheStatusModel) {
  QUNGlobalWinFunc& status = window;  // outlives the window
  CQUNPStatusBar* bar = frame->BindStatusBar(status.StatusBar());
  WaitIdle();
  status.EnableProgress(0, 10, true, -1, -1, -1, 40, true);
  status.SetStatusText(0, "完成进度: ");
  EXPECT_EQ(status.StepProgress(), 1);
  status.StepProgress();
  EXPECT_EQ(status.StepProgress(), 3);
  EXPECT_TRUE(bar->Gauge()->IsShown());
  EXPECT_EQ(bar->Gauge()->GetValue(), 3);
  EXPECT_EQ(bar->Gauge()->GetRange(), 10);
  EXPECT_EQ(std::string(bar->GetStatusText(0).utf8_str()), "完成进度: 30%");
  status.EnableProgress(0, -1, false, -1, -1, -1, 100, false);
  status.SetStatusText(0, "就绪");
  EXPECT_FALSE(bar->Gauge()->IsShown());
  EXPECT_EQ(std::string(bar->GetStatusText(0).utf8_str()), "就绪");
}

TEST_F(Desktop, PaneTogglesAndTheUnreachableOptimisation) {
  auto run = [&](int id) {
    wxCommandEvent e(wxEVT_MENU, id < 1000 ? id + 10000 : id - 30000);
    frame->GetEventHandler()->ProcessEvent(e);
    WaitIdle();
  };
  EXPECT_TRUE(frame->IsPaneShown("help"));
  run(kCmdToggleHelp);
  EXPECT_FALSE(frame->IsPaneShown("help"));
  run(kCmdToggleHelp);
  EXPECT_TRUE(frame->IsPaneShown("help"));
  run(kCmdToggleProperties);
  EXPECT_FALSE(frame->IsPaneShown("properties"));
  run(kCmdToggleProperties);
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  wxMenuBar* bar = frame->GetMenuBar();
  frame->GetMenuBar()->UpdateMenus();
  EXPECT_FALSE(bar->IsEnabled(kCmdToggleLinOptim - 30000));
  EXPECT_FALSE(bar->IsEnabled(kCmdToggleGlassOptim - 30000));
  EXPECT_TRUE(bar->IsChecked(kCmdToggleTree - 30000));
}

// The menus and tool bars are the frame's command table: the standard tool bar in its fixed
// order with cut and paste (the report takes neither) and the help topics, the optimisation menus
// under their fixed texts, every command of the table bound to what it does.
TEST_F(Desktop, TheMenusAndToolBarsAreTheCommandTable) {
  wxToolBar* tools = frame->GetToolBar();
  std::vector<int> ids;
  for (std::size_t i = 0; i < tools->GetToolsCount(); ++i)
    if (const wxToolBarToolBase* t = tools->GetToolByPos(static_cast<int>(i)); !t->IsSeparator())
      ids.push_back(CommandOfWxId(t->GetId()));
  EXPECT_EQ(ids, (std::vector<int>{kCmdFileNew, kCmdFileOpen, kCmdFileSave, kCmdEditCut, kCmdEditCopy, kCmdEditPaste,
                                   kCmdRefreshPreview, kCmdFilePrint, kCmdHelpTopics}));
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  WaitIdle();
  EXPECT_FALSE(tools->GetToolEnabled(WxId(kCmdEditCut)));
  EXPECT_FALSE(tools->GetToolEnabled(WxId(kCmdEditPaste)));
  EXPECT_TRUE(tools->GetToolEnabled(WxId(kCmdEditCopy)));
  EXPECT_EQ(frame->Workspace()->Tools()->GetToolsCount(), 4u);
  wxMenuBar* bar = frame->GetMenuBar();
  for (int id : {kCmdLinNew, kCmdGlassNew}) {
    wxMenuItem* item = bar->FindItem(WxId(id));
    ASSERT_NE(item, nullptr) << id;
    EXPECT_EQ(std::string(item->GetItemLabel().utf8_str()), "新建优化项目(&N)");
  }
  EXPECT_EQ(std::string(bar->FindItem(WxId(kCmdGlassExport))->GetItemLabel().utf8_str()), "优化结果输出(&Y)");
  // The four that have no action here (the report takes no cut or paste) stay disabled.
  const std::set<int> inert{kCmdEditCut, kCmdEditPaste, kCmdExtractModel, kCmdSetModel};
  for (const CommandRow& r : frame->Model().Commands())
    if (r.id) {
      EXPECT_EQ(static_cast<bool>(r.run), !inert.count(r.id)) << r.id << " " << r.text;
    }
}

// An edit whose adaptor throws ends there: the user is told why, the object keeps its value, and
// the window goes on (the next selection shows as before).
TEST_F(Desktop, AFailingEditIsToldAndTheWindowGoesOn) {
  class ThrowingAdaptor : public QUNInfoAdaptor {
   public:
    void FillPropList(QUNWPropListEx& list, int) override {
      auto g = std::make_unique<CQUNPProp>("计算参数");
      g->AddSubItem(std::make_unique<CQUNPProp>("数值", 1.0, "参与计算的数值", 1));
      list.AddProperty(std::move(g));
    }
    void OnPropertyChanged(QUNWPropListEx&, CQUNPProp&) override { throw std::runtime_error("数据库已关闭"); }
  };
  QUNAdaRC record{TestItemB::Desc(), [] { return std::make_unique<ThrowingAdaptor>(); }};
  std::vector<std::string> shown;
  window.onMessage = [&](const std::string& t, unsigned) {
    if (t.rfind("读取城市或规范数据失败", 0) != 0) shown.push_back(t);
    return 1;
  };
  CXTreeItem* item = frame->Model().Tree().FindItem(check->GetTheObject(TestItemB::Desc(), "乙"));
  ASSERT_NE(item, nullptr);
  frame->Workspace()->Tree()->SelectItem(frame->Workspace()->IdOf(item));
  CQUNPPropGrid* grid = frame->Properties()->Grid();
  CQUNPProp* value = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (value = frame->Model().Properties().List().FindItemByData(1)) && grid->RowOf(value); }));
  ASSERT_TRUE(grid->SelectProperty(grid->RowOf(value), true));
  WaitIdle();
  auto* editor = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
  ASSERT_NE(editor, nullptr);
  editor->SetValue("2");
  grid->CommitChangesFromEditor();
  ASSERT_TRUE(WaitFor([&] { return !shown.empty(); }));
  EXPECT_EQ(shown, std::vector<std::string>{"命令出错而中止: 数据库已关闭"});
  // The window answers the next action as before.
  EXPECT_FALSE(ShowCheckPoint(check).empty());
}

// A project that may not be written (a read-only file) opens saying so in its title, and a save
// is refused with another file offered, the file untouched; a save that was killed before it put
// its file in place is offered at the next open, with its time, and taken when the user says so.
TEST_F(Desktop, AReadOnlyProjectIsNotReplacedAndAKilledSaveIsOffered) {
  std::vector<std::string> shown;
  int answer = kIdNo;
  window.onMessage = [&](const std::string& t, unsigned) {
    if (t.rfind("读取城市或规范数据失败", 0) != 0) shown.push_back(t);
    return answer;
  };
  auto save = [&] {
    wxCommandEvent e(wxEVT_MENU, WxId(kCmdFileSave));
    frame->GetEventHandler()->ProcessEvent(e);
    WaitIdle();
  };
  std::filesystem::create_directories(scratch);
  const std::filesystem::path project = scratch / "只读.cwx";
  {
    CPylexDoc other;
    other.OnNewDocument();
    other.GetProject()->SetEarthQuakeLevel(3);  // the site's intensity, as the user sets it
    other.GetProject()->SetName("只读的工程");
    ASSERT_TRUE(other.OnSaveDocument(project));
  }
  std::filesystem::permissions(project, std::filesystem::perms(0444));
  ASSERT_TRUE(frame->OpenDocument(project));
  EXPECT_NE(std::string(frame->GetTitle().utf8_str()).find("只读.cwx (只读)"), std::string::npos)
      << frame->GetTitle().utf8_str().data();
  const auto written = std::filesystem::last_write_time(project);
  doc.SetModifiedFlag(true);
  save();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("是否另存为其他文件"), std::string::npos) << shown[0];
  EXPECT_EQ(std::filesystem::last_write_time(project), written);
  EXPECT_TRUE(doc.IsModified());
  doc.SetModifiedFlag(false);
  std::filesystem::permissions(project, std::filesystem::perms(0644));

  // A save killed after it wrote its temporary file, before the rename.
  const std::filesystem::path killed = scratch / "中断.cwx";
  {
    CPylexDoc other;
    other.OnNewDocument();
    other.GetProject()->SetEarthQuakeLevel(3);  // the site's intensity, as the user sets it
    other.GetProject()->SetName("保存前");
    ASSERT_TRUE(other.OnSaveDocument(killed));
    other.GetProject()->SetName("中断的保存");
    const std::string bytes = StoreProjectFile(*other.GetProject(), other.GetOptimDoc());
    other.OnCloseDocument();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      toolbase::AtomicFileStream out(killed);
      out << bytes;
      out.flushToDisk();
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
  }
  ASSERT_EQ(toolbase::LeftTemporaries(killed).size(), 1u);
  shown.clear();
  answer = kIdYes;
  ASSERT_TRUE(frame->OpenDocument(killed));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("是否恢复它"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("保存于 20"), std::string::npos) << shown[0];
  EXPECT_TRUE(WaitFor([&] { return frame->Model().Tree().GetRootItem() &&
                                   frame->Model().Tree().GetRootItem()->text == "中断的保存"; }));
  EXPECT_TRUE(toolbase::LeftTemporaries(killed).empty());
  EXPECT_TRUE(doc.IsModified());
  doc.SetModifiedFlag(false);
}

// Two windows on one project, one through a symbolic link or a hard link: the lock is the
// file's, so the second is told that it is open elsewhere, as by its own name. A save through a
// symbolic link keeps the link; a save through one of two hard links says that the other name
// keeps the previous version, which is then a file of its own that another window may open.
TEST_F(Desktop, TwoWindowsThroughALinkAreTold) {
  std::vector<std::string> shown;
  window.onMessage = [&](const std::string& t, unsigned) {
    if (t.rfind("读取城市或规范数据失败", 0) != 0) shown.push_back(t);
    return kIdNo;
  };
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    const std::filesystem::path folder = scratch / (hard ? "硬链接" : "真实");
    std::filesystem::create_directories(folder);
    const std::filesystem::path real = folder / "工程.cwx";
    const std::filesystem::path link = scratch / (hard ? "另一个名字.cwx" : "链接.cwx");
    {
      CPylexDoc other;
      other.OnNewDocument();
      other.GetProject()->SetEarthQuakeLevel(3);  // the site's intensity, as the user sets it
      ASSERT_TRUE(other.OnSaveDocument(real));
    }
    if (hard) std::filesystem::create_hard_link(real, link);
    else std::filesystem::create_symlink(real, link);
    ASSERT_TRUE(frame->OpenDocument(link));
    CPylexDoc secondDoc;
    secondDoc.OnNewDocument();
    secondDoc.GetProject()->SetEarthQuakeLevel(3);  // the site's intensity, as the user sets it
    auto* second = new CMainWindow(secondDoc, &settings, "/nonexistent", tmp);
    ASSERT_TRUE(ShowAndWait(second));
    shown.clear();
    EXPECT_FALSE(second->OpenDocument(real));
    ASSERT_EQ(shown.size(), 1u) << shown[0] << "\n" << shown.back();
    EXPECT_NE(shown[0].find("已在别处打开"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[0].find("硬链接") != std::string::npos, hard) << shown[0];
    shown.clear();
    doc.SetModifiedFlag(true);
    wxCommandEvent e(wxEVT_MENU, WxId(kCmdFileSave));
    frame->GetEventHandler()->ProcessEvent(e);
    WaitIdle();
    EXPECT_FALSE(doc.IsModified());
    if (!hard) {
      EXPECT_TRUE(std::filesystem::is_symlink(link));
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].find("另有 1 个文件名 (硬链接)"), std::string::npos) << shown[0];
      EXPECT_EQ(std::filesystem::hard_link_count(link), 1u);
      shown.clear();
      EXPECT_TRUE(second->OpenDocument(real));
      EXPECT_TRUE(shown.empty()) << shown[0];
    }
    DestroyAndWait(second);
  }
}

// The archive tool starts from a program folder whose path holds a space: the program of that
// folder, by its whole path, not the program the path's first word names.
TEST_F(Desktop, ACompanionStartsFromAFolderWhosePathHoldsASpace) {
  const std::filesystem::path base = scratch / "companion";
  const std::filesystem::path folder = base / "程序 目录";
  std::filesystem::create_directories(folder);
  const std::filesystem::path started = base / "started", wrong = base / "wrong";
  auto script = [](const std::filesystem::path& file, const std::filesystem::path& marker) {
    std::ofstream(file) << "#!/bin/sh\necho \"$0\" > '" << marker.string() << "'\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  };
  script(folder / "archivist", started);
  script(base / "程序", wrong);  // what a command line split at the space would run
  frame->Model().programFolder = folder;
  std::vector<std::string> shown;
  window.onMessage = [&](const std::string& t, unsigned) {
    shown.push_back(t);
    return 1;
  };
  wxCommandEvent e(wxEVT_MENU, WxId(kCmdArchivist));
  frame->GetEventHandler()->ProcessEvent(e);
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(started) && std::filesystem::file_size(started) > 0; }));
  std::ifstream in(started);
  std::string program;
  std::getline(in, program);
  EXPECT_EQ(program, (folder / "archivist").string());
  EXPECT_FALSE(std::filesystem::exists(wrong));
  EXPECT_TRUE(shown.empty()) << shown[0];
  // One that cannot start says why.
  std::filesystem::permissions(folder / "archivist", std::filesystem::perms::owner_read);
  frame->GetEventHandler()->ProcessEvent(e);
  WaitIdle();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("运行图库备份工具程序 'archivist'失败!\n", 0), 0u) << shown[0];
}

// The wheel moves the report three lines a notch; the side panes' widths and whether the dynamic
// help shows are as the last window left them; the project's file dialogs start in its folder.
TEST_F(Desktop, TheWheelScrollsThreeLinesAndTheLayoutAndFoldersFollowTheUser) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "第 " + std::to_string(i) + " 行\n";
  frame->Model().View().SetViewText(text);
  ASSERT_TRUE(WaitFor([&] { return frame->View()->GetNumberOfLines() > 300; }));
  CPylexView* view = frame->View();
  view->Scroll(0, 0);
  WaitIdle();
  int unitX = 0, unitY = 0, x = 0, before = 0, after = 0;
  view->GetScrollPixelsPerUnit(&unitX, &unitY);
  ASSERT_GT(unitY, 0);
  view->GetViewStart(&x, &before);
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  wheel.m_wheelRotation = -120;
  wheel.m_wheelDelta = 120;
  wheel.m_linesPerAction = 3;
  wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
  wheel.SetEventObject(view);
  view->GetEventHandler()->ProcessEvent(wheel);
  WaitIdle();
  view->GetViewStart(&x, &after);
  EXPECT_NEAR((after - before) * unitY, 3 * view->GetCharHeight(), unitY);

  // The layout: a wider property pane and a hidden help pane come back in the next window.
  // (as the user drags the right-hand dock's sash: the dock's size in the layout)
  wxString layout = frame->Manager().SavePerspective();
  const int dock = layout.Find("dock_size(2,");
  ASSERT_NE(dock, wxNOT_FOUND) << layout.utf8_str().data();
  const int value = layout.find('=', static_cast<std::size_t>(dock)) + 1;
  const int end = layout.find('|', static_cast<std::size_t>(value));
  layout.replace(static_cast<std::size_t>(value), static_cast<std::size_t>(end - value), "460");
  ASSERT_TRUE(frame->Manager().LoadPerspective(layout));
  frame->TogglePane("help");
  WaitIdle();
  const int width = frame->Properties()->GetSize().x;
  ASSERT_GT(width, 380);
  DestroyAndWait(frame);
  frame = new CMainWindow(doc, &settings, "/nonexistent", tmp);
  ASSERT_TRUE(ShowAndWait(frame));
  EXPECT_FALSE(frame->IsPaneShown("help"));
  EXPECT_NEAR(frame->Properties()->GetSize().x, width, 24);

  // The open dialog starts in the project's folder.
  std::filesystem::create_directories(scratch / "项目");
  ASSERT_TRUE(doc.OnSaveDocument(scratch / "项目" / "p.cwx"));
  wxString started;
  wxCommandEvent open(wxEVT_MENU, WxId(kCmdFileOpen));
  wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(open), ExpectDialog<wxFileDialog>([&](wxFileDialog* d) {
                  started = d->GetDirectory();
                  return static_cast<int>(wxID_CANCEL);
                }));
  EXPECT_EQ(std::string(started.utf8_str()), (scratch / "项目").string());
}

// The tree window shows each node with its object's adaptor icon (image and selected image): the
// project the project's, a mullion the mullion's. Gives the number of mullion nodes.
int ExpectAdaptorIcons(CMainWindow& frame, const CXTreeItem& item) {
  const adaptors::AdaptorIconList& icons = adaptors::AdaptorIcons();
  wxTreeCtrl* tree = frame.Workspace()->Tree();
  const wxTreeItemId id = frame.Workspace()->IdOf(&item);
  int mullions = 0;
  const CXRuntimeClass* cls = QUNWallContext::Cast(item.data) ? QUNWallContext::Desc()
                              : QUNPole::Cast(item.data)      ? QUNPole::Desc()
                                                              : nullptr;
  const int image = cls ? icons.ImageOf(cls) : icons.FindImage(item.data);
  if (cls) {
    EXPECT_GE(image, 0) << item.text;
  }
  mullions += cls == QUNPole::Desc();
  EXPECT_EQ(tree->GetItemImage(id), image) << item.text;
  EXPECT_EQ(tree->GetItemImage(id, wxTreeItemIcon_Selected), image) << item.text;
  for (const auto& c : item.children) mullions += ExpectAdaptorIcons(frame, *c);
  return mullions;
}

// The example projects shipped in the program folder, opened from the help pane of a desktop on
// the program's own start-up (its databases, schemas and templates): each shows its tree, and its
// first check point's calculation is the text of the book the core writes for it.
TEST(ShippedExamples, OpenFromTheHelpPane) {
  const std::filesystem::path program = LUMORA_PROGRAM_DIR;
  CDynamicHelpViewBar listed(program);
  std::vector<const HelpRecord*> present;
  for (const HelpRecord* e : listed.Examples())
    if (std::filesystem::exists(listed.ExamplePath(*e))) present.push_back(e);
  if (present.empty()) GTEST_SKIP() << "no examples in " << program / kExampleFolder;

  const std::filesystem::path home = std::filesystem::temp_directory_path() / ("pylex_examples_" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / "user");
  std::filesystem::create_directories(home / "run");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = runtime ? runtime : "";
  ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
  {
    CPylexApp app(Folders{program, home / "user"});
    std::vector<std::string> shown;
    // The help pane opens the examples of the program folder itself, which other test programs
    // may have open at the same moment: such an example opens read-only, as a user would take it.
    app.Window().onMessage = [&](const std::string& text, unsigned type) {
      shown.push_back(text);
      return static_cast<int>((type & 0xf) == kMbYesNo ? kIdYes : kIdOk);
    };
    ASSERT_TRUE(app.InitInstance());
    Settings::s_previewRefresh = 1;
    app.Document().OnNewDocument();
    app.Document().GetProject()->SetEarthQuakeLevel(3);  // the site's intensity, as the user sets it
    adaptors::ClearAdaptorImages();  // other tests' windows built it on a folder without icons
    auto* frame = new CMainWindow(app.Document(), &app.GetSettings(), program, home / "user");
    ASSERT_TRUE(ShowAndWait(frame));
    int mullions = 0;
    for (const HelpRecord* example : present) {
      frame->Help()->Tree()->SelectItem(frame->Help()->Find(example->caption));
      ASSERT_TRUE(WaitFor([&] { return app.Document().GetPathName() == listed.ExamplePath(*example); }))
          << example->caption;
      QUNWallContext* project = app.Document().GetProject();
      QUNWallStruct* s = project->GetFirstQUNWallStruct();
      ASSERT_NE(s, nullptr) << example->caption;
      QUNWallCheck* point = s->GetFirstQUNWallCheck();
      ASSERT_NE(point, nullptr) << example->caption;
      CXTreeItem* item = frame->Model().Tree().FindItem(point);
      ASSERT_NE(item, nullptr) << example->caption;
      ASSERT_FALSE(item->children.empty()) << example->caption << ": the check point calculates nothing";
      mullions += ExpectAdaptorIcons(*frame, *frame->Model().Tree().GetRootItem());
      frame->Workspace()->Tree()->SelectItem(frame->Workspace()->IdOf(item));
      ASSERT_TRUE(WaitFor([&] { return !frame->View()->GetValue().empty() && !frame->Model().View().IsRendering(); }))
          << example->caption;
      EXPECT_TRUE(shown.empty()) << example->caption << ": " << shown[0];
      // Every line the view shows is in the check point's book.
      OutputSettings output;
      output.folder = (home / "books").string() + "/";
      std::filesystem::create_directories(home / "books");
      output.checkPoints = {point};
      const BookResult book = WriteCalculationBook(*project, output, app.GetSettings(), program, app.Window());
      ASSERT_TRUE(book.ok()) << example->caption;
      const std::string text = BookText(book.books[0]);
      for (const auto& line : BodyLines(frame->Model().View().Document())) {
        // A shipped example calculates without errors (whose texts name the template variant,
        // which differs between the view and the book).
        EXPECT_EQ(line.find("计算出错"), std::string::npos) << example->caption << ": " << line;
        if (line.find("计算出错") == std::string::npos) {
          EXPECT_NE(text.find(line), std::string::npos) << example->caption << ": " << line;
        }
      }
      shown.clear();  // the book's own notice
    }
    EXPECT_GT(mullions, 0) << "an example with a mullion";
    // The project's image is the shipped picture, in the book dialog's tree as well.
    const int projectImage = adaptors::AdaptorIcons().ImageOf(QUNWallContext::Desc());
    ASSERT_NE(adaptors::AdaptorImageList(), nullptr);
    const wxImage shown156 = adaptors::AdaptorImageList()->GetBitmap(projectImage).ConvertToImage();
    const wxImage shipped156(wxString::FromUTF8((program / "Support/Icons/pylex/156.png").string()), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(shipped156.IsOk());
    ASSERT_EQ(shown156.GetSize(), shipped156.GetSize());
    EXPECT_EQ(std::memcmp(shown156.GetData(), shipped156.GetData(), 16 * 16 * 3), 0);
    EXPECT_NE(adaptors::AdaptorIcons().ImageOf(QUNPole::Desc()), projectImage);
    // A check point's node says nothing of its verdicts, so its image must not look like a pass:
    // a green tick there stood beside check points whose books fail.
    const wxImage checkPoint =
        adaptors::AdaptorImageList()->GetBitmap(adaptors::AdaptorIcons().ImageOf(QUNWallCheck::Desc())).ConvertToImage();
    int green = 0;
    for (int y = 0; y < checkPoint.GetHeight(); ++y) {
      for (int x = 0; x < checkPoint.GetWidth(); ++x) {
        const int r = checkPoint.GetRed(x, y), g = checkPoint.GetGreen(x, y), b = checkPoint.GetBlue(x, y);
        if (g > r + 40 && g > b + 40) ++green;
      }
    }
    EXPECT_EQ(green, 0) << "the check point's image looks like a passing mark";
    auto* book = static_cast<CBookDialog*>(frame->CreateBookDialog());
    CXTreeItem* bookRoot = book->Model().Tree().GetRootItem();
    ASSERT_NE(bookRoot, nullptr);
    EXPECT_EQ(book->Tree()->GetItemImage(book->Tree()->IdOf(bookRoot)), projectImage);
    book->Destroy();
    DestroyAndWait(frame);
    app.ExitInstance();
  }
  if (savedRuntime.empty()) ::unsetenv("XDG_RUNTIME_DIR");
  else ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  std::filesystem::remove_all(home);
}

// The top-level X window whose title holds |part| (or is |part|, when exact), searched from the
// root; 0 when none.
Window FindWindowTitled(Display* display, Window window, const std::string& part, bool exact = false) {
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    const std::string title(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (exact ? title == part : title.find(part) != std::string::npos) return window;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = FindWindowTitled(display, children[i], part, exact);
  if (children) XFree(children);
  return found;
}

// Under the C.UTF-8 messages locale the tests run in, the toolkit's buttons (the save question's)
// and GTK's file-dialog texts come out Chinese once the program has chosen its language.
TEST(Program, ToolkitTextsAreChineseWhateverTheLocale) {
  const std::string savedLocale = std::setlocale(LC_MESSAGES, nullptr);
  std::setlocale(LC_MESSAGES, "C");
  ASSERT_TRUE(uiframe::UseChineseTexts()) << "the toolkit's Chinese catalogue (wx3.2-i18n) is installed";
  EXPECT_EQ(std::string(wxGetStockLabel(wxID_YES, wxSTOCK_NOFLAGS).utf8_str()), "是");
  EXPECT_EQ(std::string(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS).utf8_str()), "取消");
  EXPECT_EQ(std::string(dgettext("gtk30", "_Open")), "打开(_O)");
  EXPECT_EQ(std::string(dgettext("gtk30", "Name")), "名称");
  wxTranslations::Set(nullptr);
  ::unsetenv("LANGUAGE");
  std::setlocale(LC_MESSAGES, savedLocale.c_str());
}

// While another program's windows come and go, a window found a moment ago may be gone when it is
// asked for its title: such errors are expected here and must not end the test program.
class IgnoreXErrors {
 public:
  IgnoreXErrors() : previous_(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })) {}
  ~IgnoreXErrors() {
    XSync(static_cast<Display*>(wxGetDisplay()), False);
    XSetErrorHandler(previous_);
  }

 private:
  XErrorHandler previous_;
};

// Starts the program with its own home folder on this display.
pid_t StartProgram(const std::filesystem::path& home, const std::vector<std::string>& args) {
  std::filesystem::create_directories(home / "run");
  const std::string program = std::string(LUMORA_PROGRAM_DIR) + "/pylex";
  std::vector<std::string> env{"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + (home / "run").string()};
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("HOME=", 0) && v.rfind("XDG_", 0)) env.push_back(v);
  }
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return 0;
  return pid;
}

// Waits for a window whose title holds |part|; 0 when the program ended first.
Window WaitForWindow(Display* display, pid_t pid, const std::string& part, bool* exited, int* status) {
  Window found = 0;
  Poll([&] {
    found = FindWindowTitled(display, DefaultRootWindow(display), part);
    *exited = waitpid(pid, status, WNOHANG) == pid;
    return found || *exited;
  });
  return found;
}

// Whether the display shows more than one colour in |window|: its program has painted it.
bool Painted(Display* display, Window window) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return false;
  XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                           AllPlanes, ZPixmap);
  if (!shot) return false;
  std::set<unsigned long> colours;
  for (int y = 0; y < a.height && colours.size() < 3; y += 2)
    for (int x = 0; x < a.width && colours.size() < 3; x += 2) colours.insert(XGetPixel(shot, x, y));
  XDestroyImage(shot);
  return colours.size() >= 3;
}

// The window manager's close.
void AskToClose(Display* display, Window window) {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &close);
  XFlush(display);
}

// Waits for the program to end (killed when it hangs); whether it ended by itself.
bool WaitForExit(pid_t pid, bool exited, int* status) {
  if (!exited) exited = Poll([&] { return waitpid(pid, status, WNOHANG) == pid; });
  if (!exited) {
    ::kill(pid, SIGKILL);
    waitpid(pid, status, 0);
  }
  return exited;
}

TEST(Program, StartsOnTheDisplayAndClosesWhenAsked) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / ("pylex_home_" + std::to_string(::getpid()));
  IgnoreXErrors ignore;
  const pid_t pid = StartProgram(home, {});
  ASSERT_NE(pid, 0);
  auto* display = static_cast<Display*>(wxGetDisplay());
  int status = 0;
  bool exited = false;
  const Window main = WaitForWindow(display, pid, " - Pylex", &exited, &status);
  EXPECT_FALSE(exited) << "pylex ended early with " << status;
  EXPECT_NE(main, 0u) << "no main window";
  // The unmodified new project closes without a question.
  if (main) AskToClose(display, main);
  EXPECT_TRUE(WaitForExit(pid, exited, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::filesystem::remove_all(home);
}

// A damaged project named on the command line: its message shows with the splash already off the
// screen (read back from the display), and once answered the program goes on with a new project.
TEST(Program, ADamagedProjectsMessageIsNotHiddenByTheSplash) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / ("pylex_damaged_" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  std::ofstream(home / "损坏.cwx") << "Lumora Pylex \x01\x00\x00\x00\xff\xff\xff\x7f not a project";
  IgnoreXErrors ignore;
  const pid_t pid = StartProgram(home, {(home / "损坏.cwx").string()});
  ASSERT_NE(pid, 0);
  auto* display = static_cast<Display*>(wxGetDisplay());
  int status = 0;
  bool exited = false;
  // The message box is the one window titled by the program's name alone.
  Window box = 0;
  Poll([&] {
    const Window w = FindWindowTitled(display, DefaultRootWindow(display), "Pylex", true);
    if (w) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable) box = w;
    }
    exited = waitpid(pid, &status, WNOHANG) == pid;
    return box || exited;
  });
  ASSERT_NE(box, 0u) << "no message box";
  EXPECT_EQ(FindWindowTitled(display, DefaultRootWindow(display), " - Pylex"), 0u) << "the message comes before the window";
  // The box shows its text and buttons once the program has painted it: the splash, shown
  // before it, would be on the screen by then.
  ASSERT_TRUE(Poll([&] { return Painted(display, box); })) << "the message box is never painted";
  XWindowAttributes root{};
  XGetWindowAttributes(display, DefaultRootWindow(display), &root);
  XImage* shot = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(root.width),
                           static_cast<unsigned>(root.height), AllPlanes, ZPixmap);
  ASSERT_NE(shot, nullptr);
  // The splash card: its light blue-grey ground and its blue lettering.
  int card = 0, lettering = 0;
  for (int y = 0; y < root.height; ++y)
    for (int x = 0; x < root.width; ++x) {
      const unsigned long p = XGetPixel(shot, x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      card += r == 240 && g == 244 && b == 250;
      lettering += r < 60 && g < 60 && b > 200;
    }
  XDestroyImage(shot);
  EXPECT_LT(card, 1000) << "the splash is still on the screen";
  EXPECT_LT(lettering, 50) << "the splash is still on the screen";

  // A project the command line names that cannot be opened ends the program once its window
  // was shown, as a failed start does: by itself, with the start's failure status.
  AskToClose(display, box);
  ASSERT_TRUE(WaitForExit(pid, exited, &status)) << "the program goes on after the failed open";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), pylex::kExitFatal);
  std::filesystem::remove_all(home);
}

}  // namespace
