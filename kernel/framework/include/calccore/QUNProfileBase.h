#pragma once
// The section profile of a design object: the part the framework needs (its two owner links,
// its slide repair and the insulation test). Profile data and publishing belong to the
// design-object layer, which derives from this class.
#include <calccore/QUNInfoBase.h>

class QUNSubProfileBase;

class QUNProfileBase : public QUNWallContextObject {
  QUN_DECLARE_RUNTIME(QUNProfileBase)

 public:
  QUNProfileBase() = default;
  explicit QUNProfileBase(QUNInfoBase* info) : QUNWallContextObject(info ? info->GetQUNWallContext() : nullptr) {}
  explicit QUNProfileBase(QUNProfileBase* other);
  ~QUNProfileBase() override;

  // The object whose profile (GetInfo) or compound profile (GetCompoundInfo) this is.
  QUNInfoBase* GetInfo() const { return m_pInfo[0]; }
  QUNInfoBase* GetCompoundInfo() const { return m_pInfo[1]; }

  // An insulation profile owns four sub-profiles, which Purge removes with it.
  virtual bool IsInsulation() const { return false; }
  virtual QUNSubProfileBase* GetSubProfile(int /*part 0..3*/) const { return nullptr; }
  // Reloads an empty slide from the library; true when reloaded.
  virtual bool ModifySlide() { return false; }

 private:
  friend class QUNInfoBase;
  QUNInfoBase* m_pInfo[2] = {nullptr, nullptr};
};

// A part of a composite section, owned by its insulation profile.
class QUNSubProfileBase : public QUNWallContextObject {
 public:
  QUNSubProfileBase() = default;
  explicit QUNSubProfileBase(QUNWallContext* project) : QUNWallContextObject(project) {}
  virtual QUNProfileBase* GetInsulationProfile() const { return nullptr; }
};
