// The host's installation record: where the installer of the CAD toolkit and the desktop's
// CAD detection find the host in the machine's registry store, and where they register the
// toolkit for loading ("demand-load" entries in the user's copy of the product key).
#pragma once

#include <string>
#include <vector>

#include "winapi/Registry.h"

struct ArxInstallation {
    std::string releaseKey = "R17.2";
    std::string productKey = "ACAD-7001:804";
    std::string productName = "cadhost";  // the name the installer and the desktop show
    std::string release = "17.2.54.0";
    std::string location;  // the program folder

    // "SOFTWARE\Autodesk\AutoCAD\R17.2\ACAD-7001:804", what acrxProductKey returns.
    std::string keyPath() const;
};

// The host as this program is installed: its release and the folder of the running program.
ArxInstallation arxThisInstallation();

// Writes the record (ProductName, Release, AcadLocation) into the machine store.
bool arxRegisterInstallation(winapi::Registry& machine, const ArxInstallation& inst, std::string* error = nullptr);
// Removes the product key, and the release key when nothing else is left in it.
bool arxUnregisterInstallation(winapi::Registry& machine, const ArxInstallation& inst, std::string* error = nullptr);

struct ArxDemandLoadApp {
    std::string name, loader, description;
    unsigned loadCtrls = 0;  // 2: loaded when the host starts
    std::vector<std::string> commands, groups;
};
// The applications registered in the user's copy of the product key, by name. Entries that name
// their details elsewhere (REGPATH, as for older releases) are followed within the same store.
std::vector<ArxDemandLoadApp> arxDemandLoadApps(const winapi::Registry& user, const ArxInstallation& inst);
