/*
 * Wraps an expat parser and passes its events to an archive. After Create, the caller alternates
 * GetBuffer and ParseBuffer until the final piece; expat calls the static callbacks, which reach
 * the virtual handlers through Guarded, and XmlParser forwards these to archive_. An exception
 * from a handler waits in pending_ until ParseBuffer rethrows it, outside expat.
 */
#include <expat.h>

#include <utility>

#include <tagparse/ArchiveXML.h>

XmlParserBase::~XmlParserBase() { Destroy(); }

bool XmlParserBase::Create(const char* encoding, const char* separator) {
  Destroy();
  if (encoding && !*encoding) encoding = nullptr;
  // A non-null separator switches on namespace processing in expat; an empty one would join URI
  // and local name with nothing between.
  if (separator && !*separator) separator = nullptr;
  handle_ = XML_ParserCreate_MM(encoding, nullptr, separator);
  if (!handle_) return false;
  // Needs handle_ set, as the handlers are registered on it, and runs for each new parser because
  // a fresh one has none.
  OnPostCreate();
  return true;
}

void XmlParserBase::Destroy() {
  if (handle_) XML_ParserFree(handle_);
  handle_ = nullptr;
  pending_ = nullptr;
}

void* XmlParserBase::GetBuffer(int length) { return handle_ ? XML_GetBuffer(handle_, length) : nullptr; }

bool XmlParserBase::ParseBuffer(int length, bool final) {
  const bool ok = XML_ParseBuffer(handle_, length, final ? XML_TRUE : XML_FALSE) != XML_STATUS_ERROR;
  // Comes before the return of ok: stopping the parser makes expat report an abort, which would
  // hide the real cause. The exchange keeps the exception from being thrown twice.
  if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
  return ok;
}

int XmlParserBase::GetErrorCode() const { return handle_ ? XML_GetErrorCode(handle_) : XML_ERROR_NONE; }

const char* XmlParserBase::GetErrorString() const {
  const XML_LChar* text = XML_ErrorString(static_cast<XML_Error>(GetErrorCode()));
  // For XML_ERROR_NONE expat has no text and returns null.
  return text ? text : "";
}

unsigned long XmlParserBase::GetCurrentLineNumber() const {
  return handle_ ? XML_GetCurrentLineNumber(handle_) : 0;
}

void XmlParserBase::EnableStartElementHandler() { XML_SetStartElementHandler(handle_, StartElementCallback); }
void XmlParserBase::EnableEndElementHandler() { XML_SetEndElementHandler(handle_, EndElementCallback); }
void XmlParserBase::EnableCharacterDataHandler() { XML_SetCharacterDataHandler(handle_, CharacterDataCallback); }
void XmlParserBase::EnableCommentHandler() { XML_SetCommentHandler(handle_, CommentCallback); }
// The pointer is stored as an XmlParserBase, the type Guarded casts it back to.
void XmlParserBase::SetUserData() { XML_SetUserData(handle_, this); }

// No exception may unwind through expat's C frames: the first one is kept, the parser stopped,
// and the events expat still delivers after the stop are dropped.
template <class F>
void XmlParserBase::Guarded(void* data, F&& call) {
  auto* self = static_cast<XmlParserBase*>(data);
  if (self->pending_) return;
  try {
    call(self);
  } catch (...) {
    self->pending_ = std::current_exception();
    XML_StopParser(self->handle_, XML_FALSE);
  }
}

void XmlParserBase::StartElementCallback(void* data, const char* name, const char** attributes) {
  Guarded(data, [&](XmlParserBase* p) { p->OnStartElement(name, attributes); });
}

void XmlParserBase::EndElementCallback(void* data, const char* name) {
  Guarded(data, [&](XmlParserBase* p) { p->OnEndElement(name); });
}

// The text is not null-terminated, and expat may deliver one run of text in several calls.
void XmlParserBase::CharacterDataCallback(void* data, const char* text, int length) {
  Guarded(data, [&](XmlParserBase* p) { p->OnCharacterData(text, length); });
}

void XmlParserBase::CommentCallback(void* data, const char* text) {
  Guarded(data, [&](XmlParserBase* p) { p->OnComment(text); });
}

// Without an archive the parser still runs, and its events are dropped.
XmlParser::XmlParser(CbArchiveXML* archive) {
  if (archive) archive->AddXmlParser(this);
}

XmlParser::~XmlParser() {
  if (archive_) archive_->RemoveXmlParser(this);
}

void XmlParser::OnPostCreate() {
  EnableStartElementHandler();
  EnableEndElementHandler();
  EnableCharacterDataHandler();
  EnableCommentHandler();
  SetUserData();
}

void XmlParser::OnCharacterData(const char* text, int length) {
  if (archive_) archive_->OnCharacterData(text, length);
}

void XmlParser::OnComment(const char* text) {
  if (archive_) archive_->OnComment(text);
}

void XmlParser::OnEndElement(const char* name) {
  if (archive_) archive_->OnEndElement(name);
}

void XmlParser::OnStartElement(const char* name, const char** attributes) {
  if (archive_) archive_->OnStartElement(name, attributes);
}
