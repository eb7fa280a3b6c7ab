/*
 * Writes or reads an archive as XML under a Root element. When storing, Open writes the
 * declaration and the Root tag, the other writers add lines through WriteLine, and Close ends Root
 * and commits the file. When reading, SerializeXML feeds the file to an XmlParser, whose events
 * return to OnStartElement and OnEndElement and move _pTop through a tree of CPrsNode; the member
 * and attribute readers take their values from _pTop. Failures of the file or the parse are thrown
 * as CbArchiveXMLException.
 */
#include <tagparse/ArchiveXML.h>

#include <toolbase/AtomicFile.h>

#include <charconv>
#include <cstdarg>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

namespace {

constexpr int kPieceSize = 256;
// XML 1.0 does not allow U+0002, so it cannot occur in the URI or the local name it separates.
constexpr char kNamespaceSeparator[] = "\x02";

[[noreturn]] void fail(std::string text) { throw CbArchiveXMLException(std::move(text)); }

// Numbers are written so that they read back exactly: the shortest decimal form that round-trips,
// whatever the locale.
template <class T>
std::string floatText(T value) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

// from_chars ignores the locale but accepts neither leading blanks nor a plus sign, so both are
// stripped first: " +1.5" gives 1.5. Text after the number is ignored.
template <class T>
T parseFloat(const std::string& text) {
  std::string_view s(text);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  T value = 0;
  const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
  // Out of range keeps the sign of what was written; anything unreadable is 0.
  if (result.ec == std::errc::result_out_of_range) return std::strtod(std::string(s).c_str(), nullptr);
  if (result.ec != std::errc()) return 0;
  return value;
}

// Integers are taken modulo the width of their type, so a value written negative by older files
// (an unsigned above 2^31 as -1) still reads back as the unsigned value.
template <class T>
T parseInteger(const std::string& text) {
  // strtoull turns "-1" into 2^64-1; the cast keeps the low bits, giving 4294967295 for a 32-bit
  // unsigned and -1 for an int. Text without digits gives 0.
  return static_cast<T>(std::strtoull(text.c_str(), nullptr, 10));
}

template <class T>
std::string integerText(T value) {
  // Going through signed char gives the same number where plain char is unsigned: byte 0xE9 is
  // written as -23, which parseInteger turns back into that byte.
  if constexpr (std::is_same_v<T, char>) return std::to_string(static_cast<int>(static_cast<signed char>(value)));
  else return std::to_string(value);
}

// Comments are ignored by the reader but must not make the file unreadable: "--" cannot stand
// in a comment, nor a "-" at its end, nor control characters.
std::string commentText(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = ' ';
  // The search resumes at i, so overlapping hyphens are split too: "---" becomes "- --" and then
  // "- - -".
  for (std::size_t i = text.find("--"); i != std::string::npos; i = text.find("--", i))
    text.insert(i + 1, " ");
  if (!text.empty() && text.back() == '-') text += ' ';
  return text;
}

}  // namespace

CbArchiveXML::CbArchiveXML(const std::string& path, bool storing, int option)
    : storing_(storing), convert_(option), path_(path) {
  EnableNameSpace(prefix_, uri_);
}

CbArchiveXML::~CbArchiveXML() {
  // Only Close commits a stored file. Reaching here with the file still open means the caller
  // never finished it (most often an exception on the way): the previous file stays.
  CloseFile(true);
  // _pTop borrows a node of document_; deleting the document frees the elements still registered
  // there, including those of a parse that broke off.
  _pTop = nullptr;
  delete document_;
  document_ = nullptr;
  delete parser_;
}

void CbArchiveXML::Open() {
  if (file_ || out_) Close();
  if (!storing_) {
    file_ = std::fopen(path_.c_str(), "rb");
    if (!file_) fail("Cannot open file " + path_);
    return;
  }
  out_ = std::make_unique<toolbase::AtomicFileStream>(path_);
  if (std::string why; out_->failed(&why)) {
    // Without the stream the archive counts as closed, so a later Close returns at once.
    out_.reset();
    fail("Cannot open file " + path_ + ": " + why);
  }
  writeFailed_ = false;
  indent_ = 0;
  WriteLine("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n");
  // The namespace declaration travels inside the tag name: prefix "a" and URI "u" give the name
  // Root xmlns:a="u", and WriteTag supplies the prefix.
  WriteStartTag(namespaceOn_ ? "Root xmlns:" + prefix_ + "=\"" + uri_ + "\"" : std::string("Root"));
}

void CbArchiveXML::Close() {
  if (!storing_) {
    if (!file_) return;
    std::FILE* f = std::exchange(file_, nullptr);
    if (std::fclose(f) != 0) fail("Cannot close file " + path_);
    return;
  }
  if (!out_) return;
  bool written = !writeFailed_;
  // After a failed write the end tag is not attempted. A failure of the end tag itself is caught,
  // so that both cases end in the one exception below.
  if (written) {
    try {
      WriteEndTag("Root");
    } catch (const CbArchiveXMLException&) {
      written = false;
    }
  }
  // The stream moves to a local, so the archive is closed even when the exception below is thrown.
  const std::unique_ptr<toolbase::AtomicFileStream> out = std::move(out_);
  std::string why;
  if (!written) out->failed(&why);
  if (!written || !out->commit(&why)) fail("Cannot write file " + path_ + (why.empty() ? "" : ": " + why));
}

void CbArchiveXML::CloseFile(bool discard) {
  if (!discard) {
    Close();
    return;
  }
  if (file_) std::fclose(std::exchange(file_, nullptr));
  out_.reset();  // uncommitted: the previous file stays
}

void CbArchiveXML::SerializeXML() {
  if (storing_) fail("Use for reading only");
  if (!file_) fail("File is not open");
  delete parser_;
  // The constructor attaches the parser to this archive, which is how Discard finds it in parser_.
  auto* parser = new XmlParser(this);
  // The parser goes when the parse ends, whatever the outcome.
  struct Discard {
    CbArchiveXML* archive;
    ~Discard() { delete archive->parser_; }
  } discard{this};
  if (!parser->Create(nullptr, namespaceOn_ ? kNamespaceSeparator : nullptr)) fail("Cannot create parser");
  bool ok = true;
  // The piece that reaches the end of the file is passed as final. 300 bytes go as 256 and 44; 512
  // bytes need a third, empty piece, because a full read does not yet set the end-of-file
  // indicator.
  while (ok && !std::feof(file_)) {
    void* buffer = parser->GetBuffer(kPieceSize);
    if (!buffer) fail(std::string("Assertion failed: ") + "pszBuffer");
    const std::size_t n = std::fread(buffer, 1, kPieceSize, file_);
    // A read error sets no end-of-file indicator and would repeat for ever.
    if (std::ferror(file_)) fail("Cannot read file " + path_);
    ok = parser->ParseBuffer(static_cast<int>(n), std::feof(file_) != 0);
  }
  // Errors found by expat arrive here; an exception from a handler leaves through ParseBuffer
  // instead. The message is built before unwinding deletes the parser.
  if (!ok) {
    char text[64];
    std::snprintf(text, sizeof text, "Error at line %lu\r\n", parser->GetCurrentLineNumber());
    fail(text + std::string(parser->GetErrorString()));
  }
}

// An empty argument keeps the current value. Namespaces are on when both values are set. Call this
// before Open, which writes the declaration into Root.
void CbArchiveXML::EnableNameSpace(const std::string& prefix, const std::string& uri) {
  if (!prefix.empty()) prefix_ = prefix;
  if (!uri.empty()) uri_ = uri;
  namespaceOn_ = !prefix_.empty() && !uri_.empty();
  tagPrefix_ = namespaceOn_ ? prefix_ + ":" : std::string();
}

// Returns the local name, or an empty string for an element to be skipped. With URI "u", a name
// from "u" loses the URI and separator, while one from another namespace or from none gives an
// empty string.
std::string CbArchiveXML::CsCheckTagname(const char* name) const {
  if (!name || !*name) return {};
  if (!namespaceOn_) return name;
  // Expat gives a namespaced name as the URI, the separator and the local name.
  const std::string_view s(name);
  if (s.size() > uri_.size() && s.compare(0, uri_.size(), uri_) == 0 && s[uri_.size()] == kNamespaceSeparator[0])
    return std::string(s.substr(uri_.size() + 1));
  return {};
}

// _pTop is the innermost open element that was not skipped. Children of a skipped element are
// still handled and are hung on that node.
void CbArchiveXML::OnStartElement(const char* name, const char* const* attributes) {
  const std::string tag = CsCheckTagname(name);
  if (tag.empty()) return;
  if (!document_) document_ = new CPrsData;
  if (!_pTop) {
    // The outermost element (a later one only when a foreign wrapper was skipped): its values
    // are always converted and it has no parent.
    _pTop = new CPrsNode(document_, tag, attributes, 1);
    return;
  }
  auto* node = new CPrsNode(document_, tag, attributes, convert_);
  _pTop->AddCPrsElementBaseLast(node);
  _pTop = node;
}

void CbArchiveXML::OnEndElement(const char* name) {
  const std::string tag = CsCheckTagname(name);
  if (tag.empty()) return;
  if (!_pTop) fail(std::string("Assertion failed: ") + "_pTop");
  if (_pTop->GetCsName() != tag) fail(std::string("Assertion failed: ") + "!strcmp(_pTop->GetCsName(), CsNodeName)");
  CPrsNode* element = _pTop;
  // _pTop moves up before the delete, which would destroy the link to the parent. Deleting Root
  // just unlinks its children; they stay in document_ until that is deleted. An outermost element
  // with another name is an error.
  _pTop = element->GetCPrsNode();
  if (tag == "Root") delete element;
  else if (!_pTop) fail("Data underflow (namespace mismatch ?)");
}

// Writing

std::string CbArchiveXML::CsIndent() const { return std::string(indent_ > 0 ? indent_ * 2 : 0, ' '); }

// writeFailed_ stays set after the first failure, so later writes throw as well and Close does not
// commit a file with a gap.
void CbArchiveXML::WriteLine(const std::string& line) {
  if (!out_ || !storing_) fail("File is not open");
  if (writeFailed_ || !out_->write(line.data(), static_cast<std::streamsize>(line.size()))) {
    writeFailed_ = true;
    std::string why;
    out_->failed(&why);
    fail("Cannot write file " + path_ + (why.empty() ? "" : ": " + why));
  }
}

// The prefix must be set before the conversion to string, which builds the text. Start tags raise
// the indent after this call and end tags lower it before, so a pair lines up.
void CbArchiveXML::WriteTag(CbXmlTag& tag) {
  tag.SetTagPrefix(tagPrefix_);
  WriteLine(CsIndent() + static_cast<std::string>(tag) + "\r\n");
}

void CbArchiveXML::WriteStartTag(const std::string& name) {
  CbXmlStartTag tag(name);
  WriteTag(tag);
  ++indent_;
}

void CbArchiveXML::WriteStartTag(const std::string& name, const std::string& value) {
  CbXmlStartTag tag(name);
  tag.AddAVPair("Name", value);
  WriteTag(tag);
  ++indent_;
}

void CbArchiveXML::WriteEndTag(const std::string& name) {
  --indent_;
  CbXmlEndTag tag(name);
  WriteTag(tag);
}

void CbArchiveXML::WriteRelationStartTag(const std::string& name, const std::string& classFrom,
                                         const std::string& nameFrom, const std::string& classTo,
                                         const std::string& nameTo) {
  CbXmlStartTag tag(name);
  tag.AddAVPair("ClassFrom", classFrom);
  tag.AddAVPair("NameFrom", nameFrom);
  tag.AddAVPair("ClassTo", classTo);
  tag.AddAVPair("NameTo", nameTo);
  WriteTag(tag);
  ++indent_;
}

void CbArchiveXML::WriteRelationMember(const std::string& name, int idxParent, int idxChild) {
  CbXmlStartTag tag(name, 1);
  tag.AddAVPair("IdxParent", idxParent);
  tag.AddAVPair("IdxChild", idxChild);
  WriteTag(tag);
}

// Attributes keep the order of the vector. A matching WriteEndTag is needed only when emptyElement
// is false.
void CbArchiveXML::WriteAttributeTag(const std::string& name,
                                     const std::vector<std::pair<std::string, std::string>>& attributes,
                                     bool emptyElement) {
  CbXmlStartTag tag(name, emptyElement ? 1 : 0);
  for (const auto& [attribute, value] : attributes) tag.AddAVPair(attribute, value);
  WriteTag(tag);
  if (!emptyElement) ++indent_;
}

void CbArchiveXML::WriteCommentTag(const char* format, ...) {
  std::string text;
  if (format && *format) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text needs: 2047 characters still fit with the
    // terminating null, and longer text is refused rather than cut.
    if (n < 0 || n >= static_cast<int>(sizeof buffer))
      fail(std::string("Assertion failed: ") + "_tcslen(buffer) < sizeof(buffer)");
    text = commentText(buffer);
  }
  WriteLine(CsIndent() + "<!-- " + text + " -->\r\n");
}

// Reading members

std::string CbArchiveXML::RemoveDoubleQuotes(const std::string& text) {
  // The length test keeps a lone quote, which would otherwise count as both front and back.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// Finds the first Member element at or below _pTop that carries the attribute, and deletes the
// attribute once read. A repeated name is therefore read in document order, one occurrence per
// call. When nothing is found, text is left as it was.
bool CbArchiveXML::TakeMemberText(const std::string& name, std::string& text) {
  CPrsAttribute* attribute = _pTop ? _pTop->vpFindAttribute2("Member", name, 1) : nullptr;
  if (!attribute) return false;
  text = RemoveDoubleQuotes(attribute->GetCsValue());
  delete attribute;
  return true;
}

// Returns 0 on success, or 1 with value set to 0 when the member is missing. Writing makes one
// empty Member element per value, with the member's name as the attribute name.
template <class T>
int CbArchiveXML::RdWrNumber(int write, const std::string& name, T& value) {
  if (write) {
    CbXmlStartTag tag("Member", 1);
    if constexpr (std::is_floating_point_v<T>) tag.AddAVPair(name, floatText(value));
    else tag.AddAVPair(name, integerText(value));
    WriteTag(tag);
    return 0;
  }
  std::string text;
  if (!TakeMemberText(name, text)) {
    value = 0;
    return 1;
  }
  if constexpr (std::is_floating_point_v<T>) value = parseFloat<T>(text);
  else value = parseInteger<T>(text);
  return 0;
}

// Returns 1 and empties value when the member is missing.
int CbArchiveXML::RdWrMember(int write, const std::string& name, std::string& value) {
  if (write) {
    CbXmlStartTag tag("Member", 1);
    // Reading takes one pair of enclosing double quotes off; a text that has them of its own
    // gets one more pair so that it reads back whole.
    tag.AddAVPair(name, RemoveDoubleQuotes(value) != value ? '"' + value + '"' : value);
    WriteTag(tag);
    return 0;
  }
  if (!TakeMemberText(name, value)) {
    value.clear();
    return 1;
  }
  return 0;
}

// Both char types go through as numbers too, so 'A' is stored as 65.
int CbArchiveXML::RdWrMember(int w, const std::string& n, double& v) { return RdWrNumber(w, n, v); }
int CbArchiveXML::RdWrMember(int w, const std::string& n, float& v) { return RdWrNumber(w, n, v); }
int CbArchiveXML::RdWrMember(int w, const std::string& n, char& v) { return RdWrNumber(w, n, v); }
int CbArchiveXML::RdWrMember(int w, const std::string& n, unsigned char& v) { return RdWrNumber(w, n, v); }
int CbArchiveXML::RdWrMember(int w, const std::string& n, short& v) { return RdWrNumber(w, n, v); }
int CbArchiveXML::RdWrMember(int w, const std::string& n, unsigned short& v) { return RdWrNumber(w, n, v); }
int CbArchiveXML::RdWrMember(int w, const std::string& n, int& v) { return RdWrNumber(w, n, v); }
int CbArchiveXML::RdWrMember(int w, const std::string& n, unsigned int& v) { return RdWrNumber(w, n, v); }
int CbArchiveXML::RdWrMember(int w, const std::string& n, long& v) { return RdWrNumber(w, n, v); }
int CbArchiveXML::RdWrMember(int w, const std::string& n, unsigned long& v) { return RdWrNumber(w, n, v); }

// Looks at _pTop itself, not at Member elements below it. The attribute is deleted after reading,
// so a second call for the same name returns 1.
int CbArchiveXML::ReadAttribute(const std::string& name, std::string& value) {
  CPrsAttribute* attribute = _pTop ? _pTop->pFindAttribute1(name) : nullptr;
  if (!attribute) {
    value.clear();
    return 1;
  }
  value = RemoveDoubleQuotes(attribute->GetCsValue());
  delete attribute;
  return 0;
}

int CbArchiveXML::ReadAttribute(const std::string& name, int& value) {
  std::string text;
  if (ReadAttribute(name, text)) {
    value = 0;
    return 1;
  }
  value = parseInteger<int>(text);
  return 0;
}

// The archive's single parser

void CbArchiveXML::AddXmlParser(XmlParser* parser) { ParserRelation::add(this, parser); }
void CbArchiveXML::RemoveXmlParser(XmlParser* parser) { ParserRelation::remove(this, parser); }
void CbArchiveXML::ReplaceXmlParser(XmlParser* old, XmlParser* parser) { ParserRelation::replace(this, old, parser); }
void CbArchiveXML::MoveXmlParser(XmlParser* parser) { ParserRelation::move(this, parser); }
