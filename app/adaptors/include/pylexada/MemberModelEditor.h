#pragma once
// What the mullion's and the transom's model editors share: a copy of the member model text read
// into nodes and elements, and the rules for moving a node, its restraints and an element's end
// condition. The member axis is y for a mullion and x for a transom.
#include <iobase/PoleDataIOInfo.h>

#include <string>
#include <vector>

namespace pylex::adaptors {

class CMemberModelEditor {
 public:
  static constexpr int kTruss = 4;
  enum Restraint : int { kX = 0, kY = 1, kRotation = 2 };
  // Why a rule refused a value; an empty text shows nothing.
  struct Refusals {
    const char* fixedEnd;
    const char* between;
    const char* elementKind;
  };

  virtual ~CMemberModelEditor() = default;
  static const std::vector<std::string>& ElementTypeNames();
  static const std::vector<std::string>& FixNames();  // "自由", "固定"
  // The end conditions offered for an element, by name.
  virtual std::vector<std::string> ElementChoices() const { return ElementTypeNames(); }

  const CXPoleDataIOInfo& Model() const { return model_; }
  double Position(int node) const;  // along the member axis, m
  double Length() const;            // the farthest node, m
  // The nodes at either end and nodes no element uses stay where they are.
  bool CanMoveNode(int node) const;
  // Each answers false and changes nothing when the rule refuses the value (Message() says why).
  bool SetNodePosition(int node, double position);
  bool SetRestraint(int node, int which, bool fixed);
  bool SetElementKind(int element, int kind);
  const std::string& Message() const { return message_; }
  std::string ComposeText() const { return model_.WriteData(); }

 protected:
  // An unreadable model text gives an empty model.
  CMemberModelEditor(const std::string& text, bool alongY, Refusals refusals);
  virtual bool KindAllowed(int kind) const { return kind != kTruss; }
  bool Refuse(const char* text);
  CXPoleDataIOInfo model_;

 private:
  bool alongY_;
  Refusals refusals_;
  std::string message_;
};

}  // namespace pylex::adaptors
