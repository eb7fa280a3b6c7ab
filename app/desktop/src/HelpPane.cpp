/*
 * Holds a fixed two-level help tree of example projects and hints and acts on the entry the user
 * selects. OnSelect opens an example through openDocument or passes a hint's text to showHint;
 * both callbacks are optional.
 */
#include "pylexui/HelpPane.h"

#include <system_error>

namespace pylex {

CDynamicHelpViewBar::CDynamicHelpViewBar(std::filesystem::path programFolder) : program_(std::move(programFolder)) {
  auto example = [](const char* caption, const char* file) {
    return HelpRecord{caption, HelpRecord::kExample, file, 4, 4, {}};
  };
  auto hint = [](const char* caption, const char* text, int image) {
    return HelpRecord{caption, HelpRecord::kHint, text, image, image, {}};
  };
  items_.push_back({"工程示例", HelpRecord::kFolder, "", 0, 2,
                    {example("立柱计算模型示例1", "立柱计算示例.cwx"), example("立柱计算模型示例2", "立柱计算示例2.cwx"),
                     example("立柱计算模型示例3", "立柱计算示例3.cwx"),
                     example("横梁计算-三角均布力", "横梁三角均布力.cwx"),
                     example("横梁计算-重力集中力风均布", "横梁集中力风均布.cwx"),
                     example("横梁计算-集中力", "横梁集中力.cwx"),
                     example("横梁计算-风三角力重力集中力", "横梁风三角力重力集中力.cwx")}});
  items_.push_back(
      {"开始使用", HelpRecord::kFolder, "", 1, 3,
       {hint("工程操作", "选择工程控制框中的[工程名称]条目，点鼠标右键可以添加需要计算的幕墙结构类型", 5),
        hint("产品结构", "选择工程控制框中的[产品结构]条目，点鼠标右键可以添加该结构强度效核处的相关计算信息", 6),
        hint("计算信息",
             "选择工程控制框中的[强度计算信息]条目，点鼠标右键可以删除该信息也可以选择该条目下的其他信息进行属性修改等等操作",
             7)}});
}

// Relies on the constructor adding the examples folder first. The pointers refer into items_ and
// hold only while it is unchanged.
std::vector<const HelpRecord*> CDynamicHelpViewBar::Examples() const {
  std::vector<const HelpRecord*> out;
  for (const auto& r : items_[0].children) out.push_back(&r);
  return out;
}

// For an example, |text| holds the file name; for a hint the same field holds the words to show,
// so only example records belong here.
std::filesystem::path CDynamicHelpViewBar::ExamplePath(const HelpRecord& record) const {
  return program_ / kExampleFolder / record.text;
}

bool CDynamicHelpViewBar::OnSelect(const HelpRecord& record) {
  switch (record.kind) {
    case HelpRecord::kExample: {
      const auto path = ExamplePath(record);
      std::error_code ec;
      if (!std::filesystem::is_regular_file(path, ec) || !openDocument) return false;  // passed over quietly
      return openDocument(path);
    }
    case HelpRecord::kHint:
      // A hint counts as handled even when no callback is set, whereas an example without one
      // returns false.
      if (showHint) showHint(record.text);
      return true;
    default: return false;
  }
}

}  // namespace pylex
