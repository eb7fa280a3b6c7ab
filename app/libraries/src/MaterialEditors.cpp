/*
 * Picks the dialog class for a table name by trying the known classes in turn, and gives each
 * table grid its description.
 */
#include "pylexlib/MaterialEditors.h"

#include <stdexcept>

namespace pylex::lib {

namespace {

// Throws instead of returning null because the grid's constructor needs a reference; a missing
// description is a programming error.
const TableDesc& DescOf(const char* table) {
  const TableDesc* desc = FindTableDesc(table);
  if (!desc) throw std::logic_error(std::string("no description of the table ") + table);
  return *desc;
}

// True ends the || chain in CreateTableDialog, so no further class is tried once one has matched.
template <class Dialog>
bool Make(const std::string& table, CADOEXDatabase* db, std::unique_ptr<CTableDialog>& out) {
  if (out || table != Dialog::GridClass::kTable) return false;
  out = std::make_unique<Dialog>(db);
  return true;
}

}  // namespace

CTableGridOf::CTableGridOf(const char* table) : CTableGrid(DescOf(table)) {}

// Null when no class claims the table; the caller owns the dialog.
std::unique_ptr<CTableDialog> CreateTableDialog(const std::string& table, CADOEXDatabase* db) {
  std::unique_ptr<CTableDialog> d;
  Make<CDlg_FeMaterial>(table, db, d) || Make<CDialog_AlMaterial>(table, db, d) ||
      Make<CDialog_ConcreteManage>(table, db, d) || Make<CDialog_GraniticManage>(table, db, d) ||
      Make<CDlg_WoodManage>(table, db, d) || Make<CDlg_PlasticManage>(table, db, d) ||
      Make<CDlg_AirPropManage>(table, db, d) || Make<CDlg_BoardMaterialManage>(table, db, d) ||
      Make<CDlg_GlassGlueInfoManage>(table, db, d) || Make<CDlg_MaterialLG>(table, db, d) ||
      Make<CDlg_MaterialLS>(table, db, d) || Make<CDlg_CityBaseInfoManage>(table, db, d) ||
      Make<CDlg_AnchorProductManage>(table, db, d);
  return d;
}

}  // namespace pylex::lib
