/*
 * Remembers, for the calling thread, things already read or worked out, so that code inside an
 * open scope can reuse them. There are two separate stores: one lives while a LibraryReadScope is
 * open, the other while an InputRefusalScope is open. Scopes nest through a depth count, and only
 * the closing of the outermost one empties its store. Outside a scope the Remember functions keep
 * nothing and the lookups find nothing, so callers must be ready to read again. Scope serials tell
 * one outermost scope from another, with 0 meaning that none is open.
 */
#include <calccore/LibraryReads.h>

#include <atomic>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace calccore {

namespace {

struct Reads {
  int depth = 0;
  std::uint64_t serial = 0;  // of the outermost scope open, 0 for none
  std::unordered_map<std::string, RememberedTemplateText> templates;
  std::unordered_map<std::string, QZUtil::Value> lookUps;
  std::optional<ConstantRows> constants;
  // Names one act of storing |constants|; 0 while no rows are held.
  std::uint64_t constantsSerial = 0;
  std::unordered_map<std::string, std::string> files;
};

// Per thread: the report view computes results on a worker while the user may print.
Reads& ThisThread() {
  thread_local Reads reads;
  return reads;
}

}  // namespace

namespace {
// Shared by all threads, so two outermost scopes never get the same serial, and a TemplateHint
// filled in one scope cannot match in another.
std::atomic<std::uint64_t> g_scopeSerials{0};
}  // namespace

LibraryReadScope::LibraryReadScope() {
  Reads& r = ThisThread();
  // Only the step from depth 0 to 1 draws a serial; a nested scope keeps the outer one's, so hints
  // taken before it stay usable.
  if (r.depth++ == 0) r.serial = ++g_scopeSerials;
}

LibraryReadScope::~LibraryReadScope() {
  Reads& r = ThisThread();
  if (--r.depth > 0) return;
  r.serial = 0;
  r.templates.clear();
  r.lookUps.clear();
  r.constants.reset();
  r.constantsSerial = 0;
  r.files.clear();
}

std::uint64_t LibraryReadSerial() { return ThisThread().serial; }

std::optional<ConstantRows> RememberedDesignConstants() {
  Reads& r = ThisThread();
  if (r.depth == 0) return std::nullopt;
  return r.constants;
}

void RememberDesignConstants(const ConstantRows& rows) {
  static std::atomic<std::uint64_t> serials{0};
  Reads& r = ThisThread();
  if (r.depth == 0) return;
  r.constants = rows;
  // Storing equal rows again still draws a new number, so NewPreparedInterpreter can treat an
  // unchanged serial as unchanged rows without comparing them.
  r.constantsSerial = ++serials;
}

// Set only with the rows, inside a scope, and reset with them when the last scope closes.
std::uint64_t RememberedDesignConstantsSerial() { return ThisThread().constantsSerial; }

const RememberedTemplateText* RememberedTemplate(const std::string& symbol) {
  Reads& r = ThisThread();
  if (r.depth == 0) return nullptr;
  auto it = r.templates.find(symbol);
  if (it == r.templates.end()) return nullptr;
  return &it->second;
}

// A hit on the hint returns without looking at |symbol|, so one hint must serve one symbol only.
const RememberedTemplateText* RememberedTemplate(const std::string& symbol, TemplateHint& hint) {
  const std::uint64_t serial = ThisThread().serial;
  // Its templates stay where they are until the scope ends (one remembered again is replaced in
  // its place).
  if (serial != 0 && hint.serial == serial) return hint.found;
  const RememberedTemplateText* found = RememberedTemplate(symbol);
  // A miss is not noted in the hint, so a template remembered later in the same scope is still
  // found.
  if (found) hint = TemplateHint{serial, found};
  return found;
}

void RememberTemplate(const std::string& symbol, std::string title, std::string text) {
  Reads& r = ThisThread();
  if (r.depth > 0) r.templates.insert_or_assign(symbol, RememberedTemplateText{std::move(title), std::move(text), {}});
}

std::optional<QZUtil::Value> RememberedLookUp(const std::string& key) {
  Reads& r = ThisThread();
  if (r.depth == 0) return std::nullopt;
  auto it = r.lookUps.find(key);
  if (it == r.lookUps.end()) return std::nullopt;
  return it->second;
}

void RememberLookUp(const std::string& key, const QZUtil::Value& value) {
  Reads& r = ThisThread();
  if (r.depth > 0) r.lookUps.insert_or_assign(key, value);
}

}  // namespace calccore

namespace calccore {

const std::string* RememberedFile(const std::string& path) {
  Reads& r = ThisThread();
  if (r.depth == 0) return nullptr;
  auto it = r.files.find(path);
  return it == r.files.end() ? nullptr : &it->second;
}

void RememberFile(const std::string& path, const std::string& text) {
  Reads& r = ThisThread();
  if (r.depth > 0) r.files.insert_or_assign(path, text);
}

namespace {
struct Refusals {
  int depth = 0;
  std::uint64_t serial = 0;  // of the open outermost scope
  // Keyed by the owner's address alone, which is never dereferenced here.
  std::unordered_map<const void*, std::vector<std::string>> kept;
  std::map<std::pair<const void*, const void*>, std::shared_ptr<void>> derived;
};
Refusals& ThisThreadRefusals() {
  thread_local Refusals refusals;
  return refusals;
}
}  // namespace

InputRefusalScope::InputRefusalScope() {
  static std::atomic<std::uint64_t> scopes{0};
  Refusals& r = ThisThreadRefusals();
  // fetch_add returns the value before the addition, so the first serial is 1 and 0 stays free for
  // "no scope". Relaxed order is enough, as only uniqueness matters.
  if (r.depth++ == 0) r.serial = scopes.fetch_add(1, std::memory_order_relaxed) + 1;
}

InputRefusalScope::~InputRefusalScope() {
  Refusals& r = ThisThreadRefusals();
  if (--r.depth > 0) return;
  r.serial = 0;
  r.kept.clear();
  r.derived.clear();
}

std::uint64_t BookScopeSerial() { return ThisThreadRefusals().serial; }

// Null means nothing is remembered; a pointer to an empty vector means an empty list was stored.
const std::vector<std::string>* RememberedRefusals(const void* owner) {
  Refusals& r = ThisThreadRefusals();
  if (r.depth == 0) return nullptr;
  auto it = r.kept.find(owner);
  return it == r.kept.end() ? nullptr : &it->second;
}

const std::vector<std::string>* RememberRefusals(const void* owner, std::vector<std::string> refusals) {
  Refusals& r = ThisThreadRefusals();
  if (r.depth == 0) return nullptr;
  // The pointer survives later insertions, since unordered_map does not move its elements on a
  // rehash. It ends with ForgetRefusals for this owner or with the outermost scope.
  return &r.kept.insert_or_assign(owner, std::move(refusals)).first->second;
}

void ForgetRefusals(const void* owner) {
  Refusals& r = ThisThreadRefusals();
  if (r.depth > 0) r.kept.erase(owner);
}

std::shared_ptr<void> RememberedForBook(const void* owner, const void* tag) {
  Refusals& r = ThisThreadRefusals();
  if (r.depth == 0) return nullptr;
  const auto it = r.derived.find({owner, tag});
  // The caller gets a share of the ownership, so the object outlives the scope for as long as the
  // caller holds it.
  return it == r.derived.end() ? nullptr : it->second;
}

std::shared_ptr<void> RememberForBook(const void* owner, const void* tag, std::shared_ptr<void> kept) {
  Refusals& r = ThisThreadRefusals();
  if (r.depth == 0) return nullptr;
  return r.derived.insert_or_assign({owner, tag}, std::move(kept)).first->second;
}

}  // namespace calccore
