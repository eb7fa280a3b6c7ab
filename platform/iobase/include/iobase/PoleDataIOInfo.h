#pragma once
// The member model of a mullion or a transom as the line-oriented text "version 16":
//
//   version 16
//   symmetry <int>
//   poledirect <0|1>                 1: member axis y (mullion), 0: axis x (transom)
//   nodelist
//   <n> <x> <y> <rx> <ry> <rr>       numbered from 0 in line order; restraints 0 or 1
//   elementlist
//   <n> <start> <end> <kind> [<factor>]
//                                    numbered from 0; nodes must exist; kind >= 0; factor: the
//                                    element's load factor, written only when it is not 1
//   forcetype <0|1>
//   [forcelist / boardlist / borderlist, each followed by lines <n> <flag> <position> <value>,
//    only when forcetype is 1]
//   [loadlist, then lines <n> <kind> <direction> <position> <value>: concentrated loads drawn
//    in a model editor, written only when there is one]
//   #End of file
//
// Texts of earlier versions of this system have neither load factors nor a load list; they read
// as before, and a model without either writes the same bytes as it always did.
//
// Every line ends with a line feed (the last one too) and items are separated by one space.
// Reading is strict: the first fault rejects the whole text with its line number and the
// object keeps what it held before. Writing gives numbers in the general form of a default
// output stream (six significant digits), widened only when six digits would not read back as
// the same value, so Write(Read(text)) == text for every text written that way and
// Read(Write(model)) gives the model back exactly.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CXPoleDataIOInfo {
 public:
  struct Node {
    double x = 0, y = 0;
    int fixX = 0, fixY = 0, fixR = 0;  // 1: restrained along x, along y, in rotation
    bool operator==(const Node&) const = default;
  };
  struct Element {
    int start = 0, end = 0, kind = 0;
    // Every load on the element (its share of distributed loads, point loads on it) is scaled by it.
    double factor = 1;
    bool operator==(const Element&) const = default;
  };
  // A line of the force, board or border list: flag (load direction or member side), position
  // along the member axis in metres from node 0, value (kN for forces).
  struct Mark {
    int flag = 0;
    double position = 0, value = 0;
    bool operator==(const Mark&) const = default;
  };

  // A concentrated load of a model editor: kind (1: the editor's loads; others are kept but not
  // calculated), direction 1..4 (global X, global Y, local X along the member, local Y across
  // it, turned +90 degrees from local X), position along the member axis in metres from node 0,
  // value in kN acting along the direction.
  struct Load {
    int kind = 1, direction = 1;
    double position = 0, value = 0;
    bool operator==(const Load&) const = default;
  };

  int symmetry = 1;
  int poleDirect = 1;
  int forceType = 0;
  std::vector<Node> nodes;
  std::vector<Element> elements;
  std::vector<Mark> forces, boards, borders;
  std::vector<Load> loads;

  // Parses a whole text. False for any text outside the grammar; then ErrorLine() and
  // ErrorText() tell where and why, and the model is unchanged.
  bool ReadData(const char* data, std::size_t length);
  bool ReadData(std::string_view text) { return ReadData(text.data(), text.size()); }
  std::string WriteData() const;

  int GetForceType() const { return forceType; }
  int ErrorLine() const { return errorLine_; }
  // "line N: reason", empty after a successful read.
  const std::string& ErrorText() const { return error_; }

  bool operator==(const CXPoleDataIOInfo& o) const {
    return symmetry == o.symmetry && poleDirect == o.poleDirect && forceType == o.forceType &&
           nodes == o.nodes && elements == o.elements && forces == o.forces && boards == o.boards &&
           borders == o.borders && loads == o.loads;
  }

  // The number form of the text: "%g" at six significant digits, or the fewest digits beyond
  // that which read back as the same double.
  static std::string FormatNumber(double value);

 private:
  int errorLine_ = 0;
  std::string error_;
};
