// The boundary representation of a region, asked where points lie.
#pragma once

#include <memory>

#include "arx/AcDbEntities.h"

namespace AcGe {
enum PointContainment { kInside = 0, kOutside = 1, kOnBoundary = 2 };
}

namespace AcBr {
enum ErrorStatus { eOk = 0, eNotImplementedYet = 1, eNullObjectPointer = 2, eUninitialisedObject = 3, eUnsuitableGeometry = 4 };
}

class AcBrEntity {};

class AcBrBrep : public AcBrEntity {
public:
    // Takes the region's faces as they are now; later changes of the region are not seen.
    AcBr::ErrorStatus set(const AcDbEntity& entity);
    bool isNull() const { return !m_shape; }
    // Inside, outside or on the boundary (within the point tolerance) of the region's faces,
    // holes being outside; the point is taken in the region's plane.
    AcBr::ErrorStatus getPointContainment(const AcGePoint3d& point, AcGe::PointContainment& containment,
                                          AcBrEntity*& container) const;

private:
    std::shared_ptr<const AcDbRegion::Shape> m_shape;
};
