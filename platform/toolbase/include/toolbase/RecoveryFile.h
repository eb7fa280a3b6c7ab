#pragma once
// A recovery file: what a program keeps of a document's unsaved edits while it is well (the CAD
// host's drawings, the desktop's projects), written through the durable save beside a note of
// "name=value" lines: what the program gives (the document's title, the file it belongs to),
// when it was written, its writer (process and start, so that another program still running
// keeps its own), and the content's size and mark, by which a damaged recovery file is told.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolbase {

// The note beside |content|: the same name with the extension ".txt".
std::filesystem::path RecoveryNoteOf(const std::filesystem::path& content);

// Writes |bytes| to |content| and then its note (a note always names a whole content), each by
// the durable save; false, with the reason in |error|, when either could not be written.
bool WriteRecoveryFile(const std::filesystem::path& content, std::string_view bytes,
                       const std::vector<std::pair<std::string, std::string>>& fields, std::string* error = nullptr);

struct RecoveryLeft {
  std::map<std::string, std::string> fields;  // the note's, "written" among them
  bool current = false;                       // a note of this form (an earlier one held "file" and "title" lines)
  bool writerRunning = false;                 // written by another process that is still running
  std::string damaged;                        // why the content is not what was written; empty when it is
  std::string bytes;                          // the content
  std::string Field(const std::string& name) const;
};
// What the recovery file |content| holds and its note says.
RecoveryLeft ReadRecoveryFile(const std::filesystem::path& content);

// Removes the content and its note.
void RemoveRecoveryFile(const std::filesystem::path& content);

// The mark of |bytes| a note records.
std::uint64_t RecoveryMark(std::string_view bytes);

}  // namespace toolbase
