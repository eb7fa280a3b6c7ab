// Runtime classes of the CAD host: class records with their parents, casts and factories, and the
// messages a loaded module receives.
#pragma once

#include <memory>
#include <string>
#include <vector>

using ACHAR = char;  // text is UTF-8 throughout the host

namespace Adesk {
using Int16 = short;
using Int32 = int;
using Int64 = long long;
using UInt64 = unsigned long long;
using UInt16 = unsigned short;
using UInt32 = unsigned int;
using Boolean = bool;
constexpr bool kTrue = true;
constexpr bool kFalse = false;
}  // namespace Adesk

class AcRxObject;
class AcDbDxfFiler;

class AcRxClass {
public:
    using Factory = AcRxObject* (*)();
    AcRxClass(const char* name, AcRxClass* parent, Factory factory, const char* dxfName = "",
              const char* appName = "");
    ~AcRxClass();
    AcRxClass(const AcRxClass&) = delete;
    AcRxClass& operator=(const AcRxClass&) = delete;

    const char* name() const { return m_name.c_str(); }
    const char* dxfName() const { return m_dxfName.c_str(); }
    const char* appName() const { return m_appName.c_str(); }
    AcRxClass* myParent() const { return m_parent; }
    bool isDerivedFrom(const AcRxClass* other) const;
    AcRxObject* create() const { return m_factory ? m_factory() : nullptr; }

    // Registered classes by class name and by their name in drawing files.
    static AcRxClass* find(const std::string& name);
    static AcRxClass* findByDxfName(const std::string& dxfName);

private:
    std::string m_name, m_dxfName, m_appName;
    AcRxClass* m_parent;
    Factory m_factory;
};

class AcRxObject {
public:
    virtual ~AcRxObject() = default;
    static AcRxClass* desc();
    virtual AcRxClass* isA() const { return desc(); }
    bool isKindOf(const AcRxClass* c) const { return isA()->isDerivedFrom(c); }
    static AcRxObject* cast(AcRxObject* p) { return p; }
};

// Class members every runtime class declares; the definition macro gives the class record.
#define ACRX_DECLARE_MEMBERS(CLASS)                                                                 \
    static AcRxClass* desc();                                                                       \
    AcRxClass* isA() const override { return desc(); }                                              \
    static CLASS* cast(const AcRxObject* p) {                                                       \
        return p && p->isKindOf(desc()) ? static_cast<CLASS*>(const_cast<AcRxObject*>(p)) : nullptr; \
    }

#define ACRX_DEFINE_MEMBERS_WITH(CLASS, PARENT, FACTORY, DXF, APP)        \
    AcRxClass* CLASS::desc() {                                            \
        static AcRxClass c(#CLASS, PARENT::desc(), FACTORY, DXF, APP);     \
        return &c;                                                        \
    }

// Classes without a drawing-file name (abstract bases, internal classes).
#define ACRX_NO_CONS_DEFINE_MEMBERS(CLASS, PARENT) ACRX_DEFINE_MEMBERS_WITH(CLASS, PARENT, nullptr, "", "")
// Classes the drawing-file reader creates by name.
#define ACRX_DXF_DEFINE_MEMBERS(CLASS, PARENT, DXFNAME, APPNAME)                                   \
    ACRX_DEFINE_MEMBERS_WITH(CLASS, PARENT, []() -> AcRxObject* { return new CLASS; }, DXFNAME, APPNAME)

// Makes sure every built-in class record exists (they are created on first use).
void acrxBuildClassHierarchy();
void deleteAcRxClass(AcRxClass* c);
// Registers a class record again after deleteAcRxClass (a module's class taken back into use).
void acrxAddClass(AcRxClass* c);

// ---- module messages ----

namespace AcRx {
enum AppMsgCode {
    kNullMsg = 0,
    kInitAppMsg = 1,
    kUnloadAppMsg = 2,
    kLoadDwgMsg = 3,
    kUnloadDwgMsg = 4,
    kInvkSubrMsg = 5,
    kCfgMsg = 6,
    kEndMsg = 7,
    kQuitMsg = 8,
    kSaveMsg = 9,
    kDependencyMsg = 10,
    kNoDependencyMsg = 11,
    kOleUnloadAppMsg = 12,
    kPreQuitMsg = 13,
    kInitDialogMsg = 14,
    kEndDialogMsg = 15,
    kSuspendMsg = 16
};
enum AppRetCode { kRetOK = 0, kRetError = 3 };
}  // namespace AcRx

// The module's entry: every module exports `acrxEntryPoint` with C linkage.
using AcRxEntryPointFn = AcRx::AppRetCode (*)(AcRx::AppMsgCode msg, void* appId);

// Loaded modules. A module is a shared library exporting `acrxEntryPoint`; loading sends it
// kInitAppMsg, unloading kUnloadAppMsg, and the host's end kQuitMsg.
class AcRxDynamicLinker {
public:
    bool loadModule(const std::string& path, bool printErrors = false);
    bool unloadModule(const std::string& path);
    bool isModuleLoaded(const std::string& path) const;
    std::vector<std::string> loadedModules() const;
    bool unlockApplication(void* appId);
    bool lockApplication(void* appId);
    bool isApplicationLocked(void* appId) const;
    bool registerAppMDIAware(void* appId);
    // Sends a message to every loaded module (kLoadDwgMsg and the like).
    void sendToAll(AcRx::AppMsgCode msg);
    // The host's end: kQuitMsg to every module, then kUnloadAppMsg, then the libraries close.
    void quitAll();
    std::string lastError() const { return m_error; }

private:
    struct Module {
        std::string path;
        void* handle = nullptr;
        AcRxEntryPointFn entry = nullptr;
        bool locked = true;
        bool mdiAware = false;
    };
    std::vector<std::unique_ptr<Module>> m_modules;  // stable addresses: the ids modules hold
    std::string m_error;
};

AcRxDynamicLinker* acrxDynamicLinker();

// A named service a module offers to others.
class AcRxService : public AcRxObject {};
AcRxObject* acrxRegisterService(const char* serviceName);
bool acrxServiceIsRegistered(const char* serviceName);
AcRxObject* acrxUnregisterService(const char* serviceName);
const char* acrxProductKey();
