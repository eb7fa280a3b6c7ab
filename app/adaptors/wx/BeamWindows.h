#pragma once
// The transom's model editor on its canvas.
#include "ModelCanvasDialog.h"

#include <pylexedit/BeamEditor.h>

class wxRadioButton;

namespace pylex::adaptors {

// "横梁荷载信息编辑": the transom drawn to scale with its supports, elements, loads (vertical
// arrows, out-of-plane symbols) and panel lines, the picked object's properties beside it, the
// load type ("均布" or "集中力", the two the model stores), the symmetric switch, the add and
// delete buttons and the zoom tools.
class CDlg_BeamInfoEditWx : public CModelCanvasDialogWx {
 public:
  CDlg_BeamInfoEditWx(wxWindow* parent, CDlg_BeamInfoEdit& model);
  // By load type: 0 "均布", 1 "集中力".
  wxRadioButton* LoadTypeRadio(int type) const { return type == 0 ? uniform_ : concentrated_; }

 private:
  CDlg_BeamInfoEdit& model_;
  wxRadioButton* uniform_ = nullptr;
  wxRadioButton* concentrated_ = nullptr;
};

}  // namespace pylex::adaptors
