#pragma once
// The adaptors of the anchorage and connection objects.
#include "pylexada/Adaptors.h"

class QUNWeldingNMV;
class QUNBoltAnchorNMV;
class QUNInfoBase;
class QUNConnectorOfBeam;
class QUNConnectorOfStruct;

namespace pylex::adaptors {

// Whether the object's check point follows a limited schema (its loads are then the check
// point's, not typed per object).
bool SchemaLimited(QUNInfoBase& o);

// The end weld under moments and shears: leg height and lengths, its section, its loads and the
// strength verdict.
class CWeldingNMVAdaptor : public CAdaptorOf<QUNWeldingNMV> {
 public:
  enum : std::uintptr_t {
    kProfile = 169, kIz = 170, kIy = 171, kWz1 = 172, kWz2 = 173, kWy1 = 174, kWy2 = 175, kSs = 176, kArea = 177,
    kSsy = 179, kRotated = 180, kHf = 220, kLengthVX = 221, kLengthVY = 222, kMX = 223, kVX = 224, kVY = 225,
    kStrength = 226, kMY = 229
  };
  std::string GetDescription() const override { return "端焊缝信息"; }
  bool ValidateItemData(QUNWPropListEx& list, CQUNPProp& item) override;

 protected:
  bool Fill(QUNWPropListEx& list, QUNWeldingNMV& o) override;
  void Apply(QUNWPropListEx& list, CQUNPProp& item, QUNWeldingNMV& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNWeldingNMV& o) override;
};

// The post-installed anchor plate: bolts, plate and concrete, installation and bolt layout, the
// tested pull-out force and the two verdicts.
class CBoltAnchorAdaptor : public CAdaptorOf<QUNBoltAnchorNMV> {
 public:
  enum : std::uintptr_t {
    kD = 101, kLength = 102, kWidth = 103, kTopThickness = 104, kStrength = 105, kLayout = 106, kStrengthV = 107,
    kConcrete = 108, kD0 = 109, kNt = 110, kFixedMode = 111, kDrawing = 112, kE1 = 113, kE2 = 114
  };
  std::string GetDescription() const override { return "后置埋件信息"; }
  bool ValidateItemData(QUNWPropListEx& list, CQUNPProp& item) override;

 protected:
  bool Fill(QUNWPropListEx& list, QUNBoltAnchorNMV& o) override;
  void Apply(QUNWPropListEx& list, CQUNPProp& item, QUNBoltAnchorNMV& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNBoltAnchorNMV& o) override;
};

// The transom-to-mullion angle bracket: bracket, bolts on both legs, the forces of an unlimited
// schema, and the four verdicts.
class CSubConnectorAdaptor : public CAdaptorOf<QUNConnectorOfBeam> {
 public:
  enum : std::uintptr_t {
    kBoltDiameter = 220, kJMMaterial = 221, kJMThickness = 222, kPoleBoltNum = 223, kBeamPOK = 224, kPolePOK = 225,
    kBeamBoltNum = 226, kBoltNumOK = 227, kGZOK = 228, kBoltPoleDiameter = 229, kDrawing = 230,
    kBoltPoleMaterial = 231, kBoltMaterial = 232, kBeamTh = 250, kBeamQH = 251, kBeamGH = 252
  };
  std::string GetDescription() const override { return "横梁连接件信息"; }
  bool ValidateItemData(QUNWPropListEx& list, CQUNPProp& item) override;

 protected:
  bool Fill(QUNWPropListEx& list, QUNConnectorOfBeam& o) override;
  void Apply(QUNWPropListEx& list, CQUNPProp& item, QUNConnectorOfBeam& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNConnectorOfBeam& o) override;
};

// The mullion-to-structure angle bracket: bracket, bolts, the forces of an unlimited schema, and
// the four verdicts.
class CMConnectorAdaptor : public CAdaptorOf<QUNConnectorOfStruct> {
 public:
  enum : std::uintptr_t {
    kBoltDiameter = 190, kMaterial = 191, kThickness = 192, kBoltNumber = 193, kLZPFOK = 194, kJMPFOK = 195,
    kBoltNumOK = 196, kGZOK = 197, kBoltMaterial = 198, kPoleN = 200, kPoleQv = 201, kPoleTv = 202
  };
  std::string GetDescription() const override { return "立柱与主结构连接信息"; }
  bool ValidateItemData(QUNWPropListEx& list, CQUNPProp& item) override;

 protected:
  bool Fill(QUNWPropListEx& list, QUNConnectorOfStruct& o) override;
  void Apply(QUNWPropListEx& list, CQUNPProp& item, QUNConnectorOfStruct& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNConnectorOfStruct& o) override;
};

// The bolt materials the connectors offer: the bolt grades, then the stainless bolts.
std::vector<std::string> BoltMaterials();

}  // namespace pylex::adaptors
