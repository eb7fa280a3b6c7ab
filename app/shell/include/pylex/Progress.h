#pragma once
// The status bar as a model: six panes with a text each, pane 0 also carrying a progress bar,
// and the progress and stop interface that long computations receive. The desktop's status bar
// binds to the model through its change callback.
#include <array>
#include <functional>
#include <string>

#include <cutplan/Environment.h>  // CXStepInterface, the optimiser's side of the interface

class XProgressBar : public CXStepInterface {
 public:
  struct Pane {
    std::string text;
    int total = -1;  // -1: no progress bar
    int position = 0;
    bool showText = false;
  };
  static constexpr int kPanes = 6;

  // Advances pane 0's progress by one; the new position.
  int Step() override;
  void SetCancel(int stop) override { stop_ = stop; }
  int IsCancelled() override { return stop_; }
  void SetStop(int stop) { SetCancel(stop); }
  int IsStopped() { return IsCancelled(); }

  // A total of -1 switches the pane's progress bar off.
  void EnableProgress(int pane, int total, bool showText);
  void SetPaneText(int pane, const std::string& text);
  int GetPos(int pane) const;
  void SetPos(int pane, int position);
  const Pane& GetPane(int pane) const;

  // Called after every change with the pane that changed (the view redraws it at once).
  std::function<void(int pane)> onChange;

 private:
  Pane& At(int pane);
  void Changed(int pane) {
    if (onChange) onChange(pane);
  }
  std::array<Pane, kPanes> panes_{};
  int stop_ = 0;
};
