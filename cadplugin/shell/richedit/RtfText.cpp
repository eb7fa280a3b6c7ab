/*
 * Turns RTF bytes into a list of formatted runs and such a list back into RTF. The reader makes
 * one pass: read() splits the input at braces, backslashes and characters, control() parses what
 * follows a backslash, onWord() alters the current group's state, and text() sends characters to
 * the font table, the colour table, the runs or nowhere. An opening brace saves the group state
 * and a closing one restores it. Code page bytes wait in a buffer so that multi-byte characters
 * decode whole. The writer first numbers faces and colours, then writes the runs as differences in
 * format.
 */
#include "RtfText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>

#include "toolbase/Encoding.h"
#include "toolbase/Trim.h"

namespace linewright::richedit {

namespace {

// Goes through UTF-16, so a character beyond the BMP becomes a surrogate pair first: 0x1F600 less
// 0x10000 is 0xF600, which gives 0xD83D and 0xDE00. A lone surrogate must be replaced by the
// caller.
void appendUtf8(std::string& out, char32_t c) {
  // On the stack: a document of \uN escapes comes here for every character.
  char16_t u[2] = {char16_t(c), 0};
  std::size_t n = 1;
  if (c >= 0x10000)
    u[0] = char16_t(0xD800 + ((c - 0x10000) >> 10)), u[1] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)), n = 2;
  out += toolbase::utf16ToUtf8(std::u16string_view(u, n));
}

// Windows-1252's characters at 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// The code page of a font's character set (\fcharsetN); 0 when the document's applies.
int codePageOfCharset(int charset) {
  // A charset with no case here yields 0, which makes codePage() fall back to the document's code
  // page.
  switch (charset) {
    case 0: return 1252;
    case 134: return 936;  // GB2312: GBK is its superset
    default: return 0;
  }
}

// Bytes of a code page as UTF-8. GBK pairs that do not decode, and bytes of code pages this
// reader does not know, become U+FFFD: nothing is passed through as foreign bytes.
std::string decodeBytes(const std::string& bytes, int codePage) {
  std::string out;
  if (codePage == 936) {
    // The usual case is one call for the whole buffer. Only when that fails does the loop below
    // look for the pairs that do decode.
    if (auto whole = toolbase::gbkToUtf8(bytes)) return *whole;
    for (size_t i = 0; i < bytes.size();) {
      const unsigned char b = bytes[i];
      if (b < 0x80) {
        out += char(b), ++i;
        continue;
      }
      if (i + 1 < bytes.size()) {
        if (auto pair = toolbase::gbkToUtf8(bytes.substr(i, 2))) {
          out += *pair, i += 2;
          continue;
        }
      }
      // Advances one byte, not two, so that the byte after a bad one can still lead a pair: if FF
      // D6 fails in FF D6 D0, the next try is D6 D0.
      appendUtf8(out, 0xFFFD), ++i;
    }
    return out;
  }
  // One byte is one character here: in 1252, 0x80 is looked up as U+20AC and 0xE9 is U+00E9
  // itself, while in an unknown code page each byte from 0x80 up gives one U+FFFD.
  for (unsigned char b : bytes) {
    if (b < 0x80) out += char(b);
    else if (codePage != 1252) appendUtf8(out, 0xFFFD);
    else if (b < 0xA0) appendUtf8(out, kCp1252High[b - 0x80]);
    else appendUtf8(out, b);
  }
  return out;
}

// Where text() sends characters. It is part of the group state, so a destination ends by itself
// when its group closes.
enum class Destination { Text, FontTable, ColourTable, Skip };

// A codePage of 0 means that the font names none of its own and the document's applies.
struct Font {
  std::string name;
  int codePage = 0;
};

// Everything that a closing brace undoes. It is copied whole at each opening brace, so a field
// added here becomes local to its group, while the tables and the pending bytes belong to the
// Reader and outlive groups.
struct GroupState {
  Destination dest = Destination::Text;
  int font = -1;  // index into the font table; -1 the default font
  int colour = 0;
  RunFormat format;
  int uc = 1;
  int fontEntry = -1;  // in the font table: the entry being named
};

// Destinations whose content is not text of the document.
bool skippedDestination(std::string_view w) {
  // Whole words are compared. fldinst is listed but fldrslt is not, so a field loses its
  // instruction and keeps its visible result.
  static constexpr std::string_view names[] = {
      "info",         "stylesheet", "pict",       "header",     "headerl",
      "headerr",      "headerf",    "footer",     "footerl",    "footerr",
      "footerf",      "footnote",   "object",     "themedata",  "colorschememapping",
      "latentstyles", "datastore",  "xmlnstbl",   "listtable",  "listoverridetable",
      "rsidtbl",      "generator",  "fldinst",    "nonshppict", "filetbl",
      "revtbl",       "pgdsctbl",   "annotation", "atnid",      "atnauthor",
      "bkmkstart",    "bkmkend",    "template",   "xe",         "tc",
      "txe",          "field_inst", "userprops",  "docvar",     "private",
      "comment",      "title",      "subject",    "author",     "keywords",
      "doccomm"};
  return std::find(std::begin(names), std::end(names), w) != std::end(names);
}

// Good for one read(): position, tables and runs are never reset. It keeps a view of the input,
// which must outlive it.
class Reader {
 public:
  Reader(std::string_view in, const RtfLimits& limits) : in_(in), limits_(limits) {}

  std::optional<std::vector<TextRun>> read(std::string* error) {
    // The message is copied into *error, so callers may pass the c_str() of a temporary string.
    auto fail = [&](const char* why) {
      if (error) *error = why;
      return std::nullopt;
    };
    if (in_.size() > limits_.maxBytes) return fail(("文件过大, 超过 " + sizeText(limits_.maxBytes) + " 的上限").c_str());
    size_t start = 0;
    while (start < in_.size() && (in_[start] == ' ' || in_[start] == '\r' || in_[start] == '\n' || in_[start] == '\t'))
      ++start;
    if (in_.substr(start, 5) != "{\\rtf") return fail("不是RTF文件");
    pos_ = start;
    while (pos_ < in_.size()) {
      if (!limitPassed_.empty()) return fail(limitPassed_.c_str());
      const char c = in_[pos_];
      if (c == '{') {
        // Pending bytes belong to the format in force before the brace, so they are flushed before
        // the state changes.
        flushBytes();
        if (int(stack_.size()) >= limits_.maxDepth) return fail(("RTF嵌套超过 " + std::to_string(limits_.maxDepth) + " 层的上限").c_str());
        stack_.push_back(state_);
        skip_ = 0;
        ++pos_;
      } else if (c == '}') {
        flushBytes();
        // Must come before the state is restored, because it needs the font entry of the group
        // that is closing.
        endGroup();
        skip_ = 0;
        ++pos_;
        if (stack_.empty()) break;
        state_ = stack_.back();
        stack_.pop_back();
        if (stack_.empty()) break;  // the document's own group closed
      } else if (c == '\\') {
        control();
      } else if (c == '\r' || c == '\n') {
        // A bare line break in the file is layout, not text, and does not count as a fallback
        // character either.
        ++pos_;
      } else {
        ++pos_;
        if (consumeSkip()) continue;
        if (static_cast<unsigned char>(c) >= 0x80) {
          // Some writers put the code page's bytes in as they are.
          bytes_ += c;
          // Fixed while the byte's font is still in force; flushBytes() decodes with this value.
          bytesCodePage_ = codePage();
          continue;
        }
        flushBytes();
        if (c == '\t') {
          text("\t");
        } else if (static_cast<unsigned char>(c) >= 0x20) {
          // The plain characters that follow go in with this one, so that long texts are not
          // read a piece per character; in pieces of bounded length, so that a line longer than
          // the limits is refused as soon as it passes them.
          std::size_t end = pos_;
          while (end < in_.size() && end - pos_ < 65535 && plain(in_[end])) ++end;
          text(std::string(in_.substr(pos_ - 1, end - pos_ + 1)));
          pos_ = end;
        }
      }
    }
    flushBytes();
    // An empty text() call turns a first surrogate half left at the end into U+FFFD.
    if (high_) text("");
    // Checked again because the last piece, or the flush above, may have passed a limit after the
    // loop's own check.
    if (!limitPassed_.empty()) return fail(limitPassed_.c_str());
    // Joined as they were read: adjacent runs differ in format and none is empty.
    return std::move(runs_);
  }

 private:
  // A character that stands for itself in the text: printable ASCII other than RTF's own.
  static bool plain(char c) {
    // A tab is not plain, so it ends a piece and takes its own branch in read().
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '\\' && c != '{' && c != '}';
  }

  // Whole mebibytes are shown as MB: 16777216 gives "16 MB", while 1000 is given in bytes.
  static std::string sizeText(std::size_t bytes) {
    return bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " 字节";
  }

  // Counts what the document holds; the first limit passed ends the reading.
  void count(std::string_view clean, bool newRun) {
    for (char ch : clean) {
      const auto u = static_cast<unsigned char>(ch);
      // Continuation bytes are passed over, so each character counts at its first byte: a
      // three-byte one adds 1, a four-byte one 2.
      if ((u & 0xC0) != 0x80) characters_ += u >= 0xF0 ? 2 : 1;  // a character beyond the BMP is two units
      if (ch == '\n') ++paragraphs_;
    }
    // Keeps the message of the first limit passed, even if more text arrives before read() looks
    // at it.
    if (!limitPassed_.empty()) return;
    if (paragraphs_ > limits_.maxParagraphs)
      limitPassed_ = "段落超过 " + std::to_string(limits_.maxParagraphs) + " 段的上限";
    else if (newRun && runs_.size() > limits_.maxRuns)
      limitPassed_ = "不同格式的文字段超过 " + std::to_string(limits_.maxRuns) + " 段的上限";
    else if (characters_ > limits_.maxCharacters)
      limitPassed_ = "文字超过 " + std::to_string(limits_.maxCharacters) + " 个字符的上限";
  }

  // One unit of fallback is one character, one \'xx, one symbol or one whole control word. Callers
  // ask before acting on the item and drop it on true.
  bool consumeSkip() {
    if (skip_ <= 0) return false;
    --skip_;
    return true;
  }

  // The font in force decides first, then the entry being named inside the font table, then the
  // document's \ansicpg. A code page of 0 falls through to the next.
  int codePage() const {
    if (state_.font >= 0) {
      auto f = fonts_.find(state_.font);
      if (f != fonts_.end() && f->second.codePage) return f->second.codePage;
    }
    if (state_.dest == Destination::FontTable && state_.fontEntry >= 0) {
      auto f = fonts_.find(state_.fontEntry);
      if (f != fonts_.end() && f->second.codePage) return f->second.codePage;
    }
    return ansiCodePage_;
  }

  // Has to run before anything that adds other text or changes the format, or the bytes would come
  // out late or in the wrong run.
  void flushBytes() {
    if (bytes_.empty()) return;
    std::string s = decodeBytes(bytes_, bytesCodePage_);
    bytes_.clear();
    text(s);
  }

  // Text of the current destination.
  void text(std::string_view s) {
    if (high_) {
      // The first half of a surrogate pair that no second half followed.
      high_ = 0;
      text("\xEF\xBF\xBD");
    }
    switch (state_.dest) {
      case Destination::Skip: return;
      case Destination::ColourTable:
        if (s.find(';') != std::string::npos) commitColour();
        return;
      case Destination::FontTable: {
        // A ';' ends a font's name unless it was written as \'3b, in which case it is part of the
        // name.
        for (char ch : s) {
          if (ch == ';' && !literalSemicolon_) commitFontName();
          else fontName_ += ch;
        }
        return;
      }
      case Destination::Text: break;
    }
    // Text mostly goes in as it came, often a character at a time (\uN): nothing is built for it
    // on the heap unless it starts a run.
    auto control = [](char ch) { return static_cast<unsigned char>(ch) < 0x20 && ch != '\n' && ch != '\t'; };
    std::string cleaned;
    std::string_view clean = s;
    if (std::any_of(s.begin(), s.end(), control)) {
      for (char ch : s)
        if (!control(ch)) cleaned += ch;
      clean = cleaned;
    }
    // Also reached by text(""), which is called only to settle a surrogate half; it must not start
    // an empty run.
    if (clean.empty()) return;
    RunFormat& f = format_;
    // Face and colour are looked up when text arrives. The group state holds only their numbers,
    // and its format leaves both unset, so uncoloured runs compare equal.
    f = state_.format;
    f.face.clear();
    const int font = state_.font >= 0 ? state_.font : defaultFont_;
    if (auto it = fonts_.find(font); it != fonts_.end()) f.face = it->second.name;
    // Index 0, an index past the table and an entry of -1 all leave the run without a colour of
    // its own.
    if (state_.colour > 0 && size_t(state_.colour) < colours_.size() && colours_[state_.colour] >= 0) {
      f.hasColour = true;
      f.colour = std::uint32_t(colours_[state_.colour]);
    }
    const bool newRun = runs_.empty() || !(runs_.back().format == f);
    if (newRun) runs_.push_back({std::string(clean), f});
    else runs_.back().text += clean;
    count(clean, newRun);
  }

  void character(char32_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    std::string s;
    appendUtf8(s, c);
    text(s);
  }

  // Called at the ';' of an entry, or by endGroup() or the next \fN when the ';' is missing.
  void commitFontName() {
    if (state_.fontEntry < 0) {
      fontName_.clear();
      return;
    }
    std::string name;
    for (char ch : fontName_)
      if (static_cast<unsigned char>(ch) >= 0x20) name += ch;
    fontName_.clear();
    if (name.size() > 255) {
      // Steps back to the start of a character so that none is split: in a name of four-byte
      // characters, byte 255 is the last of one that starts at 252, so 252 bytes remain.
      size_t cut = 255;
      while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
      name.resize(cut);
    }
    name = toolbase::Trim(std::move(name));
    // A full table still takes a name for a font that it already holds.
    if (fonts_.size() < limits_.maxFonts || fonts_.count(state_.fontEntry)) fonts_[state_.fontEntry].name = name;
    // Until the next \fN, further text in this group is dropped rather than added to the name.
    state_.fontEntry = -1;
  }

  void commitColour() {
    // An entry without components is stored as -1: ";\red255\green128\blue0;" gives -1 and then
    // 16744448 (0xFF8000), so \cf1 finds the orange. Colours past the limit are dropped.
    if (colours_.size() < limits_.maxColours) colours_.push_back(colourSet_ ? long(red_ << 16 | green_ << 8 | blue_) : -1);
    red_ = green_ = blue_ = 0;
    colourSet_ = false;
  }

  void endGroup() {
    if (state_.dest == Destination::FontTable && state_.fontEntry >= 0 && !fontName_.empty()) commitFontName();
  }

  // A control word, symbol or \'xx at pos_ (a backslash).
  void control() {
    ++pos_;
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    // Handled before the flush below, since a GBK character takes two escapes: \'d6\'d0 must
    // gather as D6 D0 to decode as one character.
    if (c == '\'') {
      ++pos_;
      int value = 0, digits = 0;
      while (digits < 2 && pos_ < in_.size() && std::isxdigit(static_cast<unsigned char>(in_[pos_]))) {
        const char h = in_[pos_++];
        value = value * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
        ++digits;
      }
      if (consumeSkip() || digits == 0) return;
      if (value == ';' && state_.dest == Destination::FontTable) {
        flushBytes();
        // Set for this one call, so that text() keeps the semicolon in the name.
        literalSemicolon_ = true;
        text(";");
        literalSemicolon_ = false;
        return;
      }
      if (value < 0x80) {
        flushBytes();
        if (value == '\t') text("\t");
        else text(std::string(1, char(value)));
        return;
      }
      // The buffer is decoded with a single code page, so a change of code page has to empty it
      // first.
      if (!bytes_.empty() && bytesCodePage_ != codePage()) flushBytes();
      bytesCodePage_ = codePage();
      bytes_ += char(value);
      return;
    }
    // Anything but \'xx ends a series of bytes, and they must be written before the word can
    // change their format.
    flushBytes();
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      if (consumeSkip()) return;
      switch (c) {
        case '\\': case '{': case '}': text(std::string(1, c)); break;
        case '~': text(" "); break;
        case '_': text("-"); break;
        // Marks the whole group as skipped, whatever word follows; the closing brace brings the
        // outer destination back.
        case '*': state_.dest = Destination::Skip; break;
        case '\r': case '\n': text("\n"); break;
        default: break;  // optional hyphen and the rest
      }
      return;
    }
    const size_t wordStart = pos_;
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
    const std::string_view word = in_.substr(wordStart, std::min<size_t>(pos_ - wordStart, 32));  // overlong: cut
    bool hasParam = false, negative = false;
    long long param = 0;
    // A '-' belongs to the word only when a digit follows; otherwise it stays in the input as
    // text.
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_ + 1])))
      negative = true, ++pos_;
    int digits = 0;
    while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
      // Digits after the tenth are read but not added, so the value cannot overflow:
      // \fs99999999999 gives 9999999999, is clamped to 2147483647 below, and onWord() caps it at
      // 3276.
      if (digits++ < 10) param = param * 10 + (in_[pos_] - '0');
      ++pos_;
      hasParam = true;
    }
    if (negative) param = -param;
    // One space ends the word and is part of it; a second one is text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    if (word == "bin") {
      // Binary data: its bytes are skipped unread.
      const size_t n = hasParam && param > 0 ? size_t(param) : 0;
      // Stepping over the data keeps braces and backslashes inside it from being taken for RTF.
      // This happens even in skipped groups, which would otherwise lose count of their braces.
      pos_ = std::min(in_.size(), pos_ + n);
      return;
    }
    if (consumeSkip()) return;
    onWord(word, hasParam, int(std::clamp<long long>(param, -2147483647LL, 2147483647LL)));
  }

  void onWord(std::string_view w, bool hasParam, int p) {
    RunFormat& f = state_.format;
    const bool on = !hasParam || p != 0;
    // Nothing inside a skipped group may change its destination back, not even a \fonttbl.
    if (state_.dest == Destination::Skip) return;
    // A character as \uN, the word of most of a Chinese document, as the table below takes it.
    if (w == "u" && hasParam && state_.dest != Destination::ColourTable) return unicode(p);
    if (skippedDestination(w)) {
      state_.dest = Destination::Skip;
      return;
    }
    if (w == "fonttbl") {
      state_.dest = Destination::FontTable;
    } else if (w == "colortbl") {
      state_.dest = Destination::ColourTable;
      colours_.clear();
    } else if (state_.dest == Destination::FontTable) {
      if (w == "f" && hasParam) {
        // A new \fN closes an entry whose name had no ';', so the name is not lost.
        if (state_.fontEntry >= 0 && !fontName_.empty()) commitFontName();
        fontName_.clear();
        state_.fontEntry = p;
        // Creates the entry at once, so that \fcharset, which comes before the name, has a place
        // to put its code page.
        if (fonts_.size() < limits_.maxFonts && !fonts_.count(p)) fonts_[p] = Font{};
      } else if (w == "fcharset" && state_.fontEntry >= 0) {
        if (auto it = fonts_.find(state_.fontEntry); it != fonts_.end()) it->second.codePage = codePageOfCharset(p);
      } else if (w == "u" && hasParam) {
        unicode(p);
      }
    } else if (state_.dest == Destination::ColourTable) {
      const int v = std::clamp(p, 0, 255);
      if (w == "red") red_ = v, colourSet_ = true;
      else if (w == "green") green_ = v, colourSet_ = true;
      else if (w == "blue") blue_ = v, colourSet_ = true;
    } else if (w == "ansicpg" && hasParam) {
      ansiCodePage_ = p;
    } else if (w == "deff" && hasParam) {
      defaultFont_ = p;
    } else if (w == "plain") {
      f = RunFormat{};
      state_.font = -1;
      state_.colour = 0;
    } else if (w == "f" && hasParam) {
      state_.font = p;
    } else if (w == "fs") {
      f.halfPoints = hasParam && p > 0 ? std::min(p, 3276) : 24;
    } else if (w == "b") {
      f.bold = on;
    } else if (w == "i") {
      f.italic = on;
    } else if (w == "ulnone") {
      f.underline = false;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" || w == "uldash" || w == "ulwave") {
      f.underline = on;
    } else if (w == "strike" || w == "striked") {
      f.strike = on;
    } else if (w == "super" || (w == "up" && on)) {
      f.superscript = true, f.subscript = false;
    } else if (w == "sub" || (w == "dn" && on)) {
      f.subscript = true, f.superscript = false;
    } else if (w == "nosupersub" || w == "up" || w == "dn") {
      f.superscript = f.subscript = false;
    } else if (w == "cf" && hasParam) {
      state_.colour = p;
    } else if (w == "uc" && hasParam) {
      state_.uc = std::clamp(p, 0, 16);
    } else if (w == "u" && hasParam) {
      unicode(p);
    } else if (w == "par" || w == "line" || w == "sect" || w == "page" || w == "row") {
      text("\n");
    } else if (w == "tab" || w == "cell") {
      text("\t");
    } else {
      // Typographic characters written as words.
      static constexpr std::pair<std::string_view, char32_t> named[] = {
          {"emdash", 0x2014}, {"endash", 0x2013},    {"bullet", 0x2022},   {"lquote", 0x2018},
          {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}};
      for (const auto& [name, c] : named)
        if (w == name) character(c);
    }
  }

  void unicode(int p) {
    char32_t c = char32_t(p < 0 ? p + 65536 : p) & 0xFFFF;
    // Set for a first surrogate half too, so the '?' between the halves is dropped without
    // reaching text(), and the pair stays together.
    skip_ = state_.uc;
    if (c >= 0xD800 && c <= 0xDBFF) {
      // Two first halves in a row: the earlier one becomes U+FFFD before it is replaced.
      if (high_) text("");
      high_ = c;
      return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF && high_) c = 0x10000 + ((high_ - 0xD800) << 10) + (c - 0xDC00);
    // Cleared before character(), or text() would put a U+FFFD in front of the finished character.
    high_ = 0;
    character(c);
  }

  std::string_view in_;
  RtfLimits limits_;
  size_t pos_ = 0;
  GroupState state_;
  std::vector<GroupState> stack_;
  std::map<int, Font> fonts_;
  // Each entry is 0xRRGGBB, or -1 for the automatic colour.
  std::vector<long> colours_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colourSet_ = false;
  std::string fontName_;
  bool literalSemicolon_ = false;
  int defaultFont_ = 0;
  int ansiCodePage_ = 1252;
  std::string bytes_;
  int bytesCodePage_ = 1252;
  int skip_ = 0;
  // A first surrogate half waiting for its second; 0 when there is none.
  char32_t high_ = 0;
  std::vector<TextRun> runs_;
  RunFormat format_;  // the format text() works out, kept for its storage
  std::size_t paragraphs_ = 1, characters_ = 0;
  std::string limitPassed_;
};

// Characters of UTF-8 text: invalid bytes come out as U+FFFD.
std::u32string characters(const std::string& s) {
  std::u32string out;
  const std::u16string u16 = toolbase::utf8ToUtf16(s);
  for (size_t i = 0; i < u16.size(); ++i) {
    char32_t c = u16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u16.size() && u16[i + 1] >= 0xDC00 && u16[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (u16[++i] - 0xDC00);
    out += c;
  }
  return out;
}

// Emits ASCII only. Control characters other than newline and tab are dropped, as text() does when
// reading.
void escaped(std::string& out, const std::string& s, bool inFontTable) {
  for (char32_t c : characters(s)) {
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += char(c);
    } else if (c == ';' && inFontTable) {
      // A bare ';' would end the font's name when it is read back.
      out += "\\'3b";
    } else if (c == '\n') {
      // The line break after \par ends the word and is ignored by the reader; the space after \tab
      // is likewise consumed with its word.
      out += "\\par\n";
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c < 0x20) {
      continue;
    } else if (c < 0x80) {
      out += char(c);
    } else {
      auto unit = [&](char16_t u) { out += "\\u" + std::to_string(int(int16_t(u))) + "?"; };
      if (c >= 0x10000) {
        unit(char16_t(0xD800 + ((c - 0x10000) >> 10)));
        unit(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        unit(char16_t(c));
      }
    }
  }
}

}  // namespace

RtfLimits RtfLimits::unbounded() {
  RtfLimits l;
  l.maxBytes = l.maxParagraphs = l.maxRuns = l.maxCharacters = SIZE_MAX;
  return l;
}

std::optional<std::vector<TextRun>> readRtf(std::string_view bytes, std::string* error, const RtfLimits& limits) {
  return Reader(bytes, limits).read(error);
}

std::vector<TextRun> joinRuns(std::vector<TextRun> runs) {
  std::vector<TextRun> out;
  for (auto& r : runs) {
    // Dropping empty runs first lets their neighbours meet: bold "a", plain "" and bold "b" become
    // one bold "ab".
    if (r.text.empty()) continue;
    if (!out.empty() && out.back().format == r.format) out.back().text += r.text;
    else out.push_back(std::move(r));
  }
  return out;
}

std::string writeRtf(const std::vector<TextRun>& runs) {
  // Faces and colours numbered in the order they first appear, looked up by value: a document
  // of many runs and many faces is written in time proportional to its size.
  std::vector<std::string> faces;
  std::vector<std::uint32_t> colours;
  std::map<std::string, size_t> faceIndex;
  std::map<std::uint32_t, size_t> colourIndex;
  // Runs without text are numbered too, so every face and colour of the list is sure to be found
  // by at() later.
  for (const TextRun& r : runs) {
    if (faceIndex.emplace(r.format.face, faces.size()).second) faces.push_back(r.format.face);
    // Numbered from 1, because entry 0 of the colour table is the empty one written below and \cf0
    // means no colour.
    if (r.format.hasColour && colourIndex.emplace(r.format.colour, colours.size() + 1).second)
      colours.push_back(r.format.colour);
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl";
  for (size_t i = 0; i < faces.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset134 ";
    escaped(out, faces[i], true);
    out += ";}";
  }
  out += "}\n{\\colortbl ;";
  for (std::uint32_t c : colours)
    out += "\\red" + std::to_string(c >> 16 & 0xFF) + "\\green" + std::to_string(c >> 8 & 0xFF) + "\\blue" +
           std::to_string(c & 0xFF) + ";";
  // Each run says only what changed from the run before, starting from the plain format of the
  // first face, so that a document of many short runs is not many times its text.
  out += "}\n\\pard\\plain";
  std::size_t face = 0;
  // Must equal what the reader's \plain sets, 24 half-points included, or the first run would
  // leave out a word it needs.
  RunFormat now;  // as \plain leaves it
  enum { kNoShift, kRaised, kLowered };
  // When a format has both flags set, superscript wins.
  auto shift = [](const RunFormat& f) { return f.superscript ? kRaised : f.subscript ? kLowered : kNoShift; };
  auto toggle = [&out](bool was, bool is, const char* on, const char* off) {
    if (was != is) out += is ? on : off;
  };
  for (const TextRun& r : runs) {
    if (r.text.empty()) continue;
    const RunFormat& f = r.format;
    if (const std::size_t index = faceIndex.at(f.face); index != face) out += "\\f" + std::to_string(face = index);
    if (f.halfPoints != now.halfPoints) out += "\\fs" + std::to_string(f.halfPoints);
    toggle(now.bold, f.bold, "\\b", "\\b0");
    toggle(now.italic, f.italic, "\\i", "\\i0");
    toggle(now.underline, f.underline, "\\ul", "\\ulnone");
    toggle(now.strike, f.strike, "\\strike", "\\strike0");
    if (shift(f) != shift(now)) out += shift(f) == kRaised ? "\\super" : shift(f) == kLowered ? "\\sub" : "\\nosupersub";
    if (f.hasColour != now.hasColour || (f.hasColour && f.colour != now.colour))
      out += "\\cf" + std::to_string(f.hasColour ? colourIndex.at(f.colour) : 0);
    out += ' ';
    escaped(out, r.text, false);
    now = f;
  }
  out += "}\n";
  return out;
}

}  // namespace linewright::richedit
