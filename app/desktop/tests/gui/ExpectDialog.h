#pragma once
// A modal dialog the test answers itself: |answer| looks at it and gives ShowModal's result.
#include <wx/testing.h>

#include <functional>

template <class T>
class ExpectDialog : public wxExpectModalBase<T, ExpectDialog<T>> {
 public:
  explicit ExpectDialog(std::function<int(T*)> answer) : answer_(std::move(answer)) {}

 protected:
  int OnInvoked(T* dialog) const override { return answer_(dialog); }

 private:
  std::function<int(T*)> answer_;
};
