// The drawing title: the title text, an optional scale text beside it, a thick underline with an
// optional thin second one and an optional remark below, filled in by a dialog and dragged into
// place. The dialog remembers its texts, heights and choices in the application profile.
#pragma once

#include <string>
#include <vector>

#include "arx/AcEdModule.h"

// What the dialog holds; the texts as typed.
struct TitleSettings {
  std::string title, scale, remark;
  std::string titleHeight, scaleHeight, remarkHeight;
  std::string style;
  bool withScale = false, withRemark = false, doubleLine = false;
  // The title, the scale and remark where they are drawn, and all three heights above zero.
  bool canDraw() const;
};

// The last texts of a history box, most recent first, kept in the profile as <prefix>0 .. 5.
class CHistoryCombo {
 public:
  static constexpr int kMaxEntries = 6;
  static std::vector<std::string> LoadEntries(const std::string& section, const std::string& prefix);
  // The current text goes first; an equal older entry is dropped.
  static void SaveEntries(const std::string& section, const std::string& prefix, const std::string& current);
};

class CDrawingTitle : public AcEdModalDialog {
 public:
  CDrawingTitle();
  const TitleSettings& Settings() const { return m_s; }
  // Draws the title at the origin and drags it; true when placed, otherwise everything it drew
  // is erased.
  bool DrawTitle();

 protected:
  void onInitDialog() override;
  void onUpdate() override;
  bool canOk() const override;
  bool onOk() override;

 private:
  TitleSettings current() const;
  TitleSettings m_s;
  std::vector<std::string> m_styles;
};

namespace linewright {
void cmdDrawTitle();
}
