#include "pylexexamples/ExampleProject.h"

#include <calccore/QUNInfoBase.h>
#include <calccore/QUNSchema.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <calccore/ClassRegistry.h>
#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLayout.h>
#include <calccore/QUNBoltLink.h>
#include <calccore/QUNEmbeddingAnchorArea.h>
#include <calccore/QUNConnectors.h>
#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNFixedBlock.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNHoldingBlock.h>
#include <calccore/QUNLoadInfo.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNProfileBase.h>
#include <calccore/QUNScrewLinkInfo.h>
#include <calccore/QUNTroughEmbeddedInfo.h>
#include <calccore/QUNWelding.h>

#include <sketchlib/ADO.h>
#include <toolbase/Encoding.h>
#include <toolbase/Trim.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <type_traits>

namespace pylex::examples {

namespace {

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// ---- values -----------------------------------------------------------------------------------

template <class V>
V Parse(const std::string& text) {
  if constexpr (std::is_same_v<V, std::string>) {
    return text;
  } else if constexpr (std::is_same_v<V, bool>) {
    if (text == "1") return true;
    if (text == "0") return false;
    throw std::invalid_argument("需要 1 或 0: " + text);
  } else if constexpr (std::is_floating_point_v<V>) {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || errno || !std::isfinite(v)) throw std::invalid_argument("需要数值: " + text);
    return static_cast<V>(v);
  } else {
    static_assert(std::is_integral_v<V>);
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end) throw std::invalid_argument("需要整数: " + text);
    // A number the setter or the project file cannot hold is refused, never wrapped into another
    // one; the file keeps every integer (long included) in 32 bits.
    constexpr long long lo = std::max<long long>(std::numeric_limits<V>::min(), std::numeric_limits<std::int32_t>::min());
    constexpr long long hi = std::min<long long>(std::numeric_limits<V>::max(), std::numeric_limits<std::int32_t>::max());
    if (errno || v < lo || v > hi) throw std::invalid_argument("整数超出范围: " + text);
    return static_cast<V>(v);
  }
}

// A size: the setter's value must be above zero, or (|zeroAllowed|) not below it.
template <class T>
std::function<void(CbObject&, const std::string&)> Size(void (T::*setter)(double), bool zeroAllowed = false) {
  return [setter, zeroAllowed](CbObject& object, const std::string& text) {
    const double v = Parse<double>(text);
    if (v < 0 || (v == 0 && !zeroAllowed)) throw std::invalid_argument("尺寸必须" + std::string(zeroAllowed ? "不小于0" : "大于0") + ": " + text);
    T* target = dynamic_cast<T*>(&object);
    if (!target) throw std::logic_error("对象类型不符");
    (target->*setter)(v);
  };
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// ---- settings ---------------------------------------------------------------------------------

// A key of a section is the name of a row of its object's field tables, set as the pane's edit
// sets it; only what no row holds (a section from the profile library, a member model, a bolt
// layout) and the few rows whose pane item does not hold their bound yet are keys of their own.
using Apply = std::function<void(CbObject&, const std::string&)>;
using Keys = std::map<std::string, Apply>;

// The row of that name of the object: "" when the value is taken, else why not; none when the
// object has no such row.
std::optional<std::string> SetRow(CbObject& object, const std::string& name, const std::string& text) {
  if (auto* info = dynamic_cast<QUNInfoBase*>(&object))
    return info->HasRow(name) ? std::optional(info->SetRow(name, text)) : std::nullopt;
  if (auto* project = dynamic_cast<QUNWallContext*>(&object))
    return project->HasRow(name) ? std::optional(project->SetRow(name, text)) : std::nullopt;
  if (auto* structure = dynamic_cast<QUNWallStruct*>(&object))
    return structure->HasRow(name) ? std::optional(structure->SetRow(name, text)) : std::nullopt;
  return std::nullopt;
}

// A member's section: the entry of that identifier in the profile library.
Apply LibraryProfile(bool compound) {
  return [compound](CbObject& object, const std::string& text) {
    auto* info = dynamic_cast<QUNInfoBase*>(&object);
    QUNProfileBase* profile = compound ? info->GetCompoundProfileBase() : info->GetProfileBase();
    if (!profile) throw std::invalid_argument("对象没有型材");
    if (!profile->SetProID(Parse<int>(text))) throw std::invalid_argument("型材库中读不到此型材: " + profile->LastLoadError());
  };
}

template <class Member, class Model>
Apply MemberModel(void (Member::*setter)(const Model&)) {
  return [setter](CbObject& object, const std::string& text) {
    Model model;
    model.SetContext(text);
    (dynamic_cast<Member&>(object).*setter)(model);
  };
}

// An anchor plate's regular layout: "行数 列数 首栓X 首栓Y 行距 列距 [交错]" (mm), every bolt on the plate.
Apply GridLayout() {
  return [](CbObject& object, const std::string& text) {
    auto& plate = dynamic_cast<QUNBoltAnchorNMV&>(object);
    QUNBoltAnchorLayoutNMV* layout = plate.GetBoltAnchorLayoutNMV();
    const std::vector<std::string> w = Words(text);
    if (!layout || (w.size() != 6 && w.size() != 7)) throw std::invalid_argument("需要 行数 列数 首栓X 首栓Y 行距 列距 [交错]");
    const int rows = Parse<int>(w[0]), cols = Parse<int>(w[1]);
    const double x0 = Parse<double>(w[2]), y0 = Parse<double>(w[3]), dy = Parse<double>(w[4]), dx = Parse<double>(w[5]);
    if (rows < 1 || cols < 1 || x0 < 0 || y0 < 0 || x0 + dx * (cols - 1) > plate.GetLength() ||
        y0 + dy * (rows - 1) > plate.GetWidth())
      throw std::invalid_argument("螺栓不在底板上: " + text);
    layout->SetRows(rows);
    layout->SetCols(cols);
    layout->SetPositionX(x0);
    layout->SetPositionY(y0);
    layout->SetRowDist(dy);
    layout->SetColDist(dx);
    layout->SetInterleaving(w.size() == 7 ? Parse<int>(w[6]) : 0);
    layout->Process_All();
  };
}

// The through-bolt plate's length or width; one its bolt grid no longer fits on is refused, as the
// pane refuses it.
Apply BoltPlate(bool length) {
  return [length](CbObject& object, const std::string& text) {
    auto& plate = dynamic_cast<QUNBoltAnchorNMV&>(object);
    const double v = Parse<double>(text);
    if (const QUNBoltAnchorLayoutNMV* layout = plate.GetBoltAnchorLayoutNMV()) {
      const std::string misfit = layout->Misfit(length ? v : plate.GetLength(), length ? plate.GetWidth() : v);
      if (!misfit.empty()) throw std::invalid_argument(misfit);
    }
    if (length) plate.SetLength(v);
    else plate.SetWidth(v);
  };
}

// The screw connection's plate length or width; one its screws no longer fit on is refused.
Apply ScrewPlate(bool length) {
  return [length](CbObject& object, const std::string& text) {
    auto& link = dynamic_cast<QUNScrewLinkInfo&>(object);
    const double v = Parse<double>(text);
    if (!(length ? link.SetLength(v) : link.SetWidth(v)))
      throw std::invalid_argument(length ? link.PlateMisfit(v, link.GetWidth()) : link.PlateMisfit(link.GetLength(), v));
  };
}

// "x,y" in mm.
std::pair<double, double> Point(const std::string& word) {
  const auto comma = word.find(',');
  if (comma == std::string::npos) throw std::invalid_argument("需要 x,y: " + word);
  return {Parse<double>(word.substr(0, comma)), Parse<double>(word.substr(comma + 1))};
}

// A free layout of anchors or screws: "Anchors = x,y x,y ..." (each takes shear both ways), all on
// the plate, at least |least| of them; "ForcePoint = x,y": where the axial and the shear resultants
// of an anchor group act.
template <class Owner, class GetLayout>
Apply FreeLayout(GetLayout layoutOf, int least) {
  return [layoutOf, least](CbObject& object, const std::string& text) {
    auto& owner = dynamic_cast<Owner&>(object);
    auto* layout = layoutOf(owner);
    if (!layout) throw std::invalid_argument("锚栓没有排布");
    QUNDoubleArray xs, ys;
    QUNIntArray flags;
    for (const std::string& w : Words(text)) {
      const auto [x, y] = Point(w);
      if (x < 0 || y < 0 || x > owner.GetLength() || y > owner.GetWidth()) throw std::invalid_argument("锚栓不在底板上: " + w);
      xs.append(x), ys.append(y), flags.append(1);
    }
    if (xs.length() < least) throw std::invalid_argument(least == 2 ? "至少需要两个锚栓" : "至少需要一个锚栓");
    layout->SetPositionXArray(xs);
    layout->SetPositionYArray(ys);
    layout->SetBoltCanHasLoadVX(flags);
    layout->SetBoltCanHasLoadVY(flags);
    layout->Process_All();
  };
}
template <class Anchor>
Apply FreeAnchors() {
  return FreeLayout<Anchor>([](Anchor& a) { return a.GetLayout(); }, 2);
}
template <class Anchor>
Apply ForcePoint() {
  return [](CbObject& object, const std::string& text) {
    auto& anchor = dynamic_cast<Anchor&>(object);
    auto* layout = anchor.GetLayout();
    const auto [x, y] = Point(text);
    if (!layout || x < 0 || y < 0 || x > anchor.GetLength() || y > anchor.GetWidth())
      throw std::invalid_argument("作用点不在底板上: " + text);
    layout->SetForceNPosX(x), layout->SetForceNPosY(y);
    layout->SetForceVPosX(x), layout->SetForceVPosY(y);
    layout->Process_All();
  };
}

// A chemical or an expansion anchor: its free layout and the point the resultants act at.
template <class A>
Keys PostAnchorKeys() {
  return {{"Anchors", FreeAnchors<A>()}, {"ForcePoint", ForcePoint<A>()}};
}

// What the sections of some classes give beyond their rows, by class name (every other class's
// section gives rows alone).
const std::map<std::string, Keys>& ObjectKeys() {
  static const std::map<std::string, Keys> s{
      {"QUNGlass",
       {{"Width", Size(&QUNGlass::SetWidth)},
        {"Height", Size(&QUNGlass::SetHeight)},
        {"ThicknessOfOuter", Size(&QUNGlass::SetThicknessOfOuter, true)},
        {"ThicknessOfInner", Size(&QUNGlass::SetThicknessOfInner, true)},
        {"ThicknessOfMid", Size(&QUNGlass::SetThicknessOfMid, true)}}},
      {"QUNPole", {{"Profile", LibraryProfile(false)}, {"PoleDivInfo", MemberModel(&QUNPole::SetPoleDivInfo)}}},
      {"QUNBeamInfo", {{"Profile", LibraryProfile(false)}, {"BeamDivInfo", MemberModel(&QUNBeamInfo::SetBeamDivInfo)}}},
      {"QUNBoltAnchorNMV", {{"Length", BoltPlate(true)}, {"Width", BoltPlate(false)}, {"Layout", GridLayout()}}},
      {"QUNExpandAnchorBolt", PostAnchorKeys<QUNExpandAnchorBolt>()},
      {"QUNChemAnchorBolt", PostAnchorKeys<QUNChemAnchorBolt>()},
      {"QUNScrewLinkInfo",
       {{"Length", ScrewPlate(true)},
        {"Width", ScrewPlate(false)},
        {"Screws", FreeLayout<QUNScrewLinkInfo>([](QUNScrewLinkInfo& o) { return o.GetScrewBoltLayoutInfo(); }, 1)}}},
      {"QUNLinkPole", {{"Profile", LibraryProfile(false)}}},
      {"QUNStabilityFactor", {{"Profile", LibraryProfile(false)}}},
  };
  return s;
}

// The classes of the check point's schema whose calculations its book holds: those listed.
void ChooseCalculations(QUNWallCheck& check, const std::string& list) {
  QUNWallStruct* structure = check.GetQUNWallStruct();
  QUNSchemaBase* schema = structure ? structure->GetQUNSchemaBase() : nullptr;
  QUNSchemaCalcInfo* info = check.GetQUNSchemaCalcInfo();
  if (!schema || !info) throw std::invalid_argument("计算点所在结构没有计算方案(先给出结构的 WallType)");
  std::set<std::string> wanted;
  for (const std::string& w : Words(list)) wanted.insert(w);
  const auto& classes = schema->GetClassSequence();
  const auto& names = schema->GetClassnameSequence();
  for (int i = 1; i <= classes.Length(); ++i) {
    const std::string cls = classes.Value(i)->GetClassName();
    info->SetClassCalcInfo(classes.Value(i), i <= names.Length() ? names.Value(i) : std::string(),
                           wanted.erase(cls) ? 1 : 0);
  }
  if (!wanted.empty()) throw std::invalid_argument("计算方案中没有此类: " + *wanted.begin());
}

QUNInfoBase* FindOrCreate(QUNWallCheck& check, const std::string& className, const std::string& name) {
  const CXRuntimeClass* cls = &calccore::ResolveRuntimeClass(className);
  const CXRuntimeClass* filter = check.GetRuntimeFilter();
  QUNInfoBase* found = check.GetTheObject(cls, name);
  check.SetRuntimeFilter(filter);
  if (found) return found;
  CbObject* made = name.empty() ? cls->CreateObject(&check) : cls->CreateObject(&check, name.c_str());
  auto* object = dynamic_cast<QUNInfoBase*>(made);
  if (!object) {
    delete made;
    throw std::invalid_argument("不能在计算点中建立此类对象: " + className);
  }
  return object;
}

// Why the object's values cannot be calculated with: a grade its table lacks, an enumerated
// value outside its list.
std::vector<std::string> Refusals(CbObject& object) {
  if (auto* info = dynamic_cast<QUNInfoBase*>(&object)) return info->RefusedInputs();
  if (auto* project = dynamic_cast<QUNWallContext*>(&object)) return project->RefusedInputs();
  if (auto* structure = dynamic_cast<QUNWallStruct*>(&object)) return structure->RefusedInputs();
  return {};
}

void ApplySettings(CbObject& object, const Keys& keys, const Section& section, const std::string& file) {
  for (const Setting& s : section.settings) {
    const auto it = keys.find(s.key);
    std::optional<std::string> refused;
    try {
      if (it != keys.end()) it->second(object, s.value);
      else refused = SetRow(object, s.key, s.value);
    } catch (const std::exception& e) {
      throw DescriptionError(Where(file, s.line) + s.key + ": " + e.what());
    }
    if (it == keys.end() && !refused)
      throw DescriptionError(Where(file, s.line) + "[" + section.kind + "] 没有此项: " + s.key);
    if (refused && !refused->empty()) throw DescriptionError(Where(file, s.line) + s.key + ": " + *refused);
    // Refused where it is read: the line that gave the value is named.
    if (const std::vector<std::string> refused = Refusals(object); !refused.empty())
      throw DescriptionError(Where(file, s.line) + s.key + ": " + refused.front());
  }
}

}  // namespace

Description ReadDescription(std::string_view text, const std::string& file) {
  Description d;
  d.file = file;
  // Editors on Windows start UTF-8 with a byte-order mark; it is no part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Names end up in the project and the books, which are UTF-8: other text would reach them garbled.
  for (std::size_t at = 0, line = 1; at <= text.size(); ++line) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (!toolbase::isValidUtf8(text.substr(at, end - at)))
      throw DescriptionError(Where(file, static_cast<int>(line)) + "不是UTF-8文本 (请以UTF-8编码保存)");
    at = end + 1;
  }
  std::istringstream in{std::string(text)};
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    const std::string l(toolbase::Trim(raw));
    if (l.empty() || l[0] == '#') continue;
    if (l[0] == '[') {
      if (l.back() != ']') throw DescriptionError(Where(file, line) + "节标题缺少 ]");
      const std::string inner(toolbase::Trim(std::string_view(l).substr(1, l.size() - 2)));
      const auto space = inner.find_first_of(" \t");
      Section s;
      s.kind = inner.substr(0, space);
      s.name = space == std::string::npos ? std::string() : toolbase::Trim(std::string_view(inner).substr(space));
      s.line = line;
      if (s.kind.empty()) throw DescriptionError(Where(file, line) + "节标题为空");
      d.sections.push_back(std::move(s));
      continue;
    }
    const auto eq = l.find('=');
    if (eq == std::string::npos) throw DescriptionError(Where(file, line) + "需要 \"名称 = 值\": " + l);
    if (d.sections.empty()) throw DescriptionError(Where(file, line) + "设置项前没有节标题");
    Setting s{std::string(toolbase::Trim(std::string_view(l).substr(0, eq))),
              std::string(toolbase::Trim(std::string_view(l).substr(eq + 1))), line};
    if (s.key.empty()) throw DescriptionError(Where(file, line) + "名称为空");
    if (s.value.rfind("<<", 0) == 0) {
      const std::string end(toolbase::Trim(std::string_view(s.value).substr(2)));
      if (end.empty()) throw DescriptionError(Where(file, line) + "<< 后缺少结束标记");
      std::string block;
      bool closed = false;
      while (std::getline(in, raw)) {
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (toolbase::Trim(raw) == end) {
          closed = true;
          break;
        }
        block += raw + "\n";
      }
      if (!closed) throw DescriptionError(Where(file, s.line) + "文本没有以 " + end + " 结束");
      s.value = block;
    }
    d.sections.back().settings.push_back(std::move(s));
  }
  return d;
}

std::unique_ptr<QUNWallContext> BuildProject(const Description& d) {
  // Made as the program makes a new project: its code choices (and with them the material
  // tables of those codes) apply before the first member looks up its material.
  auto project = std::make_unique<QUNWallContext>(std::string());
  // As a new project: the intensity is the description's to give.
  project->ForgetEarthQuakeSource();
  QUNWallStruct* structure = nullptr;
  QUNWallCheck* check = nullptr;
  bool projectSeen = false;
  for (const Section& section : d.sections) {
    const std::string at = Where(d.file, section.line);
    if (section.kind == "project") {
      if (projectSeen) throw DescriptionError(at + "[project] 只能有一节");
      projectSeen = true;
      ApplySettings(*project, {}, section, d.file);
      // The city and its province are judged as a pair, once the section has given both.
      if (const std::vector<std::string> site = project->SiteRefusals(); !site.empty()) {
        int line = section.line;
        for (const Setting& s : section.settings)
          if (s.key == "City" || s.key == "Province") line = s.line;
        throw DescriptionError(Where(d.file, line) + "City: " + site.front());
      }
    } else if (section.kind == "structure") {
      if (section.name.empty()) throw DescriptionError(at + "结构需要名称");
      structure = new QUNWallStruct(project.get(), section.name);
      check = nullptr;
      ApplySettings(*structure, {}, section, d.file);
    } else if (section.kind == "check") {
      if (!structure) throw DescriptionError(at + "计算点前没有结构");
      if (section.name.empty()) throw DescriptionError(at + "计算点需要名称");
      check = new QUNWallCheck(structure, section.name);
      for (const Setting& s : section.settings) {
        if (s.key != "calculate") throw DescriptionError(Where(d.file, s.line) + "[check] 没有此项: " + s.key);
        try {
          ChooseCalculations(*check, s.value);
        } catch (const std::exception& e) {
          throw DescriptionError(Where(d.file, s.line) + e.what());
        }
      }
    } else {
      const CXRuntimeClass* cls = calccore::FindRuntimeClass(section.kind);
      if (!cls || !cls->IsDeriveFrom(QUNInfoBase::Desc())) throw DescriptionError(at + "不认识的节: " + section.kind);
      if (!check) throw DescriptionError(at + "对象前没有计算点");
      QUNInfoBase* object = nullptr;
      try {
        object = FindOrCreate(*check, section.kind, section.name);
      } catch (const std::exception& e) {
        throw DescriptionError(at + e.what());
      }
      const auto keys = ObjectKeys().find(section.kind);
      ApplySettings(*object, keys == ObjectKeys().end() ? Keys{} : keys->second, section, d.file);
    }
  }
  if (!projectSeen) throw DescriptionError(d.file + ": 缺少 [project] 节");
  project->SetModified(false);
  return project;
}

KernelSession::KernelSession(const std::filesystem::path& program) {
  QUNSchemaBase::SetSchemaFolder((program / "SchemaData").string() + "/");
  QUNWallStruct::InitRuntimeClassMap();
  g_pDataBase = new CADOEXDatabase();
  g_pDwgDataBase = new CADOEXDatabase();
  if (!QUNWallStruct::LoadWallSchemas((program / "Support" / "QUNSchemaList.xml").string()) ||
      !g_pDataBase->Open((program / "PylexCommonFiles" / "PylexTem.lib").c_str()) ||
      !g_pDwgDataBase->Open((program / "Pylex.lib").c_str())) {
    EndSession();
    throw DescriptionError("不能读取程序目录的计算方案或数据库: " + program.string());
  }
  g_pCurrentDwgDatabase = g_pDwgDataBase;
  QUNGlobalInfos::Initialize();
}

KernelSession::~KernelSession() { EndSession(); }

void KernelSession::EndSession() {
  QUNGlobalInfos::UnInitialize();
  g_pCurrentDwgDatabase = nullptr;
  for (CXPointer<CADOEXDatabase>* db : {&g_pDwgDataBase, &g_pDataBase}) {
    if (*db) (*db)->Close();
    *db = nullptr;
  }
  QUNWallStruct::UnInitialize();
}

}  // namespace pylex::examples
