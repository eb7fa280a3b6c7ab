// glyphscope: the shape-font viewer, or one of its headless commands when given arguments.
#include <iostream>

#include <wx/wx.h>

#include <infobridge/LastResort.h>
#include <uiframe/ChineseTexts.h>
#include <uiframe/GuardedApp.h>

#include "CommandLine.h"
#include "GlyphscopeDialog.h"

namespace {

class CGlyphscopeApp : public uiframe::GuardedApp {
public:
    bool OnInit() override {
        uiframe::UseChineseTexts();  // the file dialogs speak Chinese as the rest of the window
        glyphscope::CGlyphscopeDlg dialog(nullptr);
        SetTopWindow(&dialog);
        dialog.ShowModal();
        return false;  // the dialog has been closed: the program ends
    }
};

}  // namespace

int main(int argc, char** argv) {
    infobridge::InstallLastResort();
    if (argc > 1) {
        std::vector<std::string> args(argv + 1, argv + argc);
        return glyphscope::RunCommandLine(args, std::cout, std::cerr);
    }
    // Without a display the toolkit would end the program with an error of its own.
    if (!glyphscope::HasDisplay()) {
        glyphscope::ReportNoDisplay(std::cerr);
        return 1;
    }
    wxApp::SetInstance(new CGlyphscopeApp);
    return wxEntry(argc, argv);
}
