#pragma once
// The XML object archive. Loading reads a file through expat into a CPrsData element tree;
// storing writes a declaration, an outer "Root" element, nested tags and one "Member" element per
// value. Every failure is a thrown CbArchiveXMLException with an English text.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <basekit/Relation.h>
#include <tagparse/ConvertXML.h>
#include <tagparse/PrsData.h>
#include <tagparse/XmlTag.h>

namespace toolbase {
class AtomicFileStream;
}

struct XML_ParserStruct;
class CbArchiveXML;
class XmlParser;

// Derives from std::exception like every exception of the project, so one handler serves all.
class CbArchiveXMLException : public std::exception {
 public:
  explicit CbArchiveXMLException(std::string text) : text_(std::move(text)) {}
  ~CbArchiveXMLException() override = default;
  const std::string& GetCsText() const { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

namespace tagparse::detail {
struct ArchiveParser {
  using Owner = CbArchiveXML;
  using Partner = XmlParser;
  static XmlParser*& partner(CbArchiveXML* a);
  static CbArchiveXML*& owner(XmlParser* p);
};
}  // namespace tagparse::detail

// Holds one expat parser and turns its callbacks into virtual calls. Expat is C: an exception
// thrown by a handler is caught at the callback, the parser is stopped, and ParseBuffer raises
// the exception again once expat has returned.
class XmlParserBase {
 public:
  XmlParserBase() = default;
  XmlParserBase(const XmlParserBase&) = delete;
  XmlParserBase& operator=(const XmlParserBase&) = delete;

  virtual void OnPostCreate() {}
  virtual ~XmlParserBase();
  virtual void OnCharacterData(const char* /*text*/, int /*length*/) {}
  virtual void OnComment(const char* /*text*/) {}
  virtual void OnDefault(const char* /*text*/, int /*length*/) {}
  virtual void OnEndCdataSection() {}
  virtual void OnEndElement(const char* /*name*/) {}
  virtual void OnEndNamespaceDecl(const char* /*prefix*/) {}
  virtual bool OnExternalEntityRef(const char* /*context*/, const char* /*base*/,
                                   const char* /*systemId*/, const char* /*publicId*/) {
    return false;
  }
  virtual void OnProcessingInstruction(const char* /*target*/, const char* /*data*/) {}
  virtual void OnStartCdataSection() {}
  virtual void OnStartElement(const char* /*name*/, const char** /*attributes*/) {}
  virtual void OnStartNamespaceDecl(const char* /*prefix*/, const char* /*uri*/) {}
  virtual bool OnUnknownEncoding(const char* /*name*/, void* /*info*/) { return false; }

  // Creates the expat parser (freeing one that exists); empty or null arguments count as none.
  // Returns false when expat gives no parser.
  bool Create(const char* encoding = nullptr, const char* separator = nullptr);
  void Destroy();
  XML_ParserStruct* GetHandle() const { return handle_; }

  void* GetBuffer(int length);
  // Parses length bytes of the buffer; false on an XML error. Rethrows a handler's exception.
  bool ParseBuffer(int length, bool final);
  int GetErrorCode() const;
  const char* GetErrorString() const;
  unsigned long GetCurrentLineNumber() const;

 protected:
  void EnableStartElementHandler();
  void EnableEndElementHandler();
  void EnableCharacterDataHandler();
  void EnableCommentHandler();
  void SetUserData();

 private:
  static void StartElementCallback(void* data, const char* name, const char** attributes);
  static void EndElementCallback(void* data, const char* name);
  static void CharacterDataCallback(void* data, const char* text, int length);
  static void CommentCallback(void* data, const char* text);
  template <class F>
  static void Guarded(void* data, F&& call);

  XML_ParserStruct* handle_ = nullptr;
  std::exception_ptr pending_;
};

// The archive's parser: forwards element events to the archive it belongs to.
class XmlParser : public XmlParserBase {
 public:
  explicit XmlParser(CbArchiveXML* archive);
  ~XmlParser() override;

  void OnPostCreate() override;
  void OnCharacterData(const char* text, int length) override;
  void OnComment(const char* text) override;
  void OnEndElement(const char* name) override;
  void OnStartElement(const char* name, const char** attributes) override;

  CbArchiveXML* GetCbArchiveXML() const { return archive_; }

 private:
  friend struct tagparse::detail::ArchiveParser;
  CbArchiveXML* archive_ = nullptr;
};

class CbArchiveXML {
 public:
  // option nonzero: the attribute values of every element pass the UTF-8 conversion (those of
  // the outermost element always do).
  CbArchiveXML(const std::string& path, bool storing, int option = 1);
  // Closes without throwing. A stored file that Close has not completed is unfinished and is
  // discarded: the previous file at the path stays as it was.
  ~CbArchiveXML();
  CbArchiveXML(const CbArchiveXML&) = delete;
  CbArchiveXML& operator=(const CbArchiveXML&) = delete;

  // Loading opens the file; storing writes into a temporary file beside it, which Close puts
  // in place, so an earlier file survives a failed save.
  void Open();
  // Loading only: parses the whole open file into the document.
  void SerializeXML();
  void Close();

  bool IsLoading() const { return !storing_; }
  bool IsStoring() const { return storing_; }

  // Non-empty arguments replace the prefix or the URI; namespaces are on when both are set.
  void EnableNameSpace(const std::string& prefix, const std::string& uri);
  // The element name as the tree keeps it; empty when the element is skipped.
  std::string CsCheckTagname(const char* name) const;

  void OnStartElement(const char* name, const char* const* attributes);
  void OnEndElement(const char* name);
  void OnCharacterData(const char* /*text*/, int /*length*/) {}
  void OnComment(const char* /*text*/) {}

  CPrsData* GetCPrsData() const { return document_; }
  XmlParser* GetXmlParser() const { return parser_; }
  int GetIndentLevel() const { return indent_; }
  int GetObjectCount() const { return objectCount_; }

  // The element whose subtree member reads look at: the open element while parsing, none after
  // a completed parse until a caller chooses one.
  CPrsNode* GetCurrentElement() const { return _pTop; }
  void SetCurrentElement(CPrsNode* element) { _pTop = element; }

  // Storing. The tags carry this archive's own namespace prefix whatever other archives set.
  void WriteStartTag(const std::string& name);
  void WriteStartTag(const std::string& name, const std::string& value);
  void WriteEndTag(const std::string& name);
  void WriteRelationStartTag(const std::string& name, const std::string& classFrom,
                             const std::string& nameFrom, const std::string& classTo,
                             const std::string& nameTo);
  void WriteRelationMember(const std::string& name, int idxParent, int idxChild);
  // An element with attributes in the given order, their values escaped: an empty element
  // ("<name a=\"v\" />") or a start tag that WriteEndTag closes.
  void WriteAttributeTag(const std::string& name, const std::vector<std::pair<std::string, std::string>>& attributes,
                         bool emptyElement);
  void WriteCommentTag(const char* format, ...) __attribute__((format(printf, 2, 3)));
  std::string CsIndent() const;

  // write nonzero: writes a "Member" element and returns 0. write 0: takes the value from the
  // first "Member" element of the current element's subtree that has the name, deletes that
  // attribute and returns 0; when there is none the value is 0 or empty and 1 is returned.
  int RdWrMember(int write, const std::string& name, std::string& value);
  int RdWrMember(int write, const std::string& name, double& value);
  int RdWrMember(int write, const std::string& name, float& value);
  int RdWrMember(int write, const std::string& name, char& value);
  int RdWrMember(int write, const std::string& name, unsigned char& value);
  int RdWrMember(int write, const std::string& name, short& value);
  int RdWrMember(int write, const std::string& name, unsigned short& value);
  int RdWrMember(int write, const std::string& name, int& value);
  int RdWrMember(int write, const std::string& name, unsigned int& value);
  int RdWrMember(int write, const std::string& name, long& value);
  int RdWrMember(int write, const std::string& name, unsigned long& value);

  // Takes and deletes an attribute of the current element itself; 1 when it is missing.
  int ReadAttribute(const std::string& name, int& value);
  int ReadAttribute(const std::string& name, std::string& value);
  static std::string RemoveDoubleQuotes(const std::string& text);

  void MoveXmlParser(XmlParser* parser);

 protected:
  void AddXmlParser(XmlParser* parser);
  void RemoveXmlParser(XmlParser* parser);
  void ReplaceXmlParser(XmlParser* old, XmlParser* parser);

 private:
  friend class XmlParser;
  friend struct tagparse::detail::ArchiveParser;
  using ParserRelation = basekit::OneToOne<tagparse::detail::ArchiveParser>;

  // discard: closes without throwing and removes an unfinished stored file; otherwise Close.
  void CloseFile(bool discard);
  void WriteLine(const std::string& line);
  void WriteTag(CbXmlTag& tag);
  template <class T>
  int RdWrNumber(int write, const std::string& name, T& value);
  bool TakeMemberText(const std::string& name, std::string& text);

  XmlParser* parser_ = nullptr;
  bool storing_;
  std::FILE* file_ = nullptr;
  int indent_ = 0;
  CPrsNode* _pTop = nullptr;
  int objectCount_ = 0;
  bool namespaceOn_ = false;
  std::string prefix_ = "Lumora";
  std::string uri_;
  int convert_;
  std::string path_;
  CPrsData* document_ = nullptr;
  // Storing: the file being written (in place only once closed whole), and whether a write to it
  // failed.
  std::unique_ptr<toolbase::AtomicFileStream> out_;
  bool writeFailed_ = false;
  std::string tagPrefix_;
};

namespace tagparse::detail {
inline XmlParser*& ArchiveParser::partner(CbArchiveXML* a) { return a->parser_; }
inline CbArchiveXML*& ArchiveParser::owner(XmlParser* p) { return p->archive_; }
}  // namespace tagparse::detail
