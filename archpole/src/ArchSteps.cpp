/*
 * Expands the step list twice: into family constructors that hand the owner to the base and store
 * the kind, then into class registrations.
 */
#include <bowframe/ArchSteps.h>

#include <bowframe/ArchInfo.h>

#define BOWFRAME_STEP_FAMILY(Family, Owner, Enum, Count) \
  Family::Family(Owner* owner, Enum calcType) : QUNResultGenerator(owner), m_nCalcType(calcType) {}
#include <bowframe/ArchStepList.inc>
#undef BOWFRAME_STEP_FAMILY

#define BOWFRAME_STEP(Class, Family, Owner, CalcType, Symbol) QUN_IMPLEMENT_REGISTRATION(Class)
#include <bowframe/ArchStepList.inc>
#undef BOWFRAME_STEP
