/*
 * Builds, saves and loads the finite-element document. Records sit in four vectors, one per kind,
 * and refer to each other by position, so the order in which they are added and written keeps the
 * indices right. Read splits each line into tokens and hands them to ReadRecord, which appends
 * through the same Add methods a caller uses. Results are held back until END and moved into their
 * nodes last. A load that fails at any point clears the document again.
 */
#include "femesh/FeInfoDocument.h"

#include <toolbase/AtomicFile.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

// Text form:
//   FEMESH 1
//   ITER <count>
//   MATERIAL <name>          followed by   PROP <name> <value>   lines of that material
//   NODE <x> <y> <z> <boundary index>
//   BOUNDARY <n> <flag> <value> ... (n pairs, n <= 12)
//   ELEMENT <type> <n> <node> ... (n <= 64)
//   RESULT <node index> DS|SS|DD|SD|DSB|SSB <v1> ... <v6>   (design/standard stress, design/standard
//                                                          deformation, design/standard stress of the
//                                                          bottom face)
//   END
// Names and types are single tokens. Numbers are written so that they read back exactly.

long CFENode::g_handle = 1;

namespace {

// Bounds the memory one damaged line can take. Valid records stay well below it: an element with
// 64 ten-digit node indices needs about 720 characters.
constexpr std::size_t kMaxLine = 4096;
constexpr long kMaxPairs = 12;
constexpr long kMaxElementNodes = 64;

// 17 significant digits identify a double uniquely, so 0.1 goes out as 0.10000000000000001 and
// reads back as the same value. The longest form, such as -1.7976931348623157e+308, has 24
// characters and fits the buffer.
std::string number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The whole token must be a number, so "2x" fails on the leftover x. strtod also accepts "inf" and
// "nan", which isfinite turns away. On failure v may already be overwritten, so callers must not
// use it.
bool toDouble(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && errno != ERANGE && std::isfinite(v);
}

// The explicit range keeps the callers' casts to int lossless where long has 64 bits.
bool toLong(const std::string& s, long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtol(s.c_str(), &end, 10);
  return end && *end == '\0' && errno != ERANGE && v >= -2147483647L && v <= 2147483647L;
}

}  // namespace

// Leaves value untouched when the name is absent, so a caller can preset a default.
bool CMaterial::GetPropInfo(const std::string& name, double& value) const {
  for (const auto& p : props_)
    if (p.first == name) {
      value = p.second;
      return true;
    }
  return false;
}

// Overwrites an existing property in place, which keeps names unique and the order of first
// insertion.
void CMaterial::SetPropInfo(const std::string& name, double value) {
  for (auto& p : props_)
    if (p.first == name) {
      p.second = value;
      return;
    }
  props_.emplace_back(name, value);
}

int CFeInfoDocument::GetFeInfoDocumentObjectCount() const {
  return static_cast<int>(nodes_.size() + boundaries_.size() + elements_.size() + materials_.size());
}

// The returned reference points into the vector, and a later AddNode may reallocate it; the same
// holds for the other Add methods and for pointers from the walks.
CNodeInfo& CFeInfoDocument::AddNode(double x, double y, double z, int boundary) {
  CNodeInfo n;
  n.X = x;
  n.Y = y;
  n.Z = z;
  n.m_nBoundary = boundary;
  nodes_.push_back(std::move(n));
  return nodes_.back();
}

CBoundary& CFeInfoDocument::AddBoundary(std::vector<int> flags, std::vector<double> values) {
  CBoundary b;
  b.m_Flags = std::move(flags);
  b.m_Values = std::move(values);
  boundaries_.push_back(std::move(b));
  return boundaries_.back();
}

CElementInfo& CFeInfoDocument::AddElement(std::vector<int> nodes, std::string type) {
  CElementInfo e;
  e.m_strType = std::move(type);
  e.m_Nodes = std::move(nodes);
  elements_.push_back(std::move(e));
  return elements_.back();
}

CMaterial& CFeInfoDocument::AddMaterial(std::string name) {
  CMaterial m;
  m.m_strName = std::move(name);
  materials_.push_back(std::move(m));
  return materials_.back();
}

// The iteration count goes back to its default too, so a text without an ITER line doesn't inherit
// the previous document's count.
void CFeInfoDocument::Clear() {
  nodes_.clear();
  boundaries_.clear();
  elements_.clear();
  materials_.clear();
  m_nIterCount = 300;
}

const char* CNodeInfo::ResultSlotName(int slot) {
  static const char* names[kResultSlots] = {"DS", "SS", "DD", "SD", "DSB", "SSB"};
  return slot >= 0 && slot < kResultSlots ? names[slot] : "";
}

// The cases must stay in the order of the names in ResultSlotName, since reading and writing pair
// the two by number. A number outside 0-4 lands in the last slot.
std::vector<double>& CNodeInfo::ResultSlot(int slot) {
  switch (slot) {
    case 0: return m_DesignStress;
    case 1: return m_StandardStress;
    case 2: return m_DesignDeformation;
    case 3: return m_StandardDeformation;
    case 4: return m_DesignStressBottom;
    default: return m_StandardStressBottom;
  }
}

void CFeInfoDocument::Write(std::ostream& out) const {
  out << "FEMESH 1\nITER " << m_nIterCount << '\n';
  for (const auto& m : materials_) {
    // An empty name would vanish when the line is split into tokens, so "-" stands for it and
    // ReadRecord turns it back.
    out << "MATERIAL " << (m.m_strName.empty() ? std::string("-") : m.m_strName) << '\n';
    for (const auto& p : m.Props()) out << "PROP " << p.first << ' ' << number(p.second) << '\n';
  }
  for (const auto& n : nodes_)
    out << "NODE " << number(n.X) << ' ' << number(n.Y) << ' ' << number(n.Z) << ' ' << n.m_nBoundary << '\n';
  for (const auto& b : boundaries_) {
    // Flags and values are written as pairs, so an entry without its partner in the other vector
    // is dropped.
    const std::size_t count = std::min(b.m_Flags.size(), b.m_Values.size());
    out << "BOUNDARY " << count;
    for (std::size_t i = 0; i < count; ++i) out << ' ' << b.m_Flags[i] << ' ' << number(b.m_Values[i]);
    out << '\n';
  }
  for (const auto& e : elements_) {
    out << "ELEMENT " << (e.m_strType.empty() ? std::string("-") : e.m_strType) << ' ' << e.m_Nodes.size();
    for (int k : e.m_Nodes) out << ' ' << k;
    out << '\n';
  }
  for (std::size_t k = 0; k < nodes_.size(); ++k) {
    for (int s = 0; s < CNodeInfo::kResultSlots; ++s) {
      const std::vector<double>& values = nodes_[k].ResultSlot(s);
      // Skips slots that were not filled; a RESULT line has to carry exactly six values.
      if (values.size() != 6) continue;
      out << "RESULT " << k << ' ' << CNodeInfo::ResultSlotName(s);
      for (double v : values) out << ' ' << number(v);
      out << '\n';
    }
  }
  out << "END\n";
}

// A result read before the document's nodes are all known.
struct CFeInfoDocument::PendingResult {
  // ReadRecord has ruled out negative indices; the upper bound is checked in Read, when the node
  // count is final.
  long node;
  int slot;
  std::vector<double> values;
};

// Needs at least one token. Each branch checks the token count before it indexes further. A
// refused record may leave earlier ones in place, because Read does the clearing.
std::string CFeInfoDocument::ReadRecord(const std::vector<std::string>& tok, std::vector<PendingResult>& results) {
  const std::string& key = tok[0];
  if (key == "ITER") {
    long v;
    if (tok.size() != 2 || !toLong(tok[1], v) || v < 0) return "bad iteration count";
    m_nIterCount = static_cast<int>(v);
  } else if (key == "MATERIAL") {
    if (tok.size() != 2) return "bad material line";
    AddMaterial(tok[1] == "-" ? std::string() : tok[1]);
  } else if (key == "PROP") {
    double v;
    if (tok.size() != 3 || materials_.empty() || !toDouble(tok[2], v)) return "bad material property";
    // A property belongs to the material read last, so a PROP before the first MATERIAL is
    // refused.
    materials_.back().SetPropInfo(tok[1], v);
  } else if (key == "NODE") {
    double x, y, z;
    long b;
    if (tok.size() != 5 || !toDouble(tok[1], x) || !toDouble(tok[2], y) || !toDouble(tok[3], z) || !toLong(tok[4], b))
      return "bad node";
    AddNode(x, y, z, static_cast<int>(b));
  } else if (key == "BOUNDARY") {
    long n;
    // The count is limited before it enters the arithmetic. With n = 2 the line must have 2 + 4 =
    // 6 tokens: key, count and two flag-value pairs.
    if (tok.size() < 2 || !toLong(tok[1], n) || n < 0 || n > kMaxPairs ||
        tok.size() != static_cast<std::size_t>(2 + 2 * n))
      return "bad boundary";
    std::vector<int> flags;
    std::vector<double> values;
    for (long i = 0; i < n; ++i) {
      long f;
      double v;
      if (!toLong(tok[2 + 2 * i], f) || !toDouble(tok[3 + 2 * i], v)) return "bad boundary entry";
      flags.push_back(static_cast<int>(f));
      values.push_back(v);
    }
    AddBoundary(std::move(flags), std::move(values));
  } else if (key == "ELEMENT") {
    long n;
    if (tok.size() < 3 || !toLong(tok[2], n) || n < 0 || n > kMaxElementNodes ||
        tok.size() != static_cast<std::size_t>(3 + n))
      return "bad element";
    std::vector<int> nodes;
    for (long i = 0; i < n; ++i) {
      long k;
      if (!toLong(tok[3 + i], k)) return "bad element node";
      nodes.push_back(static_cast<int>(k));
    }
    AddElement(std::move(nodes), tok[1] == "-" ? std::string() : tok[1]);
  } else if (key == "RESULT") {
    long k;
    int slot = -1;
    // Nine tokens are the key, the node index, the slot name and six values.
    if (tok.size() != 9 || !toLong(tok[1], k) || k < 0) return "bad result";
    for (int s = 0; s < CNodeInfo::kResultSlots; ++s)
      if (tok[2] == CNodeInfo::ResultSlotName(s)) slot = s;
    if (slot < 0) return "bad result slot";
    PendingResult r{k, slot, {}};
    for (int i = 0; i < 6; ++i) {
      double v;
      if (!toDouble(tok[3 + i], v)) return "bad result value";
      r.values.push_back(v);
    }
    results.push_back(std::move(r));
  } else {
    return "unknown record " + key;
  }
  // An empty string means the record was accepted.
  return {};
}

bool CFeInfoDocument::Read(std::istream& in, std::string* error) {
  Clear();
  std::vector<PendingResult> results;
  // Returns false so that each failure can clear, report and leave Read in one statement.
  auto fail = [&](long line, const std::string& what) {
    Clear();
    if (error) *error = "line " + std::to_string(line) + ": " + what;
    return false;
  };
  std::string line;
  long lineNo = 0;
  bool header = false, ended = false;
  while (!ended) {
    line.clear();
    char c;
    bool any = false;
    // Reads by character so that the length limit applies before the line grows. The flag any
    // tells a blank line, whose newline was consumed, from the end of the stream; a last line
    // without a newline still counts.
    while (in.get(c)) {
      any = true;
      if (c == '\n') break;
      // lineNo counts completed lines, hence the + 1 for the one still being read.
      if (line.size() >= kMaxLine) return fail(lineNo + 1, "line too long");
      line += c;
    }
    if (!any) break;
    ++lineNo;
    // Accepts lines ending in CR LF, which ReadFile passes through unchanged because it opens in
    // binary mode.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream ls(line);
    std::vector<std::string> tok;
    for (std::string t; ls >> t;) tok.push_back(t);
    if (tok.empty()) continue;
    const std::string& key = tok[0];
    if (!header) {
      if (key != "FEMESH" || tok.size() != 2 || tok[1] != "1") return fail(lineNo, "not a mesh document (FEMESH 1 expected)");
      header = true;
      continue;
    }
    if (key == "END") {
      // Ends the loop, so text after END is not read.
      ended = true;
    } else if (const std::string why = ReadRecord(tok, results); !why.empty()) {
      return fail(lineNo, why);
    }
  }
  if (!header) return fail(lineNo, "empty document");
  if (!ended) return fail(lineNo, "END missing");
  for (auto& r : results) {
    if (r.node >= static_cast<long>(nodes_.size())) return fail(lineNo, "result of a missing node");
    CNodeInfo& n = nodes_[static_cast<std::size_t>(r.node)];
    // When two RESULT lines name the same node and slot, the later one wins.
    n.ResultSlot(r.slot) = std::move(r.values);
  }
  return true;
}

bool CFeInfoDocument::WriteFile(const std::string& path, std::string* error) const {
  toolbase::AtomicFileStream out(path);
  Write(out);
  // Success is known only after the commit, so its result and message are what the caller gets.
  return out.commit(error);
}

bool CFeInfoDocument::ReadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Read is not reached here, so the document is emptied as it would be after any other failed
    // load.
    Clear();
    if (error) *error = "cannot open " + path;
    return false;
  }
  return Read(in, error);
}
