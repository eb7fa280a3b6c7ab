#include "DirectoryCommands.h"

#include "DirectoryDialogs.h"
#include "DirectoryTable.h"
#include "Linewright.h"
#include "arx/AcEd.h"

namespace linewright {

void cmdDrawingDirectory() {
    App* a = app();
    DrawingDirectoryDialog contents(nullptr, a && a->checkBlock);
    if (contents.doModal() != kArxIdOk) return;
    DirectoryParametersDialog parameters(contents.GetRows(), contents.GetHeaders());
    parameters.doModal();
}

void cmdEditDirectory() {
    ads_name en;
    ads_point pick;
    if (acedEntSel("\n选择图纸目录表: ", en, pick) != RTNORM) return;
    AcDbObjectId id;
    if (acdbGetObjectId(id, en) != Acad::eOk) return;
    dirtable::Rows rows;
    dirtable::Columns headers;
    {
        AcDbObjectPointer<VoskCDirectoryTable> t(id, AcDb::kForRead);
        if (t.openStatus() != Acad::eOk) {
            acutPrintf("\n所选对象不是图纸目录表。");
            return;
        }
        App* a = app();
        DrawingDirectoryDialog contents(t.object(), a && a->checkBlock);
        if (contents.doModal() != kArxIdOk) return;
        rows = contents.GetRows();
        headers = contents.GetHeaders();
    }
    DirectoryParametersDialog parameters(rows, headers, id);
    parameters.doModal();
}

}  // namespace linewright
