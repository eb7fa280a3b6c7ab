// Entities of the drawing database: their properties, geometry, transformation and extents.
#pragma once

#include "arx/AcDb.h"

class AcDbExtents {
public:
    AcDbExtents() = default;
    AcDbExtents(const AcGePoint3d& mn, const AcGePoint3d& mx) : m_min(mn), m_max(mx), m_valid(true) {}
    AcGePoint3d minPoint() const { return m_min; }
    AcGePoint3d maxPoint() const { return m_max; }
    bool isValid() const { return m_valid; }
    void addPoint(const AcGePoint3d& p);
    void addExt(const AcDbExtents& e);
    Acad::ErrorStatus set(const AcGePoint3d& mn, const AcGePoint3d& mx);
    void transformBy(const AcGeMatrix3d& m);  // the box of the transformed corners

private:
    AcGePoint3d m_min, m_max;
    bool m_valid = false;
};

// Lines and arcs the host draws an entity with: what plotting, slides and the window show.
// A single-line text as drawn: the string as shown (control codes done), its baseline's start
// and direction, its height, width factor and the width of its box along the baseline.
struct AcGiText {
    AcGePoint3d pos;
    AcGeVector3d dir = AcGeVector3d::kXAxis;
    double height = 1, widthFactor = 1, width = 0;
    std::string text;
    std::vector<std::pair<size_t, size_t>> underlined, overlined;  // byte ranges of text
};

class AcGiPrimitives {
public:
    virtual ~AcGiPrimitives() = default;
    virtual void polyline(const AcGePoint3dArray& pts, int colorIndex) = 0;
    // The outline of a text, drawn by the host's stroke font.
    virtual void text(const AcGePoint3d& pos, const AcGeVector3d& dir, double height, double widthFactor,
                      const std::string& s, int colorIndex) = 0;
    // A text laid out by the host's metrics: its glyphs fitted into the box's width where the
    // primitives can, with lines under and over the ranges asked. By default the text as
    // above, and the lines placed by the metrics.
    virtual void boxedText(const AcGiText& t, int colorIndex);

protected:
    // The lines under and over the text's ranges, placed by the metrics.
    void textLines(const AcGiText& t, int colorIndex);

public:
    // The faces of a surface bounded by closed loops (holes are loops inside loops), filled
    // where the view is shaded (SHADEMODE); elsewhere only their outlines are drawn.
    virtual void faces(const std::vector<AcGePoint3dArray>& /*loops*/, int /*colorIndex*/) {}
    // A filled area (the band of a wide polyline segment); where nothing can be filled, its outline.
    virtual void fill(const AcGePoint3dArray& outline, int colorIndex) {
        AcGePoint3dArray closed(outline);
        if (!closed.empty()) closed.push_back(closed.front());
        polyline(closed, colorIndex);
    }
    // An area bounded by closed loops (holes and islands by the even-odd rule), filled in the
    // colour; where nothing can be filled, its loops' outlines.
    virtual void fillArea(const std::vector<AcGePoint3dArray>& loops, int colorIndex) {
        for (const auto& loop : loops) fill(loop, colorIndex);
    }
    // An area (as fillArea) shaded from the first colour to the second along the direction at the
    // angle (radians); where nothing can shade, filled in the first colour.
    virtual void gradientArea(const std::vector<AcGePoint3dArray>& loops, int fromColor, int /*toColor*/, double /*angle*/) {
        fillArea(loops, fromColor);
    }
    // An area bounded by closed loops (even-odd) filled in the colour of what it is drawn on, the
    // background of the screen or the paper, hiding what was drawn there before (a wipeout);
    // where nothing can be filled, nothing.
    virtual void mask(const std::vector<AcGePoint3dArray>& /*loops*/) {}
    // A line from the point along the direction (both ways with `bothWays`) to the edge of what
    // is drawn, as a ray and a construction line are; where the primitives know no edge, a
    // million drawing units far.
    virtual void ray(const AcGePoint3d& base, const AcGeVector3d& dir, bool bothWays, int colorIndex);
    // How many device pixels one drawing unit spans, for what is too fine to draw line by line;
    // 0 when the primitives cannot tell.
    virtual double pixelsPerUnit() const { return 0; }
    // The line type polylines are drawn with until it is set again (see AcGiTraits.h): lengths in
    // drawing units of its dashes (positive), gaps (negative) and dots (0); empty for continuous
    // lines. Primitives that cannot dash draw every line solid.
    void setLinePattern(std::vector<double> pattern) { m_linePattern = std::move(pattern); }
    const std::vector<double>& linePattern() const { return m_linePattern; }

private:
    std::vector<double> m_linePattern;
};

class AcDbEntity : public AcDbObject {
public:
    ACDB_DECLARE_MEMBERS(AcDbEntity)
    AcDbObjectId blockId() const { return ownerId(); }

    const ACHAR* layer() const { return m_layer.c_str(); }
    AcDbObjectId layerId() const;
    // The layer must exist in the entity's database (eKeyNotFound); outside a database any name is kept.
    Acad::ErrorStatus setLayer(const ACHAR* name, bool doSubents = true);
    Acad::ErrorStatus setLayer(const AcDbObjectId& layer, bool doSubents = true);
    AcCmColor color() const { return m_color; }
    Adesk::Int16 colorIndex() const { return m_color.colorIndex(); }
    Acad::ErrorStatus setColor(const AcCmColor& c, bool doSubents = true);
    Acad::ErrorStatus setColorIndex(Adesk::Int16 index, bool doSubents = true);
    const ACHAR* linetype() const { return m_linetype.c_str(); }
    Acad::ErrorStatus setLinetype(const ACHAR* name, bool doSubents = true);
    double linetypeScale() const { return m_ltScale; }
    Acad::ErrorStatus setLinetypeScale(double s, bool doSubents = true);
    AcDb::LineWeight lineWeight() const { return m_lineWeight; }
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight w, bool doSubents = true);
    AcDb::Visibility visibility() const { return m_visibility; }
    Acad::ErrorStatus setVisibility(AcDb::Visibility v, bool doSubents = true);
    // Takes layer, colour, line type, scale, weight and visibility of another entity.
    Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* other, bool doSubents = true);
    // Takes the database's current layer, colour, line type and scale.
    void setDatabaseDefaults(AcDbDatabase* db = nullptr);
    // The colour it is drawn with where it is drawn now (AcGiTraits.h): by layer its layer's, by
    // block inside a block the reference's; a palette index, or above 255 a true colour.
    int effectiveColorIndex() const;

    virtual Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const;
    virtual Acad::ErrorStatus transformBy(const AcGeMatrix3d& m);
    // A transformed copy; the default clones and transforms.
    virtual Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& m, AcDbEntity*& copy) const;
    // Intersection points with another entity, in world coordinates, projected on XY.
    virtual Acad::ErrorStatus intersectWith(const AcDbEntity* other, AcDb::Intersect type,
                                            AcGePoint3dArray& points) const;
    // Simpler entities this one breaks into; the caller owns them.
    virtual Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const;
    virtual void draw(AcGiPrimitives& gi) const;
    // The planar pieces of the entity's outline, what intersections and selection work on.
    virtual void segments(std::vector<acge::Seg>& out) const;
    Acad::ErrorStatus highlight() const;
    Acad::ErrorStatus unhighlight() const;
    bool isHighlighted() const { return m_highlighted; }
    // The drawing format's type name ("LINE", "LWPOLYLINE" ...).
    virtual const char* dxfTypeName() const;
    // Grips: the points a user drags, in the order their indices number them (snap modes and
    // geometry ids may stay empty). Entities without grips answer eNotApplicable.
    virtual Acad::ErrorStatus getGripPoints(AcGePoint3dArray& grips, AcDbIntArray& osnapModes,
                                            AcDbIntArray& geomIds) const;
    // Drags the grips of those indices by the offset.
    virtual Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
    // What LIST prints of the entity's own data after the host's common lines.
    virtual std::string listText() const { return {}; }


protected:
    AcDbEntity() = default;

private:
    std::string m_layer = "0";
    AcCmColor m_color;
    std::string m_linetype = "ByLayer";
    double m_ltScale = 1;
    AcDb::LineWeight m_lineWeight = AcDb::kLnWtByLayer;
    AcDb::Visibility m_visibility = AcDb::kVisible;
    mutable bool m_highlighted = false;
};

class AcDbCurve : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(AcDbCurve)
    virtual bool isClosed() const { return false; }
    virtual bool isPeriodic() const { return false; }
    virtual Acad::ErrorStatus getStartParam(double& p) const;
    virtual Acad::ErrorStatus getEndParam(double& p) const;
    virtual Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& p) const;
    virtual Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& p, double& param) const;
    virtual Acad::ErrorStatus getDistAtParam(double param, double& dist) const;
    virtual Acad::ErrorStatus getParamAtDist(double dist, double& param) const;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& p) const;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& p) const;
    Acad::ErrorStatus getDistAtPoint(const AcGePoint3d& p, double& dist) const;
    Acad::ErrorStatus getPointAtDist(double dist, AcGePoint3d& p) const;
    Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& d) const;
    Acad::ErrorStatus getFirstDeriv(const AcGePoint3d& p, AcGeVector3d& d) const;
    virtual Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& given, AcGePoint3d& closest,
                                                bool extend = false) const;
    // Offset curves on the right of the curve's direction for d > 0 (outwards on a circle and on
    // a counter-clockwise arc); the caller owns them.
    virtual Acad::ErrorStatus getOffsetCurves(double d, AcDbVoidPtrArray& curves) const;
    // Pieces between the parameters, in order; the caller owns them.
    virtual Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const;
    Acad::ErrorStatus getSplitCurves(const AcGePoint3dArray& points, AcDbVoidPtrArray& curves) const;
    // Area enclosed by a closed curve (a curve's ends joined when it is open).
    virtual Acad::ErrorStatus getArea(double& area) const;
    double length() const;
    // Lengthens the curve at one end to a point on its extension: a line along its line, an arc
    // on its circle, a polyline along its end segment (straight or arc). eInvalidInput for a point
    // off the extension or one that would shorten the curve, eNotApplicable for a closed curve or
    // a kind the host does not extend.
    Acad::ErrorStatus extend(bool extendStart, const AcGePoint3d& toPoint);

protected:
    AcDbCurve() = default;
    // Maps a parameter to a segment index and the fraction along it; curves with their own
    // parameters (line, arc, circle) override the three parameter functions.
    virtual double z() const { return 0; }
};

class AcDbLine : public AcDbCurve {
public:
    ACDB_DECLARE_MEMBERS(AcDbLine)
    AcDbLine() = default;
    AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : m_start(start), m_end(end) {}
    AcGePoint3d startPoint() const { return m_start; }
    AcGePoint3d endPoint() const { return m_end; }
    Acad::ErrorStatus setStartPoint(const AcGePoint3d& p);
    Acad::ErrorStatus setEndPoint(const AcGePoint3d& p);
    AcGeVector3d normal() const { return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double thickness() const { return m_thickness; }
    Acad::ErrorStatus setThickness(double t);
    AcGeVector3d delta() const { return m_end - m_start; }
    double angle() const;  // of the line on XY from the X axis, [0, 2π)

    Acad::ErrorStatus getStartParam(double& p) const override;
    Acad::ErrorStatus getEndParam(double& p) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& p) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& p, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getOffsetCurves(double d, AcDbVoidPtrArray& curves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    void draw(AcGiPrimitives& gi) const override;
    const char* dxfTypeName() const override { return "LINE"; }

private:
    AcGePoint3d m_start, m_end;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    double m_thickness = 0;
};

class AcDbRay : public AcDbCurve {
public:
    ACDB_DECLARE_MEMBERS(AcDbRay)
    // To the edge of the view.
    void draw(AcGiPrimitives& gi) const override;
    AcGePoint3d basePoint() const { return m_base; }
    Acad::ErrorStatus setBasePoint(const AcGePoint3d& p);
    AcGeVector3d unitDir() const { return m_dir; }
    Acad::ErrorStatus setUnitDir(const AcGeVector3d& v);
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    const char* dxfTypeName() const override { return "RAY"; }

private:
    AcGePoint3d m_base;
    AcGeVector3d m_dir = AcGeVector3d::kXAxis;
};

class AcDbCircle : public AcDbCurve {
public:
    ACDB_DECLARE_MEMBERS(AcDbCircle)
    AcDbCircle() = default;
    AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
        : m_center(center), m_normal(normal.normal()), m_radius(radius) {}
    AcGePoint3d center() const { return m_center; }
    Acad::ErrorStatus setCenter(const AcGePoint3d& p);
    double radius() const { return m_radius; }
    Acad::ErrorStatus setRadius(double r);  // eInvalidInput for r ≤ 0
    AcGeVector3d normal() const { return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double diameter() const { return 2 * m_radius; }
    double circumference() const { return acge::k2Pi * m_radius; }

    bool isClosed() const override { return true; }
    bool isPeriodic() const override { return true; }
    Acad::ErrorStatus getStartParam(double& p) const override;
    Acad::ErrorStatus getEndParam(double& p) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& p) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& p, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getOffsetCurves(double d, AcDbVoidPtrArray& curves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const override;
    Acad::ErrorStatus getArea(double& area) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    // Under a map that scales one way more than another: the ellipse it makes of the circle.
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& m, AcDbEntity*& copy) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    const char* dxfTypeName() const override { return "CIRCLE"; }

private:
    AcGePoint3d m_center;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    double m_radius = 1;
};

// Angles run counter-clockwise about the normal from start to end.
class AcDbArc : public AcDbCurve {
public:
    ACDB_DECLARE_MEMBERS(AcDbArc)
    AcDbArc() = default;
    AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
        : m_center(center), m_radius(radius), m_start(acge::normalizeAngle(startAngle)),
          m_end(acge::normalizeAngle(endAngle)) {}
    AcGePoint3d center() const { return m_center; }
    Acad::ErrorStatus setCenter(const AcGePoint3d& p);
    double radius() const { return m_radius; }
    Acad::ErrorStatus setRadius(double r);
    double startAngle() const { return m_start; }
    Acad::ErrorStatus setStartAngle(double a);
    double endAngle() const { return m_end; }
    Acad::ErrorStatus setEndAngle(double a);
    AcGeVector3d normal() const { return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double totalAngle() const;

    Acad::ErrorStatus getStartParam(double& p) const override;
    Acad::ErrorStatus getEndParam(double& p) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& p) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& p, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getOffsetCurves(double d, AcDbVoidPtrArray& curves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    // Under a map that scales one way more than another: the elliptical arc it makes of the arc.
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& m, AcDbEntity*& copy) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    const char* dxfTypeName() const override { return "ARC"; }

private:
    AcGePoint3d m_center;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    double m_radius = 1, m_start = 0, m_end = acge::kPi;
};

// The light-weight polyline: planar vertices with bulges, at an elevation. Its parameter is the
// vertex index, fractions running along each segment (by angle on arc segments).
class AcDbPolyline : public AcDbCurve {
public:
    ACDB_DECLARE_MEMBERS(AcDbPolyline)
    AcDbPolyline() = default;
    explicit AcDbPolyline(unsigned int reserve) { m_v.reserve(reserve); }
    unsigned int numVerts() const { return (unsigned int)m_v.size(); }
    Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& p, double bulge = 0,
                                  double startWidth = 0, double endWidth = 0);
    Acad::ErrorStatus removeVertexAt(unsigned int index);
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& p) const;
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& p) const;
    Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& p);
    Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
    Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
    Acad::ErrorStatus setConstantWidth(double w);
    Acad::ErrorStatus getConstantWidth(double& w) const;
    AcDb::SegType segType(unsigned int index) const;
    Acad::ErrorStatus getLineSegAt(unsigned int index, AcGePoint3d& start, AcGePoint3d& end) const;
    Acad::ErrorStatus getArcSegAt(unsigned int index, AcGeCircArc3d& arc) const;
    void setClosed(bool closed);
    bool isClosed() const override { return m_closed; }
    bool isOnlyLines() const;
    double elevation() const { return m_elevation; }
    Acad::ErrorStatus setElevation(double e);
    AcGeVector3d normal() const { return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double thickness() const { return m_thickness; }
    Acad::ErrorStatus setThickness(double t);
    unsigned int numSegs() const;

    Acad::ErrorStatus getStartParam(double& p) const override;
    Acad::ErrorStatus getEndParam(double& p) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& p) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& p, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getOffsetCurves(double d, AcDbVoidPtrArray& curves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const override;
    Acad::ErrorStatus getArea(double& area) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    const char* dxfTypeName() const override { return "LWPOLYLINE"; }
    // Segments with a width are filled bands, as wide as their widths say from start to end.
    void draw(AcGiPrimitives& gi) const override;

    // Builds a polyline from joined segments (what offsets and splits give back).
    static AcDbPolyline* fromSegments(const std::vector<acge::Seg>& segs, bool closed, double elevation);

protected:
    double z() const override { return m_elevation; }

private:
    struct Vertex {
        AcGePoint2d p;
        double bulge = 0, w0 = 0, w1 = 0;
    };
    acge::Seg seg(unsigned int i) const;
    std::vector<Vertex> m_v;
    bool m_closed = false;
    double m_elevation = 0, m_thickness = 0, m_constantWidth = 0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};

class AcDbPoint : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(AcDbPoint)
    AcDbPoint() = default;
    explicit AcDbPoint(const AcGePoint3d& p) : m_pos(p) {}
    AcGePoint3d position() const { return m_pos; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
    void draw(AcGiPrimitives& gi) const override;
    const char* dxfTypeName() const override { return "POINT"; }

private:
    AcGePoint3d m_pos;
};

// Single-line text. The alignment point governs all but left-aligned text, whose insertion
// point governs; the host's metrics give its box.
class AcDbText : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(AcDbText)
    AcDbText() = default;
    AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style = AcDbObjectId(),
             double height = 0, double rotation = 0);
    AcGePoint3d position() const { return m_position; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    AcGePoint3d alignmentPoint() const { return m_alignment; }
    Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& p);
    bool isDefaultAlignment() const { return m_horz == AcDb::kTextLeft && m_vert == AcDb::kTextBase; }
    const ACHAR* textString() const { return m_text.c_str(); }
    Acad::ErrorStatus setTextString(const ACHAR* s);
    AcDbObjectId textStyle() const { return m_style; }
    Acad::ErrorStatus setTextStyle(const AcDbObjectId& style);
    double height() const { return m_height; }
    Acad::ErrorStatus setHeight(double h);  // eInvalidInput for h ≤ 0
    double rotation() const { return m_rotation; }
    Acad::ErrorStatus setRotation(double a);
    double widthFactor() const { return m_widthFactor; }
    Acad::ErrorStatus setWidthFactor(double w);
    double oblique() const { return m_oblique; }
    Acad::ErrorStatus setOblique(double a);
    AcDb::TextHorzMode horizontalMode() const { return m_horz; }
    Acad::ErrorStatus setHorizontalMode(AcDb::TextHorzMode m);
    AcDb::TextVertMode verticalMode() const { return m_vert; }
    Acad::ErrorStatus setVerticalMode(AcDb::TextVertMode m);
    AcGeVector3d normal() const { return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    bool isMirroredInX() const { return m_mirrorX; }
    Acad::ErrorStatus mirroredInX(bool m);
    // Recomputes the insertion point from the alignment point and the text's box; aligned and
    // fit texts take their direction, and their height or width factor, from their two points.
    Acad::ErrorStatus adjustAlignment(AcDbDatabase* db = nullptr);
    // The box of the string as shown relative to the insertion point, unrotated.
    void textBox(AcGePoint3d& lowerLeft, AcGePoint3d& upperRight) const;
    // Where the text stands by its justification, whatever the stored insertion point says:
    // the start of its baseline, the baseline's direction as drawn (mirrored texts run
    // backwards), the height and width factor (aligned and fit texts fill the span between
    // their two points) and the box's width.
    struct Placement {
        AcGePoint3d origin;
        AcGeVector3d dir;
        double height, widthFactor, width;
    };
    Placement placement() const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;
    void draw(AcGiPrimitives& gi) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    const char* dxfTypeName() const override { return "TEXT"; }

protected:
    std::string m_text;

private:
    AcGePoint3d m_position, m_alignment;
    AcDbObjectId m_style;
    double m_height = 2.5, m_rotation = 0, m_widthFactor = 1, m_oblique = 0;
    AcDb::TextHorzMode m_horz = AcDb::kTextLeft;
    AcDb::TextVertMode m_vert = AcDb::kTextBase;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    bool m_mirrorX = false;
};

class AcDbAttributeDefinition : public AcDbText {
public:
    ACDB_DECLARE_MEMBERS(AcDbAttributeDefinition)
    const ACHAR* tag() const { return m_tag.c_str(); }
    Acad::ErrorStatus setTag(const ACHAR* t);
    const ACHAR* prompt() const { return m_prompt.c_str(); }
    Acad::ErrorStatus setPrompt(const ACHAR* p);
    bool isInvisible() const { return m_invisible; }
    Acad::ErrorStatus setInvisible(bool v);
    bool isConstant() const { return m_constant; }
    Acad::ErrorStatus setConstant(bool v);
    const char* dxfTypeName() const override { return "ATTDEF"; }

private:
    std::string m_tag, m_prompt;
    bool m_invisible = false, m_constant = false;
};

class AcDbAttribute : public AcDbText {
public:
    ACDB_DECLARE_MEMBERS(AcDbAttribute)
    const ACHAR* tag() const { return m_tag.c_str(); }
    Acad::ErrorStatus setTag(const ACHAR* t);
    bool isInvisible() const { return m_invisible; }
    Acad::ErrorStatus setInvisible(bool v);
    // Takes tag, text and placement from a definition, transformed by the reference's matrix.
    Acad::ErrorStatus setAttributeFromBlock(const AcDbAttributeDefinition* def, const AcGeMatrix3d& blockTransform);
    const char* dxfTypeName() const override { return "ATTRIB"; }

private:
    std::string m_tag;
    bool m_invisible = false;
};

class AcDbObjectIterator {
public:
    explicit AcDbObjectIterator(AcDbObjectIdArray ids) : m_ids(std::move(ids)) {}
    void start() { m_i = 0; }
    bool done() const { return m_i >= m_ids.size(); }
    void step() { ++m_i; }
    AcDbObjectId objectId() const { return done() ? AcDbObjectId() : m_ids[m_i]; }

private:
    AcDbObjectIdArray m_ids;
    size_t m_i = 0;
};

class AcDbBlockReference : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(AcDbBlockReference)
    AcDbBlockReference() = default;
    AcDbBlockReference(const AcGePoint3d& position, const AcDbObjectId& block) : m_position(position), m_block(block) {}
    AcDbObjectId blockTableRecord() const { return m_block; }
    Acad::ErrorStatus setBlockTableRecord(const AcDbObjectId& block);
    AcGePoint3d position() const { return m_position; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    AcGeScale3d scaleFactors() const { return m_scale; }
    Acad::ErrorStatus setScaleFactors(const AcGeScale3d& s);  // eInvalidInput for a zero scale
    double rotation() const { return m_rotation; }
    Acad::ErrorStatus setRotation(double a);
    AcGeVector3d normal() const { return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    // Block coordinates to world: origin of the block moved to the position, scaled and rotated.
    AcGeMatrix3d blockTransform() const;
    Acad::ErrorStatus setBlockTransform(const AcGeMatrix3d& m);

    // The reference must be in a database and open for write; the attribute is owned by it and
    // left open for write.
    Acad::ErrorStatus appendAttribute(AcDbAttribute* attr);
    Acad::ErrorStatus appendAttribute(AcDbObjectId& id, AcDbAttribute* attr);
    AcDbObjectIterator* attributeIterator() const;
    const AcDbObjectIdArray& attributeIds() const { return m_attributes; }

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    // The copy comes with copies of the reference's attributes, transformed with it, which become
    // its own when it is appended to a block: a copy never shares the original's attributes.
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& m, AcDbEntity*& copy) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
    // The block's entities where the reference puts them; eNotApplicable, and none, when one of
    // them cannot be put there, so that the reference is not replaced by a part of its block.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;
    void draw(AcGiPrimitives& gi) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    const char* dxfTypeName() const override { return "INSERT"; }

private:
    friend class AcDbDatabase;
    friend struct ArxObjectAccess;
    AcGePoint3d m_position;
    AcDbObjectId m_block;
    AcGeScale3d m_scale;
    double m_rotation = 0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    AcDbObjectIdArray m_attributes;
    // Attributes of a copy not yet in a database (getTransformedCopy), appended with it.
    struct PendingAttributes {
        std::vector<std::unique_ptr<AcDbAttribute>> items;
        PendingAttributes() = default;
        PendingAttributes(const PendingAttributes& other);
        PendingAttributes& operator=(const PendingAttributes& other);
        PendingAttributes(PendingAttributes&&) = default;
        PendingAttributes& operator=(PendingAttributes&&) = default;
        ~PendingAttributes();
    };
    PendingAttributes m_pendingAttributes;
    friend class AcDbBlockTableRecord;
};

// Showing a block reference expands its block, and nested references can make what they show
// grow exponentially with the file (26 blocks each inserting the one before twice show 67
// million entities). Drawing, plotting, slides and the exact extents of a reference therefore
// count the entities that nested references expand (those of blocks inside blocks) against a
// budget for the whole operation; a reference's own block is not counted, so a flat drawing
// shows all it holds, however many references it has. What lies beyond the budget is left
// out, and the operation can tell. A budget opened while another is open shares it.
class ArxShowBudget {
public:
    static constexpr size_t kDefault = 250000;
    explicit ArxShowBudget(size_t entities = kDefault);
    ~ArxShowBudget();
    ArxShowBudget(const ArxShowBudget&) = delete;
    ArxShowBudget& operator=(const ArxShowBudget&) = delete;
    // Takes one entity from the budget; false once it is spent.
    bool take();
    bool exceeded() const;
    size_t limit() const;
    // What a user is told when a drawing was shown only in part.
    static std::string message(size_t limit);
    struct State;

private:
    State* m_state;
    bool m_owner;
};

// Paragraph text. The box width 0 means no wrapping; the contents keep their format codes.
class AcDbMText : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(AcDbMText)
    enum AttachmentPoint {
        kTopLeft = 1, kTopCenter, kTopRight, kMiddleLeft, kMiddleCenter, kMiddleRight,
        kBottomLeft, kBottomCenter, kBottomRight
    };
    AcGePoint3d location() const { return m_location; }
    Acad::ErrorStatus setLocation(const AcGePoint3d& p);
    const ACHAR* contents() const { return m_contents.c_str(); }
    Acad::ErrorStatus setContents(const ACHAR* s);
    // The contents with the format codes taken out, paragraphs as line ends and tabs as tabs
    // ("^I" of drawing files included).
    std::string text() const;
    // How a stretch of the text is drawn, as its format codes say: its height (\H, in drawing
    // units), its colour (\C an index, 0 by block and 256 by layer; \c a true colour; the
    // text's own where none is given) and lines under and over it (\L \l, \O \o). Braces end
    // what the codes inside them set.
    struct Format {
        double height = 0;
        bool ownColor = true;
        AcCmColor color;
        bool underline = false, overline = false;
        bool operator==(const Format&) const = default;
    };
    // The text as drawn: its paragraphs wrapped at the width (where it has one) as CAD wraps
    // them, between words and around wide (CJK) characters, a word wider than the width on a
    // line of its own; each line cut at its tabs, and where its format changes, into pieces at
    // the tab stops (the paragraph's own, then every 4 text heights). Pieces start `x` from the
    // line's left edge, in drawing units; a line is as wide as its last piece reaches and as
    // high as its highest piece, and the next line's top is 5/3 of that (times the spacing
    // factor) below its own.
    struct Piece {
        double x = 0;
        std::string text;
        Format format;
    };
    struct Line {
        std::vector<Piece> pieces;
        double width = 0, height = 0;
    };
    std::vector<Line> layout() const;
    double textHeight() const { return m_height; }
    Acad::ErrorStatus setTextHeight(double h);
    double width() const { return m_width; }
    Acad::ErrorStatus setWidth(double w);
    double rotation() const { return m_rotation; }
    Acad::ErrorStatus setRotation(double a);
    AcDbObjectId textStyle() const { return m_style; }
    Acad::ErrorStatus setTextStyle(const AcDbObjectId& s);
    AttachmentPoint attachment() const { return m_attach; }
    Acad::ErrorStatus setAttachment(AttachmentPoint a);
    double lineSpacingFactor() const { return m_spacing; }
    Acad::ErrorStatus setLineSpacingFactor(double f);
    AcGeVector3d normal() const { return m_normal; }
    AcGeVector3d direction() const;
    // Size of the laid-out text.
    double actualHeight() const;
    double actualWidth() const;
    // The corners of the text's box: top left, top right, bottom left, bottom right (the box
    // is as wide as the text's width, or as its text where the width is 0).
    void getBoundingPoints(AcGePoint3dArray& points) const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;
    void draw(AcGiPrimitives& gi) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    const char* dxfTypeName() const override { return "MTEXT"; }

private:
    // Each paragraph's text, its stretches of one format (their texts make up the text) and
    // its tab stops (in text heights).
    struct Run {
        std::string text;
        Format format;
    };
    struct Paragraph {
        std::string text;
        std::vector<Run> runs;
        std::vector<double> tabs;
    };
    std::vector<Paragraph> paragraphs() const;
    AcGePoint3d m_location;
    std::string m_contents;
    double m_height = 2.5, m_width = 0, m_rotation = 0, m_spacing = 1;
    AcDbObjectId m_style;
    AttachmentPoint m_attach = kTopLeft;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};

// Hatch: a pattern (or solid fill) inside loops of polyline outlines. The pattern is drawn from
// its lines as the drawing holds them: each line family at its angle through its base point,
// repeated at its offset, dashed as its dashes say, already at the hatch's scale and angle.
// Setting a predefined pattern by name takes its lines from the host's pattern file
// (Support/acadiso.pat) at the hatch's scale and angle; a user-defined pattern is lines at the
// pattern angle and spacing, crossed at 90° when doubled. Islands follow the hatch style:
// normal hatches alternate inward from the outer loop, outer ones fill only the outermost
// area, ignore fills the outer loop whole. A gradient runs from its first colour to its second
// across the area at its angle (one of one colour toward white).
class AcDbHatch : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(AcDbHatch)
    enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
    enum HatchLoopType { kDefault = 0, kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8, kOutermost = 0x10 };
    enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };
    enum HatchObjectType { kHatchObject = 0, kGradientObject = 1 };
    // One line family of a pattern: angle in radians, the base point one line passes through,
    // the offset from one line to the next, and the dashes in drawing units (positive a dash,
    // negative a gap, 0 a dot; none for a solid line).
    struct PatternLine {
        double angle = 0;
        AcGePoint2d base;
        AcGeVector2d offset;
        std::vector<double> dashes;
    };
    // A predefined or custom name found in the pattern file takes its lines from there; other
    // names keep the lines the hatch has.
    Acad::ErrorStatus setPattern(HatchPatternType type, const ACHAR* name);
    const ACHAR* patternName() const { return m_pattern.c_str(); }
    HatchPatternType patternType() const { return m_patternType; }
    bool isSolidFill() const { return m_pattern == "SOLID"; }
    double patternScale() const { return m_scale; }
    // Scale and angle remake a predefined pattern's lines from the pattern file and a user-defined
    // pattern's from its spacing; lines that came from elsewhere are scaled or turned about the
    // origin.
    Acad::ErrorStatus setPatternScale(double s);
    double patternAngle() const { return m_angle; }
    Acad::ErrorStatus setPatternAngle(double a);
    double patternSpace() const { return m_space; }
    Acad::ErrorStatus setPatternSpace(double space);  // eInvalidInput unless positive
    bool patternDouble() const { return m_double; }
    Acad::ErrorStatus setPatternDouble(bool on);
    int numPatternDefinitions() const { return (int)m_lines.size(); }
    Acad::ErrorStatus getPatternDefinitionAt(int index, double& angle, double& baseX, double& baseY, double& offsetX,
                                             double& offsetY, AcGeDoubleArray& dashes) const;
    const std::vector<PatternLine>& patternLines() const { return m_lines; }
    // The lines as a drawing file gives them; eInvalidInput for more than 1000 families or 100
    // dashes in one, or values that are not finite.
    Acad::ErrorStatus setPatternLines(const std::vector<PatternLine>& lines);
    HatchStyle hatchStyle() const { return m_style; }
    Acad::ErrorStatus setHatchStyle(HatchStyle style);
    HatchObjectType hatchObjectType() const { return m_objectType; }
    Acad::ErrorStatus setHatchObjectType(HatchObjectType type);
    bool isGradient() const { return m_objectType == kGradientObject; }
    const ACHAR* gradientName() const { return m_gradientName.c_str(); }
    Acad::ErrorStatus setGradient(const ACHAR* name);
    const std::vector<AcCmColor>& gradientColors() const { return m_gradientColors; }
    Acad::ErrorStatus setGradientColors(const std::vector<AcCmColor>& colors);
    double gradientAngle() const { return m_gradientAngle; }
    Acad::ErrorStatus setGradientAngle(double a);
    bool associative() const { return m_associative; }
    Acad::ErrorStatus setAssociative(bool a);
    double elevation() const { return m_elevation; }
    Acad::ErrorStatus setElevation(double e);
    // A loop as vertices with bulges (closed).
    Acad::ErrorStatus appendLoop(int loopType, const AcGePoint2dArray& vertices, const AcGeDoubleArray& bulges);
    // A loop taken from closed curves by their ids (circles, arcs closed by chords, polylines).
    Acad::ErrorStatus appendLoop(int loopType, const AcDbObjectIdArray& ids);
    int numLoops() const { return (int)m_loops.size(); }
    Acad::ErrorStatus getLoopAt(int index, int& loopType, AcGePoint2dArray& vertices, AcGeDoubleArray& bulges) const;
    Acad::ErrorStatus removeLoopAt(int index);
    Acad::ErrorStatus evaluateHatch(bool underEstimate = false);
    double area() const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    // The fill or the pattern's lines inside the loops the style hatches, in the hatch's colour;
    // the boundary itself only where there is neither (an unknown pattern without lines).
    void draw(AcGiPrimitives& gi) const override;
    const char* dxfTypeName() const override { return "HATCH"; }

private:
    struct Loop {
        int type = kDefault;
        AcGePoint2dArray v;
        AcGeDoubleArray b;
    };
    void remakeLines();
    std::vector<Loop> m_loops;
    std::string m_pattern = "SOLID";
    HatchPatternType m_patternType = kPreDefined;
    double m_scale = 1, m_angle = 0, m_elevation = 0, m_space = 1;
    bool m_associative = false, m_double = false;
    bool m_linesFromFile = false;  // the pattern file's lines: remade at a new scale or angle
    std::vector<PatternLine> m_lines;
    HatchStyle m_style = kNormal;
    HatchObjectType m_objectType = kHatchObject;
    std::string m_gradientName;
    std::vector<AcCmColor> m_gradientColors;
    double m_gradientAngle = 0;
};

// The host's hatch patterns (Support/acadiso.pat): the names it defines, in the file's order,
// and one pattern's lines at scale 1 and angle 0; false for a name it does not define.
std::vector<std::string> arxHatchPatternNames();
bool arxHatchPatternLines(const std::string& name, std::vector<AcDbHatch::PatternLine>& lines);
// Reads pattern definitions in the .pat form ("*NAME, description" then "angle, x, y, dx, dy
// [, dashes]" lines), names in upper case; false with why for a definition it cannot read.
bool arxParsePatternFile(const std::string& text, std::vector<std::pair<std::string, std::vector<AcDbHatch::PatternLine>>>& out,
                         std::string* why = nullptr);

// Dimensions. The text shows the measurement unless a text is set ("<>" in it stands for the
// measurement); vertical text placement (DIMTAD) may be overridden per dimension.
class AcDbDimension : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbDimension)
    const ACHAR* dimensionText() const { return m_text.c_str(); }
    Acad::ErrorStatus setDimensionText(const ACHAR* text);
    AcGePoint3d textPosition() const;
    Acad::ErrorStatus setTextPosition(const AcGePoint3d& p);
    bool isUsingDefaultTextPosition() const { return !m_userText; }
    Acad::ErrorStatus useDefaultTextPosition();
    // A text placed by default but standing where the drawing's file put it (its middle point,
    // as the program that made it placed it): held there, and moved with the dimension, while
    // the dimension's points change only with it; its picture drawn anew puts the text there.
    // Any other change of its points lets the host place the text again.
    Acad::ErrorStatus holdTextPosition(const AcGePoint3d& p);
    bool heldTextPosition(AcGePoint3d& at) const;
    // The held text moved by the transform the dimension's points have just been moved by.
    void moveHeldText(const AcGeMatrix3d& m);
    AcDbObjectId dimensionStyle() const { return m_style; }
    Acad::ErrorStatus setDimensionStyle(const AcDbObjectId& style);
    double horizontalRotation() const { return m_horizontal; }
    Acad::ErrorStatus setHorizontalRotation(double a);
    double textRotation() const { return m_textRotation; }
    Acad::ErrorStatus setTextRotation(double a);
    // The style's variables as this dimension uses them: its style's (the drawing's current
    // style when it has none), each overridden here taking the value given here.
    ArxDimVars dimVars() const;
    // Overrides by the variable's name ("DIMLFAC"): eInvalidInput for a name that is no
    // dimension variable or a value of the wrong kind.
    Acad::ErrorStatus setDimVarOverride(const std::string& name, const resbuf& value);
    bool hasDimVarOverride(const std::string& name) const;
    // Every override in the order given, as drawing files hold them; set replaces them all.
    const std::vector<ArxDimOverride>& dimVarOverrides() const { return m_overrides; }
    Acad::ErrorStatus setDimVarOverrides(const std::vector<ArxDimOverride>& overrides);
    // DIMTAD: the style's value unless overridden here.
    int dimtad() const;
    Acad::ErrorStatus setDimtad(int v);
    bool hasDimtadOverride() const { return hasDimVarOverride("DIMTAD"); }
    // DIMTXT (text height) and DIMTXSTY (text style): the style's values unless overridden here.
    double dimtxt() const;
    Acad::ErrorStatus setDimtxt(double height);
    bool hasDimtxtOverride() const { return hasDimVarOverride("DIMTXT"); }
    AcDbObjectId dimtxsty() const;
    Acad::ErrorStatus setDimtxsty(const AcDbObjectId& textStyle);
    bool hasDimtxstyOverride() const { return hasDimVarOverride("DIMTXSTY"); }
    virtual Acad::ErrorStatus measurement(double& value) const = 0;
    // The text as shown: the set text with "<>" replaced, or the measurement alone (see
    // AcDimensionFormat.h: DIMLFAC, DIMRND, the units of DIMLUNIT to DIMDEC places, zeros as
    // DIMZIN says, DIMPOST around it).
    std::string formattedMeasurement() const;
    // Extension-line origins and the dimension-line point of linear dimensions; of the other
    // kinds the points their measurement runs between and where their dimension line lies
    // (each kind says which).
    virtual AcGePoint3d xLine1Point() const = 0;
    virtual AcGePoint3d xLine2Point() const = 0;
    virtual AcGePoint3d dimLinePoint() const = 0;
    // The block the drawing file gave the dimension its picture in (its lines, arrows and text
    // as the program that made it drew them), while the dimension is as read (isAsRead); null
    // once it was changed, and for a dimension made in the host: its picture is then made from
    // the dimension, and saving writes that as its block.
    AcDbObjectId dimBlockId() const;
    // The block as read, whatever happened to the dimension since (what saving replaces).
    AcDbObjectId dimBlockIdAsRead() const { return m_block; }
    Acad::ErrorStatus setDimBlockId(const AcDbObjectId& block);
    // True for the kinds that measure an angle (in radians): their text shows degrees.
    virtual bool measuresAngle() const { return false; }
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    void draw(AcGiPrimitives& gi) const override;
    const char* dxfTypeName() const override { return "DIMENSION"; }

protected:
    AcDbDimension() = default;
    // The dimension line's direction.
    virtual AcGeVector3d direction() const = 0;
    const AcDbDimStyleTableRecord* style() const;
    std::string m_text;
    AcGePoint3d m_textPos;
    bool m_userText = false;
    bool m_heldText = false;
    AcGePoint3d m_heldFor[3];  // the points the held text stands for
    AcDbObjectId m_style;
    double m_horizontal = 0, m_textRotation = 0;
    std::vector<ArxDimOverride> m_overrides;
    AcDbObjectId m_block;
};

class AcDbRotatedDimension : public AcDbDimension {
public:
    ACDB_DECLARE_MEMBERS(AcDbRotatedDimension)
    AcDbRotatedDimension() = default;
    AcDbRotatedDimension(double rotation, const AcGePoint3d& x1, const AcGePoint3d& x2, const AcGePoint3d& dimLine,
                         const ACHAR* text = nullptr, AcDbObjectId style = AcDbObjectId());
    double rotation() const { return m_rotation; }
    Acad::ErrorStatus setRotation(double a);
    AcGePoint3d xLine1Point() const override { return m_x1; }
    AcGePoint3d xLine2Point() const override { return m_x2; }
    AcGePoint3d dimLinePoint() const override { return m_dim; }
    Acad::ErrorStatus setXLine1Point(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine2Point(const AcGePoint3d& p);
    Acad::ErrorStatus setDimLinePoint(const AcGePoint3d& p);
    Acad::ErrorStatus measurement(double& value) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;

protected:
    AcGeVector3d direction() const override;

private:
    double m_rotation = 0;
    AcGePoint3d m_x1, m_x2, m_dim;
};

class AcDbAlignedDimension : public AcDbDimension {
public:
    ACDB_DECLARE_MEMBERS(AcDbAlignedDimension)
    AcDbAlignedDimension() = default;
    AcDbAlignedDimension(const AcGePoint3d& x1, const AcGePoint3d& x2, const AcGePoint3d& dimLine,
                         const ACHAR* text = nullptr, AcDbObjectId style = AcDbObjectId());
    AcGePoint3d xLine1Point() const override { return m_x1; }
    AcGePoint3d xLine2Point() const override { return m_x2; }
    AcGePoint3d dimLinePoint() const override { return m_dim; }
    Acad::ErrorStatus setXLine1Point(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine2Point(const AcGePoint3d& p);
    Acad::ErrorStatus setDimLinePoint(const AcGePoint3d& p);
    Acad::ErrorStatus measurement(double& value) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;

protected:
    AcGeVector3d direction() const override;

private:
    AcGePoint3d m_x1, m_x2, m_dim;
};

// Radius: from the centre of a circle or arc to the point of the curve the dimension line
// reaches (xLine1Point the centre, xLine2Point and dimLinePoint the chord point).
class AcDbRadialDimension : public AcDbDimension {
public:
    ACDB_DECLARE_MEMBERS(AcDbRadialDimension)
    AcDbRadialDimension() = default;
    AcDbRadialDimension(const AcGePoint3d& center, const AcGePoint3d& chordPoint, double leaderLength,
                        const ACHAR* text = nullptr, AcDbObjectId style = AcDbObjectId());
    AcGePoint3d center() const { return m_center; }
    Acad::ErrorStatus setCenter(const AcGePoint3d& p);
    AcGePoint3d chordPoint() const { return m_chord; }
    Acad::ErrorStatus setChordPoint(const AcGePoint3d& p);
    double leaderLength() const { return m_leader; }
    Acad::ErrorStatus setLeaderLength(double length);
    AcGePoint3d xLine1Point() const override { return m_center; }
    AcGePoint3d xLine2Point() const override { return m_chord; }
    AcGePoint3d dimLinePoint() const override { return m_chord; }
    Acad::ErrorStatus measurement(double& value) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;

protected:
    AcGeVector3d direction() const override;

private:
    AcGePoint3d m_center, m_chord;
    double m_leader = 0;
};

// Diameter: between two opposite points of a circle (xLine1Point the far chord point,
// xLine2Point and dimLinePoint the chord point).
class AcDbDiametricDimension : public AcDbDimension {
public:
    ACDB_DECLARE_MEMBERS(AcDbDiametricDimension)
    AcDbDiametricDimension() = default;
    AcDbDiametricDimension(const AcGePoint3d& chordPoint, const AcGePoint3d& farChordPoint, double leaderLength,
                           const ACHAR* text = nullptr, AcDbObjectId style = AcDbObjectId());
    AcGePoint3d chordPoint() const { return m_chord; }
    Acad::ErrorStatus setChordPoint(const AcGePoint3d& p);
    AcGePoint3d farChordPoint() const { return m_far; }
    Acad::ErrorStatus setFarChordPoint(const AcGePoint3d& p);
    double leaderLength() const { return m_leader; }
    Acad::ErrorStatus setLeaderLength(double length);
    AcGePoint3d xLine1Point() const override { return m_far; }
    AcGePoint3d xLine2Point() const override { return m_chord; }
    AcGePoint3d dimLinePoint() const override { return m_chord; }
    Acad::ErrorStatus measurement(double& value) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;

protected:
    AcGeVector3d direction() const override;

private:
    AcGePoint3d m_chord, m_far;
    double m_leader = 0;
};

// The angle between two lines, each given by two points; the arc point places the dimension
// arc and picks which of the angles the lines make (xLine1Point and xLine2Point the lines'
// second points, dimLinePoint the arc point).
class AcDb2LineAngularDimension : public AcDbDimension {
public:
    ACDB_DECLARE_MEMBERS(AcDb2LineAngularDimension)
    AcDb2LineAngularDimension() = default;
    AcDb2LineAngularDimension(const AcGePoint3d& xLine1Start, const AcGePoint3d& xLine1End,
                              const AcGePoint3d& xLine2Start, const AcGePoint3d& xLine2End,
                              const AcGePoint3d& arcPoint, const ACHAR* text = nullptr,
                              AcDbObjectId style = AcDbObjectId());
    AcGePoint3d xLine1Start() const { return m_s1; }
    AcGePoint3d xLine1End() const { return m_e1; }
    AcGePoint3d xLine2Start() const { return m_s2; }
    AcGePoint3d xLine2End() const { return m_e2; }
    AcGePoint3d arcPoint() const { return m_arc; }
    Acad::ErrorStatus setXLine1Start(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine1End(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine2Start(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine2End(const AcGePoint3d& p);
    Acad::ErrorStatus setArcPoint(const AcGePoint3d& p);
    // Where the lines meet, extended where they do not reach each other; false for parallel lines.
    bool vertex(AcGePoint3d& p) const;
    // Of the four angles the lines make at the vertex, the one the arc point lies in: from the
    // ray at `start` counter-clockwise by `sweep`, the ray at start being the first line's or
    // the second's. False for parallel lines.
    bool arcSweep(double& start, double& sweep, bool& firstLineStarts) const;
    AcGePoint3d xLine1Point() const override { return m_e1; }
    AcGePoint3d xLine2Point() const override { return m_e2; }
    AcGePoint3d dimLinePoint() const override { return m_arc; }
    Acad::ErrorStatus measurement(double& value) const override;
    bool measuresAngle() const override { return true; }
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;

protected:
    AcGeVector3d direction() const override;

private:
    AcGePoint3d m_s1, m_e1, m_s2, m_e2, m_arc;
};

// The angle at a vertex between two points, measured on the side of the arc point
// (xLine1Point and xLine2Point the two points, dimLinePoint the arc point).
class AcDb3PointAngularDimension : public AcDbDimension {
public:
    ACDB_DECLARE_MEMBERS(AcDb3PointAngularDimension)
    AcDb3PointAngularDimension() = default;
    AcDb3PointAngularDimension(const AcGePoint3d& centerPoint, const AcGePoint3d& xLine1Point,
                               const AcGePoint3d& xLine2Point, const AcGePoint3d& arcPoint,
                               const ACHAR* text = nullptr, AcDbObjectId style = AcDbObjectId());
    AcGePoint3d centerPoint() const { return m_center; }
    Acad::ErrorStatus setCenterPoint(const AcGePoint3d& p);
    AcGePoint3d arcPoint() const { return m_arc; }
    Acad::ErrorStatus setArcPoint(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine1Point(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine2Point(const AcGePoint3d& p);
    AcGePoint3d xLine1Point() const override { return m_x1; }
    AcGePoint3d xLine2Point() const override { return m_x2; }
    AcGePoint3d dimLinePoint() const override { return m_arc; }
    Acad::ErrorStatus measurement(double& value) const override;
    bool measuresAngle() const override { return true; }
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;

protected:
    AcGeVector3d direction() const override;

private:
    AcGePoint3d m_center, m_x1, m_x2, m_arc;
};

// The X or Y distance of a feature from the origin of the coordinates (xLine1Point the
// origin, xLine2Point the feature, dimLinePoint the end of the leader).
class AcDbOrdinateDimension : public AcDbDimension {
public:
    ACDB_DECLARE_MEMBERS(AcDbOrdinateDimension)
    AcDbOrdinateDimension() = default;
    AcDbOrdinateDimension(bool useXAxis, const AcGePoint3d& definingPoint, const AcGePoint3d& leaderEndPoint,
                          const ACHAR* text = nullptr, AcDbObjectId style = AcDbObjectId());
    bool isUsingXAxis() const { return m_xAxis; }
    bool isUsingYAxis() const { return !m_xAxis; }
    Acad::ErrorStatus useXAxis();
    Acad::ErrorStatus useYAxis();
    AcGePoint3d origin() const { return m_origin; }
    Acad::ErrorStatus setOrigin(const AcGePoint3d& p);
    AcGePoint3d definingPoint() const { return m_feature; }
    Acad::ErrorStatus setDefiningPoint(const AcGePoint3d& p);
    AcGePoint3d leaderEndPoint() const { return m_leaderEnd; }
    Acad::ErrorStatus setLeaderEndPoint(const AcGePoint3d& p);
    AcGePoint3d xLine1Point() const override { return m_origin; }
    AcGePoint3d xLine2Point() const override { return m_feature; }
    AcGePoint3d dimLinePoint() const override { return m_leaderEnd; }
    Acad::ErrorStatus measurement(double& value) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;

protected:
    AcGeVector3d direction() const override;

private:
    bool m_xAxis = true;
    AcGePoint3d m_origin, m_feature, m_leaderEnd;
};

// The length of an arc between two of its points (xLine1Point and xLine2Point), the dimension
// arc through the arc point; partial when it measures part of the arc, with an optional leader.
class AcDbArcDimension : public AcDbDimension {
public:
    ACDB_DECLARE_MEMBERS(AcDbArcDimension)
    AcDbArcDimension() = default;
    AcDbArcDimension(const AcGePoint3d& centerPoint, const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                     const AcGePoint3d& arcPoint, const ACHAR* text = nullptr, AcDbObjectId style = AcDbObjectId());
    AcGePoint3d centerPoint() const { return m_center; }
    Acad::ErrorStatus setCenterPoint(const AcGePoint3d& p);
    AcGePoint3d arcPoint() const { return m_arc; }
    Acad::ErrorStatus setArcPoint(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine1Point(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine2Point(const AcGePoint3d& p);
    bool isPartial() const { return m_partial; }
    Acad::ErrorStatus setIsPartial(bool partial);
    bool hasLeader() const { return m_hasLeader; }
    Acad::ErrorStatus setHasLeader(bool leader);
    AcGePoint3d leader1Point() const { return m_leader1; }
    AcGePoint3d leader2Point() const { return m_leader2; }
    Acad::ErrorStatus setLeader1Point(const AcGePoint3d& p);
    Acad::ErrorStatus setLeader2Point(const AcGePoint3d& p);
    // The measured part of the arc by its angles about the centre (radians, as the file gives them).
    double arcStartParam() const { return m_start; }
    double arcEndParam() const { return m_end; }
    Acad::ErrorStatus setArcStartParam(double a);
    Acad::ErrorStatus setArcEndParam(double a);
    AcGePoint3d xLine1Point() const override { return m_x1; }
    AcGePoint3d xLine2Point() const override { return m_x2; }
    AcGePoint3d dimLinePoint() const override { return m_arc; }
    Acad::ErrorStatus measurement(double& value) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;
    const char* dxfTypeName() const override { return "ARC_DIMENSION"; }

protected:
    AcGeVector3d direction() const override;

private:
    AcGePoint3d m_center, m_x1, m_x2, m_arc, m_leader1, m_leader2;
    bool m_partial = false, m_hasLeader = false;
    double m_start = 0, m_end = 0;
};

// A viewport of a layout: a window of the sheet (its centre, width and height in sheet units)
// showing model space about a view centre, a view height of model space filling the window's
// height, turned by the twist. Layers can be frozen in it alone. The number orders the viewports
// of a layout: number 1 is the layout's own sheet view, not a window on model space.
class AcDbViewport : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(AcDbViewport)
    AcDbViewport() = default;
    AcGePoint3d centerPoint() const { return m_center; }
    Acad::ErrorStatus setCenterPoint(const AcGePoint3d& p);
    double width() const { return m_width; }
    Acad::ErrorStatus setWidth(double w);  // eInvalidInput for w ≤ 0
    double height() const { return m_height; }
    Acad::ErrorStatus setHeight(double h);
    AcGePoint2d viewCenter() const { return m_viewCenter; }
    Acad::ErrorStatus setViewCenter(const AcGePoint2d& p);
    double viewHeight() const { return m_viewHeight; }
    Acad::ErrorStatus setViewHeight(double h);
    double twistAngle() const { return m_twist; }
    Acad::ErrorStatus setTwistAngle(double a);
    AcGeVector3d viewDirection() const { return m_direction; }
    Acad::ErrorStatus setViewDirection(const AcGeVector3d& v);
    AcGePoint3d viewTarget() const { return m_target; }
    Acad::ErrorStatus setViewTarget(const AcGePoint3d& p);
    // Sheet units per model unit: the window's height over the view height.
    double customScale() const { return m_viewHeight > 0 ? m_height / m_viewHeight : 1; }
    // Its place among the layout's viewports (group 69), and its status (group 68: -1 on but out
    // of sight, above 0 on and stacked). CAD numbers and stacks only the viewports of the layout
    // it left current: those of every other layout come with 0 for both, off or on.
    int number() const { return m_number; }
    Acad::ErrorStatus setNumber(int n);
    int status() const { return m_status; }
    Acad::ErrorStatus setStatus(int s);
    // The status bits (group 90); bit 0x20000 turns it off.
    int statusFlags() const { return m_flags; }
    Acad::ErrorStatus setStatusFlags(int flags);
    // On unless its "off" bit says otherwise, whatever its status.
    bool isOn() const { return !(m_flags & 0x20000); }
    // Layers frozen in this viewport.
    const AcDbObjectIdArray& frozenLayers() const { return m_frozen; }
    bool isLayerFrozenInViewport(const AcDbObjectId& layer) const;
    Acad::ErrorStatus freezeLayersInViewport(const AcDbObjectIdArray& layers);
    Acad::ErrorStatus thawLayersInViewport(const AcDbObjectIdArray& layers);
    Acad::ErrorStatus thawAllLayersInViewport();
    // The window's corners on the sheet, counter-clockwise from the lower left.
    void getCorners(AcGePoint3d corners[4]) const;
    // Model space to the sheet: the view centre to the window's centre, scaled and turned.
    AcGeMatrix3d modelToSheet() const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    void draw(AcGiPrimitives& gi) const override;
    const char* dxfTypeName() const override { return "VIEWPORT"; }

private:
    AcGePoint3d m_center;
    double m_width = 297, m_height = 210;
    AcGePoint2d m_viewCenter;
    double m_viewHeight = 210, m_twist = 0;
    AcGeVector3d m_direction = AcGeVector3d::kZAxis;
    AcGePoint3d m_target;
    int m_number = 2, m_status = 1, m_flags = 0;
    AcDbObjectIdArray m_frozen;
};

// Curves drawn through their points: their outline is a fine polyline of chords, so
// intersections, closest points and extents on them are exact to within a chord's sag
// (below 1/1000 of their size).
class AcDbEllipse : public AcDbCurve {
public:
    ACDB_DECLARE_MEMBERS(AcDbEllipse)
    AcDbEllipse() = default;
    // Parameters run from startParam to endParam: p(t) = centre + major cos t + minor sin t.
    AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& majorAxis,
                double radiusRatio, double startParam = 0, double endParam = acge::k2Pi);
    AcGePoint3d center() const { return m_center; }
    Acad::ErrorStatus setCenter(const AcGePoint3d& p);
    AcGeVector3d majorAxis() const { return m_major; }
    AcGeVector3d minorAxis() const;
    AcGeVector3d normal() const { return m_normal; }
    double radiusRatio() const { return m_ratio; }
    // eInvalidInput unless 0 < ratio ≤ 1 and the axis is not zero.
    Acad::ErrorStatus set(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& majorAxis,
                          double radiusRatio, double startParam = 0, double endParam = acge::k2Pi);
    double startParam() const { return m_t0; }
    double endParam() const { return m_t1; }
    bool isClosed() const override;
    Acad::ErrorStatus getStartParam(double& p) const override;
    Acad::ErrorStatus getEndParam(double& p) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& p) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& p, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getArea(double& area) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    void segments(std::vector<acge::Seg>& out) const override;
    const char* dxfTypeName() const override { return "ELLIPSE"; }

private:
    AcGePoint3d m_center;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis, m_major = AcGeVector3d::kXAxis;
    double m_ratio = 1, m_t0 = 0, m_t1 = acge::k2Pi;
};

// A NURBS curve by its control points, knots and weights; made from fit points it passes
// through them (cubic, chord-length parameters). Its parameter runs over the knots.
class AcDbSpline : public AcDbCurve {
public:
    ACDB_DECLARE_MEMBERS(AcDbSpline)
    AcDbSpline() = default;
    AcDbSpline(int degree, bool rational, bool closed, bool periodic, const AcGePoint3dArray& controlPoints,
               const AcGeDoubleArray& knots, const AcGeDoubleArray& weights, double controlPtTol = 0,
               double knotTol = 0);
    explicit AcDbSpline(const AcGePoint3dArray& fitPoints, int order = 4, double fitTolerance = 0);
    int degree() const { return m_degree; }
    int numControlPoints() const { return (int)m_ctrl.size(); }
    Acad::ErrorStatus getControlPointAt(int index, AcGePoint3d& p) const;
    Acad::ErrorStatus setControlPointAt(int index, const AcGePoint3d& p);
    int numFitPoints() const { return (int)m_fit.size(); }
    Acad::ErrorStatus getFitPointAt(int index, AcGePoint3d& p) const;
    Acad::ErrorStatus setFitPointAt(int index, const AcGePoint3d& p);  // refits through the points
    bool hasFitData() const { return !m_fit.empty(); }
    const AcGeDoubleArray& knots() const { return m_knots; }
    const AcGeDoubleArray& weights() const { return m_weights; }
    bool isRational() const { return !m_weights.empty(); }
    bool isClosed() const override;
    Acad::ErrorStatus getStartParam(double& p) const override;
    Acad::ErrorStatus getEndParam(double& p) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& p) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& p, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    void segments(std::vector<acge::Seg>& out) const override;
    const char* dxfTypeName() const override { return "SPLINE"; }
    // Sets the whole definition; eInvalidInput when knots and points do not fit the degree.
    Acad::ErrorStatus setNurbsData(int degree, const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                                   const AcGeDoubleArray& weights);

private:
    void fit();
    AcGePoint3d evaluate(double t) const;
    int m_degree = 3;
    AcGePoint3dArray m_ctrl, m_fit;
    AcGeDoubleArray m_knots, m_weights;
};

// A leader: a path of vertices with an arrowhead at the first, usually pointing from a text.
class AcDbLeader : public AcDbCurve {
public:
    ACDB_DECLARE_MEMBERS(AcDbLeader)
    Acad::ErrorStatus appendVertex(const AcGePoint3d& p);
    Acad::ErrorStatus setVertexAt(int index, const AcGePoint3d& p);
    Acad::ErrorStatus removeLastVertex();
    int numVertices() const { return (int)m_v.size(); }
    AcGePoint3d vertexAt(int index) const;
    AcGePoint3d firstVertex() const { return vertexAt(0); }
    AcGePoint3d lastVertex() const { return vertexAt(numVertices() - 1); }
    bool hasArrowHead() const { return m_arrow; }
    Acad::ErrorStatus enableArrowHead();
    Acad::ErrorStatus disableArrowHead();
    AcDbObjectId annotationObjId() const { return m_annotation; }
    Acad::ErrorStatus attachAnnotation(const AcDbObjectId& id);
    Acad::ErrorStatus detachAnnotation();
    AcDbObjectId dimensionStyle() const { return m_style; }
    Acad::ErrorStatus setDimensionStyle(const AcDbObjectId& style);
    // The leader's dimension variables: those of its style (the drawing's current style when it
    // has none), the metric defaults when neither can be found; DIMSCALE its own override where
    // its ACAD DSTYLE data gives one.
    double dimasz() const;
    double dimgap() const;
    double dimscale() const;
    // Lays the path's end out against the annotation: a paragraph text gets a horizontal hook
    // of arrow size ending a text gap beside the text's attachment side, after the first vertex.
    // eInvalidInput without an annotation, eNotOpenForWrite unless open for write.
    Acad::ErrorStatus evaluateLeader();
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    void segments(std::vector<acge::Seg>& out) const override;
    void draw(AcGiPrimitives& gi) const override;
    const char* dxfTypeName() const override { return "LEADER"; }

private:
    const AcDbDimStyleTableRecord* styleRecord() const;
    AcGePoint3dArray m_v;
    bool m_arrow = true;
    AcDbObjectId m_annotation, m_style;
};

// A planar region: faces bounded by closed loops, built from curves, combined by booleans and
// measured by area properties. The host's regions lie in planes parallel to XY.
class AcDbRegion : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(AcDbRegion)
    AcDbRegion();
    // One region for each closed loop the curves make: a closed curve alone, or open curves
    // joined end to end. Curves that close no loop are left out (the list may come back empty);
    // a loop that crosses itself gives eInvalidInput. The caller owns the regions.
    static Acad::ErrorStatus createFromCurves(const AcDbVoidPtrArray& curves, AcDbVoidPtrArray& regions);
    bool isNull() const;
    Acad::ErrorStatus getArea(double& area) const;
    Acad::ErrorStatus getPerimeter(double& perimeter) const;
    // About axes through `origin` along xAxis and yAxis (in the region's plane): moments of
    // inertia (about the X axis first), the product of inertia, the principal moments about the
    // centroid (smaller first) with their axes, radii of gyration, and the extents; the centroid
    // and extents in these axes.
    Acad::ErrorStatus getAreaProp(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                                  double& perimeter, double& area, AcGePoint2d& centroid, double momInertia[2],
                                  double& prodInertia, double prinMoments[2], AcGeVector2d prinAxes[2],
                                  double radiiGyration[2], AcGePoint2d& extentsLow, AcGePoint2d& extentsHigh) const;
    // This region combined with the other; the other is left empty.
    Acad::ErrorStatus booleanOper(AcDb::BoolOperType op, AcDbRegion* other);
    double elevation() const { return m_z; }
    AcGeVector3d normal() const { return AcGeVector3d::kZAxis; }
    // Its boundary as lines and arcs (and short lines for other edges).
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    void segments(std::vector<acge::Seg>& out) const override;
    // Its faces (filled in a shaded view) and their outlines.
    void draw(AcGiPrimitives& gi) const override;
    // The boundary loops of its faces, each closed and followed closely along arcs.
    std::vector<AcGePoint3dArray> loops() const;
    const char* dxfTypeName() const override { return "REGION"; }

    struct Shape;  // the faces, shared between copies and replaced as a whole on change

private:
    friend class AcBrBrep;
    std::shared_ptr<const Shape> m_shape;
    double m_z = 0;
};

// A polyline of the older kind in a plane parallel to XY, its vertices with bulges. Drawing
// files keep it as POLYLINE with VERTEX records; reading turns those into light-weight ones.
class AcDb2dPolyline : public AcDbCurve {
public:
    ACDB_DECLARE_MEMBERS(AcDb2dPolyline)
    AcDb2dPolyline() = default;
    AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& vertices, double elevation = 0, bool closed = false,
                   const std::vector<double>* bulges = nullptr);
    AcDb::Poly2dType polyType() const { return m_type; }
    Acad::ErrorStatus setPolyType(AcDb::Poly2dType t);
    int numVerts() const { return (int)m_pts.size(); }
    // With the polyline's elevation as Z.
    AcGePoint3d vertexAt(int i) const;
    double bulgeAt(int i) const;
    Acad::ErrorStatus appendVertex(const AcGePoint3d& p, double bulge = 0);
    bool isClosed() const override { return m_closed; }
    Acad::ErrorStatus makeClosed();
    Acad::ErrorStatus makeOpen();
    double elevation() const { return m_elevation; }
    Acad::ErrorStatus setElevation(double e);
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    const char* dxfTypeName() const override { return "POLYLINE"; }

private:
    AcDb::Poly2dType m_type = AcDb::k2dSimplePoly;
    std::vector<AcGePoint2d> m_pts;
    std::vector<double> m_bulges;
    double m_elevation = 0;
    bool m_closed = false;
};

// A polyline through points in space, straight between them.
class AcDb3dPolyline : public AcDbCurve {
public:
    ACDB_DECLARE_MEMBERS(AcDb3dPolyline)
    AcDb3dPolyline() = default;
    AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed = false);
    AcDb::Poly3dType polyType() const { return m_type; }
    Acad::ErrorStatus setPolyType(AcDb::Poly3dType t);
    int numVerts() const { return (int)m_pts.size(); }
    AcGePoint3d vertexAt(int i) const { return i >= 0 && i < numVerts() ? m_pts[i] : AcGePoint3d(); }
    Acad::ErrorStatus appendVertex(const AcGePoint3d& p);
    Acad::ErrorStatus setVertexAt(int i, const AcGePoint3d& p);
    bool isClosed() const override { return m_closed; }
    Acad::ErrorStatus makeClosed();
    Acad::ErrorStatus makeOpen();
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& p) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    void draw(AcGiPrimitives& gi) const override;
    const char* dxfTypeName() const override { return "POLYLINE"; }

private:
    AcDb::Poly3dType m_type = AcDb::k3dSimplePoly;
    AcGePoint3dArray m_pts;
    bool m_closed = false;
};

// A multiline of the standard style: two parallel lines a scale apart along its vertices,
// placed by its justification.
class AcDbMline : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(AcDbMline)
    enum MlineJustification { kTop = 0, kZero = 1, kBottom = 2 };
    int numVertices() const { return (int)m_pts.size(); }
    AcGePoint3d vertexAt(int i) const { return i >= 0 && i < numVertices() ? m_pts[i] : AcGePoint3d(); }
    Acad::ErrorStatus appendSeg(const AcGePoint3d& p);
    Acad::ErrorStatus removeLastSeg(AcGePoint3d& lastPt);
    Acad::ErrorStatus moveVertexAt(int i, const AcGePoint3d& p);
    bool closedMline() const { return m_closed; }
    Acad::ErrorStatus setClosedMline(bool closed);
    double scale() const { return m_scale; }
    Acad::ErrorStatus setScale(double s);  // eInvalidInput for 0
    MlineJustification justification() const { return m_just; }
    Acad::ErrorStatus setJustification(MlineJustification j);
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    const char* dxfTypeName() const override { return "MLINE"; }

private:
    AcGePoint3dArray m_pts;
    bool m_closed = false;
    double m_scale = 20;
    MlineJustification m_just = kTop;
};

// A shape of a shape font, placed like a text.
class AcDbShape : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(AcDbShape)
    AcDbShape() = default;
    AcDbShape(const AcGePoint3d& position, double size, const ACHAR* name, double rotation = 0, double widthFactor = 1);
    AcGePoint3d position() const { return m_pos; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    double size() const { return m_size; }
    Acad::ErrorStatus setSize(double s);
    const ACHAR* name() const { return m_name.c_str(); }
    Acad::ErrorStatus setName(const ACHAR* n);
    double rotation() const { return m_rotation; }
    Acad::ErrorStatus setRotation(double a);
    double widthFactor() const { return m_width; }
    Acad::ErrorStatus setWidthFactor(double w);
    double oblique() const { return m_oblique; }
    Acad::ErrorStatus setOblique(double a);
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
    void draw(AcGiPrimitives& gi) const override;
    const char* dxfTypeName() const override { return "SHAPE"; }

private:
    AcGePoint3d m_pos;
    double m_size = 1, m_rotation = 0, m_width = 1, m_oblique = 0;
    std::string m_name;
};
