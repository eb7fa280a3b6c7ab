// Dragging: acedDragGen moves a selection set after the cursor through a transform callback;
// AcEdJig lets a command follow the cursor with an entity of its own. Without a window each
// answer of the script is where the cursor is clicked (points, or keywords, Enter, *cancel*);
// in the window the cursor's moves are sampled before the click.
#pragma once

#include <functional>

#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"

using ads_matrix = ads_real[4][4];

// The callback gets the cursor point and fills the transform of the set; RTNORM to show it.
int acedDragGen(const ads_name ss, const ACHAR* prompt, int cursor, int (*scnf)(ads_point pt, ads_matrix mat),
                ads_point result);

class AcEdJig {
public:
    enum DragStatus {
        kModeless = -17,
        kNoChange = -6,
        kCancel = -4,
        kOther = -3,
        kNull = -1,
        kNormal = 0,
        kKW1 = 1, kKW2, kKW3, kKW4, kKW5, kKW6, kKW7, kKW8, kKW9
    };
    enum UserInputControls {
        kGovernedByOrthoMode = 0x0001,
        kNullResponseAccepted = 0x0002,
        kDontEchoCancelForCtrlC = 0x0004,
        kDontUpdateLastPoint = 0x0008,
        kNoDwgLimitsChecking = 0x0010,
        kNoZeroResponseAccepted = 0x0020,
        kNoNegativeResponseAccepted = 0x0040,
        kAccept3dCoordinates = 0x0080,
        kAcceptMouseUpAsPoint = 0x0100,
        kAnyBlankTerminatesInput = 0x0200,
        kInitialBlankTerminatesInput = 0x0400,
        kAcceptOtherInputString = 0x0800,
    };
    virtual ~AcEdJig() = default;

    // Samples until the user clicks (kNormal), types a keyword (kKW1...), gives Enter where
    // accepted (kNull) or cancels (kCancel). A sample that reports kNoChange keeps dragging.
    DragStatus drag();
    virtual DragStatus sampler() = 0;
    virtual bool update() = 0;
    virtual AcDbEntity* entity() const = 0;
    // Adds the jig's entity to the current space (model space or the current sheet), as CAD does;
    // its id, null on failure.
    AcDbObjectId append();

    void setDispPrompt(const ACHAR* prompt) { m_prompt = prompt ? prompt : ""; }
    const ACHAR* dispPrompt() const { return m_prompt.c_str(); }
    void setKeywordList(const ACHAR* keywords) { m_keywords = keywords ? keywords : ""; }
    const ACHAR* keywordList() const { return m_keywords.c_str(); }
    void setUserInputControls(UserInputControls c) { m_controls = c; }
    UserInputControls userInputControls() const { return m_controls; }
    void setSpecialCursorType(int) {}

protected:
    DragStatus acquirePoint(AcGePoint3d& p);
    DragStatus acquirePoint(AcGePoint3d& p, const AcGePoint3d& base);
    DragStatus acquireDist(double& d);
    DragStatus acquireDist(double& d, const AcGePoint3d& base);
    DragStatus acquireAngle(double& a);
    DragStatus acquireAngle(double& a, const AcGePoint3d& base);

private:
    DragStatus acquire(AcGePoint3d& p, const AcGePoint3d* base);
    std::string m_prompt, m_keywords;
    UserInputControls m_controls = UserInputControls(0);
    std::string m_answer;  // the answer that ends the drag, read by the acquire calls
    bool m_final = false;
};
