#include "DocTabBar.h"

#include "winapi/Profile.h"

namespace linewright {

namespace {

const char* kSection = "CDlg_KJConfig";
const char* kShow = "显示";
const char* kHide = "隐藏";
const char* kTop = "框架上部";
const char* kBottom = "框架下部";

std::unique_ptr<DocTabBar> g_bar;

std::string upper(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

class TabDocReactor : public AcApDocManagerReactor {
 public:
  void documentCreated(AcApDocument* doc) override {
    if (!g_bar || !g_bar->show) return;
    // The first drawing brings the bar back with every open drawing on it.
    if (!g_bar->exists()) g_bar->createWindow();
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
  void documentToBeActivated(AcApDocument* doc) override {
    if (!g_bar || !g_bar->show) return;
    int i = g_bar->find(doc);
    if (i >= 0) g_bar->select(i);
  }
};

class TabCommandReactor : public AcEditorReactor {
 public:
  void commandEnded(const ACHAR* cmd) override {
    if (!g_bar || !g_bar->show || !cmd) return;
    std::string c = upper(cmd);
    if (c != "SAVEAS" && c != "SAVE" && c != "QSAVE") return;
    // The drawing may now have another name.
    int i = g_bar->selected();
    auto* doc = static_cast<AcApDocument*>(g_bar->data(i));
    if (i < 0 || !doc) return;
    g_bar->setText(i, DocTabBar::tabText(doc));
    g_bar->setTip(i, doc->fileName());
  }
};

std::unique_ptr<TabDocReactor> g_docReactor;
std::unique_ptr<TabCommandReactor> g_commandReactor;

}  // namespace

DocTabBar::DocTabBar() { loadSettings(); }

void DocTabBar::loadSettings() {
  winapi::Profile& p = arxAppProfile();
  dockTop = p.getInt(kSection, "停靠位置", 1) != 0;
  show = p.getInt(kSection, "自动加载", 1) != 0;
}

void DocTabBar::saveSettings() const {
  winapi::Profile& p = arxAppProfile();
  p.writeInt(kSection, "停靠位置", dockTop ? 1 : 0);
  p.writeInt(kSection, "自动加载", show ? 1 : 0);
}

std::string DocTabBar::tabText(const AcApDocument* doc) {
  std::string t = doc->docTitle();
  size_t slash = t.rfind('\\');
  if (slash != std::string::npos && slash > 1) t = t.substr(slash + 1);
  return t;
}

void DocTabBar::addDocument(AcApDocument* doc) { addTab(tabText(doc), doc, doc->fileName()); }

bool DocTabBar::createWindow() {
  if (!create(dockTop)) return false;
  AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
  for (; !it->done(); it->step()) addDocument(it->document());
  delete it;
  select(find(acDocManager->curDocument()));
  return true;
}

void DocTabBar::onSelChange(int, void* data) {
  auto* doc = static_cast<AcApDocument*>(data);
  if (doc && doc != acDocManager->curDocument()) acDocManager->setCurDocument(doc, AcAp::kNone, true);
}

std::vector<std::string> DocTabBar::onRightClick(int index) {
  // Between the tabs: the bar's own menu. The host's drawing windows have no system menu to
  // offer on a tab.
  if (index == kNowhere) return {"配置...(&S)"};
  return {};
}

void DocTabBar::onMenu(int index, int item) {
  if (index == kNowhere && item == 0) cmdConfigureTabBar();
}

DocTabBar* docTabBar() { return g_bar.get(); }

void startDocumentTabs() {
  g_bar = std::make_unique<DocTabBar>();
  if (g_bar->show && acDocManager->documentCount() > 0) {
    g_bar->createWindow();
    g_bar->select(0);
  }
  g_docReactor = std::make_unique<TabDocReactor>();
  g_commandReactor = std::make_unique<TabCommandReactor>();
  acDocManager->addReactor(g_docReactor.get());
  acedEditor->addReactor(g_commandReactor.get());
}

void stopDocumentTabs() {
  if (g_docReactor) acDocManager->removeReactor(g_docReactor.get());
  if (g_commandReactor) acedEditor->removeReactor(g_commandReactor.get());
  g_docReactor.reset();
  g_commandReactor.reset();
  g_bar.reset();
}

// ---- CFGTLB ----

TabBarConfigDialog::TabBarConfigDialog(DocTabBar& bar) : AcEdModalDialog("文档切换配置"), m_bar(bar) {
  addChoice("start", "启动配置", {kShow, kHide});
  addChoice("place", "显示位置", {kTop, kBottom});
}

void TabBarConfigDialog::onInitDialog() {
  setField("start", m_bar.show ? kShow : kHide);
  setField("place", m_bar.dockTop ? kTop : kBottom);
  onChange("");
}

void TabBarConfigDialog::onChange(const std::string&) {
  bool top = field("place") == kTop, show = field("start") == kShow;
  setEnabled("OK", top != m_bar.dockTop || show != m_bar.show);
}

bool TabBarConfigDialog::onOk() {
  bool wasShown = m_bar.show;
  m_bar.dockTop = field("place") == kTop;
  m_bar.show = field("start") == kShow;
  m_bar.saveSettings();
  if (m_bar.show != wasShown) {
    if (m_bar.show && acDocManager->documentCount() > 0) m_bar.createWindow();
    if (!m_bar.show) m_bar.destroy();
  } else if (m_bar.exists()) {
    m_bar.setTop(m_bar.dockTop);
  }
  return true;
}

void cmdConfigureTabBar() {
  DocTabBar* bar = docTabBar();
  if (!bar) return;
  TabBarConfigDialog dialog(*bar);
  dialog.doModal();
}

}  // namespace linewright
