/*
 * Builds the property pages of the settings dialog and carries their values to the stored settings
 * and to the process-wide state that drawing and output read. Each page pairs a property list with
 * an adaptor: the adaptor's FillPropList turns settings into items, ValidateItemData judges an
 * edited item, and Apply reads the items back by id and stores them. The drawing adaptor also
 * renders sample pictures from the values in the list, before they are applied, by lending them to
 * XPlot's global state for the length of the drawing. The dialog creates the pages in a fixed
 * order and applies them in that same order when it is confirmed.
 */
#include "pylexui/SettingsPages.h"

#include "pylexui/OptimPanes.h"

#include <calccore/QUNRTFWriter.h>
#include <pylex/Messages.h>
#include <pylex/ReportTemplates.h>
#include <pylex/Settings.h>
#include <sketchlib/XPlot.h>
#include <toolbase/Format.h>
#include <toolbase/Trim.h>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace pylex {

namespace {

// These labels are both the options shown and the values compared on the way back, so an item's
// text must match its constant exactly. A value equal to neither label counts as no, or as line
// mode.
constexpr const char* kNo = "否";
constexpr const char* kYes = "是";
// Apply takes the version number out of the office labels, so each must contain its four-digit
// year, and "20" must not occur before it.
constexpr const char* kOffice2003 = "office 2003及以下版本";
constexpr const char* kOffice2007 = "office 2007";
constexpr const char* kLineMode = "线条模式";
constexpr const char* kColourMode = "颜色模式";
constexpr const char* kPlugInName = "Linewright";

std::unique_ptr<CQUNPProp> Text(const char* name, const std::string& value, const char* desc, int id) {
  return std::make_unique<CQUNPProp>(CQUNPProp::kText, name, value, desc, id);
}

std::unique_ptr<CQUNPProp> Choice(const char* name, const std::string& value, const char* desc, int id,
                                  const std::vector<std::string>& options) {
  auto p = std::make_unique<CQUNPProp>(CQUNPProp::kChoice, name, value, desc, id);
  for (const auto& o : options) p->AddOption(o);
  return p;
}

// Finds the item by the id it was created with. A missing item reads as an empty string, which
// callers treat like an emptied field; Number and Colour give 0 in the same case.
std::string Value(CXPropList& list, int id) {
  CQUNPProp* p = list.FindItemByData(static_cast<std::uintptr_t>(id));
  return p ? p->GetValueText() : std::string();
}

double Number(CXPropList& list, int id) {
  CQUNPProp* p = list.FindItemByData(static_cast<std::uintptr_t>(id));
  return p ? p->GetNumber() : 0;
}

std::uint32_t Colour(CXPropList& list, int id) {
  CQUNPProp* p = list.FindItemByData(static_cast<std::uintptr_t>(id));
  return p ? p->GetColour() : 0;
}

}  // namespace

CXBaseInfoAdaptor::CXBaseInfoAdaptor(CXPropList& list, SettingsContext context)
    : CXInfoAdaptor(list), ctx_(std::move(context)) {}

// Reads the settings without writing any, and remembers the CAD name, its index and the library
// path, so that Apply can tell what has changed. ctx_.settings must not be null.
void CXBaseInfoAdaptor::FillPropList() {
  // Cleared first so that a repeated fill does not list the installations twice.
  products_.clear();
  EnumAcadInstallations(products_, ctx_.machine);
  Settings& s = *ctx_.settings;
  const std::string company = s.sys(key::kCompanyName, "");
  const std::string designer = s.sys(key::kDesignerName, "设计人姓名");
  savedName_ = s.sys(key::kAcadVersion, "AutoCAD 2000");
  const int refresh = s.sys(key::kPreviewRefresh, 1);
  const int office = s.sys(key::kOfficeVersion, static_cast<int>(XPlot::g_dwOfficeVersion));
  const int backup = s.sys(key::kAutoBackup, 1);
  libraryPath_ = s.sys(key::kDrawingLibraryPath, "");

  // -1 means that the saved CAD is not among the installations found. Otherwise this is an index
  // into products_, which must keep its order until Apply has used it.
  savedProduct_ = -1;
  for (std::size_t i = 0; i < products_.size(); ++i)
    if (products_[i].ProductName == savedName_) {
      savedProduct_ = static_cast<int>(i);
      break;
    }
  // With the saved CAD gone, the first installation is shown instead. That name differs from
  // savedName_, so Apply registers the plug-in there even if the user leaves the item alone. With
  // no installations at all, the saved name stays on show and Apply leaves registration alone.
  const std::string shown = savedProduct_ < 0 && !products_.empty() ? products_[0].ProductName : savedName_;
  std::vector<std::string> names;
  for (const auto& p : products_) names.push_back(p.ProductName);

  auto g = std::make_unique<CQUNPProp>("基本参数设置");
  g->AddSubItem(Text("公司名称", company, "幕墙公司的名称，用于计算书封面部分", kCompany));
  g->AddSubItem(Text("设计人", designer, "设计人姓名", kDesigner));
  g->AddSubItem(Choice("CAD版本", shown, "当前使用的CAD版本列表,设定自动加载CAD工具的CAD版本", kAcad, names));
  g->AddSubItem(Choice("自动刷新", refresh ? kYes : kNo,
                       "是否自动刷新预览区的文本,机器配置低时可以设置为否以保证快速设计", kRefresh, {kNo, kYes}));
  g->AddSubItem(Choice("保存时备份", backup ? kYes : kNo,
                       "是否在保存文件时备份原始文件,当出现问题时,可以保证某些信息被最大限度还原", kBackup,
                       {kNo, kYes}));
  // There are two labels for a whole range of versions: a stored 2003 or 2006 shows the older one,
  // 2007 and above the newer.
  g->AddSubItem(Choice("OFFICE版本", office > 2006 ? kOffice2007 : kOffice2003, "输出文档适应的WORD版本类型", kOffice,
                       {kOffice2003, kOffice2007}));
  g->AddSubItem(std::make_unique<CQUNPProp>(CQUNPProp::kFile, "图库文件", libraryPath_,
                                            "修改当前使用的图库文件目录,为空则采用系统默认位置图库", kLibrary));
  // The cutting optimisation's panes and views are reachable only while their mode is on.
  g->AddSubItem(Choice("线材优化模式", s.sys(kLinOptimModeKey, 0) ? kYes : kNo,
                       "是否打开线材(型材下料)优化: 打开后视图菜单和线材优化框可用", kLinOptimModeItem, {kNo, kYes}));
  g->AddSubItem(Choice("板材优化模式", s.sys(kGlassOptimModeKey, 0) ? kYes : kNo,
                       "是否打开板材(玻璃排料)优化: 打开后视图菜单和板材优化框可用", kGlassOptimModeItem, {kNo, kYes}));
  list_.AddProperty(std::move(g));
}

// Refuses a blank company name and a library path that is not a regular file. An empty path
// passes, since it selects the system library. Other items are accepted as they are.
bool CXBaseInfoAdaptor::ValidateItemData(CQUNPProp& item) {
  if (item.GetData() == kCompany) return !toolbase::Trim(item.GetValueText()).empty();
  if (item.GetData() == kLibrary) {
    const std::string path = toolbase::Trim(item.GetValueText());
    // The error_code form makes a path that cannot be examined count as not a file instead of
    // throwing.
    std::error_code ec;
    if (path.empty() || std::filesystem::is_regular_file(path, ec)) return true;
    ShowMessage("图库文件不存在,请检查!\n为空将自动使用系统图库!", kMbIconError);
    return false;
  }
  return true;
}

// Stores every item of the page, then acts on the two that have effects outside the settings: the
// CAD choice and the drawing library. Both are compared with the remembered values, so applying
// twice in a row does the outside work once.
int CXBaseInfoAdaptor::Apply() {
  Settings& s = *ctx_.settings;
  s.writeString(kSystemSection, key::kCompanyName, Value(list_, kCompany));
  s.writeString(kSystemSection, key::kDesignerName, Value(list_, kDesigner));
  const std::string product = Value(list_, kAcad);
  s.writeString(kSystemSection, key::kAcadVersion, product);

  // Only a changed choice touches the CAD host: re-registering on every confirmation would
  // rewrite the entries and throw away the user's menu customisation each time.
  if (!products_.empty() && product != savedName_) {
    // Stays -1 if the text names no installation found. The old registration is then still
    // removed, but no new one is written.
    int chosen = -1;
    for (std::size_t i = 0; i < products_.size(); ++i)
      if (products_[i].ProductName == product) {
        chosen = static_cast<int>(i);
        break;
      }
    // The previous product is unregistered before the new one is registered. Going from index 0 to
    // index 1 removes the keys of products_[0] and the menu files in the user folder, then writes
    // the keys of products_[1].
    if (savedProduct_ != -1) {
      RemoveDemandLoadKeys(kPlugInName, products_[static_cast<std::size_t>(savedProduct_)], ctx_.user);
      for (const char* f : {"QUN.mnc", "QUN.mnr", "QUN.mns", "QUN.cui"}) {
        std::error_code ec;
        // The error is dropped on purpose: not all of these files need exist, and one that cannot
        // be deleted must not stop the change of product.
        std::filesystem::remove(ctx_.userFolder / f, ec);
      }
    }
    if (chosen != -1) {
      ACADAPPINFO info;
      const ACADINFO& p = products_[static_cast<std::size_t>(chosen)];
      std::string folder = ctx_.programFolder.string();
      // The folder is handed over with a closing slash; an empty one stays empty, so that it does
      // not turn into the root directory.
      if (!folder.empty() && folder.back() != '/') folder += '/';
      if (BuildDemandLoadInfo(info, p, folder)) WriteDemandLoadKeys(info, p, ctx_.user);
      else ShowMessage("对不起，当前版本不支持您的ACAD版本!");
    }
    // The new choice becomes the baseline for the next Apply, even when the product was reported
    // as unsupported, so the message is not repeated until the choice changes again.
    savedName_ = product;
    savedProduct_ = chosen;
  }

  // The static copy and the stored value are set together, so running code and the next start
  // agree.
  Settings::s_previewRefresh = Value(list_, kRefresh) == kYes;
  s.writeInt(kSystemSection, key::kPreviewRefresh, Settings::s_previewRefresh);
  Settings::s_autoBackup = Value(list_, kBackup) == kYes;
  s.writeInt(kSystemSection, key::kAutoBackup, Settings::s_autoBackup);
  s.writeInt(kSystemSection, kLinOptimModeKey, Value(list_, kLinOptimModeItem) == kYes);
  s.writeInt(kSystemSection, kGlassOptimModeKey, Value(list_, kGlassOptimModeItem) == kYes);
  const std::string office = Value(list_, kOffice);
  // In "office 2007" the match is at index 7 and the four characters from there give 2007. A text
  // without "20", such as the empty one of a missing item, falls back to 2003.
  const auto at = office.find("20");
  const int version = at == std::string::npos ? 2003 : std::atoi(office.substr(at, 4).c_str());
  XPlot::g_dwOfficeVersion = static_cast<std::uint32_t>(version);
  s.writeInt(kSystemSection, key::kOfficeVersion, version);

  const std::string library = Value(list_, kLibrary);
  s.writeString(kSystemSection, key::kDrawingLibraryPath, library);
  // The callback is given no path, so the new one has to be in the settings before it runs.
  if (library != libraryPath_) {
    libraryPath_ = library;
    if (ctx_.openDrawingLibrary) ctx_.openDrawingLibrary();
  }
  return 1;
}

const std::vector<double>& CXDrawingAdaptor::SizeOptions() {
  // The first and last sizes are also the limits in ValidateItemData; change them together, or the
  // list will offer sizes that are refused.
  static const std::vector<double> sizes{5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  return sizes;
}

void AddTrueTypeFace(std::vector<std::string>& faces, const std::string& face) { faces.push_back(face); }

CXDrawingAdaptor::CXDrawingAdaptor(CXPropList& list, SettingsContext context)
    : CXInfoAdaptor(list), ctx_(std::move(context)) {}

void CXDrawingAdaptor::FillPropList() {
  Settings& s = *ctx_.settings;
  auto fonts = std::make_unique<CQUNPProp>("绘图字体设置");
  // The stored face is offered even when it is not installed here, so that the list shows it.
  const std::string stored = s.sys(key::kFontName, "宋体");
  std::vector<std::string> faces = ctx_.fontFaces;
  if (!faces.empty() && std::find(faces.begin(), faces.end(), stored) == faces.end()) faces.insert(faces.begin(), stored);
  auto* face = fonts->AddSubItem(Choice("字体列表", stored, "选择绘图使用的字体名称", kFontName, faces));
  // With no installed faces to choose from, the name has to be typed in.
  face->AllowEdit(ctx_.fontFaces.empty());
  auto size = [&](const char* name, const char* k, const char* def, const char* desc, int id) {
    // Sizes are stored as text, unlike the whole-number settings, and are converted here to make a
    // numeric item.
    auto p = std::make_unique<CQUNPProp>(name, TextToNumber(s.sys(k, def)), desc, id);
    for (double v : SizeOptions()) p->AddOption(CQUNPProp::FormatDouble(v));
    return p;
  };
  fonts->AddSubItem(size("绘图字体大小", key::kFontSize, "12", "选择输出时绘图使用的字体大小", kFontSize));
  fonts->AddSubItem(size("显示字体大小", key::kDispFontSize, "11", "选择显示时绘图使用的字体大小", kDispFontSize));

  // The three diagram colours can be edited in colour mode only. The weld colour stays enabled
  // because the weld sample is filled in either mode.
  const bool colourMode = s.sys(key::kFillMode, 1) != 0;
  auto fill = std::make_unique<CQUNPProp>("绘图填充设置");
  fill->AddSubItem(
      Choice("填充控制", colourMode ? kColourMode : kLineMode, "选择绘图使用的填充模式", kFillMode, {kLineMode, kColourMode}));
  auto colour = [&](const char* name, const char* k, std::uint32_t def, const char* desc, int id, bool enabled) {
    // Colours are unsigned but settings hold ints, so the value is cast on the way in and back in
    // Apply, with its bits kept.
    auto p = CQUNPProp::Colour(name, static_cast<std::uint32_t>(s.sys(k, static_cast<int>(def))), desc, id);
    p->EnableOtherButton(kOtherColour);
    p->EnableAutomaticButton(kAutomaticColourText, kAutomaticColour);
    p->Enable(enabled);
    return p;
  };
  fill->AddSubItem(colour("弯矩填充色", key::kMomentFill, XPlot::g_clrMomentFill, "选择弯矩图使用的填充颜色",
                          kMomentFill, colourMode));
  fill->AddSubItem(colour("剪力填充色", key::kShearFill, XPlot::g_clrShearFill, "选择剪力图使用的填充颜色",
                          kShearFill, colourMode));
  fill->AddSubItem(colour("位移填充色", key::kDispFill, XPlot::g_clrDispmentFill, "选择位移图使用的填充颜色",
                          kDispFill, colourMode));
  fill->AddSubItem(
      colour("焊缝填充色", key::kWeldFill, XPlot::g_clrWeldFill, "选择焊缝图使用的填充颜色", kWeldFill, true));

  auto width = std::make_unique<CQUNPProp>("绘图宽度设置");
  // The width is stored in thousandths of a centimetre: 15000 is shown as 15, and Apply multiplies
  // by 1000 to get back.
  width->AddSubItem(std::make_unique<CQUNPProp>(
      "图基本宽度(cm)", s.sys(key::kPaperSize, static_cast<int>(XPlot::g_uPaperSize)) * 0.001,
      "设定绘图采用的基本宽度,所有图都是以这个宽度按比例绘制的", kPaperWidth));
  list_.AddProperty(std::move(fonts));
  list_.AddProperty(std::move(fill));
  list_.AddProperty(std::move(width));
  // Must follow the AddProperty calls, because the samples take their values from the items in the
  // list.
  RefreshPreview();
}

namespace {

// The characters of a UTF-8 text; a CJK character is about one character height wide.
double Characters(const char* text) {
  double n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so a caption of six
  // Chinese characters, 18 bytes long, gives 6.
  for (const char* c = text; *c; ++c) n += (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
  return n;
}

// The samples' margins hold their texts whole at any font size: a text is centred on its point,
// half a character height either side of it, and runs its width to the right.
std::string DrawFillSample(const char* caption, bool filled, std::uint32_t colour) {
  XPlot plot;
  plot.SetFrameScale(0.38, 0.38);
  plot.reset();
  // The caption starts at the box's right edge, x = 400, so the margin there grows with the text:
  // six characters ask for 6.5 character heights.
  plot.SetRange(0, 0, 400, 200, 0.2, 0.7, Characters(caption) + 0.5, 0.2);
  plot.start_plot();
  plot.setbase(0, 0);
  const XPlot::Point box[] = {{0, 0}, {0, 200}, {400, 200}, {400, 0}};
  if (filled) {
    plot.fill_polygon(box, colour);
  } else {
    plot.move(box[0].x, box[0].y);
    for (const auto& p : box) plot.vector(p.x, p.y);
    plot.vector(box[0].x, box[0].y);
  }
  plot.justify_text(0);
  plot.text_angle(0);
  plot.put_text(400, 0, caption);
  plot.end_plot();
  return plot.GetPng();
}

std::string DrawTextSample(const char* text) {
  // No world to show: the picture is the text with half a character around it.
  XPlot plot;
  plot.reset();
  plot.SetRange(0, 0, 0, 0, 0.5, 1, Characters(text) + 0.5, 1);
  plot.start_plot();
  plot.setbase(0, 0);
  plot.justify_text(0);
  plot.text_angle(0);
  plot.put_text(0, 0, text);
  plot.end_plot();
  return plot.GetPng();
}

}  // namespace

// Draws with the values now in the list. XPlot keeps face and sizes in globals, so they are saved,
// replaced and put back before returning; a new exit in between would leave unconfirmed values in
// force. The result holds moment, shear, displacement and weld fills, then display text and output
// text, in that order.
std::vector<std::string> CXDrawingAdaptor::BuildSamplePictures() {
  char face[sizeof XPlot::g_sFaceName];
  // The face name is a fixed array, so its whole content is copied, not a pointer that SetFaceName
  // would overwrite.
  std::memcpy(face, XPlot::g_sFaceName, sizeof face);
  const double height = XPlot::g_dFontHeight, dispHeight = XPlot::g_dDispFontHeight;
  XPlot::SetFaceName(Value(list_, kFontName));
  XPlot::g_dFontHeight = Number(list_, kFontSize);
  XPlot::g_dDispFontHeight = Number(list_, kDispFontSize);
  const bool colourMode = Value(list_, kFillMode) == kColourMode;
  std::vector<std::string> pictures;
  pictures.push_back(DrawFillSample("弯矩填充示意", colourMode, Colour(list_, kMomentFill)));
  pictures.push_back(DrawFillSample("剪力填充示意", colourMode, Colour(list_, kShearFill)));
  pictures.push_back(DrawFillSample("位移填充示意", colourMode, Colour(list_, kDispFill)));
  pictures.push_back(DrawFillSample("焊缝填充示意", true, Colour(list_, kWeldFill)));
  pictures.push_back(DrawTextSample("显示文本示意"));
  // The text sample is drawn at the display size, so lending it the output size lets the same
  // routine show the output text.
  XPlot::g_dDispFontHeight = XPlot::g_dFontHeight;
  pictures.push_back(DrawTextSample("输出文本示意"));
  std::memcpy(XPlot::g_sFaceName, face, sizeof face);
  XPlot::g_dFontHeight = height;
  XPlot::g_dDispFontHeight = dispHeight;
  return pictures;
}

// Sets up the writer from the stored settings, so edits not yet applied have no effect here.
// Returns 1 on success, -3 if the template lacks the sub-item style and -4 if it lacks the text
// style; after a failure the writer has its template but not its styles.
int CXDrawingAdaptor::PrepareDisplayWriter(QUNRTFWriter& writer) {
  writer.SetBDisplay(true);
  writer.SetOutStyle(0);
  writer.SetFullOut(1);
  const Settings& s = *ctx_.settings;
  std::string subItem = s.sys(key::kDisplaySubItemStyle, "heading 2");
  std::string text = s.sys(key::kDisplayTextStyle, "Normal");
  const std::string file = s.sys(key::kDisplayTemplate, "PylexTemplate.rtf");
  writer.SetDisplayTemplate(file);
  // A missing or unreadable template leaves the styles as they are named.
  std::error_code ec;
  std::vector<TemplateStyle> styles;
  if (std::filesystem::is_regular_file(file, ec) && ReadTemplateStyles(file, styles)) {
    if (!LookupTemplateStyle(styles, subItem)) return -3;
    if (!LookupTemplateStyle(styles, text)) return -4;
  }
  writer.SetStyleSubItemD(subItem);
  writer.SetStyleTextD(text);
  writer.GetFontString();
  return 1;
}

// Starts from an empty preview, so it ends with either a message or pictures, never a mix of old
// and new. Listeners are notified in both cases.
void CXDrawingAdaptor::RefreshPreview() {
  preview_ = {};
  QUNRTFWriter writer;
  switch (PrepareDisplayWriter(writer)) {
    case -3: preview_.message = "找不到计算子目模板样式"; break;
    case -4: preview_.message = "找不到正文模板样式"; break;
    default:
      preview_.pictures = BuildSamplePictures();
      preview_.pictureStyle = writer.GetStyleTextD();
      break;
  }
  PreviewChanged();
}

bool CXDrawingAdaptor::ValidateItemData(CQUNPProp& item) {
  const double v = item.GetNumber();
  switch (item.GetData()) {
    // The smallest size offered is a size that may be chosen.
    case kFontSize:
    case kDispFontSize: return v >= 5 && v <= 72;
    // The lower limit is exclusive here, unlike the font sizes: 5 is refused, 5.5 and 35 are
    // accepted.
    case kPaperWidth: return v > 5 && v <= 35;
    default: return true;
  }
}

// A change of fill mode first switches the three diagram colours on or off; any change then
// redraws the samples.
void CXDrawingAdaptor::OnPropertyChanged(CQUNPProp& item) {
  if (item.GetData() == kFillMode) {
    const bool colourMode = item.GetValueText() == kColourMode;
    for (int id : {kMomentFill, kShearFill, kDispFill})
      if (CQUNPProp* p = list_.FindItemByData(static_cast<std::uintptr_t>(id))) p->Enable(colourMode);
  }
  RefreshPreview();
}

// Sets the XPlot globals first and stores from them, so the settings hold what drawing really
// uses, such as the face name as SetFaceName left it.
int CXDrawingAdaptor::Apply() {
  XPlot::SetFaceName(Value(list_, kFontName));
  XPlot::g_dFontHeight = Number(list_, kFontSize);
  XPlot::g_dDispFontHeight = Number(list_, kDispFontSize);
  XPlot::g_bFillMode = Value(list_, kFillMode) == kColourMode;
  XPlot::g_clrMomentFill = Colour(list_, kMomentFill);
  XPlot::g_clrShearFill = Colour(list_, kShearFill);
  XPlot::g_clrDispmentFill = Colour(list_, kDispFill);
  XPlot::g_clrWeldFill = Colour(list_, kWeldFill);
  XPlot::g_uPaperSize = static_cast<std::uint32_t>(Number(list_, kPaperWidth) * 1000);

  Settings& s = *ctx_.settings;
  s.writeString(kSystemSection, key::kFontName, XPlot::g_sFaceName);
  s.writeString(kSystemSection, key::kFontSize, toolbase::formatDouble(XPlot::g_dFontHeight));
  s.writeString(kSystemSection, key::kDispFontSize, toolbase::formatDouble(XPlot::g_dDispFontHeight));
  s.writeInt(kSystemSection, key::kFillMode, XPlot::g_bFillMode ? 1 : 0);
  s.writeInt(kSystemSection, key::kMomentFill, static_cast<int>(XPlot::g_clrMomentFill));
  s.writeInt(kSystemSection, key::kShearFill, static_cast<int>(XPlot::g_clrShearFill));
  s.writeInt(kSystemSection, key::kDispFill, static_cast<int>(XPlot::g_clrDispmentFill));
  s.writeInt(kSystemSection, key::kWeldFill, static_cast<int>(XPlot::g_clrWeldFill));
  s.writeInt(kSystemSection, key::kPaperSize, static_cast<int>(XPlot::g_uPaperSize));
  return 1;
}

// The order matters: the adaptor is built on a reference to the list, and the list needs its
// adaptor before it is filled. The list gets a plain pointer, while the page keeps ownership of
// both.
CChildBase::CChildBase(std::string tab, const std::function<std::unique_ptr<CXInfoAdaptor>(CXPropList&)>& make)
    : tab(std::move(tab)), list(std::make_unique<CXPropList>()) {
  adaptor = make(*list);
  list->SetAdaptor(adaptor.get());
  list->FillList();
}

// The lambda may capture the context by reference because the base constructor calls it before
// returning, and the adaptor keeps its own copy.
CChildDlg_BaseInfoSetting::CChildDlg_BaseInfoSetting(const SettingsContext& context)
    : CChildBase("基本设定", [&](CXPropList& l) { return std::make_unique<CXBaseInfoAdaptor>(l, context); }) {}

CChildDlg_SingleTempSetting::CChildDlg_SingleTempSetting(const SettingsContext& context)
    : CChildBase("单独模板", [&](CXPropList& l) { return std::make_unique<CXSingleTempAdaptor>(l, context); }) {}

CChildDlg_MultiTempSetting::CChildDlg_MultiTempSetting(const SettingsContext& context)
    : CChildBase("合并模板", [&](CXPropList& l) { return std::make_unique<CXMultiTempAdaptor>(l, context); }) {}

CChildDlg_DispTempSetting::CChildDlg_DispTempSetting(const SettingsContext& context)
    : CChildBase("显示模板", [&](CXPropList& l) { return std::make_unique<CXDispTempAdaptor>(l, context); }) {}

CChildDlg_DrawingSetting::CChildDlg_DrawingSetting(const SettingsContext& context)
    : CChildBase("绘图设定", [&](CXPropList& l) { return std::make_unique<CXDrawingAdaptor>(l, context); }) {}

CDlg_SysInfoSetting::CDlg_SysInfoSetting(SettingsContext context) {
  pages_.push_back(std::make_unique<CChildDlg_BaseInfoSetting>(context));
  pages_.push_back(std::make_unique<CChildDlg_SingleTempSetting>(context));
  pages_.push_back(std::make_unique<CChildDlg_MultiTempSetting>(context));
  pages_.push_back(std::make_unique<CChildDlg_DispTempSetting>(context));
  pages_.push_back(std::make_unique<CChildDlg_DrawingSetting>(context));
}

// Applies every page, changed or not. The results are not looked at, so one page's result does not
// hold back the others.
void CDlg_SysInfoSetting::OnOK() {
  for (auto& p : pages_) p->Apply();
}

}  // namespace pylex
