// Entities of a module's class whose module is not loaded. The drawing keeps them as the file
// held them, group by group, so that saving writes their data back unchanged; they draw nothing
// and cannot be edited, and the module reads them again as its own class once it is loaded.
// Like every entity the host has no class for, a proxy is kept as read (arx/AcDbKept.h).
#pragma once

#include <string>
#include <vector>

#include "arx/AcDbDxfFiler.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbKept.h"

class AcDbProxyEntity : public AcDbKeptEntity {
public:
    ACDB_DECLARE_MEMBERS(AcDbProxyEntity)
    // One group of the class's own data; a handle group keeps the object it pointed to, so that
    // the handle written back follows that object.
    struct Item {
        AcDbDxfFiler::Group group;
        AcDbObjectId ref;
    };
    AcDbProxyEntity() = default;
    AcDbProxyEntity(std::string dxfName, std::string className, std::string appName, std::vector<Item> items)
        : m_dxfName(std::move(dxfName)), m_className(std::move(className)), m_appName(std::move(appName)),
          m_items(std::move(items)) {}

    const char* originalDxfName() const { return m_dxfName.c_str(); }
    const char* originalClassName() const { return m_className.c_str(); }
    const char* applicationName() const { return m_appName.c_str(); }
    const std::vector<Item>& items() const { return m_items; }

    const char* dxfTypeName() const override { return m_dxfName.c_str(); }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d&) override { return Acad::eNotApplicable; }
    std::string listText() const override;

private:
    std::string m_dxfName, m_className, m_appName;
    std::vector<Item> m_items;
};
