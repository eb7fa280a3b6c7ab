#include <exprcalc/Interpreter.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "Program.h"

namespace QZUtil {

namespace {

using detail::Node;
using detail::Op;
using detail::Program;

// A name with its hash, so that a new name is hashed once for all the tables it goes through.
struct HashedName {
  std::string_view name;
  std::size_t hash;
};

// Statement texts are hashed on every run; eight bytes at a time keeps that short.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(const HashedName& n) const noexcept { return n.hash; }
  std::size_t operator()(std::string_view s) const noexcept {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = s.size() * kMul;
    const char* p = s.data();
    std::size_t n = s.size();
    std::uint64_t w;
    for (; n > 8; n -= 8, p += 8) {
      std::memcpy(&w, p, 8);
      h = (h ^ w) * kMul;
      h ^= h >> 29;
    }
    if (s.size() >= 8) {
      std::memcpy(&w, s.data() + s.size() - 8, 8);  // the last eight, overlapping
    } else {
      w = 0;
      for (std::size_t k = 0; k < n; ++k) w = (w << 8) | static_cast<unsigned char>(p[k]);
    }
    h = (h ^ w) * kMul;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};
struct NameEqual {
  using is_transparent = void;
  static std::string_view text(std::string_view s) { return s; }
  static std::string_view text(const HashedName& n) { return n.name; }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const noexcept {
    return text(a) == text(b);
  }
};
template <class T>
using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

// Every check point's interpreter knows the same few hundred names. Each name's text is kept
// once for the whole process and the dictionaries refer to it, rather than each holding a copy.
// Names are never dropped (a dictionary never forgets a name either), and the pool is never
// freed, so a dictionary destroyed late in the program's exit still reads valid names.
std::string_view sharedName(HashedName name) {
  static std::mutex guard;
  static auto* const pool = new std::unordered_set<std::string, NameHash, NameEqual>();
  const std::lock_guard<std::mutex> lock(guard);
  auto it = pool->find(name);
  if (it == pool->end()) it = pool->emplace(name.name).first;
  return *it;
}
std::string_view sharedName(std::string_view name) { return sharedName(HashedName{name, NameHash{}(name)}); }

// The names a dictionary added itself. Each new name takes the next slot, so the names are kept
// in slot order (one pointer into the process-wide copy each) and an open-addressing table of
// slot numbers finds them: a check point's few hundred names take about 8 KiB rather than a
// hash node each.
class OwnNames {
 public:
  std::int32_t find(HashedName name) const {
    if (table_.empty()) return -1;
    const std::size_t mask = table_.size() - 1;
    const auto tag = static_cast<std::uint32_t>(name.hash >> 32);
    for (std::size_t i = name.hash & mask;; i = (i + 1) & mask) {
      const Entry entry = table_[i];
      if (entry.slot < 0) return -1;
      // Most entries a probe passes hold another name: the hash's upper half tells them apart
      // without reading the name.
      if (entry.tag != tag) continue;
      const char* known = names_[static_cast<std::size_t>(entry.slot - first_)];
      // Known names end with a NUL (the pool's strings); names never hold one.
      if (std::strncmp(known, name.name.data(), name.name.size()) == 0 && known[name.name.size()] == '\0')
        return entry.slot;
    }
  }
  // |slot| is the one after the last name added (the first may be any); |pooled| is the name's
  // process-wide copy, |hash| its hash.
  void add(std::string_view pooled, std::size_t hash, std::int32_t slot) {
    if (names_.empty()) first_ = slot;
    // A slot whose name a failed allocation lost keeps its place, nameless.
    while (first_ + static_cast<std::int32_t>(names_.size()) < slot) names_.push_back(nullptr);
    names_.push_back(pooled.data());
    if (names_.size() * 4 > table_.size() * 3) grow();
    else place(hash, slot);
  }
  // Whether |slot| is this dictionary's own and holds the name whose process-wide copy is |pooled|.
  bool holds(std::int32_t slot, const char* pooled) const {
    const auto at = static_cast<std::size_t>(slot - first_);
    return !names_.empty() && slot >= first_ && at < names_.size() && names_[at] == pooled;
  }
  bool empty() const { return names_.empty(); }
  std::size_t size() const { return names_.size(); }
  template <class Visit>
  void forEach(Visit visit) const {
    for (std::size_t k = 0; k < names_.size(); ++k)
      if (names_[k]) visit(std::string_view(names_[k]), first_ + static_cast<std::int32_t>(k));
  }

 private:
  struct Entry {
    std::int32_t slot;
    std::uint32_t tag;
  };
  void place(std::size_t hash, std::int32_t slot) {
    const std::size_t mask = table_.size() - 1;
    std::size_t i = hash & mask;
    while (table_[i].slot >= 0) i = (i + 1) & mask;
    table_[i] = Entry{slot, static_cast<std::uint32_t>(hash >> 32)};
  }
  void grow() {
    std::size_t size = 64;
    while (names_.size() * 4 > size * 3) size *= 2;
    table_.assign(size, Entry{-1, 0});
    for (std::size_t k = 0; k < names_.size(); ++k)
      if (names_[k]) place(NameHash{}(std::string_view(names_[k])), first_ + static_cast<std::int32_t>(k));
  }
  std::vector<const char*> names_;
  std::vector<Entry> table_;
  std::int32_t first_ = 0;
};

// The names that copies of one prepared interpreter add after its own, in the order a copy first
// added them. Check points of one kind publish the same names in the same order, so a copy that
// keeps to an order takes each name's slot from it and builds no index of its own. An order is
// only appended to (under its family's lock) and never beyond its capacity, so a copy reads it
// without the lock: only the names below the count it has seen, which never change.
class SiblingOrder {
 public:
  static constexpr std::uint32_t kCapacity = 4096;

  SiblingOrder(std::shared_ptr<const void> sharedIndex, std::int32_t first, const SiblingOrder* parent,
               std::uint32_t forkAt)
      : sharedIndex_(std::move(sharedIndex)),
        first_(first),
        parent_(parent),
        forkAt_(forkAt),
        names_(new const char*[kCapacity]),
        sizes_(new std::uint32_t[kCapacity]),
        table_(new std::atomic<std::uint64_t>[kTable]()) {}

  const void* sharedIndex() const { return sharedIndex_.get(); }
  std::int32_t first() const { return first_; }
  const SiblingOrder* parent() const { return parent_; }
  std::uint32_t forkAt() const { return forkAt_; }
  std::uint32_t count() const { return count_.load(std::memory_order_acquire); }
  // Valid for k below a count this thread has seen.
  const char* name(std::uint32_t k) const { return names_[k]; }
  std::uint32_t size(std::uint32_t k) const { return sizes_[k]; }

  // The position of the name among the first |limit|, or -1; |next| tells that it is the one at
  // |limit|.
  std::int32_t find(HashedName name, std::uint32_t limit, bool& next) const {
    constexpr std::size_t mask = kTable - 1;
    const auto tag = static_cast<std::uint32_t>(name.hash >> 32);
    for (std::size_t i = name.hash & mask;; i = (i + 1) & mask) {
      const std::uint64_t entry = table_[i].load(std::memory_order_relaxed);
      if (entry == 0) return -1;
      if (static_cast<std::uint32_t>(entry >> 32) != tag) continue;
      const auto k = static_cast<std::uint32_t>(entry) - 1;
      if (k > limit || (k == limit && count() <= k)) continue;
      if (!sameName(names_[k], name.name)) continue;
      if (k == limit) {
        next = true;
        return -1;
      }
      return static_cast<std::int32_t>(k);
    }
  }
  // Appends the name (its process-wide copy) as the one at |k|, the count; false when full.
  // The caller holds the family's lock.
  bool append(std::string_view pooled, std::size_t hash, std::uint32_t k) {
    if (k >= kCapacity || count_.load(std::memory_order_relaxed) != k) return false;
    names_[k] = pooled.data();
    sizes_[k] = static_cast<std::uint32_t>(pooled.size());
    place(hash, k);
    count_.store(k + 1, std::memory_order_release);
    return true;
  }
  // A new order holding the first |k| names of this one (the caller holds the family's lock).
  std::unique_ptr<SiblingOrder> fork(std::uint32_t k) const {
    auto out = std::make_unique<SiblingOrder>(sharedIndex_, first_, this, k);
    for (std::uint32_t j = 0; j < k; ++j) {
      out->names_[j] = names_[j];
      out->sizes_[j] = sizes_[j];
      out->place(NameHash{}(std::string_view(names_[j])), j);
    }
    out->count_.store(k, std::memory_order_release);
    return out;
  }

  // Known names end with a NUL (the pool's strings); names never hold one.
  static bool sameName(const char* known, std::string_view name) {
    return std::strncmp(known, name.data(), name.size()) == 0 && known[name.size()] == '\0';
  }

 private:
  static constexpr std::size_t kTable = 2 * kCapacity;  // at most half full
  void place(std::size_t hash, std::uint32_t k) {
    constexpr std::size_t mask = kTable - 1;
    std::size_t i = hash & mask;
    while (table_[i].load(std::memory_order_relaxed) != 0) i = (i + 1) & mask;
    table_[i].store(std::uint64_t{static_cast<std::uint32_t>(hash >> 32)} << 32 | (k + 1), std::memory_order_relaxed);
  }

  std::shared_ptr<const void> sharedIndex_;  // the shared index of the copies that keep to it
  std::int32_t first_;                       // the slot of its first name
  const SiblingOrder* parent_;               // the order it was forked from, or null
  std::uint32_t forkAt_;                     // the position where it parts from its parent
  std::unique_ptr<const char*[]> names_;
  std::unique_ptr<std::uint32_t[]> sizes_;               // of the names, in bytes
  std::unique_ptr<std::atomic<std::uint64_t>[]> table_;  // tag << 32 | position + 1, 0 when empty
  std::atomic<std::uint32_t> count_{0};
};

// What the copies of one interpreter share: the most slots one of them came to, and the orders
// in which they added their names (check points of several kinds part at some name: each kind
// forks an order of its own there). Bounded, so that copies adding names at random cost no more
// than an order's worth of memory each time.
struct CopyFamily {
  static constexpr std::size_t kOrders = 32;
  std::atomic<std::size_t> size{0};
  std::mutex guard;
  std::vector<std::unique_ptr<SiblingOrder>> orders;  // never removed, so pointers to them stay valid
};

// The names of a dictionary and their slots. Copies of one prepared interpreter give the names
// it knew the same slots, so they share its index; the names a copy adds after those are kept in
// its family's order as long as it keeps to one, and in an index of its own after that.
class NameIndex {
 public:
  using Map = std::unordered_map<std::string_view, std::int32_t, NameHash, NameEqual>;  // keys from sharedName

  // |next| tells that the name, not in the index, is the next of the order the copy keeps to.
  std::int32_t find(HashedName name, bool& next) const {
    if (order_) {
      const std::int32_t k = order_->find(name, followed_, next);
      if (k >= 0) return order_->first() + k;
      // The order's names were looked for in the shared index when they were added; once the
      // index holds names of its own, it looks there too.
      if (next) {
        if (keeping_) return -1;
        next = false;
      }
    }
    if (shared_) {
      auto it = shared_->find(name);
      if (it != shared_->end()) return it->second;
    }
    return own_.find(name);
  }
  std::int32_t find(HashedName name) const {
    bool next = false;
    return find(name, next);
  }
  std::int32_t find(std::string_view name) const { return find(HashedName{name, NameHash{}(name)}); }
  // A name not in the index yet, with the slot after the last one; |next| as find gave it.
  void add(HashedName name, std::int32_t slot, bool next) {
    // Most names a check point adds are the next of its order: that case alone stays inline, so
    // it does not pay for setting up the rest.
    if (next && keeping_ && slot == first_ + static_cast<std::int32_t>(followed_)) {
      ++followed_;
      return;
    }
    addInFull(name, slot, next);
  }
  // Whether |name|, to take |slot| (the one after the last), is the next name of the order this
  // index keeps to. Such a name is in no part of the index (an order's names differ, were looked
  // for in the shared index when they joined it, and an index keeping to an order has no names
  // of its own), so it takes its slot without being hashed and looked for.
  bool isNextOfOrder(std::string_view name, std::int32_t slot) const {
    const char* next = nextOfOrder(slot);
    return next && SiblingOrder::sameName(next, name);
  }
  // isNextOfOrder for a name given as its process-wide copy: the pool holds one copy of each
  // name, so comparing the copies' addresses compares the names.
  bool isNextOfOrderPooled(const char* pooled, std::int32_t slot) const {
    const char* next = nextOfOrder(slot);
    return next && next == pooled;
  }
  // Whether prefix+name is the next name of the order (isNextOfOrder without joining them).
  bool isNextOfOrder(std::string_view prefix, std::string_view name, std::int32_t slot) const {
    if (!nextOfOrder(slot) || order_->size(followed_) != prefix.size() + name.size()) return false;
    const char* next = order_->name(followed_);
    return sameBytes(next, prefix.data(), prefix.size()) && sameBytes(next + prefix.size(), name.data(), name.size());
  }
  // Whether the |n| bytes at |a| and |b| are the same: names and prefixes are short, so most are
  // told by two overlapping words, without a call.
  static bool sameBytes(const char* a, const char* b, std::size_t n) {
    const auto same = [&](auto word) {
      decltype(word) x, y, z, w;
      std::memcpy(&x, a, sizeof x);
      std::memcpy(&y, b, sizeof y);
      std::memcpy(&z, a + n - sizeof z, sizeof z);
      std::memcpy(&w, b + n - sizeof w, sizeof w);
      return x == y && z == w;
    };
    if (n > 16) return std::memcmp(a, b, n) == 0;
    if (n >= 8) return same(std::uint64_t{});
    if (n >= 4) return same(std::uint32_t{});
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  // The next name of the order taken, as add does for it (nextOfOrder told it).
  void followNext() { ++followed_; }
  // The order this index keeps its own names in (null when none) and how many of them it holds.
  const void* order() const { return order_; }
  std::uint32_t followed() const { return followed_; }
  // Whether |slot| holds prefix+name among the order's names this index holds: then find gives it
  // (an order's names come first in find, and each is in it once).
  bool orderHolds(std::int32_t slot, std::string_view prefix, std::string_view name) const {
    const auto k = static_cast<std::uint32_t>(slot - first_);
    if (!order_ || slot < first_ || k >= followed_ || order_->size(k) != prefix.size() + name.size()) return false;
    const char* known = order_->name(k);
    return sameBytes(known, prefix.data(), prefix.size()) && sameBytes(known + prefix.size(), name.data(), name.size());
  }
  // The order's name that |slot| (the one after the last) would take, or null.
  const char* nextOfOrder(std::int32_t slot) const {
    return keeping_ && order_ && slot == first_ + static_cast<std::int32_t>(followed_) && followed_ < order_->count()
               ? order_->name(followed_)
               : nullptr;
  }

  // The index of the names shared with other copies, to tell copies of one prepared dictionary.
  // Whoever compares it later holds it, so that no other index can take its address meanwhile.
  std::shared_ptr<const void> sharedPart() const { return shared_; }
  const void* sharedPartId() const { return shared_.get(); }
  bool ownHolds(std::int32_t slot, const char* pooled) const {
    const auto k = static_cast<std::uint32_t>(slot - first_);
    if (slot >= first_ && k < followed_) return order_->name(k) == pooled;
    return own_.holds(slot, pooled);
  }
  // Whether this index holds the first |needs| names of |order|.
  bool holdsOrder(const void* order, std::uint32_t needs) const { return order == order_ && followed_ >= needs; }
  // The order whose first names are all of |pairs| (this index holds them), and how many of them
  // that takes; null when some are not.
  const void* orderHolding(const std::vector<std::pair<std::int32_t, const char*>>& pairs, std::uint32_t& needs) const {
    needs = 0;
    for (const auto& [slot, pooled] : pairs) {
      const auto k = static_cast<std::uint32_t>(slot - first_);
      if (k >= followed_) return nullptr;
      needs = std::max(needs, k + 1);
    }
    return order_;
  }
  bool ownHoldsAll(const std::vector<std::pair<std::int32_t, const char*>>& pairs) const {
    for (const auto& [slot, pooled] : pairs)
      if (!ownHolds(slot, pooled)) return false;
    return true;
  }
  template <class Visit>
  void forEach(Visit visit) const {
    if (shared_)
      for (const auto& [name, slot] : *shared_) visit(name, slot);
    for (std::uint32_t k = 0; k < followed_; ++k)
      visit(std::string_view(order_->name(k)), first_ + static_cast<std::int32_t>(k));
    own_.forEach(visit);
  }
  // An index of the same names for a copy, in |family|; this one's names become the shared part
  // first.
  NameIndex share(std::shared_ptr<CopyFamily> family, std::int32_t slots) {
    if (!own_.empty() || followed_ > 0) {
      auto all = std::make_shared<Map>();
      all->reserve((shared_ ? shared_->size() : 0) + followed_ + own_.size());
      forEach([&](std::string_view name, std::int32_t slot) { all->try_emplace(name, slot); });
      *this = NameIndex();
      shared_ = std::move(all);
    }
    // The names this one adds from now on are its own alone.
    keeping_ = false;
    NameIndex copy;
    copy.shared_ = shared_;
    copy.family_ = std::move(family);
    copy.first_ = slots;
    return copy;
  }

 private:
  [[gnu::noinline]] void addInFull(HashedName name, std::int32_t slot, bool next) {
    // A slot whose name a failed allocation lost parts the index from the order.
    if (keeping_ && slot == first_ + static_cast<std::int32_t>(followed_)) {
      if (next) {
        ++followed_;
        return;
      }
      if (keep(name)) return;
    }
    keeping_ = false;
    own_.add(sharedName(name), name.hash, slot);
  }
  // Takes the name as the next of an order of the family this index can keep to; false when
  // there is none.
  bool keep(HashedName name) {
    if (!family_) return false;
    const std::lock_guard<std::mutex> lock(family_->guard);
    auto& orders = family_->orders;
    std::string_view pooled;
    if (!order_) {
      // The first name: the order of the copies that share this index, made by the first of them.
      for (const auto& o : orders)
        if (!o->parent() && o->sharedIndex() == shared_.get() && o->first() == first_) order_ = o.get();
      if (!order_) {
        if (orders.size() >= CopyFamily::kOrders) return false;
        orders.push_back(std::make_unique<SiblingOrder>(shared_, first_, nullptr, 0));
        order_ = orders.back().get();
      }
    }
    const std::uint32_t k = followed_;
    if (order_->count() == k) {
      pooled = sharedName(name);
      if (!order_->append(pooled, name.hash, k)) return false;
      ++followed_;
      return true;
    }
    if (SiblingOrder::sameName(order_->name(k), name.name)) {  // added since find looked
      ++followed_;
      return true;
    }
    // The order goes on with another name: a kind of its own, which keeps to a fork.
    for (const auto& o : orders)
      if (o->parent() == order_ && o->forkAt() == k && o->count() > k && SiblingOrder::sameName(o->name(k), name.name)) {
        order_ = o.get();
        ++followed_;
        return true;
      }
    if (orders.size() >= CopyFamily::kOrders) return false;
    pooled = sharedName(name);
    std::unique_ptr<SiblingOrder> fork = order_->fork(k);
    if (!fork->append(pooled, name.hash, k)) return false;
    orders.push_back(std::move(fork));
    order_ = orders.back().get();
    ++followed_;
    return true;
  }

  std::shared_ptr<const Map> shared_;
  std::shared_ptr<CopyFamily> family_;  // of the copy this index belongs to, or null
  SiblingOrder* order_ = nullptr;       // held by family_
  std::uint32_t followed_ = 0;          // the order's first names, which this index holds
  std::int32_t first_ = 0;              // the slot of the order's first name
  bool keeping_ = true;                 // still keeping to an order
  OwnNames own_;
};

// Tells function tables apart. Programs remember each call's entry under the generation of the
// table it was resolved in; a table gets a new one whenever it is copied or an entry of it
// replaced, so no program takes an entry from a table it was not resolved in.
std::uint32_t newFunctionGeneration() {
  static std::atomic<std::uint32_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Parsed programs kept per interpreter; beyond this many the cache starts again, so one-off
// statements cannot grow it without bound.
constexpr std::size_t kCacheLimit = 4096;
// Formulas that read formulas that read formulas...: a chain longer than this is refused.
constexpr int kMaxFormulaDepth = 32;
constexpr std::size_t kQuoteLimit = 160;

thread_local CXInterpreter::Impl* g_currentDictionary = nullptr;

std::string quoted(std::string_view text) {
  std::string s = "\"";
  if (text.size() > kQuoteLimit) {
    s.append(text.substr(0, kQuoteLimit));
    s += "...";
  } else {
    s.append(text);
  }
  return s + "\"";
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A plain decimal ("300", "-12.5", "0.000125"), as published numbers are written: with at most 15
// digits and no exponent, its digits and the power of ten are exact doubles and one division
// rounds once, which gives what from_chars gives. False for anything else, which from_chars
// then reads; |end| is where the number stops.
bool readPlainDecimal(const char* p, const char* last, double& out, const char*& end) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = p < last && *p == '-';
  if (negative) ++p;
  const auto digit = [&](const char* at) { return at < last && *at >= '0' && *at <= '9'; };
  if (!digit(p)) return false;
  std::uint64_t mantissa = 0;
  int digits = 0, decimals = 0;
  for (; digit(p); ++p, ++digits) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  if (p < last && *p == '.') {
    ++p;
    if (!digit(p)) return false;
    for (; digit(p); ++p, ++digits, ++decimals) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  if (digits > 15 || (p < last && (*p == 'e' || *p == 'E'))) return false;
  const double magnitude = static_cast<double>(mantissa) / kPow10[decimals];
  out = negative ? -magnitude : magnitude;
  end = p;
  return true;
}

}  // namespace

// Hidden, so that the library calls its own members directly rather than through the PLT.
struct __attribute__((visibility("hidden"))) CXInterpreter::Impl final : detail::Resolver {
  enum class State : std::uint8_t { Undefined, Plain, Formula };
  // A check point holds several hundred of these, so they are kept small: the name lives only
  // in the index (errors find it there); the few formulas and text macros live beside the slots.
  struct Slot {
    State state = State::Undefined;
    bool busy = false;
    bool hasDefine = false;   // a text macro in `defines`
    std::uint32_t formula = 0;  // Formula: its entry in `formulas`
    Value value;
  };
  struct Formula {
    std::shared_ptr<const Program> program;
    std::uint32_t statement = 0;
  };
  struct FunctionEntry {
    std::string name;
    int minArgs = 0, maxArgs = 0;
    Function fn;
    NumberFunction numberFn = nullptr;
    bool flattens = false;  // lists given to it count as the numbers in them
  };
  // Check points register the same hundred functions; copies of a prepared interpreter share
  // its table until one registers a function of its own.
  struct FunctionTable {
    std::vector<std::unique_ptr<FunctionEntry>> entries;  // an entry never moves once made
    NameMap<std::int32_t> index;

    FunctionTable() = default;
    FunctionTable(const FunctionTable& other) : index(other.index) {
      entries.reserve(other.entries.size());
      for (const auto& e : other.entries) entries.push_back(std::make_unique<FunctionEntry>(*e));
    }
    FunctionTable& operator=(const FunctionTable&) = delete;
  };

  std::vector<Slot> slots;
  std::vector<Formula> formulas;
  std::vector<std::uint32_t> freeFormulas;  // entries of `formulas` no slot uses
  std::unordered_map<std::int32_t, CXStringDefine*> defines;  // by slot
  NameIndex slotIndex;
  std::int32_t copiedSlots = 0;  // the slots a copy started with, named by the shared index
  // The most slots a copy of this interpreter has come to hold, shared with the copies, which
  // grow to that much room at once: check points of one kind grow to the same size, and growing
  // a few hundred slots a quarter at a time copies them again and again.
  std::shared_ptr<CopyFamily> copies;  // of copies made from this one
  std::shared_ptr<CopyFamily> siblings;  // of the one this was copied from
  std::shared_ptr<FunctionTable> functions;  // never null once constructed
  NameMap<std::shared_ptr<const Program>> cache;
  bool evaluateFunctions = true;
  Value last;
  mutable std::string lastText;
  mutable bool lastTextValid = true;
  int formulaDepth = 0;
  int running = 0;  // statements and evaluations under way
  std::uint32_t functionGeneration = newFunctionGeneration();
  // Tells this interpreter's compiled expressions from any other's, even one at this address.
  std::uint64_t serial = nextSerial();  // new when the interpreter becomes bare

  static std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
  }

  // What bare() gives, made of this interpreter in place: every name, value, formula, text macro
  // and kept program let go of, with their room, the functions kept, and a new serial, so that no
  // handle compiled here takes a slot for its own. Not while a run is under way.
  void becomeBare() {
    if (g_currentDictionary == this) g_currentDictionary = nullptr;
    for (auto& [slot, d] : defines) {
      d->owner_ = nullptr;
      delete d;
    }
    decltype(defines)().swap(defines);
    recent.fill(Recent{});
    decltype(cache)().swap(cache);
    std::vector<Slot>().swap(slots);
    std::vector<Formula>().swap(formulas);
    std::vector<std::uint32_t>().swap(freeFormulas);
    slotIndex = NameIndex();
    copiedSlots = 0;
    copies.reset();
    siblings.reset();
    last = Value();
    std::string().swap(lastText);
    lastTextValid = true;
    formulaDepth = 0;
    serial = nextSerial();
  }

  ~Impl() {
    if (g_currentDictionary == this) g_currentDictionary = nullptr;
    for (auto& [slot, d] : defines) {
      d->owner_ = nullptr;
      delete d;
    }
  }

  // Resolver
  std::int32_t slotFor(std::string_view name) override {
    const HashedName hashed{name, NameHash{}(name)};
    bool next = false;
    if (const std::int32_t known = slotIndex.find(hashed, next); known >= 0) return known;
    return newSlot(hashed, next);
  }
  // slotFor of a name a statement bound in another interpreter recorded, given as its
  // process-wide copy. Check points of one kind meet a template's names in the same order, so the
  // name is most often the next of the order this dictionary keeps to: its slot without a hash.
  std::int32_t recordedSlot(std::string_view pooled) {
    if (slotIndex.isNextOfOrderPooled(pooled.data(), static_cast<std::int32_t>(slots.size())))
      return newSlot(HashedName{pooled, 0}, true);
    return slotFor(pooled);
  }
  // A published name looked up, not added yet: its slot when known, else what newSlot needs.
  struct PublishedName {
    HashedName hashed{};
    std::int32_t known = -1;
    bool next = false;
  };
  // slotFor's look-up of a published name, which the caller has not checked. Check points of one
  // kind publish the same names in the same order, most of them for the first time, so the name
  // is most often the next of the order the dictionary keeps to, which tells its slot without a
  // look-up. False, with nothing done, for a name the language refuses or one of its words.
  // Every name the index holds (and so every name of an order) was valid when it was added (the
  // parser's, a checked assignment's or a define's), so only a name met for the first time is
  // scanned.
  bool lookUpPublished(std::string_view name, PublishedName& out) const {
    if (slotIndex.isNextOfOrder(name, static_cast<std::int32_t>(slots.size()))) {
      out = PublishedName{HashedName{name, 0}, -1, true};  // the order's next name needs no hash
      return true;
    }
    out.hashed = HashedName{name, NameHash{}(name)};
    out.known = slotIndex.find(out.hashed, out.next);
    return out.known >= 0 || out.next || CXInterpreter::isValidName(name);
  }
  // A new slot for the name not in the index; |next| as find gave it.
  std::int32_t newSlot(HashedName hashed, bool next) {
    auto idx = static_cast<std::int32_t>(slots.size());
    // A quarter more each time rather than double: a check point's print adds a hundred names
    // or so to the several hundred it was opened with, and the spare room stays small. A copy
    // grows at once to the size its siblings came to.
    if (slots.size() == slots.capacity()) {
      std::size_t room = slots.size() + slots.size() / 4 + 16;
      if (siblings) room = std::max(room, siblings->size.load(std::memory_order_relaxed));
      slots.reserve(room);
    }
    noteSize(slots.size() + 1);
    // The slot exists before its name points at it, so a failed allocation leaves no name
    // indexing past the end.
    slots.emplace_back();
    slotIndex.add(hashed, idx, next);
    return idx;
  }
  std::int32_t functionFor(std::string_view name) const {
    auto it = functions->index.find(name);
    return it == functions->index.end() ? -1 : it->second;
  }

  void dropDefine(Slot& s) {
    if (!s.hasDefine) return;
    s.hasDefine = false;
    auto it = defines.find(static_cast<std::int32_t>(&s - slots.data()));
    if (it == defines.end()) return;
    CXStringDefine* d = it->second;
    defines.erase(it);
    d->owner_ = nullptr;
    delete d;
  }
  void dropFormula(Slot& s) {
    if (s.state != State::Formula) return;
    formulas[s.formula].program.reset();
    freeFormulas.push_back(s.formula);
  }
  void assign(std::int32_t idx, Value v) {
    Slot& s = slots[static_cast<std::size_t>(idx)];
    dropDefine(s);
    dropFormula(s);
    s.state = State::Plain;
    s.value = std::move(v);
  }
  void assignFormula(std::int32_t idx, std::shared_ptr<const Program> p, std::size_t statement) {
    Slot& s = slots[static_cast<std::size_t>(idx)];
    dropDefine(s);
    if (s.state != State::Formula) {
      if (freeFormulas.empty()) {
        s.formula = static_cast<std::uint32_t>(formulas.size());
        formulas.emplace_back();
      } else {
        s.formula = freeFormulas.back();
        freeFormulas.pop_back();
      }
    }
    s.state = State::Formula;
    s.value = Value();
    formulas[s.formula] = Formula{std::move(p), static_cast<std::uint32_t>(statement)};
  }
  void setLast(Value v) {
    last = std::move(v);
    lastTextValid = false;
  }
  void clearLast() {
    last = Value();
    lastText.clear();
    lastTextValid = true;
  }
  const std::string& lastResultText() const {
    if (!lastTextValid) {
      lastText = last.toText();
      lastTextValid = true;
    }
    return lastText;
  }

  struct TextKey {
    std::uint64_t head = 0, tail = 0;
    TextKey() = default;
    explicit TextKey(std::string_view t) {
      if (t.size() >= 8) {
        std::memcpy(&head, t.data(), 8);
        std::memcpy(&tail, t.data() + t.size() - 8, 8);
      } else if (t.size() >= 4) {  // two overlapping words: unique for a given length
        std::uint32_t lo, hi;
        std::memcpy(&lo, t.data(), 4);
        std::memcpy(&hi, t.data() + t.size() - 4, 4);
        head = lo | (std::uint64_t{hi} << 32);
      } else if (!t.empty()) {  // first, middle and last byte: all of a text of 1 to 3
        const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(t[i])}; };
        head = byte(0) | byte(t.size() / 2) << 8 | byte(t.size() - 1) << 16;
      }
    }
    std::size_t slot(std::size_t size) const {
      constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
      const std::uint64_t h = ((head * kMul) ^ tail ^ size) * kMul;
      return static_cast<std::size_t>(h >> 58);  // kRecent slots
    }
    // Short texts are equal when their keys are; longer ones compare the bytes between.
    bool matches(const TextKey& k, std::string_view mine, std::string_view other) const {
      return head == k.head && tail == k.tail && mine.size() == other.size() &&
             (mine.size() <= 16 || std::memcmp(mine.data() + 8, other.data() + 8, mine.size() - 16) == 0);
    }
  };
  struct Recent {
    TextKey key;
    std::string_view text;  // the cache's own key text
    const std::shared_ptr<const Program>* program = nullptr;
    // The statement when the text is one expression with numeric code: evaluate's short way.
    const detail::Statement* numeric = nullptr;
  };
  static constexpr std::size_t kRecent = 64;
  static_assert(kRecent == std::size_t{1} << (64 - 58));

  // The cached program of a text. The reference stays valid while anything runs: the cache
  // only starts again between runs.
  // In front of it, a small direct-mapped table of recent texts answers most lookups without
  // hashing the whole text: its slot comes from the length and the first and last eight bytes,
  // which also settle the comparison of texts up to 16 bytes.
  const Recent& recentEntry(std::string_view text) {
    const TextKey key(text);
    Recent& r = recent[key.slot(text.size())];
    if (r.program && r.key.matches(key, r.text, text)) [[likely]] return r;
    return cached(text, key, r);
  }
  [[gnu::noinline]] const Recent& cached(std::string_view text, const TextKey& key, Recent& r) {
    auto it = cache.find(text);
    if (it == cache.end()) {
      auto p = parseShared(text);
      // Only a top-level run may start the cache again: a nested one (a function calling
      // back) would pull the program of the run around it away.
      if (cache.size() >= kCacheLimit && running <= 1) {
        cache.clear();
        recent.fill(Recent{});
      }
      it = cache.emplace(std::string(text), std::move(p)).first;
    }
    return remember(key, *it, r);
  }
  const Recent& remember(const TextKey& key, const decltype(cache)::value_type& kept, Recent& r) {
    const Program& p = *kept.second;
    const detail::Statement* numeric = nullptr;
    if (p.statements.size() == 1 && p.statements[0].target < 0 && p.statements[0].codeStart >= 0)
      numeric = &p.statements[0];
    r = Recent{key, kept.first, &kept.second, numeric};
    return r;
  }
  const std::shared_ptr<const Program>& program(std::string_view text) { return *recentEntry(text).program; }

  // Check points run the same template texts and formulas. A program parsed in one interpreter
  // serves another whose slots for the program's names are the same ones: copies of one
  // prepared interpreter that added their own names in the same order, as check points of one
  // kind do. The names are looked up (and the missing ones added) just as the parser would,
  // then the slots compared with those of the programs parsed before. Per thread, so that
  // programs are shared only between interpreters that one thread runs.
  struct Recorder final : detail::Resolver {
    explicit Recorder(Impl& i) : impl(i) {}
    std::int32_t slotFor(std::string_view name) override {
      const std::int32_t slot = impl.slotFor(name);
      names.push_back(sharedName(name));
      slots.push_back(slot);
      return slot;
    }
    Impl& impl;
    std::vector<std::string_view> names;  // in the order the parser asks for them
    std::vector<std::int32_t> slots;
  };
  struct SharedText {
    struct Variant {
      std::vector<std::int32_t> slots;
      std::shared_ptr<const Program> program;
    };
    std::vector<std::string_view> names;
    std::vector<Variant> variants;  // the latest few slot layouts, newest last
  };
  static constexpr std::size_t kSharedTexts = 16384, kSharedVariants = 4;
  std::shared_ptr<const Program> parseShared(std::string_view text) {
    thread_local NameMap<SharedText> shared;
    auto it = shared.find(text);
    if (it != shared.end()) {
      std::vector<std::int32_t> mine;
      mine.reserve(it->second.names.size());
      for (std::string_view name : it->second.names) mine.push_back(slotFor(name));
      for (const auto& v : it->second.variants)
        if (v.slots == mine) return v.program;
    }
    Recorder recorder(*this);
    auto p = detail::parse(text, recorder);
    if (it == shared.end()) {
      if (shared.size() >= kSharedTexts) shared.clear();  // bounds one-off texts; programs stay with their users
      it = shared.emplace(std::string(text), SharedText{std::move(recorder.names), {}}).first;
    }
    auto& variants = it->second.variants;
    if (variants.size() >= kSharedVariants) variants.erase(variants.begin());
    variants.push_back({std::move(recorder.slots), p});
    return p;
  }

  // evaluate's short way: the text's numeric code run straight after finding it, the call
  // to the code last so that it costs a jump. False when there is none or it needs the full
  // evaluator; `found` then tells what the text is.
  bool runText(std::string_view text, const Recent*& found, double& out) {
    const Recent& r = recentEntry(text);
    found = &r;
    if (!r.numeric) return false;
    return runCode(**r.program, *r.numeric, out);
  }
  [[gnu::noinline]] Value evaluateInFull(const Program& p) {
    if (p.statements.size() != 1 || p.statements[0].target >= 0) throw ExprError("one expression expected");
    return eval(p, p.statements[0].root);
  }

  std::array<Recent, kRecent> recent{};

  template <class Result>
  Result evaluateCompiled(const Compiled& c);
  template <class Result>
  [[gnu::noinline]] Result evaluateCompiledInFull(const Compiled& c);
  [[noreturn, gnu::noinline, gnu::cold]] static void failedCompiled(const Compiled& c, const ExprError& e);

  // NAME=number and NAME='text' are most of what is published; they skip the parser.
  bool tryPlainAssignment(std::string_view s) {
    std::size_t i = 0, n = s.size();
    while (i < n && isBlank(s[i])) ++i;
    std::size_t nameStart = i;
    if (i >= n || !detail::isNameStart(static_cast<unsigned char>(s[i]))) return false;
    while (i < n && detail::isNameChar(static_cast<unsigned char>(s[i]))) ++i;
    std::string_view name = s.substr(nameStart, i - nameStart);
    while (i < n && isBlank(s[i])) ++i;
    if (i >= n || s[i] != '=' || (i + 1 < n && s[i + 1] == '=')) return false;
    ++i;
    while (i < n && isBlank(s[i])) ++i;
    if (i >= n) return false;
    Value v;
    if (s[i] == '\'') {
      std::string text;
      if (!detail::readQuoted(s, i, text)) return false;
      v = Value::text(std::move(text));
    } else {
      double d = 0;
      const char* end = nullptr;
      if (!readPlainDecimal(s.data() + i, s.data() + n, d, end)) {
        auto r = std::from_chars(s.data() + i, s.data() + n, d);
        if (r.ec != std::errc()) return false;
        end = r.ptr;
      }
      i = static_cast<std::size_t>(end - s.data());
      v = d;
    }
    while (i < n && isBlank(s[i])) ++i;
    if (i != n || detail::isReservedWord(name)) return false;
    std::int32_t idx = slotFor(name);
    assign(idx, v);
    setLast(std::move(v));
    return true;
  }

  // Whether prefix+name is the next name of the order and the slots have room for it: then
  // takeNext makes its slot in place, with nothing looked up, indexed or allocated.
  bool isNextWithRoom(std::string_view prefix, std::string_view name) const {
    const std::size_t at = slots.size();
    return at != slots.capacity() && slotIndex.isNextOfOrder(prefix, name, static_cast<std::int32_t>(at));
  }
  // The slot of the next name of the order (isNextWithRoom held), holding the value |fill| puts
  // there, which must not throw: most of what a check point publishes, kept in one piece.
  template <class Fill>
  [[gnu::flatten]] void takeNext(const Fill& fill) {
    Slot& s = slots.emplace_back();
    s.state = State::Plain;
    fill(s.value);
    slotIndex.followNext();
    formulaDepth = 0;
  }
  // Tells the copies of the interpreter this one was copied from that it came to |count| slots
  // (newSlot does for each slot it makes; takeNext leaves it to trim and to the slots made after).
  void noteSize(std::size_t count) const {
    if (siblings && siblings->size.load(std::memory_order_relaxed) < count)
      siblings->size.store(count, std::memory_order_relaxed);
  }
  // A published number's effect without its text: as assignPlain, with no value made on the way.
  // |slotOf| gives the slot (a known name's, or a new one).
  template <class SlotOf>
  void storeNumber(double v, const SlotOf& slotOf) {
    formulaDepth = 0;
    try {
      Slot& s = slots[static_cast<std::size_t>(slotOf())];
      dropDefine(s);
      dropFormula(s);
      s.state = State::Plain;
      s.value.setNumber(v);
    } catch (const std::bad_alloc&) {
      clearLast();
      throw;
    }
    last.setNumber(v);
    lastTextValid = false;
  }
  void assignNumber(const PublishedName& name, double v) {
    storeNumber(v, [&] { return name.known >= 0 ? name.known : newSlot(name.hashed, name.next); });
  }
  // A name the check point has published already, or that its prepared interpreter holds (a row
  // that Process_All and the calculation's preparation both publish, a load the structure gives and
  // an object publishes again): check points of one kind publish it at the same point of their
  // order, so the slot found there last time is tried first, and taken when that slot holds this
  // name: one of the order's names there, or the name itself in the same shared index (whose
  // names keep their slots in every copy). Per thread, a few hundred points remembered.
  struct RepublishHint {
    const void* order = nullptr;
    const void* shared = nullptr;
    std::uint32_t at = 0, key = 0;
    std::int32_t slot = -1, copied = 0;
    std::uint32_t size = 0;
    char name[48];
  };
  // Enough that the few dozen names a kind publishes again seldom meet in one place.
  static constexpr std::size_t kHints = 1024;
  RepublishHint& hintFor(std::string_view prefix, std::string_view name, std::uint32_t& key) const {
    thread_local std::array<RepublishHint, kHints> hints{};
    const std::size_t size = prefix.size() + name.size();
    key = static_cast<std::uint32_t>(size) << 16;
    if (!name.empty()) key |= static_cast<unsigned char>(name.back()) << 8 | static_cast<unsigned char>(name.front());
    const std::uint64_t h =
        (reinterpret_cast<std::uintptr_t>(slotIndex.order()) ^ slotIndex.followed() * 0x9E3779B1u ^ key) *
        0x9E3779B97F4A7C15ull;
    static_assert(kHints == std::size_t{1} << (64 - 54));
    return hints[static_cast<std::size_t>(h >> 54)];
  }
  // The slot of prefix+name when the hint tells it, else -1.
  std::int32_t hintedSlot(std::string_view prefix, std::string_view name) const {
    if (!slotIndex.order()) return -1;
    std::uint32_t key = 0;
    const RepublishHint& hint = hintFor(prefix, name, key);
    if (hint.order != slotIndex.order() || hint.at != slotIndex.followed() || hint.key != key || hint.slot < 0)
      return -1;
    if (hint.slot >= copiedSlots) return slotIndex.orderHolds(hint.slot, prefix, name) ? hint.slot : -1;
    const bool same = hint.shared == slotIndex.sharedPartId() && hint.copied == copiedSlots &&
                      hint.size == prefix.size() + name.size() &&
                      NameIndex::sameBytes(hint.name, prefix.data(), prefix.size()) &&
                      NameIndex::sameBytes(hint.name + prefix.size(), name.data(), name.size());
    return same ? hint.slot : -1;
  }
  // Remembers where prefix+name (joined: |whole|) was found.
  void rememberSlot(std::string_view prefix, std::string_view name, std::string_view whole, std::int32_t slot) const {
    if (!slotIndex.order()) return;
    const bool shared = slot < copiedSlots;
    if (shared ? whole.size() > sizeof(RepublishHint::name) : !slotIndex.orderHolds(slot, prefix, name)) return;
    std::uint32_t key = 0;
    RepublishHint& hint = hintFor(prefix, name, key);
    hint.order = slotIndex.order();
    hint.shared = slotIndex.sharedPartId();
    hint.at = slotIndex.followed();
    hint.key = key;
    hint.slot = slot;
    hint.copied = copiedSlots;
    hint.size = static_cast<std::uint32_t>(whole.size());
    if (shared) std::memcpy(hint.name, whole.data(), whole.size());
  }

  // assignNumber of the next name of the order (isNextWithRoom held).
  void assignNextNumber(double v) {
    takeNext([v](Value& to) { to.setNumber(v); });
    last.setNumber(v);
    lastTextValid = false;
  }
  // assignPlain of a text to the next name of the order (isNextWithRoom held).
  void assignNextText(Value v) {
    takeNext([&v](Value& to) { to = v; });
    last = std::move(v);
    lastTextValid = false;
  }
  // Check points publish the same few texts (materials, codes, names of parts) in each of them:
  // a text published a moment ago is shared, not made again (texts are immutable, so nothing
  // tells a shared one from a copy). Per thread, as values are not shared between threads.
  static Value sharedText(std::string_view text) {
    // Long texts (member models, descriptions) are seldom the same twice and would hold memory.
    if (text.size() > 256) return Value::text(std::string(text));
    struct Kept {
      std::shared_ptr<const std::string> text;
    };
    static constexpr std::size_t kKept = 256;
    thread_local std::array<Kept, kKept> kept{};
    std::array<Kept, kKept>& table = kept;  // the thread's table found once
    // The place from the length and the first and last bytes; the whole text is compared.
    const TextKey key(text);
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    const std::uint64_t h = ((key.head * kMul) ^ key.tail ^ text.size()) * kMul;
    Kept& k = table[static_cast<std::size_t>(h >> 56)];
    if (!k.text || *k.text != text) k.text = std::make_shared<const std::string>(text);
    return Value::text(k.text);
  }

  // A published literal's effect without its text (assignLiteral): as tryPlainAssignment and
  // runGuarded leave the interpreter for the statement.
  void assignPlain(const PublishedName& name, Value v) {
    formulaDepth = 0;
    Running guard(*this);
    try {
      assign(name.known >= 0 ? name.known : newSlot(name.hashed, name.next), v);
      setLast(std::move(v));
    } catch (const std::bad_alloc&) {
      clearLast();
      throw;
    }
  }

  void run(std::string_view text) {
    if (tryPlainAssignment(text)) return;
    if (evaluateFunctions) {
      runProgram(program(text));
      return;
    }
    // What is published (evaluation off) runs once in each check point: a text this interpreter
    // has not kept is parsed (or taken from a sibling's parse) and run without being kept, which
    // would cost more than the run.
    if (const std::shared_ptr<const Program>* kept = keptProgram(text)) runProgram(*kept);
    else runProgram(parseShared(text));
  }
  // recentEntry's look-up without its parse: null for a text not kept.
  const std::shared_ptr<const Program>* keptProgram(std::string_view text) {
    const TextKey key(text);
    Recent& r = recent[key.slot(text.size())];
    if (r.program && r.key.matches(key, r.text, text)) return r.program;
    const auto it = cache.find(text);
    return it == cache.end() ? nullptr : remember(key, *it, r).program;
  }

  void bind(CompiledStatement& s) {
    if (s.owner_ == serial) return;
    // Check points of one kind added their own names in the same order: all of them in place,
    // which the order they keep to tells at once. The usual case, kept apart from the rest so
    // that it costs no more than these tests.
    if (s.program_ && s.order_ && s.sharedNames_.get() == slotIndex.sharedPartId() &&
        s.copiedSlots_ == copiedSlots && slotIndex.holdsOrder(s.order_, s.orderNeeds_)) {
      s.owner_ = serial;
      return;
    }
    bindInFull(s);
  }
  [[gnu::noinline]] void bindInFull(CompiledStatement& s) {
    if (s.program_) {
      // Copies of one prepared dictionary give its names the same slots, and an own name is the
      // same when its slot holds the same process-wide copy of it: neither needs a look-up. A
      // name met here for the first time is looked up, which adds it, as the text's parse would.
      const bool sameIndex = s.sharedNames_.get() == slotIndex.sharedPartId() && s.copiedSlots_ == copiedSlots;
      bool same = sameIndex && slotIndex.ownHoldsAll(s.ownNames_);
      if (!same) {
        same = true;
        for (std::size_t k = 0; k < s.names_.size() && same; ++k) {
          const std::int32_t slot = s.slots_[k];
          if (sameIndex && (slot < copiedSlots || slotIndex.ownHolds(slot, s.names_[k].data()))) continue;
          same = recordedSlot(s.names_[k]) == slot;
        }
      }
      if (same) {
        s.owner_ = serial;
        if (sameIndex) s.order_ = slotIndex.orderHolding(s.ownNames_, s.orderNeeds_);
        return;
      }
    }
    s.owner_ = 0;
    s.program_.reset();
    Recorder recorder(*this);
    s.program_ = detail::parse(s.text_, recorder);
    s.names_ = std::move(recorder.names);
    s.slots_ = std::move(recorder.slots);
    s.sharedNames_ = slotIndex.sharedPart();
    s.copiedSlots_ = copiedSlots;
    s.ownNames_.clear();
    for (std::size_t k = 0; k < s.names_.size(); ++k)
      if (s.slots_[k] >= copiedSlots) s.ownNames_.emplace_back(s.slots_[k], s.names_[k].data());
    s.order_ = slotIndex.orderHolding(s.ownNames_, s.orderNeeds_);
    s.owner_ = serial;
  }

  void runCompiled(CompiledStatement& s) {
    // Run from inside a run of itself in another interpreter (a function expanding the same
    // template there), it must not be bound away from the program that run holds: by its text.
    if (s.running_ > 0 && s.owner_ != serial) {
      runGuarded(s.text_);
      return;
    }
    formulaDepth = 0;
    Running guard(*this);
    struct Pin {
      CompiledStatement& s;
      ~Pin() { --s.running_; }
    };
    try {
      bind(s);
      ++s.running_;
      const Pin pin{s};
      runProgram(s.program_);
    } catch (const ExprError& e) {
      clearLast();
      throw ExprError("error in " + quoted(s.text_) + ": " + e.what());
    } catch (const std::bad_alloc&) {
      clearLast();
      throw;
    } catch (const std::exception& e) {
      clearLast();
      throw ExprError("error in " + quoted(s.text_) + ": " + e.what());
    }
  }

  void runProgram(const std::shared_ptr<const Program>& p) {
    // One expression of numbers, most of a template's markers: its code straight into the result.
    if (p->statements.size() == 1) {
      const detail::Statement& st = p->statements[0];
      double d;
      if (st.target < 0 && st.codeStart >= 0 && runCode(*p, st, d)) {
        last.setNumber(d);
        lastTextValid = false;
        return;
      }
    }
    clearLast();
    for (std::size_t k = 0; k < p->statements.size(); ++k) {
      const detail::Statement& st = p->statements[k];
      if (st.target < 0) {
        setLast(evalStatement(*p, st));
        continue;
      }
      if (evaluateFunctions || st.selfReference) {
        Value v = evalStatement(*p, st);
        assign(st.target, v);
        setLast(std::move(v));
      } else if (st.constant) {
        // A constant that fails (a text times a number...) is kept and fails when read.
        try {
          Value v = evalStatement(*p, st);
          assign(st.target, v);
          setLast(std::move(v));
        } catch (const ExprError&) {
          assignFormula(st.target, p, k);
          clearLast();
        }
      } else {
        assignFormula(st.target, p, k);
        clearLast();
      }
    }
  }

  struct Running {
    explicit Running(Impl& i) : impl(i) { ++impl.running; }
    ~Running() { --impl.running; }
    Impl& impl;
  };

  void runGuarded(std::string_view text) {
    formulaDepth = 0;
    Running guard(*this);
    try {
      run(text);
    } catch (const ExprError& e) {
      clearLast();
      throw ExprError("error in " + quoted(text) + ": " + e.what());
    } catch (const std::bad_alloc&) {
      clearLast();
      throw;
    } catch (const std::exception& e) {
      clearLast();
      throw ExprError("error in " + quoted(text) + ": " + e.what());
    }
  }

  // ---- evaluation ----

  // Only errors need a slot's name; they look for it in the index.
  [[gnu::cold]] std::string nameOf(std::int32_t idx) const {
    std::string found;
    slotIndex.forEach([&](std::string_view name, std::int32_t at) {
      if (at == idx) found = name;
    });
    return found;
  }
  [[noreturn, gnu::cold]] void unknownName(std::int32_t idx) const {
    throw ExprError("unknown name '" + nameOf(idx) + "'");
  }

  Value readSlot(std::int32_t idx) {
    Slot& s = slots[static_cast<std::size_t>(idx)];
    switch (s.state) {
      case State::Plain: return s.value;
      case State::Undefined: unknownName(idx);
      case State::Formula: break;
    }
    if (s.busy) throw ExprError("circular definition of '" + nameOf(idx) + "'");
    if (formulaDepth >= kMaxFormulaDepth)
      throw ExprError("formulas nested too deeply at '" + nameOf(idx) + "'");
    // Held here: the formula may be defined again while it runs.
    auto p = formulas[s.formula].program;
    const detail::Statement& st = p->statements[formulas[s.formula].statement];
    s.busy = true;
    ++formulaDepth;
    try {
      Value v = evalStatement(*p, st);
      --formulaDepth;
      slots[static_cast<std::size_t>(idx)].busy = false;
      return v;
    } catch (const ExprError& e) {
      --formulaDepth;
      Slot& again = slots[static_cast<std::size_t>(idx)];
      again.busy = false;
      throw ExprError("in the formula of '" + nameOf(idx) + "': " + e.what());
    }
  }

  Value evalStatement(const Program& p, const detail::Statement& st) {
    double d;
    if (st.codeStart >= 0 && runCode(p, st, d)) return d;
    return eval(p, st.root);
  }

  const FunctionEntry& function(const Program& p, std::int32_t ref, std::uint32_t argCount) {
    std::atomic<std::uint64_t>& resolved = p.callResolved[static_cast<std::size_t>(ref)];
    if (const FunctionEntry* known = resolvedEntry(resolved)) return *known;
    std::int32_t f = functionFor(p.callNames[static_cast<std::size_t>(ref)]);
    if (f < 0) throw ExprError("unknown function '" + p.callNames[static_cast<std::size_t>(ref)] + "'");
    const FunctionEntry& fe = *functions->entries[static_cast<std::size_t>(f)];
    int count = static_cast<int>(argCount);
    if (count < fe.minArgs || (fe.maxArgs >= 0 && count > fe.maxArgs)) {
      std::string want = fe.minArgs == fe.maxArgs ? std::to_string(fe.minArgs)
                         : fe.maxArgs < 0         ? "at least " + std::to_string(fe.minArgs)
                                                  : std::to_string(fe.minArgs) + " to " + std::to_string(fe.maxArgs);
      throw ExprError(fe.name + "() takes " + want + " argument" + (want == "1" ? "" : "s") +
                      ", got " + std::to_string(count));
    }
    resolved.store(std::uint64_t{functionGeneration} << 32 | static_cast<std::uint32_t>(f),
                   std::memory_order_relaxed);
    return fe;
  }
  // The entry a call was resolved to in this interpreter's table, or null.
  const FunctionEntry* resolvedEntry(const std::atomic<std::uint64_t>& resolved) const {
    const std::uint64_t r = resolved.load(std::memory_order_relaxed);
    if (static_cast<std::uint32_t>(r >> 32) != functionGeneration) return nullptr;
    return functions->entries[static_cast<std::uint32_t>(r)].get();
  }

  static double checkedResult(const FunctionEntry& fe, double r, const double* args, std::size_t n) {
    if (std::isnan(r)) {
      for (std::size_t k = 0; k < n; ++k)
        if (std::isnan(args[k])) return r;
      throw ExprError(fe.name + "(): argument outside its domain");
    }
    return r;
  }

  [[noreturn, gnu::noinline, gnu::cold]] static void divisionByZero() { throw ExprError("division by zero"); }

  static double arith(Op op, double x, double y) {
    switch (op) {
      case Op::Add: return x + y;
      case Op::Sub: return x - y;
      case Op::Mul: return x * y;
      case Op::Div:
        if (y == 0.0) throw ExprError("division by zero");
        return x / y;
      case Op::Mod:
        if (y == 0.0) throw ExprError("division by zero in '%'");
        return std::fmod(x, y);
      case Op::Pow: {
        // Squares and cubes dominate engineering formulas; pow() is several times slower.
        if (y == 2.0) return x * x;
        if (y == 3.0) return x * x * x;
        if (y == 4.0) return (x * x) * (x * x);
        double r = std::pow(x, y);
        if (std::isnan(r) && !std::isnan(x) && !std::isnan(y))
          throw ExprError("'^': a negative number to a fractional power");
        if (x == 0.0 && y < 0.0) throw ExprError("division by zero in '^'");
        return r;
      }
      case Op::Eq: return x == y;
      case Op::Ne: return x != y;
      case Op::Lt: return x < y;
      case Op::Le: return x <= y;
      case Op::Gt: return x > y;
      case Op::Ge: return x >= y;
      default: return 0.0;
    }
  }

  static const char* opName(Op op) {
    switch (op) {
      case Op::Add: return "'+'";
      case Op::Sub: return "'-'";
      case Op::Mul: return "'*'";
      case Op::Div: return "'/'";
      case Op::Mod: return "'%'";
      case Op::Pow: return "'^'";
      case Op::Lt: return "'<'";
      case Op::Le: return "'<='";
      case Op::Gt: return "'>'";
      case Op::Ge: return "'>='";
      default: return "the operator";
    }
  }

  static bool truth(double x) { return x != 0.0 && !std::isnan(x); }

  // The number a name holds; false when it holds something else or nothing (the caller then
  // evaluates in full, which reports the right error).
  bool slotNumber(std::int32_t ref, double& out) {
    const Slot& s = slots[static_cast<std::size_t>(ref)];
    if (s.state == State::Plain && s.value.isNumber()) [[likely]] {
      out = s.value.number();
      return true;
    }
    return formulaNumber(ref, out);
  }
  bool plainNumber(std::int32_t ref, double& out) const {
    const Slot& s = slots[static_cast<std::size_t>(ref)];
    out = s.value.number();
    return s.state == State::Plain && s.value.isNumber();
  }

  // A spread argument that is not two plain numbers: formulas giving numbers, and names holding
  // flat lists of numbers, whose items are pushed (arithmetic item by item, as the full
  // evaluator does it). False for anything else, and for a list longer than the room left;
  // the full evaluator then takes over and gives any error its message. Answers the count of
  // values pushed at top, 0 for false; by value, so that the code's loop keeps `top` in a register.
  [[gnu::noinline]] std::size_t spreadOperands(const detail::Instr& in, double* top, std::uint32_t spread) {
    struct Operand {
      double x = 0.0;
      const std::vector<Value>* items = nullptr;
    };
    const auto operand = [&](std::int32_t ref, Operand& o) {
      if (ref < 0) {
        o.x = in.num;
        return true;
      }
      const Slot& s = slots[static_cast<std::size_t>(ref)];
      if (s.state == State::Plain && s.value.isList()) {
        o.items = &s.value.items();
        return !o.items->empty();
      }
      return slotNumber(ref, o.x);
    };
    Operand a, b;
    if (in.ins == detail::Ins::SpreadVar) {
      if (!operand(in.ref, a)) return 0;
    } else if (!operand(in.ref, a) ||
               !operand(in.count == detail::kNoSlot ? -1 : static_cast<std::int32_t>(in.count), b)) {
      return 0;
    }
    const bool one = in.ins == detail::Ins::SpreadVar;
    const std::size_t n = a.items ? a.items->size() : b.items ? b.items->size() : 1;
    if ((a.items && b.items && b.items->size() != n) || spread + n - 1 > detail::kMaxSpread) return 0;
    for (std::size_t k = 0; k < n; ++k) {
      double x = a.x, y = b.x;
      if (a.items) {
        const Value& item = (*a.items)[k];
        if (!item.isNumber()) return 0;
        x = item.number();
      }
      if (b.items) {
        const Value& item = (*b.items)[k];
        if (!item.isNumber()) return 0;
        y = item.number();
      }
      top[k] = one ? x : arith(in.op, x, y);
    }
    return n;
  }

  // Out of line, so that the numeric code's loop keeps its registers for the common case.
  [[gnu::noinline]] bool formulaNumber(std::int32_t ref, double& out) {
    if (slots[static_cast<std::size_t>(ref)].state != State::Formula) return false;
    Value v = readSlot(ref);
    if (!v.isNumber()) return false;
    out = v.number();
    return true;
  }

  // The path of numeric formulas: no Value, no allocation, no recursion. Answers false when
  // a value on the way is not a number; the caller then evaluates the tree in full.
  // The topmost value lives in a register (`acc`), the others on `stack`: most instructions
  // work on the top alone, and a chain of them then never waits on memory.
  bool runCode(const Program& p, const detail::Statement& st, double& out) {
    // Threaded dispatch: one indirect jump per instruction kind predicts far better than a
    // single switch. The table follows the order of detail::Ins.
    static void* const kJump[] = {
        &&Num, &&Var, &&Neg, &&Not, &&Add, &&Sub, &&Mul, &&Div, &&Pow, &&Binary,
        &&Eq, &&Ne, &&Lt, &&Le, &&Gt, &&Ge,
        &&AddNum, &&SubNum, &&MulNum, &&DivNum, &&Square, &&Cube, &&Fourth,
        &&AddVar, &&SubVar, &&MulVar, &&DivVar, &&Call, &&IndexVar, &&IndexConst,
        &&SpreadVar, &&SpreadAdd, &&SpreadSub, &&SpreadMul, &&SpreadDiv, &&SpreadBinary, &&SpreadCall,
        &&AndJump, &&OrJump, &&ToBool, &&JumpIfFalse, &&Jump, &&End};
    static_assert(std::size(kJump) == static_cast<std::size_t>(detail::Ins::End) + 1);
    // One more than the deepest code needs: the first push stores the empty register.
    double stack[detail::kMaxStack + detail::kMaxSpread + 1];
    double acc = 0.0;     // the topmost value
    double* top = stack;  // one past the topmost value below acc
    std::uint32_t spread = 0;  // items the spreads of the current call pushed beyond one each
    const detail::Instr* pc = p.code.data() + st.codeStart;
    const detail::Instr* const base = p.code.data();
#define NEXT goto *kJump[static_cast<std::size_t>((pc)->ins)]
#define PUSH(x) \
  *top++ = acc; \
  acc = (x)
    NEXT;
  Num:
    PUSH(pc->num);
    ++pc;
    NEXT;
  Var: {
    double v;
    if (!slotNumber(pc->ref, v)) return false;
    PUSH(v);
    ++pc;
    NEXT;
  }
  AddVar: {
    double v;
    if (!slotNumber(pc->ref, v)) return false;
    acc += v;
    ++pc;
    NEXT;
  }
  SubVar: {
    double v;
    if (!slotNumber(pc->ref, v)) return false;
    acc -= v;
    ++pc;
    NEXT;
  }
  MulVar: {
    double v;
    if (!slotNumber(pc->ref, v)) return false;
    acc *= v;
    ++pc;
    NEXT;
  }
  DivVar: {
    double v;
    if (!slotNumber(pc->ref, v)) return false;
    if (v == 0.0) divisionByZero();
    acc /= v;
    ++pc;
    NEXT;
  }
  Neg:
    acc = -acc;
    ++pc;
    NEXT;
  Not:
    acc = truth(acc) ? 0.0 : 1.0;
    ++pc;
    NEXT;
  Add:
    acc = *--top + acc;
    ++pc;
    NEXT;
  Sub:
    acc = *--top - acc;
    ++pc;
    NEXT;
  Mul:
    acc = *--top * acc;
    ++pc;
    NEXT;
  Div:
    if (acc == 0.0) divisionByZero();
    acc = *--top / acc;
    ++pc;
    NEXT;
  Pow:
  Binary:
    acc = arith(pc->op, top[-1], acc);
    --top;
    ++pc;
    NEXT;
#define COMPARE(op)                  \
  acc = *--top op acc ? 1.0 : 0.0; \
  ++pc;                              \
  NEXT;
  Eq: COMPARE(==)
  Ne: COMPARE(!=)
  Lt: COMPARE(<)
  Le: COMPARE(<=)
  Gt: COMPARE(>)
  Ge: COMPARE(>=)
#undef COMPARE
  AddNum:
    acc += pc->num;
    ++pc;
    NEXT;
  SubNum:
    acc -= pc->num;
    ++pc;
    NEXT;
  MulNum:
    acc *= pc->num;
    ++pc;
    NEXT;
  DivNum:
    acc /= pc->num;
    ++pc;
    NEXT;
  Square:
    acc *= acc;
    ++pc;
    NEXT;
  Cube:
    acc *= acc * acc;
    ++pc;
    NEXT;
  Fourth: {
    const double square = acc * acc;
    acc = square * square;
    ++pc;
    NEXT;
  }
  // Calls and items take their operands from memory: the register goes there first.
  Call: {
    const FunctionEntry* known = resolvedEntry(p.callResolved[static_cast<std::size_t>(pc->ref)]);
    const FunctionEntry& fe = known ? *known : function(p, pc->ref, pc->count);
    if (!fe.numberFn) return false;
    *top++ = acc;
    double* args = top - pc->count;
    acc = checkedResult(fe, fe.numberFn(args, pc->count), args, pc->count);
    top = args;
    ++pc;
    NEXT;
  }
  IndexVar: {
    // Anything but a number in range (a formula, a text, a bad index) goes the full way,
    // which gives the error its message.
    const Slot& s = slots[static_cast<std::size_t>(pc->ref)];
    if (s.state != State::Plain || !s.value.isList()) return false;
    *top++ = acc;
    double* at = top - pc->count;
    const Value* item = &s.value;
    for (std::uint32_t k = 0; k < pc->count; ++k) {
      if (!item->isList()) return false;
      const auto& items = item->items();
      const double d = at[k];
      if (!(d >= 1 && d <= static_cast<double>(items.size()))) return false;
      const auto at1 = static_cast<std::size_t>(d);  // in range, so exact when d is whole
      if (static_cast<double>(at1) != d) return false;
      item = &items[at1 - 1];
    }
    if (!item->isNumber()) return false;
    acc = item->number();
    top = at;
    ++pc;
    NEXT;
  }
  IndexConst: {
    const Slot& s = slots[static_cast<std::size_t>(pc->ref)];
    if (s.state != State::Plain || !s.value.isList()) return false;
    const auto& items = s.value.items();
    if (pc->count > items.size() || !items[pc->count - 1].isNumber()) return false;
    PUSH(items[pc->count - 1].number());
    ++pc;
    NEXT;
  }
  // A spread that pushed n values left them in memory; the last becomes the register.
  SpreadVar: {
    const Slot& s = slots[static_cast<std::size_t>(pc->ref)];
    *top++ = acc;
    if (s.state == State::Plain && s.value.isNumber()) [[likely]] {
      acc = s.value.number();
    } else if (s.state == State::Plain && s.value.isList()) {
      // A list of numbers by name (max(hs)) is the usual spread: its items straight in.
      const auto& items = s.value.items();
      const std::size_t n = items.size();
      if (n == 0 || spread + n - 1 > detail::kMaxSpread) return false;
      for (std::size_t k = 0; k < n; ++k) {
        if (!items[k].isNumber()) return false;
        top[k] = items[k].number();
      }
      top += n - 1;
      acc = *top;
      spread += static_cast<std::uint32_t>(n - 1);
    } else if (const std::size_t n = spreadOperands(*pc, top, spread)) {
      top += n - 1;
      acc = *top;
      spread += static_cast<std::uint32_t>(n - 1);
    } else {
      return false;
    }
    ++pc;
    NEXT;
  }
  // Both operands numbers (nearly always): the operation in place; else the lists' way.
#define SPREAD_BINARY(compute)                                                                   \
  {                                                                                            \
    double x = pc->num, y = pc->num;                                                           \
    *top++ = acc;                                                                              \
    if ((pc->ref < 0 || plainNumber(pc->ref, x)) &&                                            \
        (pc->count == detail::kNoSlot || plainNumber(static_cast<std::int32_t>(pc->count), y))) \
        [[likely]] {                                                                           \
      compute;                                                                                 \
      acc = x;                                                                                 \
    } else if (const std::size_t n = spreadOperands(*pc, top, spread)) {                       \
      top += n - 1;                                                                            \
      acc = *top;                                                                              \
      spread += static_cast<std::uint32_t>(n - 1);                                             \
    } else {                                                                                   \
      return false;                                                                            \
    }                                                                                          \
    ++pc;                                                                                      \
    NEXT;                                                                                      \
  }
  SpreadAdd: SPREAD_BINARY(x += y)
  SpreadSub: SPREAD_BINARY(x -= y)
  SpreadMul: SPREAD_BINARY(x *= y)
  SpreadDiv: SPREAD_BINARY(if (y == 0.0) divisionByZero(); x /= y)
  SpreadBinary: SPREAD_BINARY(x = arith(pc->op, x, y))
#undef SPREAD_BINARY
  SpreadCall: {
    const FunctionEntry* known = resolvedEntry(p.callResolved[static_cast<std::size_t>(pc->ref)]);
    const FunctionEntry& fe = known ? *known : function(p, pc->ref, pc->count);
    if (!fe.numberFn || (spread > 0 && !fe.flattens)) return false;
    const std::uint32_t count = pc->count + spread;
    spread = 0;
    *top++ = acc;
    double* args = top - count;
    acc = checkedResult(fe, fe.numberFn(args, count), args, count);
    top = args;
    ++pc;
    NEXT;
  }
  AndJump:
    if (!truth(acc)) {
      acc = 0.0;
      pc = base + pc->ref;
    } else {
      acc = *--top;
      ++pc;
    }
    NEXT;
  OrJump:
    if (truth(acc)) {
      acc = 1.0;
      pc = base + pc->ref;
    } else {
      acc = *--top;
      ++pc;
    }
    NEXT;
  ToBool:
    acc = truth(acc) ? 1.0 : 0.0;
    ++pc;
    NEXT;
  JumpIfFalse: {
    const bool holds = truth(acc);
    acc = *--top;
    pc = holds ? pc + 1 : base + pc->ref;
    NEXT;
  }
  Jump:
    pc = base + pc->ref;
    NEXT;
  End:
#undef NEXT
#undef PUSH
    out = acc;
    return true;
  }

  Value eval(const Program& p, std::int32_t i) {
    const Node& n = p.nodes[static_cast<std::size_t>(i)];
    switch (n.op) {
      case Op::Num: return n.num;
      case Op::Const: return p.consts[static_cast<std::size_t>(n.ref)];
      case Op::Var: return readSlot(n.ref);
      case Op::Neg: return negate(eval(p, n.a));
      case Op::Not: return eval(p, n.a).truthy() ? 0.0 : 1.0;
      case Op::Add: {
        Value x = eval(p, n.a), y = eval(p, n.b);
        if (x.isNumber() && y.isNumber()) return x.number() + y.number();
        if (x.isText() || y.isText()) {
          std::string s = x.toText();
          if (s.size() + (y.isText() ? y.text().size() : 0) > Value::kMaxText)
            throw ExprError("text longer than 4 MB");
          s += y.toText();
          return Value::text(std::move(s));
        }
        return elementwise(n.op, x, y);
      }
      case Op::Sub: case Op::Mul: case Op::Div: case Op::Mod: case Op::Pow: {
        Value x = eval(p, n.a), y = eval(p, n.b);
        return elementwise(n.op, x, y);
      }
      case Op::Eq: return eval(p, n.a) == eval(p, n.b) ? 1.0 : 0.0;
      case Op::Ne: return eval(p, n.a) == eval(p, n.b) ? 0.0 : 1.0;
      case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: {
        Value x = eval(p, n.a), y = eval(p, n.b);
        if (x.isText() && y.isText()) {
          int c = x.text().compare(y.text());
          return arith(n.op, c, 0);
        }
        const char* what = opName(n.op);
        return arith(n.op, x.toNumber(what), y.toNumber(what));
      }
      case Op::And:
        if (!eval(p, n.a).truthy()) return 0.0;
        return eval(p, n.b).truthy() ? 1.0 : 0.0;
      case Op::Or:
        if (eval(p, n.a).truthy()) return 1.0;
        return eval(p, n.b).truthy() ? 1.0 : 0.0;
      case Op::Cond: return eval(p, eval(p, n.a).truthy() ? n.b : n.c);
      case Op::List: {
        std::vector<Value> items;
        items.reserve(n.count);
        for (std::uint32_t k = 0; k < n.count; ++k) items.push_back(eval(p, p.args[n.first + k]));
        return Value::list(std::move(items));
      }
      case Op::Index: {
        Value v = eval(p, n.a);
        v = index(v, eval(p, n.b));
        if (n.c >= 0) v = index(v, eval(p, n.c));
        return v;
      }
      case Op::Call: return call(p, n);
    }
    return 0.0;
  }

  // Apart from eval, so that only the frames of calls hold the argument buffer: eval recurses
  // as deep as expressions and formulas nest.
  [[gnu::noinline]] Value call(const Program& p, const Node& n) {
    const FunctionEntry& fe = function(p, n.ref, n.count);
    // Calls of a few arguments (nearly all) keep them on the stack rather than the heap.
    constexpr std::uint32_t kLocal = 4;
    std::array<Value, kLocal> local;
    std::vector<Value> many;
    if (n.count > kLocal) many.resize(n.count);
    const std::span<Value> args = n.count > kLocal ? std::span<Value>(many)
                                                   : std::span<Value>(local.data(), n.count);
    for (std::uint32_t k = 0; k < n.count; ++k) args[k] = eval(p, p.args[n.first + k]);
    bool numbers = n.count <= 16;
    for (const Value& a : args) numbers = numbers && a.isNumber();
    if (fe.numberFn && (numbers || !fe.fn)) {
      double nums[16];
      if (n.count > 16) throw ExprError(fe.name + "(): too many arguments");
      for (std::uint32_t k = 0; k < n.count; ++k)
        nums[k] = args[k].toNumber("argument " + std::to_string(k + 1) + " of " + fe.name + "()");
      return checkedResult(fe, fe.numberFn(nums, n.count), nums, n.count);
    }
    try {
      return fe.fn(Args(args.data(), args.size()));
    } catch (const ExprError& e) {
      throw ExprError(fe.name + "(): " + e.what());
    }
  }

  // Arithmetic on lists goes item by item: two lists of the same length pair their items, a
  // list and a number apply the number to every item; nested lists (matrices) the same way.
  static Value elementwise(Op op, const Value& x, const Value& y) {
    const char* what = opName(op);
    if (!x.isList() && !y.isList()) return arith(op, x.toNumber(what), y.toNumber(what));
    std::vector<Value> items;
    if (x.isList() && y.isList()) {
      const auto& a = x.items();
      const auto& b = y.items();
      if (a.size() != b.size())
        throw ExprError(std::string(what) + ": lists of " + std::to_string(a.size()) + " and " +
                        std::to_string(b.size()) + " items");
      items.reserve(a.size());
      for (std::size_t k = 0; k < a.size(); ++k) items.push_back(elementwise(op, a[k], b[k]));
    } else if (x.isList()) {
      items.reserve(x.items().size());
      for (const Value& item : x.items()) items.push_back(elementwise(op, item, y));
    } else {
      items.reserve(y.items().size());
      for (const Value& item : y.items()) items.push_back(elementwise(op, x, item));
    }
    return Value::list(std::move(items));
  }

  static Value negate(const Value& v) {
    if (!v.isList()) return -v.toNumber("'-'");
    std::vector<Value> items;
    items.reserve(v.items().size());
    for (const Value& item : v.items()) items.push_back(negate(item));
    return Value::list(std::move(items));
  }

  static Value index(const Value& v, const Value& at) {
    if (!v.isList()) throw ExprError("only lists can be indexed");
    double d = at.toNumber("an index");
    const auto& items = v.items();
    if (d != std::floor(d) || d < 1 || d > static_cast<double>(items.size()))
      throw ExprError("index " + formatNumber(d) + " outside 1.." + std::to_string(items.size()));
    return items[static_cast<std::size_t>(d) - 1];
  }

  void addFunction(std::string_view name, int minArgs, int maxArgs, Function fn, NumberFunction nf) {
    if (!isValidName(name)) throw ExprError("invalid function name '" + std::string(name) + "'");
    FunctionEntry e{std::string(name), minArgs, maxArgs, std::move(fn), nf, detail::flattensLists(nf)};
    if (functions.use_count() > 1) {  // shared with copies: this one gets its own
      functions = std::make_shared<FunctionTable>(*functions);
      functionGeneration = newFunctionGeneration();
    }
    FunctionTable& table = *functions;
    auto it = table.index.find(name);
    if (it != table.index.end()) {
      // Calls resolved to the old entry check their argument count again.
      functionGeneration = newFunctionGeneration();
      *table.entries[static_cast<std::size_t>(it->second)] = std::move(e);
      return;
    }
    table.index.emplace(std::string(name), static_cast<std::int32_t>(table.entries.size()));
    table.entries.push_back(std::make_unique<FunctionEntry>(std::move(e)));
  }

  void trim() {
    noteSize(slots.size());
    if (running > 0) return;  // a run may hold programs of the cache and slots by reference
    cache.clear();
    cache.rehash(0);
    recent.fill(Recent{});
    // Moving every slot costs more than a little spare room saves; only much room is given back.
    if (slots.capacity() - slots.size() > slots.size() / 4) slots.shrink_to_fit();
  }

  void adopt(CXStringDefine* d) {
    std::int32_t idx = slotFor(d->name_);
    Slot& s = slots[static_cast<std::size_t>(idx)];
    dropDefine(s);
    dropFormula(s);
    s.state = State::Plain;
    s.value = Value::text(d->value_);
    s.hasDefine = true;
    defines[idx] = d;
    d->owner_ = this;
  }
  void release(CXStringDefine* d) {
    const std::int32_t at = slotIndex.find(d->name_);
    if (at < 0) return;
    Slot& s = slots[static_cast<std::size_t>(at)];
    auto it = defines.find(at);
    if (!s.hasDefine || it == defines.end() || it->second != d) return;
    defines.erase(it);
    s.hasDefine = false;
    s.state = State::Undefined;
    s.value = Value();
  }
};

CXInterpreter::CXInterpreter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CXInterpreter::CXInterpreter() : impl_(std::make_unique<Impl>()) {
  impl_->functions = std::make_shared<Impl::FunctionTable>();
  // A check point publishes a few hundred names; growing to that at once is cheaper.
  impl_->slots.reserve(512);
  impl_->functions->index.reserve(128);
}
CXInterpreter::~CXInterpreter() = default;

std::unique_ptr<CXInterpreter> CXInterpreter::copy() {
  Impl& from = *impl_;
  std::unique_ptr<CXInterpreter> out(new CXInterpreter(std::make_unique<Impl>()));
  Impl& to = *out->impl_;
  // Room for the names a check point adds to the prepared ones, growing from there.
  if (!from.copies) from.copies = std::make_shared<CopyFamily>();
  to.siblings = from.copies;
  to.slots.reserve(std::max(from.slots.size() + from.slots.size() / 2 + 16, from.copies->size.load(std::memory_order_relaxed)));
  to.slots.insert(to.slots.end(), from.slots.begin(), from.slots.end());
  for (Impl::Slot& c : to.slots) {
    c.busy = false;
    c.hasDefine = false;  // the macro stays with its owner; the copy reads its text as a value
  }
  to.formulas = from.formulas;
  to.freeFormulas = from.freeFormulas;
  to.slotIndex = from.slotIndex.share(from.copies, static_cast<std::int32_t>(from.slots.size()));
  to.copiedSlots = static_cast<std::int32_t>(from.slots.size());
  to.functions = from.functions;
  to.functionGeneration = from.functionGeneration;
  to.evaluateFunctions = from.evaluateFunctions;
  return out;
}

std::unique_ptr<CXInterpreter> CXInterpreter::bare() const {
  std::unique_ptr<CXInterpreter> out(new CXInterpreter(std::make_unique<Impl>()));
  out->impl_->functions = impl_->functions;
  out->impl_->functionGeneration = impl_->functionGeneration;
  out->impl_->evaluateFunctions = impl_->evaluateFunctions;
  return out;
}

std::unique_ptr<CXInterpreter> CXInterpreter::bareInPlace(std::unique_ptr<CXInterpreter> spent) {
  if (spent->impl_->running > 0) return spent->bare();  // a run may hold its slots by reference
  spent->impl_->becomeBare();
  return spent;
}

void CXInterpreter::define(std::string_view statement) { impl_->runGuarded(statement); }

bool CXInterpreter::assignLiteral(std::string_view name, double value) {
  Impl::PublishedName published;
  if (!impl_->lookUpPublished(name, published)) return false;
  impl_->assignNumber(published, value);
  return true;
}

bool CXInterpreter::assignLiteral(std::string_view name, std::string_view text) {
  // A text beyond a value's limit fails in the statement, with its message.
  Impl::PublishedName published;
  if (text.size() > Value::kMaxText || !impl_->lookUpPublished(name, published)) return false;
  impl_->assignPlain(published, Impl::sharedText(text));
  return true;
}

namespace {
// prefix+name joined on the stack (names are short), for the look-up of a name that is not the
// next of its order.
template <class Assign>
[[gnu::noinline]] bool joined(std::string_view prefix, std::string_view name, const Assign& assign) {
  const std::size_t size = prefix.size() + name.size();
  char small[256];
  std::string longer;
  char* at = small;
  if (size > sizeof small) {
    longer.resize(size);
    at = longer.data();
  }
  if (!prefix.empty()) std::memcpy(at, prefix.data(), prefix.size());
  if (!name.empty()) std::memcpy(at + prefix.size(), name.data(), name.size());
  return assign(std::string_view(at, size));
}
}  // namespace

namespace {
// assignLiteral of a number whose name is not the next of its order: a name published again, or
// one the order does not hold. Apart, so that the usual case stays short.
[[gnu::noinline]] bool assignOtherNumber(CXInterpreter::Impl& impl, std::string_view prefix, std::string_view name,
                                         double value) {
  if (const std::int32_t slot = impl.hintedSlot(prefix, name); slot >= 0) {
    impl.assignNumber(CXInterpreter::Impl::PublishedName{HashedName{}, slot, false}, value);
    return true;
  }
  return joined(prefix, name, [&](std::string_view whole) {
    CXInterpreter::Impl::PublishedName published;
    if (!impl.lookUpPublished(whole, published)) return false;
    if (published.known >= 0) impl.rememberSlot(prefix, name, whole, published.known);
    impl.assignNumber(published, value);
    return true;
  });
}

// assignLiteral of prefix+name, shared by the entries that take it.
inline bool assignNumberLiteral(CXInterpreter::Impl& impl, std::string_view prefix, std::string_view name,
                                double value) {
  if (!impl.isNextWithRoom(prefix, name)) [[unlikely]]
    return assignOtherNumber(impl, prefix, name, value);
  impl.assignNextNumber(value);
  return true;
}
inline bool assignTextLiteral(CXInterpreter& ip, CXInterpreter::Impl& impl, std::string_view prefix,
                              std::string_view name, std::string_view text) {
  if (text.size() > Value::kMaxText || !impl.isNextWithRoom(prefix, name)) [[unlikely]]
    return joined(prefix, name, [&](std::string_view whole) { return ip.assignLiteral(whole, text); });
  impl.assignNextText(CXInterpreter::Impl::sharedText(text));
  return true;
}
}  // namespace

bool CXInterpreter::assignLiteral(std::string_view prefix, std::string_view name, double value) {
  return assignNumberLiteral(*impl_, prefix, name, value);
}

bool CXInterpreter::assignLiteral(std::string_view prefix, std::string_view name, std::string_view text) {
  return assignTextLiteral(*this, *impl_, prefix, name, text);
}

bool CXInterpreter::publishLiteral(std::string_view prefix, std::string_view name, double value) {
  impl_->evaluateFunctions = false;
  return assignNumberLiteral(*impl_, prefix, name, value);
}

bool CXInterpreter::publishLiteral(std::string_view prefix, std::string_view name, std::string_view text) {
  impl_->evaluateFunctions = false;
  return assignTextLiteral(*this, *impl_, prefix, name, text);
}

bool CXInterpreter::assignList(std::string_view prefix, std::string_view name, Value list) {
  const auto plain = [](const Value& item) { return !item.isText() || item.text().size() <= Value::kMaxText; };
  if (!list.isList() || list.items().empty()) return false;
  for (const Value& item : list.items()) {
    if (!item.isList()) {
      if (!plain(item)) return false;
      continue;
    }
    for (const Value& inner : item.items())
      if (inner.isList() || !plain(inner)) return false;
  }
  return joined(prefix, name, [&](std::string_view whole) {
    Impl::PublishedName published;
    if (!impl_->lookUpPublished(whole, published)) return false;
    impl_->assignPlain(published, std::move(list));
    return true;
  });
}

int CXInterpreter::process(std::string_view statement, String& result) {
  impl_->runGuarded(statement);
  try {
    result = String(impl_->lastResultText());
  } catch (const ExprError& e) {  // a list whose text is too long
    impl_->clearLast();
    throw ExprError("error in " + quoted(statement) + ": " + e.what());
  }
  return 0;
}

Value CXInterpreter::processValue(std::string_view statement) {
  impl_->runGuarded(statement);
  return impl_->last;
}

Value CXInterpreter::processValue(CompiledStatement& statement) {
  impl_->runCompiled(statement);
  return impl_->last;
}

const Value& CXInterpreter::run(CompiledStatement& statement) {
  impl_->runCompiled(statement);
  return impl_->last;
}

int CXInterpreter::process(CompiledStatement& statement, String& result) {
  impl_->runCompiled(statement);
  resultText(statement, result);
  return 0;
}

void CXInterpreter::resultText(const CompiledStatement& statement, String& result) {
  try {
    result = String(impl_->lastResultText());
  } catch (const ExprError& e) {
    impl_->clearLast();
    throw ExprError("error in " + quoted(statement.text_) + ": " + e.what());
  }
}

const char* CXInterpreter::result() const {
  try {
    return impl_->lastResultText().c_str();
  } catch (const ExprError&) {
    return "";
  }
}

void CXInterpreter::setFlagEvaluateFunctions(bool on) { impl_->evaluateFunctions = on; }
bool CXInterpreter::flagEvaluateFunctions() const { return impl_->evaluateFunctions; }

void CXInterpreter::SwitchDictMap() { g_currentDictionary = impl_.get(); }

void CXInterpreter::addFunction(std::string_view name, int minArgs, int maxArgs, Function fn,
                                NumberFunction numbersOnly) {
  impl_->addFunction(name, minArgs, maxArgs, std::move(fn), numbersOnly);
}

void CXInterpreter::addNumberFunction(std::string_view name, int minArgs, int maxArgs, NumberFunction fn) {
  impl_->addFunction(name, minArgs, maxArgs, nullptr, fn);
}

bool CXInterpreter::hasFunction(std::string_view name) const { return impl_->functionFor(name) >= 0; }

std::size_t CXInterpreter::cachedStatements() const { return impl_->cache.size(); }
void CXInterpreter::trim() { impl_->trim(); }

void CXInterpreter::setValue(std::string_view name, Value value) {
  if (!isValidName(name)) throw ExprError("invalid name '" + std::string(name) + "'");
  impl_->assign(impl_->slotFor(name), std::move(value));
}

Value CXInterpreter::value(std::string_view name) {
  const std::int32_t at = impl_->slotIndex.find(name);
  if (at < 0) throw ExprError("unknown name '" + std::string(name) + "'");
  impl_->formulaDepth = 0;
  return impl_->readSlot(at);
}

bool CXInterpreter::isDefined(std::string_view name) const {
  const std::int32_t at = impl_->slotIndex.find(name);
  return at >= 0 && impl_->slots[static_cast<std::size_t>(at)].state != Impl::State::Undefined;
}

void CXInterpreter::undefine(std::string_view name) {
  const std::int32_t at = impl_->slotIndex.find(name);
  if (at < 0) return;
  auto& s = impl_->slots[static_cast<std::size_t>(at)];
  impl_->dropDefine(s);
  impl_->dropFormula(s);
  s.state = Impl::State::Undefined;
  s.value = Value();
}

Value CXInterpreter::evaluate(std::string_view expression) {
  Impl& impl = *impl_;
  impl.formulaDepth = 0;
  Impl::Running guard(impl);
  try {
    double d;
    const Impl::Recent* r;
    if (impl.runText(expression, r, d)) return d;
    return impl.evaluateInFull(**r->program);
  } catch (const ExprError& e) {
    throw ExprError("error in " + quoted(expression) + ": " + e.what());
  }
}

CXInterpreter::Compiled CXInterpreter::compile(std::string_view expression) {
  Impl& impl = *impl_;
  // Compiled from inside a run (a function calling back), the cache must not start again
  // under the program being run.
  Impl::Running guard(impl);
  Compiled c;
  try {
    const Impl::Recent& r = impl.recentEntry(expression);
    const detail::Program& p = **r.program;
    if (p.statements.size() != 1 || p.statements[0].target >= 0) throw ExprError("one expression expected");
    c.program_ = *r.program;
    c.numeric_ = r.numeric;
  } catch (const ExprError& e) {
    throw ExprError("error in " + quoted(expression) + ": " + e.what());
  }
  c.text_ = expression;
  c.owner_ = impl.serial;
  return c;
}

// The program a handle keeps outlives the cache, and its slots never go, so nothing but the
// owner needs checking. The numeric code is run with as little around it as can be: the full
// evaluator and the messages are out of line.
template <class Result>
[[gnu::always_inline]] inline Result CXInterpreter::Impl::evaluateCompiled(const Compiled& c) {
  if (c.owner_ == serial && c.numeric_) [[likely]] {
    formulaDepth = 0;
    Running guard(*this);
    double d;
    bool done;
    try {
      done = runCode(*c.program_, *c.numeric_, d);
    } catch (const ExprError& e) {
      failedCompiled(c, e);
    }
    if (done) [[likely]] return d;
  }
  return evaluateCompiledInFull<Result>(c);
}

template <class Result>
Result CXInterpreter::Impl::evaluateCompiledInFull(const Compiled& c) {
  if (c.owner_ != serial)
    throw ExprError(c.empty() ? std::string("no compiled expression")
                              : "error in " + quoted(c.text_) + ": compiled by another interpreter");
  formulaDepth = 0;
  Running guard(*this);
  try {
    Value v = evaluateInFull(*c.program_);
    if constexpr (std::is_same_v<Result, double>) {
      return v.toNumber("the result");
    } else {
      return v;
    }
  } catch (const ExprError& e) {
    failedCompiled(c, e);
  }
}

void CXInterpreter::Impl::failedCompiled(const Compiled& c, const ExprError& e) {
  throw ExprError("error in " + quoted(c.text_) + ": " + e.what());
}

Value CXInterpreter::evaluate(const Compiled& expression) { return impl_->evaluateCompiled<Value>(expression); }
double CXInterpreter::evaluateNumber(const Compiled& expression) {
  return impl_->evaluateCompiled<double>(expression);
}

bool CXInterpreter::isValidName(std::string_view name) {
  if (name.empty() || !detail::isNameStart(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!detail::isNameChar(static_cast<unsigned char>(c))) return false;
  return !detail::isReservedWord(name);
}

CXStringDefine::CXStringDefine(std::string_view value, std::string_view name)
    : name_(name), value_(std::make_shared<const std::string>(value)) {
  if (!CXInterpreter::isValidName(name_))
    throw ExprError("invalid name for a string define: " + quoted(name_));
  if (g_currentDictionary) g_currentDictionary->adopt(this);
}

CXStringDefine::~CXStringDefine() {
  if (owner_) owner_->release(this);
}

}  // namespace QZUtil
