#pragma once
// The build-up of a glazing unit for its U-value: one layer (glass, gas cavity or interlayer),
// the stack of layers from one face to the other, and the properties of a filling gas at one
// temperature, read from 气体特性表.
#include <sketchlib/ValueArrays.h>

#include <calccore/Statement.h>

#include <cstdint>
#include <string>
#include <vector>

class CbArchive;

using EN_GLAYER_TYPE = std::int32_t;  // 0 玻璃层, 1 空气层, 2 夹胶层

class QUNAirPropInfo {
 public:
  QUNAirPropInfo() = default;
  QUNAirPropInfo(const std::string& name, double temperature, double midu, double dtnd, double dratio, double birec)
      : m_dTemperature(temperature), m_strName(name), m_dMidu(midu), m_dDtnd(dtnd), m_dDratio(dratio), m_dBirec(birec) {}
  explicit QUNAirPropInfo(const QUNAirPropInfo* other) : QUNAirPropInfo(*other) {}
  QUNAirPropInfo(const QUNAirPropInfo&) = default;
  QUNAirPropInfo& operator=(const QUNAirPropInfo&) = default;
  virtual ~QUNAirPropInfo() = default;
  // Records compare by temperature only.
  bool operator==(const QUNAirPropInfo& o) const { return m_dTemperature == o.m_dTemperature; }
  bool operator!=(const QUNAirPropInfo& o) const { return !(*this == o); }
  bool operator<(const QUNAirPropInfo& o) const { return m_dTemperature < o.m_dTemperature; }
  bool operator>(const QUNAirPropInfo& o) const { return m_dTemperature > o.m_dTemperature; }

  // This record's properties at its own temperature, linear between (or beyond) rows a and b.
  void GetNewAirPropInfo(const QUNAirPropInfo& a, const QUNAirPropInfo& b);

  double GetTemperature() const { return m_dTemperature; }
  void SetTemperature(double v) { m_dTemperature = v; }
  const std::string& GetName() const { return m_strName; }
  void SetName(const std::string& v) { m_strName = v; }
  double GetMidu() const { return m_dMidu; }
  void SetMidu(double v) { m_dMidu = v; }
  double GetDtnd() const { return m_dDtnd; }
  void SetDtnd(double v) { m_dDtnd = v; }
  double GetDratio() const { return m_dDratio; }
  void SetDratio(double v) { m_dDratio = v; }
  double GetBirec() const { return m_dBirec; }
  void SetBirec(double v) { m_dBirec = v; }

 private:
  double m_dTemperature = 0;
  std::string m_strName = "空气";
  double m_dMidu = 1.277;
  double m_dDtnd = 1.711;
  double m_dDratio = 2.336;
  double m_dBirec = 1.008;
};

class QUNGLayerStruct {
 public:
  QUNGLayerStruct() = default;
  QUNGLayerStruct(EN_GLAYER_TYPE type, double thickness, const std::string& material)
      : m_nType(type), m_dThickness(thickness), m_strDetailMaterial(material) {}
  explicit QUNGLayerStruct(const QUNGLayerStruct* other) : QUNGLayerStruct(*other) {}
  QUNGLayerStruct(const QUNGLayerStruct&) = default;
  QUNGLayerStruct& operator=(const QUNGLayerStruct&) = default;
  virtual ~QUNGLayerStruct() = default;
  bool operator==(const QUNGLayerStruct& o) const;
  bool operator!=(const QUNGLayerStruct& o) const { return !(*this == o); }

  EN_GLAYER_TYPE GetType() const { return m_nType; }
  // The type, then the defaults of that type.
  void SetType(EN_GLAYER_TYPE type);
  void Reset();
  double GetThickness() const { return m_dThickness; }
  void SetThickness(double v) { m_dThickness = v; }
  double GetAirTemp() const { return m_dAirTemp; }
  void SetAirTemp(double v) { m_dAirTemp = v; }
  double GetAirStepTemp() const { return m_dAirStepTemp; }
  void SetAirStepTemp(double v) { m_dAirStepTemp = v; }
  const std::string& GetDetailMaterial() const { return m_strDetailMaterial; }
  void SetDetailMaterial(const std::string& v) { m_strDetailMaterial = v; }

  // Glass may touch gas or an interlayer; no other pair may touch.
  bool CanConjection(const QUNGLayerStruct& other) const;
  // Fills the record's properties for its gas at its temperature: 1 done, 0 no such gas or no
  // database.
  int GetAirPropInfo(QUNAirPropInfo& info) const;
  // The layer as the U-value templates read it: [type,'material',thickness] for glass and
  // interlayers, [1,'gas',thickness,T,ΔT,density,viscosity,conductivity,specific heat] for gas.
  std::string GetMatrixString() const;
  // The same as the items of a list (the material viewed: it lives as long as the layer).
  std::vector<calccore::ListAtom> GetMatrixAtoms() const;
  void Serialize(CbArchive& ar);

  static int GetTypeStringArray(QUNStringArray& list);
  static int GetDetailMaterialStringsOfType(EN_GLAYER_TYPE type, QUNStringArray& list);
  static int GetMaterialThickness(EN_GLAYER_TYPE type, QUNStringArray& list);
  static int GetAirList(QUNStringArray& list);

 private:
  EN_GLAYER_TYPE m_nType = 0;
  double m_dThickness = 6.0;
  double m_dAirTemp = -1.0;
  double m_dAirStepTemp = 10.0;
  std::string m_strDetailMaterial = "普通玻璃";
};

class QUNGLayerStructs {
 public:
  QUNGLayerStructs() = default;
  QUNGLayerStructs(const QUNGLayerStructs&) = default;
  QUNGLayerStructs& operator=(const QUNGLayerStructs&) = default;
  virtual ~QUNGLayerStructs() = default;
  bool operator==(const QUNGLayerStructs& o) const { return m_layers == o.m_layers; }
  bool operator!=(const QUNGLayerStructs& o) const { return !(*this == o); }

  int GetCount() const { return static_cast<int>(m_layers.size()); }
  QUNGLayerStruct& GetAt(int i) { return m_layers.at(static_cast<std::size_t>(i)); }
  const QUNGLayerStruct& GetAt(int i) const { return m_layers.at(static_cast<std::size_t>(i)); }
  void Add(const QUNGLayerStruct& layer) { m_layers.push_back(layer); }
  void RemoveAll() { m_layers.clear(); }

  // Glass on both faces, and every neighbour pair allowed to touch.
  bool IsValid() const;
  std::string GetDescString() const;
  std::string GetMatrixString() const;
  // Each layer's GetMatrixAtoms.
  std::vector<std::vector<calccore::ListAtom>> GetMatrixAtoms() const;
  // One 6 mm glass layer.
  void Reset();
  void Serialize(CbArchive& ar);

 private:
  std::vector<QUNGLayerStruct> m_layers;
};
