#pragma once
// The project document: one project (QUNWallContext) with its cutting-optimisation document,
// stored together in a .cwx file:
//   magic "Lumora Pylex " as an archive string, 32-bit version (1), 32-bit length N, N bytes of
//   object stream (the project, then the optimisation document).
// Saving writes a temporary file beside the target and renames it over the target only when it
// is complete, after the .bak copy of the previous file was made; a failed save keeps the
// modified flag and says why. A failed load leaves the document as it was and says why.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QUNWallContext;
class CXOptimDoc;

namespace pylex {

inline constexpr const char* kProjectMagic = "Lumora Pylex ";
inline constexpr const char* kNewProjectName = "[工程名称]";
inline constexpr const char* kDamagedProjectMessage = "工程文件毁坏,读取文件信息错误!";

// The whole .cwx content of a project and its optimisation document (none: an empty one).
std::string StoreProjectFile(QUNWallContext& project, CXOptimDoc* optim);
// Reads .cwx content; false with the reason in |error| (nothing is returned then).
bool LoadProjectFile(std::string_view bytes, std::unique_ptr<QUNWallContext>& project,
                     std::unique_ptr<CXOptimDoc>& optim, std::string* error);

class CPylexDoc {
 public:
  CPylexDoc();
  virtual ~CPylexDoc();
  CPylexDoc(const CPylexDoc&) = delete;
  CPylexDoc& operator=(const CPylexDoc&) = delete;

  // A new project named "[工程名称]" with an empty optimisation document, not modified.
  bool OnNewDocument();
  // Opens a project file; on failure shows the reason and keeps what the document held.
  bool OnOpenDocument(const std::filesystem::path& path);
  // Saves to |path| (the .bak copy first when the backup setting is on); on failure shows the
  // reason, keeps the previous file and the modified flag.
  bool OnSaveDocument(const std::filesystem::path& path);
  // Asks to save a modified project: true when the caller may go on (saved, or not wanted).
  // "Yes" on a project without a file asks where to save it first.
  bool SaveModified();
  void DeleteContents();
  // No project is open afterwards, and no file.
  void OnCloseDocument() {
    DeleteContents();
    path_.clear();
  }

  // Asks for the file of a project saved for the first time; empty: the user cancelled.
  std::function<std::filesystem::path()> askSaveAsPath;

  void SetModifiedFlag(bool modified);
  bool IsModified() const;
  QUNWallContext* GetProject() const { return project_.get(); }
  CXOptimDoc* GetOptimDoc() const { return optim_.get(); }
  const std::filesystem::path& GetPathName() const { return path_; }
  const std::string& GetLastError() const { return error_; }
  // The name the save question shows: the file title, or the project's name.
  std::string GetTitle() const;

 protected:
  // Saves the whole file content in place of |path| (tests replace it to simulate a full disk);
  // false, with the system's error number in |errorNumber|, when the file was not replaced.
  virtual bool SaveBytes(const std::filesystem::path& path, const std::string& bytes, int* errorNumber);

 private:
  bool Fail(const std::string& text);
  std::unique_ptr<QUNWallContext> project_;
  std::unique_ptr<CXOptimDoc> optim_;
  std::filesystem::path path_;
  std::string error_;
};

}  // namespace pylex
