// The project adaptor and its reads of the site and design-code tables. Every name from the user
// or the project reaches SQL as a bound parameter. A read fails as a whole: the message is shown
// and nothing of it is applied, so a project never holds the wind pressure of one city and the
// snow load of another.
#include "pylexada/KernelAdaptors.h"

#include <calccore/QUNGlobalInfos.h>
#include <calccore/TableRows.h>
#include <calccore/QUNWallContext.h>
#include <sketchlib/ADO.h>
#include <toolbase/Trim.h>

#include <optional>
#include <set>

namespace pylex::adaptors {

namespace {

using Row = std::vector<CADOValue>;

// Runs the query and reads every row whole; nullopt (and the database's message) on failure.
std::optional<std::vector<Row>> Query(const char* sql, const CADOParams& params, std::string& error) {
  if (!g_pDataBase) {
    error = "数据库没有打开";
    return std::nullopt;
  }
  try {
    if (!g_pDataBase->IsOpen() && !g_pDataBase->Open("", "", "")) {
      error = g_pDataBase->GetLastErrorString();
      return std::nullopt;
    }
    CADOEXRecordset rs(g_pDataBase.get());
    rs.Open(sql, params);
    std::vector<Row> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      Row row(static_cast<std::size_t>(rs.GetFieldCount()));
      for (int i = 0; i < rs.GetFieldCount(); ++i) rs.GetFieldValue(i, row[static_cast<std::size_t>(i)]);
      rows.push_back(std::move(row));
    }
    return rows;
  } catch (const CADOException& e) {
    error = e.GetErrorMessage();
    return std::nullopt;
  }
}

std::string Text(const CADOValue& v) { return v.IsNull() ? std::string() : v.AsText(); }
double Number(const CADOValue& v) { return v.IsNull() ? 0.0 : v.AsReal(); }

// The error icon of the message box (MB_ICONERROR).
constexpr unsigned kIconError = 0x10;

void ShowError(const std::string& what, const std::string& error) {
  if (Hooks().showError) Hooks().showError(what + error);
  else if (QUNGlobalInfos::m_gWindowFunc) QUNGlobalInfos::m_gWindowFunc->MessageBox(what + error, kIconError, 0);
}

constexpr const char* kCitiesOfProvince =
    "SELECT 风压数据.城市 FROM 风压数据, 省表 WHERE 风压数据.SID = 省表.IID AND 省表.省名 = ?";

std::vector<std::string> Texts(const QUNStringArray& a) { return Options(a); }

// An intensity nobody gave (a new project's, or the former city's after the site changed) is to
// be confirmed: the item stands out and says so until the user chooses one.
void MarkEarthquake(CQUNPProp& item, const QUNWallContext& o) {
  item.SetAlert(!o.IsEarthQuakeGiven());
  item.SetDescription(
      o.IsEarthQuakeGiven()
          ? "确定城市建筑物所在地区的抗震设防烈度"
          : "待确认: 抗震设防烈度未经设定, 请按 GB 50011-2010 附录A 确定工程所在地的抗震设防烈度并选择; "
            "确认前各计算点不进行计算");
}
void MarkEarthquake(QUNWPropListEx& list, const QUNWallContext& o) {
  if (CQUNPProp* item = list.FindItemByData(CWContextAdaptor::kEarthquake)) MarkEarthquake(*item, o);
}

}  // namespace

const std::vector<std::string>& CWContextAdaptor::SnowRegionNames() {
  static const std::vector<std::string> names{"-", "Ⅰ", "Ⅱ", "Ⅲ"};
  return names;
}

int CWContextAdaptor::GetSnowRegionIndex(const std::string& text) {
  const auto& n = SnowRegionNames();
  for (std::size_t i = 0; i < n.size(); ++i)
    if (n[i] == text) return static_cast<int>(i);
  return 0;
}

std::string CWContextAdaptor::GetDescription() const {
  QUNWallContext* o = Current();
  return o ? o->GetName() + "(工程名称)" : std::string();
}

bool CWContextAdaptor::Fill(QUNWPropListEx& list, QUNWallContext& o) {
  // Every database read first: a failure shows its message and leaves the list empty.
  std::string error;
  auto provinces = Query("SELECT 省名 FROM 省表 ORDER BY IID", {}, error);
  auto cities = provinces ? Query((std::string(kCitiesOfProvince) + " ORDER BY 风压数据.IID").c_str(),
                                  {CADOValue(o.GetProvince())}, error)
                          : std::nullopt;
  auto codes = cities ? Query("SELECT IID, 名称, 标准号, ALUM, GLASS FROM 规范表 ORDER BY IID", {}, error) : std::nullopt;
  if (!codes) {
    ShowError("读取城市或规范数据失败: ", error);
    return false;
  }
  std::map<long, std::string> codeText;
  std::map<std::string, long> codeNumber;
  std::vector<std::string> alum, glass;
  for (const Row& r : *codes) {
    if (r.size() < 5 || r[0].IsNull()) {
      ShowError("规范表数据有误: ", "规范编号为空");
      return false;
    }
    const long id = static_cast<long>(r[0].AsInteger());
    const std::string text = Text(r[1]) + "(" + Text(r[2]) + ")";
    if (!codeText.emplace(id, text).second || !codeNumber.emplace(text, id).second) {
      ShowError("规范表数据有误: ", "规范编号或名称重复 " + text);
      return false;
    }
    if (!r[3].IsNull() && r[3].AsInteger() != 0) alum.push_back(text);
    if (!r[4].IsNull() && r[4].AsInteger() != 0) glass.push_back(text);
  }
  codeText_ = std::move(codeText);
  codeNumber_ = std::move(codeNumber);
  auto codeOf = [&](long id) {
    auto it = codeText_.find(id);
    return it == codeText_.end() ? std::string() : it->second;
  };

  auto info = Group("工程信息");
  AddText(*info, "工程名称", o.GetName(), "当前工程的标题，作为输出的副标题，工程名称不能为空!", kName);

  auto city = Group("城市基本信息");
  std::vector<std::string> provinceNames, cityNames;
  for (const Row& r : *provinces) provinceNames.emplace_back(toolbase::Trim(Text(r[0])));
  for (const Row& r : *cities) cityNames.emplace_back(toolbase::Trim(Text(r[0])));
  AddChoice(*city, "省直辖市", o.GetProvince(), provinceNames,
            "工程所在的省或直辖市，用于确定基本风压，年温差，气候区域等信息", kProvince, true);
  AddChoice(*city, "城市", o.GetCity(), cityNames, "工程所在的城市，用于确定基本风压，年温差，气候区域等信息", kCity,
            true);
  AddChoice(*city, "风压设计年限", o.GetWindYears() == 100 ? "100年" : "50年", {"50年", "100年"},
            "工程所在的城市的基本风压年限", kWindYears);
  AddNumber(*city, "城市基本风压", o.GetBaseWindPressure(), "工程所在的城市的基本风压(kN/m^2)", kBaseWind);
  AddNumber(*city, "城市基本雪压", o.GetSnowPressure(), "工程所在的城市的基本雪压(kN/m^2)", kSnow);
  const int region = o.GetSnowRegion();
  AddChoice(*city, "城市雪压区域", region >= 0 && region < 4 ? SnowRegionNames()[static_cast<std::size_t>(region)] : "",
            SnowRegionNames(), "工程所在的城市的雪压区域分布", kSnowRegion);
  AddNumber(*city, "城市年温差", o.GetTemperatureDiff(), "工程所在的城市的年温差", kTempDiff);
  AddNumber(*city, "日照量", o.GetSunLight(), "工程所在的城市的日照量(KJ/M^2H)", kSunLight);
  // The city's data as its row gives them; no step of a wall's book takes snow or sunshine.
  ShowNotRead(*city, {kSnow, kSnowRegion}, "幕墙的计算不计雪荷载");
  ShowNotRead(*city, {kSunLight}, "计算书的计算不用日照量");
  AddChoice(*city, "气候区域", o.GetClimateDistribution(), Texts(QUNGlobalInfos::GetClimateDistArray()),
            "工程所在的城市的气候区域划分", kClimate);

  auto design = Group("其它设计信息");
  const auto& antiWind = o.GetAntiWindStringList();
  const int level = o.GetAntiWindLevel() + 4;
  AddChoice(*design, "设计抗风压等级", level >= 0 && level < antiWind.length() ? antiWind[level] : "", Texts(antiWind),
            "确定设计抗风压等级", kAntiWind);
  AddNumber(*design, "设计风压", o.GetDesignWindPress(), "直接设定设计风压 (kN/m^2)", kDesignWind)
      ->Enable(o.GetAntiWindLevel() == 5);
  const auto& quake = o.GetEarthQuakeStringList();
  const int q = o.GetEarthQuakeLevel();
  MarkEarthquake(*AddChoice(*design, "抗震设防烈度", q >= 0 && q < quake.length() ? quake[q] : "", Texts(quake),
                            "确定城市建筑物所在地区的抗震设防烈度", kEarthquake),
                 o);
  AddNumber(*design, "地震影响系数", o.GetEquakeAmax(), "直接设定水平地震影响系数最大值", kEquakeAmax);
  const auto& area = o.GetBuildingAreaStringList();
  const int a = o.GetBuildingArea();
  AddChoice(*design, "建筑物所在地区", a >= 0 && a < area.length() ? area[a] : "", Texts(area),
            "确定城市建筑物所在地区类别", kBuildingArea);

  auto code = Group("使用规范信息");
  AddChoice(*code, "铝材强度规范", codeOf(o.GetAlumCodeID()), alum, "确定当前需要应用的铝材强度规范", kAlumCode);
  AddChoice(*code, "玻璃强度规范", codeOf(o.GetGlassCodeID()), glass, "确定当前需要应用的玻璃强度规范", kGlassCode);
  AddChoice(*code, "荷载规范时间", std::to_string(o.GetLoadCodeYear()), {"2006", "2012"},
            "确定当前需要应用的建筑结构荷载规范发布年代", kLoadCodeYear);

  list.AddProperty(std::move(info));
  list.AddProperty(std::move(city));
  list.AddProperty(std::move(design));
  list.AddProperty(std::move(code));
  return true;
}

bool CWContextAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  switch (item.GetData()) {
    case kName: return ValidateName(item);
    // A site is a row of the site tables: its wind, snow and temperature are the table's.
    case kCity:
    case kProvince: {
      if (!ValidateName(item)) return false;
      const std::string why =
          calccore::RowRefusal(item.GetData() == kCity ? calccore::RowList::kCity : calccore::RowList::kProvince,
                               item.GetName(), item.GetValueText());
      if (!why.empty()) return Refuse(item, why + "，请从列表中选择");
      // A city is one of its province's: another province's city would take a site the
      // province does not hold.
      if (QUNWallContext* o = Current(); o && item.GetData() == kCity)
        if (const std::string other = calccore::CityProvinceRefusal(item.GetValueText(), o->GetProvince());
            !other.empty())
          return Refuse(item, other);
      return true;
    }
    case kBaseWind:
    case kTempDiff:
    case kSunLight: return ValidateNumber(item, Rule::kNonZero);
    case kSnow:
    case kEquakeAmax: return ValidateNumber(item, Rule::kNonNegative);
    default: return true;
  }
}

void CWContextAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNWallContext& o) {
  const std::string text = item.GetValueText();
  const double value = item.GetNumber();
  switch (item.GetData()) {
    case kName:
      o.SetName(text);
      if (Hooks().renameSelected) Hooks().renameSelected(o.GetName());
      list.SetComboDescription(GetDescription());
      break;
    case kCity: ReadSiteData(list, o, false, text); break;
    case kProvince: ReadSiteData(list, o, true, text); break;
    case kWindYears: ReadReturnPeriod(list, o); break;
    case kBaseWind: o.SetBaseWindPressure(value); break;
    // The kernel's setter only stores; the books open now must take the new range at once.
    case kTempDiff:
      o.SetTemperatureDiff(value);
      o.Process_TempDiff(nullptr);
      break;
    case kSunLight: o.SetSunLight(value); break;
    case kAntiWind: {
      o.SetAntiWindLevel(IndexOf(o.GetAntiWindStringList(), text) - 4);
      if (CQUNPProp* design = list.FindItemByData(kDesignWind)) {
        design->Enable(o.GetAntiWindLevel() == 5);
        if (!design->IsEnabled()) design->SetValue(o.GetDesignWindPress());
      }
      break;
    }
    case kDesignWind: o.SetDesignWindPress(value); break;
    case kEarthquake:
      o.SetEarthQuakeLevel(IndexOf(o.GetEarthQuakeStringList(), text));
      SetItem(list, kEquakeAmax, o.GetEquakeAmax());
      MarkEarthquake(list, o);
      break;
    case kBuildingArea: o.SetBuildingArea(IndexOf(o.GetBuildingAreaStringList(), text)); break;
    case kSnow: o.SetSnowPressure(value); break;
    case kSnowRegion: o.SetSnowRegion(GetSnowRegionIndex(text)); break;
    case kEquakeAmax: o.SetEquakeAmax(value); break;
    case kClimate: o.SetClimateDistribution(text); break;
    case kGlassCode:
    case kAlumCode: {
      auto it = codeNumber_.find(text);
      if (it == codeNumber_.end()) break;  // only listed texts can be chosen
      if (item.GetData() == kGlassCode) o.SetGlassCodeID(it->second);
      else o.SetAlumCodeID(it->second);
      break;
    }
    case kLoadCodeYear: o.SetLoadCodeYear(std::atol(text.c_str())); break;
    default: break;
  }
}

// The site data of a city (the project's, or for a new province its first city): read whole,
// then applied. The wind pressure and the snow load both follow the return period in force.
void CWContextAdaptor::ReadSiteData(QUNWPropListEx& list, QUNWallContext& o, bool provinceEdit,
                                    const std::string& text) {
  std::string error;
  std::string city = text;
  std::vector<std::string> cities;
  if (provinceEdit) {
    const std::string& newProvince = text;
    auto rows = Query((std::string(kCitiesOfProvince) + " ORDER BY 风压数据.IID").c_str(), {CADOValue(newProvince)}, error);
    if (!rows) {
      ShowError("读取城市数据失败: ", error);
      SetItem(list, kProvince, o.GetProvince());
      return;
    }
    o.SetProvince(newProvince);
    if (rows->empty()) return;  // a province without cities: the city and its data stay
    for (const Row& r : *rows) cities.push_back(Text(r[0]));
    city = cities.front();
  }
  auto rows = Query("SELECT 基本风压, 百年风压, 雪荷载, 百年雪压, 年温差, 雪荷载分区, 气候分布 FROM 风压数据 WHERE 城市 = ?",
                    {CADOValue(city)}, error);
  if (!rows) {
    ShowError("读取城市数据失败: ", error);
    SetItem(list, kCity, o.GetCity());
    return;
  }
  // The intensity the project holds is the former site's: the new site's is the user's to confirm.
  if (city != o.GetCity()) {
    o.ForgetEarthQuakeSource();
    MarkEarthquake(list, o);
  }
  o.SetCity(city);
  if (provinceEdit)
    if (CQUNPProp* item = list.FindItemByData(kCity)) {
      SetOptions(*item, cities);
      item->SetValue(city);
    }
  if (rows->empty()) return;  // a city not in the table keeps the site data it had
  const Row& r = rows->front();
  const bool century = o.GetWindYears() >= 100;
  const double wind = Number(r[century ? 1 : 0]);
  const double snow = Number(r[century ? 3 : 2]);
  const double temperature = Number(r[4]);
  // The shipped table keeps the snow region as its number; older tables as its name.
  std::string region = Text(r[5]);
  int regionIndex = GetSnowRegionIndex(region);
  if (region.size() == 1 && region[0] >= '0' && region[0] <= '3') {
    regionIndex = region[0] - '0';
    region = SnowRegionNames()[static_cast<std::size_t>(regionIndex)];
  }
  std::string climate = Text(r[6]);
  const auto& climates = QUNGlobalInfos::GetClimateDistArray();
  bool known = false;
  for (int i = 0; i < climates.length(); ++i) known = known || climates[i] == climate;
  // A zone the table does not give (the shipped table gives none) leaves the project's own: never
  // the list's first zone in its place.
  if (!known) climate = o.GetClimateDistribution();
  o.SetBaseWindPressure(wind);
  o.SetTemperatureDiff(temperature);
  o.Process_TempDiff(nullptr);
  o.SetSnowPressure(snow);
  o.SetSnowRegion(regionIndex);
  o.SetClimateDistribution(climate);
  SetItem(list, kBaseWind, wind);
  SetItem(list, kTempDiff, temperature);
  SetItem(list, kSnow, snow);
  SetItem(list, kSnowRegion, region);
  SetItem(list, kClimate, climate);
}

void CWContextAdaptor::ReadReturnPeriod(QUNWPropListEx& list, QUNWallContext& o) {
  const bool century = list.FindItemByData(kWindYears) &&
                       list.FindItemByData(kWindYears)->GetValueText() == "100年";
  std::string error;
  auto rows = Query("SELECT 基本风压, 百年风压, 雪荷载, 百年雪压 FROM 风压数据 WHERE 城市 = ?", {CADOValue(o.GetCity())},
                    error);
  if (!rows) {
    ShowError("读取城市数据失败: ", error);
    SetItem(list, kWindYears, o.GetWindYears() == 100 ? "100年" : "50年");
    return;
  }
  o.SetWindYears(century ? 100 : 50);
  if (rows->empty()) return;
  const Row& r = rows->front();
  const double wind = Number(r[century ? 1 : 0]);
  const double snow = Number(r[century ? 3 : 2]);
  o.SetBaseWindPressure(wind);
  o.SetSnowPressure(snow);
  SetItem(list, kBaseWind, wind);
  SetItem(list, kSnow, snow);
}

// The project lists no results: the report shows the operating steps instead.
void CWContextAdaptor::Refresh(QUNWPropListEx& list, QUNWallContext& o) {
  o.SetResultToView(list.GetReportView(), 1);
}

}  // namespace pylex::adaptors
