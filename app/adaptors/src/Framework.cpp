/*
 * Gives the property panes their shared machinery: the list of registered adaptors with their
 * icons, the builder that arranges pane items, and helpers that make, refresh and check single
 * items. RegisterAdaptors has to run before FindIcon can give an icon for the program's classes.
 * Pane items are collected in a PaneBuilder with a place number and a group name; AddTo then
 * builds the pane, or InsertInto slips them into one already built, using the map of places AddTo
 * returned. Calculated values are later renewed by SetItem and RefreshVerdicts, and the validators
 * pass a refusal with its reason to the item's list.
 */
#include "pylexada/Adaptors.h"

#include <calccore/FieldPane.h>
#include "pylexada/Dialogs.h"

#include "pylexada/ConnectionAdaptors.h"
#include "pylexada/KernelAdaptors.h"

#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNGlassKValue.h>
#include <calccore/QUNLoadInfo.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNSchema.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <calccore/QUNWallContextObject.h>
#include <calccore/QUNBoltLink.h>
#include <calccore/QUNConnectors.h>
#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNTroughEmbeddedInfo.h>
#include <calccore/QUNEmbeddingAnchorArea.h>
#include <calccore/QUNWelding.h>
#include <calccore/QUNFixedBlock.h>
#include <calccore/QUNHoldingBlock.h>
#include <sketchlib/CbObject.h>
#include <toolbase/Trim.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pylex::adaptors {

bool SchemaLimited(QUNInfoBase& o) { return !o.LoadsTyped(); }

namespace {

// The list is a local static, built on first use, so an adaptor that registers during start-up
// finds it ready whatever the order of initialisation.
std::vector<AdaptorInfo>& Infos() {
  static std::vector<AdaptorInfo> i;
  return i;
}

}  // namespace

void RegisterAdaptors() {
  // The program's order; each class registers once, so calling this again changes nothing.
  const std::string module = kProgramModule;
  CWContextAdaptor::AdaptorInit(module, "CWContextAdaptor", "(工程名称)", 156);
  CWBaseStructAdaptor::AdaptorInit(module, "CWBaseStructAdaptor", "(产品信息)", 154);
  CWCheckPointAdaptor::AdaptorInit(module, "CWCheckPointAdaptor", "(强度计算信息)", 157);
  CProjectInfoAdaptor::AdaptorInit(module, "CProjectInfoAdaptor", "计算依据及工程说明", 242);
  CGlassInfoAdaptor::AdaptorInit(module, "CGlassInfoAdaptor", "玻璃信息", 173);
  CStandPoleInfoAdaptor::AdaptorInit(module, "CStandPoleInfoAdaptor", "立柱信息", 174);
  CMConnectorAdaptor::AdaptorInit(module, "CMConnectorAdaptor", "立柱与主结构连接信息", 176);
  CEmArchorAreaAdaptor::AdaptorInit(module, "CEmArchorAreaAdaptor", "预埋件信息", 179);
  CFixedBlockInfoAdaptor::AdaptorInit(module, "CFixedBlockInfoAdaptor", "固定压块信息", 241);
  CBeamInfoAdaptor::AdaptorInit(module, "CBeamInfoAdaptor", "横梁信息", 175);
  CSubConnectorAdaptor::AdaptorInit(module, "CSubConnectorAdaptor", "横梁连接件信息", 177);
  CWallKValueAdaptor::AdaptorInit(module, "CWallKValueAdaptor", "玻璃U值计算", 276);
  CBoltAnchorAdaptor::AdaptorInit(module, "CBoltAnchorAdaptor", "后置埋件信息", 270);
  CLoadInfoAdaptor::AdaptorInit(module, "CLoadInfoAdaptor", "荷载计算相关信息", 300);
  CStabFactorInfoAdaptor::AdaptorInit(module, "CStabFactorInfoAdaptor", "稳定系数计算信息", 306);
  CWaterSealInfoAdaptor::AdaptorInit(module, "CWaterSealInfoAdaptor", "水密性能信息", 312);
  CTroughEmbededAdaptor::AdaptorInit(module, "CTroughEmbededAdaptor", "槽式埋件信息", 313);
  CChemicalBoltAdaptor::AdaptorInit(module, "CChemicalBoltAdaptor", "化学植筋信息", 316);
  CExpandAnchorBoltAdaptor::AdaptorInit(module, "CExpandAnchorBoltAdaptor", "锚栓信息", 179);
  CChmAnchorBoltAdaptor::AdaptorInit(module, "CChmAnchorBoltAdaptor", "锚栓信息", 179);
  CWeldingNMVAdaptor::AdaptorInit(module, "CWeldingNMVAdaptor", "端焊缝信息", 256);
  CLinkPoleAdaptor::AdaptorInit(module, "CLinkPoleAdaptor", "端接杆件计算", 337);
  CLinkPoleWeldAdaptor::AdaptorInit(module, "CLinkPoleWeldAdaptor", "端部焊接计算", 256);
  // Registered so that expansion gaps can be edited in the pane; it has no icon of its own.
  CRetractileGapAdaptor::AdaptorInit(module, "CRetractileGapAdaptor", "伸缩缝信息", 0);
  // The setting block and the sound insulation have their panes too (what they cannot take from
  // the check point is typed there); no icons of their own either.
  CHoldingBlockAdaptor::AdaptorInit(module, "CHoldingBlockAdaptor", "玻璃托块信息", 0);
  CAntiNoiseAdaptor::AdaptorInit(module, "CAntiNoiseAdaptor", "隔音计算信息", 0);
}

const std::vector<AdaptorInfo>& RegisteredAdaptors() { return Infos(); }

// Walks from the object's own class up through its bases, so a derived class without an adaptor
// takes the icon of its nearest registered ancestor. A registered class with icon 0 ends the
// search there, and its bases are not asked. When one class is registered by two modules, the
// earlier registration wins.
int FindIcon(const CbObject* object) {
  if (!object) return 0;
  for (const CXRuntimeClass* c = object->IsA(); c; c = c->GetBaseClass())
    for (const auto& info : Infos())
      if (info.kernelClass == c) return info.iconId;
  return 0;
}

// The class keeps its record itself (a plug-in's factory is the plug-in's code); the framework
// only learns what the trees and the icon list need.
void AddAdaptorInfo(const AdaptorInfo& info) {
  // A duplicate means the same kernel class from the same module. Another module may register the
  // same class again, and both records then stay in the list.
  for (const auto& i : Infos())
    if (i.kernelClass == info.kernelClass && i.module == info.module) return;
  Infos().push_back(info);
}

// One set for the whole process, handed out by reference: what is assigned through it is what
// later callers see.
WindowHooks& Hooks() {
  static WindowHooks hooks;
  return hooks;
}

DialogRunners& Dialogs() {
  static DialogRunners runners;
  return runners;
}

std::string ProSldSelection::Text() const { return desc + "(" + std::to_string(id) + ")"; }

// Turns the flat result texts into caption and text pairs, so the output has an even length. An
// index of -1 marks a caption, and the texts after it are joined without a separator. For example,
// texts A, b, c with indices -1, 0, 0 give "A", "bc".
std::vector<std::string> ResultPairs(const QUNStringArray& texts, const QUNIntArray& indices) {
  std::vector<std::string> out;
  for (int i = 0; i < texts.length(); ++i) {
    const bool caption = i < indices.length() && indices[i] == -1;
    // Texts that come before the first caption get an empty caption, which keeps the pairing
    // intact. A text without an index counts as body text.
    if (caption || out.empty()) {
      out.push_back(caption ? texts[i] : std::string());
      // This empty second half is what the following texts are appended to; a caption with no text
      // after it keeps it empty.
      out.emplace_back();
    }
    if (!caption) out.back() += texts[i];
  }
  return out;
}

// A text that is not in the list gives 0, the same as the first entry, so the result cannot tell a
// caller whether the text was found.
int IndexOf(const QUNStringArray& list, const std::string& text) {
  for (int i = 0; i < list.length(); ++i)
    if (list[i] == text) return i;
  return 0;
}

// An index outside the list is shown as its own number, so with three entries index 5 reads "5".
std::string Entry(const QUNStringArray& list, int index) {
  return index >= 0 && index < list.length() ? list[index] : std::to_string(index);
}

// The object may be the project itself or a member that knows its project. With neither, or with a
// member that has no project, nothing is marked.
void MarkProjectModified(CbObject* o) {
  QUNWallContext* project = QUNWallContext::Cast(o);
  if (!project)
    if (auto* member = dynamic_cast<QUNWallContextObject*>(o)) project = member->GetQUNWallContext();
  if (project) project->SetModified(true);
}

// The match is exact, and a calculation error counts as a failure just like an unmet requirement.
// These texts must stay the same as those GetCheckResult returns, or the alert no longer shows.
bool IsFailedVerdict(const std::string& text) { return text == "不满足" || text == "计算出错"; }

// The base class is initialised before flag_, so the verdict is read while flag still holds its
// text; only then is it moved into the member, where Refresh needs it.
CVerdictProp::CVerdictProp(const std::string& label, QUNInfoBase& object, std::string flag, const std::string& desc,
                           std::uintptr_t data)
    : CQUNPProp(kText, label, object.GetCheckResult(flag), desc, data), flag_(std::move(flag)) {
  AllowEdit(false);
  Enable(false);
  SetAlert(IsFailedVerdict(GetValueText()));
}

// Text and alert are set together, so a verdict that changes from failed to met also loses its
// alert.
void CVerdictProp::Refresh(QUNInfoBase& object) {
  const std::string verdict = object.GetCheckResult(flag_);
  SetValue(verdict);
  SetAlert(IsFailedVerdict(verdict));
}

// The item lives on the heap, so the returned pointer stays good while entries_ grows, and callers
// can go on setting the item up, as with a unit.
CQUNPProp* PaneBuilder::Add(int at, const std::string& group, std::unique_ptr<CQUNPProp> item) {
  entries_.push_back({at, group, std::move(item)});
  return entries_.back().item.get();
}

void PaneBuilder::AddGroup(int at, std::unique_ptr<CQUNPProp> group) {
  // An entry without an item only opens the group, so that an empty group still gets its heading
  // in AddTo.
  if (group->GetSubItemsCount() == 0) entries_.push_back({at, group->GetName(), nullptr});
  // The group's children leave it one by one, first to last.
  while (group->GetSubItemsCount() > 0) {
    // Taking out the first child moves the next one to index 0. All children share one place
    // number, and the stable sorts later keep them in this order.
    CQUNPProp* first = group->GetSubItem(0);
    Add(at, group->GetName(), group->TakeSubItem(first));
  }
}

CQUNPProp* PaneBuilder::Verdict(int at, const std::string& group, const std::string& label, QUNInfoBase& object,
                                const std::string& flag, const std::string& desc, std::uintptr_t data) {
  // The full qualification is needed because this member hides the free function of the same name.
  return Add(at, group, pylex::adaptors::Verdict(label, object, flag, desc, data));
}

CQUNPProp* PaneBuilder::ReadOnly(int at, const std::string& group, const std::string& label, const std::string& value,
                                 const std::string& desc, std::uintptr_t data) {
  auto item = std::make_unique<CQUNPProp>(CQUNPProp::kText, label, value, desc, data);
  item->AllowEdit(false);
  item->Enable(false);
  return Add(at, group, std::move(item));
}

CQUNPProp* PaneBuilder::Result(int at, const std::string& group, const std::string& label, double value, int decimals,
                               const std::string& desc, std::uintptr_t data) {
  // The number itself is kept and only its display is limited by SetDecimals, unlike Rounded,
  // which returns a shortened text.
  auto item = std::make_unique<CQUNPProp>(label, value, desc, data);
  item->AllowEdit(false);
  item->Enable(false);
  item->SetDecimals(decimals);
  return Add(at, group, std::move(item));
}

// Sorts the items by place and gathers them by group name. The groups appear in the order of their
// lowest place: with group A at 50 and 70 and group B at 60, A comes first and holds both its
// items. The builder is empty afterwards, and the returned map, keyed by item data, is what
// InsertInto needs.
std::map<std::uintptr_t, int> PaneBuilder::AddTo(QUNWPropListEx& list) {
  // The sort must be stable so that items with equal places keep the order in which they were
  // added.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.at < b.at; });
  std::map<std::uintptr_t, int> places;
  std::vector<std::unique_ptr<CQUNPProp>> groups;
  for (Entry& e : entries_) {
    auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x->GetName() == e.group; });
    if (g == groups.end()) {
      groups.push_back(Group(e.group));
      g = groups.end() - 1;
    }
    if (!e.item) continue;
    // The data id has to be read before the item is moved into its group on the next line.
    places[e.item->GetData()] = e.at;
    (*g)->AddSubItem(std::move(e.item));
  }
  entries_.clear();
  for (auto& g : groups) list.AddProperty(std::move(g));
  return places;
}

// Adds items to groups that already exist in the list. It creates no group: items whose group is
// missing are dropped, and the false result tells the caller that the pane is not complete.
bool PaneBuilder::InsertInto(QUNWPropListEx& list, std::map<std::uintptr_t, int>& places) {
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.at < b.at; });
  bool all = true;
  for (Entry& e : entries_) {
    CQUNPProp* group = FindGroup(list, e.group);
    if (!group) {
      all = false;
      continue;
    }
    if (!e.item) continue;
    // The new item goes behind the last sibling whose place is not greater than its own. With
    // siblings at 50, 53 and 54, an item at 51 gets position 1. Siblings without a known place are
    // passed over, and with no lower place the item goes first.
    int position = 0;
    for (int i = 0; i < group->GetSubItemsCount(); ++i) {
      auto at = places.find(group->GetSubItem(i)->GetData());
      if (at != places.end() && at->second <= e.at) position = i + 1;
    }
    // Recorded at once, so that later entries of this same call are placed relative to this item
    // too.
    places[e.item->GetData()] = e.at;
    group->InsertSubItemAt(std::move(e.item), position);
  }
  entries_.clear();
  return all;
}

std::unique_ptr<CQUNPProp> Verdict(const std::string& label, QUNInfoBase& object, const std::string& flag,
                                   const std::string& desc, std::uintptr_t data) {
  return std::make_unique<CVerdictProp>(label, object, flag, desc, data);
}

CQUNPProp* AddVerdict(CQUNPProp& group, const std::string& label, QUNInfoBase& object, const std::string& flag,
                      const std::string& desc, std::uintptr_t data) {
  return group.AddSubItem(Verdict(label, object, flag, desc, data));
}

// Verdict items are recognised by their type, and each one knows its own flag, so no list of ids
// has to be kept. All are read from the one object given.
void RefreshVerdicts(QUNWPropListEx& list, QUNInfoBase& object) {
  for (CQUNPProp* item : list.GetDisplayItems())
    if (auto* verdict = dynamic_cast<CVerdictProp*>(item)) verdict->Refresh(object);
}

std::unique_ptr<CQUNPProp> Group(const std::string& name) { return std::make_unique<CQUNPProp>(name); }

CQUNPProp* AddText(CQUNPProp& group, const std::string& label, const std::string& value, const std::string& desc,
                   std::uintptr_t data) {
  return group.AddSubItem(std::make_unique<CQUNPProp>(CQUNPProp::kText, label, value, desc, data));
}

CQUNPProp* AddNumber(CQUNPProp& group, const std::string& label, double value, const std::string& desc,
                     std::uintptr_t data) {
  return group.AddSubItem(std::make_unique<CQUNPProp>(label, value, desc, data));
}

// Unless allowTyping is set, the value can only be picked from the options and not typed.
CQUNPProp* AddChoice(CQUNPProp& group, const std::string& label, const std::string& value,
                     const std::vector<std::string>& options, const std::string& desc, std::uintptr_t data,
                     bool allowTyping) {
  auto* item = group.AddSubItem(std::make_unique<CQUNPProp>(CQUNPProp::kChoice, label, value, desc, data));
  for (const auto& o : options) item->AddOption(o);
  item->AllowEdit(allowTyping);
  return item;
}

CQUNPProp* AddListChoice(CQUNPProp& group, const std::string& label, const std::string& value, const char* list,
                         const std::string& desc, std::uintptr_t data) {
  CQUNPProp* item = AddChoice(group, label, value, calccore::ChoiceList(list), desc, data);
  item->SetSource(calccore::ChoiceListSource(list));
  return item;
}

CQUNPProp* AddReadOnly(CQUNPProp& group, const std::string& label, const std::string& value, const std::string& desc,
                       std::uintptr_t data) {
  auto* item = AddText(group, label, value, desc, data);
  item->AllowEdit(false);
  item->Enable(false);
  return item;
}

CQUNPProp* AddReadOnly(CQUNPProp& group, const std::string& label, double value, const std::string& desc,
                       std::uintptr_t data) {
  auto* item = AddNumber(group, label, value, desc, data);
  item->AllowEdit(false);
  item->Enable(false);
  return item;
}

// The item stays visible but locked, with the reason added to its description. Each call appends
// again, so call it once per item.
void ShowNotRead(CQUNPProp& item, const std::string& why) {
  item.AllowEdit(false);
  item.Enable(false);
  item.SetDescription(item.GetDescription() + "（不参与计算：" + why + "）");
}

// Looks only at the group's direct children; ids that are not among them are ignored.
void ShowNotRead(CQUNPProp& group, std::initializer_list<std::uintptr_t> ids, const std::string& why) {
  for (int i = 0; i < group.GetSubItemsCount(); ++i)
    if (std::find(ids.begin(), ids.end(), group.GetSubItem(i)->GetData()) != ids.end())
      ShowNotRead(*group.GetSubItem(i), why);
}

CQUNPProp* AddResult(CQUNPProp& group, const std::string& label, double value, int decimals, const std::string& desc,
                     std::uintptr_t data) {
  CQUNPProp* item = AddReadOnly(group, label, value, desc, data);
  item->SetDecimals(decimals);
  return item;
}

// Text that does not begin with a finite number comes back unchanged, so a message in place of a
// result survives. Anything behind the number is dropped: "12.6 Pa" with 0 decimals becomes "13".
std::string Rounded(const std::string& text, int decimals) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v)) return text;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// A negative count, or one larger than the list, means the whole list.
std::vector<std::string> Options(const QUNStringArray& list, int count) {
  std::vector<std::string> out;
  const int n = count < 0 || count > list.length() ? list.length() : count;
  for (int i = 0; i < n; ++i) out.push_back(list[i]);
  return out;
}

// An id that is not in the list is skipped, so a caller may update items that are shown only at
// times, as the glass pane does with the inner and middle layers' stresses.
void SetItem(QUNWPropListEx& list, std::uintptr_t data, const std::string& value) {
  if (CQUNPProp* item = list.FindItemByData(data)) item->SetValue(value);
}

void SetItem(QUNWPropListEx& list, std::uintptr_t data, double value) {
  if (CQUNPProp* item = list.FindItemByData(data)) item->SetValue(value);
}

void SetOptions(CQUNPProp& item, const std::vector<std::string>& options) { item.SetOptions(options); }

// Compares the top-level properties only and returns the first with that name, or null.
CQUNPProp* FindGroup(QUNWPropListEx& list, const std::string& name) {
  for (int i = 0; i < list.GetPropertyCount(); ++i)
    if (list.GetProperty(i)->GetName() == name) return list.GetProperty(i);
  return nullptr;
}

// Spaces around the name are removed and the item rewritten only if that changed it; a name made
// of spaces alone counts as empty and is refused.
bool ValidateName(CQUNPProp& item) {
  const std::string typed = item.GetValueText();
  const std::string trimmed(toolbase::Trim(typed));
  if (trimmed.empty()) return Refuse(item, "「" + item.GetName() + "」不能为空");
  if (trimmed != typed) item.SetValue(trimmed);
  return true;
}

// Items that are not numbers pass unchecked. The bound is used by kAtLeast alone, and a value
// equal to it is accepted.
bool ValidateNumber(const CQUNPProp& item, Rule rule, double bound) {
  if (item.GetKind() != CQUNPProp::kNumber) return true;
  const double v = item.GetNumber();
  switch (rule) {
    case Rule::kPositive: return Require(item, v > 0, "应大于0");
    case Rule::kNonNegative: return Require(item, v >= 0, "不能为负数");
    case Rule::kNonZero: return Require(item, v != 0, "不能为0");
    case Rule::kAtLeast: return Require(item, v >= bound, "应不小于" + CQUNPProp::FormatDouble(bound));
  }
  return true;
}

bool ValidateNumber(const CQUNPProp& item, const calccore::Rule& rule, const std::string& unit) {
  if (item.GetKind() != CQUNPProp::kNumber) return true;
  // The rule's text is only put together when the value breaks the rule.
  return rule.Holds(item.GetNumber()) || Require(item, false, rule.Text(unit));
}

// Builds the message from the item's name, the rule and the typed value: -5 in an item named X坐标
// that must be positive gives 「X坐标」应大于0，-5 不可用. An item outside any list yields plain false, with
// no message.
bool Require(const CQUNPProp& item, bool ok, const std::string& rule) {
  if (ok) return true;
  const std::string why = "「" + item.GetName() + "」" + rule + "，" + item.GetValueText() + " 不可用";
  return item.GetList() ? item.GetList()->Refuse(why) : false;
}

bool Refuse(const CQUNPProp& item, const std::string& why) { return item.GetList() ? item.GetList()->Refuse(why) : false; }

}  // namespace pylex::adaptors
