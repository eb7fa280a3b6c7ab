#pragma once
// Intrusive relations between persistent objects, written once for every owning class.
//
// A one-to-many relation ties an owner O to members T over a doubly linked list: O keeps a
// RelationHead (first, last, count), each T keeps a RelationLink (owner, previous, next). A
// relation is described by a small traits struct R:
//
//   struct R {
//     using Owner = O;
//     using Member = T;
//     static basekit::RelationHead<T>& head(O* owner);
//     static basekit::RelationLink<O, T>& link(T* member);
//   };
//
// OneToMany<R> holds the operations, RelationIterator<R> the live iterators: every iterator of
// one relation is kept in a process-wide list so that removing or replacing a member repairs
// iterators that stand on it. BASEKIT_ONE_TO_MANY_MEMBERS generates the named forwards
// (AddXFirst, RemoveX, GetNextX, ...) inside the owning class.
//
// A one-to-one relation ties an owner O to one partner T; its traits struct gives
//   static T*& partner(O* owner);  static O*& owner(T* partner);
// and OneToOne<R> holds add, remove, move and replace.
//
// Not thread-safe: the kernel uses its objects from one thread.

namespace basekit {

template <class T>
struct RelationHead {
  T* first = nullptr;
  T* last = nullptr;
  int count = 0;
};

template <class O, class T>
struct RelationLink {
  O* owner = nullptr;
  T* prev = nullptr;
  T* next = nullptr;
};

template <class R>
class RelationIterator;

template <class R>
struct OneToMany {
  using O = typename R::Owner;
  using T = typename R::Member;
  using Iterator = RelationIterator<R>;

  static T* first(O* o) { return R::head(o).first; }
  static T* last(O* o) { return R::head(o).last; }
  static int count(O* o) { return R::head(o).count; }
  // A null member gives the first (next) or the last (prev) member.
  static T* next(O* o, T* m) { return m ? R::link(m).next : R::head(o).first; }
  static T* prev(O* o, T* m) { return m ? R::link(m).prev : R::head(o).last; }

  static void addFirst(O* o, T* m) {
    auto& h = R::head(o);
    auto& l = R::link(m);
    l.owner = o;
    l.prev = nullptr;
    l.next = h.first;
    if (h.first) R::link(h.first).prev = m;
    else h.last = m;
    h.first = m;
    ++h.count;
  }

  static void addLast(O* o, T* m) {
    auto& h = R::head(o);
    auto& l = R::link(m);
    l.owner = o;
    l.next = nullptr;
    l.prev = h.last;
    if (h.last) R::link(h.last).next = m;
    else h.first = m;
    h.last = m;
    ++h.count;
  }

  // Links members last one after another, as addLast does, holding the head and the last
  // member's link between them (a project's reader links hundreds of thousands in a row).
  class Appender {
   public:
    explicit Appender(O* o) : m_owner(o), m_head(R::head(o)), m_last(m_head.last ? &R::link(m_head.last) : nullptr) {}
    // m's link is R::link(m), which the caller has asked for already.
    void Add(T* m, RelationLink<O, T>& l) {
      l.owner = m_owner;
      l.next = nullptr;
      l.prev = m_head.last;
      if (m_last) m_last->next = m;
      else m_head.first = m;
      m_head.last = m;
      ++m_head.count;
      m_last = &l;
    }

   private:
    O* m_owner;
    RelationHead<T>& m_head;
    RelationLink<O, T>* m_last;
  };

  // Links m right after anchor; a null anchor puts it at the front.
  static void addAfter(O* o, T* m, T* anchor) {
    if (!anchor) return addFirst(o, m);
    auto& h = R::head(o);
    auto& l = R::link(m);
    auto& a = R::link(anchor);
    l.owner = o;
    l.prev = anchor;
    l.next = a.next;
    if (a.next) R::link(a.next).prev = m;
    else h.last = m;
    a.next = m;
    ++h.count;
  }

  // Links m right before anchor; a null anchor puts it at the end.
  static void addBefore(O* o, T* m, T* anchor) {
    if (!anchor) return addLast(o, m);
    auto& h = R::head(o);
    auto& l = R::link(m);
    auto& a = R::link(anchor);
    l.owner = o;
    l.next = anchor;
    l.prev = a.prev;
    if (a.prev) R::link(a.prev).next = m;
    else h.first = m;
    a.prev = m;
    ++h.count;
  }

  // Unlinks m (not deleted); live iterators standing on it are moved off first.
  static void remove(O* o, T* m) {
    Iterator::Check(m);
    unlink(o, m);
  }

  // Deletes the first member until none is left; the member's destructor unlinks it.
  static void deleteAll(O* o) {
    while (T* m = R::head(o).first) {
      int before = R::head(o).count;
      delete m;
      // A destructor that forgot to unlink would loop for ever; unlink what is left by force.
      if (R::head(o).first == m || R::head(o).count == before) {
        auto& h = R::head(o);
        h.first = nullptr;
        h.last = nullptr;
        h.count = 0;
        break;
      }
    }
  }

  // nw takes old's place and owner; old is left unowned and unlinked.
  static void replace(O* o, T* old, T* nw) {
    if (old == nw) return;
    Iterator::Check(old, nw);
    auto& h = R::head(o);
    auto& lo = R::link(old);
    auto& ln = R::link(nw);
    ln.owner = o;
    ln.prev = lo.prev;
    ln.next = lo.next;
    if (lo.prev) R::link(lo.prev).next = nw;
    else h.first = nw;
    if (lo.next) R::link(lo.next).prev = nw;
    else h.last = nw;
    lo = RelationLink<O, T>{};
  }

  static void moveFirst(O* o, T* m) { detach(m); addFirst(o, m); }
  static void moveLast(O* o, T* m) { detach(m); addLast(o, m); }
  static void moveAfter(O* o, T* m, T* anchor) {
    if (m == anchor) return;
    detach(m);
    addAfter(o, m, anchor);
  }
  static void moveBefore(O* o, T* m, T* anchor) {
    if (m == anchor) return;
    detach(m);
    addBefore(o, m, anchor);
  }

  // Stable insertion sort; compare(a, b) > 0 means a belongs after b.
  template <class Compare>
  static void sort(O* o, Compare compare) {
    T* cursor = R::head(o).first;
    while (cursor) {
      T* s = R::link(cursor).next;
      if (!s || !(compare(cursor, s) > 0)) {
        cursor = s;
        continue;
      }
      remove(o, s);
      T* p = R::link(cursor).prev;
      while (p && compare(p, s) > 0) p = R::link(p).prev;
      if (p) addAfter(o, s, p);
      else addFirst(o, s);
    }
  }

 private:
  static void unlink(O* o, T* m) {
    auto& h = R::head(o);
    auto& l = R::link(m);
    if (l.prev) R::link(l.prev).next = l.next;
    else h.first = l.next;
    if (l.next) R::link(l.next).prev = l.prev;
    else h.last = l.prev;
    --h.count;
    l = RelationLink<O, T>{};
  }
  static void detach(T* m) {
    if (O* former = R::link(m).owner) remove(former, m);
  }
};

// Live iterator over one relation. All live iterators of a relation form one list.
// An iterator on the stack joins the process-wide list and leaves it in its destructor; the
// compiler cannot see the pairing, so its dangling-pointer warning is switched off here.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
template <class R>
class RelationIterator {
 public:
  using O = typename R::Owner;
  using T = typename R::Member;
  using Filter = int (T::*)() const;

  explicit RelationIterator(O* container, Filter filter = nullptr, T* start = nullptr)
      : current_(start), backward_(start), forward_(start), container_(container), filter_(filter) {
    Add2List();
  }
  explicit RelationIterator(O& container, Filter filter = nullptr, T* start = nullptr)
      : RelationIterator(&container, filter, start) {}
  RelationIterator(const RelationIterator& other)
      : RelationIterator(other, other.filter_) {}
  RelationIterator(const RelationIterator& other, Filter filter)
      : current_(other.current_), backward_(other.backward_), forward_(other.forward_),
        container_(other.container_), filter_(filter) {
    Add2List();
  }
  // Copies positions, container and filter; the live-list place stays.
  RelationIterator& operator=(const RelationIterator& other) {
    current_ = other.current_;
    backward_ = other.backward_;
    forward_ = other.forward_;
    container_ = other.container_;
    filter_ = other.filter_;
    return *this;
  }
  ~RelationIterator() {
    if (prevLive_) prevLive_->nextLive_ = nextLive_;
    else rpFirst = nextLive_;
    if (nextLive_) nextLive_->prevLive_ = prevLive_;
    else rpLast = prevLive_;
  }

  T* operator++() {
    T* m = forward_ ? R::link(forward_).next : (container_ ? R::head(container_).first : nullptr);
    while (m && filter_ && !(m->*filter_)()) m = R::link(m).next;
    current_ = backward_ = forward_ = m;
    return m;
  }
  T* operator++(int) { return ++*this; }
  T* operator--() {
    T* m = backward_ ? R::link(backward_).prev : (container_ ? R::head(container_).last : nullptr);
    while (m && filter_ && !(m->*filter_)()) m = R::link(m).prev;
    current_ = backward_ = forward_ = m;
    return m;
  }
  T* operator--(int) { return --*this; }

  T* Get() const { return current_; }
  T* operator->() const { return current_; }
  operator T*() const { return current_; }
  O* GetContainer() const { return container_; }

  void Reset() { current_ = backward_ = forward_ = nullptr; }
  bool IsFirst() const { return current_ && container_ && current_ == R::head(container_).first; }
  bool IsLast() const { return current_ && container_ && current_ == R::head(container_).last; }

  // Called before a member is unlinked: iterators on it move so that ++ yields the member that
  // followed it and -- the member that preceded it.
  static void Check(T* removed) {
    for (RelationIterator* it = rpFirst; it; it = it->nextLive_) {
      if (it->backward_ == removed) {
        it->backward_ = R::link(removed).next;
        it->current_ = nullptr;
      }
      if (it->forward_ == removed) {
        it->forward_ = R::link(removed).prev;
        it->current_ = nullptr;
      }
    }
  }
  // Called before old is replaced by nw.
  static void Check(T* old, T* nw) {
    for (RelationIterator* it = rpFirst; it; it = it->nextLive_) {
      if (it->current_ == old) {
        it->current_ = it->backward_ = it->forward_ = nw;
        continue;
      }
      if (it->backward_ == old) {
        it->backward_ = nw;
        it->current_ = nullptr;
      }
      if (it->forward_ == old) {
        it->forward_ = nw;
        it->current_ = nullptr;
      }
    }
  }
  static void CheckAll(O* container) {
    for (RelationIterator* it = rpFirst; it; it = it->nextLive_)
      if (it->container_ == container) it->Reset();
  }

  void Add2List() {
    prevLive_ = rpLast;
    nextLive_ = nullptr;
    if (rpLast) rpLast->nextLive_ = this;
    else rpFirst = this;
    rpLast = this;
  }

  static inline RelationIterator* rpFirst = nullptr;
  static inline RelationIterator* rpLast = nullptr;

 private:
  T* current_;
  T* backward_;
  T* forward_;
  O* container_;
  RelationIterator* prevLive_ = nullptr;
  RelationIterator* nextLive_ = nullptr;
  Filter filter_;
};

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

template <class R>
struct OneToOne {
  using O = typename R::Owner;
  using T = typename R::Partner;

  static T* get(O* o) { return R::partner(o); }
  static void add(O* o, T* t) {
    R::partner(o) = t;
    if (t) R::owner(t) = o;
  }
  static void remove(O* o, T* t) {
    if (R::partner(o) == t) R::partner(o) = nullptr;
    if (t && R::owner(t) == o) R::owner(t) = nullptr;
  }
  // Takes the partner from its former owner.
  static void move(O* o, T* t) {
    if (!t) return;
    if (O* former = R::owner(t); former && former != o) R::partner(former) = nullptr;
    add(o, t);
  }
  static void replace(O* o, T* old, T* nw) {
    if (old && R::owner(old) == o) R::owner(old) = nullptr;
    add(o, nw);
  }
};

}  // namespace basekit

// The named members of one one-to-many relation inside its owning class, as thin forwards:
// BASEKIT_ONE_TO_MANY_MEMBERS(QUNWallCheck, Traits) gives AddQUNWallCheckFirst ... GetQUNWallCheckCount.
#define BASEKIT_ONE_TO_MANY_MEMBERS(Name, R)                                                      \
  using Name##Relation = ::basekit::OneToMany<R>;                                                 \
  void Add##Name##First(R::Member* m) { Name##Relation::addFirst(this, m); }                      \
  void Add##Name##Last(R::Member* m) { Name##Relation::addLast(this, m); }                        \
  void Add##Name##After(R::Member* m, R::Member* a) { Name##Relation::addAfter(this, m, a); }     \
  void Add##Name##Before(R::Member* m, R::Member* a) { Name##Relation::addBefore(this, m, a); }   \
  void Remove##Name(R::Member* m) { Name##Relation::remove(this, m); }                            \
  /* a template, so that the member type need only be complete where it is called */            \
  template <class R_ = R>                                                                         \
  void DeleteAll##Name() { ::basekit::OneToMany<R_>::deleteAll(this); }                           \
  void Replace##Name(R::Member* o, R::Member* n) { Name##Relation::replace(this, o, n); }         \
  void Move##Name##First(R::Member* m) { Name##Relation::moveFirst(this, m); }                    \
  void Move##Name##Last(R::Member* m) { Name##Relation::moveLast(this, m); }                      \
  void Move##Name##After(R::Member* m, R::Member* a) { Name##Relation::moveAfter(this, m, a); }   \
  void Move##Name##Before(R::Member* m, R::Member* a) { Name##Relation::moveBefore(this, m, a); } \
  void Sort##Name(int (*compare)(const R::Member*, const R::Member*)) {                           \
    Name##Relation::sort(this, compare);                                                          \
  }                                                                                               \
  R::Member* GetFirst##Name() { return Name##Relation::first(this); }                             \
  R::Member* GetLast##Name() { return Name##Relation::last(this); }                               \
  R::Member* GetNext##Name(R::Member* m) { return Name##Relation::next(this, m); }                \
  R::Member* GetPrev##Name(R::Member* m) { return Name##Relation::prev(this, m); }                \
  int Get##Name##Count() { return Name##Relation::count(this); }

