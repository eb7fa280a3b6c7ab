/*
 * Defines the profile constructors, each of which binds a section to its member's variable prefix
 * and publishes it at once.
 */
#include <bowframe/ArchProfiles.h>

// The constructor adds the profile to its owner itself, as Construct discards the new pointer.
// Each prefix below must match the owner's kPrefix.
#define BOWFRAME_PROFILE(Class, Prefix)                                                                   \
  QUN_IMPLEMENT_REGISTRATION(Class)                                                                       \
  Class::Class(QUNInfoBase* owner, const std::string& name) : QUNProfileBaseSt(owner, name, Prefix, "") { \
    owner->AddProfileBase(this);                                                                          \
    Process_All();                                                                                        \
  }
BOWFRAME_PROFILE(QUNProfileOfArchPole, "ARCHCIRC_")
BOWFRAME_PROFILE(QUNProfileOfDualSlopePole, "DUALSLOPE_")
BOWFRAME_PROFILE(QUNProfileOfEllipseArchPole, "ARCHELLIPS_")
BOWFRAME_PROFILE(QUNProfileOfParaArchPole, "ARCHPARA_")
BOWFRAME_PROFILE(QUNProfileOfSingleSlopePole, "SINGLESLOPE_")
