/*
 * Gathers process-wide state behind static accessors, so code anywhere in the kernel reaches the
 * same lists, managers and callbacks without being handed an object. Option lists are private
 * static arrays given out as const references, while the setup and reload functions, defined out
 * of line, can change them. Entries that pair a name with a number share one abstract base, and
 * each derived type decides how its entry reads as text. Calls back into the application go
 * through an abstract interface held in a public static pointer.
 */
#pragma once
// The kernel's global state: option lists, plug-in managers, map information and the
// application's callback interface.
#include <basekit/CXArray.h>
#include <sketchlib/ValueArrays.h>

#include <string>

// Forward declarations are enough here because these types are only passed or returned by
// reference; code that uses their members needs their own headers.
class QUNStrengthTable;
class PluginManager;
class QUNMapInfo;

// A name with a number, as option lists show them.
class QUNGlassRatioDesc {
 public:
  QUNGlassRatioDesc() = default;
  QUNGlassRatioDesc(const std::string& name, double ratio) : m_dRatio(ratio), m_strName(name) {}
  // Dereferences its argument at once, so the pointer must not be null. Derived types inherit this
  // constructor, and it takes over just the number and the name, whatever the source's own type.
  explicit QUNGlassRatioDesc(const QUNGlassRatioDesc* other) : m_dRatio(other->m_dRatio), m_strName(other->m_strName) {}
  QUNGlassRatioDesc(const QUNGlassRatioDesc&) = default;
  // Assigning through base references copies the number and name but leaves the target's type, so
  // its GetName keeps its own format.
  QUNGlassRatioDesc& operator=(const QUNGlassRatioDesc&) = default;
  virtual ~QUNGlassRatioDesc() = default;
  virtual std::string GetName() const = 0;
  double GetRatioValue() const { return m_dRatio; }
  void SetRatio(double v) { m_dRatio = v; }
  void SetName(const std::string& v) { m_strName = v; }

 protected:
  // Declared ahead of the name, so it is initialised first; keep the constructors' initialiser
  // lists in this order.
  double m_dRatio = 1;
  std::string m_strName;
};

// Storey drift limit "name  1/ratio".
class QUNLayerDesignAngleDesc : public QUNGlassRatioDesc {
 public:
  using QUNGlassRatioDesc::QUNGlassRatioDesc;
  std::string GetName() const override;
  // The stored number is the denominator of the limit: 550 gives 1/550, about 0.00182, while
  // GetRatioValue still returns 550. An entry left at the default 1 gives 1. The stored number
  // must not be zero.
  double GetRatio() const { return 1.0 / m_dRatio; }
};

class QUNPlateMaterial : public QUNGlassRatioDesc {
 public:
  using QUNGlassRatioDesc::QUNGlassRatioDesc;
  std::string GetName() const override { return m_strName; }
};

// The application's callbacks; the main program installs its implementation.
class QUNGlobalWindowFunc {
 public:
  // Spelled out because declaring the copy constructor suppresses the implicit default one, which
  // derived implementations need.
  QUNGlobalWindowFunc() = default;
  QUNGlobalWindowFunc(const QUNGlobalWindowFunc&) = default;
  QUNGlobalWindowFunc& operator=(const QUNGlobalWindowFunc&) = default;
  virtual ~QUNGlobalWindowFunc();
  virtual void EnableProgress(int pane, int total, bool on, int a, int b, int c, int step, bool show) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  virtual std::string GetCustomPath() = 0;
  virtual std::string GetAppPath() = 0;
  virtual std::string GetTemplatePath() = 0;
  virtual void* GetMainWindowHandle() = 0;
  virtual std::string AskFileName(const std::string& prompt) = 0;
  virtual std::string AskReportFileName(const std::string& title, const std::string& proposed) = 0;
  virtual int MessageBox(const std::string& text, unsigned type, unsigned helpId) = 0;
  virtual int RefreshWordTOC(const std::string& path) = 0;
  virtual int SetStatusText(int pane, const std::string& text) = 0;
  virtual void WaitCursor(bool on) = 0;
  virtual int StepProgress() = 0;
};

using QUNPlateMaterialArray = CXArray<QUNPlateMaterial, CXArrayObjectCopyReallocator<QUNPlateMaterial>>;
using QUNLayerDesignAngleArray = CXArray<QUNLayerDesignAngleDesc, CXArrayObjectCopyReallocator<QUNLayerDesignAngleDesc>>;

class QUNGlobalInfos {
 public:
  virtual ~QUNGlobalInfos() = default;

  static void Initialize();
  static void UnInitialize();
  static void InitGlassStrength();
  // Reads a strength table again after its table editor changed it, and the option lists drawn
  // from the tables with it (as a code change does); false when the table cannot be read.
  static bool ReloadStrengthTable(QUNStrengthTable& table);
  // Hands back the stored flag and starts nothing itself.
  static int IsInitialize() { return m_bInitialize; }

  // The program folder (with a trailing separator); "Support/" below it holds the plug-ins.
  static std::string GetProgramFolder();

  // These getters return the shared arrays themselves, not copies, so a held reference shows the
  // new contents after a reload. An index or element pointer kept from before may no longer match.
  static const QUNStringArray& GetBoltTypes() { return m_boltTypes; }
  static const QUNStringArray& GetFrictionBoltLevels() { return m_frictionBoltLevels; }
  static const QUNPlateMaterialArray& GetPlateMaterialArray() { return m_plateMaterialArray; }
  static const QUNStringArray& GetPoleFixedModeArray() { return m_poleFixedModeArray; }
  static const QUNStringArray& GetCalcModeArray() { return m_calcModeArray; }
  static const QUNStringArray& GetProfileTypeList() { return m_profileTypeList; }
  static const QUNStringArray& GetStoneTypeArray() { return m_stoneTypeArray; }
  static const QUNStringArray& GetStoneThickArray() { return m_stoneThickArray; }
  static const QUNStringArray& GetSlotMaterialArray() { return m_slotMaterialArray; }
  static const QUNStringArray& GetConcreteLevelArray() { return m_concreteLevelArray; }
  static const QUNStringArray& GetBoltDiameterArray() { return m_boltDiameterArray; }
  static const QUNStringArray& GetGlassStrengthList() { return m_glassStrengthList; }
  static const QUNStringArray& GetGlassStructList() { return m_glassStructList; }
  static const QUNLayerDesignAngleArray& GetLayerDesignAngleArray() { return m_layerDesignAngleArray; }
  static const QUNStringArray& GetPoleSectionTypeArray() { return m_poleSectionTypeArray; }
  static const QUNStringArray& GetClimateDistArray() { return m_climateDistArray; }
  static PluginManager& GetPluginMgr();
  static PluginManager& GetAdapPluginManager();
  static QUNMapInfo& GetMapInfo();

  // A plain pointer: assigning it does not release the previous object, and the installed one must
  // outlive every call made through it.
  static QUNGlobalWindowFunc* m_gWindowFunc;

 private:
  static int m_bInitialize;
  // Only declarations, each needing one definition in a source file. Constructors of globals in
  // other sources cannot count on these arrays being built yet.
  static QUNStringArray m_boltTypes;
  static QUNStringArray m_frictionBoltLevels;
  static QUNPlateMaterialArray m_plateMaterialArray;
  static QUNStringArray m_poleFixedModeArray;
  static QUNStringArray m_calcModeArray;
  static QUNStringArray m_profileTypeList;
  static QUNStringArray m_stoneTypeArray;
  static QUNStringArray m_stoneThickArray;
  static QUNStringArray m_slotMaterialArray;
  static QUNStringArray m_concreteLevelArray;
  static QUNStringArray m_boltDiameterArray;
  static QUNStringArray m_glassStrengthList;
  static QUNStringArray m_glassStructList;
  static QUNLayerDesignAngleArray m_layerDesignAngleArray;
  static QUNStringArray m_poleSectionTypeArray;
  static QUNStringArray m_climateDistArray;
};
