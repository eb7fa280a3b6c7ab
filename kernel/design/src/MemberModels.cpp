/*
 * Builds, edits, archives and publishes the structural models of vertical and horizontal members
 * as plain text, and keeps some numeric division rows beside them. For the two member models the
 * text in m_strContext is what counts: the length setters write it anew, SetFixingMode parses it,
 * moves supports and writes it back, ProcessInfo hands it to the check and Serialize stores it.
 * AlongSupports decides where a model should be held, both when a mode is set and when it is
 * recognised, so the two agree. The division classes hold number arrays instead and publish them
 * as bracketed lists.
 */
#include <calccore/QUNMemberModels.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <vector>

#include <calccore/QUNWallCheck.h>
#include <calccore/Statement.h>
#include <iobase/PoleDataIOInfo.h>
#include <sketchlib/CbArchive.h>

namespace {

// The general form of a default output stream: what the model text holds.
std::string num(double v) {
  // A default stream keeps six significant digits: 4.0 is written as 4 and 1.2345678 as 1.23457,
  // so lengths in the model text are rounded to that.
  std::ostringstream s;
  s << v;
  return s.str();
}

// One element joins node 0 at the origin to node 1 at distance L, along y when poleDirect is 1 and
// along x when it is 0. Both ends of the vertical model are held across, but only the upper one is
// held along as well, so a fresh vertical model hangs; a caller wanting it standing has to call
// SetFixingMode afterwards.
std::string twoNodeModel(int poleDirect, double L) {
  const std::string l = num(L);
  std::string t = "version 16\nsymmetry 1\npoledirect " + std::to_string(poleDirect) + "\nnodelist\n";
  t += poleDirect ? "0 0 0 1 0 0\n1 0 " + l + " 1 1 0\n" : "0 0 0 0 1 0\n1 " + l + " 0 1 1 0\n";
  return t + "elementlist\n0 0 1 0\nforcetype 0\n#End of file\n";
}

}  // namespace

// A member is made with the model of its default length, thousands of them when a project is
// read (where the stored model replaces it at once): the text of that model is built once.
QUNPoleDivInfo::QUNPoleDivInfo() {
  static const std::string model = twoNodeModel(1, 4.0);
  m_strContext = model;
}

QUNPoleDivInfo& QUNPoleDivInfo::operator=(const QUNPoleDivInfo& other) {
  if (this != &other) {
    m_nVersion = other.m_nVersion;
    m_SupInfo = other.m_SupInfo;
    m_EleInfo = other.m_EleInfo;
    m_DivInfo = other.m_DivInfo;
    m_strContext = other.m_strContext;
  }
  return *this;
}

std::string QUNPoleDivInfo::GetArrayString(const QUNDoubleArray& values) const {
  std::string s = "[";
  for (int i = 0; i < values.length(); ++i) {
    // One comma and one %lg number, six significant digits with at most a sign, a point and an
    // exponent, fit in this buffer.
    char b[64];
    std::snprintf(b, sizeof b, "%s%lg", i ? "," : "", values[i]);
    s += b;
  }
  return s + "]";
}

std::string QUNPoleDivInfo::GetArrayStringX(const QUNIntArray& values) const {
  std::string s = "[";
  for (int i = 0; i < values.length(); ++i) s += (i ? "," : "") + std::to_string(values[i]);
  return s + "]";
}

void QUNPoleDivInfo::ProcessInfo(QUNWallCheck* check, const std::string& name) const {
  if (check) check->AddStringDefine(name, m_strContext);
}

void QUNPoleDivInfo::Serialize(CbArchive& ar) {
  if (ar.IsStoring()) {
    // The version written is the constant 1, whatever m_nVersion holds, while loading takes over
    // the number found in the stream. The support, element and division arrays are not archived;
    // the text alone carries the model.
    ar << 1 << m_strContext;
  } else {
    ar >> m_nVersion >> m_strContext;
  }
}

void QUNPoleDivInfo::SetToLength(double L) {
  // The arrays are emptied with the text so that no entries stay behind from the model being
  // replaced. Nodes and supports the user had entered are lost here too.
  m_SupInfo.removeAll();
  m_EleInfo.removeAll();
  m_DivInfo.removeAll();
  m_strContext = twoNodeModel(1, L);
}

// Answers whether a part of the member lies above an axial support and so can be in compression,
// and refills the support choices on the way. For a 4 m model held along at the top, the highest
// node and the lowest axial support are both at 4, so the answer is false; held along at the
// bottom, 0 < 4 gives true. Text that cannot be read returns false and leaves the supports list as
// it was.
bool QUNPoleDivInfo::CheckNeedCalcStability(const std::string& text, QUNStringArray& supports) {
  CXPoleDataIOInfo model;
  if (!model.ReadData(text)) return false;
  supports.removeAll();
  supports.append("支座最大反力组合");
  double highest = -10000, lowestAxial = 10000;
  bool result = false;
  for (std::size_t i = 0; i < model.nodes.size(); ++i) {
    const auto& n = model.nodes[i];
    if (n.y > highest) highest = n.y;
    if (n.fixY && n.y < lowestAxial) {
      // A node where a splice element (kind 5) starts does not count as an axial support here,
      // though it is still listed among the choices if it is held.
      bool splice = false;
      for (const auto& e : model.elements) splice = splice || (e.kind == 5 && e.start == static_cast<int>(i));
      if (!splice) lowestAxial = n.y;
    }
    // Testing inside the loop gives the same answer as testing after it: highest can only rise and
    // lowestAxial can only fall, so a result once true stays true.
    if (lowestAxial < highest) result = true;
    // The choices are named after the node index, n0, n1 and so on, for nodes held in either
    // direction.
    if (n.fixX || n.fixY) supports.append("n" + std::to_string(i));
  }
  return result;
}

namespace {

// Where each piece of the model is held along the member under the fixing mode: the nodes used by
// an element, and 1 at the nodes that hold it. A piece is what passes axial force: a splice
// element belongs to its end node's piece only. False for elements naming no node.
bool AlongSupports(const CXPoleDataIOInfo& model, int mode, std::vector<bool>& used, std::vector<int>& along) {
  const std::size_t n = model.nodes.size();
  // A union-find over the nodes: root[i] leads to the representative of the piece node i belongs
  // to, and find shortens the path as it walks. Each node starts as its own piece.
  std::vector<std::size_t> root(n);
  for (std::size_t i = 0; i < n; ++i) root[i] = i;
  const auto find = [&](std::size_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  used.assign(n, false);
  for (const auto& e : model.elements) {
    // Checked before any indexing, because the node numbers come from the text and index the
    // arrays below.
    if (e.start < 0 || e.end < 0 || static_cast<std::size_t>(e.start) >= n || static_cast<std::size_t>(e.end) >= n)
      return false;
    used[static_cast<std::size_t>(e.end)] = true;
    // A splice passes no axial force, so it marks its end node as used but joins nothing. With
    // elements 0-1, splice 1-2 and 2-3 there are two pieces, {0,1} and {2,3}, and each gets its
    // own axial support.
    if (e.kind == 5) continue;
    used[static_cast<std::size_t>(e.start)] = true;
    root[find(static_cast<std::size_t>(e.start))] = find(static_cast<std::size_t>(e.end));
  }
  // Each piece's node that holds it along: among its nodes held across, else among all of them,
  // the highest (hanging) or the lowest (standing).
  std::vector<long> chosen(n, -1), chosenAcross(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    if (!used[i]) continue;
    const std::size_t r = find(i);
    // Each node competes for its piece's overall pick, and also for the preferred pick if it is
    // held across. The comparison is strict, so of two nodes at equal height the one with the
    // smaller index stays.
    for (long* pick : {&chosen[r], model.nodes[i].fixX ? &chosenAcross[r] : nullptr}) {
      if (!pick) continue;
      const bool better = *pick < 0 || (mode == 0 ? model.nodes[i].y > model.nodes[static_cast<std::size_t>(*pick)].y
                                                  : model.nodes[i].y < model.nodes[static_cast<std::size_t>(*pick)].y);
      if (better) *pick = static_cast<long>(i);
    }
  }
  along.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    // Only representatives go on, so one node is marked for each piece; nodes that no element uses
    // keep 0.
    if (!used[i] || find(i) != i) continue;
    const long pick = chosenAcross[i] >= 0 ? chosenAcross[i] : chosen[i];
    if (pick >= 0) along[static_cast<std::size_t>(pick)] = 1;
  }
  return true;
}

}  // namespace

// Moves the axial supports to where the mode wants them: 0 the top of each piece, anything else
// the bottom. For the 4 m default model, mode 1 clears the hold along at node 1 and sets it at
// node 0. Nodes no element uses keep their supports, and false means the text was unreadable and
// nothing changed.
bool QUNPoleDivInfo::SetFixingMode(int mode) {
  CXPoleDataIOInfo model;
  std::vector<bool> used;
  std::vector<int> along;
  if (!model.ReadData(m_strContext) || !AlongSupports(model, mode, used, along)) return false;
  bool changed = false;
  for (std::size_t i = 0; i < model.nodes.size(); ++i)
    if (used[i] && model.nodes[i].fixY != along[i]) {
      model.nodes[i].fixY = along[i];
      changed = true;
    }
  // A model that already holds the mode keeps its text as the user wrote it.
  if (changed) m_strContext = model.WriteData();
  return true;
}

// Compares the supports in the text with those of the hanging mode: a full match is 0, any
// difference is 1, and -1 means the text is no usable model. A member held along at both ends
// therefore counts as 1.
int QUNPoleDivInfo::FixingModeOf(const std::string& text) {
  CXPoleDataIOInfo model;
  std::vector<bool> used;
  std::vector<int> along;
  if (!model.ReadData(text) || !AlongSupports(model, 0, used, along)) return -1;
  for (std::size_t i = 0; i < model.nodes.size(); ++i)
    if (used[i] && model.nodes[i].fixY != along[i]) return 1;
  return 0;
}

QUNWinBeamDivInfo::QUNWinBeamDivInfo() {
  static const std::string model = twoNodeModel(0, 1.0);
  m_strContext = model;
}

QUNWinBeamDivInfo::QUNWinBeamDivInfo(double L, EN_HORIZONPOLE_TYPE kind, double b, double c, int n) {
  // Kind 0 is the plain two-node model; b, c and n matter for the other kinds alone.
  if (kind == 0) SetToLength(L);
  else SetToOwnLength(L, kind, b, c, n);
}

QUNWinBeamDivInfo& QUNWinBeamDivInfo::operator=(const QUNWinBeamDivInfo& other) {
  m_nVersion = other.m_nVersion;
  m_strContext = other.m_strContext;
  return *this;
}

namespace {
// The force type a member model's text gives (0 for a text that is no model). Check points of a
// structure hold the same model, and reading it was most of publishing it: the last text read is
// kept with its answer.
int ForceTypeOf(const std::string& text) {
  thread_local std::string lastText;
  thread_local int lastType = 0;
  thread_local bool known = false;
  if (!known || text != lastText) {
    CXPoleDataIOInfo model;
    // The text is parsed before the kept entry is touched, and known stays false while the entry
    // is being replaced. If copying the string throws, the next call reads again instead of
    // pairing a new text with an old type.
    const int type = model.ReadData(text) ? model.GetForceType() : 0;
    known = false;
    lastText = text;
    lastType = type;
    known = true;
  }
  return lastType;
}
}  // namespace

// The text and its force type are published together, so the type the interpreter sees belongs to
// the model it was given.
void QUNWinBeamDivInfo::ProcessInfo(QUNWallCheck* check, const std::string& name) const {
  if (!check) return;
  check->AddStringDefine(name, m_strContext);
  check->Process(calccore::Assignment::Integer(name, "CALTYPE", ForceTypeOf(m_strContext)));
}

void QUNWinBeamDivInfo::Serialize(CbArchive& ar) {
  if (ar.IsStoring()) {
    ar << 1 << m_strContext;
  } else {
    ar >> m_nVersion >> m_strContext;
  }
}

void QUNWinBeamDivInfo::SetToLength(double L) { m_strContext = twoNodeModel(0, L); }

// Writes a model for one of twelve kinds: 1 and 2 have no inner node, 3 to 6 have one at b, and 7
// to 12 divide the last stretch c into n parts. Even kinds add the load lists, 5, 6, 11 and 12
// leave the third restraint of node 0 free, and 9 to 12 add an extra node at b. Other kinds leave
// the text unchanged.
void QUNWinBeamDivInfo::SetToOwnLength(double L, EN_HORIZONPOLE_TYPE kind, double b, double c, int n) {
  if (kind < 1 || kind > 12) return;
  const bool pinned = kind == 5 || kind == 6 || kind >= 11;
  const bool loads = kind % 2 == 0;
  const bool extra = kind >= 9;
  std::vector<double> xs{0};  // node positions by number
  int bNode = -1;
  const auto add = [&xs](double x) {
    xs.push_back(x);
    return static_cast<int>(xs.size()) - 1;
  };
  if (kind <= 2) {
    add(L);
  } else if (kind <= 6) {
    add(b);
    add(L);
  } else {
    // With L = 6, c = 3 and n = 3, K is 3 and P is 1, which gives nodes at 0, 3, 4, 5 and 6. When
    // c equals L, K would coincide with node 0 and is not added again.
    const double K = L - c;
    const double P = n > 1 ? c / n : c;
    if (extra && b > 0.001 && L - c - b > 0.001) bNode = add(b);
    if (c != L) add(K);
    for (int k = 1; k <= n - 1; ++k) {
      const double X = K + k * P;
      // Nodes must be numbered in order along the beam, since elements join consecutive numbers,
      // so b goes in just before the first division point beyond it. For b = 4.5 in the example
      // above it becomes node 3, between 4 and 5. Within 0.001 of a division point no node is
      // inserted.
      if (extra && X - b > 0.001 && X - b < P - 0.001) bNode = add(b);
      add(X);
    }
    if (extra && L - b > 0.001 && L - b < P - 0.001) bNode = add(b);
    add(L);
  }
  const int last = static_cast<int>(xs.size()) - 1;  // the node at L
  std::string t = "version 16\nsymmetry 1\npoledirect 0\nnodelist\n";
  t += pinned ? "0 0 0 1 1 0\n" : "0 0 0 1 1 1\n";
  for (int i = 1; i <= last; ++i) t += std::to_string(i) + " " + num(xs[i]) + " 0 0 0 0\n";
  if (extra) {
    // The extra node refers to the beam through r: minus the number of the node inserted at b, 0
    // when b is at the start, or the number of an existing node within 0.001 of b. In the example
    // with b = 4.5 the line reads 6 4.5 -3 0 0 0.
    int r = -1;
    if (bNode >= 0) {
      r = -bNode;
    } else if (b <= 0.001) {
      r = 0;
    } else {
      for (int i = 1; i <= last && r < 0; ++i)
        if (std::fabs(xs[i] - b) <= 0.001) r = i;
    }
    t += std::to_string(last + 1) + " " + num(b) + " " + std::to_string(r) + " 0 0 0\n";
  }
  t += "elementlist\n";
  for (int k = 0; k < last; ++k) t += std::to_string(k) + " " + std::to_string(k) + " " + std::to_string(k + 1) + " 0\n";
  if (loads) {
    const std::string h = num(L * 0.5), l = num(L);
    t += "forcetype 1\nforcelist\n0 1 " + h + " 0\n1 0 " + h + " 0\nboardlist\nborderlist\n0 1 0 0\n1 0 0 0\n2 1 " + l +
         " 0\n3 0 " + l + " 0\n";
  } else {
    t += "forcetype 0\n";
  }
  m_strContext = t + "#End of file\n";
}

// ---- QUNWinDivideInfo ---------------------------------------------------------------------------

namespace {
QUNDoubleArray Row(std::initializer_list<double> values) {
  QUNDoubleArray a;
  for (double v : values) a.append(v);
  return a;
}
}  // namespace

QUNWinDivideInfo::QUNWinDivideInfo() {
  // Starting rows of ones, so a new object publishes complete lists even before any division is
  // entered.
  m_McInfo = Row({1, 1, 1, 1});
  m_McfgRight.append(Row({1}));
  m_McfgLeft.append(Row({1}));
  m_McfgInfo.append(Row({1}));
  m_McfgInfo.append(Row({1}));
}

QUNWinHDivInfo::QUNWinHDivInfo() {
  m_McInfo = Row({1, 1, 1, 1});
  m_McfgInfo.append(Row({1}));
  m_McfgInfo.append(Row({1}));
}

QUNWinDivideInfo& QUNWinDivideInfo::operator=(const QUNWinDivideInfo& other) {
  if (this != &other) {
    m_nVersion = other.m_nVersion;
    m_McInfo = other.m_McInfo;
    m_McfgRight = other.m_McfgRight;
    m_McfgLeft = other.m_McfgLeft;
    m_McfgInfo = other.m_McfgInfo;
  }
  return *this;
}

std::string QUNWinDivideInfo::GetADArrayString(const QUNADoubleArray& rows) {
  std::string s = "[";
  for (int r = 0; r < rows.length(); ++r) {
    s += r ? ",[" : "[";
    for (int i = 0; i < rows[r].length(); ++i) s += (i ? "," : "") + calccore::FormatNumber(rows[r][i]);
    s += "]";
  }
  return s + "]";
}

std::string QUNWinDivideInfo::GetMCString() const {
  // A row with fewer than four numbers yields 0 for the missing ones instead of reading past its
  // end.
  auto at = [&](int i) { return calccore::FormatNumber(i < m_McInfo.length() ? m_McInfo[i] : 0.0); };
  return "左宽:" + at(0) + "m,右宽:" + at(2) + "m,高:" + at(3) + "m";
}

void QUNWinDivideInfo::ProcessInfo(QUNWallCheck* check) const {
  if (!check) return;
  std::string info = "[";
  for (int i = 0; i < 4; ++i) info += (i ? "," : "") + calccore::FormatNumber(i < m_McInfo.length() ? m_McInfo[i] : 0.0);
  // The array lengths are free, but MCV_INFO is written with exactly four numbers, padded with 0.
  check->Process("MCV_INFO=" + info + "]", false);
  check->Process("MCV_FGINFO=" + GetADArrayString(m_McfgInfo), false);
  check->Process("MCV_FGLEFT=" + GetADArrayString(m_McfgLeft), false);
  check->Process("MCV_FGRIGHT=" + GetADArrayString(m_McfgRight), false);
}

void QUNWinDivideInfo::Serialize(CbArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nVersion << m_McInfo << m_McfgInfo << m_McfgLeft << m_McfgRight;
    return;
  }
  ar >> m_nVersion;
  // The arrays must be read in the order in which they are written above. A stream with version 0
  // or below leaves the current rows in place.
  if (m_nVersion > 0) ar >> m_McInfo >> m_McfgInfo >> m_McfgLeft >> m_McfgRight;
}

CbArchive& operator<<(CbArchive& ar, const QUNPoleDivInfo& model) {
  // Serialize handles both directions and so cannot be const; its storing branch reads the members
  // without changing them, which is what permits the cast.
  const_cast<QUNPoleDivInfo&>(model).Serialize(ar);
  return ar;
}
CbArchive& operator>>(CbArchive& ar, QUNPoleDivInfo& model) {
  model.Serialize(ar);
  return ar;
}
CbArchive& operator<<(CbArchive& ar, const QUNWinBeamDivInfo& model) {
  const_cast<QUNWinBeamDivInfo&>(model).Serialize(ar);
  return ar;
}
CbArchive& operator>>(CbArchive& ar, QUNWinBeamDivInfo& model) {
  model.Serialize(ar);
  return ar;
}
