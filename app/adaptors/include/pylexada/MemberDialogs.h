#pragma once
// What the member, glass and project dialogs decide, without a window: the windows only show
// these models' state, pass the user's actions on and ask them what is allowed.
#include <calccore/QUNGLayer.h>

#include <string>
#include <vector>

namespace pylex::adaptors {

// The project description, edited on a copy; OK writes the copy back.
class CDlg_ProjectDescInfo {
 public:
  explicit CDlg_ProjectDescInfo(const std::string& text) : m_strText(text) {}
  static constexpr const char* kCaption = "工程说明信息对话框";
  std::string m_strText;
  void OnOK(std::string& target) const { target = m_strText; }
};

// Which plate part of a transom section the width-to-thickness check takes: 0 freely
// projecting, 1 stiffened on both sides.
class CDlg_BeamWTRatioInfo {
 public:
  explicit CDlg_BeamWTRatioInfo(int partType) : m_partType(partType) {}
  static constexpr const char* kCaption = "横梁截面部位类型选择";
  static constexpr const char* kFreeCaption = "截面自由挑出类型";
  static constexpr const char* kStiffenedCaption = "双侧加肋类型";
  // The checked picture: 0, 1, or -1 when the type given was neither.
  int Checked() const { return checked_; }
  void Click(int type) { checked_ = type == 0 ? 0 : 1; }
  // The caption drawn in blue: the one of the type OK gives, so with neither picture checked the
  // second caption tells the user what OK will write.
  int HighlightedCaption() const { return checked_ == 0 ? 0 : 1; }
  // Anything but the first picture counts as the second, so OK always gives 0 or 1.
  void OnOK() { m_partType = checked_ == 0 ? 0 : 1; }
  int m_partType;

 private:
  int checked_ = m_partType == 0 || m_partType == 1 ? m_partType : -1;
};

// The layer list of the glazing layer dialog: row 0 the headers, row r layer r - 1 of the stack it
// shows (the dialog's copy, not owned), at most one layer selected.
class CGridkitGlassLayer {
 public:
  CGridkitGlassLayer();
  // "序号", "材料", "类型", "厚度(mm)", "其它参数".
  static const std::vector<std::string>& Headers();
  // Shows the stack (none: an empty list); nothing is selected.
  void SetLayers(std::vector<QUNGLayerStruct>* layers);
  int LayerCount() const { return layers_ ? static_cast<int>(layers_->size()) : 0; }
  const QUNGLayerStruct& Layer(int i) const { return layers_->at(static_cast<std::size_t>(i)); }
  // The five texts of layer i.
  std::vector<std::string> RowTexts(int i) const;
  // The selected layer, -1 for none; a layer outside the stack selects none.
  int Selected() const { return selected_; }
  void Select(int i) { selected_ = i >= 0 && i < LayerCount() ? i : -1; }

  void AddLayer(const QUNGLayerStruct& layer);
  // Overwrites the selected layer; nothing when none is selected.
  void ReplaceSelectedLayer(const QUNGLayerStruct& layer);
  // Deletes the selected layer; then the first layer is selected when one is left. False when
  // nothing was selected.
  bool DeleteSelectedLayers();

 private:
  std::vector<QUNGLayerStruct>* layers_ = nullptr;
  std::vector<std::string> types_;
  int selected_ = -1;
};

// The glazing layer stack, composed layer by layer from the outside in, on a copy of the stack.
class CDlg_GlassStructLayer {
 public:
  static constexpr const char* kCaption = "玻璃结构信息对话框";
  static constexpr double kMaxThickness = 30;  // mm, the thickness field's range is 0 .. 30
  enum : int { kGlass = 0, kGas = 1, kInterlayer = 2 };

  explicit CDlg_GlassStructLayer(const QUNGLayerStructs& layers);
  // The grid shows the dialog's own copy.
  CDlg_GlassStructLayer(const CDlg_GlassStructLayer&) = delete;
  CDlg_GlassStructLayer& operator=(const CDlg_GlassStructLayer&) = delete;
  // Fills the type list, selects the first layer (so that it can be changed, deleted and moved at
  // once) and starts the fields on the gas layer (the first type when there is none).
  void OnInitDialog();
  // When the copy differs from |target|, writes it there; whether it did.
  bool ApplyTo(QUNGLayerStructs& target) const;

  // The layer fields.
  const std::vector<std::string>& Types() const { return types_; }
  const std::vector<std::string>& Materials() const { return materials_; }
  const std::vector<std::string>& Thicknesses() const { return thicknesses_; }
  int TypeIndex() const { return type_; }
  int MaterialIndex() const { return material_; }
  double Thickness() const { return thickness_; }
  double AirTemp() const { return airTemp_; }
  double AirStep() const { return airStep_; }
  // Refills the materials and thicknesses of the type; a gas layer's fields start at -1 and 10.
  void SelectType(int type);
  void SelectMaterial(int index);
  // A text that is no number within 0 .. 30 reads as 0.
  void SetThicknessText(const std::string& text);
  void SetAirTemp(double v) { airTemp_ = v; }
  void SetAirStep(double v) { airStep_ = v; }
  bool GasFieldsEnabled() const { return type_ == kGas; }

  // The layer list, outermost first.
  const CGridkitGlassLayer& Grid() const { return m_grid; }
  int LayerCount() const { return m_grid.LayerCount(); }
  const QUNGLayerStruct& Layer(int i) const { return m_grid.Layer(i); }
  static const std::vector<std::string>& Headers() { return CGridkitGlassLayer::Headers(); }
  std::vector<std::string> RowTexts(int i) const { return m_grid.RowTexts(i); }
  int Selected() const { return m_grid.Selected(); }
  // The grid's selection changed: the selected layer (-1 none) fills the fields.
  void SelectLayer(int i);

  bool CanAdd() const;
  bool CanModify() const;
  bool CanDelete() const { return Selected() >= 0; }
  bool CanMoveUp() const { return Selected() >= 1; }
  bool CanMoveDown() const { return Selected() >= 0 && Selected() < LayerCount() - 1; }
  bool CanOK() const;
  // Each does nothing when its Can... is false.
  void Add();
  void Modify();
  void Delete();
  void MoveUp();
  void MoveDown();

 private:
  QUNGLayerStruct ReadFields() const;
  std::vector<QUNGLayerStruct> layers_;
  QUNGLayerStruct layer_;
  CGridkitGlassLayer m_grid;
  std::vector<std::string> types_, materials_, thicknesses_;
  int type_ = -1, material_ = -1;
  double thickness_ = 0, airTemp_ = -1, airStep_ = 10;
};

}  // namespace pylex::adaptors
