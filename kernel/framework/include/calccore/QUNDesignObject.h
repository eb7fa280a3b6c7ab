#pragma once
// The shared part of every design-check object: what each class would otherwise write the same
// way (its runtime-filter test, the result listing forwarders, Process_All, Serialize and the
// setters' publishing) comes from the class's field table. See docs/design-objects.md.
//
//   class QUNGlass : public QUNDesignObject<QUNGlass, QUNGlassBase> {
//     QUN_DECLARE_RUNTIME(QUNGlass)
//     QUN_DECLARE_REGISTRATION(QUNGlass)
//    public:
//     static const calccore::FieldTable<QUNGlass>& Fields();
//     explicit QUNGlass(QUNGlass* other) : QUNDesignObject(other) { CopyFields(*other); }
//     void SetThickness(double v) { SetField(&QUNGlass::m_dThickness, v); }
//     void Process_Thickness() { PublishField(&QUNGlass::m_dThickness); }
//     ...
//   };
#include <calccore/FieldTable.h>
#include <calccore/QUNInfoBase.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace calccore {
// The pane item of a load the object takes in its own item where the check point's schema brings
// none (those groups stand first in the pane).
template <class C>
Pane<C> OwnLoad(std::uintptr_t id, const char* group, int at, const char* label, const char* unit, const char* describe,
                Rule rule = Rule::NonNegative()) {
  return {.id = id,
          .group = group,
          .at = at,
          .label = label,
          .unit = unit,
          .describe = describe,
          .rule = rule,
          .shown = &QUNInfoBase::LoadsTyped};
}
}  // namespace calccore

template <class Derived, class Base = QUNInfoBase>
class QUNDesignObject : public Base {
  static_assert(std::is_base_of_v<QUNInfoBase, Base>, "a design object derives from QUNInfoBase");

 public:
  using Base::Base;

  // The check point shows the objects of its runtime filter class only (the object's own
  // class record, so a subclass with a record of its own answers for itself).
  int IsTheRuntimeClass() const override {
    const QUNWallCheck* check = this->GetQUNWallCheck();
    return check && check->GetRuntimeFilter() == this->IsA() ? 1 : 0;
  }
  // The rows of the class's table and of its bases' (theirs first), each as its class publishes it.
  static const std::vector<calccore::RowEntry>& Rows() {
    static const std::vector<calccore::RowEntry> rows = [] {
      std::vector<calccore::RowEntry> out;
      if constexpr (requires { Base::Rows(); }) out = Base::Rows();
      for (const calccore::FieldDef<Derived>& row : Derived::Fields().Fields()) {
        if (!row.IsInherited()) {
          out.push_back(calccore::FieldTable<Derived>::EntryOf(row));
          continue;
        }
        auto it =
            std::find_if(out.begin(), out.end(), [&](const calccore::RowEntry& e) { return *e.name == row.Name(); });
        if (it == out.end()) throw std::logic_error("no row " + row.Name() + " in the base's table");
        it->when = row.When();
        if (row.PublishPlace() >= 0) it->place = row.PublishPlace();
      }
      return out;
    }();
    return rows;
  }
  // The published rows in the order of their places (rows without one after them, a base's before
  // its subclass's): what Process_All and PreProcessInfo publish, each row by itself, so that a row
  // added to a table is published with the rest.
  static const std::vector<calccore::RowEntry>& PublishSteps() {
    static const std::vector<calccore::RowEntry> steps = [] {
      std::vector<calccore::RowEntry> out;
      for (const calccore::RowEntry& r : Rows())
        if (r.published) out.push_back(r);
      std::stable_sort(out.begin(), out.end(), [](const calccore::RowEntry& a, const calccore::RowEntry& b) {
        return a.place >= 0 && (b.place < 0 || a.place < b.place);
      });
      return out;
    }();
    return steps;
  }
  const std::vector<calccore::RowEntry>& FieldRows() const override { return Rows(); }
  // The object's data: every row not left to PreProcessInfo or to its setter.
  void Process_All() override { PublishTaken(&calccore::PublishedWithAll); }
  // What a limited schema's formulas would supply instead, published before a calculation under
  // any other schema.
  void PreProcessInfo() override { PublishTaken(&calccore::PublishedBeforeCalculation); }
  void Serialize(CbArchive& ar) override {
    Base::Serialize(ar);
    Derived::Fields().Serialize(Self(), ar, calccore::SerialVersion(ar, this->m_nFormatVersion));
  }
  std::vector<std::string> RefusedInputs() const override {
    std::vector<std::string> out = Base::RefusedInputs();
    for (std::string& why : Derived::Fields().Refusals(static_cast<const Derived&>(*this)))
      out.push_back(std::move(why));
    return out;
  }
  std::vector<std::string> RefusedInputsWithPlace() const override {
    std::vector<std::string> out = Base::RefusedInputsWithPlace();
    for (std::string& why : Derived::Fields().Refusals(static_cast<const Derived&>(*this), true))
      out.push_back(std::move(why));
    return out;
  }
  void GetResultText(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled) override {
    this->ListStepResults(texts, indices, numbered, enabled);
  }
  void SetResultToView(QUNREditInnerFunc* view, int enabled) override { this->ShowStepResults(view, enabled); }

  // The property pane's edit of a field of the table: kept and published as its setter does (or
  // through the setter the row names).
  void SetFieldFromPane(const calccore::FieldDef<Derived>& field, double number, const std::string& text) {
    if (!field.AssignFromPane(Self(), number, text)) field.PublishTo(Self(), this->GetPrefixText(), Sink());
  }

 protected:
  // A setter: the value is kept and published at once.
  template <class T, class V>
  void SetField(T Derived::*member, V&& value) {
    Self().*member = std::forward<V>(value);
    PublishField(member);
  }
  // The body of a replacing constructor: every field of the table taken from the other object
  // (the base's constructor has taken the base's fields and the links).
  void CopyFields(const Derived& other) { Derived::Fields().CopyAll(Self(), other); }
  // The body of an assignment or a plain copy: the base's values and this class's fields; the
  // object keeps its own place and links.
  void AssignFields(const Derived& other) {
    static_assert(std::is_same_v<Base, QUNInfoBase>, "an intermediate base assigns its own fields first");
    this->AssignInfoBase(other);
    CopyFields(other);
  }
  // A Process_ member: publishes one field as the table says.
  template <class T>
  void PublishField(T Derived::*member) {
    Derived::Fields().Publish(Self(), member, this->GetPrefixText(), Sink());
  }
  // Publishes the row of that name (a row that is only published has no member to name it by).
  void PublishRow(const char* name) {
    Derived::Fields().FindNamed(name).PublishTo(Self(), this->GetPrefixText(), Sink());
  }

 private:
  void PublishTaken(bool (*taken)(calccore::Publishing)) {
    const std::string prefix = this->GetPrefixText();
    const calccore::StatementSink sink = Sink();
    for (const calccore::RowEntry& step : PublishSteps())
      if (taken(step.when)) step.publish(*this, step.row, prefix, sink);
  }
  Derived& Self() { return static_cast<Derived&>(*this); }
  // Publish's, with the typed assignments handed straight to the check point Publish gives them to
  // (the object's, which its publishing does not change).
  calccore::StatementSink Sink() {
    return {[this](const std::string& statement) { this->Publish(statement); },
            [this](const calccore::Assignment& assignment) { this->Publish(assignment); }, this->GetQUNWallCheck()};
  }
};
