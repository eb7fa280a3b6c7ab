/*
 * Turns model space as seen in a view into a list of screen vectors, and converts such lists to
 * and from the bytes of a slide file. Entities draw into a collector that projects each segment,
 * flips it so that Y grows upward, clips it to the screen and appends it to the slide. The byte
 * writer and the reader share the signature and the record codes in the high byte of a word, so a
 * change to one needs the same change in the other. The reader takes either byte order and more
 * record kinds than the writer produces. The MSLIDE command runs the writing half from view to
 * file.
 */
#include "arx/AcSlide.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "arx/AcEd.h"
#include "arx/AcGiTraits.h"
#include "toolbase/Trim.h"
#include "toolbase/AtomicFile.h"
#include "toolbase/SystemError.h"

namespace {

const char kSignature[] = "AutoCAD Slide\r\n\x1a";  // and a zero byte
constexpr size_t kMaxRecords = 1000000;

// Collects what entities draw as screen vectors.
class SlidePrimitives : public AcGiPrimitives {
public:
    // Both references are kept, so the view and the slide must outlive this object.
    SlidePrimitives(const ArxView& v, ArxSlide& s) : m_view(v), m_slide(s) {}
    void polyline(const AcGePoint3dArray& pts, int colorIndex) override {
        // A slide colour is one byte; 0, 256 and other values outside 1 to 255 become 7.
        int c = colorIndex <= 0 || colorIndex > 255 ? 7 : colorIndex;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            int x0, y0, x1, y1;
            screen(pts[i], x0, y0);
            screen(pts[i + 1], x1, y1);
            if (clip(x0, y0, x1, y1)) m_slide.vectors.push_back({x0, y0, x1, y1, c});
        }
    }
    // Texts appear as their boxes: the slide keeps no fonts.
    void text(const AcGePoint3d& pos, const AcGeVector3d& dir, double height, double widthFactor,
              const std::string& s, int colorIndex) override {
        if (s.empty()) return;
        // Each byte of the string counts as two thirds of the height: four letters of height 3 at
        // width factor 1 give a box 8 long.
        AcGeVector3d x = dir.normal() * (height * widthFactor * 2.0 / 3.0 * (double)s.size());
        // The direction turned a quarter left in the XY plane; five points close the box.
        AcGeVector3d y = AcGeVector3d(-dir.y, dir.x, 0).normal() * height;
        polyline({pos, pos + x, pos + x + y, pos + y, pos}, colorIndex);
    }

private:
    void screen(const AcGePoint3d& p, int& x, int& y) const {
        double px, py;
        m_view.toScreen(p, px, py);
        // The clamp comes before the cast, since a far point could exceed an int; it also keeps
        // the differences taken in clip() within range.
        x = (int)std::lround(std::clamp(px, -1e6, 1e6));
        y = (int)std::lround(std::clamp(m_view.heightPx() - 1 - py, -1e6, 1e6));
    }
    // Liang-Barsky clipping to the screen; false when nothing is left.
    bool clip(int& x0, int& y0, int& x1, int& y1) const {
        // a and b bound the visible part of the line as fractions of its length. With a screen 101
        // pixels wide, a level line from x = -50 to 50 has dx = 100; the left edge gives t = -50 /
        // -100 = 0.5, so a rises to 0.5 and the line starts at x = 0.
        double a = 0, b = 1, dx = x1 - x0, dy = y1 - y0;
        double p[4] = {-dx, dx, -dy, dy};
        double q[4] = {(double)x0, m_view.widthPx() - 1.0 - x0, (double)y0, m_view.heightPx() - 1.0 - y0};
        for (int i = 0; i < 4; ++i) {
            // The line runs parallel to this edge: it is wholly outside or the edge does not limit
            // it. This also avoids dividing by zero, and a single point on the screen passes.
            if (p[i] == 0) {
                if (q[i] < 0) return false;
                continue;
            }
            double t = q[i] / p[i];
            if (p[i] < 0) a = std::max(a, t);
            else b = std::min(b, t);
        }
        if (a > b) return false;
        // Both new ends are worked out from the old start before anything is assigned.
        int nx0 = (int)std::lround(x0 + a * dx), ny0 = (int)std::lround(y0 + a * dy);
        int nx1 = (int)std::lround(x0 + b * dx), ny1 = (int)std::lround(y0 + b * dy);
        x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
        return true;
    }
    const ArxView& m_view;
    ArxSlide& m_slide;
};

// Low byte first, whatever the machine's own order; 0x1234 goes out as 34 12, from which the
// reader recognises the order.
void put16(std::string& out, unsigned v) {
    out += char(v & 255);
    out += char((v >> 8) & 255);
}

}  // namespace

ArxSlide arxMakeSlide(AcDbDatabase* db, const ArxView& view) {
    ArxSlide s;
    // The header holds the highest pixel coordinate, not the pixel count: a view 800 wide stores
    // 799.
    s.width = view.widthPx() - 1;
    s.height = view.heightPx() - 1;
    s.aspect = (double)view.widthPx() / view.heightPx();
    auto* ms = db ? AcDbBlockTableRecord::cast(db->peek(db->modelSpaceId().handle())) : nullptr;
    // Without a database or model space the result is a slide with its size set and no vectors.
    if (!ms) return s;
    SlidePrimitives gi(view, s);
    ArxShowBudget budget;
    ArxDrawScope scope = arxDrawingScope(db);
    ArxDrawScopeUse use(scope);
    const auto sorted = arxDrawOrder(*ms);
    // Vectors are stored in the order the entities draw, so the draw order is used where there is
    // one, else the order of the block.
    for (const auto& id : sorted ? *sorted : ms->entityIds()) {
        auto* e = AcDbEntity::cast(db->peek(id.handle()));
        if (!e || e->isErased() || e->visibility() == AcDb::kInvisible || !arxMayShow(*e)) continue;
        arxDrawEntity(gi, *e);
    }
    return s;
}

std::string arxSlideBytes(const ArxSlide& s) {
    std::string out(kSignature, sizeof kSignature);  // the signature and its zero byte
    out += char(0x56);
    out += char(2);
    put16(out, s.width);
    put16(out, s.height);
    // Ten million times the ratio, low word first: 1024 by 768 gives 13333333, written as 0x7355
    // and then 0x00CB.
    uint32_t aspect = (uint32_t)std::lround(s.aspect * 1e7);
    put16(out, aspect & 0xFFFF);
    put16(out, aspect >> 16);
    put16(out, 0);       // no hardware fill
    put16(out, 0x1234);  // tells the reader the byte order
    // No real colour is -1, so the first vector or fill always writes its colour; after that a
    // record appears only on a change, across both loops.
    int color = -1;
    for (const auto& v : s.vectors) {
        if (v.color != color) put16(out, 0xFF00 | (v.color & 255)), color = v.color;
        // The upper limit keeps the high byte of the first word below 0x80, which is how the
        // reader knows a vector from the other records.
        for (int w : {v.x0, v.y0, v.x1, v.y1}) put16(out, (unsigned)std::clamp(w, 0, 0x7FFF));
    }
    for (const auto& f : s.fills) {
        if (f.color != color) put16(out, 0xFF00 | (f.color & 255)), color = f.color;
        // A fill starts with its vertex count and a negative Y, and ends with a negative Y.
        put16(out, 0xFD00);
        put16(out, (unsigned)f.points.size());
        put16(out, 0x8000);
        for (const auto& p : f.points) {
            put16(out, 0xFD00);
            put16(out, (unsigned)std::clamp(p.first, 0, 0x7FFF));
            // Bit 15 of Y marks the start or end of a fill, so a vertex must stay below it.
            put16(out, (unsigned)std::clamp(p.second, 0, 0x7FFF));
        }
        put16(out, 0xFD00);
        put16(out, 0);
        put16(out, 0x8000);
    }
    put16(out, 0xFC00);
    return out;
}

// The slide is reset first; after a failure it may still hold what was read up to that point, so
// callers must heed the result.
bool arxReadSlide(const std::string& b, ArxSlide& s, std::string& error) {
    s = ArxSlide();
    // 17 bytes of signature with its zero, then 14: two single bytes, width, height, four of
    // aspect, the fill word and the test number.
    const size_t headerSize = sizeof kSignature + 14;
    if (b.size() < headerSize || b.compare(0, sizeof kSignature, std::string(kSignature, sizeof kSignature)) != 0) {
        error = "不是幻灯片文件";
        return false;
    }
    size_t at = sizeof kSignature;
    if ((unsigned char)b[at] != 0x56 || b[at + 1] != 2) {
        error = "幻灯片的版本不受支持";
        return false;
    }
    // The test number 0x1234 gives the byte order of every later word.
    bool little = (unsigned char)b[at + 12] == 0x34 && (unsigned char)b[at + 13] == 0x12;
    if (!little && !((unsigned char)b[at + 12] == 0x12 && (unsigned char)b[at + 13] == 0x34)) {
        error = "幻灯片的字节顺序无法识别";
        return false;
    }
    // Puts words together byte by byte, so odd offsets are fine; records of 3 and 5 bytes lead to
    // them.
    auto word = [&](size_t i) -> unsigned {
        unsigned a = (unsigned char)b[i], c = (unsigned char)b[i + 1];
        return little ? a | c << 8 : c | a << 8;
    };
    s.width = (int)word(at + 2);
    s.height = (int)word(at + 4);
    // The aspect ratio is a 32-bit number in the slide's byte order.
    uint32_t aspect = little ? word(at + 6) | word(at + 8) << 16 : word(at + 8) | word(at + 6) << 16;
    s.aspect = aspect / 1e7;
    at = headerSize;
    int color = 7, lastX = 0, lastY = 0;
    ArxSlide::Fill* fill = nullptr;
    size_t fillLeft = 0;
    for (size_t records = 0;; ++records) {
        // Every record counts towards the limit, colours and fill vertices included.
        if (records > kMaxRecords) {
            error = "幻灯片过大";
            return false;
        }
        // The data must end with an 0xFC record; running out before it is an error.
        if (at + 2 > b.size()) {
            error = "幻灯片不完整";
            return false;
        }
        unsigned w = word(at);
        unsigned hi = w >> 8;
        // Checks that n bytes remain from the start of the record, its first word included, and
        // sets the error if not.
        auto need = [&](size_t n) {
            if (at + n > b.size()) {
                error = "幻灯片不完整";
                return false;
            }
            return true;
        };
        if (hi < 0x80) {  // a vector: from x, from y, to x, to y
            if (!need(8)) return false;
            ArxSlideVector v{(int)w, (int)word(at + 2), (int)word(at + 4), (int)word(at + 6), color};
            s.vectors.push_back(v);
            // The last point becomes the vector's start, not its end; later offset records count
            // from there.
            lastX = v.x0, lastY = v.y0;
            at += 8;
        } else if (hi == 0xFB) {  // offset vector from the last point, four signed bytes
            if (!need(5)) return false;
            int dx0 = (signed char)(w & 255), dy0 = (signed char)b[at + 2], dx1 = (signed char)b[at + 3],
                dy1 = (signed char)b[at + 4];
            // Both ends are offsets from the same last point, which then moves to the new start.
            // From (100, 50) the bytes -2, 3, 10, 0 give (98, 53) to (110, 50), and the last point
            // is (98, 53).
            s.vectors.push_back({lastX + dx0, lastY + dy0, lastX + dx1, lastY + dy1, color});
            lastX += dx0, lastY += dy0;
            at += 5;
        } else if (hi == 0xFC) {
            break;
        } else if (hi == 0xFD) {  // solid fill vertex
            if (!need(6)) return false;
            int x = (int)word(at + 2), y = (int)word(at + 4);
            at += 6;
            if (y & 0x8000) {
                // A negative Y opens a fill when none is open and the count is positive; otherwise
                // it closes the open one. No fill is added while one is open, so the pointer into
                // the vector stays valid.
                if (!fill && x > 0) {
                    s.fills.push_back({{}, color});
                    fill = &s.fills.back();
                    // At most 10 vertices are kept; further ones are read and dropped.
                    fillLeft = std::min<size_t>(x, 10);
                } else {
                    fill = nullptr;
                }
            } else if (fill && fillLeft > 0) {
                fill->points.emplace_back(x, y);
                --fillLeft;
            }
        } else if (hi == 0xFE) {  // common-endpoint vector: from the last point by two signed bytes
            if (!need(3)) return false;
            int dx = (signed char)(w & 255), dy = (signed char)b[at + 2];
            s.vectors.push_back({lastX, lastY, lastX + dx, lastY + dy, color});
            // Unlike the other vectors, this one moves the last point to its end, so such records
            // chain into a polyline.
            lastX += dx, lastY += dy;
            at += 3;
        } else if (hi == 0xFF) {
            color = (int)(w & 255);
            at += 2;
        } else {
            // The length of an unknown record is not known either, so reading cannot go on past
            // it.
            error = "幻灯片记录无法识别";
            return false;
        }
    }
    return true;
}

// The error text is filled in only on failure, and only when the caller passes a string for it.
Acad::ErrorStatus arxWriteSlideFile(const ArxSlide& slide, const std::string& path, std::string* why) {
    int number = 0;
    if (toolbase::writeFileAtomic(path, arxSlideBytes(slide), nullptr, &number)) return Acad::eOk;
    if (why) *why = toolbase::ErrorText(number);
    return Acad::eFileAccessErr;
}

bool arxReadSlideFile(const std::string& path, ArxSlide& slide, std::string& error) {
    std::string bytes;
    if (!arxReadWholeFile(path, bytes)) {
        error = "无法打开幻灯片文件: " + path;
        return false;
    }
    return arxReadSlide(bytes, slide, error);
}

// MSLIDE: the current view as a slide file.
void arxRegisterSlideCommands(AcEdCommandStack* s) {
    s->addBuiltin("MSLIDE", [] {
        char path[4096];
        if (acedGetString(1, "\n幻灯片文件名: ", path, sizeof path) != RTNORM) return;
        ArxView view;
        resbuf c{}, h{}, sz{};
        acedGetVar("SCREENSIZE", &sz);
        view.resize((int)sz.resval.rpoint[0], (int)sz.resval.rpoint[1]);
        // The view is set only when both variables can be read; otherwise it keeps its initial
        // centre and height.
        if (acedGetVar("VIEWCTR", &c) == RTNORM && acedGetVar("VIEWSIZE", &h) == RTNORM)
            view.setView({c.resval.rpoint[0], c.resval.rpoint[1], 0}, h.resval.rreal);
        std::string p = std::string(toolbase::Trim(path)), why;
        if (arxWriteSlideFile(arxMakeSlide(ArxEditor::instance().database(), view), p, &why) != Acad::eOk)
            ArxEditor::instance().reportFailure("无法写入幻灯片: " + p + " (" + why + ")\n");
    });
}
