/*
 * Turns report text, which mixes the book's markup with embedded RTF pictures, into a
 * ReportDocument of paragraphs and runs, and keeps the document the view shows. RenderReportText
 * cuts out the pictures and hands the text between them to RenderTextPart, while RtfToText reduces
 * RTF files, table rows and font names to plain text. CheckTemplateFile takes fonts and sizes from
 * the display template. StartCalculation renders on a worker thread into a separate document,
 * which a posted callback then moves into the view. generation_, stop_ and alive_ keep an
 * outdated, stopped or orphaned rendering from getting there.
 */
#include "pylexui/ReportView.h"

#include <calccore/Book.h>
#include <calccore/QUNRTFWriter.h>
#include <pylex/Messages.h>
#include <pylex/ReportTemplates.h>
#include <pylex/Settings.h>
#include <toolbase/Trim.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iconv.h>
#include <sstream>

namespace pylex {

namespace {

std::string Utf8(unsigned code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// Bytes of the Chinese code page as UTF-8 (RTF's \'hh escapes); undecodable bytes are dropped.
std::string FromGbk(const std::string& bytes) {
  if (bytes.empty()) return {};
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // Two bytes of the code page become at most three in UTF-8 and four become at most four, so
  // twice the input is room enough.
  std::string out(bytes.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* o = out.data();
  std::size_t outLeft = out.size();
  // On a failure iconv leaves in at the byte it couldn't convert; stepping over that byte lets the
  // rest still be decoded.
  while (inLeft && iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1)) {
    ++in;
    --inLeft;
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

// The font table, style sheet and other destinations are skipped.
std::string RtfToText(std::string_view rtf) {
  // pending collects the bytes of \'hh escapes, because a Chinese character takes two of them and
  // can't be decoded one at a time. It is flushed before other text is added, which keeps the
  // output in order.
  std::string text, pending;
  auto flush = [&] {
    text += FromGbk(pending);
    pending.clear();
  };
  // One entry per open group, on top of a bottom entry that is never popped, so skip.back() stays
  // valid even with surplus closing braces.
  std::vector<bool> skip{false};
  bool dropFallback = false;  // the one character after \uN stands in for readers without Unicode
  std::size_t i = 0;
  while (i < rtf.size()) {
    const char c = rtf[i];
    if (dropFallback) {
      dropFallback = false;
      if (c == '\\' && i + 3 < rtf.size() && rtf[i + 1] == '\'') {
        i += 4;
        continue;
      }
      if (c != '\\' && c != '{' && c != '}') {
        ++i;
        continue;
      }
    }
    if (c == '{') {
      // An inner group inherits the state, so groups nested in a skipped destination are skipped
      // as well.
      skip.push_back(skip.back());
      ++i;
      continue;
    }
    if (c == '}') {
      if (skip.size() > 1) skip.pop_back();
      ++i;
      continue;
    }
    // Raw line breaks in RTF only wrap the source; paragraphs end at \par.
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (!skip.back()) {
        flush();
        text += c;
      }
      ++i;
      continue;
    }
    if (i + 1 >= rtf.size()) break;
    const char n = rtf[i + 1];
    if (n == '\'' && i + 3 < rtf.size()) {
      if (!skip.back()) pending += static_cast<char>(std::strtol(std::string(rtf.substr(i + 2, 2)).c_str(), nullptr, 16));
      i += 4;
      continue;
    }
    if (n == '*') {
      // \* marks a destination that a reader may ignore, so the rest of its group is dropped.
      skip.back() = true;
      i += 2;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(n))) {
      if (!skip.back()) {
        flush();
        text += n;
      }
      i += 2;
      continue;
    }
    std::size_t j = i + 1;
    while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
    const std::string word(rtf.substr(i + 1, j - i - 1));
    std::size_t k = j;
    if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) ++k;
    while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
    const long arg = k > j ? std::strtol(std::string(rtf.substr(j, k - j)).c_str(), nullptr, 10) : 0;
    // One space after a control word belongs to the word; a second one would be text.
    if (k < rtf.size() && rtf[k] == ' ') ++k;
    i = k;
    if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" || word == "pict") {
      skip.back() = true;
    } else if (!skip.back()) {
      flush();
      if (word == "par" || word == "row" || word == "line") text += '\n';
      else if (word == "tab" || word == "cell") text += '\t';
      else if (word == "u") {
        text += Utf8(static_cast<unsigned>(arg < 0 ? arg + 65536 : arg));
        dropFallback = true;
      }
    }
  }
  flush();
  return text;
}

namespace {

// Appends the text to the paragraph, split so that occurrences of kFailedText get runs of their
// own with the highlight flag set; without highlight it stays one run. Empty text still adds an
// empty run to a paragraph that has none.
void AddRuns(ReportParagraph& p, const std::string& text, bool superscript, bool subscript, bool highlight) {
  std::size_t from = 0;
  const std::string failed = kFailedText;
  while (highlight) {
    const std::size_t at = text.find(failed, from);
    if (at == std::string::npos) break;
    if (at > from) p.runs.push_back({text.substr(from, at - from), superscript, false, subscript});
    p.runs.push_back({failed, superscript, true, subscript});
    from = at + failed.size();
  }
  if (from < text.size() || p.runs.empty()) p.runs.push_back({text.substr(from), superscript, false, subscript});
}

void AddPlainParagraphs(const std::string& text, ReportDocument& out) {
  std::istringstream lines(text);
  std::string line;
  // A line break at the very end adds no empty paragraph, and empty text adds none at all.
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back({false, {{line}}});
  }
}

}  // namespace

// Decodes the hex digits of the first \pict group into raw bytes. The result is empty if there is
// no such group or it holds no pair of digits.
std::string PictureBytes(std::string_view group) {
  std::size_t i = group.find("{\\pict");
  if (i == std::string_view::npos) return {};
  i += 1;
  // The control words first ("\\pngblip", "\\picw120", ...), then the hex digits.
  while (i < group.size() && group[i] == '\\') {
    ++i;
    while (i < group.size() && (std::isalnum(static_cast<unsigned char>(group[i])) || group[i] == '-')) ++i;
    // The space or line break after the last control word is what parts it from the data; hex
    // digits right behind it would be read as part of the word.
    if (i < group.size() && group[i] == ' ') ++i;
    while (i < group.size() && (group[i] == '\r' || group[i] == '\n')) ++i;
  }
  std::string bytes;
  int high = -1;
  for (; i < group.size() && group[i] != '}'; ++i) {
    const char c = group[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) continue;  // line breaks between the digits
    // high holds the first digit of a pair, or -1 between pairs: '8' then '9' gives 8 * 16 + 9 =
    // 137. An odd digit at the end is dropped.
    if (high < 0) {
      high = digit;
    } else {
      bytes += static_cast<char>(high * 16 + digit);
      high = -1;
    }
  }
  return bytes;
}

namespace {

void RenderTextPart(const std::string& text, bool caption, bool highlight, ReportDocument& out);

}  // namespace

void RenderReportText(const std::string& text, bool caption, bool highlight, ReportDocument& out) {
  // Embedded pictures become paragraphs of their own, never text: their groups end at the brace
  // that closes them.
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find("{\\pict", from);
    if (at == std::string::npos) break;
    std::size_t end = at;
    // Counting depth steps over groups nested in the picture. If the group is never closed, end
    // reaches the end of the text and the rest is taken as picture.
    for (int depth = 0; end < text.size(); ++end) {
      if (text[end] == '{') ++depth;
      else if (text[end] == '}' && --depth == 0) break;
    }
    if (at > from) RenderTextPart(text.substr(from, at - from), caption, highlight, out);
    ReportRun drawing;
    drawing.picture = PictureBytes(std::string_view(text).substr(at, end + 1 - at));
    // A group without picture data is left out, but the text around it is still rendered.
    if (!drawing.picture.empty()) {
      // The line end before the picture began the paragraph the picture takes.
      const bool emptyLine = !out.empty() && std::all_of(out.back().runs.begin(), out.back().runs.end(), [](const ReportRun& r) {
        return r.text.empty() && r.picture.empty();
      });
      if (emptyLine) out.back().runs = {drawing};
      else out.push_back({caption, {drawing}});
    }
    from = std::min(end + 1, text.size());
    // The line end after the picture ends the picture's own paragraph.
    if (text.compare(from, 2, "\r\n") == 0) from += 2;
    else if (text.compare(from, 1, "\n") == 0) from += 1;
  }
  // from is still 0 only when no picture was met, so the whole text goes through, even if it is
  // empty.
  if (from == 0) RenderTextPart(text, caption, highlight, out);
  else if (from < text.size()) RenderTextPart(text.substr(from), caption, highlight, out);
}

namespace {

void RenderTextPart(const std::string& text, bool caption, bool highlight, ReportDocument& out) {
  const std::string source = caption ? std::string(toolbase::Trim(text)) : text;
  QUNStringArray segments(0, 8);
  QUNIntArray kinds(0, 8);
  QUNRTFWriter::ParseSegments(source, true, segments, kinds);
  for (int i = 0; i < segments.length(); ++i) {
    const int kind = kinds[i];
    // A paragraph that ends in a picture takes no further text, so what follows starts a new one.
    const bool afterPicture = !out.empty() && !out.back().runs.empty() && !out.back().runs.back().picture.empty();
    // Segments of other kinds, such as superscripts, join the last paragraph in out, even if an
    // earlier call put it there.
    if (kind == QUNRTFWriter::kParagraph || kind == QUNRTFWriter::kTableRow || out.empty() || afterPicture) {
      out.push_back({caption, {}});
    }
    std::string t = segments[i];
    if (kind == QUNRTFWriter::kTableRow) {
      // The row as the book writes it (cells split at the unescaped "|", escapes resolved),
      // shown with its cells separated by tabs.
      QUNStringArray row(0, 1);
      QUNIntArray rowKind(0, 1);
      row.append(t);
      rowKind.append(QUNRTFWriter::kTableRow);
      std::string rtf;
      QUNRTFWriter::RenderSegments(row, rowKind, "", "", false, true, rtf);
      // \cell comes back as a tab and \row as a line break, so "a\cell b\cell\row" reads "a", tab,
      // "b", tab, line break, and the trailing two are trimmed below. Leading tabs stay, so an
      // empty first cell keeps its column.
      t = RtfToText("{" + rtf + "}");
      while (!t.empty() && (t.back() == '\n' || t.back() == '\t')) t.pop_back();
      while (!t.empty() && (t.front() == '\n' || t.front() == ' ')) t.erase(0, 1);
    }
    AddRuns(out.back(), t, kind == QUNRTFWriter::kSuperscript, kind == QUNRTFWriter::kSubscript, highlight);
  }
}

}  // namespace

// The texts alternate: even positions (0, 2, ...) are captions and odd ones are bodies. A stop is
// noticed between entries, not within one, and out then holds just a part, so callers should use
// it only when the result is true.
bool RenderReportList(const std::vector<std::string>& texts, const std::atomic<bool>& stop, ReportDocument& out,
                      const std::function<void()>& betweenEntries) {
  for (std::size_t j = 0; j < texts.size(); ++j) {
    if (stop.load()) return false;
    RenderReportText(texts[j], j % 2 == 0, true, out);
    if (betweenEntries) betweenEntries();
  }
  // Asked once more, so a stop that came during the last entry also counts.
  return !stop.load();
}

// A picture run adds no characters, but its paragraph still gives a line.
std::string PlainText(const ReportDocument& doc) {
  std::string s;
  for (const auto& p : doc) {
    for (const auto& r : p.runs) s += r.text;
    s += '\n';
  }
  return s;
}

// Maps font numbers to face names: "{\f1\fswiss Arial;}" gives 1 and "Arial". If a number occurs
// twice, the later entry wins.
std::map<int, std::string> RtfFontTable(std::string_view rtf) {
  std::map<int, std::string> faces;
  const std::size_t table = rtf.find("\\fonttbl");
  if (table == std::string_view::npos) return faces;
  // Each entry is a group "{\fN ... name;}", possibly with groups of its own inside.
  int depth = 0;
  std::size_t start = std::string_view::npos;
  for (std::size_t i = table; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '\\') {
      ++i;  // an escaped character or the first letter of a control word
      // Skipping the next character keeps escaped braces out of the depth count.
      continue;
    }
    if (c == '{') {
      if (++depth == 1) start = i;
    } else if (c == '}') {
      if (depth == 0) break;  // the table's own closing brace
      if (--depth == 0 && start != std::string_view::npos) {
        const std::string_view entry = rtf.substr(start, i + 1 - start);
        if (entry.compare(0, 3, "{\\f") == 0) {
          const int number = std::atoi(std::string(entry.substr(3, 8)).c_str());
          // RtfToText drops the control words and the \* groups inside the entry, which leaves the
          // name and its semicolon.
          std::string name = RtfToText(entry);
          while (!name.empty() && (name.back() == ';' || name.back() == ' ')) name.pop_back();
          while (!name.empty() && name.front() == ' ') name.erase(0, 1);
          faces[number] = name;
        }
        start = std::string_view::npos;
      }
    }
  }
  return faces;
}

std::string TemplateStyleMessage(int result) {
  switch (result) {
    case -5: return "找不到强度计算模板样式";
    case -4: return "找不到正文模板样式";
    case -3: return "找不到计算子目模板样式";
    case -2: return "找不到计算条目模板样式";
    default: return "模板文件不存在或读取模板文件错误";
  }
}

// Sets up a writer from the settings and takes the template frame and the look of captions and
// body from it. Returns 1 on success; on failure it returns 0 and leaves header_ and look_ as they
// were. A missing or unreadable template gets one second try, after the user agrees to reset the
// settings.
int CXRichEditView::CheckTemplateFile() {
  if (!settings) return 0;
  QUNRTFWriter writer;
  writer.SetFullOut(1);
  writer.SetDocType(OUTDOC_RTF);
  writer.SetOutStyle(0);
  writer.SetBDisplay(true);
  const std::filesystem::path folder = programFolder;
  int result = SetupReportTemplates(writer, *settings, folder);
  if (result == -1 &&
      ShowMessage("模板文件不存在或读取模板文件错误,是否重置为缺省值?", kMbYesNo | kMbIconError) == kIdYes) {
    ResetDisplayTemplateSettings(*settings);
    result = SetupReportTemplates(writer, *settings, folder);
  }
  if (result < 1) {
    ShowMessage(result == -1 ? "模板文件不存在或读取模板文件错误,请运行菜单[设置]---[系统设置],对话框设置模板确定,退出软件,再次运行即可"
                             : TemplateStyleMessage(result),
                kMbIconError);
    return 0;
  }
  writer.GetFontString();
  // Cleared first, so a template that can't be opened leaves no old frame behind; the font table
  // is then empty and so are the face names.
  header_.clear();
  std::ifstream in(writer.GetDisplayTemplate(), std::ios::binary);
  if (in) {
    std::ostringstream bytes;
    bytes << in.rdbuf();
    header_ = calccore::TemplateFrame(bytes.str());
  }
  // The style strings now hold the styles' control words; the font strings name their fonts.
  const std::map<int, std::string> faces = RtfFontTable(header_);
  auto lookOf = [&](const std::string& style, const std::string& font, std::string& face) {
    StyleLook look = LookOfControlWords(style);
    const StyleLook named = LookOfControlWords(font);
    // The style's own control words win; the font string fills in a font or size they don't give.
    if (look.font < 0) look.font = named.font;
    if (look.points <= 0) look.points = named.points;
    const auto f = faces.find(look.font);
    face = f == faces.end() ? std::string() : f->second;
    return look;
  };
  look_.caption = lookOf(writer.GetStyleSubItemD(), writer.GetFontSubItemD(), look_.captionFace);
  look_.body = lookOf(writer.GetStyleTextD(), writer.GetFontTextD(), look_.bodyFace);
  look_.fromTemplate = true;
  Changed();
  return 1;
}

// alive_ points to this view and deliveries hold it weakly, so they can tell when the view is
// gone. livePreview follows the setting unless the owner replaces it.
CXRichEditView::CXRichEditView(Poster post)
    : post_(std::move(post)), alive_(std::make_shared<CXRichEditView*>(this)) {
  livePreview = [] { return Settings::s_previewRefresh != 0; };
}

CXRichEditView::~CXRichEditView() {
  // Released before the join, so a delivery still queued finds no view. The join has to follow,
  // because the worker uses stop_ and running_ of this object.
  alive_.reset();
  StopRefresh();
}

void CXRichEditView::Changed() {
  if (onChanged) onChanged(doc_);
}

void CXRichEditView::AddResultStrings(const QUNStringArray& lines, int) {
  for (int i = 0; i < lines.length(); ++i) RenderReportText(lines[i], false, false, doc_);
  Changed();
}

// Blocks with an even number are captions, as in RenderReportList, but kFailedText isn't
// highlighted here.
void CXRichEditView::AddResultText(const std::string& text, int block) {
  RenderReportText(text, block % 2 == 0, false, doc_);
  Changed();
}

void CXRichEditView::LoadRTFFile(const std::string& fileName) {
  std::string path = fileName;
  // A bare file name is looked up in the program folder; a name with a slash is used as it is.
  if (path.find('/') == std::string::npos && !programFolder.empty()) path = programFolder + "/" + fileName;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // the content stays
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Comes after the file has opened, so a failed load doesn't disturb a running refresh either.
  StopRefresh();
  doc_.clear();
  AddPlainParagraphs(RtfToText(bytes.str()), doc_);
  Changed();
}

void CXRichEditView::SetWndText(const std::string& text) { SetViewText(text); }

void CXRichEditView::SetViewText(const std::string& text) {
  // Without this, a refresh still under way would later replace the text set here.
  StopRefresh();
  doc_.clear();
  AddPlainParagraphs(text, doc_);
  Changed();
}

int CXRichEditView::StartRefresh(const std::vector<std::string>& texts) {
  return StartCalculation([texts](const std::atomic<bool>&) { return texts; });
}

// Runs produce and the rendering on a worker thread. Returns 1 once that has started, or 0 when
// live preview is off, in which case a refresh already running goes on.
int CXRichEditView::StartCalculation(Producer produce) {
  if (livePreview && !livePreview()) return 0;
  StopRefresh();
  // Reset only after StopRefresh has joined the old worker, which might otherwise miss its stop.
  stop_ = false;
  running_ = true;
  // The number identifies this run. If the last run had 4, StopRefresh made it 5 and this one gets
  // 6, so a late delivery carrying 4 is refused.
  const unsigned generation = ++generation_;
  std::weak_ptr<CXRichEditView*> alive = alive_;
  worker_ = std::thread([this, produce = std::move(produce), generation, alive, post = post_, slow = betweenEntries] {
    // The worker fills this document and leaves doc_ alone; the posted callback shares it, so it
    // outlives the thread.
    auto doc = std::make_shared<ReportDocument>();
    bool complete = false;
    try {
      const std::vector<std::string> texts = produce(stop_);
      complete = RenderReportList(texts, stop_, *doc, slow);
    } catch (...) {
      complete = false;  // a failed rendering leaves the view as it was
    }
    // The view is rendering until what was rendered shows: a caller waiting for the end reads
    // the new text, not the one it replaces.
    if (!complete) {
      // No delivery will follow, so the flag is cleared here.
      running_ = false;
      return;
    }
    post([alive, generation, doc] {
      auto view = alive.lock();
      // The lock is tested first, since generation_ may be read only while the view exists.
      if (!view || (*view)->generation_ != generation) return;
      (*view)->doc_ = std::move(*doc);
      (*view)->running_ = false;
      (*view)->Changed();
    });
  });
  return 1;
}

// Waits until the worker has ended, which can take as long as the producer or the current entry
// needs. It must not be called on the worker itself, for instance from betweenEntries, because a
// thread can't join itself.
void CXRichEditView::StopRefresh() {
  ++generation_;  // a finished render not yet delivered is dropped too
  if (!worker_.joinable()) return;
  stop_ = true;
  worker_.join();
  // The delivery that would have cleared the flag is now refused, so it is cleared here.
  running_ = false;
}

}  // namespace pylex
