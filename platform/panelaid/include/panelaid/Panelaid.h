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
// Also registers the bolt layout set below.
void InitNewFunction(CXInterpreter* interpreter);

// Bolt and anchor groups, each taking a layout matrix as its layouts publish it (a regular grid
// [[x0,y0],[rows,cols],[rowDist,colDist],arrangement] or a free layout
// [[X...],[Y...],[shearX...],[shearY...],[vx,vy],[nx,ny]]), millimetres from the plate corner:
// boltCount, boltX, boltY (coordinates), boltXc, boltYc (centroid), boltR (distances to it),
// boltIx = sum dy^2, boltIy = sum dx^2, boltIp = sum r^2, boltSpanX, boltSpanY (outer bolt to
// outer bolt), boltMinSpacing, boltEdgeX(L, length), boltEdgeY(L, width) (nearest plate edge),
// boltShearMax(L, Fx, Fy, M) and boltShearIdx (the most loaded bolt under shear and in-plane
// moment), boltTensionMax(L, N, M[, dir]) (the most loaded bolt in tension). Described with
// their error cases in docs/interpreter.md.
void InitBoltLayoutFunction(CXInterpreter* interpreter);

// Members: ssbM(q, L) and ssbF(q, L, E, I), the mid-span moment and deflection of a simply
// supported beam under a uniform load; twoSpanMB(q, L1, L2), the support moment of a beam
// continuous over two spans under a uniform load, its outer supports pinned, and
// twoSpanF(q, L1, L2, E, I, k), the largest deflection of its span k (1 or 2).
void InitMyFEFunction(CXInterpreter* interpreter);

// Curved and sloped members: feArch(shape, E, I, A, hinge, actions, what[, arg]), a member in
// its plane (circular, elliptic, parabolic arch, gable, single slope) with its supports; its
// forces, reactions, deflection and in-plane buckling factor (docs/interpreter.md). Registered
// by InitMyFEFunction.
void InitArchFunction(CXInterpreter* interpreter);

// beamForces(model, flag): the non-zero concentrated loads of a member model's force list with
// that direction flag, as [[position m, value kN], ...] (docs/interpreter.md). Registered by
// InitMyFEFunction.
void InitMemberModelFunction(CXInterpreter* interpreter);

}  // namespace QZUtil
