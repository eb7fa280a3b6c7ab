// The application object of every program with windows: an exception that escapes an event
// handler is reported through the one boundary, with its reason, and the program goes on to the
// next event; one that reaches the main loop is reported the same way and the loop goes on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <wx/event.h>

#include "infobridge/UserAction.h"
#include "uiframe/GuardedApp.h"

namespace {

wxDEFINE_EVENT(kFailingEvent, wxCommandEvent);
wxDEFINE_EVENT(kNextEvent, wxCommandEvent);

TEST(GuardedApp, AnExceptionInAHandlerIsReportedAndTheProgramGoesOn) {
  auto* app = new uiframe::GuardedApp;  // owned by the toolkit as its instance
  wxApp::SetInstance(app);
  std::vector<std::string> reported;
  infobridge::SetActionReporter([&](const std::string& why) { reported.push_back(why); });

  wxEvtHandler window;
  int nextRan = 0;
  window.Bind(kFailingEvent, [](wxCommandEvent&) { throw std::runtime_error("型材库无法打开"); });
  window.Bind(kNextEvent, [&](wxCommandEvent&) { ++nextRan; });
  wxCommandEvent failing(kFailingEvent), next(kNextEvent);
  EXPECT_NO_THROW(window.ProcessEvent(failing));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("型材库无法打开"), std::string::npos) << reported[0];
  EXPECT_NO_THROW(window.ProcessEvent(next));
  EXPECT_EQ(nextRan, 1);

  // What reaches the main loop anyway: reported, and the loop goes on.
  try {
    throw std::runtime_error("计算书模板缺失");
  } catch (...) {
    EXPECT_TRUE(app->OnExceptionInMainLoop());
  }
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_NE(reported[1].find("计算书模板缺失"), std::string::npos) << reported[1];

  infobridge::SetActionReporter(nullptr);
  wxApp::SetInstance(nullptr);
  delete app;
}

}  // namespace
