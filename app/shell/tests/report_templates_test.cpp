// Report templates: the style-sheet reader, the style lookup and the template set-up from the
// settings; the status-bar model and the callback object's folders and questions.
#include "ShellTestKit.h"

#include <pylex/GlobalWinFunc.h>
#include <pylex/Office.h>
#include <pylex/ReportTemplates.h>
#include <pylex/Settings.h>

#include <calccore/QUNRTFWriter.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace pylex;

namespace {

const std::string kSheet =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 SimSun;}}\n"
    "{\\stylesheet{\\s0\\ql\\f0\\fs21 Normal;}\n"
    "{\\s2\\sb120\\sa120 \\b\\fs28\\f1 \\sbasedon0 \\snext0 heading 2;}\n"
    "{\\s1\\b\\fs30 \\snext0 heading 1;}}\n"
    "\\pard\\plain text\\par }";

std::vector<TemplateStyle> Parse(const std::string& text, bool expect = true, std::vector<std::string>* errors = nullptr) {
  std::vector<TemplateStyle> styles;
  EXPECT_EQ(ParseTemplateStyles(text, styles, errors), expect) << text;
  return styles;
}

}  // namespace

TEST(TemplateStyles, EntriesLoseSnextAndSbasedon) {
  const auto styles = Parse(kSheet);
  ASSERT_EQ(styles.size(), 3u);
  EXPECT_EQ(styles[1].name, "heading 2");
  EXPECT_EQ(styles[1].controlWords, "\\s2\\sb120\\sa120 \\b\\fs28\\f1");
  EXPECT_EQ(styles[2].controlWords, "\\s1\\b\\fs30");
  std::string style = "heading 2";
  EXPECT_TRUE(LookupTemplateStyle(styles, style));
  EXPECT_EQ(style, "\\s2\\sb120\\sa120 \\b\\fs28\\f1 ");
  style = "Heading 2";  // case matters
  EXPECT_FALSE(LookupTemplateStyle(styles, style));
  EXPECT_EQ(style, "Heading 2");
}

TEST(TemplateStyles, DocumentsTheReaderRefusesOrResumes) {
  // Only the last style sheet counts.
  const auto two = Parse("{\\rtf1\\ansi {\\stylesheet{\\s5 First;}}{\\stylesheet{\\s6 Second;}}}");
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0].name, "Second");
  // Closed right after the header, another header, or cut before the closing brace: refused.
  Parse("{\\rtf1\\ansi}", false);
  Parse("{\\rtf1\\mac {\\stylesheet{\\s5 A;}}}", false);
  Parse("{\\rtf1\\ansi {\\stylesheet{\\s5 A;}} text", false);
  // Bookmarked notes inside skipped groups are read over; an empty style sheet is an error
  // the reader resumes after.
  std::vector<std::string> errors;
  const auto notes = Parse(
      "{\\rtf1\\ansi {\\info {\\*\\bkmkstart Note12 }x\\par y}{\\*\\bkmkend Note12}}"
      "{\\stylesheet}\n{\\stylesheet{\\s3 Body;}} }",
      true, &errors);
  ASSERT_EQ(notes.size(), 1u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "! Error during parsing at line 1 error 'syntax error'");
  // An over-long entry is an error, not an overflow.
  Parse("{\\rtf1\\ansi {\\stylesheet{\\s1 " + std::string(kMaxStyleEntry, 'x') + ";}}}", false, &errors);
  EXPECT_NE(errors.back().find("too long"), std::string::npos);
}

TEST(TemplateStyles, ShippedTemplatesDefineTheDefaultStyles) {
  for (const char* name : {"PylexTemplate.rtf", "PylexTemplate1.rtf", "PylexTemplate2.rtf", "PylexTemplate3.rtf"}) {
    const fs::path p = ResolveTemplatePath(name, fs::path(LUMORA_SOURCE_DIR) / "data");
    std::vector<TemplateStyle> styles;
    ASSERT_TRUE(ReadTemplateStyles(p, styles)) << p;
    for (std::string style : {"Normal", "heading 1", "heading 2", "heading 3"})
      EXPECT_TRUE(LookupTemplateStyle(styles, style)) << name << " " << style;
  }
}

TEST(TemplateStyles, SetupFromTheSettings) {
  TempFolder tmp;
  const fs::path program = tmp / "prog";
  fs::create_directories(program / "Template");
  for (const auto& e : fs::directory_iterator(fs::path(LUMORA_SOURCE_DIR) / "data/Template"))
    fs::copy_file(e.path(), program / "Template" / e.path().filename());
  Settings settings(winapi::Registry(tmp / "user.txt"));
  CaughtMessages caught(program);
  auto& shown = caught.shown;

  QUNRTFWriter single;
  ASSERT_EQ(SetupReportTemplates(single, settings, program), 1);
  EXPECT_EQ(single.GetCompanyName(), "");  // no company is made up: the title line is the user's
  EXPECT_EQ(fs::path(single.GetFileTemplate2()).filename(), "PylexTemplate2.RTF");
  EXPECT_EQ(single.GetStyleCalItem().rfind("\\s1", 0), 0u);
  EXPECT_EQ(single.GetStyleText().back(), ' ');

  // Out style 2 resolves the project style; a style the template lacks gives its code.
  QUNRTFWriter merged2;
  merged2.SetOutStyle(2);
  ASSERT_EQ(SetupReportTemplates(merged2, settings, program), 1);
  settings.writeString(kSystemSection, key::kProjectStyleC2, "Heading 1");
  EXPECT_EQ(SetupReportTemplates(merged2, settings, program), -6);
  settings.writeString(kSystemSection, key::kSubItemStyleSimple, "no such style");
  EXPECT_EQ(SetupReportTemplates(single, settings, program), -3);

  // A book template that does not exist falls back to the default file; a display one does not.
  settings.writeString(kSystemSection, key::kSimpleTemplate, "missing.rtf");
  settings.writeString(kSystemSection, key::kSubItemStyleSimple, "heading 2");
  EXPECT_EQ(SetupReportTemplates(single, settings, program), 1);
  QUNRTFWriter display;
  display.SetBDisplay(true);
  ASSERT_EQ(SetupReportTemplates(display, settings, program), 1);
  settings.writeString(kSystemSection, key::kDisplayTemplate, "missing.rtf");
  EXPECT_EQ(SetupReportTemplates(display, settings, program), -1);
  ResetDisplayTemplateSettings(settings);
  EXPECT_EQ(SetupReportTemplates(display, settings, program), 1);
  EXPECT_EQ(TemplateSetupMessage(-4), "找不到正文模板样式");
  EXPECT_TRUE(shown.empty());
}

TEST(StatusBar, StepsAndStopFlag) {
  XProgressBar bar;
  int changes = 0;
  bar.onChange = [&](int) { ++changes; };
  bar.EnableProgress(0, 10, true);
  EXPECT_EQ(bar.Step(), 1);
  EXPECT_EQ(bar.Step(), 2);
  EXPECT_EQ(bar.Step(), 3);
  EXPECT_EQ(bar.GetPos(0), 3);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(bar.IsStopped(), 0);
  bar.SetStop(1);
  EXPECT_EQ(bar.IsStopped(), 1);
  bar.EnableProgress(0, -1, true);
  EXPECT_FALSE(bar.GetPane(0).showText);
}

// The output-file prompt: the name trimmed, the browse's filter by the name's ending in any case,
// and OK saying whether the chosen file is replaced.
TEST(WindowFunctions, TheOutputFilePrompt) {
  CDlg_AskFileName prompt("  /tmp/书.RTF ");
  EXPECT_EQ(prompt.GetFileName(), "/tmp/书.RTF");
  EXPECT_EQ(prompt.OkCaption(), "覆盖(&O)");
  EXPECT_EQ(prompt.BrowseFilter(), "RTF文件 (*.rtf)|*.rtf|所有文件 (*.*)|*.*||");
  EXPECT_EQ(prompt.BrowseExtension(), "rtf");
  prompt.SetFileName("  书.doc  ");
  EXPECT_EQ(prompt.BrowseFilter(), "DOC文件 (*.doc)|*.doc|所有文件 (*.*)|*.*||");
  EXPECT_EQ(prompt.OnOK(), "书.doc");
  const auto there = std::filesystem::temp_directory_path() / ("ask_file_name_" + std::to_string(::getpid()) + ".doc");
  std::ofstream(there) << "x";
  prompt.OnBrowsed((there.parent_path() / "nowhere.doc").string());
  EXPECT_EQ(prompt.OkCaption(), "确定(&O)");
  prompt.OnBrowsed(there.string());
  EXPECT_EQ(prompt.OkCaption(), "覆盖(&O)");
  std::filesystem::remove(there);
  prompt.SetFileName("   ");
  EXPECT_FALSE(prompt.CanOK());
}

TEST(WindowFunctions, FoldersQuestionsAndTheWordHandOver) {
  QUNGlobalWinFunc w("/opt/prog");
  EXPECT_EQ(w.GetTemplatePath(), "/opt/prog/Template/");
  EXPECT_EQ(w.GetCustomPath(), "/opt/prog/Custom/");
  EXPECT_EQ(w.AskFileName("  a.rtf  "), "a.rtf");
  w.onAskFileName = [](const std::string&) { return std::string(); };
  EXPECT_EQ(w.AskFileName("a.rtf"), "");
  w.EnableProgress(0, 5, true, -1, -1, -1, 40, true);
  EXPECT_EQ(w.StepProgress(), 1);
  w.SetStatusText(0, "就绪");
  EXPECT_EQ(w.StatusBar().GetPane(0).text, "就绪");
  // Without LibreOffice the refresh fails and says what it needs.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", "/nonexistent", 1);
  std::vector<std::string> shown;
  w.onMessage = [&](const std::string& t, unsigned) { shown.push_back(t); return 1; };
  EXPECT_EQ(w.RefreshWordTOC("/tmp/none.doc"), 0);
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("LibreOffice"), std::string::npos);
}
