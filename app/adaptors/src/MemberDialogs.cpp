/*
 * Edits the layers of a glass build-up on a copy and writes them back on request. The dialog's
 * constructor copies the stack into layers_, and the grid works on that same vector through a
 * pointer, so what one changes the other sees. Picking a type or a row fills the entry fields, Add
 * and Modify turn the fields into a layer, and ApplyTo replaces the caller's stack only if
 * something differs. The grid's selected index, -1 for none, decides which row is modified,
 * deleted or moved.
 */
#include "pylexada/MemberDialogs.h"

#include <toolbase/Format.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace pylex::adaptors {

namespace {

std::vector<std::string> ToVector(const QUNStringArray& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.length(); ++i) out.push_back(list[i]);
  return out;
}

}  // namespace

CGridkitGlassLayer::CGridkitGlassLayer() {
  QUNStringArray list;
  QUNGLayerStruct::GetTypeStringArray(list);
  types_ = ToVector(list);
}

const std::vector<std::string>& CGridkitGlassLayer::Headers() {
  static const std::vector<std::string> headers{"序号", "材料", "类型", "厚度(mm)", "其它参数"};
  return headers;
}

void CGridkitGlassLayer::SetLayers(std::vector<QUNGLayerStruct>* layers) {
  layers_ = layers;
  // An index into the former vector would mean nothing in the new one.
  selected_ = -1;
}

std::vector<std::string> CGridkitGlassLayer::RowTexts(int i) const {
  const QUNGLayerStruct& layer = Layer(i);
  const int type = layer.GetType();
  std::string typeName = type >= 0 && type < static_cast<int>(types_.size()) ? types_[static_cast<std::size_t>(type)] : "";
  std::string other = type == CDlg_GlassStructLayer::kGas ? toolbase::formatDouble(layer.GetAirTemp()) + "," +
                                                                toolbase::formatDouble(layer.GetAirStepTemp())
                                                          : "---";
  // The type name goes under 材料 and the detail material under 类型 of Headers().
  return {std::to_string(i + 1), std::move(typeName), layer.GetDetailMaterial(),
          toolbase::formatDouble(layer.GetThickness()), std::move(other)};
}

void CGridkitGlassLayer::AddLayer(const QUNGLayerStruct& layer) {
  if (layers_) layers_->push_back(layer);
}

void CGridkitGlassLayer::ReplaceSelectedLayer(const QUNGLayerStruct& layer) {
  if (selected_ >= 0) (*layers_)[static_cast<std::size_t>(selected_)] = layer;
}

bool CGridkitGlassLayer::DeleteSelectedLayers() {
  if (selected_ < 0) return false;
  layers_->erase(layers_->begin() + selected_);
  // Row 0 is selected after a deletion, whichever row went, or -1 once the list is empty.
  selected_ = layers_->empty() ? -1 : 0;
  return true;
}

CDlg_GlassStructLayer::CDlg_GlassStructLayer(const QUNGLayerStructs& layers) {
  for (int i = 0; i < layers.GetCount(); ++i) layers_.push_back(layers.GetAt(i));
  m_grid.SetLayers(&layers_);
}

void CDlg_GlassStructLayer::OnInitDialog() {
  QUNStringArray list;
  QUNGLayerStruct::GetTypeStringArray(list);
  types_ = ToVector(list);
  // The loop looks for the first type whose name begins with 空气; without one the first type is
  // used, and with no types -1 makes SelectType do nothing.
  int start = types_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < types_.size(); ++i)
    if (types_[i].rfind("空气", 0) == 0) {
      start = static_cast<int>(i);
      break;
    }
  m_grid.SetLayers(&layers_);
  // The first layer row is selected, as the grid's first cell is; the fields still start on the
  // gas layer (a selection made here is no user's pick that would fill them).
  m_grid.Select(0);
  SelectType(start);
}

bool CDlg_GlassStructLayer::ApplyTo(QUNGLayerStructs& target) const {
  bool same = target.GetCount() == LayerCount();
  // Layers are compared only when the counts agree, so the index stays within both lists.
  for (int i = 0; same && i < LayerCount(); ++i) same = !(target.GetAt(i) != layers_[static_cast<std::size_t>(i)]);
  if (same) return false;
  target.RemoveAll();
  for (const auto& layer : layers_) target.Add(layer);
  return true;
}

void CDlg_GlassStructLayer::SelectType(int type) {
  if (type < 0 || type >= static_cast<int>(types_.size())) return;
  type_ = type;
  QUNStringArray list;
  QUNGLayerStruct::GetDetailMaterialStringsOfType(type, list);
  materials_ = ToVector(list);
  material_ = materials_.empty() ? -1 : 0;
  QUNGLayerStruct::GetMaterialThickness(type, list);
  thicknesses_ = ToVector(list);
  // The first listed thickness is the default; with none listed the former thickness stays.
  if (!thicknesses_.empty()) SetThicknessText(thicknesses_.front());
  if (type == kGas) {
    airTemp_ = -1;
    airStep_ = 10;
  }
}

void CDlg_GlassStructLayer::SelectMaterial(int index) {
  if (index >= 0 && index < static_cast<int>(materials_.size())) material_ = index;
}

void CDlg_GlassStructLayer::SetThicknessText(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  const bool number = end != text.c_str() && *end == '\0';
  // The text must be a number to its last character: "6" gives 6 if kMaxThickness allows it, while
  // "6mm" and an empty field give 0, which CanAdd refuses.
  thickness_ = number && v >= 0 && v <= kMaxThickness ? v : 0;
}

void CDlg_GlassStructLayer::SelectLayer(int i) {
  m_grid.Select(i);
  if (Selected() < 0) return;
  layer_ = Layer(i);
  // SelectType puts in the type's defaults, so it must run before the layer's own material,
  // thickness and gas values are set below.
  SelectType(layer_.GetType());
  int material = materials_.empty() ? -1 : 0;
  for (std::size_t k = 0; k < materials_.size(); ++k)
    if (materials_[k].rfind(layer_.GetDetailMaterial(), 0) == 0) {
      material = static_cast<int>(k);
      break;
    }
  material_ = material;
  thickness_ = layer_.GetThickness();
  if (layer_.GetType() == kGas) {
    airTemp_ = layer_.GetAirTemp();
    airStep_ = layer_.GetAirStepTemp();
  }
}

bool CDlg_GlassStructLayer::CanAdd() const {
  return thickness_ > 0 && thickness_ < kMaxThickness && type_ >= 0 && material_ >= 0;
}

// A layer is overwritten only with fields that could be added: a 0 mm layer is no layer.
bool CDlg_GlassStructLayer::CanModify() const { return CanDelete() && CanAdd(); }

bool CDlg_GlassStructLayer::CanOK() const {
  QUNGLayerStructs stack;
  for (const auto& layer : layers_) stack.Add(layer);
  return stack.IsValid();
}

QUNGLayerStruct CDlg_GlassStructLayer::ReadFields() const {
  // Not SetType: that would put the type's defaults over what the fields say.
  QUNGLayerStruct layer(type_, thickness_, materials_.at(static_cast<std::size_t>(material_)));
  // For other types the gas values come from layer_, the layer last selected, added or modified,
  // so what the gas fields still hold from earlier does not get in.
  layer.SetAirTemp(type_ == kGas ? airTemp_ : layer_.GetAirTemp());
  layer.SetAirStepTemp(type_ == kGas ? airStep_ : layer_.GetAirStepTemp());
  return layer;
}

void CDlg_GlassStructLayer::Add() {
  if (!CanAdd()) return;
  layer_ = ReadFields();
  m_grid.AddLayer(layer_);
}

void CDlg_GlassStructLayer::Modify() {
  if (!CanModify()) return;
  layer_ = ReadFields();
  m_grid.ReplaceSelectedLayer(layer_);
}

void CDlg_GlassStructLayer::Delete() {
  // The grid selects its first layer afterwards, which fills the fields as a selection does.
  if (m_grid.DeleteSelectedLayers() && Selected() >= 0) SelectLayer(Selected());
}

void CDlg_GlassStructLayer::MoveUp() {
  if (!CanMoveUp()) return;
  const int r = Selected();
  std::swap(layers_[static_cast<std::size_t>(r)], layers_[static_cast<std::size_t>(r - 1)]);
  // The selection follows the moved layer, so repeated calls carry the same layer further up.
  m_grid.Select(r - 1);
}

// With layers A, B, C and B selected, the result is A, C, B with row 2 selected, which is B again.
void CDlg_GlassStructLayer::MoveDown() {
  if (!CanMoveDown()) return;
  const int r = Selected();
  std::swap(layers_[static_cast<std::size_t>(r)], layers_[static_cast<std::size_t>(r + 1)]);
  m_grid.Select(r + 1);
}

}  // namespace pylex::adaptors
