#pragma once
// The property adaptor of the insulating-glass structural sealant check, delivered as the
// plug-in module Seamplug.zda: the host loads it from its Support/ folder and calls its entry
// AdaptorFunctionEntry once, which registers the adaptor for the glass-glue class.
#include <pylexada/Adaptors.h>

#include <memory>

class QUNMidGlassGlue;

class Seamplug : public pylex::adaptors::CAdaptorOf<QUNMidGlassGlue, Seamplug> {
 public:
  enum : std::uintptr_t {
    kGlueName = 150, kTemperaturePos = 151, kWidthOfCal = 155, kThicknessOfCal = 156, kWidth = 157, kThickness = 158,
    kCSOK = 159, kCheckOK = 160, kDSOK = 161, kWidthGls = 164, kHeightGls = 165, kThicknessGls = 166,
    kCompoundLoad = 167, kNeedCs2 = 168, kDesignGroup = 169
  };
  std::string GetDescription() const override { return "结构胶信息"; }
  bool ValidateItemData(QUNWPropListEx& list, CQUNPProp& item) override;
  // Registers the adaptor for the glass-glue class (once: the host keeps the module loaded), its
  // icon from this module; |module| is the plug-in's handle.
  static void AdaptorInit(void* module);

 protected:
  bool Fill(QUNWPropListEx& list, QUNMidGlassGlue& o) override;
  void Apply(QUNWPropListEx& list, CQUNPProp& item, QUNMidGlassGlue& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNMidGlassGlue& o) override;
};

extern "C" void AdaptorFunctionEntry(void*);
