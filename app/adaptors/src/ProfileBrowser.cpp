#include "pylexada/ProfileBrowser.h"

#include <sketchlib/ADO.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

namespace pylex::adaptors {

// ---- slides ---------------------------------------------------------------------------------

namespace {

// The slide's bytes, read in the order its header declares.
class SlideReader {
 public:
  SlideReader(const std::string& bytes, std::size_t start) : bytes_(bytes), pos_(start) {}
  void SetBigEndian(bool big) { big_ = big; }
  bool Byte(int& out) {
    if (pos_ >= bytes_.size()) return false;
    out = static_cast<unsigned char>(bytes_[pos_++]);
    return true;
  }
  bool Signed(int& out) {
    if (!Byte(out)) return false;
    out = static_cast<std::int8_t>(out);
    return true;
  }
  // The word's bytes in file order: low, high in a little-endian file.
  bool Word(int& hi, int& lo) {
    int a = 0, b = 0;
    if (!Byte(a) || !Byte(b)) return false;
    hi = big_ ? a : b;
    lo = big_ ? b : a;
    return true;
  }
  bool SignedWord(int& out) {
    int hi = 0, lo = 0;
    if (!Word(hi, lo)) return false;
    out = static_cast<std::int16_t>(static_cast<std::uint16_t>(hi << 8 | lo));
    return true;
  }

 private:
  const std::string& bytes_;
  std::size_t pos_;
  bool big_ = false;
};

// Slide points to device points in the box the slide is centred in.
struct SlideFit {
  double left = 0, bottom = 0, sx = 0, sy = 0;
  std::array<int, 2> At(int x, int y) const {
    return {static_cast<int>(left + x * sx), static_cast<int>(bottom + y * sy)};
  }
};

SlideFit Fit(int hx, int hy, int l, int t, int r, int b) {
  const double k = static_cast<double>(hx) / hy, j = static_cast<double>(r) / b;
  double L = l, T = t, R = r, B = b;
  if (j > k) {
    const int pad = static_cast<int>((1 - k / j) * (r - l) * 0.5);
    L += pad;
    R -= pad;
  } else {
    const int pad = static_cast<int>((1 - j / k) * (t - b) * 0.5);
    T -= pad;
    B += pad;
  }
  return SlideFit{L, B, (R - L) / hx, (T - B) / hy};
}

}  // namespace

SlideDrawing DrawSlide(const std::string& bytes, int left, int top, int right, int bottom) {
  SlideDrawing out;
  if (bytes.size() < 31) return out;
  static const char kId[] = "autocad slide";
  for (int i = 0; i < 13; ++i)
    if (std::tolower(static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)])) != kId[i]) return out;
  const int level = static_cast<unsigned char>(bytes[18]);
  if (level != 1 && level != 2) return out;
  auto byte = [&](int i) { return static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]); };
  const bool big = (byte(29) | byte(30) << 8) != 0x1234;
  auto word = [&](int i) {
    const int v = big ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i);
    return static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
  };
  const int hx = word(19), hy = word(21);
  if (hx <= 0 || hy <= 0 || right <= 0 || bottom <= 0) return out;
  const SlideFit fit = Fit(hx, hy, left, top, right, bottom);

  SlideReader in(bytes, 31);
  in.SetBigEndian(big);
  int color = 7, lastX = 0, lastY = 0;
  auto line = [&](int x0, int y0, int x1, int y1) {
    const auto a = fit.At(x0, y0), b = fit.At(x1, y1);
    auto narrow = [](int v) { return static_cast<int>(static_cast<std::int16_t>(v)); };
    out.lines.push_back({narrow(a[0]), narrow(a[1]), narrow(b[0]), narrow(b[1]), color});
  };
  for (;;) {
    int hi = 0, lo = 0;
    if (!in.Word(hi, lo)) return out;
    if (hi <= 0x7F) {
      int fy = 0, tx = 0, ty = 0;
      if (!in.SignedWord(fy) || !in.SignedWord(tx) || !in.SignedWord(ty)) return out;
      const int fx = hi << 8 | lo;
      lastX = fx;
      lastY = fy;
      line(fx, fy, tx, ty);
    } else if (hi == 0xFB) {
      int dy0 = 0, dx1 = 0, dy1 = 0;
      if (!in.Signed(dy0) || !in.Signed(dx1) || !in.Signed(dy1)) return out;
      const int fx = lastX + static_cast<std::int8_t>(lo), fy = lastY + dy0;
      const int tx = lastX + dx1, ty = lastY + dy1;
      lastX = fx;
      lastY = fy;
      line(fx, fy, tx, ty);
    } else if (hi == 0xFE) {
      int dy = 0;
      if (!in.Signed(dy)) return out;
      const int tx = lastX + static_cast<std::int8_t>(lo), ty = lastY + dy;
      line(lastX, lastY, tx, ty);
      lastX = tx;
      lastY = ty;
    } else if (hi == 0xFF) {
      color = lo;
    } else if (hi == 0xFD) {
      int n = 0, y = 0;
      if (!in.SignedWord(n) || !in.SignedWord(y)) return out;
      if (!(y < 0 && n >= 2 && n <= 10)) continue;
      SlideDrawing::Polygon polygon{{}, color};
      for (int i = 0; i < n; ++i) {
        int vx = 0, vy = 0;
        if (!in.Word(hi, lo) || hi != 0xFD || !in.SignedWord(vx) || !in.SignedWord(vy)) return out;
        if (vy < 0) {
          if (i != n - 1) return out;
          continue;  // the closing record carries no vertex
        }
        polygon.points.push_back(fit.At(vx, vy));
      }
      out.polygons.push_back(std::move(polygon));
    } else {
      return out;  // the end record, or a kind no slide has
    }
  }
}

std::array<unsigned char, 3> AciToColorRef(int index) {
  auto grey = [](int v) {
    const auto c = static_cast<unsigned char>(v);
    return std::array<unsigned char, 3>{c, c, c};
  };
  static const std::array<unsigned char, 3> kFirst[10] = {
      {0, 0, 0}, {255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255},
      {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {152, 152, 152}, {192, 192, 192}};
  if (index < 0 || index > 255) return grey(0);
  if (index < 10) return kFirst[index];
  if (index >= 250) {
    static const int kGreys[] = {84, 118, 152, 187, 221, 255};
    return grey(kGreys[index - 250]);
  }
  const int k = index - 10, hue = k / 10, shade = (k % 10) / 2;
  const bool pale = k % 2 == 1;
  // Around the wheel in quarters: red, yellow, green, cyan, blue, magenta, back towards red.
  double c[3];
  const int sector = hue / 4;
  const double up = (hue % 4) / 4.0, down = 1 - up;
  switch (sector) {
    case 0: c[0] = 1, c[1] = up, c[2] = 0; break;
    case 1: c[0] = down, c[1] = 1, c[2] = 0; break;
    case 2: c[0] = 0, c[1] = 1, c[2] = up; break;
    case 3: c[0] = 0, c[1] = down, c[2] = 1; break;
    case 4: c[0] = up, c[1] = 0, c[2] = 1; break;
    default: c[0] = 1, c[1] = 0, c[2] = down; break;
  }
  static const double kShade[] = {1, 0.65, 0.5, 0.3, 0.15};
  std::array<unsigned char, 3> rgb{};
  for (int i = 0; i < 3; ++i) {
    const double v = pale ? c[i] + (1 - c[i]) / 2 : c[i];
    rgb[static_cast<std::size_t>(i)] = static_cast<unsigned char>(std::nearbyint(255 * kShade[shade] * v));
  }
  return rgb;
}

// ---- the browser ----------------------------------------------------------------------------

CProfileSecectDlg::CProfileSecectDlg(int mode, CADOEXDatabase* library) : mode_(mode), library_(library) {}

std::vector<LibFolder> CProfileSecectDlg::Folders(const char* sql, int param, bool withParam) const {
  std::vector<LibFolder> out;
  if (!library_) return out;
  CADOEXRecordset rs(library_);
  try {
    if (withParam) rs.Open(sql, {CADOValue(param)});
    else rs.Open(sql);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      LibFolder f;
      rs.GetFieldValue("IID", f.id);
      rs.GetFieldValue("名称", f.name);
      out.push_back(std::move(f));
    }
  } catch (const std::exception&) {
    // The folders read so far stay.
  }
  return out;
}

std::vector<LibFolder> CProfileSecectDlg::Roots() const {
  // Profile mode offers every profile root but not the drawing root (2): the library keeps its
  // thermally broken profiles under a root of their own.
  if (mode_ == 1)
    return Folders("Select * From 图库目录表 Where PARENTIID = 0 And ISDEL = 0 AND TYPE=1 And IID <> 2 ORDER BY IID",
                   0, false);
  return Folders("Select * From 图库目录表 Where PARENTIID = 0 And ISDEL = 0 AND TYPE=1 And (IID = 1 OR IID=2) ORDER BY IID",
                 0, false);
}

std::vector<LibFolder> CProfileSecectDlg::Children(int folderId) const {
  return Folders("Select * From 图库目录表 Where ISDEL = 0 AND TYPE=1 AND PARENTIID = ? ORDER BY IID", folderId, true);
}

std::vector<int> CProfileSecectDlg::CurrentPath() const {
  std::vector<int> path;
  if (!library_ || m_selection.id <= 0) return path;
  try {
    CADOEXRecordset rs(library_);
    rs.Open("Select A.IID,A.名称,A.目录ID,B.PARENTIID From 图库数据表 as A,图库目录表 as B Where A.IID = ? And "
            "A.ISDEL = 0 And B.ISDEL = 0 And A.目录ID = B.IID And B.TYPE=1",
            {CADOValue(m_selection.id)});
    if (rs.IsEOF()) return path;
    int folder = 0, parent = 0;
    rs.GetFieldValue("目录ID", folder);
    rs.GetFieldValue("PARENTIID", parent);
    path = {folder, parent};
    // A damaged library whose folders form a ring would otherwise be walked for ever.
    std::set<int> seen{folder};
    while (path.back() > 0 && seen.insert(path.back()).second) {
      CADOEXRecordset up(library_);
      up.Open("Select PARENTIID From 图库目录表 Where IID = ? And TYPE=1", {CADOValue(path.back())});
      if (up.IsEOF()) break;
      up.GetFieldValue("PARENTIID", parent);
      path.push_back(parent);
    }
  } catch (const std::exception&) {
    // The path collected so far is walked.
  }
  std::reverse(path.begin(), path.end());
  if (!path.empty() && path.front() == 0) path.erase(path.begin());
  return path;
}

void CProfileSecectDlg::LoadFolder(int folderId) {
  if (!library_) return;
  std::vector<LibItem> items;
  try {
    CADOEXRecordset rs(library_);
    rs.Open("Select 名称,SLD,ISDEL,IID,CANDEL From 图库数据表 Where 目录ID = ? ORDER BY 名称", {CADOValue(folderId)});
    for (; !rs.IsEOF(); rs.MoveNext()) {
      LibItem item;
      rs.GetFieldValue("名称", item.name);
      rs.GetFieldValue("IID", item.id);
      CADOValue sld;
      rs.GetFieldValue("SLD", sld);
      item.sld = sld.Bytes();
      items.push_back(std::move(item));
    }
  } catch (const std::exception&) {
    return;  // the list keeps what it showed
  }
  folder_ = folderId;
  items_ = std::move(items);
  selected_ = -1;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (m_selection.id > 0 && items_[i].id == m_selection.id) SelectItem(static_cast<int>(i));
}

void CProfileSecectDlg::SelectItem(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) {
    selected_ = -1;
    return;
  }
  selected_ = index;
  // A sketch has no section values: the pane stays as it was rather than showing an error.
  if (mode_ == 1) info_ = SectionText(items_[static_cast<std::size_t>(index)].id);
}

std::string CProfileSecectDlg::SectionText(int id) const {
  double v[12] = {};
  try {
    CADOEXRecordset rs(library_);
    rs.Open("Select IZ,IY,WZ1,WZ2,WY1,WY2,SZ,SY,AREA,T,CX,CY FROM 型材参数表 WHERE 图形ID = ?", {CADOValue(id)});
    if (rs.IsEOF()) return kSectionError;
    for (int i = 0; i < 12; ++i) rs.GetFieldValue(i, v[i]);
  } catch (const std::exception&) {
    return kSectionError;
  }
  char buf[1024];
  std::snprintf(buf, sizeof buf,
                "型材X轴的惯性距: %12.3fcm⁴\t\t型材Y轴的惯性距: %12.3fcm⁴\n"
                "型材X轴上抗弯距: %12.3fcm³\t\t    X轴下抗弯距: %12.3fcm³\n"
                "型材Y轴左抗弯距: %12.3fcm³\t\t    Y轴右抗弯距: %12.3fcm³\n"
                "型材X轴的面积矩: %12.3fcm³\t\t型材Y轴的面积矩: %12.3fcm³\n"
                "       型材面积: %12.3fcm²\t\t           中心: %.3fmm,%.3fmm",
                v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[10], v[11]);
  return buf;
}

bool CProfileSecectDlg::CanOK() const {
  return selected_ >= 0 && selected_ < static_cast<int>(items_.size()) &&
         !items_[static_cast<std::size_t>(selected_)].sld.empty();
}

bool CProfileSecectDlg::OnOK() {
  if (!CanOK()) return false;
  const LibItem& item = items_[static_cast<std::size_t>(selected_)];
  m_selection.id = item.id;
  m_selection.desc = item.name;
  return true;
}

void CProfileSecectDlg::OnClear() {
  m_selection.id = 0;
  m_selection.desc = mode_ == 1 ? "未定义型材" : "示意图";
}

}  // namespace pylex::adaptors
