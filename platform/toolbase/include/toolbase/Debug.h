#pragma once
// QZUtil::Debug::log: the debug log, written only when asked for. Entries go to the file named by
// the environment variable LUMORA_DEBUG_LOG (appended), or to standard error when it is "-" or the
// file cannot be opened; without the variable nothing is written.
// One entry per line: "<source file name>(<line>) [<priority>] <message>".
namespace QZUtil {
namespace Debug {

void log(const char* message, int priority, const char* file, int line);

}  // namespace Debug
}  // namespace QZUtil
