#pragma once
// Property adaptors: the object that shows one kind of kernel object in the property list and
// applies the user's edits to it. An adaptor class record (QUNAdaRC) ties an adaptor to the
// kernel class it serves; the adaptor-aware list (QUNWPropListEx) finds the record for a
// selected object, walking up the object's class chain, keeps one adaptor per record, and passes
// the list's validation and change calls to the current adaptor. The list's report operations
// are how adaptors reach the report view without knowing the windows.
#include <infobridge/PropList.h>
#include <infobridge/ReportView.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CbObject;
class CXRuntimeClass;
class QUNWPropListEx;

// The report view as the list and the adaptors see it: the kernel's result interface plus the
// view's own text, refresh and loading operations.
class QUNREditViewBase : public QUNREditInnerFunc {
 public:
  // Stops any rendering and shows the plain text.
  virtual void SetViewText(const std::string& text) = 0;
  // Renders the result texts (captions at even, bodies at odd positions) off the interface
  // thread; 0 when live preview is off and nothing was started.
  virtual int StartRefresh(const std::vector<std::string>& texts) = 0;
  virtual int LoadRTFResource(int resourceId) { (void)resourceId; return 0; }
};

// The root of every adaptor: what the list owns and deletes through the virtual destructor.
class QUNAdaObject {
 public:
  QUNAdaObject() = default;
  virtual ~QUNAdaObject();
  QUNAdaObject(const QUNAdaObject&) = delete;
  QUNAdaObject& operator=(const QUNAdaObject&) = delete;
};

class QUNInfoAdaptor : public QUNAdaObject {
 public:
  QUNInfoAdaptor() = default;
  ~QUNInfoAdaptor() override;

  void SetObject(CbObject* object) { object_ = object; }
  CbObject* GetObject() const { return object_; }

  // Takes |object| as the current object when this adaptor shows its kind: nonzero then, else 0
  // with the current object kept. The list hands the selected object over through it. An adaptor
  // that tells no kinds apart takes every object, as the list found its record for it.
  virtual int IsAdaptor(CbObject* object) {
    SetObject(object);
    return 1;
  }
  // Builds the list's groups and items from the object; |flag| 1 after a selection change.
  virtual void FillPropList(QUNWPropListEx& list, int flag) = 0;
  // True when the edited value (already in the item) may be taken.
  virtual bool ValidateItemData(QUNWPropListEx& list, CQUNPProp& item) {
    (void)list, (void)item;
    return true;
  }
  // Applies the edit to the object and refreshes what shows its results.
  virtual void OnPropertyChanged(QUNWPropListEx& list, CQUNPProp& item) = 0;
  // The one-line description shown above the list.
  virtual std::string GetDescription() const { return {}; }

 private:
  CbObject* object_ = nullptr;
};

// The adaptor class record: which kernel class an adaptor serves and how to make one. Records
// live as long as the registration object; the newest record of a class wins.
class QUNAdaRC {
 public:
  using Factory = std::function<std::unique_ptr<QUNInfoAdaptor>()>;
  QUNAdaRC(const CXRuntimeClass* objectClass, Factory factory);
  ~QUNAdaRC();
  QUNAdaRC(const QUNAdaRC&) = delete;
  QUNAdaRC& operator=(const QUNAdaRC&) = delete;

  const CXRuntimeClass* GetObjectClass() const { return class_; }
  std::unique_ptr<QUNInfoAdaptor> CreateAdaptor() const { return factory_(); }

  // The record of the class or of its nearest base with one; null when none.
  static const QUNAdaRC* Find(const CXRuntimeClass* cls);

 private:
  const CXRuntimeClass* class_;
  Factory factory_;
};

class QUNWPropListEx : public CQUNPPropList {
 public:
  QUNWPropListEx() = default;
  ~QUNWPropListEx() override;

  // Makes the adaptor of the object's class current (one adaptor per record, kept until
  // ClearAdapDataMap) and points it at the object; null, and no current adaptor, when no record
  // serves the object.
  QUNInfoAdaptor* GetInfoAdaptor(CbObject* object);
  QUNInfoAdaptor* GetCurrentInfoAdaptor() const { return current_; }
  // Refills the list from the current adaptor and takes its description.
  void FillCWInfo(int flag);
  void NullifyCurrentObjectAdaptor() { current_ = nullptr; }
  void ClearAdapDataMap();

  const std::string& GetComboDescription() const { return description_; }
  // Sets the description text; the list's listeners hear of it.
  void SetComboDescription(const std::string& text);

  // The report operations the adaptors use; the program implements them.
  virtual QUNREditViewBase* GetReportView() { return nullptr; }
  virtual void FillProjectInfo() {}
  virtual int SetViewText(const std::string& text) {
    QUNREditViewBase* v = GetReportView();
    if (!v) return 0;
    v->SetViewText(text);
    return 1;
  }
  virtual int StartViewRefresh(const std::vector<std::string>& texts) {
    QUNREditViewBase* v = GetReportView();
    return v ? v->StartRefresh(texts) : 0;
  }
  virtual int LoadViewResource(int resourceId) {
    QUNREditViewBase* v = GetReportView();
    return v ? v->LoadRTFResource(resourceId) : 0;
  }
  virtual void LoadViewRTFFile(const std::string& fileName) {
    if (QUNREditViewBase* v = GetReportView()) v->LoadRTFFile(fileName);
  }

 protected:
  bool ValidateItemData(CQUNPProp& item) override;
  void OnPropertyChanged(CQUNPProp& item) override;

 private:
  std::map<const QUNAdaRC*, std::unique_ptr<QUNInfoAdaptor>> adaptors_;
  QUNInfoAdaptor* current_ = nullptr;
  std::string description_;
};
