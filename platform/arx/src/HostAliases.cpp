// Command aliases: L for LINE and the others a draughtsman types, from the aliases file shipped
// in the Support folder and the user's own copy, which is read after it and wins. An edit of
// either file counts from the next command typed.
#include <filesystem>
#include <fstream>

#include "arx/AcDbInternal.h"
#include "arx/AcEdModule.h"
#include "arx/AcHost.h"
#include "toolbase/AtomicFile.h"
#include "toolbase/Trim.h"
#include "winapi/Folders.h"

namespace fs = std::filesystem;

namespace {
std::string tidy(std::string_view s) { return std::string(toolbase::Trim(s)); }
}  // namespace

// Parses one alias per line: " l , *Line " becomes L -> LINE. Blank lines, lines starting with a
// semicolon and lines of another shape are skipped without an error, and a repeated alias keeps
// its last target.
std::map<std::string, std::string> arxReadAliases(std::istream& in) {
    std::map<std::string, std::string> out;
    for (std::string line; std::getline(in, line);) {
        line = tidy(line);
        if (line.empty() || line[0] == ';') continue;
        size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        std::string alias = arxUpper(tidy(line.substr(0, comma))), target = tidy(line.substr(comma + 1));
        // Lines without the star start outside programs in other CAD programs: not here.
        if (alias.empty() || target.size() < 2 || target[0] != '*') continue;
        target = arxUpper(tidy(target.substr(1)));
        // The target must be a single word, so "L, *LINE ; note" is dropped whole, not cut at the
        // semicolon.
        if (target.empty() || target.find_first_of(" \t;") != std::string::npos) continue;
        out[alias] = target;
    }
    return out;
}

fs::path arxShippedAliasFile() { return fs::path(arxSupportFolder()) / "acad.pgp"; }

fs::path arxUserAliasFile() { return winapi::userConfigFolder() / "cadhost" / "acad.pgp"; }

namespace {

struct Aliases {
    std::map<std::string, std::string> table;
    fs::path shipped, user;
    fs::file_time_type shippedTime, userTime;
    bool read = false;
};

// A file that cannot be stamped gets the minimum time, so its appearing or vanishing also changes
// the stamp and causes a reread.
fs::file_time_type stamp(const fs::path& p) {
    std::error_code ec;
    fs::file_time_type t = fs::last_write_time(p, ec);
    return ec ? fs::file_time_type::min() : t;
}

// Adds to the table, replacing aliases already there; a file that won't open leaves it as it was.
void readInto(std::map<std::string, std::string>& table, const fs::path& p) {
    std::ifstream f(p);
    if (!f) return;
    for (auto& [alias, command] : arxReadAliases(f)) table[alias] = command;
}

}  // namespace

// Returns the empty string when there is no such alias. The typed text is trimmed and uppercased
// just as the keys were, so " l " finds L.
std::string arxAliasCommand(const std::string& typed) {
    static Aliases a;
    const fs::path shipped = arxShippedAliasFile(), user = arxUserAliasFile();
    // Taken before reading: an edit made during the read then differs from the stored stamp and is
    // picked up next call.
    const auto shippedTime = stamp(shipped), userTime = stamp(user);
    if (!a.read || shipped != a.shipped || user != a.user || shippedTime != a.shippedTime || userTime != a.userTime) {
        // Built afresh, so aliases deleted from a file disappear.
        std::map<std::string, std::string> table;
        readInto(table, shipped);
        readInto(table, user);
        a = {std::move(table), shipped, user, shippedTime, userTime, true};
    }
    auto it = a.table.find(arxUpper(tidy(typed)));
    return it == a.table.end() ? std::string() : it->second;
}

// Copies the shipped file only when the user has none, so existing edits survive. The error
// pointer may be null.
bool arxProvideUserAliasFile(std::string* error) {
    const fs::path user = arxUserAliasFile();
    std::error_code ec;
    if (fs::exists(user, ec)) return true;
    std::string text;
    if (!arxReadWholeFile(arxShippedAliasFile().string(), text)) {
        if (error) *error = "找不到随程序提供的别名文件 " + arxShippedAliasFile().string();
        return false;
    }
    std::string why;
    if (!winapi::ensureFolder(user.parent_path()) || !toolbase::writeFileAtomic(user, text, &why)) {
        if (error) *error = "无法建立 " + user.string() + (why.empty() ? "" : ": " + why);
        return false;
    }
    return true;
}
