#pragma once
// The folder tree of the profile browser, without a window: the folders of the profile library
// (图库目录表), read one level at a time as the user opens them, renamed in place.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CADOEXDatabase;

namespace pylex::adaptors {

// What a tree item (a folder) or a list item (a library entry) carries.
struct LibItemRecord {
  int state = 0;  // folders: 0 children not read, 1 read and none, 2 read and some
  int id = 0;     // IID
  int canDel = 0;
};

struct LibFolder {
  int id = 0;
  std::string name;
};

class CLibDirTreeCtrl {
 public:
  struct Item {
    std::string text;
    LibItemRecord record;
    Item* parent = nullptr;
    std::vector<std::unique_ptr<Item>> children;
    bool HasButton() const { return record.state != 1; }
  };

  explicit CLibDirTreeCtrl(CADOEXDatabase* library) : library_(library) {}

  // Empties the tree and reads the roots: mode 1 the profile roots, any other both library roots.
  void Reset(int mode);
  // Appends the root folders; false after a database error (the roots read so far stay).
  virtual bool LoadRoots(int mode);
  // Appends the item's subfolders (deleted ones and other kinds never); how many came.
  virtual int LoadChildren(Item& item);
  virtual ~CLibDirTreeCtrl() = default;

  const std::vector<std::unique_ptr<Item>>& Roots() const { return roots_; }
  // The child (a root when |parent| is null) holding the folder; null when none does.
  Item* FindChild(Item* parent, int folderId) const;
  // The user opens an item: its subfolders are read the first time.
  void OnItemExpanding(Item& item);
  // The selection moved to the item: the owner's list shows its folder.
  void OnSelChanged(Item* item);
  int SelectedFolder() const { return selected_; }
  std::function<void(int folderId)> onFolderSelected;
  // Renaming in place: roots keep their names; a subfolder takes the trimmed text unless it is
  // empty, and the library is updated at once. False when nothing changed: a rename the library
  // refuses keeps the old name and is told (onError) with the library's reason.
  bool CanEditLabel(const Item& item) const { return item.parent != nullptr; }
  bool OnEndLabelEdit(Item& item, const std::string& text);
  // Told why folders could not be read (those read so far stay) or a rename was refused; the
  // window shows it to the user.
  std::function<void(const std::string& why)> onError;
  const std::string& LastError() const { return lastError_; }

  // The folders the query gives; when the library cannot give them, those read so far, and the
  // reason in |error|.
  static std::vector<LibFolder> ReadFolders(CADOEXDatabase* library, const char* sql, int param, bool withParam,
                                            std::vector<int>* canDel = nullptr, std::string* error = nullptr);

 private:
  // False when the library could not give every folder (said through Fail).
  bool Append(std::vector<std::unique_ptr<Item>>& to, Item* parent, const char* sql, int param, bool withParam);
  void Fail(const std::string& why);
  CADOEXDatabase* library_;
  std::string lastError_;
  std::vector<std::unique_ptr<Item>> roots_;
  int selected_ = -1;
};

}  // namespace pylex::adaptors
