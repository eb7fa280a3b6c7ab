/*
 * Turns window callbacks into strings on one shared list, so a test can check the order of
 * different kinds of call. Messages and status texts also go to lists of their own.
 */
#include "RecordingWindow.h"

#include <filesystem>
#include <fstream>

RecordingWindow::~RecordingWindow() {
  if (QUNGlobalInfos::m_gWindowFunc == this) QUNGlobalInfos::m_gWindowFunc = nullptr;
}

bool RecordingWindow::FileExists(const std::string& path) { return realFiles && std::ifstream(path).good(); }

std::string RecordingWindow::AskReportFileName(const std::string& title, const std::string& proposed) {
  calls.push_back("ask:" + title + ":" + std::filesystem::path(proposed).filename().string());
  // An empty string in the queue is still an answer, used to cancel a book.
  if (answers.empty()) return proposed;
  std::string a = answers.front();
  answers.erase(answers.begin());
  return a;
}

int RecordingWindow::MessageBox(const std::string& text, unsigned type, unsigned helpId) {
  // The cast logs a help id of all one bits as -1.
  calls.push_back("msg:" + std::to_string(type) + ":" + std::to_string(static_cast<int>(helpId)) + ":" +
                  text.substr(0, text.find('\n')));
  messages.emplace_back(text, type);
  return 1;
}

int RecordingWindow::RefreshWordTOC(const std::string&) {
  calls.push_back("toc");
  return 1;
}

int RecordingWindow::SetStatusText(int pane, const std::string& text) {
  calls.push_back("status:" + std::to_string(pane) + ":" + text);
  status.push_back(text);
  return 1;
}
