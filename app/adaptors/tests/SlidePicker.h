#pragma once
// The slide pickers of the connection adaptors, checked alike: an object stored without its sketch
// gets its own drawing at the first fill; the picker shows "%s(%d)" with a button; Cancel and the
// entry already shown change nothing; another slide of the shipped library reaches the drawing, the
// item and the variable the drawing publishes.
#include "AdaptorTestKit.h"
#include "ScriptedDialogs.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>

#include <functional>
#include <typeindex>

struct SlidePicker {
  QUNInfoBase* object;
  std::uintptr_t item;     // the picker's data id
  int slot;                // 1: the object's first drawing, 2: its second
  std::type_index sketch;  // the drawing class the object gets
  const char* idVariable;  // what the drawing publishes its library id as
};

inline QUNDrawingBase* SlotDrawing(const QUNInfoBase& o, int slot) {
  return slot == 1 ? o.GetDrawing1() : o.GetDrawing2();
}

inline std::string SlideText(const QUNDrawingBase& d) { return d.GetDrawDesc() + "(" + std::to_string(d.GetID()) + ")"; }

inline void ExpectSlidePicker(const SlidePicker& p, RecordingList& list, QUNWallContext& project, QUNWallCheck* check) {
  SCOPED_TRACE("slide item " + std::to_string(p.item));
  delete SlotDrawing(*p.object, p.slot);  // stored without its sketch
  ASSERT_EQ(SlotDrawing(*p.object, p.slot), nullptr);
  ASSERT_NE(list.Show(p.object), nullptr);
  QUNDrawingBase* d = SlotDrawing(*p.object, p.slot);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::type_index(typeid(*d)), p.sketch);
  EXPECT_EQ(list.Value(p.item), SlideText(*d));
  EXPECT_TRUE(list.Item(p.item).HasButton());
  EXPECT_FALSE(list.Item(p.item).IsAllowEdit());
  list.Show(p.object);
  ASSERT_EQ(SlotDrawing(*p.object, p.slot), d) << "the object keeps its sketch";

  ScriptedDialogs dialogs;
  const std::string shown = list.Value(p.item);
  const long id = d->GetID();
  const std::string desc = d->GetDrawDesc();
  project.SetModified(false);
  const std::size_t refreshes = list.refreshes.size();
  for (auto run : {std::function<bool(pylex::adaptors::ProSldSelection&)>(Cancel),
                   std::function<bool(pylex::adaptors::ProSldSelection&)>(LibraryPick{static_cast<int>(id), desc})}) {
    dialogs->proSld = run;
    Press(list.Item(p.item));
    EXPECT_EQ(d->GetID(), id);
    EXPECT_EQ(d->GetDrawDesc(), desc);
    EXPECT_EQ(list.Value(p.item), shown);
    EXPECT_FALSE(project.GetModified());
    EXPECT_EQ(list.refreshes.size(), refreshes);
  }

  // Two slides of the shipped library's folder of sketches.
  const int pick = id == 46 ? 47 : 46;
  const std::string name = pick == 46 ? "玻璃四边简支计算简图" : "中空玻璃构造示意";
  pylex::adaptors::ProSldSelection opened;
  dialogs->proSld = LibraryPick{pick, name, &opened};
  Press(list.Item(p.item));
  EXPECT_EQ(opened.kind, 0) << "the browser opens on the slides";
  EXPECT_EQ(opened.id, id);
  EXPECT_EQ(SlotDrawing(*p.object, p.slot), d);
  EXPECT_EQ(d->GetID(), pick);
  EXPECT_EQ(d->GetDrawDesc(), name);
  EXPECT_EQ(list.Value(p.item), name + "(" + std::to_string(pick) + ")");
  std::string published;
  check->Process(p.idVariable, published);
  EXPECT_EQ(published, std::to_string(pick));
  EXPECT_TRUE(project.GetModified());
  EXPECT_EQ(list.refreshes.size(), refreshes + 1) << "the report follows like after any edit";
}
