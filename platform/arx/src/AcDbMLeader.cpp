// The texts of multileaders, which the host keeps as their files hold them: the paragraph text of
// a text multileader and the attribute values of a block multileader, found and changed in the
// record, whose other groups stay as read.
#include <algorithm>
#include <cmath>
#include <memory>

#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "toolbase/Format.h"

namespace {

constexpr size_t npos = ArxDxfRecord::npos;

// Both spellings of the type name count as a multileader. The comparison is exact, case included,
// and the public entry points here test it before they look for text groups.
bool isMLeader(std::string_view type) { return type == "MULTILEADER" || type == "MLEADER"; }

// Where a multileader's record holds its text: the groups of its content in the context data
// (outside its leaders), and the attributes of its block after the context data.
struct TextGroups {
    // Each field is an index into the record that was scanned, or npos when the group was not
    // found. The indices hold for that record and for an unchanged copy of it, so the setters
    // below can find on the original and write to the copy.
    size_t contents = npos, height = npos, style = npos, location = npos, direction = npos, width = npos,
           attachment = npos, topStyle = npos;
    std::vector<std::pair<size_t, size_t>> attributes;  // each one's definition and value groups
};

// Walks the groups of the subclass once, with `where` telling which nesting the walk is in. The
// same code means different things by place: 302 opens a leader inside the context data, but holds
// an attribute's value at the top level. Without the state, a leader's own groups could be taken
// for those of the text.
TextGroups textGroups(const ArxDxfRecord& r) {
    TextGroups g;
    size_t b = 0, e = 0;
    if (!r.subclass("AcDbMLeader", b, e)) return g;
    enum { kTop, kContext, kLeader } where = kTop;
    bool hasText = false;
    // A 330 at the top level is held here until a 302 follows and completes the pair. The pair
    // then clears it, so a second 302 without a new 330 adds nothing.
    size_t definition = npos;
    for (size_t i = b; i < e; ++i) {
        const int c = r.code(i);
        const std::string_view v = r.text(i);
        if (where == kTop && c == 300 && v.find("CONTEXT_DATA") != std::string_view::npos) {
            where = kContext;
        } else if (where == kContext && c == 301) {
            where = kTop;
        } else if (where == kContext && c == 302 && v.find("LEADER{") != std::string_view::npos) {
            where = kLeader;
        } else if (where == kLeader && c == 303) {
            where = kContext;
        } else if (where == kContext) {
            // The first 41 wins, while the groups below keep the last one met. The text's other
            // groups count only after 290 has switched text on and a 304 has been seen.
            if (c == 41 && g.height == npos) g.height = i;
            else if (c == 290) hasText = r.integer(i) != 0;
            else if (c == 296) hasText = false;  // the block content's groups follow
            else if (hasText && c == 304) g.contents = i;
            else if (hasText && g.contents != npos) {
                if (c == 340) g.style = i;
                else if (c == 12) g.location = i;
                else if (c == 13) g.direction = i;
                else if (c == 43) g.width = i;
                else if (c == 171) g.attachment = i;
            }
        } else if (where == kTop) {
            if (c == 343) g.topStyle = i;
            else if (c == 330) definition = i;
            else if (c == 302 && definition != npos) g.attributes.push_back({definition, i}), definition = npos;
        }
    }
    return g;
}

}  // namespace

const AcDbKeptEntity* arxMultileader(const AcDbEntity* e) {
    const auto* k = AcDbKeptEntity::cast(e);
    return k && isMLeader(k->record().type()) ? k : nullptr;
}

AcDbKeptEntity* arxMultileader(AcDbEntity* e) {
    return const_cast<AcDbKeptEntity*>(arxMultileader(static_cast<const AcDbEntity*>(e)));
}

// Builds a fresh text object from the record on each call and hands it to the caller to own;
// changing it does not touch the multileader until setMText is called. Null means another type of
// entity, or a multileader without text content.
AcDbMText* AcDbKeptEntity::mtext() const {
    const ArxDxfRecord& r = record();
    if (!isMLeader(r.type())) return nullptr;
    const TextGroups g = textGroups(r);
    if (g.contents == npos) return nullptr;
    auto* m = new AcDbMText;
    m->setContents(std::string(r.text(g.contents)).c_str());
    if (g.location != npos) m->setLocation(r.point(g.location));
    if (g.height != npos && r.real(g.height) > 0) m->setTextHeight(r.real(g.height));
    if (g.width != npos) m->setWidth(std::max(0.0, r.real(g.width)));
    if (g.direction != npos) {
        const AcGePoint3d d = r.point(g.direction);
        // The direction is a vector, so (0, 1) gives a quarter turn, pi/2.
        m->setRotation(acge::normalizeAngle(std::atan2(d.y, d.x)));
    }
    // Clamped to the nine attachment points before the cast to the enum, so 0 becomes 1 and 12
    // becomes 9.
    if (g.attachment != npos)
        m->setAttachment(AcDbMText::AttachmentPoint(std::clamp<long long>(r.integer(g.attachment, 1), 1, 9)));
    if (g.style != npos) m->setTextStyle(r.reference(g.style));
    m->setPropertiesFrom(this);
    return m;
}

// Takes the contents, the height and the style from `text`. Its location, width, rotation and
// attachment are not written back, though mtext reads them.
Acad::ErrorStatus AcDbKeptEntity::setMText(const AcDbMText* text) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!text || !kept() || !isMLeader(record().type())) return Acad::eNotApplicable;
    const TextGroups g = textGroups(record());
    if (g.contents == npos) return Acad::eNotApplicable;
    // The edit goes into a copy that replaces the kept data at the end, so whoever still shares
    // the old data sees no half-made change.
    auto changed = std::make_shared<ArxKept>(*kept());
    ArxDxfRecord& w = changed->record;
    w.setText(g.contents, text->contents());
    // Written only when it differs, so an unchanged height keeps the very digits the file had.
    if (g.height != npos && w.real(g.height) != text->textHeight())
        w.setText(g.height, toolbase::formatDouble(text->textHeight(), "%.16g"));
    if (!text->textStyle().isNull() && g.style != npos && w.reference(g.style) != text->textStyle()) {
        w.setReference(g.style, text->textStyle());
        // The entity's own text style says the same as its content's.
        if (g.topStyle != npos) w.setReference(g.topStyle, text->textStyle());
    }
    ArxObjectAccess::replaceKept(this, std::move(changed));
    return Acad::eOk;
}

std::vector<AcDbKeptEntity::BlockAttribute> AcDbKeptEntity::blockAttributes() const {
    std::vector<BlockAttribute> out;
    const ArxDxfRecord& r = record();
    if (!isMLeader(r.type())) return out;
    for (const auto& [definition, value] : textGroups(r).attributes) {
        const AcDbObjectId id = r.reference(definition);
        // A definition that cannot be resolved gives an empty tag but still an entry, so positions
        // here match the index setBlockAttributeValue expects.
        auto* def = id.isNull() || !id.database() ? nullptr : AcDbAttributeDefinition::cast(id.database()->peek(id.handle()));
        out.push_back({def ? def->tag() : "", std::string(r.text(value))});
    }
    return out;
}

Acad::ErrorStatus AcDbKeptEntity::setBlockAttributeValue(size_t index, const std::string& value) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!kept() || !isMLeader(record().type())) return Acad::eNotApplicable;
    const TextGroups g = textGroups(record());
    if (index >= g.attributes.size()) return Acad::eInvalidIndex;
    auto changed = std::make_shared<ArxKept>(*kept());
    changed->record.setText(g.attributes[index].second, value);
    ArxObjectAccess::replaceKept(this, std::move(changed));
    return Acad::eOk;
}
