// The host's window module: the application object of the window toolkit, its main window on
// the drawing, the modules loaded and the drawing read once it shows.
#include "HostWindow.h"

#include <wx/msgdlg.h>

#include "CadWindow.h"
#include "arx/AcEd.h"
#include "arx/AcHost.h"
#include "arx/AcMenu.h"
#include "arx/AcRecovery.h"
#include "uiframe/GuardedApp.h"

namespace {

// The next start with a window offers what a fatal error left: yes opens a drawing, no deletes
// its recovery file, cancel keeps it for the start after.
ArxRecoveryAnswer askRecovery(wxWindow* parent, const std::string& question) {
    wxMessageDialog box(parent, wxString::FromUTF8(question.c_str()), wxString::FromUTF8("恢复图形"),
                        wxYES_NO | wxCANCEL | wxICON_QUESTION);
    const int answer = box.ShowModal();
    return answer == wxID_YES  ? ArxRecoveryAnswer::kOpen
           : answer == wxID_NO ? ArxRecoveryAnswer::kDiscard
                               : ArxRecoveryAnswer::kKeep;
}

class CadApp : public uiframe::GuardedApp {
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
        if (!m_start.open.empty()) arxShowOpenedDrawing(m_start.db);
        acrxDynamicLinker()->sendToAll(AcRx::kLoadDwgMsg);
        arxOfferRecovery([frame](const std::string& question) { return askRecovery(frame, question); });
        frame->RefreshAll();
        return true;
    }
    int OnExit() override {
        m_start.endSession();
        ArxMenuBar::instance().clear();
        return uiframe::GuardedApp::OnExit();
    }

private:
    cadhost::WindowStart& m_start;
};

}  // namespace

extern "C" int cadhost_run_window(int argc, char** argv, cadhost::WindowStart& start) {
    wxApp::SetInstance(new CadApp(start));
    return wxEntry(argc, argv);
}
