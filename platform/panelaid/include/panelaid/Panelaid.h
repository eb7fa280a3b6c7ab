#pragma once
// The engineering function sets every check point's interpreter gets besides the base set.
#include <exprcalc/Interpreter.h>

namespace QZUtil {

// Panels: plateM(a, b) and plateMu(a, b), the centre moment and deflection coefficients of a
// rectangular plate simply supported on four edges under a uniform load (a, b its sides in any
// order; M = m q a^2 and w = mu q a^4 / D with a the shorter side).
void InitNewFunction(CXInterpreter* interpreter);

// Members: ssbM(q, L) and ssbF(q, L, E, I), the mid-span moment and deflection of a simply
// supported beam under a uniform load; twoSpanMB(q, L1, L2), the support moment of a beam
// continuous over two spans under a uniform load.
void InitMyFEFunction(CXInterpreter* interpreter);

}  // namespace QZUtil
