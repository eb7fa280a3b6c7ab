// What the host's own commands share: the editor and its drawing, points between the prompt
// layer's arrays and the geometry's classes, the numbers the command line prints, and the
// entities a selection gives. Not for modules.
#pragma once

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "arx/AcDbEntities.h"
#include "arx/AcDbKept.h"
#include "arx/AcEd.h"
#include "arx/AcHost.h"
#include "toolbase/Trim.h"

namespace arxhost {

// What a user typed without the blanks at its ends.
inline std::string trimmed(std::string_view s) { return std::string(toolbase::Trim(s)); }

inline ArxEditor& ed() { return ArxEditor::instance(); }
inline AcDbDatabase* db() { return ed().database(); }

inline AcGePoint3d P(const ads_point p) { return {p[0], p[1], p[2]}; }
inline void put(ads_point p, const AcGePoint3d& q) { p[0] = q.x, p[1] = q.y, p[2] = q.z; }

// The keyword (or the text under RSG_OTHER) the last prompt returned RTKWORD for.
inline std::string keyword() {
    char kw[256] = "";
    acedGetInput(kw, sizeof kw);
    return kw;
}

// A value as the command line shows it: four places, no "-0.0000".
inline std::string num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.4f", std::fabs(v) < 5e-5 ? 0.0 : v);
    return b;
}
// A value as a default in angle brackets shows it: without trailing zeros ("<2.5>").
inline std::string shortNum(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.6g", std::fabs(v) < 5e-9 ? 0.0 : v);
    return b;
}
inline std::string pointText(const AcGePoint3d& p) {
    return "X=" + num(p.x) + "  Y=" + num(p.y) + "  Z=" + num(p.z);
}
// Degrees counter-clockwise from the X axis, in [0, 360).
inline std::string degrees(double radians) { return num(acge::normalizeAngle(radians) * 180 / acge::kPi); }

inline AcDbEntity* peekEntity(const AcDbObjectId& id) {
    return id.isNull() || !id.database() ? nullptr : AcDbEntity::cast(id.database()->peek(id.handle()));
}

inline void eraseEntity(const AcDbObjectId& id) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) return;
    e->erase();
    e->close();
}

// The objects a command could not take along: an entity kept as the file held it, of a kind
// the host draws but cannot transform (a multileader), stays where it is. The command says so
// once when it ends, so that none stays behind unnoticed ("1 个对象未能移动: MULTILEADER ...").
class LeftBehind {
public:
    explicit LeftBehind(const char* doing) : m_doing(doing) {}
    LeftBehind(const LeftBehind&) = delete;
    LeftBehind& operator=(const LeftBehind&) = delete;
    ~LeftBehind() {
        if (m_ids.empty()) return;
        try {
            ed().print("\n" + std::to_string(m_ids.size()) + " 个对象未能" + m_doing + ": " + m_kinds +
                       (m_kept ? " 按文件中的原样保留, 本程序不能" + m_doing + "它。\n" : "。\n"));
        } catch (...) {
            // The command's changes stand; only the notice is lost.
        }
    }
    void add(const AcDbObjectId& id, const AcDbEntity* e) {
        for (const AcDbObjectId& known : m_ids)
            if (known == id) return;
        m_ids.push_back(id);
        m_kept = m_kept || AcDbKeptEntity::cast(e);
        const std::string kind = e ? e->dxfTypeName() : "";
        if (!kind.empty() && (" " + m_kinds + " ").find(" " + kind + " ") == std::string::npos)
            m_kinds += (m_kinds.empty() ? "" : " ") + kind;
    }

private:
    std::string m_doing, m_kinds;
    std::vector<AcDbObjectId> m_ids;
    bool m_kept = false;
};

// An entity pick that gave nothing was answered with Enter (which ends a command's picks),
// not by a pick on empty space (which asks again).
inline bool enterAnswered() {
    resbuf v{};
    return acedGetVar("ERRNO", &v) == RTNORM && v.resval.rint == 52;
}

// The entity picked: RTNORM with its id and the point, or the prompt's other answers.
inline int pickEntity(const char* prompt, AcDbObjectId& id, AcGePoint3d& at) {
    ads_name en;
    ads_point p;
    int rc = acedEntSel(prompt, en, p);
    if (rc == RTNORM && acdbGetObjectId(id, en) != Acad::eOk) rc = RTERROR;
    if (rc == RTNORM) at = P(p);
    return rc;
}

// The steps of a command that its Undo keyword takes back one at a time (each fillet of a
// FILLET run, each extension of EXTEND): every step is an undo group of the drawing, left open
// inside the command's own until the command ends, when they all become the command's one step.
class SubSteps {
public:
    SubSteps() = default;
    SubSteps(const SubSteps&) = delete;
    SubSteps& operator=(const SubSteps&) = delete;
    ~SubSteps() {
        for (; m_open > 0; --m_open) m_db->endUndoGroup();
    }
    void begin() {
        m_db->beginUndoGroup();
        ++m_open;
    }
    // Takes back the last step (also one that did nothing); false when there is none.
    bool undo() {
        if (m_open == 0) return false;
        m_db->abortUndoGroup();
        --m_open;
        return true;
    }
    int count() const { return m_open; }

private:
    AcDbDatabase* m_db = db();
    int m_open = 0;
};

// The pick of a command that works on object after object: RTNORM with the object, RTNONE for
// Enter, RTCAN for Escape; its Undo keyword takes back the last step (saying `nothingToUndo`
// when there is none) and a pick on empty space asks again.
inline int pickOrUndo(const char* prompt, SubSteps& steps, const char* nothingToUndo, AcDbObjectId& id, AcGePoint3d& at) {
    while (true) {
        acedInitGet(0, "Undo");
        const int rc = pickEntity(prompt, id, at);
        if (rc == RTKWORD) {
            if (!steps.undo()) ed().print(nothingToUndo);
        } else if (rc == RTNORM || rc == RTCAN) {
            return rc;
        } else if (enterAnswered()) {
            return RTNONE;
        }
    }
}

// A dimension made by a command joins model space in the current style, the current dimension
// variables that differ from the style's kept as its overrides; the command line tells its text.
AcDbObjectId arxAddDimension(AcDbDimension* made);
// Where the dimension line (or arc) goes, with the options every dimension command offers
// before it: T the text ("<>" in it the measurement), A the text's angle. RTNORM with the place,
// RTKWORD for one of the command's own keywords (also in `keywords`), anything else to stop.
int arxPlaceDimension(AcDbDimension* dim, const char* prompt, const char* keywords, AcGePoint3d& place);

// Commands need a drawing: with none open they say so at once, not after their prompts.
inline std::function<void()> onDrawing(void (*body)()) {
    return [body] {
        if (db()) body();
        else ed().print("没有打开的图形。\n");
    };
}

}  // namespace arxhost
