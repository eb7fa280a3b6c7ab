// A leader's dimension variables and the layout of its end against its paragraph text.
#include <cmath>
#include <string>

#include "arx/AcDbEntities.h"

const AcDbDimStyleTableRecord* AcDbLeader::styleRecord() const {
    AcDbObjectId id = m_style;
    if (id.isNull() && database()) id = database()->dimstyle();
    if (id.isNull() || !id.database()) return nullptr;
    return AcDbDimStyleTableRecord::cast(id.database()->peek(id.handle()));
}

double AcDbLeader::dimasz() const {
    const AcDbDimStyleTableRecord* s = styleRecord();
    return s ? s->dimasz : ArxDimVars().dimasz;
}

double AcDbLeader::dimgap() const {
    const AcDbDimStyleTableRecord* s = styleRecord();
    return s ? s->dimgap : ArxDimVars().dimgap;
}

double AcDbLeader::dimscale() const {
    // Its own DIMSCALE where it has one, as CAD files a leader's overrides of its style: the
    // ACAD application's DSTYLE data, the variable's group code (40) and its value.
    if (resbuf* x = xData("ACAD")) {
        double own = 0;
        bool listed = false;
        for (const resbuf* rb = x; rb; rb = rb->rbnext) {
            if (rb->restype == 1000 && rb->resval.rstring) listed = std::string(rb->resval.rstring) == "DSTYLE";
            else if (listed && rb->restype == 1070 && rb->resval.rint == 40 && rb->rbnext &&
                     rb->rbnext->restype == 1040)
                own = rb->rbnext->resval.rreal;
        }
        acutRelRb(x);
        if (own > 0 && std::isfinite(own)) return own;
    }
    const AcDbDimStyleTableRecord* s = styleRecord();
    // DIMSCALE 0 asks for the scale of the layout's viewport; model space has none, so 1.
    const double v = s ? s->dimscale : 1;
    return v > 0 ? v : 1;
}

Acad::ErrorStatus AcDbLeader::evaluateLeader() {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (m_annotation.isNull() || !m_annotation.database()) return Acad::eInvalidInput;
    auto* text = AcDbMText::cast(m_annotation.database()->peek(m_annotation.handle()));
    if (!text || text->isErased() || m_v.empty()) return Acad::eInvalidInput;
    const double scale = dimscale(), gap = dimgap() * scale, arrow = dimasz() * scale;
    const int attach = (int)text->attachment() - 1;
    const int column = attach % 3, row = attach / 3;  // left/centre/right, top/middle/bottom
    const AcGePoint3d at = text->location();
    // The text stands beside the hook: to its right for a left or centred attachment.
    const double side = column == 2 ? -1 : 1;
    double x = at.x - side * gap;
    if (column == 1) x -= text->actualWidth() / 2;
    const double y = row == 2 ? at.y - gap : row == 0 ? at.y + gap : at.y;
    const AcGePoint3d hookEnd(x, y, at.z), hookStart(x - side * arrow, y, at.z);
    const AcGePoint3d first = m_v.front();
    m_v.clear();
    m_v.push_back(first);
    if (hookStart.distanceTo(first) > 1e-9) m_v.push_back(hookStart);
    m_v.push_back(hookEnd);
    return Acad::eOk;
}
