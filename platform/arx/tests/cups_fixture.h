// Tests that print: a private print server (cups_fixture.sh) started before the first test, so
// the print library, which reads CUPS_SERVER once, asks it from its first call on. The test
// compiles in ARX_CUPS_FIXTURE, the script's path.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
    // The files of the jobs the test printer received, once the server has done every job it
    // took (a job too many shows as well); empty when the server cannot say.
    static std::vector<std::string> jobs() {
        namespace fs = std::filesystem;
        std::vector<std::string> out;
        if (std::system((std::string("sh ") + ARX_CUPS_FIXTURE + " wait " + dir()).c_str()) != 0) return out;
        for (const auto& e : fs::directory_iterator(fs::path(dir()) / "out"))
            if (e.path().extension() == ".pdf") out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The first job the test printer received, once the server has done them all; empty when none.
    static std::string firstJob() {
        const std::vector<std::string> all = jobs();
        return all.empty() ? std::string() : all.front();
    }
};

}  // namespace arxtest
