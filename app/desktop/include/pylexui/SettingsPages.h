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

#include "pylexui/ReportView.h"

namespace winapi {
class Registry;
}

class QUNRTFWriter;

namespace pylex {

class Settings;
class CXPropList;

// What a page's preview control shows: a message instead of the samples, or the sample lines
// in the template's styles, or the sample pictures of the drawings (PNG bytes).
struct StylePreview {
  struct Sample {
    std::string text;
    int kind = 0;              // the position of its style among the page's style items
    std::string style;         // the style's name
    std::string controlWords;  // its definition in the template
  };
  std::string message;
  std::vector<Sample> samples;
  std::vector<std::string> pictures;
  std::string pictureStyle;  // the control words of the paragraphs that hold the pictures
};


// The adaptor of a settings page.
class CXInfoAdaptor {
 public:
  explicit CXInfoAdaptor(CXPropList& list) : list_(list) {}
  virtual ~CXInfoAdaptor() = default;
  virtual void OnPropertyChanged(CQUNPProp& item) = 0;
  virtual bool ValidateItemData(CQUNPProp& item) = 0;
  virtual void FillPropList() = 0;
  virtual int Apply() = 0;

  // Pages with a preview control: what it shows, and a call after every refresh.
  virtual bool HasPreview() const { return false; }
  const StylePreview& Preview() const { return preview_; }
  std::function<void()> onPreviewChanged;

 protected:
  void PreviewChanged() {
    if (onPreviewChanged) onPreviewChanged();
  }
  CXPropList& list_;
  StylePreview preview_;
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

// The drawing page's font list is filled by the system's font enumeration, one face at a time.
void AddTrueTypeFace(std::vector<std::string>& faces, const std::string& face);

enum BaseItem : int { kCompany = 1011, kDesigner = 1012, kAcad = 1013, kRefresh = 1014, kOffice = 1015,
                      kBackup = 1016, kLibrary = 1017, kLinOptimModeItem = 1018, kGlassOptimModeItem = 1019 };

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
  // The two buttons of every colour item: any other colour, and the automatic one.
  static constexpr const char* kOtherColour = "其它...";
  static constexpr const char* kAutomaticColourText = "却省";
  static constexpr std::uint32_t kAutomaticColour = 16763957;  // 0x00FFCC35

  CXDrawingAdaptor(CXPropList& list, SettingsContext context);
  void OnPropertyChanged(CQUNPProp& item) override;
  bool ValidateItemData(CQUNPProp& item) override;
  void FillPropList() override;
  int Apply() override;
  bool HasPreview() const override { return true; }

  // The sizes offered, each once.
  static const std::vector<double>& SizeOptions();
  // The six sample pictures drawn with the values being edited: the moment, shear and
  // displacement diagrams (filled in colour mode, outlined otherwise), the weld (always
  // filled), the screen text and the output text. The plotting globals are as before after it.
  std::vector<std::string> BuildSamplePictures();
  // Puts the writer into display mode (output style 0, full output) with the display styles of
  // the settings; with a readable display template (named as stored, from the current folder)
  // the styles are its definitions. 1, or -3 / -4 when the template lacks the sub-item / the
  // text style.
  int PrepareDisplayWriter(QUNRTFWriter& writer);
  // The pictures shown through a writer PrepareDisplayWriter prepared (in its text style), or
  // the message of a display template that lacks its styles.
  void RefreshPreview();

 private:
  SettingsContext ctx_;
};

enum TemplateItem : int {
  kSingleFile = 1014, kSingleItem = 1004, kSingleSubItem = 1005, kSingleText = 1006,
  kMultiFile = 1015, kMultiItem = 1007, kMultiSubItem = 1008, kMultiCheck = 1009, kMultiText = 1010,
  kDispFile = 1018, kDispSubItem = 1016, kDispText = 1017,
};

// A template page: the template file and the styles of one kind of document, with a preview
// of sample lines in the chosen styles. The three pages differ only in their table.
class CXTemplateAdaptor : public CXInfoAdaptor {
 public:
  struct StyleItem {
    const char* caption;
    int id;
    const char* key;
    const char* def;
    const char* description;
    int code;  // the set-up's code when the template lacks the style
  };
  struct Table {
    const char* group;
    int fileId;
    const char* fileKey;
    const char* fileDefault;
    const char* fileDescription;
    std::vector<StyleItem> items;     // in the page's order
    std::vector<int> writerOrder;     // the order the set-up resolves (and Apply writes) them
    std::vector<std::pair<const char*, int>> samples;  // text and the position of its style in items
  };
  CXTemplateAdaptor(CXPropList& list, SettingsContext context, const Table& table);
  void OnPropertyChanged(CQUNPProp&) override { RefreshPreview(); }
  bool ValidateItemData(CQUNPProp&) override { return true; }
  void FillPropList() override;
  // Writes the file, then the styles in the set-up's order; an empty page writes nothing.
  int Apply() override;
  bool HasPreview() const override { return true; }
  void RefreshPreview();

  // The page's template file as the page takes it from the settings.
  std::filesystem::path TemplatePath(const std::string& stored) const;

 private:
  SettingsContext ctx_;
  const Table& table_;
};

class CXSingleTempAdaptor : public CXTemplateAdaptor {
 public:
  CXSingleTempAdaptor(CXPropList& list, SettingsContext context);
};
class CXMultiTempAdaptor : public CXTemplateAdaptor {
 public:
  CXMultiTempAdaptor(CXPropList& list, SettingsContext context);
};
class CXDispTempAdaptor : public CXTemplateAdaptor {
 public:
  CXDispTempAdaptor(CXPropList& list, SettingsContext context);
};

// A page of the dialog: its tab, its list and the adaptor that fills the list and writes it back.
class CChildBase {
 public:
  virtual ~CChildBase() = default;
  CChildBase(const CChildBase&) = delete;
  CChildBase& operator=(const CChildBase&) = delete;
  // Every page may apply; the dialog does not ask.
  virtual bool CanApply() const { return true; }
  // Whatever the list answers, the page has applied.
  virtual bool Apply() {
    list->Apply();
    return true;
  }

  std::string tab;
  std::unique_ptr<CXPropList> list;
  std::unique_ptr<CXInfoAdaptor> adaptor;

 protected:
  // Fills the list through the adaptor |make| creates on it.
  CChildBase(std::string tab, const std::function<std::unique_ptr<CXInfoAdaptor>(CXPropList&)>& make);
};

class CChildDlg_BaseInfoSetting : public CChildBase {
 public:
  explicit CChildDlg_BaseInfoSetting(const SettingsContext& context);
};

class CChildDlg_SingleTempSetting : public CChildBase {
 public:
  explicit CChildDlg_SingleTempSetting(const SettingsContext& context);
};

class CChildDlg_MultiTempSetting : public CChildBase {
 public:
  explicit CChildDlg_MultiTempSetting(const SettingsContext& context);
};

class CChildDlg_DispTempSetting : public CChildBase {
 public:
  explicit CChildDlg_DispTempSetting(const SettingsContext& context);
};

class CChildDlg_DrawingSetting : public CChildBase {
 public:
  explicit CChildDlg_DrawingSetting(const SettingsContext& context);
};

// The dialog: the pages in tab order; confirming applies every page, cancelling none.
class CDlg_SysInfoSetting {
 public:
  explicit CDlg_SysInfoSetting(SettingsContext context);
  std::vector<std::unique_ptr<CChildBase>>& Pages() { return pages_; }
  void OnOK();
  void OnCancel() {}

 private:
  std::vector<std::unique_ptr<CChildBase>> pages_;
};

}  // namespace pylex
