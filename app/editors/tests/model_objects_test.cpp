#include "PixelKit.h"

#include <pylexedit/ModelObjects.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Supports, SymbolFollowsRestraintsAndPlacement) {
  struct Case { int fx, fy, fr, placement, kind; };
  const Case cases[] = {
      {0, 0, 0, 0, -2}, {0, 0, 0, 4, -2},                    // free: a dot wherever it sits
      {1, 0, 0, 0, 12}, {1, 0, 0, 3, 12},                    // x only: a link to the right
      {0, 1, 0, 1, 14}, {0, 1, 0, 2, 13}, {0, 1, 0, 0, 8},   // y only
      {1, 1, 0, 0, 8},  {1, 1, 0, 1, 20}, {1, 1, 0, 2, 19},  // pins
      {1, 1, 0, 3, 22}, {1, 1, 0, 5, 10},
      {1, 1, 1, 1, 18}, {1, 1, 1, 2, 17}, {1, 1, 1, 3, 15},  // clamps
      {1, 1, 1, 4, 16}, {1, 1, 1, 0, 8},  {0, 0, 1, 1, 8},
  };
  for (const Case& c : cases) {
    CPoleSupport s({0, 0});
    s.SetSupport(c.fx, c.fy, c.fr, c.placement);
    EXPECT_EQ(s.symbolKind, c.kind) << c.fx << c.fy << c.fr << " at " << c.placement;
  }
}

TEST(Supports, MovingASupportCarriesItsElementsAndDestructionDetachesThem) {
  CXPointer<CPoleSupport> bottom(new CPoleSupport({0, 0})), middle(new CPoleSupport({0, 2})),
      top(new CPoleSupport({0, 4}));
  CXPointer<CXBeamElement> lower(new CXBeamElement(bottom, middle)), upper(new CXBeamElement(middle, top));
  std::vector<CXBeamElement*> list;
  EXPECT_EQ(middle->GetElements(list), 2);

  middle->SetPosition({0, 2.5});
  EXPECT_EQ(lower->GetEndPoint().y, 2.5);
  EXPECT_EQ(upper->GetStartPoint().y, 2.5);
  GeBox box;
  upper->GetBox(box);
  EXPECT_EQ(box.minY, 2.5);

  EXPECT_EQ(lower->SetEndSupport(top), 1);
  EXPECT_EQ(lower->GetEndPoint().y, 4);
  EXPECT_EQ(middle->GetElements(list), 1);
  upper = nullptr;
  EXPECT_EQ(middle->GetElements(list), 0);
  EXPECT_EQ(top->GetElements(list), 1);
  // A support released before its element leaves the element without it, not dangling.
  bottom = nullptr;
  EXPECT_EQ(lower->GetStartSupport(), nullptr);
  lower = nullptr;
  EXPECT_EQ(top->GetElements(list), 0);
}

TEST(Elements, EndConditionsDrawTheirJointSymbols) {
  // A vertical element 2 m long at 50 px per metre: screen x 50, from y 150 (bottom) to 50 (top).
  auto draw = [](int condition, TestImage& image) {
    CWndGraph g;
    g.SetViewByScale(0, 0, 100, 200, {1, 2}, 0.02);
    g.SetContext(image.Context());
    CXPointer<CPoleSupport> a(new CPoleSupport({1, 1})), b(new CPoleSupport({1, 3}));
    CXBeamElement e(a, b);
    e.SetEndCondition(condition);
    e.Draw(g);
  };
  const GeColour white = GeRgb(255, 255, 255);
  TestImage plain(100, 200), truss(100, 200), hinged(100, 200);
  draw(0, plain);
  draw(4, truss);
  draw(1, hinged);
  for (int y = 40; y < 160; ++y)
    for (int x = 40; x < 60; ++x) ASSERT_EQ(plain.At(x, y), truss.At(x, y)) << "a truss element looks plain";
  EXPECT_EQ(plain.At(50, 145), white);
  // Start hinge: a circle of 5 px centred 5 px above the start node, the line beginning 10 px up.
  EXPECT_EQ(hinged.At(55, 145), white);
  EXPECT_EQ(hinged.At(50, 145), 0u);
  EXPECT_EQ(hinged.At(50, 120), white);
  std::vector<std::string> names;
  CXBeamElement::GetEndConditionNames(names);
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names[3], "两端铰杆件");
}

TEST(Loads, ArrowFollowsKindPositionAndSense) {
  const double s = std::sqrt(0.5);
  struct Case {
    CGePoint end;
    double position;
    int kind;
    double value;
    CGePoint application, arrow;
    double angle;
  };
  const Case cases[] = {
      // On a vertical member: a global X load of +1 points along +x, its tail on the −x side.
      {{0, 4}, 1.5, 1, 1, {0, 1.5}, {-1, 0}, -M_PI / 2},
      // Zero points the same way as a negative value.
      {{0, 4}, 1.5, 1, 0, {0, 1.5}, {1, 0}, -M_PI / 2},
      {{0, 4}, 1.5, 1, -3, {0, 1.5}, {1, 0}, -M_PI / 2},
      // A negative position puts the load at the member's end.
      {{0, 4}, -1, 2, 2, {0, 4}, {0, -1}, 0},
      // Local Y on a vertical member turns (0, 1) by 90°.
      {{0, 4}, 2, 4, 1, {0, 2}, {1, 0}, M_PI / 2},
      // Local X on a member at 135°: (1, 0) turned by 135°, angle 135° + 180°.
      {{-2, 2}, std::sqrt(2.0), 3, -1, {-1, 1}, {-s, s}, 7 * M_PI / 4},
  };
  for (const Case& c : cases) {
    CGeForce f({0, 0}, c.end, c.position, c.kind, c.value, 0xFF0000, 0x00D7FF);
    EXPECT_NEAR(f.GetApplicationPoint().x, c.application.x, 1e-12) << c.kind << " " << c.value;
    EXPECT_NEAR(f.GetApplicationPoint().y, c.application.y, 1e-12) << c.kind << " " << c.value;
    EXPECT_NEAR(f.GetArrowVector().x, c.arrow.x, 1e-12) << c.kind << " " << c.value;
    EXPECT_NEAR(f.GetArrowVector().y, c.arrow.y, 1e-12) << c.kind << " " << c.value;
    EXPECT_NEAR(f.GetAngle(), c.angle, 1e-12) << c.kind << " " << c.value;
  }
}

TEST(Loads, PickedOnTheShaftNotAtTheTip) {
  CWndGraph g;
  g.SetViewByScale(0, 0, 200, 200, {0, 0}, 0.01);  // tolerance 0.05 m
  // Local Y on a vertical member is −x; a positive value puts the tail at (1, 2), the head at (0, 2).
  CGeForce f({0, 0}, {0, 4}, 2, 4, 1, 0xFF0000, 0x00D7FF);
  EXPECT_TRUE(f.HitTest({0.5, 2.03}, g));
  EXPECT_FALSE(f.HitTest({0.5, 2.06}, g));
  EXPECT_FALSE(f.HitTest({-0.5, 2}, g));
  EXPECT_FALSE(f.HitTest({0.03, 2}, g)) << "the tip belongs to the member";
  f.SetPosition(3);
  EXPECT_TRUE(f.HitTest({0.5, 3}, g));
  EXPECT_FALSE(f.HitTest({0.5, 2}, g));
}

}  // namespace

namespace {

// Writes every primitive of |objects| into one stream, then reads it back as a reader would:
// the class name chooses the class, the object reads the rest, and once all are read the links
// are resolved through the new map.
GeObjectMap RoundTrip(const std::vector<CGeGraph*>& objects) {
  GeArchive out;
  for (CGeGraph* o : objects) o->Serialize(out);
  GeArchive in(out.Bytes());
  GeObjectMap read;
  while (!in.AtEnd()) {
    CXPointer<CGeGraph> o(NewPrimitiveOfClass(in.ReadString()));
    EXPECT_TRUE(o.get());
    if (!o.get()) break;
    o->Serialize(in);
    read[o->GetID()] = o;
  }
  for (auto& [id, o] : read) o->ResolveLinks(read);
  return read;
}

}  // namespace

TEST(Streams, AMemberModelComesBackWithItsLinks) {
  CXPointer<CPoleSupport> bottom(new CPoleSupport({0, 0})), top(new CPoleSupport({0, 4}));
  bottom->SetSupport(1, 1, 0, 1);
  bottom->SetName("底部支座");
  CXPointer<CXBeamElement> beam(new CXBeamElement(bottom, top));
  beam->SetEndCondition(3);
  beam->SetLoadFactor(1.35);
  beam->material = "铝-6063-T6";
  CXPointer<CGeForce> load(new CGeForce({0, 0}, {0, 4}, 2.5, 3, -1.2, GeRgb(0, 255, 0), GeRgb(255, 255, 0)));
  CXPointer<CGArc> arc(new CGArc({1, 2}, 3, 0.5, 2.0));
  arc->look.width = 2;
  GeObjectMap read = RoundTrip({bottom, top, beam, load, arc});
  ASSERT_EQ(read.size(), 5u);

  auto* b = CPoleSupport::DownCast(read.at(bottom->GetID()).get());
  auto* t = CPoleSupport::DownCast(read.at(top->GetID()).get());
  auto* e = CXBeamElement::DownCast(read.at(beam->GetID()).get());
  ASSERT_TRUE(b && t && e);
  EXPECT_EQ(b->GetName(), "底部支座");
  EXPECT_EQ(b->symbolKind, 20);
  int fx, fy, fr, placement;
  b->GetSupport(fx, fy, fr, placement);
  EXPECT_EQ(fx + fy + fr, 2);
  EXPECT_EQ(placement, 1);
  EXPECT_EQ(e->GetStartSupport(), b);
  EXPECT_EQ(e->GetEndSupport(), t);
  std::vector<CXBeamElement*> list;
  ASSERT_EQ(t->GetElements(list), 1);
  EXPECT_EQ(list[0], e);
  EXPECT_EQ(e->GetEndCondition(), 3);
  EXPECT_EQ(e->material, "铝-6063-T6");
  EXPECT_DOUBLE_EQ(e->GetLoadFactor(), 1.35);
  EXPECT_EQ(e->GetEndPoint().y, 4);
  EXPECT_EQ(e->look.width, 2);
  // Moving the read support carries the read element.
  t->SetPosition({0, 5});
  EXPECT_EQ(e->GetEndPoint().y, 5);

  auto* f = CGeForce::DownCast(read.at(load->GetID()).get());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetDirectionKind(), 3);
  EXPECT_DOUBLE_EQ(f->GetPosition(), 2.5);
  EXPECT_DOUBLE_EQ(f->GetAngle(), load->GetAngle());
  EXPECT_DOUBLE_EQ(f->GetApplicationPoint().y, load->GetApplicationPoint().y);
  EXPECT_DOUBLE_EQ(f->GetArrowVector().x, load->GetArrowVector().x);
  auto* a = CGArc::DownCast(read.at(arc->GetID()).get());
  ASSERT_TRUE(a);
  EXPECT_DOUBLE_EQ(a->Radius(), 3);
  EXPECT_EQ(a->look.width, 2);
  GeBox box, original;
  a->GetBox(box);
  arc->GetBox(original);
  EXPECT_DOUBLE_EQ(box.maxX, original.maxX);

  // Release the elements before the supports they name.
  e = nullptr;
  read.erase(beam->GetID());
  beam = nullptr;
}

// Older and damaged streams: an element of version 2 keeps load factor 1.0, one of version 1 also
// its end condition and material; a part whose version is 0 reads nothing more; an element
// naming a support that is not there throws; a stream cut short throws; 16-bit text is read.
TEST(Streams, OlderVersionsAndDamagedStreams) {
  auto elementStream = [](int version, long start, long end) {
    GeArchive ar;
    ar.WriteInt(1), ar.WriteInt(77), ar.WriteString("梁"), ar.WriteDouble(0), ar.WriteDouble(0), ar.WriteDouble(0),
        ar.WriteDouble(4);
    ar.WriteInt(1);
    for (double v : {0.0, 0.0, 0.0, 4.0}) ar.WriteDouble(v);
    for (int v : {0xFFFFFF, 0xFFFF, 0, 3, 2}) ar.WriteInt(v);
    ar.WriteInt(version);
    if (version >= 1) ar.WriteInt(start), ar.WriteInt(end), ar.WriteInt(0);
    if (version >= 2) ar.WriteInt(4), ar.WriteString("钢-Q345");
    return GeArchive(ar.Bytes());
  };
  CXPointer<CPoleSupport> s1(new CPoleSupport({0, 0})), s2(new CPoleSupport({0, 4}));
  GeObjectMap map{{s1->GetID(), s1}, {s2->GetID(), s2}};
  for (int version : {1, 2}) {
    CXBeamElement e;
    GeArchive in = elementStream(version, s1->GetID(), s2->GetID());
    e.Serialize(in);
    e.ResolveLinks(map);
    EXPECT_EQ(e.GetID(), 77);
    EXPECT_EQ(e.GetStartSupport(), s1.get());
    EXPECT_DOUBLE_EQ(e.GetLoadFactor(), 1.0) << version;
    EXPECT_EQ(e.GetEndCondition(), version >= 2 ? 4 : 0);
    EXPECT_EQ(e.material, version >= 2 ? "钢-Q345" : "钢-Q235");
  }
  {
    CXBeamElement e;
    GeArchive in = elementStream(2, s1->GetID(), 999999);
    e.Serialize(in);
    EXPECT_THROW(e.ResolveLinks(map), std::out_of_range);
  }
  {
    GeArchive ar;
    ar.WriteInt(0);  // the base part's version
    ar.WriteInt(0);  // the line part's
    GeArchive in(ar.Bytes());
    CGLine line({1, 1}, {2, 2});
    const int id = line.GetID();
    line.Serialize(in);
    EXPECT_EQ(line.GetID(), id);
    EXPECT_EQ(line.GetEndPoint().x, 2);
    EXPECT_EQ(line.StoredVersion(), 0);
  }
  GeArchive cut(elementStream(3, 1, 2).Bytes().substr(0, 30));
  CXBeamElement e;
  EXPECT_THROW(e.Serialize(cut), GeArchiveError);
  // A 16-bit string: 0xFF, 0xFFFE, then its length and UTF-16 units ("钢" is U+94A2).
  const std::string wide("\xFF\xFE\xFF\x01\xA2\x94", 6);
  GeArchive w(wide);
  EXPECT_EQ(w.ReadString(), "钢");
  // A long 8-bit string takes the three-byte length.
  GeArchive longOut;
  longOut.WriteString(std::string(300, 'a'));
  EXPECT_EQ(longOut.Bytes().substr(0, 3), std::string("\xFF\x2C\x01", 3));
  GeArchive longIn(longOut.Bytes());
  EXPECT_EQ(longIn.ReadString().size(), 300u);
}
