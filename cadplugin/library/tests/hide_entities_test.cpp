// Hiding drawing entities for a while: the kept ones stay, the ones already invisible stay
// invisible afterwards, erased ones are left alone.
#include <HideEntities.h>

#include <arx/AcDbEntities.h>

#include <gtest/gtest.h>

using profilelib::CHideDatabaseEntity;

namespace {

// Once appended, the line belongs to the database and is closed, not deleted. Model space is
// closed as well, since the next call opens it for writing again.
AcDbObjectId AddLine(AcDbDatabase& db, double y, bool visible = true) {
  auto* line = new AcDbLine({0, y, 0}, {1, y, 0});
  if (!visible) line->setVisibility(AcDb::kInvisible);
  AcDbBlockTableRecord* ms = nullptr;
  EXPECT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  if (ms->appendAcDbEntity(id, line) == Acad::eOk) line->close();
  ms->close();
  return id;
}

// The last argument of the open call admits erased entities; without it the erased line could not
// be opened and its visibility not read.
bool Visible(const AcDbObjectId& id) {
  AcDbEntity* e = nullptr;
  EXPECT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForRead, true), Acad::eOk);
  const bool visible = e->visibility() == AcDb::kVisible;
  e->close();
  return visible;
}

}  // namespace

TEST(HideDatabaseEntity, HidesForItsLifetimeOnly) {
  AcDbDatabase db;
  const AcDbObjectId shown = AddLine(db, 0), kept = AddLine(db, 1), invisible = AddLine(db, 2, false),
                     erased = AddLine(db, 3), outside = AddLine(db, 4);
  {
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(e, erased, AcDb::kForWrite), Acad::eOk);
    e->erase();
    e->close();
  }
  {
    // The first list is kept, the second is to be hidden. The line kept is in both and outside is
    // in neither. The enclosing block sets the lifetime under test.
    CHideDatabaseEntity hide({kept}, {shown, kept, invisible, erased});
    EXPECT_FALSE(Visible(shown));
    EXPECT_TRUE(Visible(kept));
    EXPECT_FALSE(Visible(invisible));
    EXPECT_TRUE(Visible(erased)) << "an erased entity is not opened";
    EXPECT_TRUE(Visible(outside));
    // The list still holds the ids that were already invisible or erased, so being listed does not
    // mean being shown again afterwards.
    EXPECT_EQ(hide.Hidden(), (AcDbObjectIdArray{shown, invisible, erased})) << "the kept id leaves the list";
  }
  EXPECT_TRUE(Visible(shown));
  EXPECT_TRUE(Visible(kept));
  EXPECT_FALSE(Visible(invisible)) << "it was invisible before";
  EXPECT_TRUE(Visible(erased));
  EXPECT_TRUE(Visible(outside));
}
