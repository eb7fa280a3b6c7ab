#pragma once
// The section profiles of the arched and sloped members. Each publishes the section under its
// owner's prefix (ARCHCIRC_Area, ARCHCIRC_Iz, ARCHCIRC_PRODESC …) into the owner's check point.
#include <calccore/QUNProfileBase.h>

#include <string>

// The kernel's prefixed profile under the member's prefix and an empty postfix.
#define BOWFRAME_PROFILE(Class)                                                                   \
  class Class : public QUNProfileBaseSt {                                                         \
    QUN_DECLARE_REGISTRATION(Class)                                                               \
                                                                                                  \
   public:                                                                                        \
    Class(QUNInfoBase* owner, const std::string& name);                                           \
    explicit Class(Class* other) : QUNProfileBaseSt(other) {}                                     \
    ~Class() override = default;                                                                  \
    QUNWallCheck* GetQUNWallCheck() const override { return GetInfo() ? GetInfo()->GetQUNWallCheck() : nullptr; } \
                                                                                                  \
   protected:                                                                                     \
    Class() = default;                                                                            \
  };
BOWFRAME_PROFILE(QUNProfileOfArchPole)
BOWFRAME_PROFILE(QUNProfileOfDualSlopePole)
BOWFRAME_PROFILE(QUNProfileOfEllipseArchPole)
BOWFRAME_PROFILE(QUNProfileOfParaArchPole)
BOWFRAME_PROFILE(QUNProfileOfSingleSlopePole)
#undef BOWFRAME_PROFILE
