// The save as the user makes it, as a property of every drawing the host opens: opened without
// being refused, edited (a line drawn), saved under its own name and under another, each file
// opens again as it was written, needing nothing put right. Shared by the fuzz target and the
// test that holds the property over the test drawings.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "arx/AcDb.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"

// What went wrong opening |bytes|, saving and reading back in |dir|; empty where the drawing
// was refused (nothing to save) or saved and read back whole.
inline std::string arxSaveRoundTrip(const std::string& bytes, const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    const fs::path file = dir / "drawing.dxf", other = dir / "other.dxf";
    std::error_code ec;
    for (const fs::path& p : {file, other, fs::path(dir / "drawing.bak"), fs::path(dir / "other.bak")})
        fs::remove(p, ec);
    {
        std::ofstream f(file, std::ios::binary);
        f << bytes;
        if (!f) return "";
    }
    AcDbDatabase db;
    ArxDxfReport opened;
    if (arxDxfIn(&db, file.string(), &opened) != Acad::eOk) return "";
    // An edit, so that what the host adds meets the file's handles and records.
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, db.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return "模型空间打不开";
    AcDbObjectId lineId;
    if (model->appendAcDbEntity(lineId, line) != Acad::eOk) delete line;
    else line->close();
    model->close();
    for (const fs::path& target : {file, other}) {
        if (db.dxfOut(target.string().c_str()) != Acad::eOk)
            return "无法保存 " + target.filename().string() + ": " + db.fileError();
        AcDbDatabase back;
        ArxDxfReport read;
        if (arxDxfIn(&back, target.string(), &read) != Acad::eOk) return "保存的文件打不开: " + read.error;
        if (!read.lost.empty()) return "保存的文件读回时有丢失: " + read.lost.front();
        if (!read.repaired.empty()) return "保存的文件读回时需要修补: " + read.repaired.front();
        if (!lineId.isNull() && !AcDbLine::cast(back.peek(lineId.handle()))) return "画的直线读回时不在";
    }
    return "";
}

// A folder of the process's own for the files of a round trip, removed when it ends.
inline std::filesystem::path arxSaveFolder() {
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("arx_save_round_trip_" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}
