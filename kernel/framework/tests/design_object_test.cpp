// A design object's publishing comes from its rows and its bases' rows: Process_All and
// PreProcessInfo publish each row by itself, by place and by when it is published, and a
// subclass says how it publishes a row of its base's table.
#include "KernelTestKit.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using calccore::Field;

// A base whose rows a subclass publishes between its own, as the bolt groups do.
class PlanBase : public QUNDesignObject<PlanBase> {
 public:
  using QUNDesignObject::QUNDesignObject;
  static const calccore::FieldTable<PlanBase>& Fields() {
    static const calccore::FieldTable<PlanBase> table{
        Field("Last", &PlanBase::last).Since(1).Publish("LAST").PublishAt(20),
        Field("First", &PlanBase::first).Since(1).Publish("FIRST").PublishAt(1),
        Field("Force", &PlanBase::force).Since(1).Publish("F").PublishAt(3),
        Field("Plate", &PlanBase::plate).Since(1).Publish("PLATE").PublishAt(2),
    };
    return table;
  }
  std::string GetPrefixText() const override { return "PL_"; }
  void InitCalcInfo() override {}
  std::string GetCalcTitle() const override { return "基类"; }
  double last = 2, first = 1, force = 3, plate = 4;
};

class PlanLeaf : public QUNDesignObject<PlanLeaf, PlanBase> {
 public:
  using QUNDesignObject::QUNDesignObject;
  static const calccore::FieldTable<PlanLeaf>& Fields() {
    static const calccore::FieldTable<PlanLeaf> table{
        Field("Renewed", &PlanLeaf::renewed).Since(1).Publish("R").RenewedBy([](PlanLeaf& o) { o.renewed = o.source; }),
        Field("Own", &PlanLeaf::own).Since(1).Publish("OWN").PublishAt(10),
        Field("Load", &PlanLeaf::load).Since(1).Publish("LOAD").PublishAt(5).BeforeCalculation(),
        Field("Both", &PlanLeaf::both).Since(1).Publish("BOTH").PublishAt(15).AlsoBeforeCalculation(),
        Field("Set", &PlanLeaf::set).Since(1).Publish("SET").BySetterOnly(),
        calccore::Inherited<PlanLeaf>("Force").BeforeCalculation(),
        calccore::Inherited<PlanLeaf>("Plate").BySetterOnly(),
    };
    return table;
  }
  void SetRenewed(double v) { SetField(&PlanLeaf::renewed, v); }
  void SetSet(double v) { SetField(&PlanLeaf::set, v); }
  double renewed = 0, source = 7, own = 5, load = 6, both = 8, set = 9;
};

// A subclass that names a row its base does not publish.
class StrayLeaf : public QUNDesignObject<StrayLeaf, PlanBase> {
 public:
  using QUNDesignObject::QUNDesignObject;
  static const calccore::FieldTable<StrayLeaf>& Fields() {
    static const calccore::FieldTable<StrayLeaf> table{calccore::Inherited<StrayLeaf>("Nothing").BySetterOnly()};
    return table;
  }
};

class DesignObjectPublishing : public CheckPointFixture {};

TEST_F(DesignObjectPublishing, EachRowPublishesItselfByPlaceAndByWhen) {
  auto* leaf = new PlanLeaf(check);  // the check point owns it
  StatementLog log;
  leaf->Process_All();
  // The base's and the leaf's rows by place, the base's last row after the leaf's; the rows
  // without a place after them; a renewed value taken anew.
  EXPECT_EQ(log.Of(check), (std::vector<std::string>{"PL_FIRST=1", "PL_OWN=5", "PL_BOTH=8", "PL_LAST=2", "PL_R=7"}));

  log.log.clear();
  leaf->PreProcessInfo();
  EXPECT_EQ(log.Of(check), (std::vector<std::string>{"PL_F=3", "PL_LOAD=6", "PL_BOTH=8"}));

  // A setter publishes the value as it stands, also one that is renewed or published by it alone.
  log.log.clear();
  leaf->SetRenewed(4);
  leaf->SetSet(11);
  EXPECT_EQ(log.Of(check), (std::vector<std::string>{"PL_R=4", "PL_SET=11"}));
  EXPECT_EQ(Value(check, "PL_R"), "4");
}

TEST_F(DesignObjectPublishing, ARowOfTheBaseThatIsNotThereIsAProgrammingError) {
  auto* stray = new StrayLeaf(check);
  EXPECT_THROW(stray->Process_All(), std::logic_error);
}

}  // namespace
