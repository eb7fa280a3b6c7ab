#pragma once
// The calculation steps of the design objects: one family base per kind of object, carrying the
// step's calc type, and one class per step, choosing its template symbol at every Solve from
// the step catalogue.
#include <calccore/QUNResultGenerator.h>
#include <calccore/StepCatalogue.h>

#include <cstdint>

class QUNGlass;

// What the steps read of the design object that owns them. Members, glass panes, insulation
// items and embedded plates answer it; an owner that does not reads as the defaults.
class QUNStepOwnerState {
 public:
  virtual ~QUNStepOwnerState() = default;
  virtual int GetCalcMode() const { return 0; }           // 0 formula mode, 1 finite-element mode
  virtual int GetSecType() const { return 0; }            // 0 single, 1 superposed, 2 composite
  virtual int GetSupportSide() const { return 0; }        // 0 four edges simply supported
  virtual int GetGlassStructure() const { return 0; }     // 3: three-layer build-up
  virtual bool IsInsulationItemWithInsulatingProfile() const { return false; }
  virtual bool IsEmbeddedPlate() const { return false; }
  virtual int GetAnchorFixedMode() const { return 0; }
};

using EN_ANOISE_CALCTYPE = std::int32_t;
using EN_BEAM_CALCTYPE = std::int32_t;
using EN_CWALLKCALC_TYPE = std::int32_t;
using EN_GLASS_CALCTYPE = std::int32_t;
using EN_INSULATIONPROP_CALCTYPE = std::int32_t;
using EN_LINKPOLE_CALCTYPE = std::int32_t;
using EN_WELDING_CALCTYPE = std::int32_t;
using EN_LOAD_CALCTYPE = std::int32_t;
using EN_GLUE_CALCTYPE = std::int32_t;
using EN_POLE_CALCTYPE = std::int32_t;
using EN_PROJDESCCALC_TYPE = std::int32_t;
using EN_PGAPCALC_TYPE = std::int32_t;
using EN_STABILITYFACTOR_CALCTYPE = std::int32_t;
using EN_WALLU_CALCTYPE = std::int32_t;
using EN_WATERSEALCALC_TYPE = std::int32_t;
using EN_WATERTIGHTCALC_TYPE = std::int32_t;
using EN_ANCHOR_CALCTYPE = std::int32_t;
using EN_BOLTANCHOR_CALCTYPE = std::int32_t;
using EN_BOLTLINK_CALCTYPE = std::int32_t;
using EN_CHEMBOLT_CALCTYPE = std::int32_t;
using EN_CHMABOLT_CALCTYPE = std::int32_t;
using EN_EXPNBOLT_CALCTYPE = std::int32_t;
using EN_FIXEDBLOCK_CALCTYPE = std::int32_t;
using EN_HOLDINGBLOCK_CALCTYPE = std::int32_t;
using EN_SCREWLINK_CALCTYPE = std::int32_t;
using EN_SUBCONNECTOR_CALTYPE = std::int32_t;
using EN_TROUGHEMBCALC_TYPE = std::int32_t;

namespace calccore {
// The situation a step reads: book output, the check point's index, the
// project's code year and its owner's state.
StepSituation StepSituationOf(const QUNResultGenerator& step);
// Builds the step's symbol and solves it: 1 when done, 0 on failure; a step that loads no
// template in the situation answers 1 at once.
int SolveCatalogueStep(QUNResultGenerator& step, const char* className);
// Stores or loads the calc type when the object's format version holds it (family: the
// family's row, null for none). Inline: a project holds tens of thousands of steps.
inline void SerializeCalcType(CbArchive& ar, int formatVersion, const StepFamilyInfo* family, std::int32_t& calcType) {
  if (!family || family->storedFromVersion < 0) return;
  if (SerialVersion(ar, formatVersion) >= family->storedFromVersion) Field(ar, calcType);
}
int FamilyMaxCalCount(const char* family);
}  // namespace calccore

#define QUN_STEP_FAMILY_MEMBERS(Family, Enum)                                              \
 public:                                                                                   \
  Family(QUNInfoBase* owner, Enum calcType) : QUNResultGenerator(owner), m_nCalcType(calcType) {} \
  explicit Family(Family* other) : QUNResultGenerator(other), m_nCalcType(other->m_nCalcType) {} \
  Enum GetCalcType() const { return m_nCalcType; }                                         \
  int GetCalcIndex() const override { return m_nCalcType; }                                \
  int GetMaxCalCount() const override { return calccore::FamilyMaxCalCount(#Family); }     \
  /* A project holds tens of thousands of steps: the family's row is looked up once. */    \
  void Serialize(CbArchive& ar) override {                                                 \
    QUNResultGenerator::Serialize(ar);                                                     \
    static const calccore::StepFamilyInfo* const family = calccore::FindStepFamily(#Family); \
    calccore::SerializeCalcType(ar, m_nFormatVersion, family, m_nCalcType);                \
  }                                                                                        \
                                                                                           \
 protected:                                                                                \
  explicit Family(Enum calcType) : m_nCalcType(calcType) {}                                \
  Enum m_nCalcType;

#define QUN_STEP_FAMILY(Family, Enum)              \
  class Family : public QUNResultGenerator {       \
    QUN_STEP_FAMILY_MEMBERS(Family, Enum)          \
  };
#include <calccore/StepList.inc>
#undef QUN_STEP_FAMILY

class QUNCalc_PoleBase : public QUNResultGenerator {
  QUN_STEP_FAMILY_MEMBERS(QUNCalc_PoleBase, EN_POLE_CALCTYPE)

 public:
  int IsCalc_PolePreCalc() const;
};

class QUNCalc_GlassBase : public QUNResultGenerator {
  QUN_STEP_FAMILY_MEMBERS(QUNCalc_GlassBase, EN_GLASS_CALCTYPE)

 public:
  // The pane the step calculates; null when its owner is no glass pane.
  QUNGlass* GetGlassInfo() const;
};

class QUNCalc_CWallKValueBase : public QUNResultGenerator {
  QUN_STEP_FAMILY_MEMBERS(QUNCalc_CWallKValueBase, EN_CWALLKCALC_TYPE)

 public:
  void SetCalcType(EN_CWALLKCALC_TYPE calcType) { m_nCalcType = calcType; }
};

class QUNCalc_WeldingBase : public QUNResultGenerator {
  QUN_STEP_FAMILY_MEMBERS(QUNCalc_WeldingBase, EN_WELDING_CALCTYPE)

 public:
  void SetCalcType(EN_WELDING_CALCTYPE calcType) { m_nCalcType = calcType; }
};

class QUNCalc_BoltLinkBase : public QUNResultGenerator {
  QUN_STEP_FAMILY_MEMBERS(QUNCalc_BoltLinkBase, EN_BOLTLINK_CALCTYPE)

 public:
  // Which kind of bolt group the step is made for; each answers 1 for its own kind only.
  virtual int IsAdaptorJL_N() const { return BoltKind() == 1; }
  virtual int IsAdaptorJL_NM() const { return BoltKind() == 2; }
  virtual int IsAdaptorLL_N() const { return BoltKind() == 3; }
  virtual int IsAdaptorLL_NM() const { return BoltKind() == 4; }
  virtual int IsAdaptorNMV() const { return BoltKind() == 5; }

 private:
  int BoltKind() const;
};

#define QUN_STEP(Class, Family, CalcType)                                      \
  class Class : public Family {                                                \
    QUN_DECLARE_REGISTRATION(Class)                                            \
                                                                               \
   public:                                                                     \
    explicit Class(QUNInfoBase* owner) : Family(owner, CalcType) {}            \
    explicit Class(Class* other) : Family(other) {}                            \
    ~Class() override = default;                                               \
    int Solve() override { return calccore::SolveCatalogueStep(*this, #Class); } \
                                                                               \
   protected:                                                                  \
    Class() : Family(CalcType) {}                                              \
  };
#include <calccore/StepList.inc>
#undef QUN_STEP

// The mullion-to-structure connector's step has no family: calc index 0, count 1, and no calc
// type in the stream.
class QUNCalc_ConnectorOfPole : public QUNResultGenerator {
  QUN_DECLARE_REGISTRATION(QUNCalc_ConnectorOfPole)

 public:
  explicit QUNCalc_ConnectorOfPole(QUNInfoBase* owner) : QUNResultGenerator(owner) {}
  explicit QUNCalc_ConnectorOfPole(QUNCalc_ConnectorOfPole* other) : QUNResultGenerator(other) {}
  ~QUNCalc_ConnectorOfPole() override = default;
  int GetCalcIndex() const override { return 0; }
  int GetMaxCalCount() const override { return 1; }
  int Solve() override { return calccore::SolveCatalogueStep(*this, "QUNCalc_ConnectorOfPole"); }

 protected:
  QUNCalc_ConnectorOfPole() = default;
};
