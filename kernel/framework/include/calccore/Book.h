#pragma once
// The calculation book of a project: the dispatcher over the three layouts, the group writer of
// the grouped layout and the project's renderer of result text into a book.
#include <array>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class QUNWallContext;
class QUNWallCheck;
class QUNInfoBase;
class QUNRTFWriter;
class QUNMemFile;
class QUNResultGenerator;

namespace calccore {

// The project's renderer: "^n" is a superscript, and every non-ASCII character is written as a
// \uN? escape so that any RTF reader shows it. A failed verdict takes the run control words
// |failed| (the writer's StyleFailed).
void WriteProjectRTF(const std::string& text, const std::string& style, const std::string& font,
                     std::ostream& out, const std::string& failed = {});
// The same for the report view: into a memory file, the text kept as it is.
void WriteProjectRTF(const std::string& text, const std::string& style, const std::string& font,
                     QUNMemFile& out);

// What became of one book: written, cancelled at the save question, or failed with the message
// that was (or, without a window callback, would have been) shown. A book whose calculation
// could not be made as the project asks (a step failed, a template is missing) is not written:
// |calculationFailed| is set and the message names each such step.
struct BookResult {
  std::string path;
  bool written = false;
  bool cancelled = false;
  bool calculationFailed = false;
  std::string error;
};

// A calculation step that a book could not calculate.
struct StepFailure {
  std::string checkPoint;  // "结构 / 计算点"
  std::string object;      // the object's calculation title
  int number = 0;          // the step's number in the object's listing
  std::string caption;     // the step's title (empty when its template was not found)
  std::string reason;
};

// Collects the failed steps of the objects listed while it lives on this thread (the writing of
// one book); each step once, however often it is solved. Scopes nest: the innermost collects.
class StepFailureScope {
 public:
  StepFailureScope();
  ~StepFailureScope();
  StepFailureScope(const StepFailureScope&) = delete;
  StepFailureScope& operator=(const StepFailureScope&) = delete;
  const std::vector<StepFailure>& Failures() const { return failures_; }
  // One line per failure ("计算点 …: 对象 第 n 步 …: reason"), at most |maxLines| of them and a
  // count of the rest.
  std::string Describe(std::size_t maxLines = 20) const;

 private:
  friend void ReportStepFailure(const QUNInfoBase&, int, const QUNResultGenerator&, const std::string&);
  friend void ReportPublishingFailure(const QUNWallCheck&, const std::string&);
  std::vector<StepFailure> failures_;
  std::vector<const QUNResultGenerator*> steps_;
  StepFailureScope* previous_;
};
// Records a failed step in the innermost scope; nothing outside a scope.
void ReportStepFailure(const QUNInfoBase& object, int number, const QUNResultGenerator& step,
                       const std::string& reason);
// Records in the innermost scope that a check point's data could not be published into it
// (number 0: no step); nothing outside a scope.
void ReportPublishingFailure(const QUNWallCheck& check, const std::string& reason);

// Within this scope (a print that ends with its project) a check point lets go of its
// calculation once its book text is written: the values, formulas and names its interpreter
// holds, which nothing reads again then. A print of thousands of check points would otherwise
// hold every one's at once by its end. Outside it (a window, whose panes show the values) they
// stay.
class ReleaseWrittenScope {
 public:
  ReleaseWrittenScope();
  ~ReleaseWrittenScope();
  ReleaseWrittenScope(const ReleaseWrittenScope&) = delete;
  ReleaseWrittenScope& operator=(const ReleaseWrittenScope&) = delete;

 private:
  bool previous_;
};
// Whether a ReleaseWrittenScope is open on this thread.
bool ReleasingWritten();

// Within this scope (a print, opened before its project is read) a check point read is published
// into only when its interpreter is first asked for, not as the project is read: a print of
// thousands of check points then holds the values of those it is writing, not of all of them at
// once. What the check point holds once published is what the read would have given it (the
// objects that publish into it alone wait, in the order they were read; QUNWallCheck). A project
// read outside it (a window) is published as it is read.
class DeferPublishingScope {
 public:
  DeferPublishingScope();
  ~DeferPublishingScope();
  DeferPublishingScope(const DeferPublishingScope&) = delete;
  DeferPublishingScope& operator=(const DeferPublishingScope&) = delete;

 private:
  bool previous_;
};
// Whether a DeferPublishingScope is open on this thread.
bool DeferringPublishing();

// Writes the book(s) the writer asks for: layout 1 grouped by object class, layout 2 the check
// points in sequence, otherwise one book per check point (which also sets each check point's
// calculation index: 1 for brief books, 0 for full ones). One result per book tried.
std::vector<BookResult> WriteBook(QUNWallContext& project, QUNRTFWriter& writer);
BookResult WriteSingleBook(QUNWallContext& project, QUNRTFWriter& writer, QUNWallCheck& check);
BookResult WriteGroupedBook(QUNWallContext& project, QUNRTFWriter& writer);
BookResult WriteSequenceBook(QUNWallContext& project, QUNRTFWriter& writer);
// True when no book failed (cancelled ones do not count as failures).
bool AllWritten(const std::vector<BookResult>& results);
// One group of the grouped layout: the objects of one class across the check points.
void WriteGroup(QUNRTFWriter& writer, const std::vector<QUNInfoBase*>& objects, std::ostream& out);

// Drawings a book shows under an object's title: each maker answers an RTF picture group made by
// the program (never from outside text) and its caption, or an empty text for an object it does
// not draw. The first non-empty answer is taken.
using BookPictureMaker = std::string (*)(QUNInfoBase& object, std::string& caption);
bool RegisterBookPicture(BookPictureMaker maker);
std::string BookPicture(QUNInfoBase& object, std::string& caption);

// The template copied up to, and without, the brace that closes its outermost group.
std::string TemplateFrame(const std::string& templateText);

// The template with each placeholder ("[%KEY%]", the keys tried in the order given) replaced by
// its value as RTF text, in one pass: a value is never filled in again.
std::string FillPlaceholders(const std::string& text, const std::vector<std::pair<std::string, std::string>>& values);

// The placeholders of a book's template, in the order they are tried at each "[%", and their
// values for one book.
inline constexpr const char* kPlaceholders[] = {"[%PROJECTNAME%]", "[%WALLDESCRIPTION%]", "[%CHECKPOINT%]",
                                                "[%COMPANYNAME%]", "[%DATETIME%]"};
inline constexpr std::size_t kPlaceholderCount = std::size(kPlaceholders);
using PlaceholderValues = std::array<std::string, kPlaceholderCount>;

// What every book of a print takes from its template alike, worked out once a print: the writer
// with the template's styles (a copy of the print's) and the frame each book begins with, cut
// where the placeholders go. A book's frame is then its pieces and its values, the same bytes as
// TemplateFrame(FillPlaceholders(...)) of the template: the frame's end is found on the template
// with each placeholder standing for a value (a value's braces are escaped, so none of them
// counts), and a book whose text so far ends in a backslash just before a brace of the template
// (which would escape that brace) is framed from its filled template instead.
class BookTemplate {
 public:
  BookTemplate(std::string text, const QUNRTFWriter& settings);
  ~BookTemplate();
  BookTemplate(BookTemplate&&) noexcept;
  // The writer the print's books of this template share (writing a book only reads it).
  QUNRTFWriter& Writer() { return *writer_; }
  // Valid until the next call.
  const std::string& Frame(const PlaceholderValues& values) const;

 private:
  struct Piece {
    std::string literal;  // the template's text before the placeholder
    std::size_t key;      // the placeholder; kPlaceholderCount after the last piece
    bool braceAfter;      // a brace of the template follows it
  };
  std::string text_;
  std::unique_ptr<QUNRTFWriter> writer_;
  std::vector<Piece> pieces_;
  // The last frame made, its values and their RTF.
  mutable std::string frame_;
  mutable PlaceholderValues lastValues_, lastEscaped_;
  mutable std::array<bool, kPlaceholderCount> escaped_{};
};

// The classes of the grouped layout, in book order.
const std::vector<const char*>& GroupedBookClasses();

}  // namespace calccore
