#pragma once
// The text commands of the toolkit that work straight on the drawing.
#include <string>

#include "arx/AcDbEntities.h"

namespace linewright {
// The five text commands of the toolkit's command group; each keeps nothing between runs but
// what the drawing and the settings hold.
class CTextTool {
 public:
  static void ParallelText();     // PARATEXT
  static void FindReplaceText();  // XFINDTEXT
  static void SameHeight();       // SAMEHEIGHT
  static void ExplodeText();      // EXPLODETEXT
  static void RestoreText();      // RESTORETEXT
  // The marker of an exploded text's block: the data under the key in the object's extension
  // dictionary, replacing what is there when asked; 1, or 0 on failure. The kit's XRecord
  // writer does it (LWRAPI::CreateXRecord).
  static int WriteMarkerXRecord(AcDbObject* object, const std::string& key, const resbuf* data, int replace);
};
}  // namespace linewright

namespace linewright::text {
// The height SAMEHEIGHT proposes next: 0 until the first run takes one; kept between runs.
double& rememberedHeight();
// Drags texts just written into place from base ("文本插入点 [S设置基点]<退出>: "; S picks a new
// base point and the drag goes on). RTNORM when placed; otherwise the texts are to be undone.
int dragTextsIntoPlace(const AcDbObjectIdArray& ids, const AcGePoint3d& base);
}  // namespace linewright::text
