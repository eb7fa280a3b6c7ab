// The toolkit's entry: start-up, per-drawing work and the two ways of ending (the host quitting,
// or the module being unloaded while the host goes on).
#include <dlfcn.h>

#include <cstdio>

#include <wx/app.h>

#include "DirectoryTable.h"
#include "DocTabBar.h"
#include "Linewright.h"
#include "NewRichEditCtrl.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcGe.h"
#include "arx/AcMenu.h"
#include "arx/AcRx.h"
#include "sketchlib/ADO.h"
#include "winapi/Folders.h"
#include "winapi/StoreNotice.h"

namespace linewright {

namespace {
std::unique_ptr<CUtilApiTools> g_app;
// The host's geometry tolerance while the toolkit is loaded (its point-in-curve and on-curve
// tests were made for it), and the host's own to give back when it goes.
AcGeTol g_hostTol;

std::filesystem::path ownModulePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ownModulePath), &info) && info.dli_fname)
    return std::filesystem::absolute(info.dli_fname);
  return {};
}
// The start's own work once the application object exists: the rich text library, the host's
// tolerances, the library and the template database, the document tab bar.
void AcrxEntryPointInit(CUtilApiTools& app) {
  // The rich text library came with this module, after the host's window toolkit started.
  if (wxTheApp) richedit::InitRichEdit();
  g_hostTol = AcGeContext::gTol;
  AcGeContext::gTol.setEqualPoint(1e-6);
  AcGeContext::gTol.setEqualVector(1e-6);
  // Without a library the toolkit still draws; only the template database waits for one.
  if (OpenCustomLibrary(app)) {
    openTemplateDatabase(app);
    app.addUpbaseItem();
  }
  // Said once at load, so that the library's commands do not first fail one by one.
  if (const std::string missing = app.missingLibrary(); !missing.empty()) print("\n" + missing);
  startDocumentTabs();
}

// What the start gave the host goes back, after the application object.
void AcrxEntryPointUnload() {
  winapi::setStoreNotice(nullptr);  // the notice's code goes with the module
  richedit::EndRichEdit();
  AcGeContext::gTol = g_hostTol;
}

// What the start registered with the host goes; once only, whichever message comes first.
void endToolkit() {
  if (!g_app) return;
  g_app->RemoveCommands();
  stopDocumentTabs();
  VoskCDirectoryTable::rxUnload();
  g_app.reset();
  AcrxEntryPointUnload();
}
}  // namespace

CUtilApiTools* GetUtilApiTools() { return g_app.get(); }

void print(const std::string& text) { acutPrintf("%s", text.c_str()); }
void message(const std::string& text) { arxMessageBox(text, "", kArxMbOk | kArxMbIconWarning); }

CUtilApiTools::CUtilApiTools()
    : g_dbLibrary(std::make_unique<CADOEXDatabase>()), g_dbTemplate(std::make_unique<CADOEXDatabase>()) {
  modulePath = ownModulePath();
  moduleFolder = modulePath.parent_path();
  // The desktop's per-user folder, spelt as the desktop spells it, so that the library and
  // settings it prepared are found on a case-sensitive file system.
  settingsFolder = winapi::userDataFolder();
  ReadCheckBlockFlag(*this);
  CreateMenu();
  BuildMenu();
}

CUtilApiTools::~CUtilApiTools() {
  menu.RemoveMenu();
  WriteCheckBlockFlag(*this);
}

}  // namespace linewright

using namespace linewright;

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId) {
  switch (msg) {
    case AcRx::kInitAppMsg:
      acrxDynamicLinker()->unlockApplication(appId);
      acrxDynamicLinker()->registerAppMDIAware(appId);
      // A settings file kept aside because it could not be read is told on the command line.
      winapi::setStoreNotice([](const std::string& text) { print("\n" + text); });
      g_app = std::make_unique<CUtilApiTools>();
      AcrxEntryPointInit(*g_app);
      g_app->RegisterCommands();
      VoskCDirectoryTable::rxInit();
      break;
    case AcRx::kLoadDwgMsg:
      if (g_app) {
        g_app->LoadMenuFiles();
        // The pull-down went with the last drawing; it comes back with the next one.
        g_app->ShowMenu(true);
      }
      break;
    case AcRx::kUnloadDwgMsg:
      // The pull-down goes with the last drawing.
      if (g_app && acDocManager->documentCount() <= 1) g_app->ShowMenu(false);
      break;
    case AcRx::kUnloadAppMsg:
      if (g_app) g_app->UnloadMenuFiles();
      endToolkit();
      break;
    case AcRx::kQuitMsg:
      // The host quitting unloads the module next: everything the toolkit registered goes now,
      // as at an unload, so that nothing of it is left to the host once its code is gone.
      endToolkit();
      break;
    default:
      break;
  }
  return AcRx::kRetOK;
}
