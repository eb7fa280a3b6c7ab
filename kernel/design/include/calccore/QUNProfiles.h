#pragma once
// The profile classes of the members: each fixes the names its section is published under and
// the relation (profile or compound profile) that links it to its design object. None has a
// runtime class of its own (IsA answers QUNProfileBase's); each has its registration.
#include <calccore/QUNProfileBase.h>

#include <string>

// Leaves with names of their own: the mullion's profile ("POLE_…V"), its auxiliary profile
// ("POLE_D…") and the transom's profile ("BEAM_…h", no centroid).
#define QUN_DECLARE_NAMED_PROFILE(Class, Compound)                                          \
  class Class : public QUNProfileBase {                                                     \
    QUN_DECLARE_REGISTRATION(Class)                                                         \
                                                                                            \
   public:                                                                                  \
    Class() = default;                                                                      \
    Class(QUNInfoBase* info, const std::string& desc) : QUNProfileBase(info, desc) {        \
      if (info) Compound ? info->AddCompoundProfileBase(this) : info->AddProfileBase(this); \
      Process_All();                                                                        \
    }                                                                                       \
    explicit Class(Class* other) : QUNProfileBase(other) {}                                 \
    std::string GetPrefix() const override;                                                 \
    void VariableOf(Value v, VariableParts& out) const override;                            \
  };
QUN_DECLARE_NAMED_PROFILE(QUNProfileOfPole, false)
QUN_DECLARE_NAMED_PROFILE(QUNDProfileOfPole, true)
QUN_DECLARE_NAMED_PROFILE(QUNProfileOfBeam, false)
#undef QUN_DECLARE_NAMED_PROFILE

// Leaves of the prefix-and-postfix scheme with a fixed prefix and an empty postfix.
#define QUN_DECLARE_ST_PROFILE(Class, Prefix, Compound)                                               \
  class Class : public QUNProfileBaseSt {                                                             \
    QUN_DECLARE_REGISTRATION(Class)                                                                   \
                                                                                                      \
   public:                                                                                            \
    Class() = default;                                                                                \
    Class(QUNInfoBase* info, const std::string& desc) : QUNProfileBaseSt(info, desc, Prefix, "") {    \
      if (info) Compound ? info->AddCompoundProfileBase(this) : info->AddProfileBase(this);           \
      Process_All();                                                                                  \
    }                                                                                                 \
    explicit Class(Class* other) : QUNProfileBaseSt(other) {}                                         \
    QUNWallCheck* GetQUNWallCheck() const override {                                                  \
      QUNInfoBase* info = Compound ? GetCompoundInfo() : GetInfo();                                   \
      return info ? info->GetQUNWallCheck() : nullptr;                                                \
    }                                                                                                 \
  };
QUN_DECLARE_ST_PROFILE(QUNProfileOfBeamComp, "BEAM_X", true)
QUN_DECLARE_ST_PROFILE(QUNProfileOfLinkPole, "LINKPOLE_", false)
QUN_DECLARE_ST_PROFILE(QUNProfileOfLPWeld, "LPWELD_", false)
QUN_DECLARE_ST_PROFILE(QUNProfileOfWeld, "WNMV_", false)
QUN_DECLARE_ST_PROFILE(QUNStabFactorProfile, "STABFACTOR_", false)
#undef QUN_DECLARE_ST_PROFILE

// The insulating-profile item's profile, under the prefix its owner gives.
class QUNProfileOfInsulation : public QUNProfileBaseSt {
  QUN_DECLARE_REGISTRATION(QUNProfileOfInsulation)

 public:
  QUNProfileOfInsulation() = default;
  QUNProfileOfInsulation(QUNInfoBase* info, const std::string& desc, const std::string& prefix)
      : QUNProfileBaseSt(info, desc, prefix, "") {
    if (info) info->AddProfileBase(this);
    Process_All();
  }
  explicit QUNProfileOfInsulation(QUNProfileOfInsulation* other) : QUNProfileBaseSt(other) {}
  QUNWallCheck* GetQUNWallCheck() const override {
    return GetInfo() ? GetInfo()->GetQUNWallCheck() : nullptr;
  }
};
