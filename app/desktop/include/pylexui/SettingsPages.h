#pragma once
// The settings dialog "系统设置控制框" without its windows: five pages, each a property list
// driven by an adaptor that fills it from the settings, validates edits and writes the values
// back when the dialog is confirmed. Nothing is written while the dialog is open.
#include <infobridge/PropList.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pylex/AcadRegistration.h>

namespace winapi {
class Registry;
}

namespace pylex {

class Settings;
class CXPropList;

// The adaptor of a settings page.
class CXInfoAdaptor {
 public:
  explicit CXInfoAdaptor(CXPropList& list) : list_(list) {}
  virtual ~CXInfoAdaptor() = default;
  virtual void OnPropertyChanged(CQUNPProp& item) = 0;
  virtual bool ValidateItemData(CQUNPProp& item) = 0;
  virtual void FillPropList() = 0;
  virtual int Apply() = 0;

 protected:
  CXPropList& list_;
};

class CXPropList : public CQUNPPropList {
 public:
  CXPropList() { CQUNPProp::m_strFormatDouble = "%lg"; }
  void SetAdaptor(CXInfoAdaptor* adaptor) { adaptor_ = adaptor; }
  void FillList() {
    if (adaptor_) adaptor_->FillPropList();
  }
  bool Apply() { return adaptor_ && adaptor_->Apply(); }

 protected:
  void OnPropertyChanged(CQUNPProp& item) override {
    if (adaptor_) adaptor_->OnPropertyChanged(item);
  }
  bool ValidateItemData(CQUNPProp& item) override { return adaptor_ ? adaptor_->ValidateItemData(item) : true; }

 private:
  CXInfoAdaptor* adaptor_ = nullptr;
};

// What the pages need of the program around them.
struct SettingsContext {
  Settings* settings = nullptr;
  std::filesystem::path programFolder;  // the plug-in's loaders
  std::filesystem::path userFolder;     // the per-user folder with the menu files
  const winapi::Registry* machine = nullptr;  // null: the real stores
  const winapi::Registry* user = nullptr;
  std::function<bool()> openDrawingLibrary;
  // TrueType face names for the drawing page's font list.
  std::vector<std::string> fontFaces;
};

enum BaseItem : int { kCompany = 1011, kDesigner = 1012, kAcad = 1013, kRefresh = 1014, kOffice = 1015,
                      kBackup = 1016, kLibrary = 1017 };

class CXBaseInfoAdaptor : public CXInfoAdaptor {
 public:
  CXBaseInfoAdaptor(CXPropList& list, SettingsContext context);
  void OnPropertyChanged(CQUNPProp&) override {}
  bool ValidateItemData(CQUNPProp& item) override;
  void FillPropList() override;
  // Writes everything back. The CAD plug-in is registered again only when the chosen product
  // differs from the saved one: confirming without a change leaves its entries alone.
  int Apply() override;

 private:
  SettingsContext ctx_;
  std::vector<ACADINFO> products_;
  int savedProduct_ = -1;
  std::string savedName_;
  std::string libraryPath_;
};

enum DrawingItem : int { kFontName = 101, kFontSize = 102, kDispFontSize = 103, kFillMode = 104, kMomentFill = 105,
                         kShearFill = 106, kDispFill = 107, kWeldFill = 108, kPaperWidth = 109 };

class CXDrawingAdaptor : public CXInfoAdaptor {
 public:
  CXDrawingAdaptor(CXPropList& list, SettingsContext context);
  void OnPropertyChanged(CQUNPProp& item) override;
  bool ValidateItemData(CQUNPProp& item) override;
  void FillPropList() override;
  int Apply() override;

  // The sizes offered, each once.
  static const std::vector<double>& SizeOptions();

 private:
  SettingsContext ctx_;
};

// The dialog: the pages in tab order; confirming applies every page, cancelling none.
class CDlg_SysInfoSetting {
 public:
  explicit CDlg_SysInfoSetting(SettingsContext context);
  struct Page {
    std::string tab;
    std::unique_ptr<CXPropList> list;
    std::unique_ptr<CXInfoAdaptor> adaptor;
  };
  std::vector<Page>& Pages() { return pages_; }
  void OnOK();
  void OnCancel() {}

 private:
  std::vector<Page> pages_;
};

}  // namespace pylex
