#pragma once
// The member models of a mullion (QUNPoleDivInfo) and of a transom (QUNWinBeamDivInfo): value
// objects held inside their owners, stored with them, and published to the check point's
// interpreter as the text model "version 16" (grammar: <iobase/PoleDataIOInfo.h>).
#include <string>

#include <sketchlib/ValueArrays.h>

class CbArchive;
class QUNWallCheck;

class QUNPoleDivInfo {
 public:
  QUNPoleDivInfo();
  QUNPoleDivInfo(const QUNPoleDivInfo& other) = default;
  explicit QUNPoleDivInfo(const QUNPoleDivInfo* other) : QUNPoleDivInfo(*other) {}
  virtual ~QUNPoleDivInfo() = default;
  // A heap copy the caller owns.
  virtual QUNPoleDivInfo* Copy() const { return new QUNPoleDivInfo(*this); }
  // Interpreter list literals: "[1.5,2]" ("%lg" items), "[1,2]" ("%d" items); "[]" when empty.
  virtual std::string GetArrayString(const QUNDoubleArray& values) const;
  virtual std::string GetArrayStringX(const QUNIntArray& values) const;
  virtual QUNPoleDivInfo& operator=(const QUNPoleDivInfo& other);
  // Defines the string `name` in the check point's interpreter as the text model.
  virtual void ProcessInfo(QUNWallCheck* check, const std::string& name) const;
  // Storing writes 1 and the text; loading reads the version and the text.
  virtual void Serialize(CbArchive& ar);

  int GetVersion() const { return m_nVersion; }
  const std::string& GetContext() const { return m_strContext; }
  void SetContext(const std::string& text) { m_strContext = text; }
  QUNDoubleArray GetDivInfo() const { return m_DivInfo; }
  void SetDivInfo(const QUNDoubleArray& a) { m_DivInfo = a; }
  QUNIntArray GetEleInfo() const { return m_EleInfo; }
  void SetEleInfo(const QUNIntArray& a) { m_EleInfo = a; }
  QUNIntArray GetSupInfo() const { return m_SupInfo; }
  void SetSupInfo(const QUNIntArray& a) { m_SupInfo = a; }
  std::string GetPoleString() const { return "立柱分段信息"; }

  // The default model: one element of length L, held across at the foot and across and along
  // at the head (the mullion hangs from its top support).
  void SetToLength(double L);
  // Whether the mullion of this model needs a stability check (a support along it lies below
  // its highest node), filling `supports` with the reaction choices; a text the reader rejects
  // answers false and leaves the list as it was.
  static bool CheckNeedCalcStability(const std::string& text, QUNStringArray& supports);
  // The model with its supports along the member set by the mullion's fixing mode (0 吊挂式: each
  // piece of the member hangs from its highest support across it; 1 座立式: each stands on its
  // lowest one), every other support along it taken away. A piece is what passes axial force: a
  // sleeve splice (element kind 5) starts a new one. A node-less piece keeps its ends. False, and
  // the model as it was, for a text the reader rejects.
  bool SetFixingMode(int mode);
  // The fixing mode a model holds: 0 when every piece hangs as SetFixingMode(0) leaves it, else 1
  // (some part stands on a support below it); -1 for a text the reader rejects.
  static int FixingModeOf(const std::string& text);

 private:
  int m_nVersion = 1;
  QUNIntArray m_SupInfo, m_EleInfo;
  QUNDoubleArray m_DivInfo;
  std::string m_strContext;
};

// The standard transom models (EN_HORIZONPOLE_TYPE): 0 the simply supported default, 1-12 the
// generated kinds (cantilevered or pinned, divided end regions, an extra point, loads).
using EN_HORIZONPOLE_TYPE = int;

class QUNWinBeamDivInfo {
 public:
  QUNWinBeamDivInfo();
  // Kind 0: the default model of length L; kinds 1-12: the generated model; others: no text.
  QUNWinBeamDivInfo(double L, EN_HORIZONPOLE_TYPE kind, double b, double c, int n);
  QUNWinBeamDivInfo(const QUNWinBeamDivInfo& other) = default;
  explicit QUNWinBeamDivInfo(const QUNWinBeamDivInfo* other) : QUNWinBeamDivInfo(*other) {}
  virtual ~QUNWinBeamDivInfo() = default;
  virtual QUNWinBeamDivInfo& operator=(const QUNWinBeamDivInfo& other);
  // Defines `name` as the text model, then publishes "<name>CALTYPE=<force type>" (0 for a
  // text the reader rejects).
  virtual void ProcessInfo(QUNWallCheck* check, const std::string& name) const;
  virtual void Serialize(CbArchive& ar);
  QUNWinBeamDivInfo* Copy() const { return new QUNWinBeamDivInfo(*this); }

  int GetVersion() const { return m_nVersion; }
  std::string GetContext() const { return m_strContext; }
  void SetContext(const std::string& text) { m_strContext = text; }
  std::string GetBeamString() const { return "横梁分格信息"; }

  void SetToLength(double L);
  // Kinds outside 1-12 leave the text unchanged.
  void SetToOwnLength(double L, EN_HORIZONPOLE_TYPE kind, double b, double c, int n);

 private:
  int m_nVersion = 1;
  std::string m_strContext;
};

// A panel division (left width, value 1, right width, height in metres, and three row lists)
// published as the MCV_ variables.
class QUNWinDivideInfo {
 public:
  QUNWinDivideInfo();
  QUNWinDivideInfo(const QUNWinDivideInfo& other) = default;
  explicit QUNWinDivideInfo(const QUNWinDivideInfo* other) : QUNWinDivideInfo(*other) {}
  virtual ~QUNWinDivideInfo() = default;
  virtual QUNWinDivideInfo& operator=(const QUNWinDivideInfo& other);
  // MCV_INFO, MCV_FGINFO, MCV_FGLEFT and MCV_FGRIGHT, in this order.
  virtual void ProcessInfo(QUNWallCheck* check) const;
  // Storing writes the version and the four arrays; loading reads the arrays only for a
  // version above 0.
  virtual void Serialize(CbArchive& ar);
  QUNWinDivideInfo* Copy() const { return new QUNWinDivideInfo(*this); }

  // "[[1],[1]]": the rows in brackets, "%lg" values.
  static std::string GetADArrayString(const QUNADoubleArray& rows);
  // "左宽:%lgm,右宽:%lgm,高:%lgm" of values 0, 2 and 3.
  std::string GetMCString() const;

  int GetVersion() const { return m_nVersion; }
  QUNDoubleArray GetMcInfo() const { return m_McInfo; }
  void SetMcInfo(const QUNDoubleArray& a) { m_McInfo = a; }
  QUNADoubleArray GetMcfgInfo() const { return m_McfgInfo; }
  void SetMcfgInfo(const QUNADoubleArray& a) { m_McfgInfo = a; }
  QUNADoubleArray GetMcfgLeft() const { return m_McfgLeft; }
  void SetMcfgLeft(const QUNADoubleArray& a) { m_McfgLeft = a; }
  QUNADoubleArray GetMcfgRight() const { return m_McfgRight; }
  void SetMcfgRight(const QUNADoubleArray& a) { m_McfgRight = a; }

 private:
  int m_nVersion = 1;
  QUNDoubleArray m_McInfo;
  QUNADoubleArray m_McfgRight, m_McfgLeft, m_McfgInfo;
};

// A horizontal division of a window: a version and the division's values and row lists, kept
// as the panel division keeps them. Nothing in the kernel holds one; it is offered to the
// programs through its accessors.
class QUNWinHDivInfo {
 public:
  QUNWinHDivInfo();
  QUNWinHDivInfo(const QUNWinHDivInfo& other) = default;
  explicit QUNWinHDivInfo(const QUNWinHDivInfo* other) : QUNWinHDivInfo(*other) {}
  virtual ~QUNWinHDivInfo() = default;
  QUNWinHDivInfo& operator=(const QUNWinHDivInfo& other) = default;

  long GetVersion() const { return m_nVersion; }
  QUNDoubleArray GetMcInfo() const { return m_McInfo; }
  void SetMcInfo(const QUNDoubleArray& a) { m_McInfo = a; }
  QUNADoubleArray GetMcfgInfo() const { return m_McfgInfo; }
  void SetMcfgInfo(const QUNADoubleArray& a) { m_McfgInfo = a; }

 private:
  long m_nVersion = 1;
  QUNDoubleArray m_McInfo;
  QUNADoubleArray m_McfgInfo;
};

// The archive form of the models, so that their owners list them in their field tables.
CbArchive& operator<<(CbArchive& ar, const QUNPoleDivInfo& model);
CbArchive& operator>>(CbArchive& ar, QUNPoleDivInfo& model);
CbArchive& operator<<(CbArchive& ar, const QUNWinBeamDivInfo& model);
CbArchive& operator>>(CbArchive& ar, QUNWinBeamDivInfo& model);
