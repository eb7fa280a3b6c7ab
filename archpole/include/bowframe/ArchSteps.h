/*
 * Declares the calculation steps by expanding one list, ArchStepList.inc, twice: the first pass
 * turns it into a family base per owner class, the second into the concrete steps. The order
 * matters, since each step derives from a family the first pass has declared. A family holds the
 * kind of step and carries it through copying and the archive, while a step adds only its fixed
 * kind and the template symbol that Solve runs.
 */
#pragma once
// The calculation steps of the arched and sloped members: one family base per owner class,
// holding the step's kind, and one class per step, loading its fixed template symbol.
#include <calccore/QUNResultGenerator.h>

#include <cstdint>

using EN_ARCH_CALCTYPE = std::int32_t;   // 0 description, 1 and 2 work conditions
using EN_SLOPE_CALCTYPE = std::int32_t;  // 0 description, 1 to 3 work conditions

class QUNArchInfo;
class QUNDualSlopeInfo;
class QUNEllipseArchInfo;
class QUNParabolaArchInfo;
class QUNSingleSlopeInfo;

// The kind doubles as the step's index, so GetCalcIndex returns it unchanged. Serialize handles
// the base's data first and the kind after it, an order that saved archives depend on.
#define BOWFRAME_STEP_FAMILY(Family, Owner, Enum, Count)                                            \
  class Family : public QUNResultGenerator {                                                        \
   public:                                                                                          \
    Family(Owner* owner, Enum calcType);                                                            \
    explicit Family(Family* other) : QUNResultGenerator(other), m_nCalcType(other->m_nCalcType) {} \
    Family(const Family& other) = default;                                                          \
    Family& operator=(const Family& other) = default;                                               \
    Enum GetCalcType() const { return m_nCalcType; }                                                \
    int GetCalcIndex() const override { return m_nCalcType; }                                       \
    int GetMaxCalCount() const override { return Count; }                                           \
    void Serialize(CbArchive& ar) override {                                                        \
      QUNResultGenerator::Serialize(ar);                                                            \
      calccore::Field(ar, m_nCalcType);                                                             \
    }                                                                                               \
                                                                                                    \
   protected:                                                                                       \
    explicit Family(Enum calcType) : m_nCalcType(calcType) {}                                       \
    Enum m_nCalcType;                                                                               \
  };
#include <bowframe/ArchStepList.inc>
#undef BOWFRAME_STEP_FAMILY

// The protected default constructor builds a step with its kind set but no owner; the public ones
// attach it to an owner or copy another step.
#define BOWFRAME_STEP(Class, Family, Owner, CalcType, Symbol)      \
  class Class : public Family {                                    \
    QUN_DECLARE_REGISTRATION(Class)                                \
                                                                   \
   public:                                                         \
    explicit Class(Owner* owner) : Family(owner, CalcType) {}      \
    explicit Class(Class* other) : Family(other) {}                \
    Class(const Class& other) = default;                           \
    Class& operator=(const Class& other) = default;                \
    ~Class() override = default;                                   \
    int Solve() override { return DoMySolve(Symbol); }             \
                                                                   \
   protected:                                                      \
    Class() : Family(CalcType) {}                                  \
  };
#include <bowframe/ArchStepList.inc>
#undef BOWFRAME_STEP
