#pragma once
// QZUtil::Debug::log: the debug log. Entries go to the file named by the environment variable
// LUMORA_DEBUG_LOG (appended), or to standard error when it is unset or cannot be opened.
// One entry per line: "<file>(<line>) [<priority>] <message>".
namespace QZUtil {
namespace Debug {

void log(const char* message, int priority, const char* file, int line);

}  // namespace Debug
}  // namespace QZUtil
