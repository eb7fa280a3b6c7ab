// Tidying the line work of profile and structure drawings: snapping curve ends that nearly meet,
// making two curves meet, extending one to another and breaking curves where they cross.
#pragma once

#include <vector>

#include "arx/AcDbEntities.h"

class CPolyFunction {
public:
  // The merge tolerance both end-merge commands offer and keep while the module stays loaded.
  static double& tolerance();

  static bool FindNearPoint(const std::vector<AcGePoint3d>& points, const AcGePoint3d& p, double tol, int& index);
  // atStart non-zero moves the start, zero the end; an arc keeps passing through its mid point.
  static void SetCurveEndPoint(AcDbCurve* curve, const AcGePoint3d& p, int atStart);
  static void MergeEndpoints(std::vector<AcDbCurve*>& curves, double tol);
  static void JoinNearEnds(AcDbCurve* a, AcDbCurve* b, double tol);
  static void IntersectTwoCurves(AcDbCurve* a, AcDbCurve* b);
  static void ExtendCurveToCurve(AcDbCurve* a, AcDbCurve* b);
  static int SelectCurves(std::vector<AcDbCurve*>& curves, AcDb::OpenMode mode);

  void MergeTwoCurveEnds();
  void MergeSelectedEnds();
  void MakeTwoCurvesMeet();
  void ExtendFirstToSecond();
};

class CStructBreakLine {
public:
  virtual ~CStructBreakLine() = default;
  bool SelectLines();
  int BreakAtIntersections(bool eraseSelected);
  const AcDbObjectIdArray& ids() const { return m_ids; }

private:
  AcDbObjectIdArray m_ids;
};

namespace linewright {
void cmdMergeTwoCurveEnds();
void cmdMergeSelectedEnds();
void cmdMakeTwoCurvesMeet();
void cmdExtendFirstToSecond();
void cmdBreakAtIntersections();
}  // namespace linewright
