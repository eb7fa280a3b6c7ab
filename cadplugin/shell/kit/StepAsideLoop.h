#pragma once
// A toolkit window run modally by hand: the windows behind are locked while it shows and free
// while it steps aside for prompts that use the drawing (a pick, a file prompt), which a wx modal
// loop would not allow. The window owns one of these and forwards to it.
#include <memory>

#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace linewright {

class StepAsideLoop {
 public:
  explicit StepAsideLoop(wxWindow* window) : m_window(window) {}

  // Shows the window and runs until Finish; the result given to Finish.
  int Run() {
    m_result = 0;
    m_aside = false;
    m_window->Show();
    m_lock = std::make_unique<wxWindowDisabler>(m_window);
    wxGUIEventLoop loop;
    m_loop = &loop;
    if (!m_result) loop.Run();
    m_loop = nullptr;
    m_lock.reset();
    m_window->Hide();
    return m_result;
  }
  void Finish(int result) {
    m_result = result;
    if (m_loop) m_loop->Exit();
    else m_window->Hide();
  }
  void StepAside() {
    if (m_aside) return;
    m_aside = true;
    m_lock.reset();
    m_window->Hide();
    if (wxWindow* parent = m_window->GetParent()) parent->Raise();
  }
  void ComeBack() {
    if (!m_aside) return;
    m_aside = false;
    m_window->Show();
    m_window->Raise();
    if (m_loop) m_lock = std::make_unique<wxWindowDisabler>(m_window);
  }
  bool SteppedAside() const { return m_aside; }

 private:
  wxWindow* m_window;
  std::unique_ptr<wxWindowDisabler> m_lock;
  wxGUIEventLoop* m_loop = nullptr;
  bool m_aside = false;
  int m_result = 0;
};

}  // namespace linewright
