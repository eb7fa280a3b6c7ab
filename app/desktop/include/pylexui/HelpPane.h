#pragma once
// The dynamic help pane "动态帮助" without its window: a fixed tree of the example projects,
// which open as the project document when selected, and short usage hints, which pop up.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pylex {

inline constexpr const char* kExampleFolder = "示例";

struct HelpRecord {
  enum Kind : int { kFolder = 1, kExample = 2, kHint = 3 };
  std::string caption;
  int kind = kFolder;
  std::string text;  // the example's file name, or the hint
  int image = 0, selectedImage = 0;
  std::vector<HelpRecord> children;
};

enum HelpCommand : int { kCmdHelpContents = 32858, kCmdHelpIndex = 32859, kCmdHelpSearch = 32860 };

class CDynamicHelpViewBar {
 public:
  explicit CDynamicHelpViewBar(std::filesystem::path programFolder);

  // The two branches "工程示例" (expanded) and "开始使用".
  const std::vector<HelpRecord>& Items() const { return items_; }
  // Every example the tree lists, in order.
  std::vector<const HelpRecord*> Examples() const;
  std::filesystem::path ExamplePath(const HelpRecord& record) const;

  // The selection moved to a record: an example that exists opens; a hint pops up; a folder
  // or a missing example does nothing. True when something was done.
  bool OnSelect(const HelpRecord& record);
  // The pane's tool-bar commands are taken and do nothing.
  bool OnCommand(int id) const { return id == kCmdHelpContents || id == kCmdHelpIndex || id == kCmdHelpSearch; }

  std::function<bool(const std::filesystem::path&)> openDocument;
  std::function<void(const std::string&)> showHint;

 private:
  std::filesystem::path program_;
  std::vector<HelpRecord> items_;
};

}  // namespace pylex
