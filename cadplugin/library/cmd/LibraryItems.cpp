#include "LibraryItems.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <profilelib/BzFile.h>
#include <profilelib/LibraryEdit.h>
#include <profilelib/LibrarySchema.h>
#include <sketchlib/ADO.h>
#include <winapi/Profile.h>

#include "DragEntity.h"
#include "HideEntities.h"
#include "LibraryStore.h"
#include "LineKit.h"
#include "Linewright.h"
#include "SectionCalc.h"
#include "SysVarGuard.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcMenu.h"
#include <toolbase/Trim.h>

namespace linewright {

namespace fs = std::filesystem;
using linewright::sections::CGxjCalc;
using profilelib::ItemFiles;
using profilelib::ProfileParams;

namespace {

constexpr int kDrawingRoot = 2;
constexpr int kThermalBreakRoot = 3;
constexpr unsigned kQuickInsertItem = 59160;

// ---- temporary files ----

// The files of one item in the user's temporary folder, named after one unique name: the slide
// "<name>.sld", the drawing "<name>.tmp" and the backup a save over it leaves, "<name>.bak".
// All three are removed when the object goes.
struct ItemTempFiles {
  fs::path slide, drawing, backup;
  ItemTempFiles() {
    std::string pattern = (fs::temp_directory_path() / "ZQXXXXXX.tmp").string();
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) return;
    close(fd);
    drawing = pattern;
    slide = fs::path(pattern).replace_extension(".sld");
    backup = fs::path(pattern).replace_extension(".bak");
    fs::remove(drawing);
  }
  // The same names with |part| before the extension, for the parts of a thermally broken profile.
  ItemTempFiles(const ItemTempFiles& whole, const std::string& part) {
    auto with = [&](const fs::path& p) { return p.parent_path() / (p.stem().string() + part + p.extension().string()); };
    slide = with(whole.slide), drawing = with(whole.drawing), backup = with(whole.backup);
  }
  ~ItemTempFiles() { Remove(); }
  ItemTempFiles& operator=(const ItemTempFiles&) = delete;
  void Remove() const {
    std::error_code ec;
    for (const auto& p : {slide, drawing, backup})
      if (!p.empty()) fs::remove(p, ec);
  }
};

// A temporary file "ZQ….tmp" of its own; removed when the object goes.
struct TempFile {
  fs::path path;
  TempFile() {
    std::string pattern = (fs::temp_directory_path() / "ZQXXXXXX.tmp").string();
    const int fd = mkstemps(pattern.data(), 4);
    if (fd >= 0) close(fd), path = pattern;
  }
  ~TempFile() {
    std::error_code ec;
    if (!path.empty()) fs::remove(path, ec);
  }
};

// Steps the manager aside for as long as the object lives.
struct Suspended {
  const ManagerHooks& hooks;
  explicit Suspended(const ManagerHooks& h) : hooks(h) {
    if (hooks.suspend) hooks.suspend();
  }
  ~Suspended() {
    if (hooks.resume) hooks.resume();
  }
};

// ---- the drawing ----

bool ExtentsOf(const AcDbObjectIdArray& ids, AcGePoint3d& min, AcGePoint3d& max) {
  AcDbExtents all;
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbExtents x;
    if (e->getGeomExtents(x) == Acad::eOk) all.addExt(x);
    e->close();
  }
  if (!all.isValid()) return false;
  min = all.minPoint(), max = all.maxPoint();
  return true;
}

AcDbObjectIdArray Selected(ads_name ss) {
  AcDbObjectIdArray ids;
  LWRAPI::GetObjectIdArrFromSSet(ss, ids);
  acedSSFree(ss);
  return ids;
}

// Every entity that touches the window (a crossing selection).
AcDbObjectIdArray Crossing(const AcGePoint3d& min, const AcGePoint3d& max) {
  ads_point p1{min.x, min.y, min.z}, p2{max.x, max.y, max.z};
  ads_name ss;
  if (acedSSGet("C", p1, p2, nullptr, ss) != RTNORM) return {};
  return Selected(ss);
}

AcDbObjectIdArray AllEntities() {
  ads_name ss;
  if (acedSSGet("X", nullptr, nullptr, nullptr, ss) != RTNORM) return {};
  return Selected(ss);
}

// Picks with the two prompts; empty when cancelled or nothing was picked (|cancelled| tells).
AcDbObjectIdArray Pick(const char* prompt, bool& cancelled) {
  const ACHAR* prompts[2] = {prompt, "移出"};
  ads_name ss;
  const int rc = acedSSGet(":$", prompts, nullptr, nullptr, ss);
  cancelled = rc == RTCAN;
  if (rc != RTNORM) return {};
  return Selected(ss);
}

// As Pick; an empty selection is said on the command line.
AcDbObjectIdArray PickSome(const char* prompt) {
  bool cancelled = false;
  AcDbObjectIdArray ids = Pick(prompt, cancelled);
  if (ids.empty() && !cancelled) print("\n没有选择.");
  return ids;
}

AcGePoint3d ToUcs(const AcGePoint3d& p) {
  ads_point w{p.x, p.y, p.z}, u;
  acdbWcs2Ucs(w, u, false);
  return {u[0], u[1], u[2]};
}
AcGePoint3d ToWcs(const ads_point u) {
  ads_point w;
  acdbUcs2Wcs(u, w, false);
  return {w[0], w[1], w[2]};
}

// How far beyond the content the entities near it are hidden while its slide is made.
enum class Margin {
  kItem,  // twice the larger of the two spans, on every side
  kPart,  // three times each axis's own span
};

// The slide and the compressed drawing of |ids| (base point in world coordinates), with the
// entities near them and |hideAlso| hidden while the slide is made. False, with the reason
// printed and the files removed, when one of them could not be made.
bool MakeSlideAndDrawing(const AcGePoint3d& base, const AcDbObjectIdArray& ids, const AcDbObjectIdArray& hideAlso,
                         const ItemTempFiles& files, Margin margin) {
  AcGePoint3d min, max;
  if (!ExtentsOf(ids, min, max)) min = max = base;
  AcGeVector3d span = max - min;
  if (margin == Margin::kItem) span.x = span.y = std::max(span.x, span.y);
  const double factor = margin == Margin::kItem ? 2.0 : 3.0;
  const AcGeVector3d reach(span.x * factor, span.y * factor, span.z * factor);
  AcDbObjectIdArray hide = Crossing(min - reach, max + reach);
  hide.insert(hide.end(), hideAlso.begin(), hideAlso.end());
  {
    profilelib::CHideDatabaseEntity hider(ids, hide);
    AcGePoint3d lo = min, hi = max;
    LWRAPI::Arx_ZoomEx(lo, hi);
    acedCommandS(RTSTR, "MSLIDE", RTSTR, files.slide.c_str(), RTNONE);
  }
  std::error_code ec;
  if (!fs::is_regular_file(files.slide, ec)) {
    print("\n创建幻灯片错误!");
    files.Remove();
    return false;
  }
  AcDbDatabase* out = nullptr;
  if (acdbCurDwg()->wblock(out, ids, base) == Acad::eOk) {
    out->saveAs(files.drawing.c_str());
    delete out;
  }
  if (!fs::is_regular_file(files.drawing, ec)) {
    print("\n创建型材文件错误!");
    files.Remove();
    return false;
  }
  if (!profilelib::BzCompressFile(files.drawing.string())) {
    files.Remove();
    print("\n创建型材数据文件错误!");
    return false;
  }
  return true;
}

// ---- prompts ----

// The item's name, asked until it is free in the folder; empty when the user gave none.
std::string AskName(CADOEXDatabase& db, int folder, const char* prompt, const char* taken) {
  for (;;) {
    char name[260] = "";
    if (acedGetString(0, prompt, name, sizeof name) != RTNORM || !*name) return {};
    if (profilelib::NameIsFree(db, folder, name)) return name;
    print(taken);
  }
}

// The wall thickness in mm, 3 for Enter; false for any other answer.
bool AskThickness(double& t) {
  t = 3;
  const int rc = acedGetReal("\n请输入型材壁厚(mm)<3>: ", &t);
  if (rc == RTNONE) t = 3;
  return rc == RTNORM || rc == RTNONE;
}

// The base point (world), |dflt| (world) for Enter; false for any other answer.
bool AskBase(const char* prompt, const AcGePoint3d& dflt, AcGePoint3d& base) {
  const AcGePoint3d shown = ToUcs(dflt);
  ads_point from{shown.x, shown.y, shown.z}, picked;
  const int rc = acedGetPoint(from, prompt, picked);
  if (rc == RTNONE) {
    base = dflt;
    return true;
  }
  if (rc != RTNORM) return false;
  base = ToWcs(picked);
  return true;
}

// ---- adding ----

bool Store(CADOEXDatabase& db, int folder, const ItemTempFiles& files, const ProfileParams& record) {
  return profilelib::AddProfile(db, folder, ItemFiles{files.slide, files.drawing, record},
                                [](const std::string& t) { print(t); }) > 0;
}

bool AddDrawingItem(CADOEXDatabase& db, int folder, const ManagerHooks& hooks) {
  Suspended aside(hooks);
  AcDbObjectIdArray ids = PickSome("\n请选择图形: ");
  if (ids.empty()) return false;
  const std::string name = AskName(db, folder, "\n请输入图块名称: ", "\n该名称的图块已经存在!");
  if (name.empty()) return false;
  AcGePoint3d min, max, base;
  if (!ExtentsOf(ids, min, max)) return false;
  if (!AskBase("\n选择图块插入点<图块中心>: ", min + (max - min) / 2, base)) return false;
  ProfileParams record;
  record.name = name;
  record.flag = "NONE";
  ItemTempFiles files;
  return MakeSlideAndDrawing(base, ids, {}, files, Margin::kItem) && Store(db, folder, files, record);
}

bool AddProfileItem(CADOEXDatabase& db, int folder, const ManagerHooks& hooks) {
  Suspended aside(hooks);
  AcDbObjectIdArray ids = PickSome("\n请选择型材: ");
  if (ids.empty()) return false;
  CGxjCalc calc;
  if (!calc.CalcSelection(ids)) {
    print("\n型材不闭合,请检查!");
    return false;
  }
  const std::string name = AskName(db, folder, "\n请输入型材的名称: ", "\n该名称的型材已经存在!");
  double thickness = 3;
  AcGePoint3d base;
  if (name.empty() || !AskThickness(thickness) || !AskBase("\n选择型材插入点<型材中心>: ", calc.GetCentroid(), base))
    return false;
  ProfileParams record;
  calc.GetSectionProps(record);
  record.thickness = thickness;
  record.flag = "HL";
  record.name = name;
  ItemTempFiles files;
  return MakeSlideAndDrawing(base, ids, {}, files, Margin::kItem) && Store(db, folder, files, record);
}

bool AddThermalBreakProfile(CADOEXDatabase& db, int folder, const ManagerHooks& hooks) {
  Suspended aside(hooks);
  struct Part {
    const char *pick, *question, *open;
    AcDbObjectIdArray ids;
    CGxjCalc calc;
    AcDbRegion* region = nullptr;
  };
  Part parts[3] = {
      {"\n请选择上部铝型材实体: ", "上部截面是否正确?(Yes/No)", "\n上部型材不闭合,请检查!", {}, {}, nullptr},
      {"\n请选择下部铝型材实体: ", "下部截面是否正确?(Yes/No)", "\n下部型材不闭合,请检查!", {}, {}, nullptr},
      {"\n请选择隔热条实体: ", "中部隔热条截面是否正确?(Yes/No)", "\n中部隔热条型材不闭合,请检查!", {}, {}, nullptr},
  };
  struct Regions {
    Part* parts;
    ~Regions() {
      for (int i = 0; i < 3; ++i) delete parts[i].region;
    }
  } regions{parts};
  for (Part& p : parts)
    if ((p.ids = PickSome(p.pick)).empty()) return false;
  for (Part& p : parts)
    if (!p.calc.CalcSelectionEx(p.ids, p.region, p.question) || !p.region) {
      print(p.open);
      return false;
    }
  // The whole is the union of the three parts.
  std::unique_ptr<AcDbRegion> whole(static_cast<AcDbRegion*>(parts[0].region->clone()));
  for (int i = 1; i < 3; ++i) {
    std::unique_ptr<AcDbRegion> other(static_cast<AcDbRegion*>(parts[i].region->clone()));
    whole->booleanOper(AcDb::kBoolUnite, other.get());
  }
  CGxjCalc all;
  if (!all.CalcRegion(whole.get())) {
    print("\n整体型材不闭合,计算整体惯性矩错误,请检查!");
    return false;
  }
  whole.reset();
  if (parts[0].calc.GetArea() + parts[1].calc.GetArea() + parts[2].calc.GetArea() - all.GetArea() > 0.001) {
    print("\n各部分型材之间重合太多,请先进行处理");
    return false;
  }
  const std::string name = AskName(db, folder, "\n请输入型材的名称: ", "\n该名称的型材已经存在!");
  double thickness = 3;
  if (name.empty() || !AskThickness(thickness)) return false;
  AcDbObjectIdArray allIds;
  for (Part& p : parts) allIds.insert(allIds.end(), p.ids.begin(), p.ids.end());
  ItemTempFiles wholeFiles;
  ItemTempFiles partFiles[3] = {ItemTempFiles(wholeFiles, "up"), ItemTempFiles(wholeFiles, "down"),
                                ItemTempFiles(wholeFiles, "mid")};
  if (!MakeSlideAndDrawing(all.GetCentroid(), allIds, allIds, wholeFiles, Margin::kPart)) return false;
  for (int i = 0; i < 3; ++i)
    if (!MakeSlideAndDrawing(parts[i].calc.GetCentroid(), parts[i].ids, allIds, partFiles[i], Margin::kPart))
      return false;
  auto record = [&](const CGxjCalc& c, const char* flag, const std::string& itemName) {
    ProfileParams r;
    c.GetSectionProps(r);
    r.thickness = thickness, r.flag = flag, r.name = itemName;
    return r;
  };
  auto files = [](const ItemTempFiles& f, ProfileParams r) { return ItemFiles{f.slide, f.drawing, std::move(r)}; };
  return profilelib::AddComposite(db, folder, files(wholeFiles, record(all, "GRXC", name)),
                                  files(partFiles[0], record(parts[0].calc, "SUB", name + "UP")),
                                  files(partFiles[1], record(parts[1].calc, "SUB", name + "DOWN")),
                                  files(partFiles[2], record(parts[2].calc, "SUB", name + "MID")),
                                  [](const std::string& t) { print(t); }) > 0;
}

// One drawing file as a drawing item: its content inserted at the origin for its slide, its file
// compressed as stored. 1 when stored.
int AddDrawingFile(CADOEXDatabase& db, int folder, const fs::path& file, const std::string& name) {
  ItemTempFiles files;
  const AcDbObjectIdArray present = AllEntities();
  AcDbDatabase read(false);
  if (read.readDwgFile(file.c_str()) != Acad::eOk) {
    print("\n文件" + file.string() + "打开过程中出现错误,请检查该文件是否正确!");
    return 0;
  }
  AcDbDatabase* cur = acdbCurDwg();
  AcDbObjectIdArray added;
  // Everything the file brings in is taken back once its slide is made.
  cur->beginUndoGroup();
  AcDbObjectId block;
  if (cur->insert(block, "*", &read) == Acad::eOk) {
    auto* ref = new AcDbBlockReference(AcGePoint3d::kOrigin, block);
    AcDbObjectId refId;
    if (LWRAPI::AddToMSpace(ref, refId)) {
      ref->close();
      AcGePoint3d min, max;
      ExtentsOf({refId}, min, max);
      profilelib::CHideDatabaseEntity hider({refId}, present);
      LWRAPI::Arx_ZoomEx(min, max);
      acedCommandS(RTSTR, "MSLIDE", RTSTR, files.slide.c_str(), RTNONE);
    } else {
      delete ref;
    }
  }
  cur->abortUndoGroup();
  std::error_code ec;
  if (!fs::is_regular_file(files.slide, ec)) {
    print("\n创建幻灯片错误!");
    return 0;
  }
  fs::copy_file(file, files.drawing, fs::copy_options::overwrite_existing, ec);
  if (ec || !profilelib::BzCompressFile(files.drawing.string())) {
    print("\n创建型材数据文件错误!");
    return 0;
  }
  ProfileParams record;
  record.name = name;
  record.flag = "NONE";
  return Store(db, folder, files, record) ? 1 : 0;
}

bool IsDrawingFile(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".dwg" || ext == ".dxf";
}

// ---- inserting ----

// The item's stored drawing, read; null when it cannot be had (what is wrong with the stored
// data printed).
std::unique_ptr<AcDbDatabase> ReadItemDrawing(CADOEXDatabase& db, int item, std::string& blockName) {
  TempFile file;
  std::string why;
  if (file.path.empty()) return nullptr;
  if (!profilelib::UnpackItemDrawing(db, item, file.path, blockName, why)) {
    if (!why.empty()) print("\n型材的图形数据不能解压: " + why + ",不能插入");
    return nullptr;
  }
  auto read = std::make_unique<AcDbDatabase>(false);
  if (read->readDwgFile(file.path.c_str()) != Acad::eOk) {
    print("\n型材的图形数据已损坏,不能插入: " + read->fileError());
    return nullptr;
  }
  return read;
}

// Puts the drawing into model space: one reference of the block |blockName| (on |layer|, made
// when missing, or on the current layer without one), or the drawing's own entities. The ids of
// what was added; empty when nothing was.
AcDbObjectIdArray PutIntoDrawing(AcDbDatabase& item, const std::string& blockName, bool asBlock, const char* layer) {
  AcDbDatabase* raw = nullptr;
  if (item.wblock(raw) != Acad::eOk) return {};
  std::unique_ptr<AcDbDatabase> copy(raw);
  AcDbDatabase* cur = acdbCurDwg();
  AcDbObjectIdArray ids;
  AcDbObjectId block;
  if (asBlock) {
    // A second insertion of the item uses the definition the first one made.
    if (cur->insert(block, blockName.c_str(), copy.get()) == Acad::eDuplicateRecordName) {
      AcDbBlockTable* bt = nullptr;
      if (cur->getBlockTable(bt, AcDb::kForRead) == Acad::eOk) {
        bt->getAt(blockName.c_str(), block);
        bt->close();
      }
    }
    if (block.isNull()) return {};
    auto* ref = new AcDbBlockReference(AcGePoint3d::kOrigin, block);
    ref->setDatabaseDefaults(cur);
    if (layer) {
      LWRAPI::CreateLayer(layer, "CONTINUOUS", 7, 0, 0);
      ref->setLayer(layer);
    }
    AcDbObjectId id;
    if (!LWRAPI::AddToMSpace(ref, id)) {
      delete ref;
      return {};
    }
    ref->close();
    ids.push_back(id);
    return ids;
  }
  if (cur->insert(block, "*", copy.get()) != Acad::eOk) return {};
  AcDbBlockReference ref(AcGePoint3d::kOrigin, block);
  AcDbVoidPtrArray pieces;
  ref.explode(pieces);
  LWRAPI::DeleteObjectId(block);
  LWRAPI::AppendPtrArrayToDatabase(pieces, ids);
  return ids;
}

// Drags what was inserted from the drawing's base point (at the origin) to its place.
bool Place(const AcDbObjectIdArray& ids) {
  CDragEntity drag(0);
  drag.SetBasePoint(AcGePoint3d::kOrigin);
  drag.SetEntities(ids);
  drag.SetKeywords("S", 0);
  drag.SetPrompt("\n图块插入点 [S设置基点]<退出>: ");
  for (;;) {
    const int rc = drag.Drag();
    if (rc == RTNORM) return true;
    if (rc != 1 || drag.PickNewBasePoint("\n新的基点: ", 1) != RTNORM) return false;
  }
}

// Inserts the drawing and lets the user place it; a cancelled placement takes back everything
// the insertion brought (entities, the block definition, layers and styles).
Placement InsertAndPlace(AcDbDatabase& item, const std::string& blockName, bool asBlock, const ManagerHooks& hooks,
                         const char* layer = nullptr) {
  AcDbDatabase* cur = acdbCurDwg();
  cur->beginUndoGroup();
  AcDbObjectIdArray ids = PutIntoDrawing(item, blockName, asBlock, layer);
  if (ids.empty()) {
    cur->abortUndoGroup();
    return Placement::kFailed;
  }
  if (hooks.suspend) hooks.suspend();
  if (Place(ids)) {
    cur->endUndoGroup();
    return Placement::kPlaced;
  }
  cur->abortUndoGroup();
  return Placement::kCancelled;
}

// ---- quick insert ----

std::string g_lastXCommand;

class AsdkCommandReactor : public AcEditorReactor {
 public:
  void commandWillStart(const ACHAR* cmd) override {
    if (!cmd) return;
    const std::string name = cmd;
    if (!name.empty() && name[0] == 'X') g_lastXCommand = name;
    else if (IsMenuCommand(name)) ShowMenu(false);
  }
  void commandEnded(const ACHAR* cmd) override {
    if (!cmd) return;
    if (IsMenuCommand(cmd)) ShowMenu(true);
    else if (Upper(cmd) == "COMMANDLINE" && GetUtilApiTools()) GetUtilApiTools()->ReshowMenu();
  }
  void commandCancelled(const ACHAR* cmd) override {
    if (cmd && IsMenuCommand(cmd)) ShowMenu(true);
  }
  void commandFailed(const ACHAR* cmd) override {
    if (cmd && IsMenuCommand(cmd)) ShowMenu(true);
  }

 private:
  static std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  // The host commands that rebuild or cover the menu bar: the toolkit's pull-down steps aside.
  static bool IsMenuCommand(const std::string& name) {
    const std::string u = Upper(name);
    return (u == "PREVIEW" && IsAcadR16OrLater()) || u == "MENULOAD" || u == "MENUUNLOAD";
  }
  static void ShowMenu(bool show) {
    if (GetUtilApiTools()) GetUtilApiTools()->ShowMenu(show);
  }
};

std::unique_ptr<AsdkCommandReactor> g_quickReactor;

bool OpenLibrary(CADOEXDatabase& db) { return openLibrary(db); }

void QuickInsertCommand() {
  const std::string command = g_lastXCommand;
  if (command.empty() || command[0] != 'X') return;
  const std::string name = command.substr(1);
  CADOEXDatabase db;
  if (!OpenLibrary(db)) return;
  int item = 0;
  try {
    CADOStatement st(db, "SELECT IID FROM 图库数据表 WHERE ISDEL = 0 AND UPPER(TRIM(名称)) = ?");
    st.Bind(1, name);
    if (st.Step()) item = static_cast<int>(st.GetColumn(0).AsInteger());
  } catch (const CADOException&) {
    return;
  }
  if (!item) {
    print("\nUnknown command \"" + name + "\".  Press F1 for help.");
    acedRegCmds()->removeCmd(kQuickInsertGroup, command.c_str());
    return;
  }
  const bool asBlock = arxAppProfile().getInt("Dlg_PLidEdit", "InsertAsBlock", 1) != 0;
  std::string blockName;
  std::unique_ptr<AcDbDatabase> read = ReadItemDrawing(db, item, blockName);
  // Quick inserts keep to a layer of their own; the manager's go on the current layer.
  if (read) InsertAndPlace(*read, blockName, asBlock, {}, "ZQBLK");
}

void RegisterQuickInsertCommands(bool on) {
  if (!on) {
    acedRegCmds()->removeGroup(kQuickInsertGroup);
    return;
  }
  CADOEXDatabase db;
  if (OpenLibrary(db)) {
    try {
      CADOStatement st(db, "SELECT 名称 FROM 图库数据表 WHERE ISDEL = 0");
      while (st.Step()) {
        std::string command = "X" + toolbase::Trim(st.GetColumn(0).AsText());
        for (char& c : command) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A name already taken (two items differing in case) or one the host refuses adds nothing.
        acedRegCmds()->addCommand(kQuickInsertGroup, command.c_str(), command.c_str(), ACRX_CMD::kTransparent,
                                  QuickInsertCommand);
      }
    } catch (const CADOException&) {
    }
  }
  print("\n请使用\"X\"后加图块名的命令进行图块快捷插入");
}

}  // namespace

bool AddLibraryItem(CADOEXDatabase& db, int folder, const ManagerHooks& hooks) {
  switch (profilelib::GetTopDirectoryId(db, folder)) {
    case kDrawingRoot:
      return AddDrawingItem(db, folder, hooks);
    case kThermalBreakRoot:
      return AddThermalBreakProfile(db, folder, hooks);
    case -1:
      return false;
    default:
      return AddProfileItem(db, folder, hooks);
  }
}

int AddFolderFiles(CADOEXDatabase& db, int folder, const std::string& diskFolder) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (const auto& e : fs::directory_iterator(diskFolder, ec)) entries.push_back(e);
  int stored = 0;
  for (const auto& e : entries) {
    if (e.is_directory(ec)) {
      const int sub = profilelib::AddNamedDirectory(db, folder, e.path().stem().string());
      if (sub > 0) stored += AddFolderFiles(db, sub, e.path().string());
    } else if (IsDrawingFile(e.path())) {
      stored += AddDrawingFile(db, folder, e.path(), e.path().stem().string());
    }
  }
  return stored;
}

Placement InsertLibraryItem(CADOEXDatabase& db, int item, bool asBlock, const ManagerHooks& hooks) {
  std::string blockName;
  std::unique_ptr<AcDbDatabase> read = ReadItemDrawing(db, item, blockName);
  if (!read) return Placement::kFailed;
  return InsertAndPlace(*read, blockName, asBlock, hooks);
}

void cmdQuickInsertSwitch() {
  // The group was there: the commands go; it was not: they come.
  const bool on = acedRegCmds()->removeGroup(kQuickInsertGroup) == Acad::eKeyNotFound;
  if (on) RegisterQuickInsertCommands(true);
  CAcadMenuAdder::CheckItem(kQuickInsertItem, on);
}

void startQuickInsert() {
  if (g_quickReactor) return;
  g_quickReactor = std::make_unique<AsdkCommandReactor>();
  acedEditor->addReactor(g_quickReactor.get());
}

void endQuickInsert() {
  acedRegCmds()->removeGroup(kQuickInsertGroup);
  if (g_quickReactor) acedEditor->removeReactor(g_quickReactor.get());
  g_quickReactor.reset();
}

fs::path CurrentLibraryPath() {
  CUtilApiTools* a = GetUtilApiTools();
  if (!a) return {};
  return a->g_strCustomLibraryPath.empty() ? a->defaultLibraryPath() : fs::path(a->g_strCustomLibraryPath);
}

bool CheckLibraryBeforeUse(const fs::path& library) {
  std::error_code ec;
  if (library.empty() || !fs::is_regular_file(library, ec)) {
    if (CUtilApiTools* a = GetUtilApiTools(); a && !a->missingLibrary().empty()) print("\n" + a->missingLibrary());
    else print("\n找不到图库文件: " + library.string());
    return false;
  }
  profilelib::UpgradeOutput out;
  out.print = [](const std::string& text) { print(text); };
  out.box = [](const std::string& text) { print("\n" + text); };
  if (!profilelib::UpgradeLibraryDatabase(library, out)) {
    print("\n图库文件不能打开或不能升级: " + library.string());
    return false;
  }
  return true;
}

// ---- refreshing the section values ----

bool CDoUpdateDrawingIxIy::InsertProfileDrawing(CADOEXDatabase& db, int item) {
  std::string blockName;
  std::unique_ptr<AcDbDatabase> read = ReadItemDrawing(db, item, blockName);
  if (!read) return false;
  AcDbDatabase* raw = nullptr;
  if (read->wblock(raw) != Acad::eOk) return false;
  std::unique_ptr<AcDbDatabase> copy(raw);
  const AcGePoint3d base = copy->insbase();
  return acdbCurDwg()->insert(AcGeMatrix3d::translation(AcGePoint3d::kOrigin - base), copy.get()) == Acad::eOk;
}

namespace {

// A profile of the library: its drawing's item, its row of section values, its name.
struct LibraryProfile {
  int item, row;
  std::string name;
};

// The library's version, its profiles and the statement that writes a profile's values (with
// the perimeter where the library has its column); false, having said why, for a library
// refused as it is.
bool readProfiles(CADOEXDatabase& db, std::vector<LibraryProfile>& profiles, int& version, bool& perimeter,
                  std::string& update) {
  try {
    if (!profilelib::ReadLibraryVersion(db, version)) throw CADOException(profilelib::kLibraryDamaged);
    // A library of a later program may keep its sections otherwise: the upgrade left it alone
    // (and said so), and so does the refresh.
    if (version > profilelib::kCurrentVersion) {
      print("\n图库文件的版本 " + std::to_string(version) + " 比本程序支持的版本 " +
            std::to_string(profilelib::kCurrentVersion) + " 新, 型材面积矩未作任何修改");
      return false;
    }
    CADOStatement st(db,
                     "SELECT A.IID, B.IID, A.名称 FROM 图库数据表 AS A, 型材参数表 AS B "
                     "WHERE B.图形ID = A.IID AND A.ISDEL = 0");
    while (st.Step())
      profiles.push_back({static_cast<int>(st.GetColumn(0).AsInteger()), static_cast<int>(st.GetColumn(1).AsInteger()),
                          st.GetColumn(2).AsText()});
    // A library at version 2 has no perimeter column yet; it comes with a later upgrade step.
    CADOStatement columns(db, "SELECT COUNT(*) FROM pragma_table_info('型材参数表') WHERE name = 'PERIM'");
    perimeter = columns.Step() && columns.GetColumn(0).AsInteger() > 0;
    update = std::string("UPDATE 型材参数表 SET IZ=?,IY=?,WZ1=?,WZ2=?,WY1=?,WY2=?,SZ=?,SY=?,AREA=?") +
             (perimeter ? ",PERIM=?" : "") + " WHERE IID = ?";
    CADOStatement prepared(db, update.c_str());  // the columns the update names are all there
  } catch (const CADOException& e) {
    print(std::string("\n图库文件已损坏, 未作任何修改: ") + e.what());
    return false;
  }
  return true;
}

// A profile's drawing inserted and measured, its values written; false where either fails.
bool updateProfile(CADOEXDatabase& db, const LibraryProfile& p, const std::string& update, bool perimeter) {
  CDoUpdateDrawingIxIy::InsertProfileDrawing(db, p.item);
  CGxjCalc calc;
  ProfileParams r;
  bool done = calc.CalcSelection(AllEntities());
  if (done) {
    calc.GetSectionProps(r);
    CADOParams values{r.ix, r.iy, r.wxTop, r.wxBottom, r.wyLeft, r.wyRight, r.sx, r.sy, r.area};
    if (perimeter) values.push_back(r.perimeter);
    values.push_back(p.row);
    // A row that is not written counts as an error: the message must not claim it was.
    done = db.Execute(update.c_str(), values);
  }
  return done;
}

}  // namespace

bool CDoUpdateDrawingIxIy::DoUpdate() {
  // A library refused here is left as it was: everything it needs is read and checked before
  // the first write, and the writes go in one transaction.
  const fs::path library = CurrentLibraryPath();
  if (!CheckLibraryBeforeUse(library)) return false;
  CADOEXDatabase db;
  if (!db.Open(library.c_str())) {
    print("\n图库文件不能打开: " + db.GetLastErrorString());
    return false;
  }
  SysVarGuard echo("CMDECHO");
  echo.set(0);
  if (!AllEntities().empty()) {
    print("\n为避免对当前图形产生影响，请新开一张图然后运行此命令！");
    return false;
  }
  std::vector<LibraryProfile> profiles;
  int version = 0;
  bool perimeter = false;
  std::string update;
  if (!readProfiles(db, profiles, version, perimeter, update)) return false;
  if (profiles.empty()) {
    if (version == 2) profilelib::SetLibraryVersion3(db);
    CAcadMenuAdder::EnableItem(kUpbaseItem, false);
    return true;
  }
  try {
    db.BeginTransaction();
  } catch (const CADOException& e) {
    print(std::string("\n图库文件不能写入, 未作任何修改: ") + e.what());
    return false;
  }
  int errors = 0;
  for (const LibraryProfile& p : profiles) {
    const bool done = updateProfile(db, p, update, perimeter);
    if (done) print("\n更新成功---" + p.name + "---");
    else ++errors, print("\n更新错误---" + p.name + "---");
    AcDbObjectIdArray left = AllEntities();
    LWRAPI::DeleteObjectIdArr(left);
  }
  try {
    db.CommitTransaction();
  } catch (const CADOException& e) {
    try {
      db.RollbackTransaction();
    } catch (const CADOException&) {
    }
    print(std::string("\n图库文件不能写入, 未作任何修改: ") + e.what());
    return false;
  }
  const int count = static_cast<int>(profiles.size());
  if (errors) {
    print("\n成功更新 " + std::to_string(count - errors) + " 个，有 " + std::to_string(errors) +
          " 个出现错误。可能由于CAD版本问题造成，最好使用高版本的CAD执行该命令");
    return false;
  }
  print("\n成功更新 " + std::to_string(count) + " 个，没有错误发生");
  // The refresh is the step from version 2 to 3; a library already past it stays where it is.
  if (version == 2) profilelib::SetLibraryVersion3(db);
  CAcadMenuAdder::EnableItem(kUpbaseItem, false);
  return true;
}

void runManagerScript(CADOEXDatabase& db) {
  for (;;) {
    char word[64] = "";
    acedInitGet(0, "Add Batch Insert Block");
    const int rc = acedGetKword("\n图库命令 [增加型材(A)/批量增加(B)/插入到CAD(I)/图块方式(L)]<退出>: ", word, sizeof word);
    if (rc != RTNORM || !*word) return;
    const std::string w = word;
    int id = 0;
    if (w == "Add") {
      if (acedGetInt("\n目录ID: ", &id) == RTNORM) AddLibraryItem(db, id);
    } else if (w == "Batch") {
      char folder[4096] = "";
      if (acedGetInt("\n目录ID: ", &id) == RTNORM &&
          acedGetString(1, "\n选择图形所在目录: ", folder, sizeof folder) == RTNORM)
        print("\n增加了 " + std::to_string(AddFolderFiles(db, id, folder)) + " 个图形");
    } else if (w == "Insert") {
      const bool asBlock = arxAppProfile().getInt("Dlg_PLidEdit", "InsertAsBlock", 1) != 0;
      if (acedGetInt("\n图形ID: ", &id) == RTNORM) InsertLibraryItem(db, id, asBlock);
    } else if (w == "Block") {
      winapi::Profile& p = arxAppProfile();
      const int on = p.getInt("Dlg_PLidEdit", "InsertAsBlock", 1) ? 0 : 1;
      p.writeInt("Dlg_PLidEdit", "InsertAsBlock", on);
      print(on ? "\n图块方式: 开" : "\n图块方式: 关");
    }
  }
}

}  // namespace linewright
