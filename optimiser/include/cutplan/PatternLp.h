#pragma once
// Bars of one stock length planned from the linear programme of cutting patterns: the fewest bars
// a fractional plan needs, found by column generation (a pattern enters when its pieces, priced
// by the programme's duals, are worth more than a bar), then rounded to whole bars by fixing the
// bars the programme gives whole and diving on the largest fraction of the rest, and repaired
// (pieces no rounded bar took go into the bars' offcuts or new bars; the emptiest bar is emptied
// into the others where they hold its pieces). The greedy passes fill each bar at its best and
// so can leave bars at the end that waste much; this plan looks at all bars at once.
#include <cstdint>
#include <vector>

#include "cutplan/BarSolver.h"

namespace cutplan {

// Whether the pieces of a pattern (longest first) are cut from one bar by the solvers' fit rule:
// the first piece starts the bar, each further one fits into what is left less a kerf, plus the
// tolerance.
bool PatternFits(const DoubleArray& pattern, double stockLength, double kerf, double tolerance);

// The fewest bars the pieces' material needs: every piece takes its length and a kerf, and a bar
// holds its length, a kerf (its last piece needs none) and the tolerance.
int MaterialBound(const DoubleArray& lengths, const IntArray& counts, double stockLength, double kerf,
                  double tolerance);

struct PatternLpPlan {
  // One pattern per bar, each longest piece first, the bars in the order of their longest piece,
  // so that every bar starts with the longest piece still to cut, as the passes' bars do. Every
  // piece is in it.
  DoubleRows bars;
  // No plan of the job has fewer bars: the programme's optimum rounded up once its bound was
  // proven (the duals' bound on it, or its end), else the material bound.
  int lowerBound = 0;
  // Whether the programme was solved to where its bound settles the lower bound.
  bool boundProven = false;
};

// Plans the pieces (lengths longest first, each once, with their counts) on unlimited bars of the
// stock length, the programme starting from the patterns of the plan |start| where one is given
// (bars of exactly these pieces). Works until the thread's CPU clock (GetClock) reads deadlineMs
// after startMs, then finishes what is left by first fit; checks the step interface for a stop
// as it goes.
PatternLpPlan PlanFromPatternLp(const DoubleArray& lengths, const IntArray& counts, double stockLength, double kerf,
                                double tolerance, const DoubleRows& start, std::uint32_t startMs,
                                std::uint32_t deadlineMs, CXStepInterface* step);

}  // namespace cutplan
