#pragma once
// The shipped example projects are written at build time from readable descriptions
// (data/examples/<name>.txt) through the kernel's own classes and setters, so that the .cwx files
// always match the stream format of the build that ships them.
//
// A description is a text of sections, each a header line and "key = value" lines under it:
//
//   # a comment line
//   [project]                 the project: its name, site and code data
//   [structure 北立面]         a wall structure named 北立面 (WallType chooses its schema)
//   [check 标准层立柱]          a check point of the last structure
//   [QUNPole]                 the design object of that class in the last check point
//   [QUNLoadInfoPHB 名称]      ... of that class and name
//
// A key names a setter of the section's class without its "Set" (CalcLength = 3.9 calls
// SetCalcLength(3.9)); the setters run in the order of the lines, with their side effects, as a
// user's edits would. A check point's key "calculate" lists the classes whose calculations its book
// holds (every other item of its schema is left out). A value "<<END" takes the lines that follow,
// up to a line "END", as one text (each line ended by a line feed).
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QUNWallContext;

namespace pylex::examples {

// A description that cannot be read or built: the text names the file and line.
class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Setting {
  std::string key;
  std::string value;
  int line = 0;
};

struct Section {
  std::string kind;  // "project", "structure", "check" or a design object's class name
  std::string name;  // the text after the kind, may be empty
  int line = 0;
  std::vector<Setting> settings;
};

struct Description {
  std::string file;  // for messages
  std::vector<Section> sections;
};

Description ReadDescription(std::string_view text, const std::string& file);

// The project the description builds, in a kernel session.
std::unique_ptr<QUNWallContext> BuildProject(const Description& description);

// The kernel set up as the program sets it up from its program folder, while this lives: the wall
// schemas, the template database (design constants, material tables) and the profile library.
class KernelSession {
 public:
  // Throws DescriptionError when the folder's schemas or databases cannot be read.
  explicit KernelSession(const std::filesystem::path& programFolder);
  ~KernelSession();
  KernelSession(const KernelSession&) = delete;
  KernelSession& operator=(const KernelSession&) = delete;

 private:
  static void EndSession();
};

}  // namespace pylex::examples
