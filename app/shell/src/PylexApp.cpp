#include "pylex/PylexApp.h"

#include "pylex/BookOutput.h"
#include "pylex/MainDataUpgrade.h"
#include "pylex/Messages.h"

#include <calccore/Book.h>
#include <calccore/DataTables.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNSchema.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <sketchlib/ADO.h>
#include <sketchlib/XPlot.h>
#include <toolbase/SystemError.h>
#include <winapi/SingleInstance.h>
#include <winapi/StoreNotice.h>

#include <cstdio>
#include <optional>

namespace pylex {

namespace fs = std::filesystem;

void ReleaseGlobalDatabases() {
  for (CXPointer<CADOEXDatabase>* h : {&g_pDataBase, &g_pDwgDataBase, &g_pNetDwgDataBase}) {
    if (*h) (*h)->Close();
    *h = nullptr;
  }
  g_OperatorInfo = nullptr;
  if (g_pGlassLibDataBase) g_pGlassLibDataBase->Close();
  g_pGlassLibDataBase = nullptr;
  g_pCurrentDwgDatabase = nullptr;
}

CPylexApp::CPylexApp(Folders folders)
    : folders_(std::move(folders)), window_(std::make_unique<QUNGlobalWinFunc>(folders_.program)) {
  // A settings store kept aside because it could not be read is told as the program's messages are.
  winapi::setStoreNotice([](const std::string& text) { ShowMessage(text, kMbIconExclamation); });
}

CPylexApp::~CPylexApp() {
  ExitInstance();
  winapi::setStoreNotice(nullptr);
}

bool CPylexApp::Fatal(const std::string& message) {
  if (!message.empty()) ShowMessage(message, kMbIconError);
  ReleaseGlobalDatabases();
  return false;
}

bool CPylexApp::OpenDrawingLibrary() {
  const std::string custom = settings_.sys(key::kDrawingLibraryPath, "");
  fs::path library = folders_.user / kLibraryFile;
  if (!custom.empty() && FileExists(custom)) library = custom;
  else settings_.writeString(kSystemSection, key::kDrawingLibraryPath, "");
  return g_pDwgDataBase->Open(library.c_str());
}

namespace {

// The start-up's message for a main data database that lacks what the program reads (the first
// dozen items are named).
std::string DamagedMainDataMessage(const fs::path& file, const std::vector<std::string>& missing) {
  constexpr std::size_t kShown = 12;
  std::string what;
  for (std::size_t i = 0; i < missing.size() && i < kShown; ++i) what += (i ? ", " : "") + missing[i];
  if (missing.size() > kShown) what += " 等 " + std::to_string(missing.size()) + " 项";
  return "严重错误: 数据库文件 " + file.string() + " 已损坏, 缺少本程序需要的 " + what + "\n请用程序目录 " +
         std::string(kCommonFilesFolder) + " 中的 " + std::string(kMainDataFile) +
         " 替换它 (删除它则下次启动时自动复制; 其中修改过的数据随之丢失)。";
}

}  // namespace

bool IsPrintVerb(std::string_view arg) { return arg == "/p" || arg == "/P" || arg == "-p"; }

bool CPylexApp::InitInstance(bool printing) {
  auto step = [this](const char* text) {
    if (onStartupStep) onStartupStep(text);
  };
  QUNGlobalInfos::m_gWindowFunc = window_.get();
  // Guards the desktop's start-up only: a desktop start that overlaps another of the same user is
  // refused. Printing opens no window and may run beside anything, so batches run in parallel.
  std::optional<winapi::SingleInstance> lock;
  if (!printing) {
    lock.emplace("Global\\Pylex");
    if (lock->alreadyRunning()) return Fatal("程序已经运行,请耐心等待！");
  }
  step("初始化...");

  g_pCurrentDwgDatabase = nullptr;
  g_OperatorInfo = nullptr;
  g_pDataBase = new CADOEXDatabase();
  g_pDwgDataBase = new CADOEXDatabase();
  g_pGlassLibDataBase = new CADOEXDatabase();
  g_pNetDwgDataBase = new CADOEXDatabase();
  g_pCurrentDwgDatabase = g_pDwgDataBase;

  const fs::path library = folders_.user / kLibraryFile;
  const fs::path mainData = folders_.user / kMainDataFile;
  const fs::path glass = folders_.program / kGlassFile;
  std::error_code ec;
  fs::create_directories(folders_.user, ec);
  step("检查数据库版本...");
  MainDataUpgrade upgrade;
  {
    // Several starts of one user (a batch of prints) set up the per-user files one after the
    // other: no start reads a library another is still copying or upgrading.
    const winapi::FileLock setup(folders_.user / ".setup.lock");
    if (PrepareProfileLibrary(1000, library, folders_) == 0) return Fatal("");
    std::string copyError;
    if (!FileExists(library) || !CopyCommonFiles(mainData, folders_, &copyError) || !FileExists(glass))
      return Fatal("严重错误: 找不到数据库文件！请重新安装本软件!" + (copyError.empty() ? "" : "\n" + copyError));
    // A main data database of an earlier schema of ours is brought to this one, the user's rows kept.
    upgrade = UpgradeMainData(mainData, folders_.program / kCommonFilesFolder / kMainDataFile);
  }
  if (upgrade.outcome == MainDataUpgrade::Outcome::kRefused) return Fatal("严重错误: " + upgrade.Describe(mainData));
  if (upgrade.outcome == MainDataUpgrade::Outcome::kUpgraded)
    ShowMessage(upgrade.Describe(mainData), kMbIconInformation);
  if (!OpenDrawingLibrary()) return Fatal("严重错误: 不能打开数据库文件!");
  if (!g_pDataBase->Open(mainData.c_str()))
    return Fatal("严重错误: 不能打开数据库文件 " + mainData.string() + ": " + g_pDataBase->GetLastErrorString());
  // Refused here, naming what it lacks, rather than met half-way through a calculation.
  if (const std::vector<std::string> missing = calccore::MissingMainData(*g_pDataBase); !missing.empty())
    return Fatal(DamagedMainDataMessage(mainData, missing));
  if (!g_pGlassLibDataBase->Open(glass.c_str())) return Fatal("严重错误: 不能打开玻璃数据库文件!");
  if (!g_OperatorInfo) g_OperatorInfo = new QUNOperatorInfo(g_pDataBase.get());

  step("文件载入...");
  XPlot::g_bEmfOut = false;
  settings_.LoadStartup();
  // The kernel's class catalogue, wall schemas and option lists.
  QUNSchemaBase::SetSchemaFolder((folders_.program / "SchemaData").string() + "/");
  QUNWallStruct::InitRuntimeClassMap();
  if (!QUNWallStruct::LoadWallSchemas((folders_.program / "Support" / "QUNSchemaList.xml").string()))
    QUNWallStruct::InitWallSchemasForWriteXML();
  QUNGlobalInfos::Initialize();
  settings_.LoadDrawingSettings();
  started_ = true;
  return true;
}

void CPylexApp::ExitInstance() {
  document_.DeleteContents();
  if (started_) {
    QUNWallStruct::UnInitialize();
    QUNGlobalInfos::UnInitialize();
    started_ = false;
  }
  ReleaseGlobalDatabases();
  if (QUNGlobalInfos::m_gWindowFunc == window_.get()) QUNGlobalInfos::m_gWindowFunc = nullptr;
}

int CPylexApp::PrintProject(const fs::path& project, const std::string& out) {
  // Printing saves nothing: a project open in a window prints as it was last saved. A print ends
  // with its project: each check point is published when its book is written.
  const calccore::DeferPublishingScope deferred;
  if (!document_.OnOpenDocument(project, CPylexDoc::OpenMode::ReadOnly)) return kExitBadProject;
  QUNWallContext& p = *document_.GetProject();
  OutputSettings output = LoadOutputSettings(settings_, project, folders_.program);
  output.docType = 0;  // printing writes the RTF book
  output.refreshToc = 0;
  output.checkPoints = AllCheckPoints(p);
  if (output.checkPoints.empty()) {
    ShowMessage("工程中没有计算点,未输出计算书: " + project.string(), kMbIconError);
    return kExitBookFailed;
  }
  std::error_code ec;
  fs::path target;  // the file the first book goes to, when OUT names a file
  if (out.empty()) {
    output.folder = GetFolderOfPath(project.string());
  } else if (out.back() == '/' || fs::is_directory(out, ec)) {
    output.folder = out.back() == '/' ? out : out + "/";
    // A name that ends in a slash names a folder: a batch's first book makes it.
    if (!fs::is_directory(out, ec)) {
      // A link that points nowhere is named as such: the folder it names is not made for it.
      fs::path named = out;
      while (!named.has_filename() && named.has_parent_path() && named != named.root_path())
        named = named.parent_path();
      if (fs::is_symlink(fs::symlink_status(named, ec))) {
        ShowMessage("不能建立输出目录 '" + out + "': 这是一个断开的链接 (指向不存在的 '" +
                        fs::read_symlink(named, ec).string() + "')",
                    kMbIconError);
        return kExitBookFailed;
      }
      std::error_code made;
      fs::create_directories(out, made);
      if (!fs::is_directory(out, ec)) {
        ShowMessage("不能建立输出目录 '" + out + "': " + toolbase::ErrorText(made ? made : ec), kMbIconError);
        return kExitBookFailed;
      }
    }
  } else {
    target = fs::absolute(out, ec);
    output.folder = target.parent_path().string() + "/";
  }
  // Books are written without asking; the one named on the command line takes the first book.
  auto previous = window_->onAskReportFileName;
  window_->onAskReportFileName = [&](const std::string&, const std::string& proposed) {
    if (!target.empty()) {
      const std::string first = target.string();
      target.clear();
      return first;
    }
    return proposed;
  };
  auto previousMessage = window_->onMessage;
  window_->onMessage = [](const std::string& text, unsigned type) {
    std::fprintf((type & 0xF0) == kMbIconInformation ? stdout : stderr, "%s\n", text.c_str());
    return static_cast<int>((type & 0xF) == kMbYesNoCancel ? kIdYes : kIdOk);
  };
  BookResult result;
  {
    // The project goes with the process once its books are written.
    const calccore::ReleaseWrittenScope release;
    result = WriteCalculationBook(p, output, settings_, folders_.program, *window_);
  }
  window_->onAskReportFileName = previous;
  window_->onMessage = previousMessage;
  if (result.calculationFailed) return kExitCalculationFailed;
  return result.ok() ? kExitOk : kExitBookFailed;
}

int CPylexApp::Run(const std::vector<std::string>& args) {
  if (CleanUpUserCopies(args, folders_)) return kExitOk;

  // The command: none, a project to open, or the print verb. A verb is the first argument; what
  // follows it are paths, whatever they look like.
  const bool print = !args.empty() && IsPrintVerb(args.front());
  const std::vector<std::string> files(args.begin() + (print ? 1 : 0), args.end());
  if ((print && (files.empty() || files.size() > 2)) || (!print && files.size() > 1)) {
    std::fprintf(stderr, "用法: pylex [工程文件.cwx] | pylex /p 工程文件.cwx [输出文件或目录]\n");
    return kExitUsage;
  }
  if (!InitInstance(print)) return kExitFatal;
  int status = kExitOk;
  if (print) {
    status = PrintProject(files[0], files.size() > 1 ? files[1] : std::string());
    // The books are written, on disk and closed: what remains is ending the process.
    document_.LeaveContentsToExit();
  } else if (!files.empty()) {
    if (!FileExists(files[0])) {
      ShowMessage("文件不存在，请检查！", kMbIconError);
      status = kExitBadProject;
    } else if (!document_.OnOpenDocument(files[0])) {
      status = kExitBadProject;
    }
  } else {
    document_.OnNewDocument();
  }
  ExitInstance();
  return status;
}

}  // namespace pylex
