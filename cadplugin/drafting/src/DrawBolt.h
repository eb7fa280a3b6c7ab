// Bolts, nuts and washers of the common metric sizes, drawn from a dialog as the screws are:
// the outline built at the origin, scaled and turned as asked, inserted as a block (or as loose
// entities) and dragged into place.
#pragma once

#include <string>
#include <vector>

#include "arx/AcDbEntities.h"
#include "arx/AcEdModule.h"

// What can be drawn; the values are the dialog's control ids.
enum class BoltPart {
  kNone = 0,
  kFullThread = 295,
  kPartThread = 300,
  kHead = 297,
  kShankEnd = 294,
  kNut = 298,
  kSpringWasher = 299,
  kFlatWasher = 296,
};

struct BoltSettings {
  BoltPart part = BoltPart::kFullThread;
  std::string size = "M12";
  double length = 120, scale = 1, angleDegrees = 0;
  bool centreLine = true, asBlock = true;
};

// The outline at the origin: a bolt stands on its end with the underside of its head at y = L;
// a nut or washer lies on its bearing face at y = 0; the head and the shank end are seen along
// the axis, centred on the origin. False (nothing appended) when the size has no dimensions for
// that part in the tables. `base` gets the point the drag holds it by.
bool BuildBoltOutline(const BoltSettings& s, std::vector<AcDbEntity*>& out, AcGePoint3d& base);
const std::vector<std::string>& BoltSizeNames();

class CDlg_DrawBolt : public AcEdModalDialog {
 public:
  CDlg_DrawBolt();
  const BoltSettings& Settings() const { return m_s; }

 protected:
  void onInitDialog() override;
  void onUpdate() override;
  bool onOk() override;

 private:
  void pickAngle();
  BoltSettings m_s;
};

namespace linewright {
void cmdDrawBolt();
}
