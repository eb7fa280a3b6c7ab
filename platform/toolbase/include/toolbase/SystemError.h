#pragma once
// The system's reason for a failure, as a message tells the user: Chinese whatever the locale.
// strerror speaks the locale's language in its encoding, which a UTF-8 message shows as "????"
// under a locale of another encoding; these texts are the program's own.
#include <string>
#include <system_error>

namespace toolbase {

// The refusals of a save, numbered beside the system's error numbers (which stay below 4096): a
// file or a folder that its permissions keep from being written. A save never replaces such a
// file, also where the system would let it (the administrator passes over permissions, and a
// rename replaces a file whatever its own). ErrorText tells them as it tells the system's.
inline constexpr int kErrorReadOnlyFile = 0x10001;    // "文件是只读的。请另存为其他文件。"
inline constexpr int kErrorReadOnlyFolder = 0x10002;  // "所在文件夹是只读的。请另存为其他文件。"

// The reason for the error number |errnum| ("权限不够", "设备上没有空间", ...), or for one of the
// refusals above; one the table lacks reads "系统错误 N".
std::string ErrorText(int errnum);
// The same for an error code of the system's or the generic category; another category's own
// message otherwise.
std::string ErrorText(const std::error_code& ec);

}  // namespace toolbase
