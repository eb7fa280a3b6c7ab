#pragma once
// The property adaptors of the design-check classes. Each adaptor shows one kernel class in the
// property list and applies accepted edits to it; every edit that reaches the kernel marks the
// project modified, solves the object and only then refreshes the report and the verdict items.
#include <infobridge/InfoAdaptor.h>

#include <calccore/FieldPane.h>
#include <calccore/QUNInfoBase.h>
#include <sketchlib/ValueArrays.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class CbObject;
class CXRuntimeClass;
class QUNInfoBase;
class QUNWallContext;

namespace pylex::adaptors {

// Whether the object's check point follows a limited schema (its loads are then the check
// point's, not typed per object).
bool SchemaLimited(QUNInfoBase& o);

// The module whose resources hold the icons of the program's own adaptors.
inline constexpr const char* kProgramModule = "pylex";

// One registered adaptor: its class name, the kernel class it adapts, its title and icon id, and
// the module whose resources hold that icon (the program's, or the plug-in's for its own
// adaptors; empty: none, and the adaptor has no icon).
struct AdaptorInfo {
  std::string className;
  const CXRuntimeClass* kernelClass = nullptr;
  std::string title;
  int iconId = 0;
  std::string module = kProgramModule;
};

// Registers every built adaptor with the property list's records, in the program's order (the
// expansion-gap adaptor included). Calling it again changes nothing.
void RegisterAdaptors();
// The registrations made so far, in order.
const std::vector<AdaptorInfo>& RegisteredAdaptors();
// The icon id of the object's nearest registered class; 0 when none.
int FindIcon(const CbObject* object);
// Tells the framework of an adaptor registered with the property list (each class's AdaptorInit
// does): the program's own first, then the plug-ins' with their own modules as where the icons
// live. The same class from the same module again changes nothing.
void AddAdaptorInfo(const AdaptorInfo& info);

// What the adaptors ask of the windows around the list: the program sets them; unset hooks do
// nothing (the tests and the headless runs).
struct WindowHooks {
  // The selected tree node shows a new name.
  std::function<void(const std::string&)> renameSelected;
  // A check point's calculation item was switched on (1) or off (0) for the selected node.
  std::function<void(const CXRuntimeClass*, const std::string&, int)> updateCalcItemNode;
  // The calculation items under the selected node must be listed again.
  std::function<void()> rebuildCheckNodes;
  // A message box with the error icon (unset: the kernel's window callbacks show it).
  std::function<void(const std::string&)> showError;
};
WindowHooks& Hooks();

// The result texts of a design object as the report view renders them: captions at even and
// bodies at odd positions (a step's several result lines make one body). Solves the object.
std::vector<std::string> ResultPairs(const QUNStringArray& texts, const QUNIntArray& indices);

// Text helpers of the validators.
int IndexOf(const QUNStringArray& list, const std::string& text);  // 0 when absent
// The entry at |index|; outside the list the stored index itself, so that the pane shows what the
// object holds (and marks it) instead of another entry.
std::string Entry(const QUNStringArray& list, int index);

// A verdict of a design object: a read-only item that shows whether one pass flag of the
// object's calculation holds ("满足", "不满足", or "计算出错" when a step failed). The result
// refresh rewrites every verdict of the list from the calculation it has just made, the one the
// report shows, so no verdict shows another calculation's answer.
class CVerdictProp : public CQUNPProp {
 public:
  CVerdictProp(const std::string& label, QUNInfoBase& object, std::string flag, const std::string& desc,
               std::uintptr_t data);
  const std::string& Flag() const { return flag_; }
  void Refresh(QUNInfoBase& object);

 private:
  std::string flag_;
};
std::unique_ptr<CQUNPProp> Verdict(const std::string& label, QUNInfoBase& object, const std::string& flag,
                                   const std::string& desc, std::uintptr_t data);
CQUNPProp* AddVerdict(CQUNPProp& group, const std::string& label, QUNInfoBase& object, const std::string& flag,
                      const std::string& desc, std::uintptr_t data);
// Shows every verdict of the list as the object's last calculation left it.
void RefreshVerdicts(QUNWPropListEx& list, QUNInfoBase& object);
// Whether a verdict's text is a failed check ("不满足", or "计算出错"), which the pane shows red.
bool IsFailedVerdict(const std::string& text);

// Builds a pane from items with places: groups show in the order of their first places, items
// by place, equal places in the order they were added.
class PaneBuilder {
 public:
  CQUNPProp* Add(int at, const std::string& group, std::unique_ptr<CQUNPProp> item);
  // Every item of a group made elsewhere (the items of a related object), at one place; a group
  // without items is shown empty, in the place it takes.
  void AddGroup(int at, std::unique_ptr<CQUNPProp> group);
  CQUNPProp* Verdict(int at, const std::string& group, const std::string& label, QUNInfoBase& object,
                     const std::string& flag, const std::string& desc, std::uintptr_t data);
  CQUNPProp* ReadOnly(int at, const std::string& group, const std::string& label, const std::string& value,
                      const std::string& desc, std::uintptr_t data);
  // A calculated number, read-only, to the decimals the book prints it with.
  CQUNPProp* Result(int at, const std::string& group, const std::string& label, double value, int decimals,
                    const std::string& desc, std::uintptr_t data);
  // Adds the groups to the list; the places of the items, by data id.
  std::map<std::uintptr_t, int> AddTo(QUNWPropListEx& list);
  // Puts the items into the groups the list already shows, each after the items of its group
  // whose places (|places|, which the new items join) are not after its own, as a fill would have
  // placed it. False when a group was not shown: its items are dropped.
  bool InsertInto(QUNWPropListEx& list, std::map<std::uintptr_t, int>& places);

 private:
  struct Entry {
    int at;
    std::string group;
    std::unique_ptr<CQUNPProp> item;  // null: the group alone
  };
  std::vector<Entry> entries_;
};

// The part every adaptor shares: the class's record and registration, the current object cast to
// its class, the edit entry that marks the project modified and ends with the result refresh, and
// item builders. |Self| is the adaptor class itself, whose record this is.
template <class Kernel, class Self>
class CAdaptorOf : public QUNInfoAdaptor {
 public:
  // The class's record; null until the class is registered.
  static const QUNAdaRC* Desc() { return The_Runtime_Class.get(); }
  // A new adaptor for |list|; null without a list.
  static std::unique_ptr<QUNInfoAdaptor> CreateObject(QUNWPropListEx* list) {
    return list ? std::make_unique<Self>() : nullptr;
  }
  // The adaptor as this class, or null when it is another (or none).
  static Self* Cast(const QUNAdaObject* adaptor) { return const_cast<Self*>(dynamic_cast<const Self*>(adaptor)); }
  // Registers the class for its kernel class: makes its record, through which the list creates
  // the adaptor of a selected object, and tells the framework its name, title and icon (an icon
  // resource of |module|; 0: none). Again changes nothing.
  static void AdaptorInit(const std::string& module, const char* className, const char* title, int iconId) {
    if (The_Runtime_Class) return;
    The_Runtime_Class = std::make_unique<const QUNAdaRC>(Kernel::Desc(), [] { return std::make_unique<Self>(); });
    AddAdaptorInfo({className, Kernel::Desc(), title, iconId, module});
  }

  // Takes |object| as the current object when it is of the kernel class (or derives from it);
  // otherwise answers 0 and keeps the current object.
  int IsAdaptor(CbObject* object) override {
    if (!Kernel::Cast(object)) return 0;
    SetObject(object);
    return 1;
  }
  Kernel* Current() const { return Kernel::Cast(GetObject()); }

  void FillPropList(QUNWPropListEx& list, int refresh) final {
    Kernel* o = Current();
    if (!o) return;
    if (!Fill(list, *o)) return;
    if (refresh) Refresh(list, *o);
  }
  void OnPropertyChanged(QUNWPropListEx& list, CQUNPProp& item) final {
    Kernel* o = Current();
    if (!o) return;
    Apply(list, item, *o);
    MarkModified(o);
    Refresh(list, *o);
  }

 protected:
  // Builds the items; false when nothing could be shown (the refresh is then skipped too).
  virtual bool Fill(QUNWPropListEx& list, Kernel& o) = 0;
  virtual void Apply(QUNWPropListEx& list, CQUNPProp& item, Kernel& o) = 0;
  // The result refresh: solve as the book does (the objects the schema lists before it first,
  // the schema's formulas applied), hand the texts to the report, then rewrite the verdicts.
  virtual void Refresh(QUNWPropListEx& list, Kernel& o) {
    QUNStringArray texts(0, 8);
    QUNIntArray styles(0, 8);
    if constexpr (std::is_base_of_v<QUNInfoBase, Kernel>) {
      o.GetResultTextEX(texts, styles, 1, 1);
    } else if constexpr (requires { o.GetResultText(texts, styles, 1, 1); }) {
      o.GetResultText(texts, styles, 1, 1);
    }
    list.StartViewRefresh(ResultPairs(texts, styles));
    if constexpr (std::is_base_of_v<QUNInfoBase, Kernel>) RefreshVerdicts(list, o);
    ChangeCalcInfo(list, o);
  }
  virtual void ChangeCalcInfo(QUNWPropListEx&, Kernel&) {}
  static void MarkModified(CbObject* o);

 private:
  // Made by the first AdaptorInit and kept for the whole run.
  inline static std::unique_ptr<const QUNAdaRC> The_Runtime_Class;
};

void MarkProjectModified(CbObject* o);
template <class Kernel, class Self>
void CAdaptorOf<Kernel, Self>::MarkModified(CbObject* o) {
  MarkProjectModified(o);
}

// Item builders: a group, a text, a number, a closed choice (options, AllowEdit off), a read-only
// text or number.
std::unique_ptr<CQUNPProp> Group(const std::string& name);
CQUNPProp* AddText(CQUNPProp& group, const std::string& label, const std::string& value, const std::string& desc,
                   std::uintptr_t data);
CQUNPProp* AddNumber(CQUNPProp& group, const std::string& label, double value, const std::string& desc,
                     std::uintptr_t data);
CQUNPProp* AddChoice(CQUNPProp& group, const std::string& label, const std::string& value,
                     const std::vector<std::string>& options, const std::string& desc, std::uintptr_t data,
                     bool allowTyping = false);
// A closed choice of the named list's entries (calccore/FieldPane.h): the rows of a table, which a
// refused value is told it is not among.
CQUNPProp* AddListChoice(CQUNPProp& group, const std::string& label, const std::string& value, const char* list,
                         const std::string& desc, std::uintptr_t data);
CQUNPProp* AddReadOnly(CQUNPProp& group, const std::string& label, const std::string& value, const std::string& desc,
                       std::uintptr_t data);
CQUNPProp* AddReadOnly(CQUNPProp& group, const std::string& label, double value, const std::string& desc,
                       std::uintptr_t data);
// An item no calculation of its object reads: shown read-only, its description saying why, so that
// the pane offers no input that changes nothing. The items of |group| with those data ids.
void ShowNotRead(CQUNPProp& item, const std::string& why);
void ShowNotRead(CQUNPProp& group, std::initializer_list<std::uintptr_t> ids, const std::string& why);
// A calculated number, read-only, shown to the decimals the book prints it with.
CQUNPProp* AddResult(CQUNPProp& group, const std::string& label, double value, int decimals, const std::string& desc,
                     std::uintptr_t data);
// A calculated value read back as text, to that many decimals when it is a number (a number and a
// unit, "16.9412kN", gives the number alone); any other text (计算出错) as it stands.
std::string Rounded(const std::string& text, int decimals);
std::vector<std::string> Options(const QUNStringArray& list, int count = -1);
// The materials and grades offered by the choice items, named as the design objects store them
// ("kind-grade", the form the calculations and the books read), in the strength tables' order:
// 混凝土-C30; 钢-Q235 (cold-formed sections left out); 锚筋-HRB400; 铝-6063-T5 then 钢-Q235 (brackets,
// clamps, rods); C级普通螺栓-4.8级 and 不锈钢螺栓-A2-70; 碳钢锚栓-5.8级, 不锈钢锚栓-A2-70 and
// 后切底锚栓-8.8级.
std::vector<std::string> ConcreteNames();
std::vector<std::string> SteelNames();
std::vector<std::string> RebarNames();
std::vector<std::string> SlotMaterialNames();
std::vector<std::string> BoltNames();
std::vector<std::string> AnchorNames();
// Sets the value of the list's item with that data id, when the list holds it.
void SetItem(QUNWPropListEx& list, std::uintptr_t data, const std::string& value);
void SetItem(QUNWPropListEx& list, std::uintptr_t data, double value);
void SetOptions(CQUNPProp& item, const std::vector<std::string>& options);
// The top-level group of that name, or null.
CQUNPProp* FindGroup(QUNWPropListEx& list, const std::string& name);

// The trimmed-name rule of the name items: blank is refused ("「label」不能为空"), otherwise the
// trimmed text is the value taken.
bool ValidateName(CQUNPProp& item);
// Number rules as the checks mean them: the item's number compared as typed, no rounding. A
// refused number says which rule it breaks (the pane shows why).
enum class Rule { kPositive, kNonNegative, kNonZero, kAtLeast };
bool ValidateNumber(const CQUNPProp& item, Rule rule, double bound = 0);
// The same with any bound of the field rows' rules, the bound in the refusal with its unit.
bool ValidateNumber(const CQUNPProp& item, const calccore::Rule& rule, const std::string& unit = {});
// |ok|, or false with the refusal "「label」<rule>，<value> 不可用" for the pane to show.
bool Require(const CQUNPProp& item, bool ok, const std::string& rule);
// False with the refusal |why| for the pane to show.
bool Refuse(const CQUNPProp& item, const std::string& why);

}  // namespace pylex::adaptors
