/*
 * Keeps the record of an installation in the machine's registry and lists the applications the
 * user's registry names for demand loading. Both sides build their path with keyPath, so the
 * releaseKey and productKey must be filled in before any of these calls; arxThisInstallation sets
 * only the location.
 */
#include "arx/AcInstall.h"

#include <algorithm>

#include <filesystem>

namespace {

const char* const kRoot = "SOFTWARE\\Autodesk\\AutoCAD\\";

std::string str(const winapi::Registry& r, const std::string& key, const char* name) {
    return r.getString(key, name).value_or("");
}

std::vector<std::string> names(const winapi::Registry& r, const std::string& key) {
    std::vector<std::string> v = r.valueNames(key);
    // The unnamed default value of a key is no command or group, and must not keep a release key
    // alive either.
    v.erase(std::remove(v.begin(), v.end(), std::string()), v.end());
    return v;
}

}  // namespace

std::string ArxInstallation::keyPath() const { return kRoot + releaseKey + "\\" + productKey; }

ArxInstallation arxThisInstallation() {
    ArxInstallation inst;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, location keeps its initial value.
    if (!ec) inst.location = exe.parent_path().string() + "/";
    return inst;
}

bool arxRegisterInstallation(winapi::Registry& machine, const ArxInstallation& inst, std::string* error) {
    std::string key = inst.keyPath();
    // The chain stops at the first failure, so lastError speaks of that step; values written
    // before it stay.
    bool ok = machine.createKey(key) && machine.setString(key, "ProductName", inst.productName) &&
              machine.setString(key, "Release", inst.release) && machine.setString(key, "AcadLocation", inst.location);
    if (!ok && error) *error = machine.lastError();
    return ok;
}

bool arxUnregisterInstallation(winapi::Registry& machine, const ArxInstallation& inst, std::string* error) {
    if (!machine.deleteKey(inst.keyPath())) {
        if (error) {
            *error = machine.lastError();
            if (error->empty()) *error = "没有安装记录 " + inst.keyPath();
        }
        return false;
    }
    std::string release = kRoot + inst.releaseKey;
    // The release key is shared by its products: it goes only when no other product and no named
    // value is left. Its own deletion does not affect the result.
    if (machine.subKeyNames(release).empty() && names(machine, release).empty()) machine.deleteKey(release);
    return true;
}

std::vector<ArxDemandLoadApp> arxDemandLoadApps(const winapi::Registry& user, const ArxInstallation& inst) {
    std::vector<ArxDemandLoadApp> apps;
    std::string base = inst.keyPath() + "\\Applications\\";
    for (const std::string& n : user.subKeyNames(inst.keyPath() + "\\Applications")) {
        std::string key = base + n;
        ArxDemandLoadApp a;
        a.name = n;
        a.loadCtrls = user.getDword(key, "LOADCTRLS").value_or(0);
        a.description = str(user, key, "DESCRIPTION");
        a.loader = str(user, key, "LOADER");
        std::string details = key;
        // "\\HKEY_CURRENT_USER\<path>": the rest of the entries lie under <path>.
        std::string regPath = str(user, key, "REGPATH");
        const std::string prefix = "\\\\HKEY_CURRENT_USER\\";
        // With "\\HKEY_CURRENT_USER\Software\X" the commands and groups are read under
        // "Software\X"; without that prefix they are read under the application's own key. A
        // LOADER entry there wins over the MODULE of the other path.
        if (regPath.compare(0, prefix.size(), prefix) == 0) {
            details = regPath.substr(prefix.size());
            if (a.loader.empty()) a.loader = str(user, details + "\\Loader", "MODULE");
        }
        a.commands = names(user, details + "\\Commands");
        a.groups = names(user, details + "\\Groups");
        apps.push_back(a);
    }
    return apps;
}
