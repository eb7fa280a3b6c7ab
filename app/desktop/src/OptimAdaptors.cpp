/*
 * Shows the bar and glass optimisation items in the property pane and carries edits back into
 * them. Each editable entry has a numeric id that encodes its list, row and field; filling the
 * pane makes the ids and an edit takes them apart again. An edit is applied twice to a fresh copy
 * of the item's data: first for the solver to check, then to be stored. The shared template runs
 * these steps, and the two adaptor classes supply the reading, applying, checking and storing. The
 * hooks let the owner of the trees rename a node when a description changes.
 */
#include "pylexui/OptimAdaptors.h"

#include <pylexada/Adaptors.h>

#include <cutplan/OptimDoc.h>
#include <infobridge/InfoAdaptor.h>
#include <pylex/Messages.h>

#include <cmath>
#include <memory>

namespace pylex {

namespace {

// Item ids: the head items, then four per row of the stock list and of the piece list.
enum : std::uintptr_t { kDesc = 1, kKerf, kTolerance, kGap, kOrient, kStockRows, kPieceRows };
// With four ids to a row, 249750 stock rows fit between the two bases; kMaxOptimRows must not
// exceed that, or stock ids would run into the piece ids.
constexpr std::uintptr_t kStockBase = 1000, kPieceBase = 1000000;
constexpr const char* kYes = "是";
constexpr const char* kNo = "否";

// A row of -1 means that the id belongs to no row, as with the head items.
struct RowField {
  bool stock = false;
  int row = -1, field = -1;
};

// The higher base is tested first, because piece ids also lie above the stock base. Id 1006 is 6
// past the stock base: 6 / 4 gives row 1 and 6 % 4 gives field 2.
RowField FieldOf(std::uintptr_t id) {
  RowField f;
  if (id >= kPieceBase) {
    f.row = static_cast<int>((id - kPieceBase) / 4);
    f.field = static_cast<int>((id - kPieceBase) % 4);
  } else if (id >= kStockBase) {
    f.stock = true;
    f.row = static_cast<int>((id - kStockBase) / 4);
    f.field = static_cast<int>((id - kStockBase) % 4);
  }
  return f;
}

// The reverse of FieldOf: piece row 2, field 1 becomes 1000000 + 8 + 1 = 1000009. Rows and fields
// count from 0, and a field must stay below 4.
std::uintptr_t IdOf(bool stock, int row, int field) {
  return (stock ? kStockBase : kPieceBase) + static_cast<std::uintptr_t>(row) * 4 + static_cast<std::uintptr_t>(field);
}

std::unique_ptr<CQUNPProp> Num(const std::string& name, double value, const char* desc, std::uintptr_t id) {
  return std::make_unique<CQUNPProp>(name, value, desc, id);
}

// A row count: a whole number from 0 to the limit; anything else is refused, saying so.
bool ValidRowCount(const CQUNPProp& item, double n) {
  // NaN and infinity fail the first test and 2.5 the last, so callers can convert an accepted
  // value to an integer without loss.
  if (std::isfinite(n) && n >= 0 && n <= kMaxOptimRows && n == std::floor(n)) return true;
  return adaptors::Refuse(item, "种类数必须是0到" + std::to_string(kMaxOptimRows) + "之间的整数");
}

// True when the solver accepts the data an edit leads to; otherwise its reason is the refusal the
// pane shows.
template <class Check>
bool Accepted(QUNWPropListEx& list, Check check) {
  try {
    check();
    return true;
  } catch (const cutplan::InvalidInput& e) {
    // Only InvalidInput becomes a refusal in the pane; any other exception goes on to the caller.
    return list.Refuse(e.what());
  }
}

void Rename(const std::string& desc) {
  if (OptimHooks().renameSelected) OptimHooks().renameSelected(desc);
}

// ---------------------------------------------------------------------------------------------
// What the bar and the glass adaptor share. Derived gives the item's data as a copy (Read), an
// edit applied to such a copy (Apply, false when it is refused before the solver is asked), the
// solver's own check of the data (Check), their storing (Store) and the kind in the description.
template <class Derived, class Item>
class OptimAdaptor : public QUNInfoAdaptor {
 public:
  Item* GetItem() const { return Item::Cast(GetObject()); }

  // Tries the edit on a copy, so a refused one leaves the item untouched. The description is no
  // input of the solver and passes whenever there is an item.
  bool ValidateItemData(QUNWPropListEx& list, CQUNPProp& prop) override {
    Item* item = GetItem();
    if (!item || prop.GetData() == kDesc) return item != nullptr;
    auto d = Derived::Read(*item);
    if (!Derived::Apply(d, prop)) return false;
    return Accepted(list, [&] { Derived::Check(d); });
  }

  void OnPropertyChanged(QUNWPropListEx& list, CQUNPProp& prop) override {
    Item* item = GetItem();
    if (!item) return;
    const std::uintptr_t id = prop.GetData();
    if (id == kDesc) {
      item->SetDesc(prop.GetValueText());
      Rename(item->GetDesc());
      list.SetComboDescription(GetDescription());
    } else {
      // The copy made for the validation is gone, so the edit is applied anew to the item's
      // present data before it is stored.
      auto d = Derived::Read(*item);
      if (!Derived::Apply(d, prop)) return;
      Derived::Store(*item, d);
    }
    // The results are written again after every edit, a new description included; without a view
    // only the item changes.
    if (QUNREditViewBase* view = list.GetReportView()) item->SetResultToView(static_cast<QUNREditInnerFunc*>(view), 1);
    // Only a changed row count alters which entries exist, so only then is the list built again.
    if (id == kStockRows || id == kPieceRows) list.FillCWInfo(0);
  }

  std::string GetDescription() const override {
    Item* item = GetItem();
    return item ? item->GetDesc() + Derived::kKind : std::string();
  }

 protected:
  // The head group with the item's description; each kind adds its own items and row counts.
  static std::unique_ptr<CQUNPProp> Head(const char* group, const Item& item) {
    auto head = std::make_unique<CQUNPProp>(group);
    head->AddSubItem(
        std::make_unique<CQUNPProp>(CQUNPProp::kText, "项目描述", item.GetDesc(), "优化项目的名称", kDesc));
    return head;
  }
};

// ---------------------------------------------------------------------------------------------
class LinearOptimAdaptor : public OptimAdaptor<LinearOptimAdaptor, CXLinearOptim> {
 public:
  static constexpr const char* kKind = "(线材优化)";
  // A stock row holds length, count and price, a piece row length and count. A stock count of -1
  // means unlimited.
  struct Data {
    cutplan::DoubleRows stock, pieces;
    double kerf = 0, tolerance = 0;
  };

  static Data Read(const CXLinearOptim& item) {
    Data d;
    item.m_problem.GetOriEleData(d.stock);
    item.m_problem.GetElementData(d.pieces);
    d.kerf = item.m_problem.GetKerf();
    d.tolerance = item.m_problem.GetTolerance();
    return d;
  }

  // False comes back only for a refused row count. An id that matches nothing leaves the data
  // unchanged and counts as accepted.
  static bool Apply(Data& d, const CQUNPProp& item) {
    const double v = item.GetNumber();
    switch (item.GetData()) {
      case kKerf: d.kerf = v; return true;
      case kTolerance: d.tolerance = v; return true;
      case kStockRows:
        if (!ValidRowCount(item, v)) return false;
        // Rows are added or cut at the end, so going from 2 to 4 keeps the first two and adds two
        // bars of 6000 mm with unlimited count and no price.
        d.stock.resize(static_cast<std::size_t>(v), {6000, -1, 0});
        return true;
      case kPieceRows:
        if (!ValidRowCount(item, v)) return false;
        d.pieces.resize(static_cast<std::size_t>(v), {1000, 1});
        return true;
      default: break;
    }
    const RowField f = FieldOf(item.GetData());
    auto& rows = f.stock ? d.stock : d.pieces;
    // Ends here for an id outside the rows, for which FieldOf gives row -1, and for a row the list
    // no longer has.
    if (f.row < 0 || f.row >= static_cast<int>(rows.size())) return true;
    auto& row = rows[static_cast<std::size_t>(f.row)];
    // A row may hold fewer values than the fields shown for it, so it grows before the value is
    // written.
    if (row.size() <= static_cast<std::size_t>(f.field)) row.resize(static_cast<std::size_t>(f.field) + 1, 0);
    row[static_cast<std::size_t>(f.field)] = v;
    return true;
  }

  static void Check(const Data& d) { cutplan::CheckBarInput(d.stock, d.pieces, d.kerf, d.tolerance); }

  // Writes the whole data set back without a check of its own; checking belongs to the validation.
  static void Store(CXLinearOptim& item, const Data& d) {
    item.m_problem.SetOriData(d.stock);
    item.m_problem.SetElementData(d.pieces);
    item.m_problem.SetKerf(d.kerf);
    item.m_problem.SetTolerance(d.tolerance);
  }

  // The head comes first, then one group per stock row and one per piece row. Titles count from 1,
  // while the ids use the row index from 0.
  void FillPropList(QUNWPropListEx& list, int) override {
    CXLinearOptim* item = GetItem();
    if (!item) return;
    const Data d = Read(*item);
    auto head = Head(kLinOptimGroup, *item);
    head->AddSubItem(Num("锯缝宽度(mm)", d.kerf, "每一刀锯掉的宽度", kKerf));
    head->AddSubItem(Num("长度容差(mm)", d.tolerance, "加工杆件长度允许的误差", kTolerance));
    head->AddSubItem(Num("原杆种类数", static_cast<double>(d.stock.size()), "原材料杆件的种类数", kStockRows));
    head->AddSubItem(Num("加工杆件种类数", static_cast<double>(d.pieces.size()), "需要加工的杆件种类数", kPieceRows));
    list.AddProperty(std::move(head));
    for (std::size_t i = 0; i < d.stock.size(); ++i) {
      const auto& r = d.stock[i];
      auto g = std::make_unique<CQUNPProp>("原杆" + std::to_string(i + 1));
      const int row = static_cast<int>(i);
      // Values a short row lacks are shown as defaults, for the count the -1 of an unlimited
      // stock.
      g->AddSubItem(Num("长度(mm)", r.size() > 0 ? r[0] : 0, "原材料杆件的长度", IdOf(true, row, 0)));
      g->AddSubItem(Num("数量", r.size() > 1 ? r[1] : -1, "可用的根数, -1为不限", IdOf(true, row, 1)));
      g->AddSubItem(Num("单价(元/m)", r.size() > 2 ? r[2] : 0, "每米的价格", IdOf(true, row, 2)));
      list.AddProperty(std::move(g));
    }
    for (std::size_t i = 0; i < d.pieces.size(); ++i) {
      const auto& r = d.pieces[i];
      auto g = std::make_unique<CQUNPProp>("加工杆件" + std::to_string(i + 1));
      const int row = static_cast<int>(i);
      g->AddSubItem(Num("长度(mm)", r.size() > 0 ? r[0] : 0, "加工杆件的长度", IdOf(false, row, 0)));
      g->AddSubItem(Num("数量", r.size() > 1 ? r[1] : 0, "需要的根数", IdOf(false, row, 1)));
      list.AddProperty(std::move(g));
    }
  }
};

// ---------------------------------------------------------------------------------------------
class GlassOptimAdaptor : public OptimAdaptor<GlassOptimAdaptor, CXGlassOptim> {
 public:
  static constexpr const char* kKind = "(板材优化)";
  struct Data {
    QUNGlassDataArray sheets, pieces;
    double gap = 0;
    bool orient = false;
  };

  static Data Read(const CXGlassOptim& item) {
    Data d;
    item.m_problem.GetOriEleData(d.sheets);
    item.m_problem.GetElementData(d.pieces);
    d.gap = item.m_problem.GetGapData();
    d.orient = item.m_problem.GetHasOrient();
    return d;
  }

  // Follows the same rules as for bars, but on arrays of records with fixed fields, so no row ever
  // has to grow.
  static bool Apply(Data& d, const CQUNPProp& item) {
    const double v = item.GetNumber();
    switch (item.GetData()) {
      case kGap: d.gap = v; return true;
      // Anything other than the yes text counts as no. The entry allows no typing, so its value
      // comes from the two options.
      case kOrient: d.orient = item.GetValueText() == kYes; return true;
      case kStockRows:
      case kPieceRows: {
        if (!ValidRowCount(item, v)) return false;
        const bool sheets = item.GetData() == kStockRows;
        QUNGlassDataArray& a = sheets ? d.sheets : d.pieces;
        // Starting values for added rows only; rows that remain keep what they hold.
        const GLASSDATA fresh = sheets ? GLASSDATA{2440, 3660, -1, 0} : GLASSDATA{1000, 1000, 1, 0};
        const int n = static_cast<int>(v);
        while (a.length() > n) a.removeLast();
        while (a.length() < n) a.append(fresh);
        return true;
      }
      default: break;
    }
    const RowField f = FieldOf(item.GetData());
    QUNGlassDataArray& a = f.stock ? d.sheets : d.pieces;
    // Also catches the row of -1 that an id outside both ranges gives.
    if (!a.isValid(f.row)) return true;
    GLASSDATA& r = a[f.row];
    // The field numbers must match those passed to IdOf in FillPropList, or an edit would land in
    // another field.
    switch (f.field) {
      case 0: r.width = v; break;
      case 1: r.height = v; break;
      case 2:
        // A count is a whole number of pieces or sheets; a fraction would be cut off unseen.
        if (v != std::floor(v) || !std::isfinite(v)) return adaptors::Refuse(item, "数量必须是整数");
        r.count = static_cast<int>(v);
        break;
      case 3: r.price = v; break;
      default: break;
    }
    return true;
  }

  static void Check(const Data& d) { cutplan::CheckGlassInput(d.sheets, d.pieces, d.gap, d.orient); }

  static void Store(CXGlassOptim& item, const Data& d) {
    item.m_problem.SetOriData(d.sheets);
    item.m_problem.SetElementData(d.pieces);
    item.m_problem.SetGapData(d.gap);
    item.m_problem.SetHasOrient(d.orient);
  }

  void FillPropList(QUNWPropListEx& list, int) override {
    CXGlassOptim* item = GetItem();
    if (!item) return;
    const Data d = Read(*item);
    auto head = Head(kGlassOptimGroup, *item);
    head->AddSubItem(Num("玻璃间隙(mm)", d.gap, "相邻两块玻璃之间的切割间隙", kGap));
    auto orient = std::make_unique<CQUNPProp>(CQUNPProp::kChoice, "考虑方向", d.orient ? kYes : kNo,
                                              "玻璃是否有方向(是: 排料时不能旋转)", kOrient);
    orient->AddOption(kNo);
    orient->AddOption(kYes);
    // Leaves only the two options to choose from, which Apply relies on when it compares the text.
    orient->AllowEdit(false);
    head->AddSubItem(std::move(orient));
    head->AddSubItem(Num("原片种类数", d.sheets.length(), "原片玻璃的种类数", kStockRows));
    head->AddSubItem(Num("玻璃种类数", d.pieces.length(), "需要加工的玻璃种类数", kPieceRows));
    list.AddProperty(std::move(head));
    for (int i = 0; i < d.sheets.length(); ++i) {
      const GLASSDATA r = d.sheets[i];
      auto g = std::make_unique<CQUNPProp>("原片" + std::to_string(i + 1));
      g->AddSubItem(Num("宽度(mm)", r.width, "原片的宽度", IdOf(true, i, 0)));
      g->AddSubItem(Num("高度(mm)", r.height, "原片的高度", IdOf(true, i, 1)));
      g->AddSubItem(Num("数量", r.count, "可用的片数, -1为不限", IdOf(true, i, 2)));
      g->AddSubItem(Num("单价(元/m²)", r.price, "每平方米的价格", IdOf(true, i, 3)));
      list.AddProperty(std::move(g));
    }
    // Pieces have no price entry, so field 3 is used for sheets only.
    for (int i = 0; i < d.pieces.length(); ++i) {
      const GLASSDATA r = d.pieces[i];
      auto g = std::make_unique<CQUNPProp>("玻璃" + std::to_string(i + 1));
      g->AddSubItem(Num("宽度(mm)", r.width, "玻璃的宽度", IdOf(false, i, 0)));
      g->AddSubItem(Num("高度(mm)", r.height, "玻璃的高度", IdOf(false, i, 1)));
      g->AddSubItem(Num("数量", r.count, "需要的片数", IdOf(false, i, 2)));
      list.AddProperty(std::move(g));
    }
  }
};

}  // namespace

// One object made at the first call and shared by everyone; the hooks in it may be empty and are
// tested before use.
OptimAdaptorHooks& OptimHooks() {
  static OptimAdaptorHooks hooks;
  return hooks;
}

// Static locals make this safe to repeat: each adaptor is registered at the first call and stays
// so until the program ends. The functions given here make a new adaptor whenever they are called.
void RegisterOptimAdaptors() {
  static const QUNAdaRC bar(CXLinearOptim::Desc(), [] { return std::make_unique<LinearOptimAdaptor>(); });
  static const QUNAdaRC glass(CXGlassOptim::Desc(), [] { return std::make_unique<GlassOptimAdaptor>(); });
}

}  // namespace pylex
