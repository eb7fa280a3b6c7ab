#pragma once
// Moves (or turns) entities a tool has just put into model space with the cursor until the user
// picks where they go; keywords typed meanwhile are reported to the tool by their position.
// Only one drag runs at a time: the host calls the transform callback without context, so the
// base point, the current point and the angle are process-wide.
#include <string>
#include <vector>

#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"

class CDragEntity {
 public:
  enum Mode { kMove = 1, kRotate = 2 };
  // axisLock: 0 none; 1, 2, 3 keep the X, Y or Z of the base point.
  explicit CDragEntity(int axisLock = 0);
  ~CDragEntity();
  CDragEntity(const CDragEntity&) = delete;
  CDragEntity& operator=(const CDragEntity&) = delete;

  void SetPrompt(const std::string& prompt) { m_prompt = prompt; }
  // Blank-separated words, each "name" or "global,local".
  void SetKeywords(const std::string& keywords, int flags);
  void SetBasePoint(const AcGePoint3d& p);
  AcGePoint3d GetCurrentPoint() const;
  // False when an entity has no name in the host (the drag then moves nothing).
  bool SetEntities(const AcDbObjectIdArray& ids);
  void SetMode(int mode) { m_mode = mode; }
  // RTNORM when placed (or nothing to drag), 1..n for a keyword, else the host's code.
  int Drag();
  // 1 done, 0 stopped by an entity that could not be opened.
  int ApplyTransform();
  int PickNewBasePoint(const std::string& prompt, int rubberBand);
  int MoveBack();

  const std::vector<std::string>& FirstNames() const { return m_first; }
  const std::vector<std::string>& SecondNames() const { return m_second; }

 private:
  std::string m_prompt, m_keywords;
  std::vector<std::string> m_first, m_second;
  AcDbObjectIdArray m_ids;
  ads_name m_dragSet{0, 0}, m_hatchSet{0, 0};
  AcGePoint3d m_picked;
  int m_keywordsActive = 0, m_flags = 0, m_ready = 1, m_mode = kMove;
};
