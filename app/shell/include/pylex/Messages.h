#pragma once
// Messages of the shell go through the kernel's callback object, so the desktop shows them in
// boxes and the command line prints them; without one they go to the standard error.
#include <string>

namespace pylex {

enum MessageType : unsigned { kMbOk = 0, kMbOkCancel = 1, kMbYesNoCancel = 3, kMbYesNo = 4, kMbIconError = 0x10,
                              kMbIconQuestion = 0x20, kMbIconExclamation = 0x30,
                              kMbIconInformation = 0x40 };
enum MessageAnswer : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

int ShowMessage(const std::string& text, unsigned type = kMbOk);

}  // namespace pylex
