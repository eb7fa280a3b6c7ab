/*
 * Turns the mullion and transom text into a model and back. Reading runs one forward pass: a
 * cursor hands out lines, checks split and convert their items, and the first fault is thrown as
 * an exception carrying the current line number. ReadData fills a local model in the fixed section
 * order and moves it over the object only after the end line has passed. WriteData emits the same
 * sections in the same order, so a change to the grammar has to be made on both sides.
 */
#include <iobase/PoleDataIOInfo.h>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <cstdio>
#include <limits>
#include <sstream>
#include <system_error>

namespace {

// Raised inside the reader only; ReadData turns it into its false result.
struct ReadFault : std::runtime_error {
  ReadFault(int line, const std::string& reason) : std::runtime_error(reason), line(line) {}
  int line;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the caller's buffer. The views it returns point into that buffer, so the buffer
// must outlive them. Only next() advances the position and the line count; a fault therefore names
// the line last taken, not one that was merely peeked at.
class Reader {
 public:
  Reader(const char* data, std::size_t length) : text_(data, length) {}

  // The next line without its line feed; every line must have one.
  std::string_view next() {
    ++line_;
    if (pos_ >= text_.size()) fail("文本提前结束，缺少 \"#End of file\"");
    const std::size_t lf = text_.find('\n', pos_);
    if (lf == std::string_view::npos) fail("行尾缺少换行符");
    std::string_view s = text_.substr(pos_, lf - pos_);
    pos_ = lf + 1;
    return s;
  }
  bool atEnd() const { return pos_ >= text_.size(); }
  int line() const { return line_; }

  [[noreturn]] void fail(const std::string& reason) const { throw ReadFault(line_, reason); }

  // Splits a line at single spaces into exactly n items (or lo to n).
  std::vector<std::string_view> items(std::string_view s, std::size_t n, std::size_t lo = 0) const {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
      const std::size_t sp = s.find(' ', start);
      std::string_view item = s.substr(start, sp == std::string_view::npos ? sp : sp - start);
      // Catches leading, doubled and trailing spaces as well as an empty line: in "a " the search
      // restarts at the end of the view and yields an empty last item.
      if (item.empty()) fail("多余的空格或空项");
      out.push_back(item);
      if (sp == std::string_view::npos) break;
      start = sp + 1;
    }
    // With lo left at 0 the count must be exactly n; items(s, 5, 4) takes four or five.
    if (out.size() > n || out.size() < (lo ? lo : n))
      fail("应有 " + (lo ? std::to_string(lo) + "～" : "") + std::to_string(n) + " 项，实有 " +
           std::to_string(out.size()) + " 项");
    return out;
  }

  int integer(std::string_view s, const char* what) const {
    // A lone "-" keeps i at 0 and then fails the digit test, so a sign needs at least one digit
    // after it.
    std::size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
    bool ok = i < s.size();
    for (std::size_t k = i; k < s.size(); ++k) ok = ok && isDigit(s[k]);
    // One form per value: no leading zeros, no "-0".
    if (ok && s.size() - i > 1 && s[i] == '0') ok = false;
    if (ok && i == 1 && s == "-0") ok = false;
    int v = 0;
    if (ok) {
      // The digits are known to be good here, so what this can still refuse is a value outside the
      // range of int.
      const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
      ok = r.ec == std::errc() && r.ptr == s.data() + s.size();
    }
    if (!ok) fail(std::string(what) + "应为整数：\"" + std::string(s) + "\"");
    return v;
  }

  int flag(std::string_view s, const char* what) const {
    const int v = integer(s, what);
    if (v != 0 && v != 1) fail(std::string(what) + "应为 0 或 1：\"" + std::string(s) + "\"");
    return v;
  }

  // Unlike integer(), this accepts several spellings of one value: "1.50" reads as 1.5 and is
  // written back as "1.5". The shape is checked by hand first because from_chars alone would also
  // take "inf" and "nan".
  double real(std::string_view s, const char* what) const {
    // Decimal forms only: [-]digits[.digits][e[+-]digits]; no inf, nan, hex or blanks.
    std::size_t k = 0;
    bool ok = true;
    if (k < s.size() && s[k] == '-') ++k;
    const std::size_t d0 = k;
    while (k < s.size() && isDigit(s[k])) ++k;
    ok = k > d0;
    if (ok && k < s.size() && s[k] == '.') {
      // Steps over the point and remembers where the fraction starts. For "5." no digit follows, k
      // stays equal to f0 and the item is refused; ".5" has already failed for want of a leading
      // digit.
      const std::size_t f0 = ++k;
      while (k < s.size() && isDigit(s[k])) ++k;
      ok = k > f0;
    }
    if (ok && k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
      ++k;
      if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
      const std::size_t e0 = k;
      while (k < s.size() && isDigit(s[k])) ++k;
      ok = k > e0;
    }
    ok = ok && k == s.size();
    double v = 0;
    if (ok) {
      const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
      ok = r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
    }
    if (!ok) fail(std::string(what) + "应为有限的十进制数：\"" + std::string(s) + "\"");
    return v;
  }

  // "key <int>"
  int keyed(std::string_view key, const char* what) {
    const std::string_view s = next();
    // The length test comes first so that s[key.size()] stays in range, and it demands at least
    // one character after the space: "symmetry " has 9 characters, which is not more than 8 + 1,
    // and fails.
    if (s.size() <= key.size() + 1 || s.substr(0, key.size()) != key || s[key.size()] != ' ')
      fail("应为 \"" + std::string(key) + " <整数>\"");
    return integer(s.substr(key.size() + 1), what);
  }

  void expect(std::string_view word) {
    if (next() != word) fail("应为 \"" + std::string(word) + "\"");
  }

  // The line after a section's data lines: peeked, not consumed.
  std::string_view peek() const {
    // A missing line feed is not reported here but by the next() that follows. At the end of the
    // text this gives an empty view, since pos_ never passes text_.size().
    const std::size_t lf = text_.find('\n', pos_);
    return text_.substr(pos_, lf == std::string_view::npos ? std::string_view::npos : lf - pos_);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 0;
};

// A data line starts with a digit (its number); section words and "#End of file" do not.
bool isDataLine(std::string_view s) { return !s.empty() && isDigit(s[0]); }

// The word must be present even when no lines follow it. Numbering is checked against out.size(),
// so out has to arrive empty. A line that does not start with a digit ends the loop and is left
// for the caller's next expect().
void readMarks(Reader& r, std::string_view word, std::vector<CXPoleDataIOInfo::Mark>& out) {
  r.expect(word);
  while (!r.atEnd() && isDataLine(r.peek())) {
    const auto it = r.items(r.next(), 4);
    if (r.integer(it[0], "序号") != static_cast<int>(out.size()))
      r.fail("序号应为 " + std::to_string(out.size()));
    CXPoleDataIOInfo::Mark m;
    m.flag = r.flag(it[1], "标志");
    m.position = r.real(it[2], "位置");
    m.value = r.real(it[3], "数值");
    out.push_back(m);
  }
}

}  // namespace

bool CXPoleDataIOInfo::ReadData(const char* data, std::size_t length) {
  CXPoleDataIOInfo m;
  Reader r(data ? data : "", data ? length : 0);
  try {
    r.expect("version 16");
    m.symmetry = r.keyed("symmetry", "对称标志");
    m.poleDirect = r.keyed("poledirect", "杆件方向");
    if (m.poleDirect != 0 && m.poleDirect != 1) r.fail("杆件方向应为 0 或 1");
    r.expect("nodelist");
    while (!r.atEnd() && isDataLine(r.peek())) {
      const auto it = r.items(r.next(), 6);
      if (r.integer(it[0], "节点号") != static_cast<int>(m.nodes.size()))
        r.fail("节点号应为 " + std::to_string(m.nodes.size()));
      Node n;
      n.x = r.real(it[1], "x 坐标");
      n.y = r.real(it[2], "y 坐标");
      n.fixX = r.flag(it[3], "x 向约束");
      n.fixY = r.flag(it[4], "y 向约束");
      n.fixR = r.flag(it[5], "转动约束");
      m.nodes.push_back(n);
    }
    r.expect("elementlist");
    while (!r.atEnd() && isDataLine(r.peek())) {
      const auto it = r.items(r.next(), 5, 4);
      if (r.integer(it[0], "单元号") != static_cast<int>(m.elements.size()))
        r.fail("单元号应为 " + std::to_string(m.elements.size()));
      Element e;
      e.start = r.integer(it[1], "起点");
      e.end = r.integer(it[2], "终点");
      e.kind = r.integer(it[3], "单元类型");
      // The node section is complete by now, so an element may name any node of the model.
      const int count = static_cast<int>(m.nodes.size());
      if (e.start < 0 || e.start >= count || e.end < 0 || e.end >= count) r.fail("单元的节点不存在");
      if (e.start == e.end) r.fail("单元的起点与终点相同");
      if (e.kind < 0) r.fail("单元类型不能为负");
      // An explicit factor of 1 is accepted, but WriteData gives such an element back with four
      // items.
      if (it.size() == 5) e.factor = r.real(it[4], "荷载因子");
      m.elements.push_back(e);
    }
    m.forceType = r.keyed("forcetype", "荷载类型");
    if (m.forceType != 0 && m.forceType != 1) r.fail("荷载类型应为 0 或 1");
    if (m.forceType == 1) {
      readMarks(r, "forcelist", m.forces);
      readMarks(r, "boardlist", m.boards);
      readMarks(r, "borderlist", m.borders);
    }
    // Optional section, hence the peek. Any other word falls through to the end-line check: a
    // "forcelist" after "forcetype 0" is rejected there, under its own line number.
    if (r.peek() == "loadlist") {
      r.expect("loadlist");
      while (!r.atEnd() && isDataLine(r.peek())) {
        const auto it = r.items(r.next(), 5);
        if (r.integer(it[0], "荷载号") != static_cast<int>(m.loads.size()))
          r.fail("荷载号应为 " + std::to_string(m.loads.size()));
        Load l;
        l.kind = r.integer(it[1], "荷载种类");
        l.direction = r.integer(it[2], "荷载方向");
        if (l.direction < 1 || l.direction > 4) r.fail("荷载方向应为 1～4");
        l.position = r.real(it[3], "位置");
        l.value = r.real(it[4], "数值");
        m.loads.push_back(l);
      }
    }
    r.expect("#End of file");
    if (!r.atEnd()) {
      // Takes the surplus line so that the fault carries its number: 20 after a text of 19 lines.
      r.next();
      r.fail("\"#End of file\" 之后还有内容");
    }
  } catch (const ReadFault& f) {
    errorLine_ = f.line;
    error_ = "第 " + std::to_string(f.line) + " 行：" + f.what();
    return false;
  }
  // The move also replaces error_ with the empty string of m, which clears the message of an
  // earlier failed read.
  m.errorLine_ = 0;
  *this = std::move(m);
  return true;
}

std::string CXPoleDataIOInfo::FormatNumber(double value) {
  // The default stream form first: what every model writer of this system produces.
  std::ostringstream s;
  s << value;
  std::string out = s.str();
  double back = 0;
  std::from_chars(out.data(), out.data() + out.size(), back);
  // Adds one digit at a time until the value survives the round trip. 1234567.5 starts as
  // "1.23457e+06", becomes "1234568" at seven digits, and stops at eight with "1234567.5".
  // Seventeen digits are enough for any finite double.
  for (int digits = 7; back != value && digits <= 17; ++digits) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    out = buf;
    std::from_chars(out.data(), out.data() + out.size(), back);
  }
  // Negative zero compares equal to zero, so the loop leaves "-0" alone; dropping the sign still
  // gives a model that compares equal.
  if (out == "-0") out = "0";
  return out;
}

// Nothing is validated here: a model filled in by hand with, say, an element whose start equals
// its end gives a text that ReadData refuses.
std::string CXPoleDataIOInfo::WriteData() const {
  std::string t = "version 16\nsymmetry " + std::to_string(symmetry) + "\npoledirect " +
                  std::to_string(poleDirect) + "\nnodelist\n";
  // Joins its parts with single spaces and ends the line, as items() requires: add("0", "1")
  // appends "0 1" and a line feed.
  auto add = [&t](auto... parts) {
    bool first = true;
    ((t += first ? "" : " ", t += parts, first = false), ...);
    t += '\n';
  };
  const auto num = [](double v) { return FormatNumber(v); };
  const auto i2s = [](int v) { return std::to_string(v); };
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    add(i2s(static_cast<int>(i)), num(n.x), num(n.y), i2s(n.fixX), i2s(n.fixY), i2s(n.fixR));
  }
  t += "elementlist\n";
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& e = elements[i];
    if (e.factor == 1)
      add(i2s(static_cast<int>(i)), i2s(e.start), i2s(e.end), i2s(e.kind));
    else
      add(i2s(static_cast<int>(i)), i2s(e.start), i2s(e.end), i2s(e.kind), num(e.factor));
  }
  t += "forcetype " + std::to_string(forceType) + "\n";
  // The reader looks for these three words only after "forcetype 1", and then needs all of them,
  // so empty lists still write their word.
  if (forceType == 1) {
    const auto marks = [&](const char* word, const std::vector<Mark>& list) {
      t += word;
      t += '\n';
      for (std::size_t i = 0; i < list.size(); ++i)
        add(i2s(static_cast<int>(i)), i2s(list[i].flag), num(list[i].position), num(list[i].value));
    };
    marks("forcelist", forces);
    marks("boardlist", boards);
    marks("borderlist", borders);
  }
  if (!loads.empty()) {
    t += "loadlist\n";
    for (std::size_t i = 0; i < loads.size(); ++i) {
      const Load& l = loads[i];
      add(i2s(static_cast<int>(i)), i2s(l.kind), i2s(l.direction), num(l.position), num(l.value));
    }
  }
  t += "#End of file\n";
  return t;
}
