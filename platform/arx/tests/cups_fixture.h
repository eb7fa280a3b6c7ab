// Tests that print: a private print server (cups_fixture.sh) started before the first test, so
// the print library, which reads CUPS_SERVER once, asks it from its first call on. The test
// compiles in ARX_CUPS_FIXTURE, the script's path.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace arxtest {

struct CupsServer : ::testing::Environment {
    static std::string& dir() {
        static std::string d;
        return d;
    }
    // Why printing cannot be tested here; empty when the server runs.
    static std::string& skip() {
        static std::string s;
        return s;
    }
    void SetUp() override {
        namespace fs = std::filesystem;
        dir() = (fs::temp_directory_path() / ("arx_cups_" + std::to_string(getpid()))).string();
        fs::create_directories(dir());
        std::string why = dir() + "/why";
        std::string cmd = std::string("sh ") + ARX_CUPS_FIXTURE + " start " + dir() + " > " + why + " 2>&1";
        if (std::system(cmd.c_str()) != 0) {
            char buf[512] = {0};
            if (std::FILE* f = std::fopen(why.c_str(), "r")) {
                buf[std::fread(buf, 1, sizeof buf - 1, f)] = 0;
                std::fclose(f);
            }
            skip() = std::string("no print server can run here: ") + buf;
        }
        setenv("CUPS_SERVER", (dir() + "/cups.sock").c_str(), 1);
    }
    void TearDown() override {
        std::system((std::string("sh ") + ARX_CUPS_FIXTURE + " stop " + dir()).c_str());
        std::error_code ec;
        std::filesystem::remove_all(dir(), ec);
    }
    // Forgets the jobs received so far.
    static void clearJobs() {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(dir()) / "out", ec))
            std::filesystem::remove(e.path(), ec);
    }
    // The jobs the test printer received, waited for until there are `expected` of them (up to ten
    // seconds) and a moment longer, so that a job too many shows as well.
    static std::vector<std::string> jobs(size_t expected) {
        namespace fs = std::filesystem;
        std::vector<std::string> out;
        for (int i = 0; i < 100; ++i) {
            out.clear();
            for (const auto& e : fs::directory_iterator(fs::path(dir()) / "out"))
                if (e.path().extension() == ".pdf" && fs::file_size(e.path()) > 0) out.push_back(e.path().string());
            if (out.size() >= expected) break;
            usleep(100000);
        }
        usleep(500000);
        out.clear();
        for (const auto& e : fs::directory_iterator(fs::path(dir()) / "out"))
            if (e.path().extension() == ".pdf" && fs::file_size(e.path()) > 0) out.push_back(e.path().string());
        return out;
    }
    // The first job the test printer received, waited for up to ten seconds; empty when none.
    static std::string firstJob() {
        namespace fs = std::filesystem;
        for (int i = 0; i < 100; ++i) {
            for (const auto& e : fs::directory_iterator(fs::path(dir()) / "out"))
                if (e.path().extension() == ".pdf" && fs::file_size(e.path()) > 0) {
                    usleep(200000);  // let the backend finish writing
                    return e.path().string();
                }
            usleep(100000);
        }
        return {};
    }
};

}  // namespace arxtest
