/*
 * Runs interactive placement: while a point is being asked for, cursor samples go to a callback
 * and a preview is drawn over the window. Both entry points hang two callbacks on the shared
 * ArxEditor, where tracker takes a sample and transient draws the preview. acedDragGen draws a
 * selection set through a matrix its caller supplies, while drag redraws the jig's own entity
 * after sampler and update. In a jig the input travels as text in m_answer, and m_final tells a
 * passing sample from an answer given at the prompt; the acquire methods read both.
 */
#include "arx/AcEdJig.h"

#include <cmath>

#include "arx/AcDbInternal.h"
#include "arx/AcGiTraits.h"
#include "toolbase/Trim.h"

bool arxParsePoint(const std::string& text, const AcGePoint3d& last, AcGePoint3d& out);

namespace {

ArxEditor& ed() { return ArxEditor::instance(); }

// Draws what an entity draws, moved by a transform.
class Transformed : public AcGiPrimitives {
public:
    // Keeps references to the target and the matrix, so neither may go away while this object
    // draws.
    Transformed(AcGiPrimitives& to, const AcGeMatrix3d& m) : m_to(to), m_m(m) {}
    void polyline(const AcGePoint3dArray& pts, int colorIndex) override {
        AcGePoint3dArray t(pts);
        for (auto& p : t) p.transformBy(m_m);
        // A pattern set on this wrapper is unknown to the target, so it is lent for one polyline
        // and the target's own pattern is put back afterwards.
        std::vector<double> pattern = m_to.linePattern();
        m_to.setLinePattern(linePattern());
        m_to.polyline(t, colorIndex);
        m_to.setLinePattern(std::move(pattern));
    }
    void fill(const AcGePoint3dArray& outline, int colorIndex) override {
        AcGePoint3dArray t(outline);
        for (auto& p : t) p.transformBy(m_m);
        m_to.fill(t, colorIndex);
    }
    void text(const AcGePoint3d& pos, const AcGeVector3d& dir, double height, double widthFactor, const std::string& s,
              int colorIndex) override {
        AcGePoint3d p(pos);
        // The height travels as a vector at right angles to dir, so the matrix scales it too: dir
        // (1,0,0) with height 2.5 gives up (0,2.5,0), and a scale of 2 makes its length 5.
        AcGeVector3d d(dir), up = AcGeVector3d(-dir.y, dir.x, 0) * height;
        p.transformBy(m_m);
        d.transformBy(m_m);
        up.transformBy(m_m);
        m_to.text(p, d, up.length(), widthFactor, s, colorIndex);
    }

private:
    AcGiPrimitives& m_to;
    const AcGeMatrix3d& m_m;
};

AcGeMatrix3d fromAds(const ads_matrix m) {
    AcGeMatrix3d r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.entry[i][j] = m[i][j];
    return r;
}

}  // namespace

// Returns what acedGetPoint returns, or RTERROR without a callback or a usable set. The entities
// are only drawn through the matrix; applying it to them is left to the caller.
int acedDragGen(const ads_name ss, const ACHAR* prompt, int, int (*scnf)(ads_point, ads_matrix), ads_point result) {
    Adesk::Int32 n = 0;
    if (!scnf || acedSSLength(ss, &n) != RTNORM) return RTERROR;
    AcDbObjectIdArray ids;
    for (Adesk::Int32 i = 0; i < n; ++i) {
        ads_name en;
        AcDbObjectId id;
        if (acedSSName(ss, i, en) == RTNORM && acdbGetObjectId(id, en) == Acad::eOk) ids.push_back(id);
    }
    AcGeMatrix3d shown;
    bool showing = false;
    // The set follows the cursor in the window; the entities themselves stay where they are.
    ed().tracker = [&](const AcGePoint3d& p) {
        ads_point q = {p.x, p.y, p.z};
        ads_matrix m;
        // The matrix starts as identity, so scnf need only write the entries it changes.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) m[i][j] = i == j;
        // A sample scnf does not accept leaves the previous preview standing; before the first
        // accepted one nothing is drawn.
        if (scnf(q, m) == RTNORM) shown = fromAds(m), showing = true;
    };
    ed().transient = [&](AcGiPrimitives& gi) {
        if (!showing) return;
        Transformed t(gi, shown);
        for (const auto& id : ids)
            if (auto* e = AcDbEntity::cast(id.database()->peek(id.handle()))) arxDrawEntity(t, *e);
    };
    // Clears both callbacks on every way out, because they capture this function's locals by
    // reference.
    struct Done {
        ~Done() {
            ed().tracker = nullptr;
            ed().transient = nullptr;
        }
    } done;
    int rc = acedGetPoint(nullptr, prompt, result);
    if (rc == RTNORM) {
        // The pick is the last sample: the caller's transform is the one for the picked point.
        ads_matrix m;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) m[i][j] = i == j;
        scnf(result, m);
    }
    return rc;
}

// ---- jigs ----

AcEdJig::DragStatus AcEdJig::drag() {
    ed().transient = [this](AcGiPrimitives& gi) {
        if (AcDbEntity* e = entity()) arxDrawEntity(gi, *e);
    };
    ed().tracker = [this](const AcGePoint3d& p) {
        char b[96];
        // The sample is written as text so that it takes the same parsing path as typed input; 17
        // significant digits bring each double back exactly.
        std::snprintf(b, sizeof b, "%.17g,%.17g,%.17g", p.x, p.y, p.z);
        m_answer = b;
        m_final = false;
        if (sampler() == kNormal) update();
    };
    struct Done {
        ~Done() {
            ed().tracker = nullptr;
            ed().transient = nullptr;
        }
    } done;
    while (true) {
        std::string a;
        if (!ed().nextAnswer(m_prompt, a)) return kCancel;
        std::string t(toolbase::Trim(a));
        if (arxUpper(t) == "*CANCEL*") {
            ed().print("*取消*\n");
            return kCancel;
        }
        if (t.empty()) {
            if (m_controls & kNullResponseAccepted) return kNull;
            continue;
        }
        m_answer = t;
        m_final = true;
        DragStatus s = sampler();
        // Reset at once, so that the samples following a refused answer are not taken for final
        // ones.
        m_final = false;
        if (s == kNoChange) continue;  // the click changed nothing: keep dragging
        if (s == kNormal) update();
        if (s == kOther) {
            ed().print("需要点或选项关键字。\n");
            continue;
        }
        return s;
    }
}

// On success the entity is closed here and its id returned. On failure the id is null and the
// entity is not closed, so it stays with the caller.
AcDbObjectId AcEdJig::append() {
    AcDbEntity* e = entity();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* ms = nullptr;
    if (!e || !db || acdbOpenObject(ms, db->currentSpaceId(), AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    if (ms->appendAcDbEntity(id, e) != Acad::eOk) id = AcDbObjectId();
    else e->close();
    ms->close();
    return id;
}

// Turns m_answer into a keyword status or a point; p is written only when kNormal is returned.
AcEdJig::DragStatus AcEdJig::acquire(AcGePoint3d& p, const AcGePoint3d* base) {
    // Keywords are matched against the answer that ends the drag, not against samples.
    if (m_final) {
        std::string kw = arxMatchKeyword(m_keywords, m_answer);
        if (!kw.empty()) {
            ed().lastInput = kw;
            // The position of the keyword in the list: kKW1 for the first.
            int k = 0, pos = 0;
            size_t i = 0;
            while (i < m_keywords.size()) {
                while (i < m_keywords.size() && m_keywords[i] == ' ') ++i;
                // Words are counted from 1: with "Base Copy Undo" the answer "Copy" stops at k =
                // 2, which becomes the returned status. A lone "_" ends the counted part of the
                // list.
                size_t j = m_keywords.find(' ', i);
                std::string w = m_keywords.substr(i, j == std::string::npos ? std::string::npos : j - i);
                if (w == "_") break;
                if (!w.empty()) {
                    ++k;
                    if (arxMatchKeyword(w, m_answer) == kw || w == kw) {
                        pos = k;
                        break;
                    }
                }
                if (j == std::string::npos) break;
                i = j;
            }
            return DragStatus(pos > 0 && pos <= 9 ? pos : kKW1);
        }
    }
    AcGePoint3d q;
    if (!arxParsePoint(m_answer, base ? *base : ed().lastPoint, q)) {
        if (m_final && (m_controls & kAcceptOtherInputString)) {
            ed().lastInput = m_answer;
            return kOther;
        }
        return kOther;
    }
    if (!(m_controls & kAccept3dCoordinates)) q.z = 0;
    p = q;
    // Only a final answer moves the editor's last point, since samples would otherwise drag it
    // along with the cursor.
    if (m_final && !(m_controls & kDontUpdateLastPoint)) ed().lastPoint = q;
    return kNormal;
}

AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& p) { return acquire(p, nullptr); }
AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& p, const AcGePoint3d& base) { return acquire(p, &base); }

AcEdJig::DragStatus AcEdJig::acquireDist(double& d) { return acquireDist(d, ed().lastPoint); }
AcEdJig::DragStatus AcEdJig::acquireDist(double& d, const AcGePoint3d& base) {
    char* end = nullptr;
    // Text that is a number to its end is the distance itself, so "12.5" gives 12.5. In "3,4"
    // strtod stops at the comma, and the text goes on as a point: 5 from a base at the origin.
    double v = std::strtod(m_answer.c_str(), &end);
    if (end && *end == '\0' && !m_answer.empty()) {
        d = v;
        return kNormal;
    }
    AcGePoint3d p;
    DragStatus s = acquire(p, &base);
    if (s == kNormal) d = (p - base).length();
    return s;
}

AcEdJig::DragStatus AcEdJig::acquireAngle(double& a) { return acquireAngle(a, ed().lastPoint); }
AcEdJig::DragStatus AcEdJig::acquireAngle(double& a, const AcGePoint3d& base) {
    char* end = nullptr;
    double v = std::strtod(m_answer.c_str(), &end);
    if (end && *end == '\0' && !m_answer.empty()) {
        // A typed number is in degrees and is stored in radians, so "90" becomes pi/2; a point
        // gives the direction from base in the XY plane instead.
        a = acge::normalizeAngle(v * acge::kPi / 180);
        return kNormal;
    }
    AcGePoint3d p;
    DragStatus s = acquire(p, &base);
    if (s == kNormal) a = acge::normalizeAngle(std::atan2(p.y - base.y, p.x - base.x));
    return s;
}
