#pragma once
// The objects of a member's calculation model as graphic primitives: support nodes, beam
// elements between two nodes, and concentrated loads. They know nothing of the kernel: the
// member canvases build them from a model and read the edited model back from them.
#include "pylexedit/Graphics.h"

#include <string>
#include <vector>

class CXBeamElement;

// Chooses the support symbol from the three restraints and where the support sits on its member.
int SupportSymbolKind(int fixX, int fixY, int fixR, int placement);

class CPoleSupport : public CGeGraph {
  CX_DECLARE_RTTI(CPoleSupport, CGeGraph)

 public:
  explicit CPoleSupport(CGePoint position);
  // Detaches the elements that still name this support, so none is left pointing at it.
  ~CPoleSupport() override;

  void Draw(CWndGraph& g) const override;
  bool HitTest(CGePoint p, const CWndGraph& g) const override;
  CGePoint GetFirstPoint() const override { return position_; }
  void SetFirstPoint(CGePoint p) override;

  void SetSupport(int fixX, int fixY, int fixR, int placement);
  void GetSupport(int& fixX, int& fixY, int& fixR, int& placement) const;
  // Moves the support and keeps its elements (and their loads) in step.
  void SetPosition(CGePoint p);
  CGePoint Position() const { return position_; }

  int AddElement(CXBeamElement* e);
  bool RemoveElement(CXBeamElement* e);
  int GetElements(std::vector<CXBeamElement*>& out) const;

  // Stores no loads (none is ever attached) and its elements by id; reading keeps the ids until
  // ResolveLinks finds the elements among the read primitives.
  void Serialize(GeArchive& ar) override;
  void ResolveLinks(const GeObjectMap& objects) override;

  int symbolKind = -2;
  GeColour normalColour = GeRgb(255, 255, 255), selectedColour = GeRgb(255, 255, 0);

 private:
  CGePoint position_;
  int fixX_ = 0, fixY_ = 0, fixR_ = 0, placement_ = 0;
  std::vector<CXBeamElement*> elements_;
  std::vector<long> pendingLoads_, pendingElements_;
};

class CXBeamElement : public CGLine {
  CX_DECLARE_RTTI(CXBeamElement, CGLine)

 public:
  CXBeamElement(CPoleSupport* start, CPoleSupport* end);
  // An element without supports yet, to be read from a stream.
  CXBeamElement();
  ~CXBeamElement() override;

  // Reading keeps the support ids until ResolveLinks; an id that names no primitive of the map
  // throws std::out_of_range.
  void Serialize(GeArchive& ar) override;
  void ResolveLinks(const GeObjectMap& objects) override;

  void Draw(CWndGraph& g) const override;

  int GetEndCondition() const { return endCondition_; }
  void SetEndCondition(int c) { endCondition_ = c; }
  double GetLoadFactor() const { return loadFactor_; }
  void SetLoadFactor(double f) { loadFactor_ = f; }
  CPoleSupport* GetStartSupport() const { return start_support_; }
  CPoleSupport* GetEndSupport() const { return end_support_; }
  int SetEndSupport(CPoleSupport* support);
  void UpdateGeometry();
  // Called by a support that is going away.
  void ForgetSupport(const CPoleSupport* support);

  static void GetEndConditionNames(std::vector<std::string>& names);

  std::string material = "钢-Q235";

 private:
  CPoleSupport* start_support_;
  CPoleSupport* end_support_;
  int endCondition_ = 0;
  double loadFactor_ = 1.0;
  long pendingStart_ = 0, pendingEnd_ = 0;
  std::vector<long> pendingLoads_;
};

// A concentrated load on a member, drawn as an arrow one world unit long whose head touches the
// point of application.
class CGeForce : public CGeGraph {
  CX_DECLARE_RTTI(CGeForce, CGeGraph)

 public:
  CGeForce(CGePoint memberStart, CGePoint memberEnd, double position, int directionKind, double value,
           GeColour normal, GeColour selected);

  void Draw(CWndGraph& g) const override;
  bool HitTest(CGePoint p, const CWndGraph& g) const override;
  CGePoint GetFirstPoint() const override { return application_; }
  void Serialize(GeArchive& ar) override;
  virtual void UpdateArrow();

  void SetDirectionKind(int kind);
  void SetPosition(double position);
  void SetValue(double value);
  void SetMember(CGePoint start, CGePoint end);
  int GetDirectionKind() const { return kind_; }
  double GetPosition() const { return position_; }
  double GetValue() const { return value_; }
  double GetAngle() const { return angle_; }
  CGePoint GetApplicationPoint() const { return application_; }
  CGePoint GetArrowVector() const { return arrow_; }
  CGePoint GetDirection() const { return direction_; }

  GeColour normalColour, selectedColour;
  int normalStyle = kPenSolid, selectedStyle = kPenDashDot;

 private:
  int kind_;
  double position_, angle_ = 0, value_;
  CGePoint direction_, application_, arrow_, memberStart_, memberEnd_;
};

// A marker drawn and picked like a support.
class CXForceSymbol : public CGeGraph {
  CX_DECLARE_RTTI(CXForceSymbol, CGeGraph)

 public:
  explicit CXForceSymbol(CGePoint p);
  void Draw(CWndGraph& g) const override;
  bool HitTest(CGePoint p, const CWndGraph& g) const override;
  CGePoint GetFirstPoint() const override { return position_; }
  void SetFirstPoint(CGePoint p) override;

  int symbolKind = -2;
  bool role = false;
  GeColour normalColour = GeRgb(255, 255, 255), selectedColour = GeRgb(255, 255, 0);

 private:
  CGePoint position_;
};

// A new primitive of the class a stream names (the name written first by Serialize), ready to
// read the rest; null for a name no primitive class has.
CGeGraph* NewPrimitiveOfClass(const std::string& className);
