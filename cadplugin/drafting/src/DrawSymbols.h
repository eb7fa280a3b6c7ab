// Drafting symbols of facade details drawn from picked points: the setting block (cushion), the
// fire-proof rock wool band, the section cut mark and the weld seam.
#pragma once

class CDrawCushion {
 public:
  virtual ~CDrawCushion() = default;
  void Draw();
};

class CDrawFHM {
 public:
  virtual ~CDrawFHM() = default;
  void Draw();

 private:
  double m_length = 0, m_height = 0;
  double m_base[3] = {0, 0, 0}, m_direction[3] = {0, 0, 0};
};

class CDrawSectionSymbol {
 public:
  virtual ~CDrawSectionSymbol() = default;
  void Draw();
};

class CDrawWelding {
 public:
  virtual ~CDrawWelding() = default;
  void Draw();
};

namespace linewright {
void cmdDrawCushion();
void cmdDrawFireWool();
void cmdDrawSectionMark();
void cmdDrawWeld();
}  // namespace linewright
