#pragma once
// Command bodies of the engineering model export tools.
namespace linewright {
void cmdStructModel();  // STRUCTMODEL
void cmdStructRead();   // STRUCTREAD
void cmdShellModel();   // SHELLMODEL
}  // namespace linewright
