#pragma once
// Command bodies of the section-property tools.
namespace linewright {
void cmdSectionProperties();   // JSGXJ
void cmdThermalBreakInertia(); // GRGXJJS
void cmdCompositeSection();    // QUNCOMPGXJJS
}  // namespace linewright
