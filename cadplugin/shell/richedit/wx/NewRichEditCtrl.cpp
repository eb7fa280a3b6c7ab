#include "NewRichEditCtrl.h"

#include "LayoutDC.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/module.h>
#include <wx/utils.h>

namespace linewright::richedit {

namespace {

wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

constexpr int kEffects = wxTEXT_ATTR_EFFECT_SUPERSCRIPT | wxTEXT_ATTR_EFFECT_SUBSCRIPT | wxTEXT_ATTR_EFFECT_STRIKETHROUGH;

// The library's start-up object when InitRichEdit ran it.
wxModule* g_richTextModule = nullptr;

// The pieces a paragraph has before it is laid out in batches, and the pieces of a batch.
constexpr size_t kLongParagraph = 1000, kBatch = 64;

// A paragraph of many pieces, laid out in batches.
class LongParagraph : public wxRichTextParagraph {
 public:
  explicit LongParagraph(const wxRichTextParagraph& p) : wxRichTextParagraph(p) {}
  wxRichTextObject* Clone() const override { return new LongParagraph(*this); }
  bool Layout(wxDC& dc, wxRichTextDrawingContext& context, const wxRect& rect, const wxRect& parentRect,
              int style) override {
    return LayoutInBatches(*this, dc, context, rect, parentRect, style, kBatch) ||
           wxRichTextParagraph::Layout(dc, context, rect, parentRect, style);
  }
};

// The buffer's long paragraphs become LongParagraphs before a layout, with the lines they had;
// the paragraphs they replace are handed to |replaced|, since whoever asked for the layout may
// still hold one.
void MarkLongParagraphs(wxRichTextParagraphLayoutBox& box, std::vector<std::unique_ptr<wxRichTextObject>>& replaced) {
  for (auto node = box.GetChildren().GetFirst(); node; node = node->GetNext()) {
    auto* para = wxDynamicCast(node->GetData(), wxRichTextParagraph);
    if (!para || para->GetChildCount() < kLongParagraph || dynamic_cast<LongParagraph*>(para)) continue;
    auto* long_ = new LongParagraph(*para);
    long_->SetParent(para->GetParent());
    const wxRichTextLineVector& lines = para->GetLines();
    for (size_t i = 0; i < lines.size(); ++i) {
      wxRichTextLine* l = long_->AllocateLine(int(i));
      l->SetRange(lines[i]->GetRange());
      l->SetPosition(lines[i]->GetPosition());
      l->SetSize(lines[i]->GetSize());
      l->SetDescent(lines[i]->GetDescent());
    }
    long_->ClearUnusedLines(int(lines.size()));
    long_->SetCachedSize(para->GetCachedSize());
    long_->SetMinSize(para->GetMinSize());
    long_->SetMaxSize(para->GetMaxSize());
    node->SetData(long_);
    replaced.emplace_back(para);
  }
}

}  // namespace

bool LayoutInBatches(wxRichTextParagraph& para, wxDC& dc, wxRichTextDrawingContext& context, const wxRect& rect,
                     const wxRect& parentRect, int style, size_t pieces) {
  wxRichTextObjectList& list = para.GetChildren();
  if (pieces < 2 || list.GetCount() < 2 * pieces) return false;
  std::vector<wxRichTextObject*> kids;
  kids.reserve(list.GetCount());
  for (auto node = list.GetFirst(); node; node = node->GetNext()) {
    wxRichTextObject* o = node->GetData();
    if (!wxDynamicCast(o, wxRichTextPlainText) || o->IsFloating()) return false;
    kids.push_back(o);
  }
  const wxRichTextAttr attr = para.GetCombinedAttributes();
  if ((attr.HasBulletStyle() && attr.GetBulletStyle() != wxTEXT_ATTR_BULLET_STYLE_NONE) || attr.GetLeftSubIndent() != 0)
    return false;

  struct Line {
    wxRichTextRange range;  // absolute
    wxPoint pos;
    wxSize size;
    int descent;
  };
  std::vector<Line> lines;
  const wxRichTextRange whole = para.GetRange();
  bool relative = false;  // whether the toolkit keeps a line's range from its paragraph's start
  wxSize cached, minSize, maxSize;
  long from = whole.GetStart();
  size_t first = 0;
  int cutY = 0;  // where the line the batch starts with lies in the paragraph
  size_t take = pieces;
  for (bool firstBatch = true;;) {
    const size_t last = std::min(kids.size(), first + take);
    const bool final = last == kids.size();
    list.Clear();
    for (size_t k = first; k < last; ++k) list.Append(kids[k]);
    para.SetRange(wxRichTextRange(from, final ? whole.GetEnd() : kids[last - 1]->GetRange().GetEnd() + 1));
    para.wxRichTextParagraph::Layout(dc, context, rect, parentRect, style);
    const wxRichTextLineVector& got = para.GetLines();
    if (got.empty()) {
      list.Clear();
      for (wxRichTextObject* o : kids) list.Append(o);
      para.SetRange(whole);
      return false;
    }
    if (!final && got.size() < 2) {
      // The batch fits in one line: a larger one.
      take *= 2;
      continue;
    }
    take = pieces;
    const int dy = firstBatch ? 0 : cutY - got[0]->GetPosition().y;
    for (size_t k = first; k < last; ++k) {
      const wxPoint p = kids[k]->GetPosition();
      kids[k]->SetPosition(wxPoint(p.x, p.y + dy));
    }
    const size_t keep = final ? got.size() : got.size() - 1;
    for (size_t i = 0; i < keep; ++i) {
      const wxRichTextLine* l = got[i];
      if (!firstBatch && l->GetRange() != l->GetAbsoluteRange()) relative = true;
      lines.push_back(
          {l->GetAbsoluteRange(), wxPoint(l->GetPosition().x, l->GetPosition().y + dy), l->GetSize(), l->GetDescent()});
    }
    cached.x = std::max(cached.x, para.GetCachedSize().x);
    minSize.x = std::max(minSize.x, para.GetMinSize().x);
    maxSize.x = std::max(maxSize.x, para.GetMaxSize().x);
    if (final) {
      cached.y = para.GetCachedSize().y + dy;
      minSize.y = para.GetMinSize().y + dy;
      maxSize.y = para.GetMaxSize().y + dy;
      break;
    }
    // The next batch starts with the last line, at a piece of its own.
    const wxRichTextLine* cut = got[got.size() - 1];
    from = cut->GetAbsoluteRange().GetStart();
    cutY = cut->GetPosition().y + dy;
    size_t m = first;
    while (m + 1 < kids.size() && kids[m]->GetRange().GetEnd() < from) ++m;
    if (kids[m]->GetRange().GetStart() < from) {
      auto* text = static_cast<wxRichTextPlainText*>(kids[m]);
      const long start = text->GetRange().GetStart();
      auto* rest = new wxRichTextPlainText(text->GetText().Mid(size_t(from - start)), &para, &text->GetAttributes());
      rest->SetRange(wxRichTextRange(from, text->GetRange().GetEnd()));
      text->SetText(text->GetText().Left(size_t(from - start)));
      text->SetRange(wxRichTextRange(start, from - 1));
      kids.insert(kids.begin() + long(m) + 1, rest);
      ++m;
    }
    first = m;
    firstBatch = false;
  }
  list.Clear();
  for (wxRichTextObject* o : kids) list.Append(o);
  para.SetRange(whole);
  for (size_t i = 0; i < lines.size(); ++i) {
    wxRichTextLine* l = para.AllocateLine(int(i));
    const Line& line = lines[i];
    l->SetRange(relative
                    ? wxRichTextRange(line.range.GetStart() - whole.GetStart(), line.range.GetEnd() - whole.GetStart())
                    : line.range);
    l->SetPosition(line.pos);
    l->SetSize(line.size);
    l->SetDescent(line.descent);
  }
  para.ClearUnusedLines(int(lines.size()));
  para.SetCachedSize(cached);
  para.SetMinSize(minSize);
  para.SetMaxSize(maxSize);
  return true;
}

bool InitRichEdit() {
  // The renderer is the first thing the library's start-up sets.
  if (wxRichTextBuffer::GetRenderer()) return true;
  wxClassInfo* info = wxClassInfo::FindClass("wxRichTextModule");
  auto* module = info ? wxDynamicCast(info->CreateObject(), wxModule) : nullptr;
  if (!module || !module->Init()) {
    delete module;
    return false;
  }
  g_richTextModule = module;
  return true;
}

void EndRichEdit() {
  if (!g_richTextModule) return;
  g_richTextModule->Exit();
  delete g_richTextModule;
  g_richTextModule = nullptr;
}

CNewRichEditCtrl::CNewRichEditCtrl(wxWindow* parent, wxWindowID id, const wxSize& size, long style)
    : wxRichTextCtrl(parent, id, "", wxDefaultPosition, size, style) {
  InitRichEdit();
  Bind(wxEVT_CONTEXT_MENU, &CNewRichEditCtrl::OnContextMenu, this);
  Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& e) {
    m_dpi = wxSize();
    e.Skip();
  });
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Undo(); }, wxID_UNDO);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Cut(); }, wxID_CUT);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Copy(); }, wxID_COPY);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Paste(); }, wxID_PASTE);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectLine(); }, kSelectLine);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectAll(); }, wxID_SELECTALL);
  // The control has Ctrl+Z, X, C and V itself; these reach its own operations.
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    if (e.GetModifiers() == wxMOD_CONTROL) {
      switch (e.GetKeyCode()) {
        case 'V': Paste(); return;
        case 'Z': Undo(); return;
        case 'L': SelectLine(); return;
        default: break;
      }
    }
    e.Skip();
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    if (m_lineWidth > 0) CallAfter([this] { SetCharsPerLine(-1); });
  });
}

wxRichTextAttr CNewRichEditCtrl::AttrOf(const RunFormat& f) {
  wxRichTextAttr a;
  if (!f.face.empty()) a.SetFontFaceName(U(f.face));
  a.SetFontPointSize(pointsOfTwips(f.halfPoints * 10));
  a.SetFontWeight(f.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  a.SetFontStyle(f.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
  a.SetFontUnderlined(f.underline);
  int effects = 0;
  if (f.superscript) effects |= wxTEXT_ATTR_EFFECT_SUPERSCRIPT;
  else if (f.subscript) effects |= wxTEXT_ATTR_EFFECT_SUBSCRIPT;
  if (f.strike) effects |= wxTEXT_ATTR_EFFECT_STRIKETHROUGH;
  a.SetTextEffectFlags(kEffects);
  a.SetTextEffects(effects);
  if (f.hasColour) a.SetTextColour(wxColour((f.colour >> 16) & 0xFF, (f.colour >> 8) & 0xFF, f.colour & 0xFF));
  return a;
}

RunFormat CNewRichEditCtrl::FormatOf(const wxRichTextAttr& a) {
  RunFormat f;
  if (a.HasFontFaceName()) f.face = a.GetFontFaceName().utf8_string();
  f.halfPoints = a.HasFontPointSize() ? a.GetFontSize() * 2 : kDefaultTwips / 10;
  f.bold = a.HasFontWeight() && a.GetFontWeight() >= wxFONTWEIGHT_BOLD;
  f.italic = a.HasFontItalic() && a.GetFontStyle() != wxFONTSTYLE_NORMAL;
  f.underline = a.HasFontUnderlined() && a.GetFontUnderlined();
  const int effects = a.HasTextEffects() ? a.GetTextEffects() & a.GetTextEffectFlags() : 0;
  f.superscript = effects & wxTEXT_ATTR_EFFECT_SUPERSCRIPT;
  f.subscript = !f.superscript && (effects & wxTEXT_ATTR_EFFECT_SUBSCRIPT);
  f.strike = effects & wxTEXT_ATTR_EFFECT_STRIKETHROUGH;
  if (a.HasTextColour() && a.GetTextColour().IsOk()) {
    const wxColour c = a.GetTextColour();
    f.hasColour = true;
    f.colour = std::uint32_t(c.Red()) << 16 | std::uint32_t(c.Green()) << 8 | c.Blue();
  }
  return f;
}

RunFormat CNewRichEditCtrl::FormatAt(long pos) const {
  wxRichTextAttr a;
  if (!const_cast<CNewRichEditCtrl*>(this)->GetStyle(pos, a)) a = GetBasicStyle();
  return FormatOf(a);
}

RunFormat CNewRichEditCtrl::SelFormat() const {
  if (HasSelection()) return FormatAt(GetSelectionRange().GetStart());
  // No selection: the format what is typed next takes.
  wxRichTextAttr a = GetBasicStyle();
  a.Apply(GetDefaultStyleEx());
  return FormatOf(a);
}

bool CNewRichEditCtrl::IsSelReduced() const {
  const RunFormat f = SelFormat();
  return !f.superscript && !f.subscript && f.halfPoints * 10 < m_defaultTwips;
}

void CNewRichEditCtrl::SetSelAttr(const wxRichTextAttr& a) {
  if (HasSelection()) {
    SetStyleEx(GetSelectionRange(), a, wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
    return;
  }
  // No selection: what is typed next takes the format.
  wxRichTextAttr d = GetDefaultStyleEx();
  d.Apply(a);
  if (a.HasTextEffects()) {
    const int flags = a.GetTextEffectFlags();
    d.SetTextEffectFlags(d.GetTextEffectFlags() | flags);
    d.SetTextEffects((d.GetTextEffects() & ~flags) | (a.GetTextEffects() & flags));
  }
  SetDefaultStyle(d);
}

// Effect bits of the model: underline, lowered, raised, struck out.
enum { kUnderlineBit = 1, kSubscriptBit = 2, kSuperscriptBit = 4, kStrikeBit = 8 };

void CNewRichEditCtrl::SetSelEffect(int mask, int effect, bool on) {
  RunFormat f = SelFormat();
  auto apply = [&](int bit, bool& field) {
    if (effect & bit) field = on;
  };
  apply(kUnderlineBit, f.underline);
  apply(kSubscriptBit, f.subscript);
  apply(kSuperscriptBit, f.superscript);
  apply(kStrikeBit, f.strike);
  // Raised and lowered exclude each other.
  if (on && (effect & kSuperscriptBit)) f.subscript = false;
  if (on && (effect & kSubscriptBit)) f.superscript = false;
  wxRichTextAttr a;
  if (mask & kUnderlineBit) a.SetFontUnderlined(f.underline);
  int flags = 0, effects = 0;
  if (mask & (kSubscriptBit | kSuperscriptBit)) {
    flags |= wxTEXT_ATTR_EFFECT_SUPERSCRIPT | wxTEXT_ATTR_EFFECT_SUBSCRIPT;
    if (f.superscript) effects |= wxTEXT_ATTR_EFFECT_SUPERSCRIPT;
    else if (f.subscript) effects |= wxTEXT_ATTR_EFFECT_SUBSCRIPT;
  }
  if (mask & kStrikeBit) {
    flags |= wxTEXT_ATTR_EFFECT_STRIKETHROUGH;
    if (f.strike) effects |= wxTEXT_ATTR_EFFECT_STRIKETHROUGH;
  }
  if (flags) {
    a.SetTextEffectFlags(flags);
    a.SetTextEffects(effects);
  }
  SetSelAttr(a);
}

void CNewRichEditCtrl::SetSelUnderline(bool on) { SetSelEffect(kUnderlineBit, kUnderlineBit, on); }
void CNewRichEditCtrl::SetSelSubscript(bool on) { SetSelEffect(kSubscriptBit | kSuperscriptBit, kSubscriptBit, on); }
void CNewRichEditCtrl::SetSelSuperscript(bool on) { SetSelEffect(kSubscriptBit | kSuperscriptBit, kSuperscriptBit, on); }
void CNewRichEditCtrl::SetSelStrikeOut() { SetSelEffect(kStrikeBit, kStrikeBit, true); }

void CNewRichEditCtrl::SetSelEnlarged(bool on) {
  wxRichTextAttr a;
  a.SetFontPointSize(pointsOfTwips(on ? enlargedTwips(m_defaultTwips) : m_defaultTwips));
  SetSelAttr(a);
}

void CNewRichEditCtrl::SetSelReduced(bool on) {
  wxRichTextAttr a;
  a.SetFontPointSize(pointsOfTwips(on ? reducedTwips(m_defaultTwips) : m_defaultTwips));
  SetSelAttr(a);
}

void CNewRichEditCtrl::SetSelFontName(const std::string& face) {
  // At most 31 characters, as the face names of drawings' fonts.
  wxString name = U(face);
  if (name.length() > 31) name.Truncate(31);
  wxRichTextAttr a;
  a.SetFontFaceName(name);
  SetSelAttr(a);
}

void CNewRichEditCtrl::SetSelFontSize(int points) {
  wxRichTextAttr a;
  a.SetFontPointSize(points);
  SetSelAttr(a);
}

void CNewRichEditCtrl::SetDefaultCharFormat() {
  RunFormat f;
  f.face = kDefaultFace;
  f.halfPoints = m_defaultTwips / 10;
  f.hasColour = true;
  f.colour = kBlue;
  wxRichTextAttr a = AttrOf(f);
  SetDefaultStyle(a);
  // The wrap width (SetCharsPerLine) stays.
  if (GetBasicStyle().HasRightIndent()) a.SetRightIndent(GetBasicStyle().GetRightIndent());
  SetBasicStyle(a);
}

void CNewRichEditCtrl::ResetParaFormat() {
  wxRichTextAttr a;
  a.SetAlignment(wxTEXT_ALIGNMENT_LEFT);
  a.SetLeftIndent(0, 0);
  // The right indent is the default character height (tenths of a millimetre here).
  a.SetRightIndent(int(m_defaultTwips * 254.0 / 1440.0 + 0.5));
  a.SetBulletStyle(wxTEXT_ATTR_BULLET_STYLE_NONE);
  const wxRichTextRange r = HasSelection() ? GetSelectionRange() : wxRichTextRange(GetInsertionPoint(), GetInsertionPoint());
  SetStyleEx(r, a, wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY);
}

void CNewRichEditCtrl::SetCharsPerLine(int chars) {
  // A negative count lays the text out again at the last count, after a change of size.
  if (chars > 0) m_chars = chars;
  chars = m_chars;
  if (chars <= 0) return;
  wxClientDC dc(this);
  dc.SetFont(wxFont(wxFontInfo(pointsOfTwips(m_defaultTwips)).FaceName(U(kDefaultFace))));
  const wxSize ppi = dc.GetPPI();
  const double sample = dc.GetTextExtent("abcdefghijABCDEFGHIJ").x * 2540.0 / std::max(1, ppi.x);
  const int twips = lineWidthForChars(chars, sample);
  m_lineWidth = std::max(1, int(twips * ppi.x / 1440.0));
  // The text wraps at the line width where the window is wide enough to show it: the rest of the
  // window is every paragraph's right indent (tenths of a millimetre), unless a paragraph has
  // its own.
  const int rest = std::max(0, GetClientSize().x - 10 - m_lineWidth);
  wxRichTextAttr basic = GetBasicStyle();
  basic.SetRightIndent(int(rest * 254.0 / std::max(1, ppi.x)));
  SetBasicStyle(basic);
  GetBuffer().Invalidate(wxRICHTEXT_ALL);
  LayoutContent();
  Refresh();
}

wxSize CNewRichEditCtrl::GetDPI() const {
  if (m_dpi == wxSize()) m_dpi = wxRichTextCtrl::GetDPI();
  return m_dpi;
}

void CNewRichEditCtrl::DoLayoutBuffer(wxRichTextBuffer& buffer, wxDC& dc, wxRichTextDrawingContext& context,
                                      const wxRect& rect, const wxRect& parentRect, int flags) {
  auto* window = wxDynamicCast(&dc, wxWindowDC);
  if (!window) return wxRichTextCtrl::DoLayoutBuffer(buffer, dc, context, rect, parentRect, flags);
  const bool had = !m_replaced.empty();
  MarkLongParagraphs(buffer, m_replaced);
  if (!had && !m_replaced.empty()) CallAfter([this] { m_replaced.clear(); });
  LayoutDC fast(*window, dc);
  wxRichTextCtrl::DoLayoutBuffer(buffer, fast, context, rect, parentRect, flags);
}

void CNewRichEditCtrl::NormalizeRange(long from, long to) {
  if (to <= from) return;
  BeginBatchUndo("normalise");
  long runStart = from;
  RunFormat runFormat = normalised(FormatAt(from), m_defaultTwips);
  for (long p = from + 1; p <= to; ++p) {
    const RunFormat f = p < to ? normalised(FormatAt(p), m_defaultTwips) : RunFormat{};
    if (p < to && f == runFormat) continue;
    // Everything but the model's effects is cleared: bold and italic.
    SetStyleEx(wxRichTextRange(runStart, p), AttrOf(runFormat),
               wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
    runStart = p;
    runFormat = f;
  }
  EndBatchUndo();
  SetSelection(to - 1, to);
}

void CNewRichEditCtrl::ReplaceSelText(const wxString& text, bool canUndo) {
  if (HasSelection()) DeleteSelection();
  if (!canUndo) BeginSuppressUndo();
  WriteText(text);
  if (!canUndo) EndSuppressUndo();
}

std::string CNewRichEditCtrl::GetSelRTF() const {
  std::vector<TextRun> runs;
  if (!HasSelection()) return writeRtf(runs);
  // The buffer's paragraphs and their pieces walked once: a format looked up per character
  // searches the buffer from its start each time.
  const wxRichTextRange sel = GetSelectionRange();
  const long from = sel.GetStart(), to = sel.GetEnd();
  const wxRichTextParagraphLayoutBox& box = const_cast<CNewRichEditCtrl*>(this)->GetBuffer();
  for (auto pn = box.GetChildren().GetFirst(); pn; pn = pn->GetNext()) {
    const auto* para = wxDynamicCast(pn->GetData(), wxRichTextParagraph);
    if (!para) continue;
    const wxRichTextRange pr = para->GetRange();
    if (pr.GetEnd() < from) continue;
    if (pr.GetStart() >= to) break;
    RunFormat last = FormatOf(para->GetCombinedAttributes());
    for (auto cn = para->GetChildren().GetFirst(); cn; cn = cn->GetNext()) {
      const wxRichTextObject* piece = cn->GetData();
      const wxRichTextRange cr = piece->GetRange();
      const long a = std::max(cr.GetStart(), from), b = std::min(cr.GetEnd() + 1, to);
      last = FormatOf(para->GetCombinedAttributes(piece->GetAttributes()));
      if (a < b) runs.push_back({piece->GetTextForRange(wxRichTextRange(a, b - 1)).utf8_string(), last});
    }
    // The paragraph's end, unless it is the end of the text.
    if (pr.GetEnd() < to && pn->GetNext()) runs.push_back({"\n", last});
  }
  return writeRtf(joinRuns(std::move(runs)));
}

void CNewRichEditCtrl::InsertRuns(const std::vector<TextRun>& runs, bool toModel) {
  if (HasSelection()) DeleteSelection();
  if (runs.empty()) return;
  // The runs become one fragment of paragraphs, inserted in one step: inserted run by run, each
  // insertion would renumber and lay out everything after it again.
  wxRichTextParagraphLayoutBox fragment;
  wxRichTextParagraph* para = nullptr;
  const wxRichTextAttr base = GetDefaultStyleEx();
  wxRichTextAttr attr = base;
  auto close = [&] {
    // Every paragraph holds at least one piece of text, if empty.
    if (para && para->GetChildCount() == 0) para->AppendChild(new wxRichTextPlainText(wxEmptyString, para, &attr));
  };
  auto open = [&] {
    close();
    para = new wxRichTextParagraph(&fragment);
    fragment.AppendChild(para);
  };
  open();
  for (const TextRun& r : runs) {
    attr = base;
    wxRichTextApplyStyle(attr, AttrOf(toModel ? normalised(r.format, m_defaultTwips) : r.format));
    const wxString text = U(r.text);
    size_t start = 0;
    for (;;) {
      const size_t end = text.find('\n', start);
      if (end != start && start < text.length())
        para->AppendChild(new wxRichTextPlainText(text.Mid(start, end == wxString::npos ? wxString::npos : end - start),
                                                  para, &attr));
      if (end == wxString::npos) break;
      open();
      start = end + 1;
    }
  }
  close();
  // The last paragraph joins the text after the caret.
  fragment.SetPartialParagraph(true);
  fragment.UpdateRanges();
  BeginBatchUndo("insert");
  GetFocusObject()->InsertParagraphsWithUndo(&GetBuffer(), GetInsertionPoint(), fragment, this,
                                             wxRICHTEXT_INSERT_WITH_PREVIOUS_PARAGRAPH_STYLE);
  EndBatchUndo();
}

bool CNewRichEditCtrl::ReplaceSelRTF(const std::string& rtf, std::string* why) {
  // Text already in memory, as the control wrote it: no size is refused.
  auto runs = readRtf(rtf, why, RtfLimits::unbounded());
  if (!runs) return false;
  InsertRuns(*runs);
  return true;
}

bool CNewRichEditCtrl::StreamInFile(const std::string& path, std::string* why, bool toModel) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (why) *why = "不能读取文件";
    return false;
  }
  // A file past the limits is refused before the control builds any of it: what it lays out
  // takes time and memory by paragraphs and runs, which the limits keep to a few seconds.
  const RtfLimits limits;
  std::string bytes;
  bytes.resize(limits.maxBytes + 1);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  bytes.resize(size_t(in.gcount()));
  auto runs = readRtf(bytes, why, limits);
  if (!runs) return false;
  InsertRuns(*runs, toModel);
  return true;
}

void CNewRichEditCtrl::Paste() {
  const long before = HasSelection() ? GetSelectionRange().GetStart() : GetInsertionPoint();
  bool plain = false;
  wxString text;
  if (wxTheClipboard->Open()) {
    // Text from elsewhere comes in plain; the control's own rich copies keep their formats
    // until the model is applied below.
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) &&
        !wxTheClipboard->IsSupported(wxDataFormat(wxRichTextBufferDataObject::GetRichTextBufferFormatId()))) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) plain = true, text = data.GetText();
    }
    wxTheClipboard->Close();
  }
  if (plain) ReplaceSelText(text, false);
  else wxRichTextCtrl::Paste();
  const long after = GetInsertionPoint();
  {
    wxBusyCursor wait;
    Freeze();
    NormalizeRange(before, after);
    Thaw();
  }
  SetSelection(after, after);
  SetInsertionPoint(after);
}

void CNewRichEditCtrl::Undo() {
  if (IsModified() && CanUndo()) wxRichTextCtrl::Undo();
  else GetCommandProcessor()->ClearCommands();
}

void CNewRichEditCtrl::SelectLine() {
  const long start = HasSelection() ? GetSelectionRange().GetStart() : GetInsertionPoint();
  long x = 0, y = 0;
  PositionToXY(start, &x, &y);
  const long from = XYToPosition(0, y);
  const long to = y + 1 < GetNumberOfLines() ? XYToPosition(0, y + 1) : GetLastPosition();
  SetSelection(from, to);
}

int CNewRichEditCtrl::ConvertCaretSuperscripts() {
  wxBusyCursor wait;
  Freeze();
  std::u32string text;
  for (wxUniChar c : GetValue()) text += char32_t(c.GetValue());
  // The carets that go: each one the search meets; the character after it is raised, even a
  // caret. Removed from the last to the first, so the earlier positions stay where they are.
  std::vector<long> carets;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == U'^') carets.push_back(long(i++));
  for (auto it = carets.rbegin(); it != carets.rend(); ++it) Remove(*it, *it + 1);
  for (size_t p : caretSuperscripts(text).second) {
    SetSelection(long(p), long(p) + 1);
    SetSelSuperscript(true);
  }
  Thaw();
  SetSelection(0, 0);
  SetInsertionPoint(0);
  return 0;
}

std::vector<CNewRichEditCtrl::MenuItem> CNewRichEditCtrl::ContextMenuItems() const {
  const bool selection = HasSelection();
  const bool canPaste = CanPaste();
  return {
      {wxID_UNDO, "撤消(&U)\tCtrl+Z", CanUndo()},
      {wxID_CUT, "剪切(&T)\tCtrl+X", selection && canPaste},
      {wxID_COPY, "拷贝(&C)\tCtrl+C", selection},
      {wxID_PASTE, "粘贴(&P)\tCtrl+V", canPaste},
      {kSelectLine, "选定一行\tCtrl+L", true},
      {wxID_SELECTALL, "全选(&A)\tCtrl+A", GetLastPosition() > 0},
      {kGoTo, "转到...\tCtrl+G", GetNumberOfLines() >= 2},
  };
}

void CNewRichEditCtrl::OnContextMenu(wxContextMenuEvent& e) {
  wxPoint at = e.GetPosition();
  // From the keyboard: just inside the control's top left corner.
  at = at == wxDefaultPosition ? wxPoint(5, 5) : ScreenToClient(at);
  wxMenu menu;
  for (const MenuItem& item : ContextMenuItems()) {
    if (item.id == wxID_CUT || item.id == kSelectLine) menu.AppendSeparator();
    menu.Append(item.id, U(item.text))->Enable(item.enabled);
  }
  menu.Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& m) {
    if (onMenuHighlight) onMenuHighlight(m.GetMenuId());
  });
  m_menuOpen = true;
  PopupMenu(&menu, at);
  m_menuOpen = false;
  if (onMenuHighlight) onMenuHighlight(0);
}

void CNewRichEditView::ShowText(const std::string& text) {
  Clear();
  WriteText(U(text));
  ConvertCaretSuperscripts();
  DiscardEdits();
}

}  // namespace linewright::richedit
