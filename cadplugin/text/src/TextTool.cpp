/*
 * Turns a picked text to run along a curve or at a typed angle and drags it into place, and gives
 * selected texts one common height. The first command works inside a transaction: it rotates the
 * text, measures the turned box, hands the text to dragTextsIntoPlace and commits only when that
 * returns RTNORM. The second writes straight to the texts and keeps the accepted height in
 * rememberedHeight, to propose it on the next run.
 */
#include "TextTool.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "LineKit.h"
#include "DragEntity.h"
#include "arx/AcEd.h"

namespace linewright {

int text::dragTextsIntoPlace(const AcDbObjectIdArray& ids, const AcGePoint3d& base) {
  CDragEntity drag(0);
  drag.SetBasePoint(base);
  drag.SetEntities(ids);
  drag.SetKeywords("S", 0);
  drag.SetPrompt("\n文本插入点 [S设置基点]<退出>: ");
  int rc = drag.Drag();
  // A return of 1 is the request for a new base point and starts another round of dragging. If the
  // pick of that point fails, rc is still 1, so the caller gets something other than RTNORM and
  // undoes its texts.
  while (rc == 1) {
    if (drag.PickNewBasePoint("\n新的基点: ", 1) != RTNORM) break;
    rc = drag.Drag();
  }
  return rc;
}

namespace text {
// Handed out by reference, so that sameHeight and the test fixture's reset to 0 act on the same
// static.
double& rememberedHeight() {
  static double h = 0;
  return h;
}
}  // namespace text

namespace {

// Picks until a single-line text is picked; other entities are refused, empty space asks again.
int EntSelText(const char* prompt, AcDbObjectId& id) {
  for (;;) {
    ads_name en;
    ads_point pt;
    int rc = EntSelWithTrack(prompt, en, pt);
    if (rc == RTNONE) continue;
    if (rc != RTNORM) return rc;
    // From here on RTNORM can come with a null id, when the pick cannot be resolved or opened, so
    // the caller has to test isNull as well as the return code.
    id = AcDbObjectId();
    if (acdbGetObjectId(id, en) != Acad::eOk) return RTNORM;
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) {
      id = AcDbObjectId();
      return RTNORM;
    }
    bool isText = AcDbText::cast(e) != nullptr;
    e->close();
    if (isText) return RTNORM;
    acutPrintf("*所选不是文本实体*");
  }
}

// The direction the text is to take: RTNORM with the angle, anything else ends the command.
int askDirection(double& angle) {
  for (;;) {
    acedInitGet(0, "Angle");
    ads_name en;
    ads_point pt;
    int rc = EntSelWithTrack("\n选取一条平行线 [A输入角度]<水平>: ", en, pt);
    if (rc == RTNONE) continue;
    if (rc == RTERROR) {
      angle = 0;
      return RTNORM;
    }
    if (rc == RTKWORD) return acedGetAngle(nullptr, "\n输入角度: ", &angle) == RTNORM ? RTNORM : RTCAN;
    if (rc != RTNORM) return rc;
    AcDbObjectId id;
    AcDbEntity* e = nullptr;
    if (acdbGetObjectId(id, en) != Acad::eOk || acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return RTERROR;
    const auto* curve = AcDbCurve::cast(e);
    if (!curve) {
      e->close();
      acutPrintf("*所选不是线类型*");
      continue;
    }
    ads_point w;
    // The pick comes in user coordinates, while the curve is asked in world coordinates.
    acdbUcs2Wcs(pt, w, false);
    AcGePoint3d closest;
    AcGeVector3d d;
    // The derivative is taken at the point nearest the pick, so on a circle the text follows the
    // tangent there.
    bool ok = curve->getClosestPointTo({w[0], w[1], w[2]}, closest, false) == Acad::eOk &&
              curve->getFirstDeriv(closest, d) == Acad::eOk;
    e->close();
    if (!ok) return RTERROR;
    // The direction in which the curve was drawn counts: a line from (10,10) to (0,0) has a
    // derivative pointing to (-1,-1), atan2 gives -135 degrees, and the added full turn makes it
    // 225.
    angle = std::atan2(d.y, d.x);
    if (angle < 0) angle += 2 * M_PI;
    return RTNORM;
  }
}

void parallelText() {
  AcDbObjectId textId;
  if (EntSelText("\n选取要处理的文字<退出>: ", textId) != RTNORM || textId.isNull()) return;
  double angle = 0;
  if (askDirection(angle) != RTNORM) return;

  AcDbTransactionManager* tm = acdbCurDwg()->transactionManager();
  tm->startTransaction();
  AcDbText* text = nullptr;
  if (acdbOpenObject(text, textId, AcDb::kForWrite) != Acad::eOk) {
    tm->abortTransaction();
    return;
  }
  text->setRotation(angle);
  text->close();
  // Measured only after the rotation is written and the text closed, so the corners are those of
  // the turned text. Corners 0 and 3 give the base point, hence the test for four.
  std::vector<AcGePoint3d> box;
  if (LWRAPI::GetTextBox(textId, box) != Acad::eOk || box.size() < 4) {
    acutPrintf("\n取文字外框错误");
    tm->abortTransaction();
    return;
  }
  // The base point lies a third of the text's height below its lower-left corner, across the
  // text, so that the text is placed by where its underline would run.
  AcGePoint3d base = box[0] - (box[3] - box[0]) / 3.0;
  const int rc = text::dragTextsIntoPlace({textId}, base);
  // Aborting takes back the rotation along with the drag.
  if (rc == RTNORM) {
    tm->endTransaction();
  } else {
    acedRedraw(nullptr, 1);
    tm->abortTransaction();
  }
}

void sameHeight() {
  const char* prompts[] = {"\n选择文字: ", "过滤出"};
  resbuf* filter = acutBuildList(RTDXF0, "TEXT", RTNONE);
  ads_name ss;
  int rc = acedSSGet(":$", prompts, nullptr, filter, ss);
  acutRelRb(filter);
  if (rc != RTNORM) return;
  AcDbObjectIdArray ids;
  LWRAPI::GetObjectIdArrFromSSet(ss, ids);
  acedSSFree(ss);
  if (ids.empty()) return;

  double& remembered = text::rememberedHeight();
  // 0 means that no height has been taken yet: the first selected text's own is proposed, or 3
  // when it cannot be opened.
  if (remembered == 0) {
    AcDbText* first = nullptr;
    remembered = 3.0;
    if (acdbOpenObject(first, ids.front(), AcDb::kForRead) == Acad::eOk) {
      remembered = first->height();
      first->close();
    }
  }
  double height = 0;
  for (;;) {
    char prompt[128];
    std::snprintf(prompt, sizeof prompt, "\n输入新的字高<%g>: ", remembered);
    rc = acedGetReal(prompt, &height);
    // Enter takes the proposed height without the range test below; a typed height must be greater
    // than 0.001.
    if (rc == RTNONE) {
      height = remembered;
      break;
    }
    if (rc != RTNORM) return;
    if (height > 0.001) break;
    acutPrintf("\n*字高太小*");
  }
  remembered = height;
  // No text is changed before this point, so a cancel at the prompt leaves the drawing as it was.
  // A text that cannot be opened keeps its height.
  for (const auto& id : ids) {
    AcDbText* t = nullptr;
    if (acdbOpenObject(t, id, AcDb::kForWrite) != Acad::eOk) continue;
    t->setHeight(height);
    t->close();
  }
}

}  // namespace

void CTextTool::ParallelText() { parallelText(); }
void CTextTool::SameHeight() { sameHeight(); }

}  // namespace linewright
