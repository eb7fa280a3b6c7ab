/*
 * Reads the points, distances, angles, numbers, strings and keywords that commands ask for out of
 * the editor's text answers. Apart from acedGetString, the prompts run through ask(), which takes
 * the flags and keywords left by acedInitGet, deals with cancel and Enter, and hands other text to
 * a reader that returns a result code, or 0 to be asked again. Text that is no value is tried as a
 * keyword. The state lives in the one ArxEditor, and small scope objects undo their changes to it
 * when a prompt ends. The last functions keep the message filters and watchers and pass messages
 * to them.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcEd.h"
#include "arx/AcHost.h"
#include "toolbase/Trim.h"

using acge::kPi;

namespace {

ArxEditor& ed() { return ArxEditor::instance(); }

std::string upper(const std::string& s) { return arxUpper(s); }

// The whole trimmed text must be one finite number: "12abc", "inf" and the overflowing "1e999" are
// all refused. v may have been overwritten even when the result is false.
bool parseReal(const std::string& s, double& v) {
    std::string t(toolbase::Trim(s));
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

bool isCancel(const std::string& a) { return upper(std::string(toolbase::Trim(a))) == "*CANCEL*"; }

}  // namespace

// Points typed as x,y[,z], @dx,dy[,dz] (relative), d<a or @d<a (polar, degrees).
bool arxParsePoint(const std::string& text, const AcGePoint3d& last, AcGePoint3d& out) {
    std::string s(toolbase::Trim(text));
    bool rel = !s.empty() && s[0] == '@';
    if (rel) s = s.substr(1);
    // Absolute points start from the origin, so both forms end in the same sum: with last at
    // (10,5), "@3,4" gives (13,9).
    AcGePoint3d base = rel ? last : AcGePoint3d::kOrigin;
    size_t lt = s.find('<');
    if (lt != std::string::npos) {
        double d, a;
        if (!parseReal(s.substr(0, lt), d) || !parseReal(s.substr(lt + 1), a)) return false;
        // The angle runs counter-clockwise from the x axis, and z stays that of the base: "@10<90"
        // from (1,1) gives (1,11).
        out = base + AcGeVector3d(std::cos(a * kPi / 180), std::sin(a * kPi / 180), 0) * d;
        return true;
    }
    // A lone "@" means the last point itself. It is caught here because the loop below refuses an
    // empty field.
    if (rel && s.empty()) {
        out = last;
        return true;
    }
    std::vector<double> v;
    size_t start = 0;
    while (true) {
        size_t c = s.find(',', start);
        double x;
        if (!parseReal(s.substr(start, c == std::string::npos ? std::string::npos : c - start), x)) return false;
        v.push_back(x);
        if (c == std::string::npos) break;
        start = c + 1;
    }
    // One number alone is not a point. A missing z adds 0, so a relative point keeps the height of
    // its base.
    if (v.size() < 2 || v.size() > 3) return false;
    out = base + AcGeVector3d(v[0], v[1], v.size() == 3 ? v[2] : 0);
    return true;
}

// ---- keywords ----

std::string arxMatchKeyword(const std::string& list, const std::string& input) {
    // Words before a lone "_" are local names and those after it global ones, paired by position.
    // With "Oui Non _ Yes No", typing "o" matches Oui and returns Yes.
    std::vector<std::string> local, global;
    bool inGlobal = false;
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && (list[i] == ' ' || list[i] == ',')) ++i;
        size_t j = i;
        while (j < list.size() && list[j] != ' ' && list[j] != ',') ++j;
        if (j > i) {
            std::string w = list.substr(i, j - i);
            if (w == "_") inGlobal = true;
            else (inGlobal ? global : local).push_back(w);
        }
        i = j;
    }
    std::string in = upper(std::string(toolbase::Trim(input)));
    if (in.empty()) return "";
    // A leading underscore chooses the global names; when the list has none, it is dropped and the
    // local names are tried.
    bool typedGlobal = in[0] == '_' && !global.empty();
    if (in[0] == '_') in = in.substr(1);
    const auto& words = typedGlobal ? global : local;
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k];
        std::string W = upper(w);
        // Capitals and digits form the short name. "LType" gives LT, so "lt", "ltyp" and "ltype"
        // answer but "l" does not; "eXit" answers only to "x" or "exit", because its capital is
        // not in front.
        std::string caps;
        for (char c : w)
            if (std::isupper((unsigned char)c) || std::isdigit((unsigned char)c)) caps += c;
        bool hit = in == W || (!caps.empty() && in == caps);
        // Capitals at the front: any prefix at least as long as them also answers.
        if (!hit && !caps.empty() && W.compare(0, caps.size(), caps) == 0 && w.compare(0, caps.size(), caps) == 0)
            hit = in.size() >= caps.size() && W.compare(0, in.size(), in) == 0;
        // The first match in list order wins. A local word with no global partner is returned as
        // it is written in the list.
        if (hit) return !global.empty() && k < global.size() ? global[k] : w;
    }
    return "";
}

// These settings serve one prompt: the next one takes them over and resets them, acedGetString
// included.
int acedInitGet(int flags, const ACHAR* keywords) {
    ed().setInitGet(flags, keywords ? keywords : "");
    return RTNORM;
}

namespace {

struct Rules {
    int flags;
    std::string keywords;
    // The members copy the settings before the body resets them, so a prompt asked from inside a
    // reader does not inherit them.
    Rules() : flags(ed().initFlags()), keywords(ed().keywords()) { ed().resetInitGet(); }
};

enum class Got { kValue, kNone, kCancel, kKeyword, kRetry };

// What every prompt does with an answer before reading it as its own kind of value.
Got common(const Rules& r, const std::string& prompt, std::string& answer) {
    // No answer left to read counts as a cancel, but prints nothing.
    if (!ed().nextAnswer(prompt, answer)) return Got::kCancel;
    if (isCancel(answer)) {
        ed().print("*取消*\n");
        return Got::kCancel;
    }
    if (toolbase::Trim(answer).empty()) {
        // RSG_NONULL refuses Enter, and the prompt is simply asked again.
        if (r.flags & RSG_NONULL) return Got::kRetry;
        return Got::kNone;
    }
    return Got::kValue;
}

// Asks until read() takes an answer (it returns 0 to ask again) or the answer is Enter or Escape.
template <class Read>
int ask(const char* prompt, Read read) {
    // Taken once, outside the loop, so each repeat keeps the same flags and keywords though the
    // editor's own are already reset.
    Rules r;
    while (true) {
        std::string a;
        switch (common(r, prompt ? prompt : "", a)) {
        case Got::kCancel: return RTCAN;
        case Got::kNone: return RTNONE;
        case Got::kRetry: continue;
        default: break;
        }
        if (int rc = read(r, a)) return rc;
    }
}

// A listed keyword comes first, then any text if RSG_OTHER allows it, otherwise the complaint and
// 0. The accepted word goes to lastInput, where acedGetInput fetches it after RTKWORD.
int keywordOrRetry(const Rules& r, const std::string& answer, const char* complaint) {
    std::string kw = arxMatchKeyword(r.keywords, answer);
    if (!kw.empty()) {
        ed().lastInput = kw;
        return RTKWORD;
    }
    if (r.flags & RSG_OTHER) {
        ed().lastInput = toolbase::Trim(answer);
        return RTKWORD;
    }
    ed().print(std::string(complaint) + "\n");
    return 0;
}

// Returns 1 to accept, or prints the reason and returns 0 so that ask() repeats. The combined case
// comes first so that a value breaking both rules gets one message.
int numberRules(const Rules& r, double v) {
    if ((r.flags & RSG_NOZERO) && (r.flags & RSG_NONEG) && v <= 0) return ed().print("值必须为正且非零。\n"), 0;
    if ((r.flags & RSG_NOZERO) && v == 0) return ed().print("值必须非零。\n"), 0;
    if ((r.flags & RSG_NONEG) && v < 0) return ed().print("值必须为正。\n"), 0;
    return 1;
}

void put(ads_point p, const AcGePoint3d& q) {
    p[0] = q.x;
    p[1] = q.y;
    p[2] = q.z;
}

AcGePoint3d get(const ads_point p) { return {p[0], p[1], p[2]}; }

// The rubber band from the base point lasts while the prompt waits.
struct RubberBand {
    explicit RubberBand(const ads_point base) {
        if (!base) return;
        ed().rubberBand = true;
        ed().rubberBase = get(base);
    }
    ~RubberBand() { ed().rubberBand = false; }
};

// An answer is tried as a lone snap word, then as a typed snap, then as coordinates, and last as a
// keyword. An accepted point also becomes lastPoint.
int pointPrompt(const ads_point base, const ACHAR* prompt, ads_point result) {
    RubberBand band(base);
    return ask(prompt, [&](const Rules& r, const std::string& a) -> int {
        AcGePoint3d p;
        if (const int mode = arxSnapWord(a)) {
            // The snap applies to the next pick, typed or clicked, and to that one only.
            struct Override {
                // Initialised before the constructor body runs, so it holds the old override,
                // which the destructor puts back on every way out.
                int before = ed().snapOverride;
                explicit Override(int m) { ed().snapOverride = m; }
                ~Override() { ed().snapOverride = before; }
            } only(mode);
            const int rc = pointPrompt(base, "\n于: ", result);
            if (rc != RTNORM) return rc;
            // The inner prompt has already stored the raw pick in result and lastPoint; the
            // snapped point replaces both. If none is found, 0 makes the outer prompt ask again.
            if (!arxOsnap(ed().database(), get(result), mode, -1, p)) return ed().print("未找到捕捉点。\n"), 0;
            ed().lastPoint = p;
            put(result, p);
            return RTNORM;
        }
        // Negative means a snap was named but found nothing, positive that p holds the snapped
        // point, and 0 that the text goes on to be read as coordinates.
        int snap = arxSnapTyped(ed().database(), a, base ? get(base) : ed().lastPoint, p);
        if (snap < 0) return ed().print("未找到捕捉点。\n"), 0;
        if (snap > 0 || arxParsePoint(a, base ? get(base) : ed().lastPoint, p)) {
            ed().lastPoint = p;
            put(result, p);
            return RTNORM;
        }
        return keywordOrRetry(r, a, "需要点或选项关键字。");
    });
}

// Distances and angles: typed values, or points measured from the base (a second point is
// asked for when there is no base).
int measurePrompt(const ads_point base, const ACHAR* prompt, double* result, bool angle) {
    RubberBand band(base);
    return ask(prompt, [&](const Rules& r, const std::string& a) -> int {
        double v;
        AcGePoint3d p;
        if (parseReal(a, v)) {
            // Typed angles are degrees and results radians, so 90 gives pi/2. The number rules
            // then see the normalised value.
            if (angle) v = acge::normalizeAngle(v * kPi / 180);
            if (!numberRules(r, v)) return 0;
            *result = v;
            return RTNORM;
        }
        if (arxParsePoint(a, base ? get(base) : ed().lastPoint, p)) {
            AcGePoint3d from;
            if (base) {
                from = get(base);
            } else {
                from = p;
                ads_point second;
                // Set before the second prompt so that a relative answer counts from the first
                // point: "1,1" then "@3,4" gives (4,5), a distance of 5.
                ed().lastPoint = p;
                int rc = pointPrompt(nullptr, "\n指定第二点: ", second);
                // Enter at the second point is passed on as RTNONE; any other failure ends as a
                // cancel.
                if (rc != RTNORM) return rc == RTNONE ? RTNONE : RTCAN;
                p = get(second);
            }
            AcGeVector3d d = p - from;
            // Only a distance is affected, since the angle uses x and y alone.
            if (r.flags & RSG_2D) d.z = 0;
            v = angle ? acge::normalizeAngle(std::atan2(d.y, d.x)) : d.length();
            if (!numberRules(r, v)) return 0;
            ed().lastPoint = p;
            *result = v;
            return RTNORM;
        }
        return keywordOrRetry(r, a, angle ? "需要有效的角度或第二点。" : "需要距离或第二点。");
    });
}

}  // namespace

int acedGetPoint(const ads_point base, const ACHAR* prompt, ads_point result) { return pointPrompt(base, prompt, result); }
int acedGetCorner(const ads_point base, const ACHAR* prompt, ads_point result) {
    // A box while the corner is asked; a selection has set already which kind of box it opens.
    struct Box {
        // Read before the constructor body changes the box, so only the call that set it clears it
        // and a kind chosen by an outer selection survives.
        const bool mine = ed().cornerBox == ArxEditor::Box::kNone;
        Box() {
            if (mine) ed().cornerBox = ArxEditor::Box::kPlain;
        }
        ~Box() {
            if (mine) ed().cornerBox = ArxEditor::Box::kNone;
        }
    } box;
    return pointPrompt(base, prompt, result);
}
int acedGetDist(const ads_point base, const ACHAR* prompt, ads_real* result) { return measurePrompt(base, prompt, result, false); }
int acedGetAngle(const ads_point base, const ACHAR* prompt, ads_real* result) { return measurePrompt(base, prompt, result, true); }
int acedGetOrient(const ads_point base, const ACHAR* prompt, ads_real* result) { return measurePrompt(base, prompt, result, true); }

int acedGetInt(const ACHAR* prompt, int* result) {
    return ask(prompt, [&](const Rules& r, const std::string& a) -> int {
        std::string t(toolbase::Trim(a));
        char* end = nullptr;
        long v = std::strtol(t.c_str(), &end, 10);
        // Text not used up to its end, such as "12.5", is tried as a keyword.
        if (!end || *end != '\0') return keywordOrRetry(r, a, "需要整数值或选项关键字。");
        // A number too big for long is held by strtol at the limit of the type, so it is refused
        // here too.
        if (v < -32768 || v > 32767) return ed().print("需要 -32768 和 32767 之间的整数。\n"), 0;
        if (!numberRules(r, (double)v)) return 0;
        *result = (int)v;
        return RTNORM;
    });
}

int acedGetReal(const ACHAR* prompt, ads_real* result) {
    return ask(prompt, [&](const Rules& r, const std::string& a) -> int {
        double v;
        // Keywords are tried only after the number fails, so a keyword that reads as a number is
        // never matched here.
        if (!parseReal(a, v)) return keywordOrRetry(r, a, "需要数值或选项关键字。");
        if (!numberRules(r, v)) return 0;
        *result = v;
        return RTNORM;
    });
}

// Whatever is copied ends in a zero byte: "hello" into 4 bytes gives "hel" and RTINPUTTRUNCATED.
// With no buffer or no length nothing is written.
static int copyOut(const std::string& s, ACHAR* out, size_t len) {
    if (!out || len == 0) return RTERROR;
    size_t n = std::min(s.size(), len - 1);
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
    return n < s.size() ? RTINPUTTRUNCATED : RTNORM;
}

// Does not go through ask(), so Enter is a valid answer: an empty string with RTNORM. The reset
// keeps earlier acedInitGet settings from reaching a later prompt.
int acedGetString(int cronly, const ACHAR* prompt, ACHAR* result, size_t bufLen) {
    ed().resetInitGet();
    std::string a;
    struct Blanks {
        // Saved before the constructor body changes the setting, and restored on each return
        // below.
        const bool before = ed().blanksInAnswer();
        explicit Blanks(bool on) { ed().setBlanksInAnswer(on); }
        ~Blanks() { ed().setBlanksInAnswer(before); }
    } blanks(cronly != 0);
    if (!ed().nextAnswer(prompt ? prompt : "", a)) return RTCAN;
    if (isCancel(a)) {
        ed().print("*取消*\n");
        return RTCAN;
    }
    if (!cronly) {
        size_t sp = a.find(' ');
        // Unless blanks are allowed, the answer ends at the first one: "ab cd" gives "ab".
        if (sp != std::string::npos) a = a.substr(0, sp);
    }
    return copyOut(a, result, bufLen);
}

int acedGetKword(const ACHAR* prompt, ACHAR* result, size_t bufLen) {
    int rc = ask(prompt, [&](const Rules& r, const std::string& a) -> int {
        std::string kw = arxMatchKeyword(r.keywords, a);
        if (kw.empty() && (r.flags & RSG_OTHER)) kw = toolbase::Trim(a);
        if (kw.empty()) return ed().print("无效的选项关键字。\n"), 0;
        ed().lastInput = kw;
        // The keyword itself comes back with RTNORM, not RTKWORD. A truncated copy also ends the
        // prompt, as its code is not 0.
        return copyOut(kw, result, bufLen);
    });
    // Enter empties the buffer so the caller does not read an old word; a cancel leaves it
    // untouched.
    if (rc == RTNONE) copyOut("", result, bufLen);
    return rc;
}

int acedGetInput(ACHAR* str, size_t bufLen) { return copyOut(ed().lastInput, str, bufLen); }

// ---- filters of window messages ----

bool acedRegisterFilterWinMsg(AcedFilterWinMsgFn fn) {
    // Null and an already registered function are refused, so a filter is in the list at most
    // once.
    if (!fn || std::find(ed().filters.begin(), ed().filters.end(), fn) != ed().filters.end()) return false;
    ed().filters.push_back(fn);
    return true;
}

bool acedRemoveFilterWinMsg(AcedFilterWinMsgFn fn) {
    auto& f = ed().filters;
    auto it = std::find(f.begin(), f.end(), fn);
    if (it == f.end()) return false;
    f.erase(it);
    return true;
}

bool acedRegisterWatchWinMsg(AcedWatchWinMsgFn fn) {
    if (!fn) return false;
    // Unlike filters, a watcher may be added twice and is then called twice; each removal takes
    // out one entry.
    ed().watchers.push_back(fn);
    return true;
}

bool acedRemoveWatchWinMsg(AcedWatchWinMsgFn fn) {
    auto& w = ed().watchers;
    auto it = std::find(w.begin(), w.end(), fn);
    if (it == w.end()) return false;
    w.erase(it);
    return true;
}

void ArxEditor::postMessage(ArxMsg& msg) {
    // Filters run before watchers. Both loops walk copies, so a callback may register or remove
    // functions without upsetting the loop; a filter removed by another filter still gets this
    // message.
    for (auto f : std::vector<AcedFilterWinMsgFn>(filters)) f(&msg);
    for (auto w : std::vector<AcedWatchWinMsgFn>(watchers)) w(&msg);
}
