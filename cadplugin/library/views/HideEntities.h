#pragma once
// Hides drawing entities for the lifetime of the object and shows them again when it goes, so
// that a slide made in between shows only the entities that stayed visible.
#include <arx/AcDb.h>

namespace profilelib {

class CHideDatabaseEntity {
 public:
  // Hides every entity of |hide| that is not in |keep|; erased entities and those that cannot be
  // opened are left alone.
  CHideDatabaseEntity(const AcDbObjectIdArray& keep, const AcDbObjectIdArray& hide);
  // Shows again what the constructor hid; entities that were invisible before stay invisible.
  virtual ~CHideDatabaseEntity();
  CHideDatabaseEntity(const CHideDatabaseEntity&) = delete;
  CHideDatabaseEntity& operator=(const CHideDatabaseEntity&) = delete;

  const AcDbObjectIdArray& Hidden() const { return hide_; }

 private:
  void HideEntities();
  void ShowEntities();

  AcDbObjectIdArray alreadyHidden_;
  AcDbObjectIdArray keep_;
  AcDbObjectIdArray hide_;
};

}  // namespace profilelib
