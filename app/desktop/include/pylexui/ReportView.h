#pragma once
// The report view without its window: the document it shows (paragraphs in caption or body
// style, runs that are superscripts or failed checks), the kernel's result interface writing
// into it, and the rendering of a result list off the interface thread.
//
// Rendering (and, for a selection, the calculation): one worker per view at a time. A new refresh sets the worker's stop flag (an
// atomic), waits for it to end and starts the next. The worker reads only its own copy of the
// list and never touches the view: it hands the finished document to the interface thread
// through the poster, and the interface thread shows it only while the view still exists and
// the render is the latest one. Waiting for a stopped worker needs no message pump, since the
// worker never waits for the interface thread.
#include <infobridge/InfoAdaptor.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pylex {

class Settings;

struct ReportRun {
  std::string text;
  bool superscript = false;
  bool failed = false;  // "不满足", shown red and bold
  bool subscript = false;
  std::string picture = {};  // a drawing (PNG bytes) shown in place of text; empty for text
  bool operator==(const ReportRun&) const = default;
};

struct ReportParagraph {
  bool caption = false;
  std::vector<ReportRun> runs;
  bool operator==(const ReportParagraph&) const = default;
};

using ReportDocument = std::vector<ReportParagraph>;

inline constexpr const char* kFailedText = "不满足";

// How a style's control words look on screen: bold, italic, size in points (0: as the
// control's), left indent and space before in points, the font's number in the template's
// font table (-1: none named).
struct StyleLook {
  bool bold = false;
  bool italic = false;
  double points = 0;
  double indent = 0;
  double spaceBefore = 0;
  int font = -1;
};
StyleLook LookOfControlWords(const std::string& controlWords);

// The look of the report view: captions and bodies in the display template's styles, their
// fonts named by the template's font table. Until a template was checked the view shows
// captions bold and two points larger.
struct ReportLook {
  bool fromTemplate = false;
  StyleLook caption, body;
  std::string captionFace, bodyFace;  // empty: the control's own font
};
// The font names of an RTF document's font table, by number.
std::map<int, std::string> RtfFontTable(std::string_view rtf);
// The message for a template set-up result below 1 where a style or the file is missing.
std::string TemplateStyleMessage(int result);

// Renders one text: a caption trimmed of surrounding white space, a body as it is; every line a
// paragraph, "^" exponents as superscript runs and "_" indices as subscript runs, table rows as
// their cells' text, and each embedded picture ("{\pict ...}" with its bytes in hex) a paragraph
// of its own holding the drawing.
void RenderReportText(const std::string& text, bool caption, bool highlight, ReportDocument& out);
// The worker's rendering of a result list (captions at even, bodies at odd positions), with
// failed checks marked; stops early, answering false, once |stop| is set.
bool RenderReportList(const std::vector<std::string>& texts, const std::atomic<bool>& stop, ReportDocument& out,
                      const std::function<void()>& betweenEntries = {});
// The picture bytes of an embedded picture group ("{\pict\pngblip ... hex}"); empty when the
// group holds none.
std::string PictureBytes(std::string_view group);
// The document's plain text: paragraphs ended by "\n" (a picture adds no text).
std::string PlainText(const ReportDocument& doc);
// The visible text of RTF (a calculation book read back): paragraphs as lines, cells as tabs.
std::string RtfToText(std::string_view rtf);

class CXRichEditView : public QUNREditViewBase {
 public:
  // Runs a function on the interface thread, later (the wx binding queues an event).
  using Poster = std::function<void(std::function<void()>)>;
  explicit CXRichEditView(Poster post);
  ~CXRichEditView() override;
  CXRichEditView(const CXRichEditView&) = delete;
  CXRichEditView& operator=(const CXRichEditView&) = delete;

  // The kernel's result interface (interface thread). Text written so is never highlighted.
  void AddResultStrings(const QUNStringArray& lines, int block) override;
  void AddResultText(const std::string& text, int block) override;
  void LoadRTFFile(const std::string& fileName) override;
  void SetWndText(const std::string& text) override;

  void SetViewText(const std::string& text) override;
  // 0 with live preview off (the text stays); otherwise starts a worker and answers 1.
  int StartRefresh(const std::vector<std::string>& texts) override;
  // The same with the texts produced on the worker as well: a long calculation never holds the
  // interface thread. The producer should give up early once |stop| is set. Whoever changes
  // what the producer reads stops the worker first (StopRefresh).
  using Producer = std::function<std::vector<std::string>(const std::atomic<bool>& stop)>;
  int StartCalculation(Producer produce);
  void StopRefresh();
  bool IsRendering() const { return running_.load(); }

  // The display template named by the settings: its styles become the view's look (1), or the
  // problem is told and the look stays (0). A missing or unreadable template may first be
  // reset to the defaults, when the user agrees.
  int CheckTemplateFile();
  int CheckTemplates() { return CheckTemplateFile(); }
  const ReportLook& Look() const { return look_; }
  // The display template up to its closing brace: its font table and style sheet.
  const std::string& TemplateHeader() const { return header_; }

  const ReportDocument& Document() const { return doc_; }
  std::string GetPlainText() const { return PlainText(doc_); }

  // Told after every change of the document (interface thread).
  std::function<void(const ReportDocument&)> onChanged;
  // The live-preview setting; by default the process-wide one.
  std::function<bool()> livePreview;
  // Called by the worker between entries (tests make it slow).
  std::function<void()> betweenEntries;
  // The program folder for bare file names and the shipped templates.
  std::string programFolder;
  // Where the display template and its styles are named; none: the look stays as it is.
  Settings* settings = nullptr;

 private:
  void Changed();
  Poster post_;
  ReportDocument doc_;
  ReportLook look_;
  std::string header_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  unsigned generation_ = 0;
  // Expires with the view, so a late result finds no view to touch.
  std::shared_ptr<CXRichEditView*> alive_;
};

}  // namespace pylex
