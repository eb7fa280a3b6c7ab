#pragma once
// A wxPropertyGrid showing a property list. The grid asks the list before it takes an edit (a
// refused edit is vetoed, so the old value stays) and redraws from the list's notifications.
// A refill the list makes while the grid is handling an edit is deferred until the handler
// has returned.
#include <infobridge/PropList.h>

#include <wx/propgrid/propgrid.h>

class CQUNPPropGrid : public wxPropertyGrid, private CQUNPPropListener {
 public:
  CQUNPPropGrid(wxWindow* parent, CQUNPPropList& list, wxWindowID id = wxID_ANY);
  ~CQUNPPropGrid() override;

  // Rebuilds every row from the list.
  void Rebuild();
  CQUNPPropList& List() { return list_; }
  // The row of an item, or null.
  wxPGProperty* RowOf(const CQUNPProp* item) const;
  // What pressing an item's button does: the item runs its dialog; a refill the dialog's result
  // causes waits until it has returned.
  void PressButton(CQUNPProp& item);

 private:
  void OnItemsReset() override;
  void OnItemChanged(CQUNPProp& item) override;
  void OnChanging(wxPropertyGridEvent& event);
  void Show(wxPGProperty* row, const CQUNPProp& item);
  wxPGProperty* MakeRow(const CQUNPProp& item);

  CQUNPPropList& list_;
  const CQUNPProp* editing_ = nullptr;
  bool inEvent_ = false;
  bool rebuildPending_ = false;
};

// Colours of the model (0x00BBGGRR) and of wx.
wxColour ToWxColour(std::uint32_t colour);
std::uint32_t FromWxColour(const wxColour& colour);
