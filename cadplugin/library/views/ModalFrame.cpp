#include "ModalFrame.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include "infobridge/UserAction.h"

namespace profilelib {

namespace {

class CModalFrameLock;
// The runners whose frames are up, oldest first; nested frames are found innermost first.
std::vector<CModalFrameLock*>& Chain() {
  static std::vector<CModalFrameLock*> chain;
  return chain;
}

wxWindow* TopLevel(wxWindow* w) { return w ? wxGetTopLevelParent(w) : nullptr; }

class CModalFrameLock {
 public:
  CModalFrameLock(wxWindow* owner, bool copyOwnerPlacement) : owner_(owner), copyPlacement_(copyOwnerPlacement) {
    Chain().push_back(this);
  }
  ~CModalFrameLock() {
    auto& c = Chain();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  CModalFrameLock(const CModalFrameLock&) = delete;
  CModalFrameLock& operator=(const CModalFrameLock&) = delete;

  static CModalFrameLock* FindModalFrameLock(wxWindow* frame) {
    if (!frame) return nullptr;
    const auto& c = Chain();
    for (auto it = c.rbegin(); it != c.rend(); ++it)
      if ((*it)->frame_ == frame) return *it;
    return nullptr;
  }

  int RunModal(const FrameFactory& create) {
    wxWindow* safeOwner = TopLevel(owner_);
    if (safeOwner) safeOwner->Disable();
    result_ = -1;
    keepRunning_ = true;
    try {
      frame_ = create ? create(safeOwner) : nullptr;
      if (frame_) {
        // The runner learns of the window's end by its pointer, not by capturing itself, as the
        // window may go after the runner.
        frame_->Bind(wxEVT_DESTROY, &CModalFrameLock::OnDestroy);
        frame_->Bind(wxEVT_IDLE, &CModalFrameLock::OnIdle);
        if (safeOwner && copyPlacement_) frame_->SetSize(safeOwner->GetRect());
        frame_->Show();
        frame_->Raise();
      }
      if (!frame_) EndModal(-2);
      if (keepRunning_) {
        wxGUIEventLoop loop;
        loop_ = &loop;
        running_ = true;
        // A loop asked to end before it started would otherwise run on.
        if (keepRunning_) loop.Run();
        running_ = false;
        loop_ = nullptr;
      }
      if (frame_) frame_->Hide();
    } catch (const std::exception&) {
      // The window is ended and its owner given back below; the user is told why, as the
      // boundary tells it.
      infobridge::ReportCurrentException();
      running_ = false;
      loop_ = nullptr;
      result_ = -2;
    }
    if (frame_) {
      wxFrame* f = frame_;
      frame_ = nullptr;
      f->Unbind(wxEVT_DESTROY, &CModalFrameLock::OnDestroy);
      f->Unbind(wxEVT_IDLE, &CModalFrameLock::OnIdle);
      f->Destroy();
    }
    // The owner is usable again whatever state it was found in.
    if (safeOwner) {
      safeOwner->Enable();
      safeOwner->Raise();
    }
    return result_;
  }

  void EndModal(int result) {
    if (!running_ && !keepRunning_) return;
    result_ = result;
    keepRunning_ = false;
    if (loop_) loop_->ScheduleExit(result);
  }

  int Suspend() {
    result_ = -1;
    keepRunning_ = true;
    wxWindow* safeOwner = TopLevel(owner_);
    if (!frame_) {
      EndModal(-2);
    } else {
      frame_->Hide();
    }
    if (safeOwner) {
      safeOwner->Enable();
      safeOwner->Raise();
    }
    return result_;
  }

  int Resume() {
    if (wxWindow* safeOwner = TopLevel(owner_)) safeOwner->Disable();
    if (frame_) {
      frame_->Show();
      frame_->Raise();
      frame_->Update();
    }
    return 0;
  }

  int Close() {
    if (wxWindow* safeOwner = TopLevel(owner_)) {
      safeOwner->Enable();
      safeOwner->Raise();
    }
    EndModal(-1);
    return 2;
  }

  bool Running() const { return running_ && keepRunning_; }

 private:
  // The toolkit updates a menu only when it opens; the frame's menu items enable and mark while
  // the loop is idle, as its tool bar does.
  static void OnIdle(wxIdleEvent& e) {
    e.Skip();
    auto* f = dynamic_cast<wxFrame*>(e.GetEventObject());
    if (f && f->IsShown() && FindModalFrameLock(f)) f->DoMenuUpdates();
  }

  static void OnDestroy(wxWindowDestroyEvent& e) {
    e.Skip();
    // Children's destroy events come up to the frame as well.
    auto* w = dynamic_cast<wxWindow*>(e.GetEventObject());
    CModalFrameLock* r = FindModalFrameLock(w);
    if (!r) return;
    if (r->keepRunning_) r->EndModal(-1);
    r->frame_ = nullptr;
  }

  wxWindow* owner_;
  bool copyPlacement_;
  wxFrame* frame_ = nullptr;
  wxGUIEventLoop* loop_ = nullptr;
  int result_ = -1;
  bool keepRunning_ = false, running_ = false;
};

}  // namespace

int DoModalFrame(const FrameFactory& create, wxWindow* owner, bool copyOwnerPlacement) {
  CModalFrameLock lock(owner, copyOwnerPlacement);
  return lock.RunModal(create);
}

void EndModalFrame(wxWindow* frame, int result) {
  if (CModalFrameLock* r = CModalFrameLock::FindModalFrameLock(frame)) r->EndModal(result);
}

int SuspendModalFrame(wxWindow* frame) {
  CModalFrameLock* r = CModalFrameLock::FindModalFrameLock(frame);
  return r ? r->Suspend() : -1;
}

int ResumeModalFrame(wxWindow* frame) {
  CModalFrameLock* r = CModalFrameLock::FindModalFrameLock(frame);
  return r ? r->Resume() : -1;
}

int CloseModalFrame(wxWindow* frame) {
  CModalFrameLock* r = CModalFrameLock::FindModalFrameLock(frame);
  return r ? r->Close() : -1;
}

bool IsModalFrameRunning(wxWindow* frame) {
  CModalFrameLock* r = CModalFrameLock::FindModalFrameLock(frame);
  return r && r->Running();
}

}  // namespace profilelib
