#pragma once
// The window's DC as the rich text control's layout needs it: the layout it makes is the one the
// window's own DC makes, measure for measure, at a part of the cost (LayoutDC.cpp says how).
#include <wx/dc.h>
#include <wx/dcclient.h>

namespace linewright::richedit {

class LayoutDC : public wxDC {
 public:
  // The DC lays out for |window| with the state of |like| (its font, scale and origins).
  LayoutDC(const wxWindowDC& window, wxDC& like);
  // Whether the font's ideographs are measured by their advances: false once a piece of the
  // font measured so differed from the toolkit's own measure, and for a font not used yet.
  bool MeasuresIdeographsAlone(const wxFont& font) const;
};

}  // namespace linewright::richedit
