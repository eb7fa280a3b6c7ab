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
// Table order is stream order, and publishing order.
#include <calccore/Statement.h>
#include <calccore/TableRows.h>

#include <sketchlib/CbArchive.h>

#include <algorithm>
#include <any>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace calccore {

// Runs one statement: into one interpreter, into every check point, or through a design
// object's publishing.
using StatementSink = std::function<void(const std::string& statement)>;

// How a number becomes an assignment. Automatic: floating point by "%lg", integers and flags
// (1 or 0) as integers. Texts are always quoted.
enum class Format { Automatic, Number, Integer };

inline constexpr int kNotStored = -1;

template <class C>
class FieldDef {
 public:
  template <class T>
  FieldDef(const char* name, T C::*member) : m_name(name), m_member(member) {
    m_serialize = [member](C& object, CbArchive& ar) {
      if (ar.IsStoring()) ar << object.*member;
      else ar >> object.*member;
    };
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
    m_statement = [member](const C& object, const std::string& variable, Format format) {
      return Statement(variable, object.*member, format);
    };
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      m_text = [member](const C& object) { return std::string(object.*member); };
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      m_integer = [member](const C& object) { return static_cast<long long>(object.*member); };
      m_text = [member](const C& object) { return std::to_string(object.*member); };  // a row's number
    }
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
    m_format = format;
    return std::move(*this);
  }
  // Publishing that is more than one assignment (derived values, several variables): the
  // function gets the object and the statement sink.
  FieldDef&& PublishWith(std::function<void(C&, const StatementSink&)> publish) && {
    m_custom = std::move(publish);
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

  const std::string& Name() const { return m_name; }
  int StoredSince() const { return m_since; }
  bool IsPublished() const { return m_variable || m_custom; }
  const char* Variable() const { return m_variable; }
  template <class T>
  bool Is(T C::*member) const {
    const auto* p = std::any_cast<T C::*>(&m_member);
    return p && *p == member;
  }

  void Serialize(C& object, CbArchive& ar, int version) const {
    if (m_since == kNotStored) return;
    if (version >= m_since) {
      m_serialize(object, ar);
      // An enumerated value outside its list is no value this program wrote: the stream is
      // refused with the reason rather than read into a calculation.
      if (m_ranged && ar.IsLoading())
        if (const std::string why = Refusal(object); !why.empty()) throw CbArchiveException(why);
    } else if (ar.IsLoading() && m_default.has_value()) {
      m_assign(&object, m_default);
    }
  }
  void Copy(C& to, const C& from) const { m_copy(to, from); }
  void PublishTo(C& object, const std::string& prefix, const StatementSink& sink) const {
    if (m_custom) m_custom(object, sink);
    else if (m_variable) sink(m_statement(object, prefix + m_variable, m_format));
  }

 private:
  template <class T>
  static std::string Statement(const std::string& variable, const T& value, Format format) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return AssignText(variable, value);
    } else if constexpr (std::is_same_v<T, bool>) {
      return AssignInt(variable, value ? 1 : 0);
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (format == Format::Number || (format == Format::Automatic && std::is_floating_point_v<T>))
        return AssignNumber(variable, static_cast<double>(value));
      return AssignInt(variable, static_cast<long>(value));
    } else {
      // Publish refuses such a member when the table is built.
      return {};
    }
  }

  std::string m_name;
  std::any m_member;
  int m_since = kNotStored;
  const char* m_variable = nullptr;
  bool m_publishable = false;
  Format m_format = Format::Automatic;
  std::function<void(C&, CbArchive&)> m_serialize;
  std::function<void(C&, const C&)> m_copy;
  std::function<std::string(const C&, const std::string&, Format)> m_statement;
  std::function<void(C&, const StatementSink&)> m_custom;
  std::function<bool(C*, const std::any&)> m_assign;
  std::any m_default;
  std::function<std::string(const C&)> m_text;
  std::function<long long(const C&)> m_integer;
  std::optional<RowList> m_rows;
  bool m_ranged = false;
  long long m_low = 0, m_high = 0;
  std::vector<long long> m_values;
  std::string m_what;
};

template <class C, class T>
FieldDef<C> Field(const char* name, T C::*member) {
  return FieldDef<C>(name, member);
}

template <class C>
class FieldTable {
 public:
  FieldTable(std::initializer_list<FieldDef<C>> fields) : m_fields(fields) {}

  // Reads or writes every stored field the version's gates hold, in table order.
  void Serialize(C& object, CbArchive& ar, int version) const {
    for (const FieldDef<C>& f : m_fields) f.Serialize(object, ar, version);
  }
  void CopyAll(C& to, const C& from) const {
    for (const FieldDef<C>& f : m_fields) f.Copy(to, from);
  }
  void PublishAll(C& object, const std::string& prefix, const StatementSink& sink) const {
    for (const FieldDef<C>& f : m_fields)
      if (f.IsPublished()) f.PublishTo(object, prefix, sink);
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
  const std::vector<FieldDef<C>>& Fields() const { return m_fields; }
  // Why values of the object cannot be used, field by field in table order (see Refusal).
  std::vector<std::string> Refusals(const C& object) const {
    std::vector<std::string> out;
    for (const FieldDef<C>& f : m_fields)
      if (std::string why = f.Refusal(object); !why.empty()) out.push_back(std::move(why));
    return out;
  }

 private:
  std::vector<FieldDef<C>> m_fields;
};

}  // namespace calccore
