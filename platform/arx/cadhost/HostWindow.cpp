// The host's window module: the application object of the window toolkit, its main window on
// the drawing, the modules loaded and the drawing read once it shows.
#include "HostWindow.h"

#include <algorithm>

#include <X11/Xlib.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "CadWindow.h"
#include "arx/AcEd.h"
#include "arx/AcHost.h"
#include "arx/AcMenu.h"
#include "arx/AcRecovery.h"
#include "uiframe/GuardedApp.h"

namespace {

cadhost::WindowStart* g_start = nullptr;

// Xlib calls this when the connection to the display is gone, and ends the process if it returns:
// the drawings are written first, from the main thread, where the lost connection was found.
int onDisplayLost(Display*) {
    if (g_start && g_start->displayLost) g_start->displayLost();
    return 0;
}

// From the thread that heard a termination signal: the main loop ends the process once it has
// written a last recovery.
void wakeForSignal() {
    if (wxTheApp)
        wxTheApp->CallAfter([] {
            if (g_start && g_start->endBySignal) g_start->endBySignal();
        });
}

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
        g_start = &m_start;
        if (m_start.wake) m_start.wake->store(wakeForSignal);
        if (m_start.signalPending && m_start.signalPending()) wakeForSignal();
        // Set after the toolkit's own, which would end the process without the drawings.
        XSetIOErrorHandler(onDisplayLost);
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
        // The recovery timer: the drawings touched since their last recovery file are written
        // while the program is well, never inside a command (a modal prompt's loop may run it).
        m_recovery.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            if (!ArxEditor::instance().busy()) arxRecoveryTick();
        });
        if (arxRecoveryPeriod() > 0) m_recovery.Start(int(std::min(arxRecoveryPeriod(), 60u)) * 1000);
        return true;
    }
    int OnExit() override {
        m_recovery.Stop();
        if (m_start.wake) m_start.wake->store(nullptr);
        m_start.endSession();
        ArxMenuBar::instance().clear();
        return uiframe::GuardedApp::OnExit();
    }

private:
    cadhost::WindowStart& m_start;
    wxTimer m_recovery;
};

}  // namespace

extern "C" int cadhost_run_window(int argc, char** argv, cadhost::WindowStart& start) {
    wxApp::SetInstance(new CadApp(start));
    return wxEntry(argc, argv);
}
