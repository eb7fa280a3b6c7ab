#include "arx/AcDbProxy.h"

// No drawing-file name of its own: the reader makes proxies, and they file under the name
// of the class they stand for.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbProxyEntity, AcDbKeptEntity)

Acad::ErrorStatus AcDbProxyEntity::dxfOutFields(AcDbDxfFiler* filer) const {
    for (const Item& it : m_items) {
        if (!it.ref.isNull()) filer->writeObjectId(it.group.code, it.ref);
        else filer->writeString(it.group.code, it.group.text);
    }
    return filer->filerStatus();
}

std::string AcDbProxyEntity::listText() const {
    return "  代理实体: 类 " + m_className + "(应用程序 " + (m_appName.empty() ? "未知" : m_appName) +
           " 未加载)\n";
}
