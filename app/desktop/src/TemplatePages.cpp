/*
 * Builds the settings pages for template files and styles, all through one adaptor that a constant
 * table drives. FillPropList reads the stored template and puts a file property and one choice per
 * style into the property list, then RefreshPreview composes the sample lines. RefreshPreview and
 * Apply both read the values back from the property list by id, so the preview shows choices that
 * are not stored yet, and only Apply writes settings. Within a table, writerOrder and the samples
 * refer to styles by their position in items, so reordering items means renumbering both.
 */
#include "pylexui/SettingsPages.h"

#include <pylex/Messages.h>
#include <pylex/ReportTemplates.h>
#include <pylex/Settings.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace pylex {

namespace fs = std::filesystem;

namespace {

// The error_code overload keeps a failing status query from throwing; such a path simply counts as
// no file.
bool IsFile(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_regular_file(p, ec);
}

// The style sheet of a template without any message: the preview reports in its own area.
bool ReadStylesQuietly(const fs::path& path, std::vector<TemplateStyle>& styles) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Parse errors go into a local list that ends with the call, so callers learn of a failure only
  // through the return value.
  std::vector<std::string> errors;
  styles.clear();
  return ParseTemplateStyles(bytes.str(), styles, &errors);
}

// Pairs of label and pattern separated by a bar, with a double bar ending the list.
const char* kTemplateFilter = "RTF文件 (*.rtf)|*.rtf|所有文件 (*.*)|*.*||";

}  // namespace

// Scans the words from left to right, so a later word overrides an earlier one and unknown words
// are passed over. For example "\b\fs28\li420" gives bold, 14 points and an indent of 21 points.
StyleLook LookOfControlWords(const std::string& words) {
  StyleLook look;
  for (std::size_t i = words.find('\\'); i != std::string::npos; i = words.find('\\', i + 1)) {
    std::size_t j = i + 1;
    while (j < words.size() && std::isalpha(static_cast<unsigned char>(words[j]))) ++j;
    const std::string word = words.substr(i + 1, j - i - 1);
    std::size_t k = j;
    // The sign belongs to the argument: "\li-200" gives an indent of -10 points.
    if (k < words.size() && words[k] == '-') ++k;
    while (k < words.size() && std::isdigit(static_cast<unsigned char>(words[k]))) ++k;
    const bool hasArg = k > j;
    // A word without a number counts as 1, so "\b" switches bold on and "\b0" switches it off. The
    // measures also require hasArg, or a bare "\fs" would set half a point.
    const long arg = hasArg ? std::strtol(words.substr(j, k - j).c_str(), nullptr, 10) : 1;
    if (word == "b") look.bold = arg != 0;
    else if (word == "i") look.italic = arg != 0;
    else if (word == "fs" && hasArg) look.points = arg / 2.0;          // half points
    else if (word == "li" && hasArg) look.indent = arg / 20.0;         // twips
    else if (word == "sb" && hasArg) look.spaceBefore = arg / 20.0;
    else if (word == "f" && hasArg) look.font = static_cast<int>(arg);
  }
  return look;
}

CXTemplateAdaptor::CXTemplateAdaptor(CXPropList& list, SettingsContext context, const Table& table)
    : CXInfoAdaptor(list), ctx_(std::move(context)), table_(table) {}

// Falls back to the table's default template when the stored one is not a regular file. The
// default is not checked here, so the caller still has to test the result.
fs::path CXTemplateAdaptor::TemplatePath(const std::string& stored) const {
  fs::path p = ResolveTemplatePath(stored, ctx_.programFolder);
  if (!IsFile(p)) p = ResolveTemplatePath(table_.fileDefault, ctx_.programFolder);
  return p;
}

void CXTemplateAdaptor::FillPropList() {
  Settings& s = *ctx_.settings;
  const fs::path path = TemplatePath(s.sys(table_.fileKey, table_.fileDefault));
  std::vector<TemplateStyle> styles;
  // On failure no property is added; Apply returns without writing when it finds no file property.
  if (!IsFile(path) || !ReadStylesQuietly(path, styles)) {
    ShowMessage("模板文件有错误!", kMbOk);
    preview_ = {};
    PreviewChanged();
    return;
  }
  auto g = std::make_unique<CQUNPProp>(table_.group);
  // The property gets the resolved path rather than the stored name, so after a fallback the page
  // shows the default template.
  auto file = std::make_unique<CQUNPProp>(CQUNPProp::kFile, "模板文件", path.string(), table_.fileDescription,
                                          static_cast<std::uintptr_t>(table_.fileId));
  file->AddOption(kTemplateFilter);
  g->AddSubItem(std::move(file));
  for (const StyleItem& item : table_.items) {
    std::string name = s.sys(item.key, item.def);
    // A stored name the sheet lacks is replaced by the sheet's first style, which Apply then
    // stores if the user changes nothing.
    bool known = false;
    for (const auto& st : styles) known = known || st.name == name;
    // A template without a style sheet offers nothing to choose from: the name stays.
    if (!known && !styles.empty()) name = styles.front().name;
    auto p = std::make_unique<CQUNPProp>(CQUNPProp::kChoice, item.caption, name, item.description,
                                         static_cast<std::uintptr_t>(item.id));
    for (const auto& st : styles) p->AddOption(st.name);
    p->AllowEdit(false);
    g->AddSubItem(std::move(p));
  }
  list_.AddProperty(std::move(g));
  // Has to follow AddProperty, because the preview looks its values up in the list.
  RefreshPreview();
}

int CXTemplateAdaptor::Apply() {
  CQUNPProp* file = list_.FindItemByData(static_cast<std::uintptr_t>(table_.fileId));
  if (!file) return 1;
  Settings& s = *ctx_.settings;
  s.writeString(kSystemSection, table_.fileKey, file->GetValueText());
  for (int i : table_.writerOrder) {
    const StyleItem& item = table_.items[static_cast<std::size_t>(i)];
    // A style without a property in the list keeps its stored setting.
    if (CQUNPProp* p = list_.FindItemByData(static_cast<std::uintptr_t>(item.id)))
      s.writeString(kSystemSection, item.key, p->GetValueText());
  }
  return 1;
}

void CXTemplateAdaptor::RefreshPreview() {
  preview_ = {};
  CQUNPProp* file = list_.FindItemByData(static_cast<std::uintptr_t>(table_.fileId));
  if (!file) {
    PreviewChanged();
    return;
  }
  // Filled in the order of items, so the same index serves names, words, writerOrder and the
  // samples.
  std::vector<std::string> names;
  for (const StyleItem& item : table_.items) {
    CQUNPProp* p = list_.FindItemByData(static_cast<std::uintptr_t>(item.id));
    names.push_back(p ? p->GetValueText() : std::string());
  }
  const fs::path path = ResolveTemplatePath(file->GetValueText(), ctx_.programFolder);
  std::vector<TemplateStyle> styles;
  // 1 means that every style was found, -1 that the template could not be read; otherwise it is
  // the code of the first style missing in writerOrder. With both text styles of kMulti missing,
  // position 3 is tried before 2, so -4 is reported and not -5.
  int code = 1;
  std::vector<std::string> words(names.size());
  if (!IsFile(path) || !ReadStylesQuietly(path, styles)) {
    code = -1;
  } else {
    for (int i : table_.writerOrder) {
      // The lookup gets a copy, since the samples still need the plain style name from names.
      std::string w = names[static_cast<std::size_t>(i)];
      if (!LookupTemplateStyle(styles, w)) {
        code = table_.items[static_cast<std::size_t>(i)].code;
        break;
      }
      words[static_cast<std::size_t>(i)] = w;
    }
  }
  if (code != 1) {
    preview_.message = TemplateStyleMessage(code);
  } else {
    for (const auto& [text, at] : table_.samples) {
      const auto k = static_cast<std::size_t>(at);
      preview_.samples.push_back({text, at, names[k], words[k]});
    }
  }
  PreviewChanged();
}

namespace {

using Item = CXTemplateAdaptor::StyleItem;

// An item lists caption, property id, settings key, default style, description and the code
// reported when the style is missing. The number beside each sample is a position in items: "
// 1.子条目样式" with 1 is shown in the style chosen for the second item.
const CXTemplateAdaptor::Table kSingle{
    "独立文档模板样式设置", kSingleFile, key::kSimpleTemplate, "PylexTemplate2.rtf",
    "选择计算点单独输出时使用的模板文件",
    {Item{"计算条目样式", kSingleItem, key::kItemStyleSimple, "heading 1", "选择计算条目使用的模板样式", -2},
     Item{"子条目样式", kSingleSubItem, key::kSubItemStyleSimple, "heading 2", "选择子条目使用的模板样式", -3},
     Item{"正文样式", kSingleText, key::kTextStyleSimple, "Normal", "选择正文样式", -4}},
    {0, 1, 2},
    {{"一、计算条目样式", 0}, {"  1.子条目样式", 1}, {"\t正文样式", 2}, {"  2.子条目样式", 1}, {"\t正文样式", 2},
     {"二、计算条目样式", 0}, {"  1.子条目样式", 1}, {"\t正文样式", 2}}};

// The merged page reads the check-point style first, as the settings list it; its items show
// in the page's order below.
const CXTemplateAdaptor::Table kMulti{
    "合并文档模板样式设置", kMultiFile, key::kComplexTemplate, "PylexTemplate1.rtf",
    "选择计算点合并输出时使用的模板文件",
    {Item{"计算条目样式", kMultiItem, key::kItemStyle, "heading 1", "选择计算条目使用的模板样式", -2},
     Item{"子条目样式", kMultiSubItem, key::kSubItemStyle, "heading 2", "选择子条目使用的模板样式", -3},
     Item{"计算点文本样式", kMultiCheck, key::kCheckPointStyle, "heading 3", "选择计算点使用的模板样式", -5},
     Item{"正文样式", kMultiText, key::kTextStyle, "Normal", "选择正文样式", -4}},
    {0, 1, 3, 2},
    {{"一、计算条目样式", 0}, {" (一).计算点样式", 2}, {"\t1.子条目样式", 1}, {"\t\t正文样式", 3},
     {"\t2.子条目样式", 1}, {"\t\t正文样式", 3}, {" (二).计算点样式", 2}, {"\t1.子条目样式", 1},
     {"\t\t正文样式", 3}, {"二、计算条目样式", 0}, {" (一).计算点样式", 2}, {"\t1.子条目样式", 1},
     {"\t\t正文样式", 3}}};

// Has no style for calculation items, so position 0 is the sub-item here, while the codes keep the
// meaning they have in the other tables.
const CXTemplateAdaptor::Table kDisp{
    "显示模板样式设置", kDispFile, key::kDisplayTemplate, "PylexTemplate.rtf", "选择显示输出时使用的模板文件",
    {Item{"条目样式", kDispSubItem, key::kDisplaySubItemStyle, "heading 2", "选择条目使用的模板样式", -3},
     Item{"正文样式", kDispText, key::kDisplayTextStyle, "Normal", "选择正文样式", -4}},
    {0, 1},
    {{"1.条目样式", 0}, {"\t正文样式", 1}, {"2.条目样式", 0}, {"\t正文样式", 1}}};

}  // namespace

// The page constructors differ only in the table they pass on, and the tables have static storage,
// so they outlive every page.
CXSingleTempAdaptor::CXSingleTempAdaptor(CXPropList& list, SettingsContext context)
    : CXTemplateAdaptor(list, std::move(context), kSingle) {}
CXMultiTempAdaptor::CXMultiTempAdaptor(CXPropList& list, SettingsContext context)
    : CXTemplateAdaptor(list, std::move(context), kMulti) {}
CXDispTempAdaptor::CXDispTempAdaptor(CXPropList& list, SettingsContext context)
    : CXTemplateAdaptor(list, std::move(context), kDisp) {}

}  // namespace pylex
