// How an entity comes out where it is drawn: its colour, its line type and whether its layer
// shows. Colour and line type "by layer" are those of the entity's layer. Inside the block of a
// reference (and the blocks that dimensions and multileaders draw the same way) "by block" takes
// the reference's colour and line type as drawn, and the entities on layer 0 take the
// reference's layer. Line types are dashed at LTSCALE times the entity's own line-type scale,
// times the scale of the blocks it is drawn in.
#pragma once

#include <string>
#include <vector>

#include "arx/AcDbEntities.h"

// Colours as the primitives take them: a palette index 1-255, or a true colour above 255.
constexpr int kArxTrueColor = 0x1000000;
inline int arxTrueColorCode(unsigned rgb) { return kArxTrueColor | int(rgb & 0xFFFFFF); }
// The RGB of a colour code: a true colour's own, an index's from the palette (white for 0,
// 256 and what is no colour).
unsigned arxColorCodeRgb(int code);

// What the entities of a block take from where the block is drawn, and what the whole drawing
// leaves out.
struct ArxDrawScope {
    AcDbDatabase* db = nullptr;  // whose tables resolve names (entities drawn as copies have none)
    bool inBlock = false;
    std::string layer = "0";  // the reference's layer as drawn
    int color = 7;            // the reference's colour as drawn
    std::string linetype = "Continuous";
    double scale = 1;  // of block units in drawing units: line patterns grow with the block
    bool plotting = false;  // layers that do not plot are left out
    const std::vector<AcDbObjectId>* frozenLayers = nullptr;  // frozen where it is drawn (a viewport)
};

// The scope entities are drawn in on this thread, null outside any drawing.
const ArxDrawScope* arxCurrentDrawScope();
// Makes a scope the current one while it lives.
class ArxDrawScopeUse {
public:
    explicit ArxDrawScopeUse(const ArxDrawScope& scope);
    ~ArxDrawScopeUse();
    ArxDrawScopeUse(const ArxDrawScopeUse&) = delete;
    ArxDrawScopeUse& operator=(const ArxDrawScopeUse&) = delete;

private:
    const ArxDrawScope* m_previous;
};
// The scope of a whole drawing: its database, and what plotting or a viewport leaves out.
ArxDrawScope arxDrawingScope(AcDbDatabase* db, bool plotting = false,
                             const std::vector<AcDbObjectId>* frozenLayers = nullptr);
// The scope the block of |owner| (a reference, a dimension) is drawn in, inside the current one:
// the owner's layer, colour and line type as drawn, its block drawn `scale` times its size.
ArxDrawScope arxBlockScope(const AcDbEntity& owner, double scale = 1);

// The entity's layer, colour (a colour code), line-type name and dash pattern as drawn in the
// current scope. The pattern's lengths are in drawing units: dashes positive, gaps negative,
// dots 0; empty for continuous lines.
std::string arxDrawLayer(const AcDbEntity& e);
int arxDrawColor(const AcDbEntity& e);
std::string arxDrawLinetype(const AcDbEntity& e);
std::vector<double> arxLinePattern(const AcDbEntity& e);
// Whether the entity's layer (as drawn) is on, thawed, thawed where it is drawn and, when
// plotting, plotted (the layer Defpoints never is).
bool arxShows(const AcDbEntity& e);
// The same for a layer by name in the current scope (true for a layer the drawing lacks), and
// whether it is frozen, in the drawing or where it is drawn.
bool arxLayerShows(AcDbDatabase* db, const std::string& layer);
bool arxLayerFrozen(AcDbDatabase* db, const std::string& layer);
// Whether anything of the entity can show: for a block reference, unless its layer is frozen
// (on a layer that is off it hides what lies on layer 0 in its block, which takes its layer,
// and shows what lies on layers that are on); for any other entity, arxShows.
bool arxMayShow(const AcDbEntity& e);
// Draws the entity with its line pattern set on the primitives.
void arxDrawEntity(AcGiPrimitives& gi, const AcDbEntity& e);

// CELTSCALE: the line-type scale new entities take, kept among the drawing's header values
// ("$CELTSCALE"); 1 when it holds none or no positive number.
double arxCeltscale(AcDbDatabase* db);
