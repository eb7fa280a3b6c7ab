#pragma once
// XFINDTEXT: the find-and-replace dialog over the drawing, and the small bar that steps through
// its hits. Both are the host's module dialogs, so a script answers them line by line:
//   dialog   find=…, replace=…, findHeightOn=1, findHeight=2.5, findStyleOn, findStyle=<name>,
//            findWidthOn, findWidth, findAlignOn, findAlign=<中…>, the same with replace…,
//            matchCase, wholeString, dimensions, blocks, range=全图|选择集, Select (picks),
//            ReplaceAll, an empty line or OK finds, 取消 leaves.
//   bar      Previous, Next, Replace, an empty line or OK (退出) leaves.
#include <string>
#include <vector>

#include "FindReplaceForm.h"
#include "ZoomText.h"
#include "arx/AcEdModule.h"

namespace linewright::text {

// The profile section the dialog keeps its settings and recent texts in.
inline constexpr const char* kFindReplaceSection = "CDlg_FindReplaceText";
// Recent texts kept per box.
inline constexpr int kHistoryLength = 10;

// A box's recent entries in the profile: keys prefix0 … prefix9 (most recent first), the text
// last shown under the prefix itself.
std::vector<std::string> loadHistory(const std::string& prefix, std::string& shown);
// Puts the text first (when not blank; an older equal entry leaves its place) and writes the
// entries and the text shown.
void saveHistory(const std::string& prefix, const std::string& text, std::vector<std::string> recent);

class CDlg_FindReplaceText : public AcEdModalDialog {
 public:
  // How the dialog ended besides OK (Find) and Cancel.
  static constexpr int kReplacedAll = 263;

  CDlg_FindReplaceText();
  ~CDlg_FindReplaceText() override;

  // After Find: the request, the hits and the view before the search.
  const FindCriteria& criteria() const { return m_criteria; }
  const AcDbObjectIdArray& hits() const { return m_hits; }
  const AcGePoint3d& viewLowerLeft() const { return m_viewLo; }
  const AcGePoint3d& viewUpperRight() const { return m_viewHi; }
  int replaced() const { return m_replaced; }
  // The controls' state as the rules read it, and the request it makes.
  FindReplaceForm form() const;
  FindCriteria GetCriteria() const;

 protected:
  void onInitDialog() override;
  bool onOk() override;
  void onUpdate() override;

 private:
  void LoadSettings();
  void SaveSettings();
  void OnSelectTexts();
  void OnReplaceAll();
  // The range's two choices, and the enabling of 开始查找 and 全部替换.
  void OnWholeDrawing();
  void OnSelectionSet();
  void OnUpdateFind(const FindReplaceForm& f);
  void OnUpdateReplaceAll(const FindReplaceForm& f);
  void FreeSelection();
  // The candidates of the chosen range; a held selection set is used up.
  AcDbObjectIdArray CollectTexts(const FindCriteria& c);

  FindReplaceForm m_form;
  ads_name m_ss{0, 0};
  bool m_noSelection = true;
  FindCriteria m_criteria;
  AcDbObjectIdArray m_hits;
  AcGePoint3d m_viewLo, m_viewHi;
  int m_replaced = 0;
};

class CDlg_FindToolbar : public AcEdModalDialog {
 public:
  CDlg_FindToolbar(const FindCriteria& criteria, const AcDbObjectIdArray& hits);

  void OnNext();
  void OnPrevious();
  void OnReplace();
  // Where a hit lies and how high its text is; false for an entity that is no text.
  static bool GetTextInfo(const AcDbObjectId& id, AcDbExtents& extents, double& height);

  int index() const { return m_index; }
  const AcDbObjectIdArray& hits() const { return m_hits; }
  const CAttributeText& current() const { return m_current; }

 protected:
  void onUpdate() override;

 private:
  void Step(int by);
  FindCriteria m_criteria;
  AcDbObjectIdArray m_hits;
  CAttributeText m_current;
  int m_index = -1;
};

}  // namespace linewright::text
