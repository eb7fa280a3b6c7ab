#pragma once
// The project document: one project (QUNWallContext) with its cutting-optimisation document,
// stored together in a .cwx file:
//   magic "Lumora Pylex " as an archive string, 32-bit version (1), 32-bit length N, N bytes of
//   object stream (the project, then the optimisation document).
// Saving writes a temporary file beside the target and renames it over the target only when it
// is complete, after the .bak copy of the previous file was made; a failed save keeps the
// modified flag and says why. A failed load leaves the document as it was and says why.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QUNWallContext;
class CXOptimDoc;

namespace winapi {
class DocumentLock;
}

namespace pylex {

inline constexpr const char* kProjectMagic = "Lumora Pylex ";
inline constexpr const char* kNewProjectName = "[工程名称]";
inline constexpr const char* kDamagedProjectMessage = "工程文件毁坏,读取文件信息错误!";

// The whole .cwx content of a project and its optimisation document (none: an empty one).
std::string StoreProjectFile(QUNWallContext& project, CXOptimDoc* optim);
// The version the header of the files written here holds; a file of a later version is refused.
inline constexpr std::uint32_t kProjectFileVersion = 1;
// Reads .cwx content; false with the reason in |error| (nothing is returned then). |newer| tells
// a file of a later program (its header's version, or its objects' format, above this one's,
// both named in |error|) from a damaged one.
bool LoadProjectFile(std::string_view bytes, std::unique_ptr<QUNWallContext>& project,
                     std::unique_ptr<CXOptimDoc>& optim, std::string* error, bool* newer = nullptr);

class CPylexDoc {
 public:
  CPylexDoc();
  virtual ~CPylexDoc();
  CPylexDoc(const CPylexDoc&) = delete;
  CPylexDoc& operator=(const CPylexDoc&) = delete;

  // A new project named "[工程名称]" with an empty optimisation document, not modified.
  bool OnNewDocument();
  enum class OpenMode { Edit, ReadOnly };
  // Opens a project file; on failure shows the reason and keeps what the document held. A
  // project opened for editing is locked (winapi::DocumentLock, by the file a link names) while it
  // is open: one that another program has open is opened only when the user agrees to open it
  // read-only, and one that cannot be saved where it is (a read-only file or folder) opens
  // read-only. A save of it that was ended before it put its file in place is offered for
  // recovery. The print verb reads projects read-only without asking.
  bool OnOpenDocument(const std::filesystem::path& path, OpenMode mode = OpenMode::Edit);
  // Saves to |path| (the .bak copy first when the backup setting is on); on failure shows the
  // reason, keeps the previous file and the modified flag. A path that is a link saves into the
  // file it names. A project opened read-only is not saved over its file, nor is a read-only file
  // or a file in a read-only folder replaced: the user is offered another file (askSaveAsPath). A
  // file that changed on disk since it was read (or last saved) here is replaced only when the
  // user agrees; a file another program has open is not replaced.
  bool OnSaveDocument(const std::filesystem::path& path);
  // Asks to save a modified project: true when the caller may go on (saved, or not wanted).
  // "Yes" on a project without a file asks where to save it first.
  bool SaveModified();
  void DeleteContents();
  // DeleteContents for a process about to end: the project is not freed object by object (for
  // thousands of check points that takes longer than the system takes to drop the process's
  // memory). Its objects hold memory and nothing else (no file, lock, database handle or
  // anything another process sees), so no destructor of theirs is missed; the lock is released
  // as by DeleteContents. The last project left so stays reachable until the process ends.
  void LeaveContentsToExit();
  // No project is open afterwards, and no file.
  void OnCloseDocument() {
    DeleteContents();
    path_.clear();
  }

  // Takes a recovered project (ProjectRecovery) in place of what is open: the file it belongs to
  // is opened for editing first (with its lock) when it is there, or it is a new project; then
  // the recovered content is the project, modified, as it was when the program ended. False when
  // the file could not be opened; the document then holds what it held.
  bool AdoptRecovered(std::unique_ptr<QUNWallContext> project, std::unique_ptr<CXOptimDoc> optim,
                      const std::filesystem::path& original);

  // Asks for the file of a project saved for the first time, or under another name when it cannot
  // be saved where it is; empty: the user cancelled.
  std::function<std::filesystem::path()> askSaveAsPath;

  void SetModifiedFlag(bool modified);
  bool IsModified() const;
  QUNWallContext* GetProject() const { return project_.get(); }
  CXOptimDoc* GetOptimDoc() const { return optim_.get(); }
  const std::filesystem::path& GetPathName() const { return path_; }
  // Opened read-only: saved only under another name.
  bool IsReadOnly() const { return readOnly_; }
  const std::string& GetLastError() const { return error_; }
  // The name the save question shows: the file title, or the project's name.
  std::string GetTitle() const;

 protected:
  // Saves the whole file content in place of |path| (tests replace it to simulate a full disk);
  // false, with the system's error number in |errorNumber|, when the file was not replaced.
  virtual bool SaveBytes(const std::filesystem::path& path, const std::string& bytes, int* errorNumber);

 private:
  // What the file on disk was when it was read or saved here.
  struct DiskStamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0, size = 0;
    long long seconds = 0, nanoseconds = 0;
    bool operator==(const DiskStamp&) const = default;
  };
  static DiskStamp StampOf(const std::filesystem::path& path);
  bool Fail(const std::string& text);
  // Says why the project cannot be saved where asked and offers another file (askSaveAsPath).
  bool OfferSaveAs(const std::string& why);
  // A save of |path| that was ended before it put its file in place left its temporary file:
  // asks whether to take the project it holds (true: |project| and |optim| are that one now),
  // and removes what was left once the user answered.
  bool OfferRecovery(const std::filesystem::path& path, std::unique_ptr<QUNWallContext>& project,
                     std::unique_ptr<CXOptimDoc>& optim);
  void ReleaseLock();
  std::unique_ptr<QUNWallContext> project_;
  std::unique_ptr<CXOptimDoc> optim_;
  std::filesystem::path path_;
  std::string error_;
  std::unique_ptr<winapi::DocumentLock> lock_;
  bool readOnly_ = false;
  DiskStamp stamp_;
};

// The file a project is saved to when the user typed |typed| in the save dialog, whose filter
// shows "*.cwx": the name as typed when it ends in ".cwx" (any letter case), else with ".cwx"
// added (a name "东方大厦" or "东方大厦.v2" is saved as "东方大厦.cwx", "东方大厦.v2.cwx").
std::filesystem::path ProjectFileName(const std::filesystem::path& typed);

}  // namespace pylex
