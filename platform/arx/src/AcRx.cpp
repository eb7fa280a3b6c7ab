/*
 * Holds the host's run-time registries of classes and services, and loads and unloads application
 * modules. A class object lists itself when constructed and leaves the list when destroyed. A
 * module is a shared library driven through its acrxEntryPoint: it gets an init message after
 * loading and an unload message before its library is closed. What a module defined is recognised
 * by address, which lets the linker refuse to unload while drawings hold its objects and clear its
 * leftovers from the lists.
 */
#include "arx/AcRx.h"
#include "arx/AcAp.h"
#include "arx/AcDynProperty.h"
#include "arx/AcInstall.h"

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {
std::vector<AcRxClass*>& classList() {
    // Built on first use, so class objects constructed during static initialization can register
    // in any order. The list is complete before such a constructor ends and therefore outlives the
    // object.
    static std::vector<AcRxClass*> list;
    return list;
}
}  // namespace

AcRxClass::AcRxClass(const char* name, AcRxClass* parent, Factory factory, const char* dxfName, const char* appName)
    : m_name(name), m_dxfName(dxfName ? dxfName : ""), m_appName(appName ? appName : ""), m_parent(parent),
      m_factory(factory) {
    classList().push_back(this);
}

AcRxClass::~AcRxClass() { deleteAcRxClass(this); }

// The walk starts at the class itself, so a class counts as derived from itself; a null argument
// gives false.
bool AcRxClass::isDerivedFrom(const AcRxClass* other) const {
    for (const AcRxClass* c = this; c; c = c->m_parent)
        if (c == other) return true;
    return false;
}

AcRxClass* AcRxClass::find(const std::string& name) {
    for (AcRxClass* c : classList())
        if (c->m_name == name) return c;
    return nullptr;
}

AcRxClass* AcRxClass::findByDxfName(const std::string& dxfName) {
    // Classes without a DXF name store an empty one, so an empty search would match the first of
    // them.
    if (dxfName.empty()) return nullptr;
    for (AcRxClass* c : classList())
        if (c->m_dxfName == dxfName) return c;
    return nullptr;
}

// Takes the class off the list only; the object itself is not freed. The destructor relies on this
// to leave no dangling pointer.
void deleteAcRxClass(AcRxClass* c) {
    auto& l = classList();
    l.erase(std::remove(l.begin(), l.end(), c), l.end());
}

// Null and classes already listed are ignored. As the constructor lists each class, this matters
// after deleteAcRxClass() has taken one off.
void acrxAddClass(AcRxClass* c) {
    auto& l = classList();
    if (c && std::find(l.begin(), l.end(), c) == l.end()) l.push_back(c);
}

AcRxClass* AcRxObject::desc() {
    static AcRxClass c("AcRxObject", nullptr, nullptr);
    return &c;
}

// ---- services ----

namespace {
std::map<std::string, std::unique_ptr<AcRxService>>& services() {
    static std::map<std::string, std::unique_ptr<AcRxService>> s;
    return s;
}
}  // namespace

// A second registration under the same name returns the existing object. A null name is treated as
// an empty one, here and in the two functions below.
AcRxObject* acrxRegisterService(const char* serviceName) {
    auto& s = services()[serviceName ? serviceName : ""];
    if (!s) s = std::make_unique<AcRxService>();
    return s.get();
}

bool acrxServiceIsRegistered(const char* serviceName) { return services().count(serviceName ? serviceName : "") > 0; }

AcRxObject* acrxUnregisterService(const char* serviceName) {
    auto it = services().find(serviceName ? serviceName : "");
    if (it == services().end()) return nullptr;
    // Ownership passes to the caller; the map no longer deletes the object.
    AcRxObject* o = it->second.release();
    services().erase(it);
    return o;
}

const char* acrxProductKey() {
    // Kept static so that the returned pointer stays valid after the call; the key path is worked
    // out once.
    static const std::string key = ArxInstallation().keyPath();
    return key.c_str();
}

// ---- modules ----

AcRxDynamicLinker* acrxDynamicLinker() {
    static AcRxDynamicLinker linker;
    return &linker;
}

bool AcRxDynamicLinker::loadModule(const std::string& path, bool) {
    // A second load succeeds without another init message. Paths are compared as text, so two
    // spellings of one file count as different modules.
    if (isModuleLoaded(path)) return true;
    m_error.clear();
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the module's symbols from serving modules loaded later.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        m_error = e ? e : "cannot load module";
        return false;
    }
    auto entry = reinterpret_cast<AcRxEntryPointFn>(dlsym(h, "acrxEntryPoint"));
    if (!entry) {
        m_error = "module has no acrxEntryPoint: " + path;
        dlclose(h);
        return false;
    }
    auto m = std::make_unique<Module>();
    m->path = path;
    m->handle = h;
    m->entry = entry;
    Module* raw = m.get();
    // Listed before the init message, because a module may unlock itself or declare itself MDI
    // aware from its entry point, and those calls look up its id in this list.
    m_modules.push_back(std::move(m));
    if (entry(AcRx::kInitAppMsg, raw) != AcRx::kRetOK) {
        m_error = "module refused to start: " + path;
        m_modules.pop_back();
        dlclose(h);
        return false;
    }
    return true;
}

namespace {

// Where a module's code and data begin: what tells the host's lists what came from it.
const void* moduleBase(const void* address) {
    Dl_info info{};
    return dladdr(address, &info) ? info.dli_fbase : nullptr;
}

// A null base matches nothing, so an address that belongs to no module is not mistaken for a
// match.
bool inModule(const void* address, const void* base) { return base && moduleBase(address) == base; }

// True when an open drawing (or its undo) keeps an object of a class the module defines.
bool moduleObjectsOpen(const void* base) {
    std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
    for (; !it->done(); it->step()) {
        AcDbDatabase* db = it->document()->database();
        // The test uses the class descriptor's address, since the object itself may lie on the
        // heap, outside every module.
        if (db && db->anyKeptObject([base](const AcDbObject* o) { return inModule(o->isA(), base); })) return true;
    }
    return false;
}

// What the module left registered with the host after its unload message: its classes and the
// dynamic properties it made go with its code.
void forgetModule(const void* base) {
    auto& l = classList();
    l.erase(std::remove_if(l.begin(), l.end(), [base](AcRxClass* c) { return inModule(c, base); }), l.end());
    // The type information lies in the library that defines the property's class, wherever the
    // property object was allocated.
    arxRemoveDynamicPropertiesIf([base](const ArxDynamicProperty* p) { return inModule(&typeid(*p), base); });
}

}  // namespace

bool AcRxDynamicLinker::unloadModule(const std::string& path) {
    for (size_t i = 0; i < m_modules.size(); ++i) {
        Module& m = *m_modules[i];
        if (m.path != path) continue;
        if (m.locked) {
            m_error = "module is locked: " + path;
            return false;
        }
        // Found while the library is still mapped; both the check for open objects and the cleanup
        // need it.
        const void* base = moduleBase(reinterpret_cast<const void*>(m.entry));
        if (moduleObjectsOpen(base)) {
            m_error = "模块的对象还在打开的图形中, 关闭这些图形后才能卸载: " + path;
            return false;
        }
        // The order matters: the module first removes what it can itself, then the lists are
        // cleared of the rest, and the library closes last, as its code and data vanish with it.
        m.entry(AcRx::kUnloadAppMsg, &m);
        forgetModule(base);
        // Copied out, because erasing the record ends the life of m.
        void* h = m.handle;
        m_modules.erase(m_modules.begin() + i);
        dlclose(h);
        return true;
    }
    m_error = "module is not loaded: " + path;
    return false;
}

bool AcRxDynamicLinker::isModuleLoaded(const std::string& path) const {
    return std::any_of(m_modules.begin(), m_modules.end(), [&](const auto& m) { return m->path == path; });
}

std::vector<std::string> AcRxDynamicLinker::loadedModules() const {
    std::vector<std::string> r;
    for (const auto& m : m_modules) r.push_back(m->path);
    return r;
}

// The application id a module receives is its own record in the list.
bool AcRxDynamicLinker::unlockApplication(void* appId) {
    for (auto& m : m_modules)
        if (m.get() == appId) {
            m->locked = false;
            return true;
        }
    return false;
}

// The assignment is also the result: true once the flag is set, false for an unknown id.
bool AcRxDynamicLinker::lockApplication(void* appId) {
    for (auto& m : m_modules)
        if (m.get() == appId) return m->locked = true;
    return false;
}

bool AcRxDynamicLinker::isApplicationLocked(void* appId) const {
    for (const auto& m : m_modules)
        if (m.get() == appId) return m->locked;
    return false;
}

bool AcRxDynamicLinker::registerAppMDIAware(void* appId) {
    for (auto& m : m_modules)
        if (m.get() == appId) return m->mdiAware = true;
    return false;
}

void AcRxDynamicLinker::sendToAll(AcRx::AppMsgCode msg) {
    // Goes by index and reads the size anew each time, so a module loaded by an entry point during
    // the loop does not break it and gets the message too.
    for (size_t i = 0; i < m_modules.size(); ++i) m_modules[i]->entry(msg, m_modules[i].get());
}

// All modules hear the quit message while every one is still loaded; then they go in reverse
// order, so A, B, C unload as C, B, A. Locks and open objects do not hold a module back here.
void AcRxDynamicLinker::quitAll() {
    sendToAll(AcRx::kQuitMsg);
    while (!m_modules.empty()) {
        // Taking the record out of the list keeps it alive as the module's id until its library is
        // closed.
        std::unique_ptr<Module> m = std::move(m_modules.back());
        m_modules.pop_back();
        m->entry(AcRx::kUnloadAppMsg, m.get());
        forgetModule(moduleBase(reinterpret_cast<const void*>(m->entry)));
        dlclose(m->handle);
    }
}

// Nothing is left to link: each class receives its parent and enters the list in its constructor.
void acrxBuildClassHierarchy() {}
