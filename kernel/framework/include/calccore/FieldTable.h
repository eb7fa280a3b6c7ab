#pragma once
// The field table of a persistent kernel class: every field is declared once, with its member,
// the first stream version that holds it, the interpreter variable it is published as (and how),
// and the value it takes when an older stream lacks it. The class's Serialize, Process_All, its
// Process_ members and its setters are all written from the table, so a field cannot be published
// under two names, or read under another gate than it is written under.
//
//   const calccore::FieldTable<QUNSchemaBase>& QUNSchemaBase::Fields() {
//     static const calccore::FieldTable<QUNSchemaBase> table{
//         calccore::Field("Name", &QUNSchemaBase::m_strName).Since(2),
//         calccore::Field("Limited", &QUNSchemaBase::m_bLimited).Since(44),
//     };
//     return table;
//   }
//
// Table order is stream order, and publishing order (a row may take another place in
// Process_All with PublishAt). A row with .Pane(...) is also an item of the property pane
// (FieldPane.h).
#include <calccore/FieldPane.h>
#include <calccore/Statement.h>
#include <calccore/TableRows.h>

#include <sketchlib/CbArchive.h>

#include <algorithm>
#include <any>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <functional>
#include <memory>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class CbObject;
class QUNWallCheck;

namespace calccore {

// The check point's Process of a typed assignment (QUNWallCheck::Process), for a sink bound to it.
void ProcessIn(QUNWallCheck& check, const Assignment& assignment);

// Runs one statement: into one interpreter, into every check point, or through a design
// object's publishing. A field row hands it its assignment typed, which a sink that can take it
// so gives the interpreter without writing the statement and parsing it back (most of what a
// project publishes is such rows); any other sink runs the assignment's statement.
class StatementSink {
 public:
  using Run = std::function<void(const std::string& statement)>;
  using Take = std::function<void(const Assignment& assignment)>;
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, StatementSink> && std::is_invocable_v<const F&, const std::string&>)
  StatementSink(F run) : m_run(std::move(run)) {}  // NOLINT: a statement runner is a sink
  StatementSink(Run run, Take take) : m_run(std::move(run)), m_take(std::move(take)) {}
  // A design object's sink, whose typed assignments go to its check point's Process (what its
  // Publish does), bound once for the object's publishing; |take| where it has no check point.
  StatementSink(Run run, Take take, QUNWallCheck* check)
      : m_run(std::move(run)), m_take(check ? Take() : std::move(take)), m_check(check) {}

  void operator()(const std::string& statement) const { m_run(statement); }
  void operator()(const Assignment& assignment) const {
    if (m_check) ProcessIn(*m_check, assignment);
    else if (m_take) m_take(assignment);
    else if (const std::string statement = assignment.Statement(); !statement.empty()) m_run(statement);
  }

 private:
  Run m_run;
  Take m_take;
  QUNWallCheck* m_check = nullptr;
};

// How a number becomes an assignment. Automatic: floating point by "%lg", integers and flags
// (1 or 0) as integers. Texts are always quoted.
enum class Format { Automatic, Number, Integer };

// Where a published row goes besides its setter: into Process_All, the object's data; into
// PreProcessInfo, what a limited schema's formulas supply in its place (forces and loads, which
// any other schema takes from the object just before a calculation); into both; or into neither
// (a value only its setter publishes).
enum class Publishing : unsigned char { WithAll, BeforeCalculation, WithAllAndBeforeCalculation, BySetterOnly };

inline constexpr int kNotStored = -1;

template <class C>
class FieldDef {
 public:
  // The type a row stores as itself, for the table's reading plan; Other for any other type,
  // and for a row whose reading does more than read (StoredAs, NotGivenBefore, Range, OneOf).
  enum class Stored : unsigned char { Other, Double, Int, Unsigned, Long, Bool, Text };
  // The member pointer's representation (a data member's offset), zero for a row without one.
  using MemberBytes = std::array<unsigned char, 2 * sizeof(void*)>;

  template <class T>
  FieldDef(const char* name, T C::*member) : m_name(name), m_member(member), m_memberBytes(BytesOf(member)) {
    m_stream = &StreamMember<T>;
    if constexpr (std::is_same_v<T, double>) m_kind = Stored::Double;
    else if constexpr (std::is_same_v<T, int>) m_kind = Stored::Int;
    else if constexpr (std::is_same_v<T, unsigned>) m_kind = Stored::Unsigned;
    else if constexpr (std::is_same_v<T, long>) m_kind = Stored::Long;
    else if constexpr (std::is_same_v<T, bool>) m_kind = Stored::Bool;
    else if constexpr (std::is_same_v<T, std::string>) m_kind = Stored::Text;
    m_copy = [member](C& to, const C& from) { to.*member = from.*member; };
    m_publishable = std::is_arithmetic_v<T> || std::is_convertible_v<const T&, std::string_view>;
    // Assigns a default (null object: only tells whether the value suits the member).
    m_assign = [member](C* object, const std::any& value) {
      std::optional<T> v;
      if (const auto* same = std::any_cast<T>(&value)) v = *same;
      if constexpr (std::is_arithmetic_v<T>) {
        if (const auto* i = std::any_cast<int>(&value)) v = static_cast<T>(*i);
        if (const auto* d = std::any_cast<double>(&value)) v = static_cast<T>(*d);
      } else if constexpr (std::is_constructible_v<T, const char*>) {
        if (const auto* t = std::any_cast<const char*>(&value)) v = T(*t);
      }
      if (v && object) object->*member = *v;
      return v.has_value();
    };
    m_assignment = [member](const C& object, std::string_view prefix, std::string_view variable, Format format) {
      return Typed(prefix, variable, object.*member, format);
    };
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      m_text = [member](const C& object) { return std::string(object.*member); };
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      m_integer = [member](const C& object) { return static_cast<long long>(object.*member); };
      m_text = [member](const C& object) { return std::to_string(object.*member); };  // a row's number
    }
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_convertible_v<const T&, std::string_view>) {
      m_access = std::make_shared<const MemberAccess<T>>(member);
      m_parse = &ParseText<T>;
    }
  }

  // A row that is only published (a value derived from others or from the check point): not
  // stored, not copied.
  static FieldDef Published(const char* name, std::function<void(C&, const StatementSink&)> publish) {
    FieldDef f(name);
    f.m_custom = std::move(publish);
    return f;
  }
  // A row of a subclass's table that changes, for the subclass, where a row of its base's table
  // is published (its place, BeforeCalculation, BySetterOnly): nothing of its own is stored,
  // copied or published.
  static FieldDef Inherited(const char* name) {
    FieldDef f(name);
    f.m_inherited = true;
    return f;
  }

  // The first object-format version whose stream holds the field (fields without Since are
  // not stored).
  FieldDef&& Since(int version) && {
    m_since = version;
    return std::move(*this);
  }
  // The interpreter variable (after the class's prefix) the field is published as.
  FieldDef&& Publish(const char* variable, Format format = Format::Automatic) && {
    if (!m_publishable) throw std::logic_error("a field of this type is published with PublishWith: " + m_name);
    m_variable = variable;
    m_variableText = variable;
    m_format = format;
    return std::move(*this);
  }
  // Publishing that is more than one assignment (derived values, several variables): the
  // function gets the object and the statement sink.
  FieldDef&& PublishWith(std::function<void(C&, const StatementSink&)> publish) && {
    m_custom = std::move(publish);
    return std::move(*this);
  }
  // The field's place in Process_All's and PreProcessInfo's publishing: rows with a place come
  // first, by place; the others follow in table order (a base's rows before its subclass's).
  FieldDef&& PublishAt(int place) && {
    m_publishAt = place;
    return std::move(*this);
  }
  // Published by PreProcessInfo, not by Process_All: a force or load that a limited schema's
  // formula supplies instead.
  FieldDef&& BeforeCalculation() && {
    m_when = Publishing::BeforeCalculation;
    return std::move(*this);
  }
  // Published by both: a value a limited schema may bind, and which the object's own data holds
  // where it does not.
  FieldDef&& AlsoBeforeCalculation() && {
    m_when = Publishing::WithAllAndBeforeCalculation;
    return std::move(*this);
  }
  // Published by its setter only, never by Process_All or PreProcessInfo.
  FieldDef&& BySetterOnly() && {
    m_when = Publishing::BySetterOnly;
    return std::move(*this);
  }
  // What Process_All does to the value before it publishes it: a value that every full
  // publishing renews from others (a setter publishes the value as it stands).
  FieldDef&& RenewedBy(std::function<void(C&)> renew) && {
    m_renew = std::move(renew);
    return std::move(*this);
  }
  // The field as an item of the property pane.
  FieldDef&& Pane(calccore::Pane<C> pane) && {
    if (!m_access) throw std::logic_error("a field of this type is no pane item: " + m_name);
    m_pane = std::make_shared<const calccore::Pane<C>>(std::move(pane));
    return std::move(*this);
  }
  // The setter the pane's edit goes through, where setting the field does more than keep and
  // publish it (the setter then publishes it itself).
  template <class Arg>
  FieldDef&& Setter(void (C::*set)(Arg)) && {
    using V = std::decay_t<Arg>;
    m_setter = [set](C& object, double number, const std::string& text) {
      if constexpr (std::is_floating_point_v<V>) (object.*set)(static_cast<V>(number));
      else if constexpr (std::is_same_v<V, bool>) (object.*set)(number != 0);
      else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>)
        (object.*set)(static_cast<V>(std::llround(number)));
      else (object.*set)(V(text));
    };
    return std::move(*this);
  }
  // The value the field takes when a stream older than its gate is read.
  template <class V>
  FieldDef&& Default(V value) && {
    m_default = std::any(value);
    if (!m_assign(nullptr, m_default)) throw std::logic_error("field default of another type: " + m_name);
    return std::move(*this);
  }
  // A member stored through another type (a 32-bit member kept as the stream's long).
  template <class S, class T>
  FieldDef&& StoredAs(T C::*member) && {
    m_stream = nullptr;
    // A 32-bit integer kept as the stream's long reads as the stream's int does (both are four
    // bytes, sign-extended): the reading plan takes it as one.
    if constexpr (std::is_same_v<S, long> && std::is_same_v<T, int>)
      if (BytesOf(member) == m_memberBytes) m_storedAs = Stored::Int;
    m_serialize = [member](C& object, CbArchive& ar) {
      S stored = static_cast<S>(object.*member);
      if (ar.IsStoring()) {
        ar << stored;
      } else {
        ar >> stored;
        object.*member = static_cast<T>(stored);
      }
    };
    return std::move(*this);
  }

  // The value selects a row of a table (a grade, a class, a product), named |what| in messages:
  // one the table lacks is refused where it is read (Refusal).
  FieldDef&& SelectsRow(RowList rows, const char* what) && {
    if (!m_text) throw std::logic_error("only a text or a number selects a row: " + m_name);
    m_rows = rows;
    m_what = what;
    return std::move(*this);
  }
  // An enumerated value, named |what| in messages: one outside low..high is refused where it is
  // read, a stream's value when the stream is read (the file is damaged, or not this program's).
  FieldDef&& Range(long long low, long long high, const char* what) && {
    if (!m_integer) throw std::logic_error("only an integer has a range: " + m_name);
    m_low = low;
    m_high = high;
    m_what = what;
    m_ranged = true;
    return std::move(*this);
  }
  // A test or product value that had a figure of the program's in its place until |version|
  // (the 50 kN of a pull-out force nobody tested): a stream older than that holding |figure| reads
  // as 0, not given, so that its check says what to give rather than resting on the figure.
  FieldDef&& NotGivenBefore(int version, double figure) && {
    if (!m_access || m_access->text) throw std::logic_error("only a number can be not given: " + m_name);
    m_notGivenBefore = version;
    m_notGivenFigure = figure;
    return std::move(*this);
  }
  // An enumerated value that takes only the listed values (a return period of 50 or 100 years).
  FieldDef&& OneOf(std::initializer_list<long long> values, const char* what) && {
    if (!m_integer) throw std::logic_error("only an integer has a list: " + m_name);
    m_values.assign(values.begin(), values.end());
    m_what = what;
    m_ranged = true;
    return std::move(*this);
  }
  // Why the object's value cannot be used ("混凝土级别 'C150' 不在混凝土强度表中", "抗震设防烈度
  // 的取值 9 超出范围 0 至 5"); empty when it can.
  std::string Refusal(const C& object) const {
    if (!CanRefuse()) return {};
    if (m_ranged) {
      const long long v = m_integer(object);
      if (!m_values.empty()) {
        if (std::find(m_values.begin(), m_values.end(), v) == m_values.end()) {
          std::string listed;
          for (long long k : m_values) listed += (listed.empty() ? "" : "、") + std::to_string(k);
          return m_what + "的取值 " + std::to_string(v) + " 不是可取的值 (" + listed + ")";
        }
      } else if (v < m_low || v > m_high) {
        return m_what + "的取值 " + std::to_string(v) + " 超出范围 " + std::to_string(m_low) + " 至 " +
               std::to_string(m_high);
      }
    }
    if (m_rows) return RowRefusal(*m_rows, m_what, m_text(object));
    return {};
  }

  // Sets the field from a text as a project description gives it, as the pane's edit sets it: the
  // bound of its pane item, then the row's setter, or the value kept and published. Empty when the
  // value is taken, else why not.
  std::string SetFromText(C& object, const std::string& text, const std::string& prefix,
                          const StatementSink& sink) const {
    if (!m_parse) return "此项不能由文字给出";
    double number = 0;
    if (std::string why = m_parse(text, number); !why.empty()) return why;
    if (m_pane && Kind() == PaneKind::Number)
      if (std::string why = PaneRefusal(&object, number / m_pane->scale); !why.empty()) return why;
    if (m_setter) {
      m_setter(object, number, text);
      return {};
    }
    if (m_access->text) m_access->SetText(object, text);
    else m_access->SetNumber(object, number);
    PublishTo(object, prefix, sink);
    return {};
  }
  // Whether a text gives the field (a number, an integer, a flag as 1 or 0, a text).
  bool Settable() const { return m_parse != nullptr; }
  // The value as a project description gives it, every digit of a number kept; empty for a field
  // no text gives.
  std::string TextOf(const C& object) const { return m_access ? m_access->Exact(object) : std::string(); }

  // Only a ranged or row-selecting value can be refused.
  bool CanRefuse() const { return m_ranged || m_rows.has_value(); }
  const std::string& Name() const { return m_name; }
  int StoredSince() const { return m_since; }
  // A ranged integer counts: reading checks it against its range or list as the row does (Ranged,
  // Admits); one that also selects a table row does not.
  Stored PlainlyStored() const {
    const bool integer = m_kind == Stored::Int || m_kind == Stored::Unsigned || m_kind == Stored::Long;
    if (!m_stream) return m_notGivenBefore == 0 && !m_ranged ? m_storedAs : Stored::Other;
    return m_notGivenBefore == 0 && (!m_ranged || (integer && !m_rows)) ? m_kind : Stored::Other;
  }
  bool Ranged() const { return m_ranged; }
  // Whether a ranged row takes the value (Refusal says why not).
  bool Admits(long long v) const {
    return m_values.empty() ? v >= m_low && v <= m_high
                            : std::find(m_values.begin(), m_values.end(), v) != m_values.end();
  }
  const MemberBytes& Member() const { return m_memberBytes; }
  int PublishPlace() const { return m_publishAt; }
  Publishing When() const { return m_when; }
  bool IsInherited() const { return m_inherited; }
  bool IsPublished() const { return m_variable || m_custom; }
  const char* Variable() const { return m_variable; }
  template <class T>
  bool Is(T C::*member) const {
    // The member pointer's bytes tell most other fields at once (a table is searched field by
    // field for every value published); the type is asked only of a field whose bytes match.
    if (BytesOf(member) != m_memberBytes) return false;
    const auto* p = std::any_cast<T C::*>(&m_member);
    return p && *p == member;
  }

  void Serialize(C& object, CbArchive& ar, int version) const {
    if (m_since == kNotStored) return;
    if (version >= m_since) {
      if (m_stream) m_stream(object, ar, m_memberBytes);
      else m_serialize(object, ar);
      if (ar.IsLoading() && version < m_notGivenBefore && m_access->Number(object) == m_notGivenFigure)
        m_access->SetNumber(object, 0);
      // An enumerated value outside its list is no value this program wrote: the stream is
      // refused with the reason rather than read into a calculation.
      if (m_ranged && ar.IsLoading())
        if (const std::string why = Refusal(object); !why.empty()) throw CbArchiveException(why);
    } else if (ar.IsLoading() && m_default.has_value()) {
      m_assign(&object, m_default);
    }
  }
  void Copy(C& to, const C& from) const {
    if (m_copy) m_copy(to, from);
  }
  void PublishTo(C& object, const std::string& prefix, const StatementSink& sink) const {
    if (m_custom) m_custom(object, sink);
    else if (m_variable) sink(m_assignment(object, prefix, m_variableText, m_format));
  }
  // The row's part of publishing the whole object: renewed first, where it is renewed.
  void PublishWhole(C& object, const std::string& prefix, const StatementSink& sink) const {
    if (m_renew) m_renew(object);
    PublishTo(object, prefix, sink);
  }

  // ---- the field in the pane (null pane: the row is no item)
  const calccore::Pane<C>* PaneRow() const { return m_pane.get(); }
  // The kind the pane shows, Automatic resolved.
  PaneKind Kind() const {
    const PaneKind k = m_pane ? m_pane->kind : PaneKind::Automatic;
    if (k != PaneKind::Automatic || !m_access) return k;
    if (m_access->text) return m_pane->choices.Any() || m_rows ? PaneKind::Choice : PaneKind::Text;
    if (m_access->flag) return PaneKind::Flag;
    if (m_access->integral && m_pane->choices.Any()) return PaneKind::Choice;
    return PaneKind::Number;
  }
  // The entries offered: a flag's two texts ("是", "否" unless the row gives its own).
  std::vector<std::string> Options(const C& object) const {
    std::vector<std::string> all = Entries(object);
    if (m_pane->choices.offered) all.resize(std::min(all.size(), m_pane->choices.offered(object)));
    return all;
  }
  // Every entry a value may be, those not offered (Choices::offered) included.
  std::vector<std::string> Entries(const C& object) const {
    if (Kind() == PaneKind::Flag && !m_pane->choices.Any()) return {"是", "否"};
    // A value that selects a table row offers the table's rows.
    if (!m_pane->choices.Any() && m_rows) return RowNames(*m_rows);
    return m_pane->choices.For(object);
  }
  // The table whose rows a choice's entries are, as a refusal names it; empty for a list of the
  // program's own.
  std::string ChoiceSource() const {
    if (!m_pane) return {};
    if (m_pane->choices.table) return ChoiceListSource(m_pane->choices.table);
    if (!m_pane->choices.Any() && m_rows) return RowTable(*m_rows);
    return {};
  }
  // A number item's value.
  double PaneNumber(const C& object) const { return m_access->Number(object) / m_pane->scale; }
  // A text item's value: the text, a choice's entry (a position outside the list as the position
  // itself, never another entry), a flag's text, a number as "%lg".
  std::string PaneText(const C& object) const {
    switch (Kind()) {
      case PaneKind::Flag: {
        const auto o = Options(object);
        return m_access->Number(object) != 0 ? OnText(o) : OffText(o);
      }
      case PaneKind::Choice:
        if (m_access->integral) {
          const auto o = Entries(object);
          const long at = static_cast<long>(m_access->Number(object));
          return at >= 0 && at < static_cast<long>(o.size()) ? o[static_cast<std::size_t>(at)] : std::to_string(at);
        }
        [[fallthrough]];
      default: return m_access->text ? m_access->Text(object) : FormatNumber(PaneNumber(object));
    }
  }
  // Why the pane's value is refused (the bound it breaks, in the pane's words); empty when taken.
  // Without an object only the row's own bound is asked.
  std::string PaneRefusal(const C* object, double number) const {
    if (!m_pane) return {};
    if (Kind() == PaneKind::Number && !m_pane->rule.Holds(number)) return m_pane->rule.Text(m_pane->unit);
    return m_pane->check && object ? m_pane->check(*object, number) : std::string();
  }
  // Takes the pane's value into the field (through the row's setter when it has one); true when
  // the setter has published it, false when the caller publishes the field.
  bool AssignFromPane(C& object, double number, const std::string& text) const {
    double n = number;
    std::string t = text;
    switch (Kind()) {
      case PaneKind::Number: n = number * m_pane->scale; break;
      case PaneKind::Flag: n = text == OnText(Options(object)) ? 1 : 0; break;
      case PaneKind::Choice:
        if (m_access->integral) {
          const auto o = Entries(object);
          const auto at = std::find(o.begin(), o.end(), text);
          n = at == o.end() ? 0 : static_cast<double>(at - o.begin());
        } else if (!m_access->text) {
          n = std::atof(text.c_str());
        }
        break;
      default: break;
    }
    if (m_setter) {
      m_setter(object, n, t);
      return true;
    }
    if (m_access->text) m_access->SetText(object, t);
    else m_access->SetNumber(object, n);
    return false;
  }

 private:
  explicit FieldDef(const char* name) : m_name(name) {}

  // A flag is true for "是", or for the second of two other texts.
  static std::string OnText(const std::vector<std::string>& o) {
    for (const auto& t : o)
      if (t == "是") return t;
    return o.size() > 1 ? o[1] : std::string();
  }
  static std::string OffText(const std::vector<std::string>& o) {
    const std::string on = OnText(o);
    for (const auto& t : o)
      if (t != on) return t;
    return {};
  }

  // The member as the pane reads and writes it.
  struct Access {
    bool text = false, integral = false, flag = false;
    virtual ~Access() = default;
    virtual double Number(const C&) const = 0;
    virtual std::string Text(const C&) const = 0;
    virtual std::string Exact(const C&) const = 0;
    virtual void SetNumber(C&, double) const = 0;
    virtual void SetText(C&, const std::string&) const = 0;
  };
  template <class T>
  struct MemberAccess : Access {
    static constexpr bool kNumeric = std::is_arithmetic_v<T> || std::is_enum_v<T>;
    explicit MemberAccess(T C::*m) : member(m) {
      this->text = !kNumeric;
      this->integral = std::is_integral_v<T> || std::is_enum_v<T>;
      this->flag = std::is_same_v<T, bool>;
    }
    double Number(const C& o) const override {
      if constexpr (std::is_enum_v<T>) return static_cast<double>(static_cast<std::underlying_type_t<T>>(o.*member));
      else if constexpr (std::is_arithmetic_v<T>) return static_cast<double>(o.*member);
      else return std::atof(std::string(o.*member).c_str());
    }
    std::string Text(const C& o) const override {
      if constexpr (kNumeric) return FormatNumber(Number(o));
      else return std::string(o.*member);
    }
    std::string Exact(const C& o) const override {
      if constexpr (std::is_floating_point_v<T>) {
        char digits[64];
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(o.*member)).ptr;
        return std::string(digits, end);
      } else if constexpr (kNumeric) {
        return std::to_string(static_cast<long long>(Number(o)));
      } else {
        return std::string(o.*member);
      }
    }
    void SetNumber(C& o, double v) const override {
      if constexpr (std::is_same_v<T, bool>) o.*member = v != 0;
      else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) o.*member = static_cast<T>(std::llround(v));
      else if constexpr (std::is_arithmetic_v<T>) o.*member = static_cast<T>(v);
      else o.*member = FormatNumber(v);
    }
    void SetText(C& o, const std::string& t) const override {
      if constexpr (kNumeric) SetNumber(o, std::atof(t.c_str()));
      else o.*member = t;
    }
    T C::*member;
  };

 private:
  // A value as a project description gives it: its number (a text is taken as it stands), or why
  // the text gives none.
  template <class T>
  static std::string ParseText(const std::string& text, double& number) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return {};
    } else if constexpr (std::is_same_v<T, bool>) {
      if (text != "1" && text != "0") return "需要 1 或 0: " + text;
      number = text == "1" ? 1 : 0;
      return {};
    } else if constexpr (std::is_floating_point_v<T>) {
      errno = 0;
      char* end = nullptr;
      const double v = std::strtod(text.c_str(), &end);
      if (text.empty() || *end || errno || !std::isfinite(v)) return "需要数值: " + text;
      number = v;
      return {};
    } else {
      // Integers, flags (1 or 0) and enumerations: a number the member or the project file (which
      // keeps every integer in 32 bits) cannot hold is refused, never wrapped into another one.
      using I = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
      errno = 0;
      char* end = nullptr;
      const long long v = std::strtoll(text.c_str(), &end, 10);
      if (text.empty() || *end) return "需要整数: " + text;
      constexpr long long lo =
          std::max<long long>(std::numeric_limits<I>::min(), std::numeric_limits<std::int32_t>::min());
      constexpr long long hi =
          std::min<long long>(std::numeric_limits<I>::max(), std::numeric_limits<std::int32_t>::max());
      if (errno || v < lo || v > hi) return "整数超出范围: " + text;
      number = static_cast<double>(v);
      return {};
    }
  }

  // The member's assignment (its value is read now; the text a view of the member).
  template <class T>
  static Assignment Typed(std::string_view prefix, std::string_view variable, const T& value, Format format) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return Assignment::Text(prefix, variable, std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
      return Assignment::Integer(prefix, variable, value ? 1 : 0);
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (format == Format::Number || (format == Format::Automatic && std::is_floating_point_v<T>))
        return Assignment::Number(prefix, variable, static_cast<double>(value));
      return Assignment::Integer(prefix, variable, static_cast<long>(value));
    } else {
      // Publish refuses such a member when the table is built.
      return {};
    }
  }

  std::string m_name;
  std::any m_member;
  template <class T>
  static MemberBytes BytesOf(T C::*member) {
    static_assert(sizeof member <= sizeof(MemberBytes));
    MemberBytes bytes{};
    std::memcpy(bytes.data(), &member, sizeof member);
    return bytes;
  }
  template <class T>
  static void StreamMember(C& object, CbArchive& ar, const MemberBytes& bytes) {
    T C::*member;
    std::memcpy(&member, bytes.data(), sizeof member);
    if (ar.IsStoring()) ar << object.*member;
    else ar >> object.*member;
  }

  MemberBytes m_memberBytes{};
  Stored m_kind = Stored::Other;
  int m_since = kNotStored;
  int m_notGivenBefore = 0;  // NotGivenBefore
  double m_notGivenFigure = 0;
  const char* m_variable = nullptr;
  std::string_view m_variableText;  // m_variable, its length told once
  bool m_publishable = false;
  Format m_format = Format::Automatic;
  // How the member is stored: as its own type (its member pointer is the row's bytes; a project
  // reads some three hundred rows a check point, called straight rather than through a
  // function object), or as another type (StoredAs).
  void (*m_stream)(C&, CbArchive&, const MemberBytes&) = nullptr;
  std::function<void(C&, CbArchive&)> m_serialize;
  std::function<void(C&, const C&)> m_copy;
  std::function<Assignment(const C&, std::string_view, std::string_view, Format)> m_assignment;
  std::function<void(C&, const StatementSink&)> m_custom;
  std::function<bool(C*, const std::any&)> m_assign;
  std::any m_default;
  std::function<std::string(const C&)> m_text;
  std::function<long long(const C&)> m_integer;
  std::optional<RowList> m_rows;
  bool m_ranged = false;
  Stored m_storedAs = Stored::Other;  // a StoredAs row the reading plan reads as this type
  long long m_low = 0, m_high = 0;
  std::vector<long long> m_values;
  std::string m_what;
  int m_publishAt = -1;
  Publishing m_when = Publishing::WithAll;
  bool m_inherited = false;
  std::function<void(C&)> m_renew;
  std::string (*m_parse)(const std::string&, double&) = nullptr;
  std::shared_ptr<const Access> m_access;
  std::shared_ptr<const calccore::Pane<C>> m_pane;
  std::function<void(C&, double, const std::string&)> m_setter;
};

template <class C, class T>
FieldDef<C> Field(const char* name, T C::*member) {
  return FieldDef<C>(name, member);
}
// A row that is only published: Published<C>("MemberMaterial", [](C& o, const StatementSink& run) {...}).
template <class C>
FieldDef<C> Published(const char* name, std::function<void(C&, const StatementSink&)> publish) {
  return FieldDef<C>::Published(name, std::move(publish));
}
// A base's row as a subclass publishes it: Inherited<C>("ForceN").BeforeCalculation().
template <class C>
FieldDef<C> Inherited(const char* name) {
  return FieldDef<C>::Inherited(name);
}

// Whether a row so published goes into Process_All (whole) or into PreProcessInfo.
inline bool PublishedWithAll(Publishing when) {
  return when == Publishing::WithAll || when == Publishing::WithAllAndBeforeCalculation;
}
inline bool PublishedBeforeCalculation(Publishing when) {
  return when == Publishing::BeforeCalculation || when == Publishing::WithAllAndBeforeCalculation;
}

// A row of an object's field tables as code that does not know the object's class sees it: what a
// project description sets by the row's name, and what a test of every class walks.
struct RowEntry {
  const std::string* name = nullptr;
  int since = kNotStored;
  int place = -1;
  Publishing when = Publishing::WithAll;
  bool published = false;
  bool settable = false;  // a text gives it (SetFromText)
  bool pane = false;      // an item of the property pane, with that data id
  std::uintptr_t paneId = 0;
  const void* row = nullptr;  // the FieldDef of the table that holds it
  void (*publish)(CbObject& object, const void* row, const std::string& prefix, const StatementSink& sink) = nullptr;
  std::string (*setText)(CbObject& object, const void* row, const std::string& text, const std::string& prefix,
                         const StatementSink& sink) = nullptr;
  std::string (*text)(const CbObject& object, const void* row) = nullptr;
  void (*serialize)(CbObject& object, const void* row, CbArchive& ar, int version) = nullptr;
  // Whether the row's pane item is there for the object as it now is.
  bool (*shownFor)(const CbObject& object, const void* row) = nullptr;
};

template <class C>
class FieldTable {
 public:
  FieldTable(std::initializer_list<FieldDef<C>> fields) : m_fields(fields) {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
      m_publishOrder.push_back(i);
      if (m_fields[i].CanRefuse()) m_refusing.push_back(i);
      if (m_fields[i].StoredSince() != kNotStored) AddReadStep(i);
    }
    std::stable_sort(m_publishOrder.begin(), m_publishOrder.end(), [this](std::size_t a, std::size_t b) {
      const int pa = m_fields[a].PublishPlace(), pb = m_fields[b].PublishPlace();
      return pa >= 0 && (pb < 0 || pa < pb);
    });
  }

  // Reads or writes every stored field the version's gates hold, in table order. Reading goes
  // by the plan made with the table (a project reads some three hundred rows a check point):
  // rows of numbers and flags stored as themselves one after the other are a run, whose bytes
  // are taken at once and put into the members; a text is read straight into its member; any
  // other row, a run that the stream does not hold whole (which then fails at the row that
  // finds too few bytes, as reading row by row does) and a row the version does not hold yet
  // are read as the row reads itself.
  void Serialize(C& object, CbArchive& ar, int version) const {
    if (ar.IsStoring()) {
      for (const FieldDef<C>& f : m_fields) f.Serialize(object, ar, version);
      return;
    }
    for (const ReadRun& run : m_runs) {
      if (run.bytes) {
        if constexpr (std::endian::native == std::endian::little)
          if (version >= run.since)
            if (const char* at = ar.GetFile()->Take(run.bytes)) {
              for (std::size_t i = run.first; i < run.end; ++i) Put(object, m_reading[i], at + m_reading[i].at);
              if (run.ranged) RefuseOutOfRange(object, run);
              continue;
            }
        ReadByRow(object, ar, version, run);
        continue;
      }
      const ReadStep& step = m_reading[run.first];
      if (step.stored == Stored::Text && version >= step.since) ar >> MemberOf<std::string>(object, step);
      else m_fields[step.row].Serialize(object, ar, version);
    }
  }
  void CopyAll(C& to, const C& from) const {
    for (const FieldDef<C>& f : m_fields) f.Copy(to, from);
  }
  // Every row Process_All publishes, in its order.
  void PublishAll(C& object, const std::string& prefix, const StatementSink& sink) const {
    for (std::size_t i : m_publishOrder)
      if (m_fields[i].IsPublished() && PublishedWithAll(m_fields[i].When()))
        m_fields[i].PublishWhole(object, prefix, sink);
  }
  // Publishes the one field of the member; a member the table does not hold is a programming
  // error.
  template <class T>
  void Publish(C& object, T C::*member, const std::string& prefix, const StatementSink& sink) const {
    Find(member).PublishTo(object, prefix, sink);
  }
  template <class T>
  const FieldDef<C>& Find(T C::*member) const {
    for (const FieldDef<C>& f : m_fields)
      if (f.Is(member)) return f;
    throw std::logic_error("member without a field in the table");
  }
  const FieldDef<C>& FindNamed(const std::string& name) const {
    for (const FieldDef<C>& f : m_fields)
      if (f.Name() == name) return f;
    throw std::logic_error("no field " + name + " in the table");
  }
  const std::vector<FieldDef<C>>& Fields() const { return m_fields; }
  // Why values of the object cannot be used, field by field in table order (see Refusal).
  // |placed|: each refusal of a pane item also says where the value is chosen again.
  std::vector<std::string> Refusals(const C& object, bool placed = false) const {
    // Only the few fields that can refuse are asked: every object of every check point is asked
    // when a project opens and again when its book is written.
    std::vector<std::string> out;
    for (std::size_t i : m_refusing)
      if (std::string why = m_fields[i].Refusal(object); !why.empty()) {
        if (const calccore::Pane<C>* pane = m_fields[i].PaneRow(); placed && pane)
          why += std::string(" (属性栏") + (*pane->group ? std::string("「") + pane->group + "」中" : std::string()) +
                 "的「" + pane->label + "」)";
        out.push_back(std::move(why));
      }
    return out;
  }
  // A row as RowEntry (C is a CbObject).
  static RowEntry EntryOf(const FieldDef<C>& f) {
    RowEntry e;
    e.name = &f.Name();
    e.since = f.StoredSince();
    e.place = f.PublishPlace();
    e.when = f.When();
    e.published = f.IsPublished();
    e.settable = f.Settable();
    e.pane = f.PaneRow() != nullptr;
    e.paneId = f.PaneRow() ? f.PaneRow()->id : 0;
    e.row = &f;
    e.publish = [](CbObject& o, const void* r, const std::string& prefix, const StatementSink& sink) {
      static_cast<const FieldDef<C>*>(r)->PublishWhole(static_cast<C&>(o), prefix, sink);
    };
    e.setText = [](CbObject& o, const void* r, const std::string& text, const std::string& prefix,
                   const StatementSink& sink) {
      return static_cast<const FieldDef<C>*>(r)->SetFromText(static_cast<C&>(o), text, prefix, sink);
    };
    e.text = [](const CbObject& o, const void* r) {
      return static_cast<const FieldDef<C>*>(r)->TextOf(static_cast<const C&>(o));
    };
    e.serialize = [](CbObject& o, const void* r, CbArchive& ar, int version) {
      static_cast<const FieldDef<C>*>(r)->Serialize(static_cast<C&>(o), ar, version);
    };
    e.shownFor = [](const CbObject& o, const void* r) {
      const calccore::Pane<C>* pane = static_cast<const FieldDef<C>*>(r)->PaneRow();
      return pane && (!pane->shown || pane->shown(static_cast<const C&>(o)));
    };
    return e;
  }
  std::vector<RowEntry> Entries() const {
    std::vector<RowEntry> out;
    for (const FieldDef<C>& f : m_fields) out.push_back(EntryOf(f));
    return out;
  }
  // Sets the row of that name from a project description's text (SetFromText); empty when taken.
  std::string SetRow(C& object, const std::string& name, const std::string& text, const std::string& prefix,
                     const StatementSink& sink) const {
    for (const FieldDef<C>& f : m_fields)
      if (f.Name() == name && !f.IsInherited()) return f.SetFromText(object, text, prefix, sink);
    return "没有此项: " + name;
  }
  bool HasRow(const std::string& name) const {
    return std::any_of(m_fields.begin(), m_fields.end(), [&](const FieldDef<C>& f) { return f.Name() == name; });
  }

  // The row of the pane item with that data id, or null.
  const FieldDef<C>* FindPane(std::uintptr_t id) const {
    for (const FieldDef<C>& f : m_fields)
      if (f.PaneRow() && f.PaneRow()->id == id) return &f;
    return nullptr;
  }

 private:
  // A stored row as reading takes it: its type, gate, place in the table and member, and where
  // its bytes lie in its run.
  using Stored = typename FieldDef<C>::Stored;
  struct ReadStep {
    Stored stored;
    bool ranged;
    int since;
    std::size_t row;
    typename FieldDef<C>::MemberBytes member;
    std::size_t at;
  };
  // Rows m_reading[first, end): a run of |bytes| bytes held from version |since| on (|ranged|
  // when a row of it is checked against its range), or (no bytes) one row of another kind.
  struct ReadRun {
    std::size_t first, end, bytes;
    int since;
    bool ranged;
  };
  static constexpr std::size_t FixedSize(Stored stored) {
    switch (stored) {
      case Stored::Double: return 8;
      case Stored::Int:
      case Stored::Unsigned:
      case Stored::Long: return 4;
      case Stored::Bool: return 1;
      default: return 0;
    }
  }
  void AddReadStep(std::size_t row) {
    const FieldDef<C>& f = m_fields[row];
    const Stored stored = f.PlainlyStored();
    const std::size_t size = FixedSize(stored);
    if (!size || m_runs.empty() || !m_runs.back().bytes)
      m_runs.push_back({m_reading.size(), m_reading.size(), 0, 0, false});
    ReadRun& run = m_runs.back();
    const bool ranged = size && f.Ranged();
    m_reading.push_back({stored, ranged, f.StoredSince(), row, f.Member(), run.bytes});
    ++run.end;
    run.bytes += size;
    run.since = std::max(run.since, f.StoredSince());
    run.ranged = run.ranged || ranged;
  }
  // The run's ranged rows, put into the object, checked in table order: the first value outside
  // its range refuses the stream with the reason, as reading the row by itself does.
  void RefuseOutOfRange(const C& object, const ReadRun& run) const {
    for (std::size_t i = run.first; i < run.end; ++i) {
      const ReadStep& step = m_reading[i];
      if (!step.ranged) continue;
      long long v = 0;
      switch (step.stored) {
        case Stored::Int: v = MemberOf<int>(object, step); break;
        case Stored::Unsigned: v = MemberOf<unsigned>(object, step); break;
        case Stored::Long: v = MemberOf<long>(object, step); break;
        default: continue;
      }
      if (!m_fields[step.row].Admits(v)) throw CbArchiveException(m_fields[step.row].Refusal(object));
    }
  }
  template <class T>
  static T& MemberOf(C& object, const ReadStep& step) {
    T C::*member;
    std::memcpy(&member, step.member.data(), sizeof member);
    return object.*member;
  }
  template <class T>
  static const T& MemberOf(const C& object, const ReadStep& step) {
    return MemberOf<T>(const_cast<C&>(object), step);
  }
  template <class U>
  static U Bytes(const char* at) {
    U value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }
  // A run's row from its bytes, as the archive reads such a value.
  static void Put(C& object, const ReadStep& step, const char* at) {
    switch (step.stored) {
      case Stored::Double: MemberOf<double>(object, step) = std::bit_cast<double>(Bytes<std::uint64_t>(at)); break;
      case Stored::Int: MemberOf<int>(object, step) = static_cast<int>(Bytes<std::uint32_t>(at)); break;
      case Stored::Unsigned: MemberOf<unsigned>(object, step) = Bytes<std::uint32_t>(at); break;
      case Stored::Long: MemberOf<long>(object, step) = static_cast<std::int32_t>(Bytes<std::uint32_t>(at)); break;
      case Stored::Bool: MemberOf<bool>(object, step) = *at != 0; break;
      default: break;
    }
  }
  // A run that the version or the stream does not hold whole, a row at a time.
  [[gnu::noinline]] void ReadByRow(C& object, CbArchive& ar, int version, const ReadRun& run) const {
    for (std::size_t i = run.first; i < run.end; ++i) m_fields[m_reading[i].row].Serialize(object, ar, version);
  }

  std::vector<FieldDef<C>> m_fields;
  std::vector<ReadStep> m_reading;  // the stored rows, in table order
  std::vector<ReadRun> m_runs;
  std::vector<std::size_t> m_publishOrder;
  std::vector<std::size_t> m_refusing;  // the fields that can refuse (CanRefuse), in table order
};

}  // namespace calccore
