/*
 * Runs two dialogs in turn, one for a directory's contents and one for its parameters, handing
 * rows and headers from the first to the second. The edit command first has the user pick an
 * existing table and passes its id on as well. Leaving the first dialog without OK ends either
 * command.
 */
#include "DirectoryCommands.h"

#include "DirectoryDialogs.h"
#include "DirectoryTable.h"
#include "Linewright.h"
#include "arx/AcEd.h"

namespace linewright {

void cmdDrawingDirectory() {
    CUtilApiTools* a = GetUtilApiTools();
    CDlg_DrawingDirInfo contents(nullptr, a && a->checkBlock);
    if (contents.doModal() != kArxIdOk) return;
    CDlg_DrawingInfoControl parameters(contents.GetRows(), contents.GetHeaders());
    parameters.doModal();
}

void cmdEditDirectory() {
    // Enter (which the host answers as a pick of nothing) and a pick of anything else ask again;
    // Escape ends the command.
    AcDbObjectId id;
    for (;;) {
        ads_name en;
        ads_point pick;
        const int rc = acedEntSel("\n选择目录: ", en, pick);
        if (rc == RTNONE || rc == RTERROR) continue;
        if (rc != RTNORM || acdbGetObjectId(id, en) != Acad::eOk) return;
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk || !e) return;
        const bool directory = VoskCDirectoryTable::cast(e) != nullptr;
        // Closed before the result is used, as both ways on, another prompt or a fresh open by id,
        // need the entity released.
        e->close();
        if (directory) break;
        acutPrintf("\n所选不是目录实体!");
    }
    dirtable::Rows rows;
    dirtable::Columns headers;
    {
        // The table stays open for reading only within this block, and the rows and headers are
        // copied out. It is closed again before the parameters dialog gets its id.
        AcDbObjectPointer<VoskCDirectoryTable> t(id, AcDb::kForRead);
        if (t.openStatus() != Acad::eOk) return;
        CUtilApiTools* a = GetUtilApiTools();
        CDlg_DrawingDirInfo contents(t.object(), a && a->checkBlock);
        if (contents.doModal() != kArxIdOk) return;
        rows = contents.GetRows();
        headers = contents.GetHeaders();
    }
    CDlg_DrawingInfoControl parameters(rows, headers, id);
    parameters.doModal();
}

}  // namespace linewright
