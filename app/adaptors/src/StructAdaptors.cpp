// The adaptors of a wall structure, a check point and the project information.
#include "pylexada/KernelAdaptors.h"

#include <calccore/FieldPane.h>
#include "pylexada/MemberItems.h"

#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNLoadInfo.h>
#include <calccore/QUNSchema.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallStruct.h>
#include <sketchlib/MaterialStrength.h>

namespace pylex::adaptors {

namespace {

constexpr const char* kMaterialVLabel = "立柱材料";
constexpr const char* kMaterialVDesc = "立柱材料类别";
const std::vector<std::string> kSwitch{"不计算", "计算"};

// Call it after the object has its new name, since the title passed in is built from that name.
void Rename(QUNWPropListEx& list, const std::string& name, const std::string& title) {
  if (Hooks().renameSelected) Hooks().renameSelected(name);
  list.SetComboDescription(title);
}

// Empty report: structures and check points list no results of their own.
void RefreshEmpty(QUNWPropListEx& list) { list.StartViewRefresh({}); }

}  // namespace

// ---- wall structure

std::string CWBaseStructAdaptor::GetDescription() const {
  // With no current object the title is an empty string.
  QUNWallStruct* o = Current();
  return o ? o->GetName() + "(产品信息)" : std::string();
}

std::vector<std::string> CWBaseStructAdaptor::Materials(QUNWallStruct&) {
  // Aluminium by alloy and temper and steel, as the members store them: the materials whose
  // strengths the member checks read (timber and plastics have none there).
  return SlotMaterialNames();
}

bool CWBaseStructAdaptor::Fill(QUNWPropListEx& list, QUNWallStruct& o) {
  auto product = Group("产品信息");
  AddText(*product, "产品名称", o.GetName(), "当前产品的标题，作为输出的主标题，产品名称不能为空!", kName);
  auto structure = Group("产品结构信息");
  QUNStringArray types(0, 8), walls(0, 8);
  QUNWallStruct::GetStructList(types);
  // The wall types on offer depend on the structure type, so the list is asked for with the
  // object's current one.
  QUNWallStruct::GetWallTypeList(o.GetStructType(), walls);
  AddChoice(*structure, "产品类别", o.GetStructType(), Options(types),
            "产品的类别，用于限制产品的具体结构以及使用材料、计算方法", kStructType);
  AddChoice(*structure, "产品结构", o.GetWallType(), Options(walls), "产品的具体结构", kWallType);
  auto material = Group("材料信息");
  const auto materials = Materials(o);
  const std::string source = calccore::ChoiceListSource(calccore::kSectionMaterialList);
  AddChoice(*material, kMaterialVLabel, o.GetMaterialVertical(), materials, kMaterialVDesc, kMaterialV)
      ->SetSource(source);
  AddChoice(*material, "横梁材料", o.GetMaterialHorizontal(), materials, "横梁的材料类别", kMaterialH)
      ->SetSource(source);
  // The groups are moved into the list here, so their pointers are empty afterwards and items must
  // be added before this point.
  list.AddProperty(std::move(product));
  list.AddProperty(std::move(structure));
  list.AddProperty(std::move(material));
  return true;
}

bool CWBaseStructAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  return item.GetData() == kName ? ValidateName(item) : true;
}

void CWBaseStructAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNWallStruct& o) {
  const std::string text = item.GetValueText();
  switch (item.GetData()) {
    case kName:
      o.SetName(text);
      Rename(list, o.GetName(), GetDescription());
      return;
    case kMaterialV:
      o.SetMaterialVertical(text);
      // Tests what the object now holds, not the typed text. The link runs one way: "铝" for the
      // mullion sets the transom too, but a transom edit never changes the mullion.
      if (o.GetMaterialVertical() == "铝") {
        o.SetMaterialHorizontal("铝");
        SetItem(list, kMaterialH, "铝");
      }
      return;
    case kMaterialH: o.SetMaterialHorizontal(text); return;
    // Only the two structure choices go on past the switch, because both may change the materials
    // and loads that fit.
    case kStructType:
    case kWallType: break;
    default: return;
  }
  if (item.GetData() == kStructType) {
    o.SetStructType(text);
    QUNStringArray walls(0, 8);
    QUNWallStruct::GetWallTypeList(o.GetStructType(), walls);
    // The old wall type may not exist under the new structure type, so the first one offered is
    // taken. The item gets its new options before its new value.
    if (walls.length() > 0) {
      o.SetWallType(walls[0]);
      if (CQUNPProp* wall = list.FindItemByData(kWallType)) {
        SetOptions(*wall, Options(walls));
        wall->SetValue(walls[0]);
      }
    }
  } else {
    o.SetWallType(text);
  }
  // The materials the new structure offers; the mullion keeps its material when it is offered
  // (else takes the first) and the transom follows it.
  const auto materials = Materials(o);
  if (CQUNPProp* v = list.FindItemByData(kMaterialV)) {
    SetOptions(*v, materials);
    if (item.GetData() == kStructType) {
      v->SetName(kMaterialVLabel);
      v->SetDescription(kMaterialVDesc);
    }
  }
  // Index 0 stands when no name matches. With materials A, B, C, a mullion of C gives 2 and stays
  // C, while an unlisted one becomes A.
  std::size_t at = 0;
  for (std::size_t i = 0; i < materials.size(); ++i)
    if (materials[i] == o.GetMaterialVertical()) at = i;
  if (!materials.empty()) o.SetMaterialVertical(materials[at]);
  SetItem(list, kMaterialV, o.GetMaterialVertical());
  if (CQUNPProp* h = list.FindItemByData(kMaterialH)) SetOptions(*h, materials);
  // The transom is overwritten even if its own material is still offered.
  o.SetMaterialHorizontal(o.GetMaterialVertical());
  SetItem(list, kMaterialH, o.GetMaterialHorizontal());
  // Comes last because it reads the schema of the structure as it now stands.
  RemoveUnlistedLoads(&o);
}

// Deletes from every check point the load objects whose class the structure's schema does not
// list; objects that are not loads stay. With no schema nothing counts as listed, so all loads go.
// A null structure skips the deletion, but the check nodes are still rebuilt.
void CWBaseStructAdaptor::RemoveUnlistedLoads(QUNWallStruct* structure) {
  if (structure) {
    QUNSchemaBase* schema = structure->GetQUNSchemaBase();
    QUNWallStruct::QUNWallCheckIterator checks(structure);
    while (QUNWallCheck* check = ++checks) {
      QUNWallCheck::QUNInfoBaseIterator objects(check);
      while (QUNInfoBase* object = ++objects)
        if (object->IsKindOf(QUNLoadInfo::Desc()) && !(schema && schema->GetHasClass(object->IsA(), "")))
          delete object;  // the kernel unlinks it and moves the live iterators past it
    }
  }
  if (Hooks().rebuildCheckNodes) Hooks().rebuildCheckNodes();
}

void CWBaseStructAdaptor::Refresh(QUNWPropListEx& list, QUNWallStruct&) { RefreshEmpty(list); }

// ---- check point

std::string CWCheckPointAdaptor::GetDescription() const {
  QUNWallCheck* o = Current();
  return o ? o->GetName() + "(强度计算信息)" : std::string();
}

namespace {

// Null when the check point belongs to no structure; callers must test for it.
QUNSchemaBase* SchemaOf(QUNWallCheck& o) {
  QUNWallStruct* s = o.GetQUNWallStruct();
  return s ? s->GetQUNSchemaBase() : nullptr;
}

// The sequences count from 1. The names may be fewer than the classes: with five classes and three
// names, k = 4 gives an empty name.
std::string NameAt(const QUNSchemaBase& schema, int k) {
  const auto& names = schema.GetClassnameSequence();
  return k <= names.Length() ? names.Value(k) : std::string();
}

}  // namespace

bool CWCheckPointAdaptor::Fill(QUNWPropListEx& list, QUNWallCheck& o) {
  auto info = Group("强度计算信息");
  AddText(*info, "强度计算说明", o.GetName(), "当前产品的强度计算位置说明，不能为空!", kName);
  auto calc = Group("计算信息");
  if (QUNSchemaBase* schema = SchemaOf(o)) {
    const auto& classes = schema->GetClassSequence();
    // Each switch carries kFirstItem + k as its data, and Apply subtracts kFirstItem to find the
    // class again. Both must therefore walk the same class sequence.
    for (int k = 1; k <= classes.Length(); ++k) {
      const CXRuntimeClass* cls = classes.Value(k);
      const std::string name = NameAt(*schema, k);
      QUNInfoBase* object = o.GetTheObject(cls, name);
      if (!object)  // the schema gained a class since the check point was made
        object = QUNInfoBase::Cast(name.empty() ? cls->CreateObject(&o) : cls->CreateObject(&o, name.c_str()));
      if (!object) continue;  // a class that cannot be made here shows no switch
      // A check point without calculation info shows its switches as off.
      const bool on = o.GetQUNSchemaCalcInfo() && o.GetQUNSchemaCalcInfo()->GetHasClass(cls, name);
      AddChoice(*calc, object->GetDesc(), kSwitch[on ? 1 : 0], kSwitch, object->GetCalcDesc(),
                kFirstItem + static_cast<std::uintptr_t>(k));
    }
  }
  list.AddProperty(std::move(info));
  list.AddProperty(std::move(calc));
  return true;
}

bool CWCheckPointAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  return item.GetData() == kName ? ValidateName(item) : true;
}

void CWCheckPointAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNWallCheck& o) {
  const std::string text = item.GetValueText();
  if (item.GetData() == kName) {
    o.SetName(text);
    Rename(list, o.GetName(), GetDescription());
    return;
  }
  // k starts at 1, so kFirstItem itself belongs to no switch.
  if (item.GetData() <= kFirstItem) return;
  // Any text other than the second entry of kSwitch counts as off.
  const int value = text == kSwitch[1] ? 1 : 0;
  const int k = static_cast<int>(item.GetData() - kFirstItem);
  QUNSchemaBase* schema = SchemaOf(o);
  // k was fixed when the pane was filled, so it is checked against the schema's present length
  // before it is used as an index.
  if (!schema || k > schema->GetClassSequence().Length() || !o.GetQUNSchemaCalcInfo()) return;
  const CXRuntimeClass* cls = schema->GetClassSequence().Value(k);
  const std::string name = NameAt(*schema, k);
  o.GetQUNSchemaCalcInfo()->SetClassCalcInfo(cls, name, value);
  // Lets the host update the matching node once the info has been stored; the hook may be unset.
  if (Hooks().updateCalcItemNode) Hooks().updateCalcItemNode(cls, name, value);
}

void CWCheckPointAdaptor::Refresh(QUNWPropListEx& list, QUNWallCheck&) { RefreshEmpty(list); }

// ---- project information

bool CProjectInfoAdaptor::Fill(QUNWPropListEx& list, QUNProjectInfo& o) {
  auto g = Group("工程说明");
  // The whole text, line breaks included; the pane edits it in the description dialog.
  g->AddSubItem(std::make_unique<CProjectDescProp>("工程说明", o.GetDescription(), "工程信息说明", kDescription));
  list.AddProperty(std::move(g));
  return true;
}

void CProjectInfoAdaptor::Apply(QUNWPropListEx&, CQUNPProp& item, QUNProjectInfo& o) {
  if (item.GetData() != kDescription) return;
  // The item's own full text, whatever the pane shows of it.
  const auto* desc = dynamic_cast<const CProjectDescProp*>(&item);
  o.SetDescription(desc ? desc->GetText() : item.GetValueText());
}

}  // namespace pylex::adaptors
