#pragma once
// What the mullion's and the transom's model editors share, without their windows: the canvas
// they edit, the property items of the picked object with their checks and effects, the delete
// rule, and the checks a model must pass before OK writes it. Along and across are the member's
// own axes: y and x on a mullion, x and y on a transom.
#include "pylexedit/MemberCanvas.h"

#include <iobase/PoleDataIOInfo.h>

#include <string>
#include <vector>

// One row of the property list.
struct CModelProperty {
  enum Kind { kNumber, kText, kChoice };
  std::string group, name, value, description;
  int id = 0;  // the item's data id; 0 for read-only geometry read-outs
  Kind kind = kNumber;
  std::vector<std::string> options;  // of a choice
  bool readOnly = false;
};

class CMemberCanvasEditor;

// The property list beside the canvas: the picked object's items, and an edited value checked
// and applied to that object (a refused value leaves the model as it was, and Message() says
// why). Each editor has its own: CPolePropList and CBeamPropList.
class CMemberPropList {
 public:
  CMemberPropList(const CMemberPropList&) = delete;
  CMemberPropList& operator=(const CMemberPropList&) = delete;
  std::vector<CModelProperty> ShowObjectProperties(long id);
  bool OnPropertyChanged(int id, const std::string& value);
  const std::string& Message() const;

 protected:
  explicit CMemberPropList(CMemberCanvasEditor& dialog) : m_dialog(dialog) {}
  ~CMemberPropList() = default;

 private:
  CMemberCanvasEditor& m_dialog;
};

class CMemberCanvasEditor {
 public:
  // Item data ids.
  enum : int {
    kSupportY = 300, kFixX = 301, kFixY = 302, kFixRotation = 303, kOuterLineY = 304, kBoardLineY = 305,
    kForceLineY = 306, kElementType = 307, kLoadFactor = 308, kLoadY = 309, kLoadValue = 310, kLoadDirection = 312
  };

  virtual ~CMemberCanvasEditor() = default;
  CMemberCanvasEditor(const CMemberCanvasEditor&) = delete;
  CMemberCanvasEditor& operator=(const CMemberCanvasEditor&) = delete;

  CDrawWndBase& Canvas() { return canvas_; }
  const CDrawWndBase& Canvas() const { return canvas_; }
  double Length() const { return canvas_.GetLength(); }
  static const std::vector<std::string>& FixNames();

  // The items of an object, in the list's order (none for 0 or an unknown id); the object becomes
  // the one the items edit.
  std::vector<CModelProperty> ShowObjectProperties(long id);
  long Current() const { return current_; }
  // Applies an edited value of the current object when its check accepts it; otherwise changes
  // nothing and Message() says why.
  bool SetProperty(int id, const std::string& value);
  const std::string& Message() const { return message_; }
  virtual CMemberPropList& PropList() = 0;

  // Whether the delete button applies to the picked object.
  bool CanDeletePicked() const;
  void DeletePicked();

  // Why the canvas's model cannot be calculated, or "" when it can: no elements, an element of
  // an end condition the solver has none for, two nodes on one point, a node off the member, a
  // load off the member, a geometrically variable model.
  std::string Check() const;
  // OK: composes the model text; refused (false, Message()) when Check finds a fault, and then
  // nothing is written.
  bool SaveModel();
  const std::string& Text() const { return text_; }

 protected:
  CMemberCanvasEditor(CDrawWndBase& canvas, std::string text) : canvas_(canvas), text_(std::move(text)) {}
  // The model the canvas's objects make.
  virtual CXPoleDataIOInfo Compose() const = 0;
  // A load's direction item: its options, the chosen one, and the effect of a choice.
  virtual const std::vector<std::string>& LoadDirections() const = 0;
  virtual int LoadDirectionIndex(const CGeForce& load) const = 0;
  virtual void SetLoadDirection(CGeForce& load, int index) = 0;
  // Runs after OK composed the model.
  virtual void Saved(const CXPoleDataIOInfo&) {}
  bool Refuse(std::string why);
  // The edges and the axis continued beyond the member ends.
  void AddEdgesAndAxis(double firstEdge, double secondEdge, double length);

  CDrawWndBase& canvas_;
  std::string text_, message_;
  long current_ = 0;

 private:
  bool Horizontal() const { return canvas_.IsHorizontal(); }
  double Along(CGePoint p) const { return Horizontal() ? p.x : p.y; }
  double Across(CGePoint p) const { return Horizontal() ? p.y : p.x; }
  CGePoint At(double across, double along) const { return Horizontal() ? CGePoint{along, across} : CGePoint{across, along}; }
  // "Y" on a mullion, "X" on a transom; "立柱" or "横梁".
  const char* Axis() const { return Horizontal() ? "X" : "Y"; }
  const char* Member() const { return Horizontal() ? "横梁" : "立柱"; }
};
