/*
 * Places a note with a leader in model space and lets the user drag it into position. Run asks for
 * the settings and the start point, BuildLeader creates both objects with a provisional end point,
 * and the jig then pairs sampler, which stores the cursor in m_end, with update, which moves the
 * text and makes the leader follow. From BuildLeader to the end of Run the text stays open for
 * read in m_text, while the leader is closed and reached through m_leaderId.
 */
#include "LeaderText.h"

#include <cmath>

#include "SysVarGuard.h"
#include "ElevInfoDialog.h"
#include "LineKit.h"

bool CDrawLeadText::BuildLeader(const std::vector<std::string>& lines, const std::string&, const std::string& dimStyle) {
  // The note goes on the current layer, as every command's objects do.
  auto* leader = new AcDbLeader;
  leader->setDatabaseDefaults();
  leader->appendVertex(m_start);
  const AcDbObjectId styleId = LWRAPI::GetDimensionID(dimStyle);
  leader->setDimensionStyle(styleId);
  // The drawing's annotation scale (DIMSCALE), as the host's dimensions take it: kept as the
  // leader's override where the style has another.
  const AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  const double annotation = db ? const_cast<AcDbDatabase*>(db)->dimVars().dimscale : 0;
  if (annotation > 0 && std::fabs(annotation - leader->dimscale()) > 1e-9 * annotation) {
    // Group 1070 names the overridden dimension variable by its DXF code, 40 for DIMSCALE, and
    // 1040 carries its value. The list stays ours after setXData, so it is released here.
    resbuf* x = acutBuildList(1001, "ACAD", 1000, "DSTYLE", 1002, "{", 1070, 40, 1040, annotation, 1002, "}", 0);
    leader->setXData(x);
    acutRelRb(x);
  }
  // Read after the override is written, so that arrow, gaps and text height share the leader's
  // final scale.
  const double scale = leader->dimscale();
  const double arrow = leader->dimasz(), gap = leader->dimgap();
  double textHeight = ArxDimVars().dimtxt;
  if (const auto* rec = styleId.isNull() ? nullptr
                                         : AcDbDimStyleTableRecord::cast(styleId.database()->peek(styleId.handle())))
    textHeight = rec->dimtxt;
  // Offsets in drawing units: an arrow size of 2.5 at scale 10 gives 25.
  m_arrow = AcGeVector3d(arrow * scale, 0, 0);
  m_hGap = AcGeVector3d(gap * scale, 0, 0);
  m_vGap = AcGeVector3d(0, gap * scale, 0);
  m_end = m_start + m_arrow;
  leader->appendVertex(m_end);

  std::string contents;
  for (size_t i = 0; i < lines.size(); ++i) contents += (i ? "\\P" : "") + lines[i];
  auto* text = new AcDbMText;
  text->setDatabaseDefaults();
  text->setContents(contents.c_str());
  text->setTextHeight(textHeight * scale);
  text->setAttachment(AcDbMText::kBottomLeft);
  text->setWidth(0);
  AcDbObjectId textId;
  // Until the add succeeds, both objects belong to this method and must be deleted here.
  if (!LWRAPI::AddToMSpace(text, textId)) {
    delete text;
    delete leader;
    return false;
  }
  text->setLocation(m_start + m_arrow + m_hGap + m_vGap);
  text->close();
  // The text is already in the drawing and closed, so a failure here erases it by id.
  if (!LWRAPI::AddToMSpace(leader, m_leaderId)) {
    delete leader;
    LWRAPI::DeleteObjectId(textId);
    return false;
  }
  leader->attachAnnotation(textId);
  leader->evaluateLeader();
  leader->downgradeOpen();
  leader->close();
  AcDbEntity* e = nullptr;
  if (acdbOpenAcDbEntity(e, textId, AcDb::kForRead) != Acad::eOk) return false;
  m_text = AcDbMText::cast(e);
  return m_text != nullptr;
}

AcEdJig::DragStatus CDrawLeadText::sampler() {
  setUserInputControls(UserInputControls(kNullResponseAccepted | kNoZeroResponseAccepted |
                                         kNoNegativeResponseAccepted | kAccept3dCoordinates));
  // The end point is placed freely: running object snaps would pull it onto the detail's lines.
  SysVarGuard snaps("OSMODE");
  snaps.set(0);
  AcGePoint3d p;
  const DragStatus status = acquirePoint(p);
  if (status == kNormal) {
    // An end on the start point would leave the leader without length; an unmoved cursor needs no
    // redraw.
    if (p.isEqualTo(m_start) || p.isEqualTo(m_end)) return kNoChange;
    m_end = p;
  }
  return status;
}

bool CDrawLeadText::update() {
  if (!m_text || m_text->upgradeOpen() != Acad::eOk) return true;
  // The text stays on the side of the end point away from the start point.
  if (m_start.x <= m_end.x) {
    m_text->setAttachment(AcDbMText::kBottomLeft);
    m_text->setLocation(m_end + m_arrow + m_hGap + m_vGap);
  } else {
    // With the end left of the start, the offsets are mirrored: end x -50, arrow 25 and gap 6 put
    // the text's right edge at -81.
    m_text->setAttachment(AcDbMText::kBottomRight);
    m_text->setLocation(m_end - m_arrow - m_hGap + m_vGap);
  }
  m_text->downgradeOpen();
  AcDbLeader* leader = nullptr;
  if (acdbOpenObject(leader, m_leaderId, AcDb::kForWrite) == Acad::eOk) {
    // Evaluated after the text has moved, because the leader takes its end from the attached text.
    leader->evaluateLeader();
    leader->close();
  }
  return true;
}

AcDbEntity* CDrawLeadText::entity() const { return m_text; }

void CDrawLeadText::Run() {
  // Ended without a leader, the drawing is as it was, the dialog's text style included.
  CommandStep step;
  CDlg_ElevInfo dialog("引出文本参数设置");
  if (dialog.doModal() != kArxIdOk) return;
  ads_point p;
  if (acedGetPoint(nullptr, "\n引出点起点: ", p) != RTNORM) return;
  m_start = AcGePoint3d(p[0], p[1], p[2]);
  if (!BuildLeader(dialog.m_lines, dialog.m_textStyle, dialog.m_dimStyle)) {
    if (m_text) m_text->close();
    return;
  }
  setDispPrompt("\n选择引出线终点 <取消>: ");
  // Enter gives a null response, not kNormal, so it cancels just as Escape does.
  if (drag() != kNormal) {
    if (m_text->upgradeOpen() == Acad::eOk) m_text->erase();
    m_text->close();
    LWRAPI::DeleteObjectId(m_leaderId);
    return;
  }
  m_text->close();
  step.keep();
}

namespace linewright {

void cmdLeaderText() { CDrawLeadText().Run(); }

}  // namespace linewright
