#pragma once
// The editor of each material and climate table: a grid bound to the table's description and the
// modal dialog that owns it. They share all their behaviour with CTableGrid and CTableDialog; what
// each adds is which table it edits, so the desktop's command and the table it names meet here.
#include "pylexlib/TableEditor.h"

#include <memory>
#include <string>

namespace pylex::lib {

// The grid of |table|'s description; the description must exist.
class CTableGridOf : public CTableGrid {
 protected:
  explicit CTableGridOf(const char* table);
};

class CGridkitFeMaterial : public CTableGridOf {
 public:
  static constexpr const char* kTable = "钢材强度表";
  CGridkitFeMaterial() : CTableGridOf(kTable) {}
};
class CGridkitAlMaterial : public CTableGridOf {
 public:
  static constexpr const char* kTable = "铝材强度表";
  CGridkitAlMaterial() : CTableGridOf(kTable) {}
};
class CGridkitConcreteMaterial : public CTableGridOf {
 public:
  static constexpr const char* kTable = "混凝土强度表";
  CGridkitConcreteMaterial() : CTableGridOf(kTable) {}
};
class CGridkitGraniticMaterial : public CTableGridOf {
 public:
  static constexpr const char* kTable = "花岗石板强度表";
  CGridkitGraniticMaterial() : CTableGridOf(kTable) {}
};
class CGridkitWoodMaterial : public CTableGridOf {
 public:
  static constexpr const char* kTable = "木材强度表";
  CGridkitWoodMaterial() : CTableGridOf(kTable) {}
};
class CGridkitPlasticMaterial : public CTableGridOf {
 public:
  static constexpr const char* kTable = "塑料强度表";
  CGridkitPlasticMaterial() : CTableGridOf(kTable) {}
};
class CGridkitAirProp : public CTableGridOf {
 public:
  static constexpr const char* kTable = "气体特性表";
  CGridkitAirProp() : CTableGridOf(kTable) {}
};
class CGridkitBoardMaterial : public CTableGridOf {
 public:
  static constexpr const char* kTable = "板材分析数据表";
  CGridkitBoardMaterial() : CTableGridOf(kTable) {}
};
class CGridkitGlassGlueInfo : public CTableGridOf {
 public:
  static constexpr const char* kTable = "结构胶参数";
  CGridkitGlassGlueInfo() : CTableGridOf(kTable) {}
};
class CGridkitLGMaterial : public CTableGridOf {
 public:
  static constexpr const char* kTable = "拉杆参数表";
  CGridkitLGMaterial() : CTableGridOf(kTable) {}
};
class CGridkitLSMaterial : public CTableGridOf {
 public:
  static constexpr const char* kTable = "拉索参数表";
  CGridkitLSMaterial() : CTableGridOf(kTable) {}
};
class CGridkitCityInfo : public CTableGridOf {
 public:
  static constexpr const char* kTable = "风压数据";
  CGridkitCityInfo() : CTableGridOf(kTable) {}
};
// The mechanical anchors' product values (no editor of the original menu had them).
class CGridkitAnchorProducts : public CTableGridOf {
 public:
  static constexpr const char* kTable = "机械锚栓拔出承载力表";
  CGridkitAnchorProducts() : CTableGridOf(kTable) {}
};

// The dialog that owns a |G|.
template <class G>
class CTableDialogOf : public CTableDialog {
 public:
  using GridClass = G;
  explicit CTableDialogOf(CADOEXDatabase* db = nullptr) : CTableDialog(std::make_unique<G>(), db) {}
  G& Grid() { return static_cast<G&>(CTableDialog::Grid()); }
};

class CDlg_FeMaterial : public CTableDialogOf<CGridkitFeMaterial> {
 public:
  using CTableDialogOf::CTableDialogOf;
};
class CDialog_AlMaterial : public CTableDialogOf<CGridkitAlMaterial> {
 public:
  using CTableDialogOf::CTableDialogOf;
};
class CDialog_ConcreteManage : public CTableDialogOf<CGridkitConcreteMaterial> {
 public:
  using CTableDialogOf::CTableDialogOf;
};
class CDialog_GraniticManage : public CTableDialogOf<CGridkitGraniticMaterial> {
 public:
  using CTableDialogOf::CTableDialogOf;
};
class CDlg_WoodManage : public CTableDialogOf<CGridkitWoodMaterial> {
 public:
  using CTableDialogOf::CTableDialogOf;
};
class CDlg_PlasticManage : public CTableDialogOf<CGridkitPlasticMaterial> {
 public:
  using CTableDialogOf::CTableDialogOf;
};
class CDlg_AirPropManage : public CTableDialogOf<CGridkitAirProp> {
 public:
  using CTableDialogOf::CTableDialogOf;
};
class CDlg_BoardMaterialManage : public CTableDialogOf<CGridkitBoardMaterial> {
 public:
  using CTableDialogOf::CTableDialogOf;
};
class CDlg_GlassGlueInfoManage : public CTableDialogOf<CGridkitGlassGlueInfo> {
 public:
  using CTableDialogOf::CTableDialogOf;
};
class CDlg_MaterialLG : public CTableDialogOf<CGridkitLGMaterial> {
 public:
  using CTableDialogOf::CTableDialogOf;
};
class CDlg_MaterialLS : public CTableDialogOf<CGridkitLSMaterial> {
 public:
  using CTableDialogOf::CTableDialogOf;
};
class CDlg_CityBaseInfoManage : public CTableDialogOf<CGridkitCityInfo> {
 public:
  using CTableDialogOf::CTableDialogOf;
};
class CDlg_AnchorProductManage : public CTableDialogOf<CGridkitAnchorProducts> {
 public:
  using CTableDialogOf::CTableDialogOf;
};

// The dialog of |table| (a table of LibraryCommands()), its table not loaded yet; null for a
// table that no such dialog edits.
std::unique_ptr<CTableDialog> CreateTableDialog(const std::string& table, CADOEXDatabase* db = nullptr);

}  // namespace pylex::lib
