// Starts wxWidgets once for a GUI test program (under xvfb-run) and shuts it down at the end.
// Include it in exactly one source file of the program: the environment registers itself.
#pragma once

#include <gtest/gtest.h>
#include <wx/wx.h>

namespace lumora::testing {

class WxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static char name[] = "lumora_gui_test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
    ASSERT_TRUE(wxTheApp->CallOnInit());
    wxInitAllImageHandlers();
  }
  void TearDown() override { wxEntryCleanup(); }
};

inline ::testing::Environment* const wxEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace lumora::testing
