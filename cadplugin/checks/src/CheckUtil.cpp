/*
 * Wraps the host's selection, pick, prompt and zoom calls and the reading and writing of settings
 * for the checks. Selections come back as plain id lists, so the selection set itself is freed
 * before a helper returns and callers never own one. Prompt helpers keep the host's status apart
 * from the answer, because Enter and a cancelled prompt mean different things. Settings come from
 * two places, an ini file in the user's data folder and the host's profile, and are read anew on
 * each call.
 */
#include "CheckUtil.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "arx/AcDbEntities.h"
#include "arx/AcEdModule.h"
#include "winapi/Folders.h"
#include "winapi/Ini.h"
#include "toolbase/Format.h"
#include "winapi/Profile.h"

namespace linewright::checks {

namespace {

constexpr const char* kSettingsFile = "linewright.ini";
constexpr const char* kCompany = "Lumora";
constexpr const char* kHostApplication = "cadhost";

std::filesystem::path settingsPath() { return winapi::userDataFolder() / kSettingsFile; }

// Names that no longer resolve to an object are left out, so the list can be shorter than the set.
// The set stays the caller's to free.
AcDbObjectIdArray idsOf(const ads_name ss) {
  AcDbObjectIdArray ids;
  Adesk::Int32 n = 0;
  if (acedSSLength(ss, &n) != RTNORM) return ids;
  for (Adesk::Int32 i = 0; i < n; ++i) {
    ads_name e;
    AcDbObjectId id;
    if (acedSSName(ss, i, e) == RTNORM && acdbGetObjectId(id, e) == Acad::eOk && !id.isNull()) ids.push_back(id);
  }
  return ids;
}

}  // namespace

void say(const std::string& text) { acutPrintf("%s", text.c_str()); }

int selectEntities(const std::string& prompt, const std::string& removePrompt, const resbuf* filter,
                   AcDbObjectIdArray& ids) {
  ids.clear();
  const ACHAR* prompts[2] = {prompt.c_str(), removePrompt.c_str()};
  ads_name ss{0, 0};
  acedInitGet(0, nullptr);
  // The ":$" mode makes the host show the two given prompts instead of its own.
  int rc = acedSSGet(":$", prompts, nullptr, filter, ss);
  if (rc == RTNORM) ids = idsOf(ss);
  acedSSFree(ss);
  return rc;
}

AcDbObjectIdArray selectAll(const resbuf* filter) {
  ads_name ss{0, 0};
  AcDbObjectIdArray ids;
  if (acedSSGet("X", nullptr, nullptr, filter, ss) == RTNORM) ids = idsOf(ss);
  acedSSFree(ss);
  return ids;
}

// The stack node head spares the first append a special case, and the list handed out starts
// behind it. Each string is duplicated because the list owns it. For TEXT and MTEXT the chain is
// -4 "<or", 0 "TEXT", 0 "MTEXT", -4 "or>".
resbuf* typeFilter(const std::vector<std::string>& dxfNames) {
  resbuf head{};
  resbuf* tail = &head;
  auto add = [&](int code, const std::string& s) {
    resbuf* rb = acutNewRb(code);
    rb->resval.rstring = strdup(s.c_str());
    tail->rbnext = rb;
    tail = rb;
  };
  add(-4, "<or");
  for (const auto& n : dxfNames) add(RTDXF0, n);
  add(-4, "or>");
  return head.rbnext;
}

// RTNORM can also come with a null id, when the picked entity cannot be resolved or opened, so
// callers test both.
int pickText(const char* prompt, const char* wrongKind, AcDbObjectId& id) {
  while (true) {
    id.setNull();
    ads_name en;
    ads_point pt;
    int rc = acedEntSel(prompt, en, pt);
    if (rc != RTNORM) return rc;
    AcDbObjectId picked;
    if (acdbGetObjectId(picked, en) != Acad::eOk) return RTNORM;
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, picked, AcDb::kForRead) != Acad::eOk) return RTNORM;
    // Attributes and attribute definitions derive from AcDbText, so the cast alone would let them
    // through.
    bool isText = AcDbText::cast(e) && !AcDbAttribute::cast(e) && !AcDbAttributeDefinition::cast(e);
    e->close();
    if (isText) {
      id = picked;
      return RTNORM;
    }
    say(wrongKind);
  }
}

// Switching off empties the whole pick-first selection, whatever ids are passed.
void gripHighlight(const AcDbObjectIdArray& ids, bool on) {
  ArxEditor& ed = ArxEditor::instance();
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    on ? e->highlight() : e->unhighlight();
    e->close();
  }
  if (on) ed.pickFirst = ids;
  else ed.pickFirst.clear();
}

bool ZoomToEntities(const AcDbObjectIdArray& ids, double factor) {
  AcDbExtents all;
  bool any = false;
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbExtents x;
    if (e->getGeomExtents(x) == Acad::eOk) all.addExt(x), any = true;
    e->close();
  }
  if (!any) return false;
  const AcGePoint3d lo = all.minPoint(), hi = all.maxPoint();
  // The added 10 keeps the window from collapsing for a point or a level line. Extents of 100 by
  // 40 with factor 2 give margins of 210 and 90, a window of 520 by 220.
  const double dx = factor * (hi.x - lo.x) + 10, dy = factor * (hi.y - lo.y) + 10;
  return arxZoomWindow({lo.x - dx, lo.y - dy, lo.z}, {hi.x + dx, hi.y + dy, hi.z}) == Acad::eOk;
}

double LoadTolerance() {
  std::error_code ec;
  // With an error code exists does not throw, and a failed test counts as a missing file.
  if (!std::filesystem::exists(settingsPath(), ec)) return 0.1;
  return winapi::CIni(settingsPath()).GetDouble("PointCoinControl", "Epsilon", 0.1);
}

std::string boardFormat() {
  return winapi::CIni(settingsPath()).GetString("BoardParserControl", "BoardFormatInfo", "长x宽(编号)");
}

bool SetBoardFormat(const std::string& format) {
  return winapi::CIni(settingsPath()).WriteString("BoardParserControl", "BoardFormatInfo", format) > 0;
}

int profileInt(const std::string& section, const std::string& key, int def) {
  return winapi::Profile(kCompany, kHostApplication).getInt(section, key, def);
}
std::string profileString(const std::string& section, const std::string& key, const std::string& def) {
  return winapi::Profile(kCompany, kHostApplication).getString(section, key, def);
}
void writeProfileInt(const std::string& section, const std::string& key, int value) {
  winapi::Profile(kCompany, kHostApplication).writeInt(section, key, value);
}
void writeProfileString(const std::string& section, const std::string& key, const std::string& value) {
  winapi::Profile(kCompany, kHostApplication).writeString(section, key, value);
}

bool askString(const std::string& prompt, std::string& out) {
  char buf[1024] = {0};
  // The 1 lets the answer contain spaces, so only Enter ends it.
  int rc = acedGetString(1, prompt.c_str(), buf, sizeof buf);
  if (rc != RTNORM && rc != RTNONE) return false;
  out = buf;
  return true;
}

bool askKeyword(const std::string& prompt, const char* keywords, std::string& keyword) {
  // Keywords hold for the next prompt only, so this must come right before acedGetKword.
  acedInitGet(0, keywords);
  char answer[64] = {0};
  int rc = acedGetKword(prompt.c_str(), answer, sizeof answer);
  if (rc != RTNORM && rc != RTNONE) return false;
  keyword = rc == RTNONE ? "" : answer;
  return true;
}

long long gridCell(double v, double cellSize) {
  constexpr double kLimit = 1e15;  // well inside long long, so that neighbours ±1 exist
  // floor rather than a cast, which rounds towards zero: -0.5 with cells of 1 belongs to cell -1,
  // not to cell 0 beside 0.5.
  double c = std::floor(v / cellSize);
  if (!(c > -kLimit)) return (long long)-kLimit;  // NaN too
  if (c > kLimit) return (long long)kLimit;
  return (long long)c;
}

std::string fmtG(double v) { return toolbase::formatDouble(v); }

}  // namespace linewright::checks
