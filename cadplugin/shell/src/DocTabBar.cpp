/*
 * Keeps a tab bar in step with the host's open drawings and stores its two settings in the host's
 * profile. One module-wide bar is shared by a document reactor, a command reactor and the settings
 * dialog. Host events add, remove, rename or select tabs, while a click on a tab travels the other
 * way and makes its drawing current. Each tab carries its drawing's pointer as data, which is how
 * events find their tab. The reactors do nothing while the bar is set to hidden, so showing it
 * again rebuilds the tabs from the drawings then open.
 */
#include "DocTabBar.h"

#include "winapi/Profile.h"

namespace linewright {

namespace {

const char* kSection = "CDlg_KJConfig";
// These four captions are also the values the dialog's fields hold: onInitDialog sets them and
// onOk compares against them, so caption and comparison must change together.
const char* kShow = "显示";
const char* kHide = "隐藏";
const char* kTop = "框架上部";
const char* kBottom = "框架下部";

std::unique_ptr<CRTabCtrl> g_bar;

// Only ASCII letters change; other bytes pass through, so multi-byte text is left intact.
std::string upper(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

class CTabDocChangedReactor : public AcApDocManagerReactor {
 public:
  void documentCreated(AcApDocument* doc) override {
    if (!g_bar || !g_bar->show) return;
    // The first drawing brings the bar back with every open drawing on it.
    if (!g_bar->exists()) g_bar->Create();
    else g_bar->addDocument(doc);
  }
  void documentToBeDestroyed(AcApDocument* doc) override {
    if (!g_bar || !g_bar->show) return;
    int i = g_bar->find(doc);
    if (i < 0) return;
    // The bar goes with the last drawing.
    if (g_bar->count() == 1) g_bar->destroy();
    else g_bar->removeTab(i);
  }
  // A recovered drawing opens under its recovery file's name, too long for a tab, and then
  // takes its own: its tab comes then.
  void documentRenamed(AcApDocument* doc) override {
    if (!g_bar || !g_bar->show || !g_bar->exists()) return;
    int i = g_bar->find(doc);
    if (i < 0) {
      g_bar->addDocument(doc);
      // Adding a tab does not select it here, so the current drawing's late tab is selected
      // explicitly.
      if (doc == acDocManager->curDocument()) g_bar->select(g_bar->find(doc));
      return;
    }
    g_bar->setText(i, CRTabCtrl::tabText(doc));
    g_bar->setTip(i, doc->fileName());
  }
  void documentToBeActivated(AcApDocument* doc) override {
    if (!g_bar || !g_bar->show) return;
    int i = g_bar->find(doc);
    if (i >= 0) g_bar->select(i);
  }
};

class CTabCommandReactor : public AcEditorReactor {
 public:
  void commandEnded(const ACHAR* cmd) override {
    if (!g_bar || !g_bar->show || !cmd) return;
    std::string c = upper(cmd);
    if (c != "SAVEAS" && c != "SAVE" && c != "QSAVE") return;
    // The drawing may now have another name.
    int i = g_bar->selected();
    auto* doc = static_cast<AcApDocument*>(g_bar->data(i));
    if (i < 0 || !doc) return;
    g_bar->setText(i, CRTabCtrl::tabText(doc));
    g_bar->setTip(i, doc->fileName());
  }
};

std::unique_ptr<CTabDocChangedReactor> g_docReactor;
std::unique_ptr<CTabCommandReactor> g_commandReactor;

}  // namespace

CRTabCtrl::CRTabCtrl() { LoadSettings(); }

void CRTabCtrl::LoadSettings() {
  winapi::Profile& p = arxAppProfile();
  // Both settings default to 1, so a profile without them gives a visible bar at the top; any
  // nonzero value counts as true.
  dockTop = p.getInt(kSection, "停靠位置", 1) != 0;
  show = p.getInt(kSection, "自动加载", 1) != 0;
}

void CRTabCtrl::SaveSettings() const {
  winapi::Profile& p = arxAppProfile();
  p.writeInt(kSection, "停靠位置", dockTop ? 1 : 0);
  p.writeInt(kSection, "自动加载", show ? 1 : 0);
}

std::string CRTabCtrl::tabText(const AcApDocument* doc) {
  std::string t = doc->docTitle();
  size_t slash = t.rfind('\\');
  // For "C:\a.dwg" the last backslash is at index 2, so the text becomes "a.dwg"; for "\a.dwg" it
  // is at index 0 and the title stays whole.
  if (slash != std::string::npos && slash > 1) t = t.substr(slash + 1);
  return t;
}

void CRTabCtrl::addDocument(AcApDocument* doc) { addTab(tabText(doc), doc, doc->fileName()); }

bool CRTabCtrl::Create() {
  if (!create(dockTop)) return false;
  AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
  for (; !it->done(); it->step()) addDocument(it->document());
  // The iterator belongs to the caller and must be deleted here.
  delete it;
  select(find(acDocManager->curDocument()));
  return true;
}

void CRTabCtrl::OnSelChange(int, void* data) {
  auto* doc = static_cast<AcApDocument*>(data);
  // Selecting the tab of the drawing that is already current must not ask the host to switch
  // again.
  if (doc && doc != acDocManager->curDocument()) acDocManager->setCurDocument(doc, AcAp::kNone, true);
}

std::vector<std::string> CRTabCtrl::OnRButtonDown(int index) {
  // Between the tabs: the bar's own menu. The host's drawing windows have no system menu to
  // offer on a tab.
  if (index == kNowhere) return {"配置...(&S)"};
  return {};
}

void CRTabCtrl::onMenu(int index, int item) {
  // Item 0 is the single entry OnRButtonDown offers between the tabs; the two must stay in step.
  if (index == kNowhere && item == 0) ShowConfigDialog();
}

CRTabCtrl* g_pTabCtrl() { return g_bar.get(); }

void startDocumentTabs() {
  g_bar = std::make_unique<CRTabCtrl>();
  // With no drawing open the window is not made yet; documentCreated makes it when the first one
  // arrives.
  if (g_bar->show && acDocManager->documentCount() > 0) {
    g_bar->Create();
    g_bar->select(0);
  }
  g_docReactor = std::make_unique<CTabDocChangedReactor>();
  g_commandReactor = std::make_unique<CTabCommandReactor>();
  acDocManager->addReactor(g_docReactor.get());
  acedEditor->addReactor(g_commandReactor.get());
}

void stopDocumentTabs() {
  // The reactors leave the host before they are freed, so it keeps no pointer to a deleted object,
  // and the bar they use goes last.
  if (g_docReactor) acDocManager->removeReactor(g_docReactor.get());
  if (g_commandReactor) acedEditor->removeReactor(g_commandReactor.get());
  g_docReactor.reset();
  g_commandReactor.reset();
  g_bar.reset();
}

// ---- CFGTLB ----

CDlg_KJConfig::CDlg_KJConfig(CRTabCtrl& bar) : AcEdModalDialog("文档切换配置"), m_bar(bar) {
  // Two framed pairs of radio buttons.
  addGroup("启动配置");
  addChoice("start", "", {kShow, kHide}, "", true);
  addGroup("显示位置", true);
  addChoice("place", "", {kTop, kBottom}, "", true);
  addGroup("");
}

void CDlg_KJConfig::onInitDialog() {
  setField("start", m_bar.show ? kShow : kHide);
  setField("place", m_bar.dockTop ? kTop : kBottom);
  // The fields now equal the bar's settings, so OK starts out disabled.
  OnUpdateOK();
}

void CDlg_KJConfig::OnUpdateOK() {
  bool top = field("place") == kTop, show = field("start") == kShow;
  setEnabled("OK", top != m_bar.dockTop || show != m_bar.show);
}

bool CDlg_KJConfig::onOk() {
  // The old state is read before the fields overwrite it, since only a change of visibility
  // creates or destroys the window. The new edge is stored first too, because Create reads
  // dockTop. A bar whose visibility did not change is only moved, and only if its window exists.
  bool wasShown = m_bar.show;
  m_bar.dockTop = field("place") == kTop;
  m_bar.show = field("start") == kShow;
  m_bar.SaveSettings();
  if (m_bar.show != wasShown) {
    if (m_bar.show && acDocManager->documentCount() > 0) m_bar.Create();
    if (!m_bar.show) m_bar.destroy();
  } else if (m_bar.exists()) {
    m_bar.setTop(m_bar.dockTop);
  }
  return true;
}

void ShowConfigDialog() {
  CRTabCtrl* bar = g_pTabCtrl();
  if (!bar) return;
  CDlg_KJConfig dialog(*bar);
  dialog.doModal();
}

}  // namespace linewright
