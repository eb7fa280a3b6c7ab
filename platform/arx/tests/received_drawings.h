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
        if (!lumora::testing::HavePythonModule("ezdxf")) return;
        const auto written = lumora::testing::RunPython(LUMORA_TEST_DATA_DIR "/ezdxf_received_drawings.py " +
                                                        lumora::testing::Quoted(dir));
        EXPECT_TRUE(written.ok()) << written.said();
    }
    ~Drawings() { fs::remove_all(dir); }
};

// The cases on received drawings: ezdxf writes them, so they skip where it is missing.
class Received : public ::testing::Test {
protected:
    void SetUp() override { LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf"); }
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
