#pragma once
// The one generic path of the property pane: an adaptor whose kernel class declares its inputs in
// its field rows (calccore/FieldPane.h) is filled, checked and applied from them. The adaptor
// class holds only what is special to it: items that are no field of the object (verdicts,
// results, dialog items, the items of related objects), placed among the rows by their places,
// their edits, and what an edit changes beyond its own field. Items of its own that are there only
// while a state holds (the items of a mode) it declares as optional items, which come and go in
// their places as rows' items do.
//
// After every edit the rows' items show the object as it now is: values the kernel changed with
// the edit (a season resets a coefficient), the choices and labels that follow other values, which items
// take edits, and which are there at all (an item a row shows only while a switch holds comes and
// goes in its place).
#include "pylexada/Adaptors.h"

#include <calccore/FieldTable.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pylex::adaptors {

template <class Kernel, class Self>
class CFieldAdaptorOf : public CAdaptorOf<Kernel, Self> {
 public:
  using Row = calccore::FieldDef<Kernel>;

  bool ValidateItemData(QUNWPropListEx& list, CQUNPProp& item) final {
    Kernel* o = this->Current();
    if (const Row* row = Kernel::Fields().FindPane(item.GetData()); row && !ValidateRow(*row, item, o)) return false;
    return !o || ValidateSpecial(list, item, *o);
  }

 protected:
  // The adaptor's own items, placed among the rows.
  virtual void FillSpecial(PaneBuilder&, Kernel&) {}
  // The rule of an item that is not a row, or a further rule of a row's item (after its own).
  virtual bool ValidateSpecial(QUNWPropListEx&, CQUNPProp&, Kernel&) { return true; }
  // The edit of an item that is not a row.
  virtual void ApplySpecial(QUNWPropListEx&, CQUNPProp&, Kernel&) {}
  // What follows the edit of a row's item, beyond its field.
  virtual void AfterApply(QUNWPropListEx&, CQUNPProp&, Kernel&) {}

  // Items of the adaptor's own that are there only while |shown| holds: |make| adds them to a
  // builder at their places, as FillSpecial does (|ids|: the data ids of what it makes). A fill
  // makes them while it holds; after an edit they are put in or taken out in place as it starts
  // or stops holding.
  struct Optional {
    std::function<bool(const Kernel&)> shown;
    std::vector<std::uintptr_t> ids;
    std::function<void(PaneBuilder&, Kernel&)> make;
  };
  virtual const std::vector<Optional>& OptionalItems() const {
    static const std::vector<Optional> none;
    return none;
  }

  bool Fill(QUNWPropListEx& list, Kernel& o) override {
    PaneBuilder pane;
    rowIds_.clear();
    for (const Row& row : Kernel::Fields().Fields())
      if (row.PaneRow() && Shown(row, o)) {
        pane.Add(row.PaneRow()->at, row.PaneRow()->group, MakeItem(row, o));
        rowIds_.insert(row.PaneRow()->id);
      }
    FillSpecial(pane, o);
    for (const Optional& optional : OptionalItems())
      if (optional.shown(o)) optional.make(pane, o);
    places_ = pane.AddTo(list);
    SyncRows(list, o);
    return true;
  }

  void Apply(QUNWPropListEx& list, CQUNPProp& item, Kernel& o) override {
    if (const Row* row = Kernel::Fields().FindPane(item.GetData())) {
      o.SetFieldFromPane(*row, item.GetNumber(), item.GetValueText());
      AfterApply(list, item, o);
    } else {
      ApplySpecial(list, item, o);
    }
    SyncRows(list, o);
    ShowOptional(list, o);
  }

  // The row's item as a fill makes it.
  static std::unique_ptr<CQUNPProp> MakeItem(const Row& row, const Kernel& o) {
    const calccore::Pane<Kernel>& p = *row.PaneRow();
    std::unique_ptr<CQUNPProp> item;
    const calccore::Wording words = p.WordingFor(o);
    const calccore::PaneKind kind = row.Kind();
    if (kind == calccore::PaneKind::Number) {
      item = std::make_unique<CQUNPProp>(words.label, row.PaneNumber(o), words.describe, p.id);
      if (p.choices.Any()) {
        item->SetOptions(row.Options(o));
        item->AllowEdit(p.typing);
      }
    } else {
      const bool choice = kind == calccore::PaneKind::Choice || kind == calccore::PaneKind::Flag;
      item = std::make_unique<CQUNPProp>(choice ? CQUNPProp::kChoice : CQUNPProp::kText, words.label, row.PaneText(o),
                                         words.describe, p.id);
      if (choice) {
        item->SetOptions(row.Options(o));
        item->AllowEdit(p.typing);
        item->SetSource(row.ChoiceSource());
      }
    }
    const std::string unit = p.unit;
    const std::string label = words.label;
    if (!unit.empty() && label.find("(" + unit + ")") == std::string::npos) item->SetUnit(unit);
    if (p.readOnly) {
      item->AllowEdit(false);
      item->Enable(false);
    }
    if (p.notRead) ShowNotRead(*item, p.notRead);
    return item;
  }

 private:
  static bool Shown(const Row& row, const Kernel& o) { return !row.PaneRow()->shown || row.PaneRow()->shown(o); }

  static bool ValidateRow(const Row& row, CQUNPProp& item, const Kernel* o) {
    const calccore::Pane<Kernel>& p = *row.PaneRow();
    if (p.rule.IsName()) return ValidateName(item);
    if (item.GetKind() != CQUNPProp::kNumber) return true;
    const std::string why = row.PaneRefusal(o, item.GetNumber());
    return why.empty() || Require(item, false, why);
  }

  // Makes the rows' items show the object as it is now (see the head of this file).
  void SyncRows(QUNWPropListEx& list, Kernel& o) {
    bool refill = false;
    for (const Row& row : Kernel::Fields().Fields()) {
      const calccore::Pane<Kernel>* p = row.PaneRow();
      if (!p) continue;
      CQUNPProp* item = list.FindItemByData(p->id);
      // The adaptor's own item of that id stands in for the row (a value derived elsewhere).
      if (item && !rowIds_.count(p->id)) continue;
      const bool shown = Shown(row, o);
      if (item && !shown) {
        if (CQUNPProp* group = item->GetParent()) group->RemoveSubItem(p->id);
        rowIds_.erase(p->id);
        continue;
      }
      if (!item && shown) {
        item = Insert(list, row, o);
        if (!item) {
          refill = true;  // its group is not there either
          continue;
        }
      }
      if (!item) continue;
      if (p->wording) {
        const calccore::Wording words = p->wording(o);
        if (item->GetName() != words.label) item->SetName(words.label);
        if (item->GetDescription() != words.describe) item->SetDescription(words.describe);
      }
      if (p->choices.of) {
        const std::vector<std::string> options = row.Options(o);
        if (options != item->GetOptions()) item->SetOptions(options);
      }
      if (item->GetKind() == CQUNPProp::kNumber) {
        const double v = row.PaneNumber(o);
        if (item->GetNumber() != v) item->SetValue(v);
      } else if (const std::string text = row.PaneText(o); item->GetValueText() != text) {
        item->SetValue(text);
      }
      if (p->enabled && !p->readOnly && !p->notRead) item->Enable(p->enabled(o));
    }
    if (refill) list.FillCWInfo(0);
  }

  // Puts a row's item into its group after the items of lower places; null when the group is
  // not shown.
  CQUNPProp* Insert(QUNWPropListEx& list, const Row& row, const Kernel& o) {
    const calccore::Pane<Kernel>& p = *row.PaneRow();
    PaneBuilder pane;
    CQUNPProp* item = pane.Add(p.at, p.group, MakeItem(row, o));
    if (!pane.InsertInto(list, places_)) return nullptr;
    rowIds_.insert(p.id);
    return item;
  }

  // The optional items as the object now is (see OptionalItems).
  void ShowOptional(QUNWPropListEx& list, Kernel& o) {
    for (const Optional& optional : OptionalItems()) {
      const bool shown = optional.shown(o);
      bool there = false;
      for (std::uintptr_t id : optional.ids)
        if (CQUNPProp* item = list.FindItemByData(id)) {
          there = true;
          if (!shown && item->GetParent()) item->GetParent()->RemoveSubItem(id);
        }
      if (!shown || there) continue;
      PaneBuilder pane;
      optional.make(pane, o);
      pane.InsertInto(list, places_);
    }
  }

  std::map<std::uintptr_t, int> places_;
  std::set<std::uintptr_t> rowIds_;  // the items the rows made
};

}  // namespace pylex::adaptors
