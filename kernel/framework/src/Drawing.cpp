/*
 * Keeps the drawings attached to info objects and publishes the id, description and slide of each
 * as variables of the wall check. A slide travels as a small integer handle: constructors register
 * the object's m_sld, the destructor releases it, and FindSlide turns a handle back into the
 * slide. SetID loads name and slide from the database and then publishes through Process_All,
 * whose three steps take their variable names from the concrete class. Publishing goes through the
 * first linked info object to its check and does nothing while either is absent. SlideWallsCut
 * stands apart and measures the bytes of a slide.
 */
#include "calccore/QUNDrawingBase.h"

#include "calccore/QUNProfileBase.h"
#include "calccore/Statement.h"

#include <sketchlib/ADO.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
// Slide handles: small integers that the drawing functions look up here, never addresses.
// Drawings and profiles draw them from one pool, one after the other: a project read makes
// thousands in a row, which a run of slots holds (from the oldest handle still registered);
// a handle outside the run (after the numbers wrapped round) is kept in a map.
class SlideHandles {
 public:
  std::int32_t Register(const QUNMemFile* sld) {
    // Counting starts at 1 and wraps from INT32_MAX back to 1, so 0 is never a handle. The loop
    // passes over numbers that still belong to a registered slide.
    do {
      m_next = m_next == INT32_MAX ? 1 : m_next + 1;
    } while (Find(m_next));
    if (m_run.empty()) m_first = m_next;
    // The run grows only by the number right after its last slot: with m_first 5 and three slots,
    // handle 8 is appended. The sum is made in 64 bits because the end can lie one past INT32_MAX.
    if (m_next == m_first + static_cast<std::int64_t>(m_run.size())) m_run.push_back(sld);
    else m_others[m_next] = sld;
    return m_next;
  }
  void Release(std::int32_t handle) {
    if (InRun(handle)) {
      // A slot inside the run is only emptied, since removing it would shift the index of all
      // later handles. Empty slots leave at the front: of 5, 6 and 7, releasing 6 keeps three
      // slots, and releasing 5 then drops two and moves m_first to 7.
      m_run[static_cast<std::size_t>(handle - m_first)] = nullptr;
      while (!m_run.empty() && !m_run.front()) {
        m_run.pop_front();
        ++m_first;
      }
    } else {
      m_others.erase(handle);
    }
  }
  const QUNMemFile* Find(std::int32_t handle) const {
    if (InRun(handle)) return m_run[static_cast<std::size_t>(handle - m_first)];
    if (m_others.empty()) return nullptr;  // as a project is read: every new handle is asked for
    const auto it = m_others.find(handle);
    return it == m_others.end() ? nullptr : it->second;
  }

 private:
  bool InRun(std::int32_t handle) const {
    return handle >= m_first && handle - static_cast<std::int64_t>(m_first) < static_cast<std::int64_t>(m_run.size());
  }
  std::int32_t m_next = 0;
  std::int64_t m_first = 0;  // the handle of the run's first slot
  std::deque<const QUNMemFile*> m_run;
  std::unordered_map<std::int32_t, const QUNMemFile*> m_others;
};
SlideHandles& Handles() {
  // Never destroyed: a print ends with thousands of handles its project still holds, which the
  // process lets go of at once when it ends.
  static auto* const handles = new SlideHandles();
  return *handles;
}
}  // namespace

namespace calccore {
std::int32_t RegisterSlide(const QUNMemFile* sld) { return Handles().Register(sld); }
void ReleaseSlide(std::int32_t handle) { Handles().Release(handle); }
const QUNMemFile* FindSlideOfHandle(std::int32_t handle) { return Handles().Find(handle); }

// Counts the walls that a straight cut passes through, taking two outline crossings for one wall.
// With acrossX the cut lies at a fixed x, otherwise at a fixed y, and fraction places it between
// the lowest and highest coordinate of the vectors. Bytes without the slide signature, a slide
// without vectors and a fraction outside 0 to 1 give 0.
int SlideWallsCut(const QUNMemFile& sld, bool acrossX, double fraction) {
  // The vectors of a level-2 slide (absolute, offset and common-endpoint records); fills and
  // colours draw no outline.
  static constexpr char kSignature[] = "AutoCAD Slide\r\n\x1a";
  const std::string_view b = sld.View();
  // sizeof counts the literal's closing zero, which belongs to the signature: 13 + 3 + 1 = 17
  // bytes. The header is thus 31 bytes long, and the first record starts at offset 31.
  constexpr std::size_t kHeader = sizeof kSignature + 14;
  if (b.size() < kHeader || b.substr(0, sizeof kSignature) != std::string_view(kSignature, sizeof kSignature))
    return 0;
  const std::size_t h = sizeof kSignature;
  // This byte decides the order for every word read below: 0x34 means low byte first, so the bytes
  // 34 12 read as 0x1234.
  const bool little = static_cast<unsigned char>(b[h + 12]) == 0x34;
  auto word = [&](std::size_t i) -> int {
    // Without the unsigned casts a byte from 0x80 up could be sign-extended and spoil the other
    // half of the word. Callers check beforehand that both bytes exist.
    const unsigned lo = static_cast<unsigned char>(b[i]), hi = static_cast<unsigned char>(b[i + 1]);
    return static_cast<int>(little ? lo | hi << 8 : hi | lo << 8);
  };
  struct Segment {
    int x0, y0, x1, y1;
  };
  std::vector<Segment> segments;
  int lastX = 0, lastY = 0;
  // A record cut short or of unknown kind ends the reading, and the vectors found so far still
  // count. The limit on segments bounds the memory a huge slide can take.
  for (std::size_t at = kHeader; at + 2 <= b.size() && segments.size() < 1000000;) {
    const int w = word(at), kind = w >> 8;
    auto sbyte = [&](std::size_t i) { return static_cast<int>(static_cast<signed char>(b[i])); };
    // The high byte of the first word tells the kind. Below 0x80 that word is itself the first x,
    // so absolute coordinates here reach at most 32767 in x. The first end becomes the point from
    // which later offsets are taken.
    if (kind < 0x80) {
      if (at + 8 > b.size()) break;
      segments.push_back({w, word(at + 2), word(at + 4), word(at + 6)});
      lastX = w, lastY = word(at + 2);
      at += 8;
    } else if (kind == 0xFB) {
      if (at + 5 > b.size()) break;
      // The first offset shares its word with the kind, as the low byte, so its position depends
      // on the byte order. Both ends count from the old last point: from (100, 50) the offsets 3,
      // -2, 10, 0 give (103, 48) to (110, 50), and (103, 48) becomes the last point.
      const int dx0 = sbyte(little ? at : at + 1), dy0 = sbyte(at + 2), dx1 = sbyte(at + 3), dy1 = sbyte(at + 4);
      segments.push_back({lastX + dx0, lastY + dy0, lastX + dx1, lastY + dy1});
      lastX += dx0, lastY += dy0;
      at += 5;
    } else if (kind == 0xFE) {
      if (at + 3 > b.size()) break;
      const int dx = sbyte(little ? at : at + 1), dy = sbyte(at + 2);
      // The vector starts at the last point itself, and here its far end becomes the new last
      // point.
      segments.push_back({lastX, lastY, lastX + dx, lastY + dy});
      lastX += dx, lastY += dy;
      at += 3;
    } else if (kind == 0xFD) {
      // Skipped records must still be stepped over by their exact length, six bytes here and two
      // for a colour, or the next kind would be read from the middle of a record.
      at += 6;
    } else if (kind == 0xFF) {
      at += 2;
    } else {
      break;
    }
  }
  // Written as a negated range so that a NaN fraction is refused too.
  if (segments.empty() || !(fraction >= 0 && fraction <= 1)) return 0;
  // Coordinates along the cut's normal (u) and along the cut (v).
  auto u = [&](const Segment& s, bool first) { return acrossX ? (first ? s.x0 : s.x1) : (first ? s.y0 : s.y1); };
  auto v = [&](const Segment& s, bool first) { return acrossX ? (first ? s.y0 : s.y1) : (first ? s.x0 : s.x1); };
  int lo = u(segments[0], true), hi = lo;
  for (const Segment& s : segments) lo = std::min({lo, u(s, true), u(s, false)}), hi = std::max({hi, u(s, true), u(s, false)});
  // Half a unit off the grid, so that the cut never meets a vertex or runs along a vector.
  const double at = std::floor(lo + fraction * (hi - lo)) + 0.5;
  std::vector<double> crossings;
  for (const Segment& s : segments) {
    const double a = u(s, true) - at, c = u(s, false) - at;
    // Coordinates are whole and the cut lies on a half, so neither distance is zero and a - c
    // cannot be zero when the signs differ. For (40, 0) to (60, 20) cut at x = 50.5, a is -10.5, c
    // is 9.5, and the crossing lies at y = 10.5.
    if ((a < 0) != (c < 0)) crossings.push_back(v(s, true) + (v(s, false) - v(s, true)) * a / (a - c));
  }
  std::sort(crossings.begin(), crossings.end());
  // An outline drawn twice crosses at the same place and must count once; unique only drops
  // neighbours, hence the sort before it. Four crossings left make two walls, and an odd one is
  // dropped by the division.
  crossings.erase(std::unique(crossings.begin(), crossings.end()), crossings.end());
  return static_cast<int>(crossings.size() / 2);
}

void ReadSlideColumn(CADOEXRecordset& rs, QUNMemFile& sld) {
  sld.Clear();
  sld.Open();
  // The first call, without a buffer, only asks for the size. An empty column leaves the slide
  // open and empty, because it was cleared beforehand.
  const long size = rs.GetChunk("SLD", nullptr);
  if (size <= 0) return;
  std::vector<char> bytes(static_cast<std::size_t>(size));
  rs.GetChunk("SLD", bytes.data());
  sld.Write(bytes.data(), bytes.size());
  sld.Seek(0, 0);
}
}  // namespace calccore

QUN_IMPLEMENT_RUNTIME(QUNDrawingBase, QUNWallContextObject)

QUNDrawingBase::QUNDrawingBase() : m_nHandle(calccore::RegisterSlide(&m_sld)) {}

QUNDrawingBase::QUNDrawingBase(QUNInfoBase* info)
    : QUNWallContextObject(info ? info->GetQUNWallContext() : nullptr), m_strDrawDesc("示意图"), m_nHandle(calccore::RegisterSlide(&m_sld)) {}

QUNDrawingBase::QUNDrawingBase(QUNDrawingBase* other)
    : QUNWallContextObject(other), m_nHandle(calccore::RegisterSlide(&m_sld)) {
  // Brings over the description, id and slide bytes, while the handle stays the copy's own. The
  // loop below then puts the copy in the source's place at each info object, so the copy takes the
  // links over rather than sharing them.
  Fields().CopyAll(*this, *other);
  for (int slot = 0; slot < 3; ++slot)
    if (QUNInfoBase* info = other->m_pInfo[slot]) {
      info->UnlinkDrawing(slot, other);
      info->LinkDrawing(slot, this, false);
    }
}

QUNDrawingBase::~QUNDrawingBase() {
  // The info objects hold pointers to this drawing, so they must let go before it dies. Releasing
  // the handle makes a later FindSlide give null instead of a dead slide.
  for (int slot = 0; slot < 3; ++slot)
    if (QUNInfoBase* info = m_pInfo[slot]) info->UnlinkDrawing(slot, this);
  calccore::ReleaseSlide(m_nHandle);
}

const QUNMemFile* QUNDrawingBase::FindSlide(std::int32_t handle) {
  return calccore::FindSlideOfHandle(handle);
}

QUNInfoBase* QUNDrawingBase::GetOwnerInfo() const {
  // The lowest occupied slot wins, so a drawing linked to several info objects publishes through
  // one of them only.
  return m_pInfo[0] ? m_pInfo[0] : m_pInfo[1] ? m_pInfo[1] : m_pInfo[2];
}

void QUNDrawingBase::Publish(const std::string& statement) {
  QUNInfoBase* info = GetOwnerInfo();
  if (QUNWallCheck* c = info ? info->GetQUNWallCheck() : nullptr) c->Process(statement, false);
}
void QUNDrawingBase::Publish(const calccore::Assignment& assignment) {
  QUNInfoBase* info = GetOwnerInfo();
  if (QUNWallCheck* c = info ? info->GetQUNWallCheck() : nullptr) c->Process(assignment);
}

// Fills description and slide without touching m_nID or publishing anything. An id without a row
// still returns 1, with the default description and an empty slide; 0 means that the database
// access threw.
int QUNDrawingBase::GetDrawingData(int id) {
  CADOEXRecordset rs(g_pCurrentDwgDatabase.get());
  try {
    rs.Open("Select 名称,SLD From 图库数据表 Where IID = ?", {CADOValue(id)});
    if (rs.IsBof() || rs.IsEof()) {
      m_strDrawDesc = "示意图";
      m_sld.Clear();
      m_sld.Open();
    } else {
      rs.GetFieldValue("名称", m_strDrawDesc, "");
      calccore::ReadSlideColumn(rs, m_sld);
    }
    rs.Close();
    return 1;
  } catch (const std::exception&) {
    // The exception may come from Open itself, when there is nothing to close.
    if (rs.IsOpen()) rs.Close();
    return 0;
  }
}

bool QUNDrawingBase::ModifySlide() {
  // Loads only where a positive id has no real slide yet: 10 bytes or fewer cannot even hold the
  // 31-byte slide header. The description stays as it is, and since m_sld is refilled in place, a
  // handle already published remains valid.
  if (m_nID <= 0 || m_sld.GetLength() > 10) return false;
  CADOEXRecordset rs(g_pCurrentDwgDatabase.get());
  try {
    rs.Open("Select SLD From 图库数据表 Where IID = ?", {CADOValue(static_cast<long>(m_nID))});
    if (!rs.IsBof() && !rs.IsEof()) calccore::ReadSlideColumn(rs, m_sld);
    else {
      m_sld.Clear();
      m_sld.Open();
    }
    rs.Close();
    return true;
  } catch (const std::exception&) {
    if (rs.IsOpen()) rs.Close();
    return false;
  }
}

void QUNDrawingBase::SetID(long id) {
  // The load comes before Process_All, so that the description published belongs to the new id.
  GetDrawingData(static_cast<int>(id));
  m_nID = static_cast<std::int32_t>(id);
  Process_All();
}

void QUNDrawingBase::SetDrawDesc(const std::string& desc) {
  m_strDrawDesc = desc;
  Process_DrawDesc();
}

void QUNDrawingBase::Process_All() {
  Process_ID();
  Process_DrawDesc();
  Process_Sld();
}

void QUNDrawingBase::Process_Sld() {
  QUNInfoBase* info = GetOwnerInfo();
  // An owner is needed even to form this variable, as its prefix comes from the info object. Only
  // the handle is published, never the slide bytes.
  if (info) Publish(calccore::Assignment::Integer(info->GetPrefix(), "DRAWSLD", m_nHandle));
}

void QUNDrawingBase::Process_SldBaseFunction(const std::string& name) {
  Publish(calccore::Assignment::Integer("", name, m_nHandle));
}

void QUNDrawingBase::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  if (ar.IsLoading()) SerializeConstructorInclude();
  // The base class part comes first when storing and when loading; changing that order would make
  // existing archives unreadable.
  Fields().Serialize(*this, ar, calccore::SerialVersion(ar, m_nFormatVersion));
}

const calccore::FieldTable<QUNDrawingBase>& QUNDrawingBase::Fields() {
  // The same table drives copying and archiving, so a member added here takes part in both.
  // Archives older than format 391 bring no slide, which ModifySlide can fetch by the id.
  static const calccore::FieldTable<QUNDrawingBase> table{
      calccore::Field("DrawDesc", &QUNDrawingBase::m_strDrawDesc).Since(20),
      calccore::Field("ID", &QUNDrawingBase::m_nID).Since(20).StoredAs<long>(&QUNDrawingBase::m_nID),
      calccore::Field("Sld", &QUNDrawingBase::m_sld).Since(391),
  };
  return table;
}

void QUNDrawingBase::PostProcessLoad() {
  // The handle is not archived and differs from one object to the next, so the variables are
  // published anew after loading.
  if (GetOwnerInfo()) Process_All();
}

QUNWallCheck* QUNDrawingBase::LoadPublishingCheck() const {
  const QUNInfoBase* info = GetOwnerInfo();
  return info ? info->GetQUNWallCheck() : nullptr;
}

// ---- named drawings ---------------------------------------------------------------------------

QUN_IMPLEMENT_REGISTRATION(QUNDrawingBaseSt)

QUNDrawingBaseSt::QUNDrawingBaseSt(QUNInfoBase* info, const std::string& prefix, const std::string& postfix)
    : QUNDrawingBase(info), m_strPostfix(postfix), m_strPrefix(prefix) {}

QUNDrawingBaseSt::QUNDrawingBaseSt(QUNDrawingBaseSt* other)
    : QUNDrawingBase(other) {
  // The base constructor has copied its own table already; this one adds just the prefix and
  // postfix.
  Fields().CopyAll(*this, *other);
}

void QUNDrawingBaseSt::Process_ID() {
  // The prefix and postfix enclose the fixed part of the name: "CPOLE_" with an empty postfix
  // gives CPOLE_DRAWID, and likewise CPOLE_DRAWDESC and CPOLE_DRAWSLD.
  Publish(calccore::Assignment::Integer("", m_strPrefix + "DRAWID" + m_strPostfix, GetID()));
}
void QUNDrawingBaseSt::Process_DrawDesc() {
  Publish(calccore::Assignment::Text("", m_strPrefix + "DRAWDESC" + m_strPostfix, GetDrawDesc()));
}
void QUNDrawingBaseSt::Process_Sld() {
  Publish(calccore::Assignment::Integer("", m_strPrefix + "DRAWSLD" + m_strPostfix, GetSlideHandle()));
}

void QUNDrawingBaseSt::Serialize(CbArchive& ar) {
  QUNDrawingBase::Serialize(ar);
  Fields().Serialize(*this, ar, calccore::SerialVersion(ar, m_nFormatVersion));
}

const calccore::FieldTable<QUNDrawingBaseSt>& QUNDrawingBaseSt::Fields() {
  static const calccore::FieldTable<QUNDrawingBaseSt> table{
      calccore::Field("Postfix", &QUNDrawingBaseSt::m_strPostfix).Since(455),
      calccore::Field("Prefix", &QUNDrawingBaseSt::m_strPrefix).Since(455),
  };
  return table;
}

// Slot is pasted into the name of the AddDrawing method, so it must be a literal 1, 2 or 3. The
// drawing is added to the info object before Process_All, because Publish reaches the check only
// through a linked info object.
#define QUN_DEFINE_CUSTOM_DRAWING(Class, Slot)                                                          \
  QUN_IMPLEMENT_REGISTRATION(Class)                                                                    \
  Class::Class(QUNInfoBase* info, const std::string& prefix, const std::string& postfix)                \
      : QUNDrawingBaseSt(info, prefix, postfix) {                                                       \
    if (info) info->AddDrawing##Slot(this);                                                             \
    Process_All();                                                                                      \
  }
QUN_DEFINE_CUSTOM_DRAWING(QUNDrawingOfCustom1, 1)
QUN_DEFINE_CUSTOM_DRAWING(QUNDrawingOfCustom2, 2)
QUN_DEFINE_CUSTOM_DRAWING(QUNDrawingOfCustom3, 3)

QUN_IMPLEMENT_REGISTRATION(QUNCPoleDProfileDrawing)
QUNCPoleDProfileDrawing::QUNCPoleDProfileDrawing(QUNInfoBase* info) : QUNDrawingBaseSt(info, "CPOLE_", "") {
  if (info) info->AddDrawing1(this);
  Process_All();
}

// ---- drawings of a fixed kind -----------------------------------------------------------------

QUNFixedDrawing::QUNFixedDrawing(QUNInfoBase* info, const QUNDrawingKind& kind) : QUNDrawingBase(info) {
  // The kind arrives as a parameter because a virtual Kind() cannot reach the derived class while
  // this base is being constructed. A slot other than 1 or 2 counts as 3.
  if (info) {
    if (kind.slot == 1) info->AddDrawing1(this);
    else if (kind.slot == 2) info->AddDrawing2(this);
    else info->AddDrawing3(this);
  }
}

void QUNFixedDrawing::Process_ID() { Publish(calccore::Assignment::Integer("", Kind().idVariable, GetID())); }
void QUNFixedDrawing::Process_DrawDesc() {
  Publish(calccore::Assignment::Text("", Kind().descVariable, GetDrawDesc()));
}
void QUNFixedDrawing::Process_Sld() {
  // A kind with an empty slide variable uses the base form, the owner's prefix followed by
  // DRAWSLD.
  if (Kind().sldVariable[0]) Process_SldBaseFunction(Kind().sldVariable);
  else QUNDrawingBase::Process_Sld();
}

// Process_All is called in the concrete constructor, not in QUNFixedDrawing, since only there do
// Kind() and the overrides answer for the finished class.
#define QUN_DEFINE_FIXED_DRAWING(Class, Slot, Desc, Id, Sld)           \
  QUN_IMPLEMENT_REGISTRATION(Class)                                   \
  const QUNDrawingKind Class::kKind = {Slot, Desc, Id, Sld};          \
  Class::Class(QUNInfoBase* info) : QUNFixedDrawing(info, kKind) { Process_All(); }

#define QUN_FIXED_DRAWING(Class, Slot, Desc, Id, Sld) QUN_DEFINE_FIXED_DRAWING(Class, Slot, Desc, Id, Sld)
// Entries of this form also get runtime class information, with QUNDrawingBase named as the base
// although the C++ base is QUNFixedDrawing.
#define QUN_FIXED_DRAWING_RT(Class, Slot, Desc, Id, Sld) \
  QUN_IMPLEMENT_RUNTIME(Class, QUNDrawingBase)           \
  QUN_DEFINE_FIXED_DRAWING(Class, Slot, Desc, Id, Sld)
#include <calccore/FixedDrawingList.inc>
#undef QUN_FIXED_DRAWING_RT
#undef QUN_FIXED_DRAWING
#undef QUN_DEFINE_FIXED_DRAWING
