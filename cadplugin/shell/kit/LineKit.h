#pragma once
// The toolkit's exported helpers (namespace LWRAPI) that every drafting, text, plotting, library
// and calculation tool calls to work on the host's drawing: entity and id arrays, selection
// sets, model space, erasing, highlighting and hiding, transforms, coordinates, point-in-curve
// tests, the view, styles, layers, groups and texts. Every failing host call is reported on the
// command line by ErrorPrint; results are 1/0, a status, an id or nothing.
#include <string>
#include <vector>

#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"

class AcRxClass;

// A window-message filter installed for the length of one prompt.
class CTrackMouse {
 public:
  CTrackMouse() = default;
  virtual ~CTrackMouse();
  CTrackMouse(const CTrackMouse&) = delete;
  CTrackMouse& operator=(const CTrackMouse&) = delete;
  void SetFilter(AcedFilterWinMsgFn filter) { m_filter = filter; }
  void Start();
  void Stop();
  bool IsArmed() const { return m_armed != 0; }

 private:
  int m_armed = 0;
  AcedFilterWinMsgFn m_filter = nullptr;
};

// acedEntSel that tells a left click on empty space (RTNONE, 5000) from Enter, Space or the
// right button (RTERROR).
int EntSelWithTrack(const ACHAR* prompt, ads_name entity, ads_point point);
// The last mouse or key event of the last EntSelWithTrack: 1 left button, −1 right button,
// −2 Enter or Space, −3 another key, 0 none.
int LastPickEvent();

namespace LWRAPI {

using PtrArray = std::vector<void*>;
using CurveArray = std::vector<AcDbCurve*>;
using RegionArray = std::vector<AcDbRegion*>;
using StringArray = std::vector<std::string>;

// A curve's end points as values, for code that compares and moves ends.
inline AcGePoint3d startOf(const AcDbCurve* c) {
  AcGePoint3d p;
  c->getStartPoint(p);
  return p;
}
inline AcGePoint3d endOf(const AcDbCurve* c) {
  AcGePoint3d p;
  c->getEndPoint(p);
  return p;
}

void ErrorPrint(Acad::ErrorStatus es, const std::string& module, const std::string& function);

// ---- arrays ----
int ConvertArray(CurveArray& from, PtrArray& to);
int ConvertArray(RegionArray& from, PtrArray& to);
int ConvertArray(PtrArray& from, CurveArray& to);
int ConvertArray(PtrArray& from, RegionArray& to);
int TransformEntityArr(PtrArray entities, AcGeMatrix3d& m);
int TransformEntityArr(AcDbObjectIdArray ids, AcGeMatrix3d& m);
int GetObjectIdArrFromSSet(const ads_name ss, AcDbObjectIdArray& ids);
int GetObjectIdArrFromSSet(const ads_name ss, PtrArray& entities, AcDb::OpenMode mode);
PtrArray VoidPtrAdder(const PtrArray& a, const PtrArray& b);
int AppendPtrArrayToDatabase(PtrArray& entities, AcDbObjectIdArray& ids);
void DeleteUnDatabasePtrArr(PtrArray& entities);
void DeleteUnDatabasePtrArr(CurveArray& curves);
void DeleteDatabasePtrArr(PtrArray& entities);
void CloseEntityPtrArr(PtrArray& entities);
void FreePtrArr(PtrArray& blocks);

// ---- highlighting, erasing, hiding ----
void HighLight(const AcDbObjectIdArray& ids, bool on);
void GripHighLight(const AcDbObjectIdArray& ids, bool on);
int DeleteObjectIdArr(AcDbObjectIdArray& ids);
int DeleteObjectId(const AcDbObjectId& id);
void HideEntity(const ads_name ss);
void ShowEntity(const AcDbObjectIdArray& ids);
int AddToMSpace(AcDbEntity* entity, AcDbObjectId& id);
// The replacement takes the old entity's place (id, extended data, extension dictionary); on
// eObjectToBeDeleted the old one is deleted and `old` points to the replacement, left open.
Acad::ErrorStatus ReplaceEntity(AcDbEntity*& old, AcDbEntity* replacement);

// ---- printing ----
void Print_Pt(const AcGePoint3d& p);
void Print_Matrix(AcGeMatrix3d& m);
void Print_Name(const AcDbObjectId& id);

// ---- geometry and coordinates ----
int IsInsideCurve(const AcDbCurve* curve, const AcGePoint3d& p);
int Point_in_curve(const AcDbObjectId& curve, const AcGePoint3d& p);
int Point_On_Curve(const AcDbCurve* curve, const AcGePoint3d& p);
AcGePoint2d Convert(const AcGePoint3d& p);
void Ucs2Wcs(std::vector<AcGePoint3d>& points);
void Wcs2Ucs(std::vector<AcGePoint3d>& points);
void Ucs2Wcs(std::vector<AcGePoint2d>& points);
void Wcs2Ucs(std::vector<AcGePoint2d>& points);
AcGePoint3d UcsToPsdcs(const AcGePoint3d& p);

// ---- the view ----
void Get_ScreenSize(AcGePoint3d& lowerLeft, AcGePoint3d& upperRight);
void GetCurrentViewPos(AcGePoint3d& lowerLeft, AcGePoint3d& upperRight);
void Arx_Zoom(AcGePoint3d& p1, AcGePoint3d& p2);
void Arx_ZoomEx(AcGePoint3d& p1, AcGePoint3d& p2);

// ---- picks ----
AcDbObjectId EntSelObjX(const std::string& prompt, const std::vector<AcRxClass*>& classes,
                        const std::string& wrongType, const AcDbObjectIdArray& excluded);
void SendCommandToAutoCAD(const std::string& command, bool flag);

// ---- layers and line types ----
int LinetypeId(std::string& name, AcDbObjectId& id);
int LoadLinetype(std::string& name);
int SetCurLayer(const std::string& name);
int CreateLayer(const std::string& name, const std::string& linetype, unsigned colourIndex, int updateExisting,
                int makeCurrent);
std::string GetLayerNameFromID(const AcDbObjectId& id);

// ---- text styles ----
int SetCurTextStyle(const std::string& name);
int GetTextStyleID(const std::string& name, AcDbObjectId& id);
int GetTextStyleScale(const std::string& name, double& widthFactor);
int CreateTextStyle(const std::string& name, const std::string& fontFile, const std::string& bigFontFile,
                    int checkFiles, double height, double widthFactor, int updateExisting, int ignored);
Acad::ErrorStatus GetAllTextStyle(StringArray& names, AcDbDatabase* db);
std::string GetStyleNameFromID(const AcDbObjectId& id);

// ---- dimension styles ----
int CreateDimstyle(const std::string& name, const std::string& textStyle, const std::string& arrowBlock, double scale,
                   double textSize, double linearFactor);
int ModifyDimstyle(const std::string& name, const std::string& textStyle, const std::string& arrowBlock, double scale,
                   double textSize, double linearFactor);
int SetCurrentDimstyle(const std::string& name);
AcDbObjectId GetDimensionID(const std::string& name);
Acad::ErrorStatus GetAllDimStyle(StringArray& names, AcDbDatabase* db);
std::string GetDimensionTextString(const AcDbObjectId& blockId);

// ---- extension records and groups ----
int CreateXRecord(AcDbObject* entity, const std::string& key, const resbuf* data, int replace);
int CreateGroup(const std::string& description, const std::string& name, const AcDbObjectId& entity,
                AcDbObjectId& groupId, int selectable);
int CreateGroup(const std::string& description, const std::string& name, const AcDbObjectIdArray& ids,
                AcDbObjectId& groupId, int selectable);
void CreateNewGroupN(const char* description, const char* namePrefix, const AcDbObjectIdArray& ids, int selectable);
AcDbObjectId GetGroupName(const AcDbObject* object, const std::string& namePrefix);
void ChangeGroupName(AcDbGroup* group);
AcDbGroup* GetGroupFromObject(const AcDbObject* object);

// ---- texts ----
int Create_Text(const std::string& layer, const std::string& textStyle, const std::string& alignment,
                const std::string& text, const AcGePoint3d& point, double rotation, double height, double heightFactor,
                AcDbObjectId& id);
AcDbObject* SelectEntity(AcDbObjectId& id, AcDb::OpenMode mode, int wantGroup);
Acad::ErrorStatus GetAllText(AcDbGroup* group, StringArray& lines, double& height, std::string& styleName);
Acad::ErrorStatus GetTextBox(const AcDbText* text, AcGePoint3d& min, AcGePoint3d& max);
Acad::ErrorStatus GetTextBox(const AcDbObjectId& textId, AcGePoint3d& min, AcGePoint3d& max);
Acad::ErrorStatus GetTextBox(const AcDbObjectId& textId, std::vector<AcGePoint3d>& corners);
void GetTextBox(const AcDbText* text, std::vector<AcGePoint3d>& corners);
Acad::ErrorStatus GetMTextBox(const AcDbMText* text, std::vector<AcGePoint3d>& corners);

}  // namespace LWRAPI
