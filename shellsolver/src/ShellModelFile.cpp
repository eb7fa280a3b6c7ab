/*
 * Turns the text of a panel description into nodes, outline segments, load and hole points and
 * supports, and meshes a simple panel from them into a finite element document. The parser checks
 * the references from segments to nodes and from supports to segments; the mesher then indexes
 * with them directly, so a model must have passed the parser first. Failures return false and put
 * the reason in the optional error string. The mesher makes its refusals before it clears the
 * document, so a refused model leaves the old contents in place.
 */
#include "platefem/ShellModelFile.h"

#include <femesh/FeInfoDocument.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

// The model is emptied first and filled row by row, so after a failure it may hold part of the
// text. A keyword selects a section, which lasts until the next keyword.
bool ParseShellModel(const std::string& text, ShellModelFile& model, std::string* error) {
  model = {};
  enum Section { kNone, kNodes, kElements, kLoad, kHoles, kSupports } section = kNone;
  bool sawNodes = false, sawElements = false;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // The file ends its last line with a NUL before CR LF.
    raw.erase(std::remove_if(raw.begin(), raw.end(), [](char c) { return c == '\r' || c == '\0'; }), raw.end());
    std::istringstream row(raw);
    std::string first;
    if (!(row >> first) || first[0] == '#') continue;
    if (first == "nodelist") section = kNodes, sawNodes = true;
    else if (first == "elementlist") section = kElements, sawElements = true;
    else if (first == "loadregion") section = kLoad;
    else if (first == "holelist") section = kHoles;
    else if (first == "boundarylist") section = kSupports;
    // The leading number of a data row is not kept. Nodes and segments are known by their position
    // in the list, counted from zero, so the order of the rows matters.
    if (!std::isdigit(static_cast<unsigned char>(first[0]))) continue;  // keywords and header lines
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    ShellModelFile::Point p{};
    switch (section) {
      case kNodes:
        if (!(row >> p[0] >> p[1] >> p[2])) return fail(error, where + "node without three coordinates");
        model.nodes.push_back(p);
        break;
      case kElements: {
        ShellModelFile::Segment s;
        if (!(row >> s.kind)) return fail(error, where + "segment without a type");
        bool ok = true;
        if (s.kind == 'L') ok = static_cast<bool>(row >> s.start >> s.end);
        else if (s.kind == 'A')
          ok = static_cast<bool>(row >> s.start >> s.end >> s.startAngle >> s.endAngle >> s.centre[0] >> s.centre[1] >>
                                 s.centre[2]);
        else if (s.kind == 'C') ok = static_cast<bool>(row >> s.radius >> s.centre[0] >> s.centre[1] >> s.centre[2]);
        else return fail(error, where + "unknown segment type " + std::string(1, s.kind));
        if (!ok) return fail(error, where + "segment row cannot be read");
        model.segments.push_back(s);
        break;
      }
      case kLoad:
      case kHoles:
        if (!(row >> p[0] >> p[1] >> p[2])) return fail(error, where + "point without three coordinates");
        (section == kLoad ? model.loadPoints : model.holePoints).push_back(p);
        break;
      case kSupports: {
        ShellModelFile::Support s;
        if (!(row >> s.segment)) return fail(error, where + "support without a segment");
        for (int& f : s.fixed)
          if (!(row >> f)) return fail(error, where + "support without six components");
        model.supports.push_back(s);
        break;
      }
      case kNone: break;
    }
  }
  if (!sawNodes || !sawElements) return fail(error, "no node list or no element list");
  const int nodeCount = static_cast<int>(model.nodes.size());
  // Checked only once the whole text is read, since the sections may come in any order. A 'C'
  // segment is read without end nodes and is exempt.
  for (const auto& s : model.segments)
    if (s.kind != 'C' && (s.start < 0 || s.end < 0 || s.start >= nodeCount || s.end >= nodeCount))
      return fail(error, "a segment names a node the list lacks");
  for (const auto& s : model.supports)
    if (s.segment < 0 || s.segment >= static_cast<int>(model.segments.size()))
      return fail(error, "a support names a segment the list lacks");
  return true;
}

bool ReadShellModelFile(const std::string& path, ShellModelFile& model, std::string* error) {
  // Binary mode hands over the CR and NUL bytes as stored; the parser strips them.
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(error, "cannot open " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseShellModel(ss.str(), model, error);
}

bool MeshShellModel(const ShellModelFile& model, CFeInfoDocument& doc, double elementSize,
                    const ShellMeshMaterial& material, std::string* error) {
  if (!model.holePoints.empty()) return fail(error, "panels with holes cannot be meshed here");
  if (model.segments.size() != 4 ||
      std::any_of(model.segments.begin(), model.segments.end(), [](const auto& s) { return s.kind != 'L'; }))
    return fail(error, "only an outline of four straight segments can be meshed here");
  // Written as a negation so that a NaN size is refused too.
  if (!(elementSize > 0)) return fail(error, "element size must be positive");

  // The corners in loop order, whatever the drawing order and direction of the segments.
  std::vector<int> loop{model.segments[0].start, model.segments[0].end};
  std::vector<bool> used(4, false);
  used[0] = true;
  // Each pass appends the far end of one unused segment that touches the last corner. Segments
  // 0-1, 2-1, 2-3, 0-3 give 0, 1, 2, 3, 0: a closed outline ends with its first corner repeated.
  while (loop.size() < 5) {
    bool found = false;
    for (std::size_t i = 0; i < 4 && !found; ++i) {
      if (used[i]) continue;
      const auto& s = model.segments[i];
      if (s.start == loop.back()) loop.push_back(s.end), found = true;
      else if (s.end == loop.back()) loop.push_back(s.start), found = true;
      if (found) used[i] = true;
    }
    if (!found) break;
  }
  if (loop.size() != 5 || loop.front() != loop.back()) return fail(error, "the four segments do not close one loop");
  loop.pop_back();
  std::vector<ShellModelFile::Point> c;
  for (int n : loop) c.push_back(model.nodes[static_cast<std::size_t>(n)]);
  double area2 = 0;
  // Twice the signed area of the outline projected on the XY plane. Corners (0, 0), (0, 1), (1,
  // 1), (1, 0) give -2, which marks them as clockwise.
  for (std::size_t i = 0; i < 4; ++i) area2 += c[i][0] * c[(i + 1) % 4][1] - c[(i + 1) % 4][0] * c[i][1];
  if (std::fabs(area2) < 1e-9) return fail(error, "the outline encloses no area");
  if (area2 < 0) std::reverse(c.begin(), c.end());  // counter-clockwise, normals up

  auto dist = [](const ShellModelFile::Point& a, const ShellModelFile::Point& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  };
  // A side of hundreds of kilometres, or an element size of a hair, would ask for more elements
  // than any memory holds: such a mesh is refused before anything is made.
  constexpr double kMaxDivisions = 2000;
  auto divisions = [&](double a, double b) {
    // The longer of two opposite sides sets the count for both. The 1e-9 keeps rounding from
    // adding a division: a ratio of 10.0000000001 gives 10, not 11.
    const double n = std::ceil(std::max(a, b) / elementSize - 1e-9);
    // The range is tested before the cast, because converting a double too large for int is
    // undefined. -1 marks a refusal.
    return std::isfinite(n) && n <= kMaxDivisions ? std::max(1, static_cast<int>(n)) : -1;
  };
  const int nu = divisions(dist(c[0], c[1]), dist(c[3], c[2]));
  const int nv = divisions(dist(c[1], c[2]), dist(c[0], c[3]));
  if (nu < 0 || nv < 0)
    return fail(error, "the element size divides a side into more than 2000 elements; choose a larger one");

  doc.Clear();
  CMaterial& m = doc.AddMaterial("glass");
  m.SetPropInfo("E", material.E);
  m.SetPropInfo("nu", material.nu);
  m.SetPropInfo("rho", material.rho);

  // Each distinct set of held components gets one support record.
  std::map<std::array<int, 6>, int> records;
  // Returns the index of the record for this set, adding it on first use. Only the first six of
  // the twelve flags can be set, and the values are zero, so a held component is fixed at zero.
  auto recordFor = [&](const std::array<int, 6>& fixed) {
    auto it = records.find(fixed);
    if (it != records.end()) return it->second;
    std::vector<int> flags(12, 0);
    for (int k = 0; k < 6; ++k) flags[static_cast<std::size_t>(k)] = fixed[static_cast<std::size_t>(k)] ? 1 : 0;
    doc.AddBoundary(flags, std::vector<double>(12, 0.0));
    return records[fixed] = doc.GetBoundaryCount() - 1;
  };
  // Grows with the panel to allow for rounding in large coordinates: a 1000 x 1000 square has
  // area2 = 2e6 and a tolerance of about 0.0014.
  const double onTolerance = 1e-6 * std::max(1.0, std::sqrt(std::fabs(area2)));
  auto heldAt = [&](const ShellModelFile::Point& p) {
    std::array<int, 6> held{};
    for (const auto& s : model.supports) {
      const auto& seg = model.segments[static_cast<std::size_t>(s.segment)];
      const auto& a = model.nodes[static_cast<std::size_t>(seg.start)];
      const auto& b = model.nodes[static_cast<std::size_t>(seg.end)];
      const double len = dist(a, b);
      // A point lies on the segment when its distances to both ends add up to the length. A corner
      // lies on two segments and takes the components held by either.
      if (std::fabs(dist(a, p) + dist(p, b) - len) > onTolerance) continue;
      for (std::size_t k = 0; k < 6; ++k) held[k] |= s.fixed[k];
    }
    return held;
  };

  // Nodes are added row by row, nu + 1 to a row, so node (i, j) has the number j * (nu + 1) + i.
  // The element loop relies on this order.
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= nu; ++i) {
      const double u = static_cast<double>(i) / nu, v = static_cast<double>(j) / nv;
      ShellModelFile::Point p{};
      // From the corners' differences, so that a coordinate the corners share is every node's
      // exactly (a level panel stays level to the last bit, and its stretching and bending stay apart).
      for (std::size_t k = 0; k < 3; ++k)
        p[k] = c[0][k] + u * (c[1][k] - c[0][k]) + v * (c[3][k] - c[0][k]) +
               u * v * ((c[2][k] - c[3][k]) - (c[1][k] - c[0][k]));
      const std::array<int, 6> held = heldAt(p);
      const bool any = std::any_of(held.begin(), held.end(), [](int f) { return f != 0; });
      // A node with nothing held gets -1 in place of a record index.
      doc.AddNode(p[0], p[1], p[2], any ? recordFor(held) : -1);
    }
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const int n0 = j * (nu + 1) + i;
      // The corners follow the direction of the outline: with nu = 2 the first element is 0, 1, 4,
      // 3.
      doc.AddElement({n0, n0 + 1, n0 + nu + 2, n0 + nu + 1});
    }
  return true;
}
