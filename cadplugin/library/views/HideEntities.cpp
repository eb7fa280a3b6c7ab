/*
 * Makes entities invisible by opening each one for write, and undoes this in the destructor.
 * Entities found already invisible are remembered in alreadyHidden_, so the second pass leaves
 * them as they were.
 */
#include "HideEntities.h"

#include <algorithm>

#include <arx/AcDbEntities.h>
#include <arx/AcEdModule.h>

namespace profilelib {

namespace {

bool Contains(const AcDbObjectIdArray& ids, const AcDbObjectId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void Redraw() {
  // The hook is optional; without one the visibility still changes but no redraw is asked for.
  if (auto& redraw = arxWindowHooks().redraw) redraw();
}

}  // namespace

CHideDatabaseEntity::CHideDatabaseEntity(const AcDbObjectIdArray& keep, const AcDbObjectIdArray& hide)
    : keep_(keep), hide_(hide) {
  HideEntities();
}

CHideDatabaseEntity::~CHideDatabaseEntity() { ShowEntities(); }

void CHideDatabaseEntity::HideEntities() {
  alreadyHidden_.clear();
  // Counting down keeps the index right when a kept id is erased: with three ids, erasing index 1
  // moves the old index 2, already handled, into its place, and the loop goes on at 0.
  for (std::size_t i = hide_.size(); i-- > 0;) {
    const AcDbObjectId id = hide_[i];
    if (Contains(keep_, id)) {
      hide_.erase(hide_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
    if (e->visibility() == AcDb::kVisible)
      e->setVisibility(AcDb::kInvisible, true);
    else
      alreadyHidden_.push_back(id);
    e->close();
  }
  Redraw();
}

void CHideDatabaseEntity::ShowEntities() {
  for (std::size_t i = hide_.size(); i-- > 0;) {
    const AcDbObjectId id = hide_[i];
    if (Contains(alreadyHidden_, id)) continue;
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
    e->setVisibility(AcDb::kVisible, true);
    e->close();
  }
  alreadyHidden_.clear();
  Redraw();
}

}  // namespace profilelib
