// DLTEXT: a leader text (引出文本) — a leader from a picked point to a paragraph text of the
// dialog's lines, dragged into place; the text stays on the side away from the arrow.
#pragma once

#include <string>
#include <vector>

#include "arx/AcEdJig.h"

class CDrawLeadText : public AcEdJig {
public:
  ~CDrawLeadText() override = default;

  void Run();
  // Leader and text into model space at the start point; the text is left open for read.
  bool BuildLeader(const std::vector<std::string>& lines, const std::string& textStyle, const std::string& dimStyle);

  DragStatus sampler() override;
  bool update() override;
  AcDbEntity* entity() const override;

  AcGePoint3d m_start, m_end;
  AcGeVector3d m_arrow, m_hGap, m_vGap;

private:
  AcDbMText* m_text = nullptr;
  AcDbObjectId m_leaderId;
};

namespace linewright {
void cmdLeaderText();
}
