#include "TextCodes.h"

#include <cstring>
#include <string_view>

namespace linewright::text {

namespace {

size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;  // a stray byte stands for itself rather than swallowing what follows
}

struct Reader {
  RichLine out;
  RichChar format;  // the format the next inserted character takes

  void insert(const std::string& ch, bool symbol = false) {
    RichChar c = format;
    c.ch = ch;
    c.symbol = symbol;
    out.push_back(c);
  }
  // A height step clears raising and lowering first, as the editor does.
  void stepHeight(int step) {
    format.superscript = format.subscript = false;
    int h = static_cast<int>(format.height) + step;
    if (h < -1) h = -1;
    if (h > 1) h = 1;
    format.height = static_cast<HeightClass>(h);
  }
  // Applies a three-character code (after the two percent signs); false when unknown.
  bool applyShort(char c) {
    switch (c) {
      case 'p': case 'P': insert("%", true); return true;
      case 'd': case 'D': insert("&", true); return true;
      case 'c': case 'C': insert("'", true); return true;
      case 'u': case 'U': format.underline = !format.underline; return true;
      case 'o': case 'O': format.overline = !format.overline; return true;
      case '%':
        insert("%");
        out.back().literal = true;
        return true;
      default: return false;
    }
  }
  bool applyNumbered(const std::string& n) {
    static const char* const kBars[] = {"!", "\"", "#", "$"};
    if (n >= "130" && n <= "133") {
      insert(kBars[n[2] - '0'], true);
    } else if (n == "140" || n == "142") {
      format.height = HeightClass::Normal;
      format.superscript = n == "140";
      format.subscript = n == "142";
    } else if (n == "141") {
      format.superscript = false;
    } else if (n == "143") {
      format.subscript = false;
    } else if (n == "144" || n == "145") {
      stepHeight(n == "144" ? 1 : -1);
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

// Inserts the first character or code of |s| into the line, or applies its format change, and
// takes it off |s|.
void InsertCodedText(Reader& r, std::string_view& s) {
  const size_t rest = s.size();
  const size_t len = utf8Length(static_cast<unsigned char>(s[0]));
  size_t used;
  if (len >= rest) {  // the last character is inserted as it stands
    r.insert(std::string(s));
    used = rest;
  } else if (s[0] != '%') {
    if (s[0] == '\t') {
      for (int k = 0; k < 4; ++k) r.insert("\u3000");
    } else {
      r.insert(std::string(s.substr(0, len)));
    }
    used = len;
  } else if (rest >= 3 && s[1] == '%' && r.applyShort(s[2])) {
    used = 3;
  } else if (rest >= 3 && s[1] == '%' && s[2] == '1') {
    used = (rest >= 5 && r.applyNumbered(std::string(s.substr(2, 3)))) ? 5 : 2;
  } else if (s[1] == '%') {
    used = 2;  // an unknown code: its digits or letter are read on as text
  } else {
    r.insert("%");
    used = 1;
  }
  s.remove_prefix(used);
}

RichLine readCodedLine(const std::string& coded) {
  Reader r;
  std::string_view s(coded);
  while (!s.empty()) InsertCodedText(r, s);
  return r.out;
}

std::vector<RichLine> readCodedLines(const std::vector<std::string>& coded) {
  std::vector<RichLine> lines;
  lines.reserve(coded.size());
  for (const auto& s : coded) lines.push_back(readCodedLine(s));
  return lines;
}

std::string CharToCodes(const RichChar& c, const RichChar& prev) {
  std::string out;
  bool smaller = c.height == HeightClass::Smaller, larger = c.height == HeightClass::Larger;
  bool wasSmaller = prev.height == HeightClass::Smaller, wasLarger = prev.height == HeightClass::Larger;
  if (smaller != wasSmaller) out += smaller ? "%%145" : "%%144";
  if (larger != wasLarger) out += larger ? "%%144" : "%%145";
  if (c.underline != prev.underline) out += "%%u";
  if (c.overline != prev.overline) out += "%%o";
  bool sub = c.subscript, sup = c.superscript && !sub;
  bool wasSub = prev.subscript, wasSup = prev.superscript && !wasSub;
  if (sup != wasSup) out += sup ? "%%140" : "%%141";
  if (sub != wasSub) out += sub ? "%%142" : "%%143";
  if (c.symbol) {
    static const char kSymbols[] = "!\"#$%&'";
    static const char* const kCodes[] = {"%%130", "%%131", "%%132", "%%133", "%%p", "%%d", "%%c"};
    const char* at = c.ch.size() == 1 ? std::strchr(kSymbols, c.ch[0]) : nullptr;
    out += at && *at ? kCodes[at - kSymbols] : c.ch;
  } else if (c.ch == "\t") {
    out += "        ";
  } else if (c.ch == "%") {
    out += "%%%";
  } else {
    out += c.ch;
  }
  return out;
}

namespace {

// A control code typed as its characters ("%%c", "%%d", "%%p", "%%u", "%%o", "%%%", "%%130"):
// the number of its leading characters kept as typed (3 for "%%%", 2 for the others, whose
// letter or digits follow as typed), 0 where the line holds none at |i|.
size_t typedCode(const RichLine& line, size_t i) {
  if (i + 2 >= line.size()) return 0;
  for (size_t k = i; k <= i + 2; ++k) {
    RichChar bare = line[k];
    bare.ch = line[i].ch;
    bare.literal = line[i].literal;
    if (line[k].symbol || !(bare == line[i])) return 0;  // one run of one format
  }
  if (line[i].ch != "%" || line[i + 1].ch != "%" || line[i].literal || line[i + 1].literal ||
      line[i + 2].ch.size() != 1)
    return 0;
  const char x = line[i + 2].ch[0];
  if (x == '%') return 3;
  return std::strchr("cCdDpPuUoO0123456789", x) ? 2 : 0;
}

}  // namespace

std::string LineToCodes(const RichLine& line) {
  std::string out;
  RichChar prev;  // plain: every line starts without format
  for (size_t i = 0; i < line.size(); ++i) {
    const RichChar& c = line[i];
    if (const size_t typed = typedCode(line, i)) {
      // The code as the user typed it, as TEXT takes it (not the percent signs it is made of).
      std::string codes = CharToCodes(c, prev);
      out += codes.substr(0, codes.size() - 3) + std::string(typed, '%');
      prev = c;
      i += typed - 1;
      continue;
    }
    out += CharToCodes(c, prev);
    prev = c;
  }
  return out;
}

}  // namespace linewright::text
