#pragma once
// What templates read from the library while a book is written or a project is read. Nothing
// writes to the library meanwhile, and every check point reads the same template texts, table
// values and design constants as the others of its kind, so within a scope each is read once.
#include <exprcalc/ExpRex.h>
#include <exprcalc/Value.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calccore {

// Keeps the library's reads on this thread for as long as it lives (the writing of one book, the
// reading of one project).
// Scopes nest; the reads are let go when the outermost ends.
class LibraryReadScope {
 public:
  LibraryReadScope();
  ~LibraryReadScope();
  LibraryReadScope(const LibraryReadScope&) = delete;
  LibraryReadScope& operator=(const LibraryReadScope&) = delete;
};

// A number that tells the outermost scope open on this thread from every other scope anywhere,
// before or after it; 0 while none is open. What a caller keeps of the scope's reads beside it
// holds while the number stays the same.
std::uint64_t LibraryReadSerial();

// A template as a scope keeps it: its title and text, and the text made ready for expansion
// by the first that expands it.
struct RememberedTemplateText {
  std::string title;
  std::string text;
  mutable QZUtil::CXExpRex::Prepared prepared;
};
// A template's title and text as read before in this scope, where the scope keeps them (valid
// until it ends or remembers that template again); null outside a scope or when not read yet.
// Remember records one read (nothing outside a scope).
const RememberedTemplateText* RememberedTemplate(const std::string& symbol);
void RememberTemplate(const std::string& symbol, std::string title, std::string text);
// What a caller that asks for one symbol again and again (a step of every check point) keeps of
// the scope's answer beside that symbol, so that it is not looked up each time.
struct TemplateHint {
  std::uint64_t serial = 0;
  const RememberedTemplateText* found = nullptr;
};
// As RememberedTemplate(symbol), from |hint| when it holds this scope's answer; |hint| is kept
// for this one symbol, and takes the answer found.
const RememberedTemplateText* RememberedTemplate(const std::string& symbol, TemplateHint& hint);

// A file of the program folder (a book's RTF template) as read before in this scope; null outside
// a scope or when not read yet.
const std::string* RememberedFile(const std::string& path);
void RememberFile(const std::string& path, const std::string& text);

// The design constants' rows (name, value text) as read before in this scope.
using ConstantRows = std::vector<std::pair<std::string, std::string>>;
std::optional<ConstantRows> RememberedDesignConstants();
void RememberDesignConstants(const ConstantRows& rows);
// A number that tells the rows remembered in this scope from any others remembered anywhere
// (they stay as they are while it lasts); 0 when none are.
std::uint64_t RememberedDesignConstantsSerial();

// The same for table look-ups, by a key made of the function and its arguments.
std::optional<QZUtil::Value> RememberedLookUp(const std::string& key);
void RememberLookUp(const std::string& key, const QZUtil::Value& value);

// Keeps, for as long as it lives (the writing of one book), why each structure's and its project's
// inputs cannot be calculated with: every object of every check point lists them, and nothing
// edits the inputs while a book is written. The desktop edits them between listings, so nothing
// is kept once the outermost scope ends. Scopes nest.
class InputRefusalScope {
 public:
  InputRefusalScope();
  ~InputRefusalScope();
  InputRefusalScope(const InputRefusalScope&) = delete;
  InputRefusalScope& operator=(const InputRefusalScope&) = delete;
};

// The refusals kept in this scope for that owner (a structure); null outside a scope or when not
// kept yet. Remember keeps them (nothing outside a scope); the pointer stays valid until the scope ends.
const std::vector<std::string>* RememberedRefusals(const void* owner);
const std::vector<std::string>* RememberRefusals(const void* owner, std::vector<std::string> refusals);
// An owner that goes lets go of what was kept for it.
void ForgetRefusals(const void* owner);

// What a caller works out from such inputs once for a book, kept in the same scope under its
// owner and a tag of the caller's own (the address of something of its): null outside a scope or
// when not kept yet. Keep returns what it kept (null outside a scope, which keeps nothing).
std::shared_ptr<void> RememberedForBook(const void* owner, const void* tag);
std::shared_ptr<void> RememberForBook(const void* owner, const void* tag, std::shared_ptr<void> kept);
// Tells the open outermost scope of this thread from every other scope of the process; 0 outside
// one. What was kept in a scope lives while the same number is open.
std::uint64_t BookScopeSerial();

}  // namespace calccore
