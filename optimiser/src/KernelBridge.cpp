// The kernel's report view and application callback behind the optimiser's report interfaces.
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNRTFWriter.h>
#include <calccore/QUNResultGenerator.h>

#include "cutplan/OptimDoc.h"

namespace {

// Passes report calls on to a kernel view that it borrows and does not delete.
class KernelView : public cutplan::ReportView {
 public:
  explicit KernelView(QUNREditInnerFunc* view) : view_(view) {}
  void SetWndText(const std::string& text) override { view_->SetWndText(text); }
  void AddResultText(const std::string& text, int block) override { view_->AddResultText(text, block); }

 private:
  QUNREditInnerFunc* view_;
};

// Messages go to the application callback the kernel holds, while one is installed.
class KernelMessages : public cutplan::MessageSink {
 public:
  int MessageBox(const std::string& text, int type, int helpId) override {
    // Without an installed callback the message is not shown and 0 is returned.
    QUNGlobalWindowFunc* window = QUNGlobalInfos::m_gWindowFunc;
    return window ? window->MessageBox(text, static_cast<unsigned>(type), static_cast<unsigned>(helpId)) : 0;
  }
};

// A null view is ignored. The bridge lives on the stack, so SetResultToView must not keep its
// address after returning.
template <class T>
void showIn(const T& object, QUNREditInnerFunc* view, int enabled) {
  if (!view) return;
  KernelView bridge(view);
  object.SetResultToView(static_cast<cutplan::ReportView*>(&bridge), enabled);
}

}  // namespace

namespace cutplan {

// Returns null while no callback is installed, so the caller can tell that messages have nowhere
// to go. The sink reads the callback again at each message, as it may have changed since.
MessageSink* KernelMessageSink() {
  static KernelMessages sink;
  return QUNGlobalInfos::m_gWindowFunc ? &sink : nullptr;
}

}  // namespace cutplan

// These overloads take the kernel's view and go through showIn to the ReportView version of the
// same class.
void CXLinearOptim::SetResultToView(QUNREditInnerFunc* view, int enabled) const { showIn(*this, view, enabled); }
void CXGlassOptim::SetResultToView(QUNREditInnerFunc* view, int enabled) const { showIn(*this, view, enabled); }
void COptimLinResult::SetResultToView(QUNREditInnerFunc* view, int enabled) const { showIn(*this, view, enabled); }
void COptimGlassResult::SetResultToView(QUNREditInnerFunc* view, int enabled) const { showIn(*this, view, enabled); }

// The writer supplies just its display template; the overload that takes a template does the
// writing.
bool COptimLinResult::WriteRTF(const QUNRTFWriter& writer, const std::string& path) const {
  return WriteRTF(writer.GetDisplayTemplate(), path);
}
bool COptimGlassResult::WriteRTF(const QUNRTFWriter& writer, const std::string& path) const {
  return WriteRTF(writer.GetDisplayTemplate(), path);
}
