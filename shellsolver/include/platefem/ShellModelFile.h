#pragma once
// The plate-shell model text that the CAD toolkit writes from a drawn panel (outline segments,
// load region, holes, supported segments), read back and meshed into the solver's input
// document, so that a panel drawn once can be solved here.
#include <array>
#include <string>
#include <vector>

class CFeInfoDocument;

struct ShellModelFile {
  using Point = std::array<double, 3>;
  struct Segment {
    char kind = 'L';           // 'L' line, 'A' arc, 'C' circle
    int start = -1, end = -1;  // node numbers (lines and arcs)
    double startAngle = 0, endAngle = 0, radius = 0;
    Point centre{};
  };
  struct Support {
    int segment = -1;
    std::array<int, 6> fixed{};  // Dx Dy Dz Rx Ry Rz held when 1
  };
  std::vector<Point> nodes;
  std::vector<Segment> segments;
  std::vector<Point> loadPoints, holePoints;
  std::vector<Support> supports;
};

// False, with the reason, for a text that is not such a model (no node or element list, a row
// that cannot be read, a segment naming a node the list lacks, a support naming no segment).
bool ParseShellModel(const std::string& text, ShellModelFile& model, std::string* error = nullptr);
bool ReadShellModelFile(const std::string& path, ShellModelFile& model, std::string* error = nullptr);

struct ShellMeshMaterial {
  double E = 72000.0;     // N/mm2
  double nu = 0.2;
  double rho = 2.56e-05;  // N/mm3
};

// Meshes a panel whose outline is four straight segments closing one loop, without holes, into
// four-node shells no longer than `elementSize` (mm) along each side, opposite sides divided
// alike. Nodes on a supported segment take its held components. False, with the reason, for
// other outlines: arcs, circles, holes or more sides need a free mesher, which this is not.
bool MeshShellModel(const ShellModelFile& model, CFeInfoDocument& doc, double elementSize,
                    const ShellMeshMaterial& material = {}, std::string* error = nullptr);
