#pragma once
// The engineering function sets every check point's interpreter gets besides the base set.
#include <exprcalc/Interpreter.h>

namespace QZUtil {

// Panels: plateM(a, b[, sup]) and plateMu(a, b[, sup]), the centre moment and deflection
// coefficients of a rectangular plate under a uniform load, M = m q a^2 and w = mu q a^4 / D;
// sup is the glass pane's support case (0 four edges simply supported, the default, with a, b
// in any order; 1 top and bottom edges, 2 left and right edges). plateA(width, height[, sup]):
// the side a those formulas take (the shorter side, or the span between the supported edges).
// plateEta(theta): the large-deflection reduction factor eta by theta = w_k a^4 / (E t^4).
void InitNewFunction(CXInterpreter* interpreter);

// Members: ssbM(q, L) and ssbF(q, L, E, I), the mid-span moment and deflection of a simply
// supported beam under a uniform load; twoSpanMB(q, L1, L2), the support moment of a beam
// continuous over two spans under a uniform load.
void InitMyFEFunction(CXInterpreter* interpreter);

}  // namespace QZUtil
