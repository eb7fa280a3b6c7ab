#include "LayoutDC.h"

#include <dlfcn.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/dcgraph.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>

namespace linewright::richedit {

namespace {

// The layout asks for the resolution several times a paragraph (every indent and box it
// converts, every font it sets), and on GTK the window's DC answers each time with a round trip
// to the X server: a document of a few thousand paragraphs took seconds to lay out waiting on
// the display. Text is measured by the same cairo context a window's DC has, so the layout is
// the one the window's DC makes; its fonts take the control's resolution (GetDPI), also asked
// once.
//
// The layout also measures one character for every piece of text it places (the line's height
// and descent, with the piece's font), each measure a new text layout of the font: a character's
// extent is kept per font for the layout. And it measures every piece's partial extents (where
// each character ends), which shapes the piece's text anew. Ideographs are shaped alone, each
// its own cluster with its font's advance, whatever stands beside it: their partial extents are
// the sums of their advances, taken in the text layout's own units and rounded to pixels as the
// toolkit rounds the sums, so they come out as the toolkit's own measure does. Each advance is
// measured once per font for the layout, the first pieces of every font are measured both ways
// as well, and a font whose pieces differ (one that shapes its ideographs together) has its
// text measured whole from then on.
//
// A font is known by its text layout's description, which the raised and lowered pieces share
// although the control makes their font anew for every piece; a layout uses a few fonts, the
// entries of more pass through.

bool IsIdeograph(wxUniChar c) {
  const auto v = c.GetValue();
  return (v >= 0x3400 && v <= 0x4DBF) || (v >= 0x4E00 && v <= 0x9FFF) || (v >= 0xF900 && v <= 0xFAFF) ||
         (v >= 0x20000 && v <= 0x3134F);
}

// The factor by which the toolkit's cairo context scales every font it measures (the desktop's
// font resolution against 96 dpi), read as that context reads it when it is made; the library
// that answers is loaded with the toolkit already.
float FontScalingFactor() {
  using ScreenFn = void* (*)();
  using ResolutionFn = double (*)(void*);
  static const auto functions = []() -> std::pair<ScreenFn, ResolutionFn> {
    void* gdk = dlopen("libgdk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!gdk) return {nullptr, nullptr};
    auto screen = reinterpret_cast<ScreenFn>(dlsym(gdk, "gdk_screen_get_default"));
    auto resolution = reinterpret_cast<ResolutionFn>(dlsym(gdk, "gdk_screen_get_resolution"));
    return {screen, resolution};
  }();
  void* screen = functions.first && functions.second ? functions.first() : nullptr;
  return screen ? float(functions.second(screen) / 96.0) : 1.0f;
}

struct DescriptionFree {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

class LayoutImpl : public wxGCDCImpl {
 public:
  LayoutImpl(wxDC* owner, const wxWindowDC& window, wxSize ppi)
      : wxGCDCImpl(owner, window), ppi_(ppi), scaling_(FontScalingFactor()) {}
  wxSize GetPPI() const override { return ppi_; }
  // Measures are in the scale's units.
  void SetUserScale(double x, double y) override {
    fonts_.clear();
    wxGCDCImpl::SetUserScale(x, y);
  }
  void SetLogicalScale(double x, double y) override {
    fonts_.clear();
    wxGCDCImpl::SetLogicalScale(x, y);
  }

  void DoGetTextExtent(const wxString& text, wxCoord* x, wxCoord* y, wxCoord* descent, wxCoord* leading,
                       const wxFont* font) const override {
    const wxFont& measured = font && font->IsOk() ? *font : m_font;
    if (text.length() != 1 || !measured.IsOk()) return wxGCDCImpl::DoGetTextExtent(text, x, y, descent, leading, font);
    FontMeasures& f = MeasuresOf(measured);
    auto known = std::find_if(f.characters.begin(), f.characters.end(),
                              [c = text[0].GetValue()](const Extent& e) { return e.c == c; });
    if (known == f.characters.end()) {
      Extent e;
      e.c = text[0].GetValue();
      wxGCDCImpl::DoGetTextExtent(text, &e.x, &e.y, &e.descent, &e.leading, font);
      known = f.characters.insert(f.characters.end(), e);
    }
    if (x) *x = known->x;
    if (y) *y = known->y;
    if (descent) *descent = known->descent;
    if (leading) *leading = known->leading;
  }

  bool MeasuresAlone(const wxFont& font) const {
    const FontMeasures* f = font.IsOk() ? Find(font) : nullptr;
    return f && !f->contextual && !f->advances.empty();
  }

  bool DoGetPartialTextExtents(const wxString& text, wxArrayInt& widths) const override {
    if (text.empty() || !m_font.IsOk() || !std::all_of(text.begin(), text.end(), IsIdeograph))
      return wxGCDCImpl::DoGetPartialTextExtents(text, widths);
    FontMeasures& f = MeasuresOf(m_font);
    if (f.contextual || !MeasureAdvances(f, text)) return wxGCDCImpl::DoGetPartialTextExtents(text, widths);
    widths.Clear();
    widths.Alloc(text.length());
    int sum = 0;
    for (wxUniChar c : text) widths.Add(PANGO_PIXELS(sum += f.advances[c.GetValue()]));
    if (f.checked < kChecked) {
      wxArrayInt whole;
      wxGCDCImpl::DoGetPartialTextExtents(text, whole);
      bool same = whole.GetCount() == widths.GetCount();
      for (size_t i = 0; same && i < whole.GetCount(); ++i) same = whole[i] == widths[i];
      if (!same) {
        f.contextual = true;
        widths = whole;
      }
      ++f.checked;
    }
    return true;
  }

 private:
  struct Extent {
    wxUniChar::value_type c = 0;
    wxCoord x = 0, y = 0, descent = 0, leading = 0;
  };
  static constexpr int kChecked = 4;  // pieces of a font measured both ways
  struct FontMeasures {
    std::unique_ptr<PangoFontDescription, DescriptionFree> description;
    guint hash = 0;
    std::vector<Extent> characters;                           // the few the layout asks for alone
    std::unordered_map<wxUniChar::value_type, int> advances;  // ideographs', in Pango units
    int checked = 0;
    bool contextual = false;
  };
  static constexpr std::size_t kFonts = 16;

  FontMeasures* Find(const wxFont& font) const {
    const PangoFontDescription* d = font.GetNativeFontInfo()->description;
    const guint hash = pango_font_description_hash(d);
    for (auto& f : fonts_)
      if (f->hash == hash && pango_font_description_equal(f->description.get(), d)) return f.get();
    return nullptr;
  }
  FontMeasures& MeasuresOf(const wxFont& font) const {
    if (FontMeasures* known = Find(font)) return *known;
    const PangoFontDescription* d = font.GetNativeFontInfo()->description;
    if (fonts_.size() == kFonts) fonts_.erase(fonts_.begin());
    auto& f = *fonts_.emplace_back(std::make_unique<FontMeasures>());
    f.description.reset(pango_font_description_copy(d));
    f.hash = pango_font_description_hash(d);
    return f;
  }

  // The advances of the text's ideographs not yet known in the DC's font, measured together as
  // the toolkit's cairo context measures text: one cluster for each, where it starts. False
  // when the text layout took them otherwise.
  bool MeasureAdvances(FontMeasures& f, const wxString& text) const {
    wxString unknown;
    for (wxUniChar c : text)
      if (!f.advances.count(c.GetValue()) && unknown.find(c) == wxString::npos) unknown += c;
    if (unknown.empty()) return true;
    wxGraphicsContext* gc = GetGraphicsContext();
    auto* cairo = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (!cairo) return false;
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    const wxFont scaled = scaling_ == 1.0f ? m_font : m_font.Scaled(scaling_);
    pango_layout_set_font_description(layout, scaled.GetNativeFontInfo()->description);
    const wxScopedCharBuffer utf8 = unknown.utf8_str();
    pango_layout_set_text(layout, utf8.data(), int(utf8.length()));
    std::vector<int> found;
    found.reserve(unknown.length());
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int start = 0;
    bool apart = true;
    do {
      if (found.size() == unknown.length() || pango_layout_iter_get_index(iter) != start) {
        apart = false;
        break;
      }
      PangoRectangle logical;
      pango_layout_iter_get_cluster_extents(iter, nullptr, &logical);
      start += unknown[found.size()].GetValue() < 0x10000 ? 3 : 4;  // the ideograph's UTF-8 bytes
      found.push_back(logical.width);
    } while (pango_layout_iter_next_cluster(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    if (!apart || found.size() != unknown.length()) return false;
    for (size_t i = 0; i < found.size(); ++i) f.advances[unknown[i].GetValue()] = found[i];
    return true;
  }

  wxSize ppi_;
  float scaling_;
  mutable std::vector<std::unique_ptr<FontMeasures>> fonts_;
};

}  // namespace

bool LayoutDC::MeasuresIdeographsAlone(const wxFont& font) const {
  return static_cast<const LayoutImpl*>(GetImpl())->MeasuresAlone(font);
}

LayoutDC::LayoutDC(const wxWindowDC& window, wxDC& like) : wxDC(new LayoutImpl(this, window, like.GetPPI())) {
  SetFont(like.GetFont());
  double x = 1, y = 1;
  like.GetUserScale(&x, &y);
  SetUserScale(x, y);
  wxCoord lx = 0, ly = 0;
  like.GetLogicalOrigin(&lx, &ly);
  SetLogicalOrigin(lx, ly);
  const wxPoint device = like.GetDeviceOrigin();
  SetDeviceOrigin(device.x, device.y);
}

}  // namespace linewright::richedit
