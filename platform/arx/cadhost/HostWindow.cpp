// The host's window module: the application object of the window toolkit, its main window on
// the drawing, the modules loaded and the drawing read once it shows.
#include "HostWindow.h"

#include <wx/app.h>

#include "CadWindow.h"
#include "arx/AcEd.h"
#include "arx/AcHost.h"
#include "arx/AcMenu.h"

namespace {

class CadApp : public wxApp {
public:
    explicit CadApp(cadhost::WindowStart& start) : m_start(start) {}
    bool OnInit() override {
        auto* frame = new CadFrame(m_start.db);
        frame->Show();
        // The user's own aliases file, a copy of the shipped one to edit, beside his settings.
        if (std::string why; !arxProvideUserAliasFile(&why)) ArxEditor::instance().print(why + "\n");
        for (const auto& m : m_start.modules)
            if (!acrxDynamicLinker()->loadModule(m))
                ArxEditor::instance().print("无法加载模块: " + acrxDynamicLinker()->lastError() + "\n");
        // The drawing is read once its modules are there, so that their objects are read as theirs.
        if (!m_start.open.empty() && !m_start.openDrawing(*m_start.db, m_start.open)) {
            m_start.openFailed = true;
            return false;
        }
        acrxDynamicLinker()->sendToAll(AcRx::kLoadDwgMsg);
        frame->RefreshAll();
        return true;
    }
    int OnExit() override {
        m_start.endSession();
        ArxMenuBar::instance().clear();
        return wxApp::OnExit();
    }

private:
    cadhost::WindowStart& m_start;
};

}  // namespace

extern "C" int cadhost_run_window(int argc, char** argv, cadhost::WindowStart& start) {
    wxApp::SetInstance(new CadApp(start));
    return wxEntry(argc, argv);
}
