#include "calccore/Book.h"
#include "calccore/LibraryReads.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <toolbase/AtomicFile.h>
#include <toolbase/Rtf.h>
#include <toolbase/SystemError.h>
#include <toolbase/Trim.h>

#include <sketchlib/CbObject.h>
#include <sketchlib/QUNMemFile.h>
#include <sketchlib/ValueArrays.h>

#include "calccore/QUNGlobalInfos.h"
#include "calccore/QUNInfoBase.h"
#include "calccore/QUNRTFWriter.h"
#include "calccore/QUNResultGenerator.h"
#include "calccore/QUNWallCheck.h"
#include "calccore/QUNWallContext.h"
#include "calccore/QUNWallStruct.h"

namespace calccore {
namespace {

constexpr unsigned kIconError = 0x10;
constexpr unsigned kIconExclamation = 0x30;
constexpr unsigned kIconInformation = 0x40;
constexpr unsigned kNoHelp = static_cast<unsigned>(-1);

QUNGlobalWindowFunc* Window() { return QUNGlobalInfos::m_gWindowFunc; }

std::string Printf(const char* format, const std::string& value) {
  const int n = std::snprintf(nullptr, 0, format, value.c_str());
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, format, value.c_str());
  return out;
}

// A template named without a folder is one of the program's: it is taken from the template
// folder the application names, else from the Template folder beside the program, never from
// whatever the current folder happens to be.
bool ReadTemplate(const std::string& name, std::string& text) {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates;
  if (fs::path(name).is_absolute()) {
    candidates.push_back(fs::path(name));
  } else {
    if (QUNGlobalWindowFunc* w = Window())
      if (const std::string folder = w->GetTemplatePath(); !folder.empty()) candidates.push_back(fs::path(folder) / name);
    candidates.push_back(fs::path(QUNGlobalInfos::GetProgramFolder()) / "Template" / name);
  }
  for (const auto& p : candidates) {
    // The books of one print share their template: it is read once.
    if (const std::string* known = RememberedFile(p.string())) {
      text = *known;
      return true;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) continue;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    RememberFile(p.string(), text);
    return true;
  }
  return false;
}

// The folder of a book's path, as fs::absolute(path).parent_path() gives it. A print asks it twice
// for every book: an absolute path of single separators is cut at its last one, not parsed.
std::string FolderOfBook(const std::string& path, std::error_code& ec) {
  ec.clear();
  bool plain = false;
  const std::size_t cut = toolbase::PlainLastSeparator(path, plain);
  if (plain && path[0] == '/') return cut == 0 ? std::string("/") : path.substr(0, cut);
  return std::filesystem::absolute(std::filesystem::path(path), ec).parent_path().string();
}

// The templates of one print, each read and prepared once.
class PrintTemplates {
 public:
  BookTemplate* Find(const std::string& name, const QUNRTFWriter& settings) {
    if (const auto it = known_.find(name); it != known_.end()) return &it->second;
    std::string text;
    if (!ReadTemplate(name, text)) return nullptr;
    return &known_.try_emplace(name, std::move(text), settings).first->second;
  }

 private:
  std::map<std::string, BookTemplate> known_;
};

// Why no book can be created at |path| (the system's reason, or that the file or its folder is
// read-only), or nothing when its folder exists and the book may be written there. The book is
// then built in memory and saved in one piece, so a failed book never destroys the previous one.
// |writableFolder|, when given, is the folder a batch of books found writable already: its books
// are not asked again of a folder they all share, only of a file already there. |seen| is what
// the system told of the path, for the book's stream.
std::string OutputNotCreatable(const std::string& path, toolbase::PathStatus& seen,
                               std::string* writableFolder = nullptr) {
  seen = toolbase::PathStatus{ENOENT};
  if (path.empty()) return toolbase::ErrorText(ENOENT);
  std::error_code ec;
  const std::string folder = FolderOfBook(path, ec);
  if (ec) return toolbase::ErrorText(ec);
  const bool known = writableFolder && *writableFolder == folder;
  struct stat st {};
  if (!known) {
    const bool there = ::stat(folder.c_str(), &st) == 0;
    if (!there || !S_ISDIR(st.st_mode)) return toolbase::ErrorText(there ? ENOTDIR : ENOENT);
  }
  seen = toolbase::LookAt(path);
  st = seen.st;
  const bool link = seen.error == 0 && S_ISLNK(st.st_mode);
  const bool exists = link ? ::stat(path.c_str(), &st) == 0 : seen.error == 0;
  if (exists && S_ISDIR(st.st_mode)) return toolbase::ErrorText(EISDIR);
  if (!known || exists)
    if (const int refused = toolbase::SaveRefusal(path)) return toolbase::ErrorText(refused);
  if (writableFolder) *writableFolder = folder;
  return {};
}

// The documents a print writes (RTF books, and the Word documents made from them): the kind of
// file whose temporaries a print removes when the print that made them was killed.
bool IsBookFileName(const std::string& name) {
  std::string ext = std::filesystem::path(name).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".rtf" || ext == ".doc" || ext == ".docx";
}

// The folders one print has cleared already (WriteBook's), so that a book per check point does
// not read its folder again for each book.
thread_local std::set<std::string>* t_clearedFolders = nullptr;

// What a print that was killed or cut off left in the folder of |path|: the temporaries of books
// whose writer is gone go, and the user is told which.
void RemoveLeftBooks(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string folder = FolderOfBook(path, ec);
  if (ec) return;
  if (t_clearedFolders && !t_clearedFolders->insert(folder).second) return;
  const std::vector<fs::path> removed = toolbase::RemoveAbandonedTemporaries(folder, IsBookFileName);
  if (!removed.empty())
    if (QUNGlobalWindowFunc* w = Window())
      w->MessageBox(toolbase::DescribeRemovedTemporaries(removed), kIconInformation, kNoHelp);
}

enum class Layout { Single, Grouped, Sequence };

struct Frame {
  std::string name;         // proposed book name
  std::string templateName;
  std::string wallDescription;
  std::string checkPoint;
  const std::string* date = nullptr;  // the print's date, when its books share one; else today's
};

// A book that could not be put in place: the message, shown where there is a window.
void WriteFailed(BookResult& result, int error) {
  result.written = false;
  result.error = Printf("不能写入输出文件 '%s': ", result.path) + toolbase::ErrorText(error);
  if (QUNGlobalWindowFunc* w = Window()) {
    w->WaitCursor(false);
    w->SetStatusText(0, "就绪");
    w->MessageBox(result.error, kIconExclamation, kNoHelp);
  }
}

// What the user is told of a book in place: its contents refreshed where asked, and where it is.
void Announce(const BookResult& result, const QUNRTFWriter& settings, Layout layout) {
  QUNGlobalWindowFunc* w = Window();
  if (!w) return;
  if (layout != Layout::Grouped && settings.GetBRefreshDir() != 0) {
    w->SetStatusText(0, "生成完毕,开始刷新目录");
    w->RefreshWordTOC(result.path);
  }
  w->SetStatusText(0, "就绪");
  w->WaitCursor(false);
  w->MessageBox("计算书文件创建完成!\n" + result.path, kIconInformation, kNoHelp);
}

// Writes one book. Inside an AtomicFileBatch (|batch| given: the folder its books were found
// writable in) the book is handed to the batch, which puts it in place: the caller then announces
// it (or reports its failure) once the batch has finished.
template <typename Body>
BookResult WriteLayout(QUNWallContext& project, QUNRTFWriter& settings, Layout layout, const Frame& frame, Body body,
                       std::string* batch = nullptr, PrintTemplates* printTemplates = nullptr) {
  PrintTemplates ownTemplates;
  PrintTemplates& templates = printTemplates ? *printTemplates : ownTemplates;
  QUNGlobalWindowFunc* w = Window();
  BookResult result;
  result.path = settings.GetNewOutFile(frame.name);
  if (w) {
    result.path = w->AskReportFileName("保存计算书文件", result.path);
    if (result.path.empty()) {
      result.cancelled = true;
      return result;
    }
  }
  toolbase::PathStatus seen;
  std::string outputError = OutputNotCreatable(result.path, seen, batch);
  // A book that may not be replaced (a read-only file or folder) goes to another name where the
  // window asks for one; the name asked again is the same one where nothing asks (a print).
  for (int refused = outputError.empty() ? 0 : toolbase::SaveRefusal(result.path);
       w && (refused == toolbase::kErrorReadOnlyFile || refused == toolbase::kErrorReadOnlyFolder);
       refused = outputError.empty() ? 0 : toolbase::SaveRefusal(result.path)) {
    result.error = Printf("不能写入输出文件 '%s': ", result.path) + outputError;
    w->MessageBox(result.error, kIconExclamation, kNoHelp);
    const std::string other = w->AskReportFileName("保存计算书文件", result.path);
    if (other.empty()) result.cancelled = true;
    if (other.empty() || other == result.path) return result;
    result.path = other;
    result.error.clear();
    outputError = OutputNotCreatable(result.path, seen, batch);
  }
  const bool outputOk = outputError.empty();
  if (outputOk) RemoveLeftBooks(result.path);
  BookTemplate* const bookTemplate = outputOk ? templates.Find(frame.templateName, settings) : nullptr;
  if (!outputOk || !bookTemplate) {
    result.error = !outputOk ? Printf("不能打开输出文件 '%s': ", result.path) + outputError
                             : Printf("不能打开模板文件 '%s'", frame.templateName);
    if (w) w->MessageBox(result.error, kIconExclamation, kNoHelp);
    return result;
  }
  if (w) {
    if (layout == Layout::Single) {
      w->SetStatusText(0, "正在生成计算书,请稍候...");
      w->WaitCursor(true);
    } else {
      w->WaitCursor(true);
      w->SetStatusText(0, "正在生成计算书,请稍候...");
    }
  }
  // Styles still named by their style names are taken from this template's style sheet (the
  // template's writer, a copy of the caller's). Names typed by the user go into the document
  // literally, whatever characters they hold; one pass, so a name that looks like a placeholder
  // is not filled in again. The date is the caller's writer's: the copy is a plain writer and
  // would lose an override of it.
  QUNRTFWriter& writer = bookTemplate->Writer();
  const std::string& frameText = bookTemplate->Frame(
      {project.GetName(), frame.wallDescription, frame.checkPoint, writer.GetCompanyName(),
       frame.date ? *frame.date : settings.GetDateString()});

  // Written as it is made: a book of thousands of check points is tens of megabytes.
  toolbase::AtomicFileStream out(result.path, seen);
  out << frameText << "\n";
  StepFailureScope failures;
  {
    const LibraryReadScope reads;
    const InputRefusalScope refusals;  // nothing edits the inputs while the book is written
    body(writer, out);
  }
  out << "}";
  if (!failures.Failures().empty()) {
    // A book that lacks calculations the project asks for is no calculation book: it is not put
    // in place (a previous one stays), and the message says what could not be calculated.
    result.calculationFailed = true;
    result.error = Printf("计算书未能生成,未写出 '%s'。以下计算未能完成:\n", result.path) + failures.Describe();
    if (w) {
      w->WaitCursor(false);
      w->SetStatusText(0, "计算书未能生成");
      w->MessageBox(result.error, kIconError, kNoHelp);
    }
    return result;
  }
  int saveError = 0;
  if (!out.commit(nullptr, &saveError)) {
    WriteFailed(result, saveError);
    return result;
  }
  result.written = true;
  if (!batch) Announce(result, writer, layout);
  return result;
}

// Not flushed text by text: a book writes tens of thousands of them, and a stream that fails
// says so when it is closed. A good stream that is tied to none and not unit-buffered takes them
// straight into its buffer, as its write would.
void WriteWhole(std::ostream& out, std::string_view bytes) {
  const auto n = static_cast<std::streamsize>(bytes.size());
  if (out.good() && !out.tie() && !(out.flags() & std::ios::unitbuf) && out.rdbuf()) {
    if (out.rdbuf()->sputn(bytes.data(), n) != n) out.setstate(std::ios::badbit);
  } else {
    out.write(bytes.data(), n);
  }
}

// A heading made of names the user typed: one paragraph holding the names literally.
void WriteNameParagraph(const std::string& name, const std::string& style, const std::string& font,
                        std::ostream& out) {
  // Made whole in room taken once (a name's character is at most eight bytes of RTF) and
  // written at once, as a book's texts are.
  constexpr std::string_view kStart = "\n\\par \\pard\\plain ";
  std::string paragraph;
  paragraph.reserve(kStart.size() + style.size() + font.size() + 8 * name.size() + 3);
  paragraph += kStart;
  paragraph += style;
  paragraph += '{';
  paragraph += font;
  toolbase::rtf::appendText(paragraph, name);
  paragraph += "}\n";
  WriteWhole(out, paragraph);
}

std::vector<QUNWallCheck*> CheckPoints(const QUNRTFWriter& writer) {
  std::vector<QUNWallCheck*> out;
  const auto& list = writer.GetCheckPointArray();
  for (int i = 0; i < list.length(); ++i)
    if (list[i]) out.push_back(list[i]);
  return out;
}

// Names joined into one file name keep a separator, so that "AB" + "C" and "A" + "BC" differ and
// the parts can be read back.
std::string JoinNames(std::initializer_list<std::string> names) {
  std::string out;
  for (const std::string& n : names) {
    if (n.empty()) continue;
    if (!out.empty()) out += '_';
    out += n;
  }
  return out;
}

std::string StructName(const QUNWallCheck& check) {
  const QUNWallStruct* s = check.GetQUNWallStruct();
  return s ? s->GetName() : std::string();
}

}  // namespace

namespace {
thread_local StepFailureScope* g_failureScope = nullptr;
thread_local bool g_releaseWritten = false;
thread_local bool g_deferPublishing = false;
}  // namespace

ReleaseWrittenScope::ReleaseWrittenScope() : previous_(g_releaseWritten) { g_releaseWritten = true; }
ReleaseWrittenScope::~ReleaseWrittenScope() { g_releaseWritten = previous_; }
bool ReleasingWritten() { return g_releaseWritten; }

DeferPublishingScope::DeferPublishingScope() : previous_(g_deferPublishing) { g_deferPublishing = true; }
DeferPublishingScope::~DeferPublishingScope() { g_deferPublishing = previous_; }
bool DeferringPublishing() { return g_deferPublishing; }

StepFailureScope::StepFailureScope() : previous_(g_failureScope) { g_failureScope = this; }
StepFailureScope::~StepFailureScope() { g_failureScope = previous_; }

namespace {
// A text in a message of one line per failure: its line breaks and tabs become spaces.
std::string Flat(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return text;
}
// A name in such a message, cut when long (a title of a hundred thousand characters would make
// the message unreadable). A failure's reason is never cut: what follows the failing marker's
// text is what the engineer needs to mend it.
std::string OneLine(std::string text) {
  constexpr std::size_t kMaxCharacters = 120;
  text = Flat(std::move(text));
  std::size_t characters = 0, cut = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (characters++ == kMaxCharacters) cut = i;
  }
  if (cut == 0) return text;
  return text.substr(0, cut) + "…(共 " + std::to_string(characters) + " 字)";
}
}  // namespace

void ReportStepFailure(const QUNInfoBase& object, int number, const QUNResultGenerator& step,
                       const std::string& reason) {
  StepFailureScope* scope = g_failureScope;
  if (!scope || std::find(scope->steps_.begin(), scope->steps_.end(), &step) != scope->steps_.end()) return;
  scope->steps_.push_back(&step);
  StepFailure f;
  if (const QUNWallCheck* check = object.GetQUNWallCheck()) {
    const std::string structure = StructName(*check);
    f.checkPoint = OneLine(structure.empty() ? check->GetName() : structure + " / " + check->GetName());
  }
  f.object = OneLine(object.GetCalcTitle());
  f.number = number;
  f.caption = OneLine(step.GetCaption());
  f.reason = Flat(reason);
  scope->failures_.push_back(std::move(f));
}

void ReportPublishingFailure(const QUNWallCheck& check, const std::string& reason) {
  StepFailureScope* scope = g_failureScope;
  if (!scope) return;
  StepFailure f;
  const std::string structure = StructName(check);
  f.checkPoint = OneLine(structure.empty() ? check.GetName() : structure + " / " + check.GetName());
  f.object = "计算点数据";
  f.reason = Flat(reason);
  scope->failures_.push_back(std::move(f));
}

std::string StepFailureScope::Describe(std::size_t maxLines) const {
  std::string out;
  for (std::size_t i = 0; i < failures_.size() && i < maxLines; ++i) {
    const StepFailure& f = failures_[i];
    out += "计算点 " + (f.checkPoint.empty() ? std::string("(无名)") : f.checkPoint) + ": " + f.object;
    if (f.number > 0) out += " 第 " + std::to_string(f.number) + " 步";
    if (!f.caption.empty()) out += " " + f.caption;
    out += ": " + f.reason + "\n";
  }
  if (failures_.size() > maxLines) out += "另有 " + std::to_string(failures_.size() - maxLines) + " 步未能计算\n";
  return out;
}

namespace {
std::vector<BookPictureMaker>& PictureMakers() {
  static std::vector<BookPictureMaker> makers;
  return makers;
}
}  // namespace

bool RegisterBookPicture(BookPictureMaker maker) {
  if (maker && std::find(PictureMakers().begin(), PictureMakers().end(), maker) == PictureMakers().end())
    PictureMakers().push_back(maker);
  return true;
}

std::string BookPicture(QUNInfoBase& object, std::string& caption) {
  for (BookPictureMaker maker : PictureMakers()) {
    std::string picture = maker(object, caption);
    if (!picture.empty()) return picture;
  }
  caption.clear();
  return {};
}

void WriteProjectRTF(const std::string& text, const std::string& style, const std::string& font,
                     std::ostream& out, const std::string& failed) {
  WriteWhole(out, QUNRTFWriter::Rendered(text, true, style, font, true, failed));
}

void WriteProjectRTF(const std::string& text, const std::string& style, const std::string& font,
                     QUNMemFile& out) {
  out.fputs(QUNRTFWriter::Rendered(text, true, style, font, false).data());
}

std::string TemplateFrame(const std::string& t) {
  // Every book of a print scans its template: a brace is rare, so it is looked for first.
  int depth = 0;
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = t[i];
    if (c != '{' && c != '}') continue;
    if (i > 0 && t[i - 1] == '\\') continue;  // escaped
    if (c == '{') ++depth;
    else if (--depth == 0) return t.substr(0, i);
  }
  return t;
}

std::string FillPlaceholders(const std::string& text, const std::vector<std::pair<std::string, std::string>>& values) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t at = text.find("[%", i);
    if (at == std::string::npos) {
      out.append(text, i);
      break;
    }
    out.append(text, i, at - i);
    i = at;
    bool filled = false;
    for (const auto& [key, value] : values) {
      if (text.compare(i, key.size(), key) != 0) continue;
      out += QUNRTFWriter::EscapeText(value);
      i += key.size();
      filled = true;
      break;
    }
    if (!filled) out += text[i++];
  }
  return out;
}

BookTemplate::BookTemplate(std::string text, const QUNRTFWriter& settings)
    : text_(std::move(text)), writer_(std::make_unique<QUNRTFWriter>(settings)) {
  writer_->UseTemplateStyles(text_);
  // The placeholders as FillPlaceholders meets them.
  struct At {
    std::size_t position;
    std::size_t key;
  };
  std::vector<At> found;
  for (std::size_t i = 0; (i = text_.find("[%", i)) != std::string::npos;) {
    std::size_t key = 0;
    while (key < kPlaceholderCount && text_.compare(i, std::strlen(kPlaceholders[key]), kPlaceholders[key]) != 0) ++key;
    if (key == kPlaceholderCount) {
      ++i;
      continue;
    }
    found.push_back({i, key});
    i += std::strlen(kPlaceholders[key]);
  }
  // The frame's end as TemplateFrame finds it, a placeholder taken as a value.
  std::size_t end = text_.size(), next = 0;
  int depth = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (next < found.size() && i == found[next].position) {
      i += std::strlen(kPlaceholders[found[next++].key]) - 1;
      continue;
    }
    const char c = text_[i];
    if (c != '{' && c != '}') continue;
    if (i > 0 && text_[i - 1] == '\\') continue;
    if (c == '{') ++depth;
    else if (--depth == 0) {
      end = i;
      break;
    }
  }
  std::size_t from = 0;
  for (const At& at : found) {
    if (at.position >= end) break;
    const std::size_t after = at.position + std::strlen(kPlaceholders[at.key]);
    const bool brace = after < text_.size() && (text_[after] == '{' || text_[after] == '}');
    pieces_.push_back({text_.substr(from, at.position - from), at.key, brace});
    from = after;
  }
  pieces_.push_back({text_.substr(from, end - from), kPlaceholderCount, false});
}

BookTemplate::~BookTemplate() = default;
BookTemplate::BookTemplate(BookTemplate&&) noexcept = default;

const std::string& BookTemplate::Frame(const PlaceholderValues& values) const {
  std::string& out = frame_;  // its room kept from one book to the next
  out.clear();
  for (const Piece& piece : pieces_) {
    out += piece.literal;
    if (piece.key == kPlaceholderCount) break;
    // Most values are those of the book before (the project's, the company's, the date).
    if (values[piece.key] != lastValues_[piece.key] || !escaped_[piece.key]) {
      lastValues_[piece.key] = values[piece.key];
      lastEscaped_[piece.key] = QUNRTFWriter::EscapeText(values[piece.key]);
      escaped_[piece.key] = true;
    }
    out += lastEscaped_[piece.key];
    if (piece.braceAfter && !out.empty() && out.back() == '\\') {
      std::vector<std::pair<std::string, std::string>> filled;
      for (std::size_t k = 0; k < kPlaceholderCount; ++k) filled.push_back({kPlaceholders[k], values[k]});
      out = TemplateFrame(FillPlaceholders(text_, filled));
      return out;
    }
  }
  return out;
}

const std::vector<const char*>& GroupedBookClasses() {
  static const std::vector<const char*> classes{
      "QUNProjectInfo",       "QUNLoadInfo",         "QUNWeldingAngle_NV", "QUNWeldingAngle_NAS",
      "QUNWeldingAngle_NMV1", "QUNBoltLinkJL_N",     "QUNBoltLinkJL_NM",   "QUNBoltLinkLL_N",
      "QUNBoltLinkLL_NM",     "QUNBoltLinkNMV",      "QUNGlassKValue"};
  return classes;
}

void WriteGroup(QUNRTFWriter& writer, const std::vector<QUNInfoBase*>& objects, std::ostream& out) {
  struct Results {
    QUNStringArray texts{0, 8};
    QUNIntArray indices{0, 8};
  };
  std::vector<QUNInfoBase*> present;
  for (QUNInfoBase* o : objects)
    if (o) present.push_back(o);
  if (present.empty()) return;
  std::vector<Results> results(present.size());
  for (std::size_t k = 0; k < present.size(); ++k)
    present[k]->GetResultTextEX(results[k].texts, results[k].indices, 0, 1);

  WriteProjectRTF(present[0]->GetCalcTitle(), writer.GetStyleCalItemC(), writer.GetFontCalItemC(), out);
  for (std::size_t k = 0; k < present.size(); ++k) {
    QUNInfoBase* object = present[k];
    QUNWallCheck* check = object->GetQUNWallCheck();
    WriteNameParagraph(check ? check->GetName() : std::string(), writer.GetStyleSubItemC(),
                       writer.GetFontSubItemC(), out);
    // Every step the object has is written, in the order of their calc types: walking only up
    // to the first object's first step's count would drop later steps with higher calc types.
    const Results& r = results[k];
    std::vector<int> calcTypes;
    for (int p = 1; p < r.indices.length(); ++p)
      if (r.indices[p] >= 0) calcTypes.push_back(r.indices[p]);
    std::sort(calcTypes.begin(), calcTypes.end());
    calcTypes.erase(std::unique(calcTypes.begin(), calcTypes.end()), calcTypes.end());
    for (int j : calcTypes) {
      int p = 1;
      while (p < r.indices.length() && r.indices[p] != j) ++p;
      // The step's own caption is the nearest caption before its lines.
      int q = p - 1;
      while (q > 0 && r.indices[q] >= 0) --q;
      WriteProjectRTF(std::string(toolbase::Trim(r.texts[q])), writer.GetStyleCalCheck(), writer.GetFontCalCheck(), out,
                      writer.GetStyleFailed());
      for (; p < r.indices.length() && r.indices[p] == j; ++p)
        WriteProjectRTF(r.texts[p], writer.GetStyleTextC(), writer.GetFontTextC(), out, writer.GetStyleFailed());
    }
  }
}

namespace {

BookResult WriteSingle(QUNWallContext& project, QUNRTFWriter& writer, QUNWallCheck& check, std::string* batch = nullptr,
                       PrintTemplates* templates = nullptr, const std::string* date = nullptr) {
  std::string structure = StructName(check);
  Frame frame{JoinNames({project.GetName(), check.GetName(), structure}), writer.GetFileTemplate2(),
              std::move(structure), check.GetName(), date};
  return WriteLayout(
      project, writer, Layout::Single, frame, [&](QUNRTFWriter& w, std::ostream& out) { check.WriteRTF(w, out); },
      batch, templates);
}

}  // namespace

BookResult WriteSingleBook(QUNWallContext& project, QUNRTFWriter& writer, QUNWallCheck& check) {
  return WriteSingle(project, writer, check);
}

BookResult WriteGroupedBook(QUNWallContext& project, QUNRTFWriter& writer) {
  Frame frame{project.GetName(), writer.GetFileTemplate1(), std::string(), std::string()};
  const std::vector<QUNWallCheck*> checks = CheckPoints(writer);
  return WriteLayout(project, writer, Layout::Grouped, frame, [&](QUNRTFWriter& w, std::ostream& out) {
    // One pass for the whole book: an object the grouped order reaches late was solved already
    // as the source of another and is not solved again for each of its readers.
    QUNWallCheck::SolvePass pass;
    std::vector<QUNInfoBase*> objects;
    for (const char* name : GroupedBookClasses()) {
      const CXRuntimeClass* cls = CXRuntimeClass::FromName(name);
      if (!cls) continue;
      if (project.GetPGInfoArray(objects, checks, cls) != 0) WriteGroup(w, objects, out);
    }
  });
}

BookResult WriteSequenceBook(QUNWallContext& project, QUNRTFWriter& writer) {
  Frame frame{project.GetName(), writer.GetFileTemplate3(), std::string(), std::string()};
  const std::vector<QUNWallCheck*> checks = CheckPoints(writer);
  return WriteLayout(project, writer, Layout::Sequence, frame, [&](QUNRTFWriter& w, std::ostream& out) {
    for (QUNWallCheck* check : checks) {
      WriteNameParagraph(check->GetName() + StructName(*check), w.GetStyleProjectC2(), w.GetFontProjectC2(), out);
      check->WriteRTF(w, out);
    }
  });
}

std::vector<BookResult> WriteBook(QUNWallContext& project, QUNRTFWriter& writer) {
  switch (writer.GetOutStyle()) {
    case 1:
      return {WriteGroupedBook(project, writer)};
    case 2:
      return {WriteSequenceBook(project, writer)};
    default:
      break;
  }
  std::vector<BookResult> results;
  std::vector<std::pair<QUNWallCheck*, int>> indices;  // each check point's index before its book
  {
    // One print reads the library once, whichever layout it writes: a book per check point reads
    // the same templates and tables as the one book of the same check points would. The books
    // are put in place together, each whole and on disk (see AtomicFileBatch).
    const LibraryReadScope reads;
    const InputRefusalScope refusals;
    std::set<std::string> cleared;
    t_clearedFolders = &cleared;
    struct Cleared {
      ~Cleared() { t_clearedFolders = nullptr; }
    } clearedScope;
    toolbase::AtomicFileBatch batch;
    std::string writableFolder;
    PrintTemplates templates;
    // The books of one print carry its date, as the one book of the other layouts does.
    const std::string date = writer.GetDateString();
    for (QUNWallCheck* check : CheckPoints(writer)) {
      // The index chooses the brief or full templates while the book is written and stays for
      // the report view afterwards; a book that was cancelled or failed leaves it as it was.
      indices.emplace_back(check, check->GetCalcIndex());
      check->SetCalcIndex(writer.GetFullOut() == 0 ? 1 : 0);
      results.push_back(WriteSingle(project, writer, *check, &writableFolder, &templates, &date));
    }
    // Outcomes come in the order the books were handed over, which is the order of the written ones.
    const std::vector<toolbase::AtomicFileBatch::Outcome> outcomes = batch.finish();
    std::size_t next = 0;
    for (BookResult& r : results) {
      if (!r.written || next >= outcomes.size()) continue;
      const toolbase::AtomicFileBatch::Outcome& o = outcomes[next++];
      if (o.written) Announce(r, writer, Layout::Single);
      else WriteFailed(r, o.errorNumber);
    }
  }
  for (std::size_t k = 0; k < results.size(); ++k)
    if (!results[k].written) indices[k].first->SetCalcIndex(indices[k].second);
  return results;
}

bool AllWritten(const std::vector<BookResult>& results) {
  for (const BookResult& r : results)
    if (!r.written && !r.cancelled) return false;
  return true;
}

}  // namespace calccore
