// What the tests of the host as a program share: the host run as a child process with its
// settings, data and output in a folder of the test's, and a drawing file's lines.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"

// The lines of a drawing file, by their end points; "unreadable" when the host cannot read it.
inline std::string arxTestLinesOf(const std::filesystem::path& file) {
    AcDbDatabase db(false);
    if (arxDxfIn(&db, file.string()) != Acad::eOk) return "unreadable";
    std::string out;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds())
        if (auto* l = AcDbLine::cast(db.peek(id.handle())))
            out += std::to_string(int(l->endPoint().x)) + "," + std::to_string(int(l->endPoint().y)) + " ";
    return out;
}

// Starts |program| with |args| in a child: its home, data, settings and machine store in |dir|,
// standard input from |stdinFd| (-1: nothing), standard output to dir/out.txt and standard error
// appended to dir/err.txt. |display| is the display it gets ("" none, "-" the test's own).
inline pid_t arxTestStartHost(const char* program, const std::filesystem::path& dir,
                              const std::vector<std::string>& args, int stdinFd, const std::string& display,
                              const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::dup2(stdinFd >= 0 ? stdinFd : ::open("/dev/null", O_RDONLY), 0);
    ::dup2(::open((dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    ::dup2(::open((dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600), 2);
    if (display != "-") {
        ::unsetenv("WAYLAND_DISPLAY");
        if (display.empty()) ::unsetenv("DISPLAY");
        else ::setenv("DISPLAY", display.c_str(), 1);
    }
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("LUMORA_MACHINE_CONFIG", (dir / "machine").c_str(), 1);
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program, argv.data());
    ::_exit(127);
}
