#pragma once
// The member, glass and project items whose value is chosen in a dialog: a profile or slide of
// the library, a member's support and load model, a glazing layer stack, a transom's section-part
// type and the project description. Each shows one line of text and a button; the button runs
// its dialog through Dialogs() (an unset runner opens nothing) and, when the dialog ended with OK
// and chose something new, passes the item to the list, which validates it and hands it to the
// adaptor. The list's change handler may rebuild the pane and destroy the item, so nothing here
// touches the item after passing it on.
#include "pylexada/Dialogs.h"

#include <calccore/QUNGLayer.h>
#include <calccore/QUNMemberModels.h>
#include <infobridge/PropList.h>

#include <string>
#include <vector>

class QUNBeamInfo;
class QUNPole;

namespace pylex::adaptors {

// A profile (kind 1) or slide (kind 0) of the library, shown as "%s(%d)".
class CProSldProp : public CQUNPProp {
 public:
  CProSldProp(const std::string& name, const ProSldSelection& selection, const std::string& description,
              std::uintptr_t data);
  void GetSelection(ProSldSelection& out) const { out = selection_; }
  std::string FormatProperty() const { return selection_.Text(); }
  // Shows another selection without telling anybody (an adaptor putting back what the kernel kept).
  void SetSelection(const ProSldSelection& selection);
  // The library browser in the selection's kind; a new library id reaches the adaptor.
  void OnClickButton() override;

 private:
  ProSldSelection selection_;
};

// The mullion's support and load model. The editor writes the model into the mullion itself; the
// adaptor only hears that it did.
class CPoleDivProp : public CQUNPProp {
 public:
  static constexpr const char* kShownText = "立柱计算模型信息";
  CPoleDivProp(const std::string& name, QUNPole& pole, const std::string& description, std::uintptr_t data);
  std::string FormatProperty() const { return kShownText; }
  void OnClickButton() override;

 private:
  QUNPole* pole_;
};

// The transom the model item edits; it owns nothing.
class CBeamDivInfo {
 public:
  explicit CBeamDivInfo(QUNBeamInfo* beam) : beam_(beam) {}
  QUNBeamInfo* GetBeam() const { return beam_; }
  // What the editor opens on: a copy of the transom's model (a default one without a transom),
  // and the glass heights below and above it (1 m each without a transom).
  QUNWinBeamDivInfo GetDivInfo() const;
  double GetDownHeight() const;
  double GetUpHeight() const;

 private:
  QUNBeamInfo* beam_;
};

// The transom's support and load model, written into the transom by its editor.
class CBeamDivProp : public CQUNPProp {
 public:
  static constexpr const char* kShownText = "横梁计算模型信息";
  CBeamDivProp(const std::string& name, const CBeamDivInfo& value, const std::string& description,
               std::uintptr_t data);
  std::string FormatProperty() const { return kShownText; }
  void OnClickButton() override;

 private:
  CBeamDivInfo value_;
};

// A glazing layer stack, kept as the item's own copy and shown as "共%d层结构". The editor works on
// a copy; a changed stack is kept and reaches the adaptor.
class CGLayerStructProp : public CQUNPProp {
 public:
  CGLayerStructProp(const std::string& name, const QUNGLayerStructs& layers, const std::string& description,
                    std::uintptr_t data);
  void GetLayerStructs(QUNGLayerStructs& out) const { out = layers_; }
  std::string FormatProperty() const { return layers_.GetDescString(); }
  void OnClickButton() override;

 private:
  QUNGLayerStructs layers_;
};

// The section-part type of a transom's width-thickness check: 0 "自由挑出", 1 "双侧加肋".
class CProp_BeamWTRatio : public CQUNPProp {
 public:
  static const std::vector<std::string>& Texts();
  // The text of a type; a type outside 0..1 shows as type 0.
  static const std::string& TextOf(int type);
  CProp_BeamWTRatio(const std::string& name, int type, const std::string& description, std::uintptr_t data);
  int GetType() const { return type_; }
  // The chooser; only a changed type reaches the adaptor.
  void OnClickButton() override;

 private:
  int type_;
};

// The project's design basis and notes: the whole multi-line text, edited in the description
// dialog. Every OK reaches the adaptor, an unchanged text included.
class CProjectDescProp : public CQUNPProp {
 public:
  CProjectDescProp(const std::string& name, const std::string& text, const std::string& description,
                   std::uintptr_t data);
  const std::string& GetText() const { return text_; }
  std::string FormatProperty() const { return text_; }
  void OnClickButton() override;

 private:
  std::string text_;
};

}  // namespace pylex::adaptors
