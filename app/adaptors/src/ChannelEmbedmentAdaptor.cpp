// The cast-in channel with anchor bars and friction-type high-strength bolts.
#include <calccore/FieldPane.h>
#include "pylexada/ConnectionAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/TableRows.h>
#include <calccore/QUNTroughEmbeddedInfo.h>
#include <sketchlib/MaterialStrength.h>

#include <cmath>

namespace pylex::adaptors {

namespace {

// The object keeps its loads in N; the pane speaks kN.
constexpr double kNPerKN = 1000;

std::vector<std::string> Treatments(const std::string& steelGrade) {
  QUNStringArray list(0, 8);
  const int n = g_AntiSlipRatio.GetTreatmentList(steelGrade, list);
  return Options(list, n);
}

// The grade as the shipped bolt tables key it: a new channel's grade reads "8.8级" while the tables
// (and so the grade choices) say "8.8"; the calculation reads the number either way.
std::string TableGrade(std::string grade) {
  const std::string suffix = "级";
  if (grade.size() > suffix.size() && grade.compare(grade.size() - suffix.size(), suffix.size(), suffix) == 0)
    grade.erase(grade.size() - suffix.size());
  return grade;
}

}  // namespace

bool CTroughEmbededAdaptor::Fill(QUNWPropListEx& list, QUNTroughEmbeddedInfo& o) {
  QUNStringArray work(0, 8);

  auto bolts = Group("摩擦型高强螺栓性能参数");
  // The friction-grip bolts of 螺栓材料表 by grade, stored with their "级" ("8.8级").
  AddChoice(*bolts, "螺栓等级", o.GetBoltLevel(), calccore::RowNames(calccore::RowList::kFrictionGrade),
            "摩擦型高强度连接螺栓的等级", kBoltLevel);
  AddNumber(*bolts, "螺栓数量", o.GetBoltNum(), "槽式埋件上面摩擦型高强度连接螺栓的数量", kBoltNum);
  int n = g_FBoltPForce.GetDiameterList(TableGrade(o.GetBoltLevel()), work);
  AddChoice(*bolts, "螺栓直径", o.GetBoltDiam(), Options(work, n), "摩擦型高强度连接螺栓的直径", kBoltDiam);

  auto contact = Group("摩擦型高强螺栓与构件接触面参数");
  work.removeAll();
  n = g_AntiSlipRatio.GetFeLevelList(work);
  AddChoice(*contact, "构件钢号", o.GetComponentMaterial(), Options(work, n), "与螺栓连接的构件钢号", kMaterial);
  AddChoice(*contact, "接触面处理", o.GetContactsTreatment(), Treatments(o.GetComponentMaterial()),
            "与螺栓连接的构件接触面处理方式", kTreatment);
  AddNumber(*contact, "摩擦面数量", o.GetFrictionContacts(), "摩擦型高强度连接螺栓与构件的摩擦面数量", kContacts);

  auto bars = Group("锚筋参数");
  AddListChoice(*bars, "锚筋等级", o.GetAnchorSteelLevel(), calccore::kSteelList, "槽式埋件连接的锚筋强度等级",
                kSteelLevel);
  AddNumber(*bars, "锚筋数量", o.GetAnchorSteelNum(), "槽式埋件连接的锚筋数量", kSteelNum);
  AddNumber(*bars, "锚筋面积", o.GetAnchorSteelArea(), "槽式埋件连接的单根锚筋面积", kSteelArea);
  AddNumber(*bars, "锚筋距离", o.GetAnchorDistance(), "槽式埋件上面的锚筋之间距离", kDistance);
  AddText(*bars, "锚筋文字描述", o.GetAnchorDescription(), "锚筋的文本描述", kDescription);

  auto embed = Group("埋件参数");
  AddNumber(*embed, "埋件深度", o.GetAnchorDepth(), "槽式埋件有效埋置深度(mm)", kDepth);
  AddNumber(*embed, "锚板厚度", o.GetAnchorBoardThickness(), "槽式埋件锚板厚度(mm)", kBoardThickness);
  AddNumber(*embed, "强度折减系数", o.GetAnchorDiscountRatio(), "槽式埋件锚筋相互作用强度折减系数", kDiscountRatio);
  // A channel stored without its model or dimension drawing gets it now and keeps it.
  if (!o.GetDrawing1()) new QUNTroughAnchorModelDrawing(&o);
  embed->AddSubItem(member::SlideItem("槽式埋件模型图", *o.GetDrawing1(), "槽式埋件模型示意图,使用按钮选择", kModelDrawing));
  if (!o.GetDrawing2()) new QUNTroughAnchorDimDrawing(&o);
  embed->AddSubItem(member::SlideItem("槽式埋件尺寸图", *o.GetDrawing2(), "槽式埋件尺寸示意图,使用按钮选择", kDimDrawing));

  auto concrete = Group("混凝土参数");
  AddListChoice(*concrete, "混凝土等级", o.GetConcreteLevel(), calccore::kConcreteList, "混凝土等级)", kConcrete);
  AddNumber(*concrete, "混凝土折减系数", o.GetConcreteDiscount(), "混凝土等级强度折减系数", kConcreteDiscount);

  auto verdicts = Group("槽式埋件强度计算");
  AddVerdict(*verdicts, "螺栓强度", o, "TROEMB_BOLTSTRENGTHLESS", "摩擦型高强度螺栓强度是否满足要求)", kBoltOK);
  AddVerdict(*verdicts, "混凝土承压强度", o, "TROEMB_CONCRETESTRENGTHLESS", "混凝土承压强度是否满足要求)", kConcreteOK);
  AddVerdict(*verdicts, "螺栓承压强度", o, "TROEMB_PFSTRENGTHLESS", "螺栓承压强度是否满足要求)", kBearingOK);
  AddVerdict(*verdicts, "锚筋强度", o, "TROEMB_ANCHORSTRENGTHLESS", "锚筋强度是否满足要求)", kSteelOK);

  if (!SchemaLimited(o)) {
    auto loads = Group("槽式埋件荷载信息");
    AddNumber(*loads, "轴力设计值(kN)", o.GetLoadN() / kNPerKN, "轴力设计值(kN)", kLoadN);
    AddNumber(*loads, "剪力设计值(kN)", o.GetLoadV() / kNPerKN, "剪力设计值(kN)", kLoadV);
    list.AddProperty(std::move(loads));
  }
  list.AddProperty(std::move(bolts));
  list.AddProperty(std::move(contact));
  list.AddProperty(std::move(bars));
  list.AddProperty(std::move(embed));
  list.AddProperty(std::move(concrete));
  list.AddProperty(std::move(verdicts));
  return true;
}

bool CTroughEmbededAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  if (!Current() || item.GetKind() != CQUNPProp::kNumber) return true;
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case kConcreteDiscount: case kDiscountRatio: return v > 0 && v <= 1;
    case kContacts: return v >= 1 && std::floor(v) == v;  // whole surfaces
    default: return true;
  }
}

void CTroughEmbededAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNTroughEmbeddedInfo& o) {
  const double v = item.GetNumber();
  const std::string text = item.GetValueText();
  switch (item.GetData()) {
    case kConcrete: o.SetConcreteLevel(text); break;
    case kConcreteDiscount: o.SetConcreteDiscount(v); break;
    case kBoltNum: o.SetBoltNum(static_cast<int>(v)); break;
    case kBoltLevel: o.SetBoltLevel(text); break;
    case kBoltDiam: o.SetBoltDiam(text); break;
    case kSteelNum: o.SetAnchorSteelNum(static_cast<int>(v)); break;
    case kSteelLevel: o.SetAnchorSteelLevel(text); break;
    case kSteelArea: o.SetAnchorSteelArea(v); break;
    case kDistance: o.SetAnchorDistance(v); break;
    case kDiscountRatio: o.SetAnchorDiscountRatio(v); break;
    case kDescription: o.SetAnchorDescription(text); break;
    case kDepth: o.SetAnchorDepth(v); break;
    case kBoardThickness: o.SetAnchorBoardThickness(v); break;
    case kLoadN: o.SetLoadN(v * kNPerKN); break;
    case kLoadV: o.SetLoadV(v * kNPerKN); break;
    case kContacts: o.SetFrictionContacts(static_cast<int>(v)); break;
    case kTreatment: o.SetContactsTreatment(text); break;
    case kMaterial: {
      o.SetComponentMaterial(text);
      // The treatments depend on the steel: a treatment the new steel lacks gives way to its first.
      const std::vector<std::string> treatments = Treatments(text);
      if (CQUNPProp* t = list.FindItemByData(kTreatment)) {
        SetOptions(*t, treatments);
        t->AllowEdit(false);
        const std::string kept = o.GetContactsTreatment();
        bool listed = false;
        for (const auto& s : treatments) listed = listed || s == kept;
        if (!listed && !treatments.empty()) {
          t->SetValue(treatments.front());
          o.SetContactsTreatment(treatments.front());
        }
      }
      break;
    }
    case kModelDrawing:
      if (QUNDrawingBase* d = o.GetDrawing1()) member::ApplySlideSelection(*d, item);
      break;
    case kDimDrawing:
      if (QUNDrawingBase* d = o.GetDrawing2()) member::ApplySlideSelection(*d, item);
      break;
    default: break;
  }
}

}  // namespace pylex::adaptors
