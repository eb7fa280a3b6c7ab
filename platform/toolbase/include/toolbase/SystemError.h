#pragma once
// The system's reason for a failure, as a message tells the user: Chinese whatever the locale.
// strerror speaks the locale's language in its encoding, which a UTF-8 message shows as "????"
// under a locale of another encoding; these texts are the program's own.
#include <string>
#include <system_error>

namespace toolbase {

// The reason for the error number |errnum| ("权限不够", "设备上没有空间", ...); one the table
// lacks reads "系统错误 N".
std::string ErrorText(int errnum);
// The same for an error code of the system's or the generic category; another category's own
// message otherwise.
std::string ErrorText(const std::error_code& ec);

}  // namespace toolbase
