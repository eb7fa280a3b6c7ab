#include "DirectoryCommands.h"

#include "DirectoryTable.h"
#include "DrawingDirectory.h"
#include "Linewright.h"
#include "PlotSettingsFile.h"
#include "arx/AcEd.h"

namespace linewright {

namespace {

// The directory of the current drawing's title blocks; false, having said why, when the
// settings give no frame symbol to look for.
bool extractCurrentDrawing(DrawingDirectory& dir) {
    PlotSettingsFile settings;
    if (!settings.read() || settings.count == 0) {
        acutPrintf("\n设置文件中没有图框标志,无法提取图纸目录。");
        return false;
    }
    App* a = app();
    std::vector<PlotFrameInfo> frames;
    if (!collectDirectoryFrames(acdbCurDwg(), a && a->checkBlock, settings, frames)) {
        acutPrintf("\nFunction: %s failed.Error No:%s!", "getAllSymbolLine", "eInvalidInput");
        return false;
    }
    dir.extractFrom(frames);
    dir.accept();
    acutPrintf("\n共提取 %d 张图纸。", (int)frames.size());
    return true;
}

}  // namespace

void cmdDrawingDirectory() {
    DrawingDirectory dir;
    if (!extractCurrentDrawing(dir)) return;
    ads_point p;
    if (acedGetPoint(nullptr, "\n指定目录表左上角点: ", p) != RTNORM) return;
    if (insertDirectoryTable(acdbCurDwg(), dir, {p[0], p[1], p[2]}).isNull()) acutPrintf("\n目录表未能加入图形。");
}

void cmdEditDirectory() {
    ads_name en;
    ads_point pick;
    if (acedEntSel("\n选择图纸目录表: ", en, pick) != RTNORM) return;
    AcDbObjectId id;
    if (acdbGetObjectId(id, en) != Acad::eOk) return;
    {
        AcDbObjectPointer<VoskCDirectoryTable> t(id, AcDb::kForRead);
        if (t.openStatus() != Acad::eOk) {
            acutPrintf("\n所选对象不是图纸目录表。");
            return;
        }
    }
    DrawingDirectory dir;
    if (!extractCurrentDrawing(dir)) return;
    if (updateDirectoryTable(id, dir) != Acad::eOk) acutPrintf("\n目录表未能更新。");
}

}  // namespace linewright
