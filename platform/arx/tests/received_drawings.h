// The drawings a draughtsman receives, written by another program: ezdxf writes them once a run
// (ezdxf_received_drawings.py) into a folder that goes when the run ends.
#pragma once

#include <gtest/gtest.h>
#include <testsupport/Process.h>

#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "arx/AcDb.h"

namespace received {

namespace fs = std::filesystem;

struct Drawings {
    fs::path dir = fs::temp_directory_path() / ("arx_received_" + std::to_string(::getpid()));
    Drawings() {
        fs::create_directories(dir);
        // Judged by its status: the drawing add-on's font lookup may warn on standard error.
        const lumora::testing::ShellResult run = lumora::testing::ShellRun(
            "/usr/bin/python3 " LUMORA_TEST_DATA_DIR "/ezdxf_received_drawings.py '" + dir.string() + "'");
        EXPECT_EQ(run.status, 0) << run.err;
    }
    ~Drawings() { fs::remove_all(dir); }
};

inline const fs::path& folder() {
    static const Drawings drawings;
    return drawings.dir;
}

// Reads the drawing of that name into a database that holds nothing yet.
inline std::function<void(AcDbDatabase&)> opened(const char* name) {
    return [name](AcDbDatabase& db) { ASSERT_EQ(db.dxfIn((folder() / name).c_str()), Acad::eOk) << name; };
}

}  // namespace received
