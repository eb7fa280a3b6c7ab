#pragma once
// What the property pane shows of a field and what it takes, declared in the field's row
// (FieldTable.h, .Pane(...)): its data id, group and place, label (the program's fixed text),
// unit, description, kind, the source of its choices and the bound its value keeps. The pane's
// one generic path (pylexada/FieldAdaptor.h) fills, checks and applies every field that has them,
// so a plain input is declared once. See docs/design-objects.md.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QUNStringArray;

namespace calccore {

// What the pane offers. Automatic takes it from the member: a text is a Text (a Choice when the
// row has choices), a bool a Flag, an integer with choices a Choice of positions, any other
// number a Number (its choices then only offered, a typed value taken too).
enum class PaneKind { Automatic, Number, Choice, Text, Flag };

// The bound a value keeps, in the words the pane refuses with. Bounds are compared with the value
// as typed, no rounding.
class Rule {
 public:
  Rule() = default;                   // none
  static Rule Positive();             // > 0
  static Rule NonNegative();          // >= 0
  static Rule NonPositive();          // <= 0
  static Rule NonZero();              // != 0
  static Rule AtLeast(double bound);  // >= bound
  static Rule Above(double bound);    // > bound
  static Rule AtMost(double bound);   // <= bound
  static Rule Below(double bound);    // < bound
  // Both ends, each inclusive unless it is said to be open.
  static Rule Between(double low, double high, bool lowOpen = false, bool highOpen = false);
  // A text that is not blank; the pane takes it trimmed.
  static Rule Name();
  // The same bound, and a whole number.
  Rule Whole() const;

  bool IsName() const { return name_; }
  bool Any() const { return hasLow_ || hasHigh_ || whole_ || nonZero_ || name_; }
  bool Holds(double v) const;
  // What a value must be ("应大于0", "应不小于15 mm", "应为不小于1的整数"); empty for no bound.
  // A bound other than 0 carries |unit|.
  std::string Text(const std::string& unit = {}) const;

 private:
  bool hasLow_ = false, lowOpen_ = false, hasHigh_ = false, highOpen_ = false;
  double low_ = 0, high_ = 0;
  bool whole_ = false, nonZero_ = false, name_ = false;
};

// The lists of the database (and of the kernel) a choice names as its source, by name: the
// material and grade lists are named as the design objects store them ("kind-grade").
inline constexpr const char* kConcreteList = "混凝土强度表";     // 混凝土-C30, in table order
inline constexpr const char* kSteelList = "钢材强度表";          // 钢-Q235; cold-formed sections left out
inline constexpr const char* kRebarList = "钢筋强度表";          // 锚筋-HRB400
inline constexpr const char* kSectionMaterialList = "型材材料";  // 铝-6063-T5 (铝材强度表), then 钢-Q235
inline constexpr const char* kBoltList = "螺栓强度表";           // C级普通螺栓-4.8级, then 不锈钢螺栓-A2-70
inline constexpr const char* kAnchorList = "锚栓强度表";  // 碳钢锚栓-5.8级, 不锈钢锚栓-A2-70, 后切底锚栓-8.8级
inline constexpr const char* kBoltDiameterList = "螺栓直径";  // the kernel's 24 bolt diameters (%lg)
inline constexpr const char* kBoltMaterialList = "螺栓材料表";  // C级普通螺栓-4.8级 (bolt groups, anchor plates)
inline constexpr const char* kRivetList = "铆钉强度表";         // BL2
inline constexpr const char* kChemAnchorList = "化学锚栓类别表";
inline constexpr const char* kSealantList = "结构胶强度表";         // 硅酮结构密封胶
inline constexpr const char* kBondConcreteList = "植筋粘结强度表";  // 混凝土-C30, the grades bonded bars have
inline constexpr const char* kRodOrRebarList = "植筋钢材";          // 钢-Q235, then 锚筋-HRB400
// Each list of values that select a table row is that table's rows (calccore/TableRows.h).

// A kernel list's entries, in its order.
std::vector<std::string> ListEntries(const QUNStringArray& list);
// The entries of a named list as they are now; empty for a name no list has.
std::vector<std::string> ChoiceList(const std::string& name);
// Whether the named list holds |value|.
bool ChoiceListHolds(const std::string& name, const std::string& value);
// The table (or tables) whose rows a named list holds, as a refusal names it; empty for a list of
// the program's own.
std::string ChoiceListSource(const std::string& name);
// Adds a list or replaces the one of that name (the kernel's own are there from the start).
void RegisterChoiceList(const std::string& name, std::function<std::vector<std::string>()> list,
                        std::string source = {});

// Where a choice's entries come from: a fixed list, a named list, or a list that follows the
// object's other values (the bolt diameters of the chosen grade). The first given counts, in the
// order of: of, table, fixed.
template <class C>
struct Choices {
  std::vector<std::string> fixed = {};
  const char* table = nullptr;
  std::function<std::vector<std::string>(const C&)> of = {};
  // How many of the first entries are offered, where the others are only shown as stored (the
  // section types a member's mode takes); every entry when not given. A value selects its
  // position among all the entries.
  std::function<std::size_t(const C&)> offered = {};

  bool Any() const { return !fixed.empty() || table || of; }
  // Every entry, offered or not.
  std::vector<std::string> For(const C& o) const {
    if (of) return of(o);
    if (table) return ChoiceList(table);
    return fixed;
  }
};

// An item's label and description line.
struct Wording {
  const char* label = "";
  const char* describe = "";
};

// A field's place and behaviour in the pane. Designated initialisers in this order:
//   .Pane({.id = 224, .group = "伸缩缝基本信息", .at = 50, .label = "伸缩缝宽度(mm)", .unit = "mm",
//          .describe = "实际伸缩缝宽度(mm),不小于15mm", .rule = calccore::Rule::AtLeast(15)})
template <class C>
struct Pane {
  std::uintptr_t id = 0;  // the item's data id, one per adaptor
  const char* group = "";
  // The item's place: groups show in the order of their first places, items by place (the
  // adaptor's own items take places among them).
  int at = 0;
  const char* label = "";     // the program's fixed text, as it stands
  const char* unit = "";      // shown beside the value (not again where the label names it)
  const char* describe = "";  // the pane's description line
  PaneKind kind = PaneKind::Automatic;
  Choices<C> choices = {};
  bool typing = false;  // a choice that takes a typed value too
  Rule rule = {};
  double scale = 1;  // the member holds the shown number times this (loads kept in N, shown in kN)
  bool readOnly = false;
  std::function<bool(const C&)> shown = {};    // the item is there only while this holds
  std::function<bool(const C&)> enabled = {};  // and takes edits only while this holds
  // A bound the object's other values set: the reason a value is refused, empty when it is taken.
  std::function<std::string(const C&, double)> check = {};
  // A label and description that follow the object's other values (a glass layer's by the
  // build-up); .label and .describe where this is not given.
  std::function<Wording(const C&)> wording = {};
  // An input no calculation reads: shown read-only, its description saying why (this text), so
  // that the pane offers no input that changes nothing.
  const char* notRead = nullptr;

  Wording WordingFor(const C& o) const { return wording ? wording(o) : Wording{label, describe}; }
};

}  // namespace calccore
