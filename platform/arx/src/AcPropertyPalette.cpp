/*
 * Shows an object's dynamic properties as rows of text and turns typed text back into property
 * values. show() fills m_props and m_rows side by side, so one index names the same property in
 * both, and the edit and button calls take that index. A value travels from getValue() through
 * text() into a row, and back through the list of choices or parse() into setValue(). show() has
 * to run first, since the later calls work on the id and rows it stored.
 */
#include "arx/AcPropertyPalette.h"

#include "infobridge/UserAction.h"

#include "toolbase/Trim.h"

#include <charconv>
#include <cstdlib>

namespace {

std::string text(const ArxPropertyValue& v) {
    switch (v.kind) {
    case ArxPropertyValue::kString: return v.text;
    case ArxPropertyValue::kInteger: return std::to_string(v.integer);
    case ArxPropertyValue::kReal: {
        char b[64];
        // Without a format or precision, to_chars writes the shortest text that reads back as the
        // same double: 0.1 gives "0.1".
        auto r = std::to_chars(b, b + sizeof b, v.real);
        return std::string(b, r.ptr);
    }
    }
    return {};
}

// Text is stored as typed, spaces included; numbers are trimmed first and must be used up to the
// last character. For an integer, " 12 " gives 12, while "12.5" fails because reading stops at the
// point.
bool parse(const std::string& s, ArxPropertyValue::Kind kind, ArxPropertyValue& out) {
    const std::string t(toolbase::Trim(s));
    if (kind == ArxPropertyValue::kString) {
        out = ArxPropertyValue::ofText(s);
        return true;
    }
    if (t.empty()) return false;
    if (kind == ArxPropertyValue::kReal) {
        double d;
        auto r = std::from_chars(t.data(), t.data() + t.size(), d);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
        out = ArxPropertyValue::ofReal(d);
        return true;
    }
    long i;
    auto r = std::from_chars(t.data(), t.data() + t.size(), i);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    out = ArxPropertyValue::ofInteger(i);
    return true;
}

}  // namespace

void ArxPropertyPalette::show(const AcDbObjectId& id) {
    m_id = id;
    m_props.clear();
    m_rows.clear();
    AcDbObject* o = nullptr;
    if (id.isNull() || acdbOpenAcDbObject(o, id, AcDb::kForRead) != Acad::eOk) return;
    const AcRxClass* cls = o->isA();
    // Closed before the loop, so no object is held open here while the properties, which get only
    // the id, read it.
    o->close();
    m_props = arxDynamicProperties(cls);
    for (const auto& p : m_props) {
        Row r;
        r.category = p->categoryName();
        r.name = p->displayName();
        r.description = p->description();
        r.enabled = p->isEnabled(id);
        r.readOnly = p->isReadOnly();
        r.hasButton = p->hasDialog();
        ArxPropertyValue v;
        if (p->getValue(id, v)) r.value = text(v);
        auto choices = p->enumValues();
        for (const auto& [name, value] : choices) {
            r.choices.push_back(name);
            // A value equal to one of the choices is shown by that choice's name; otherwise its
            // plain text stays.
            if (value == v) r.value = name;
        }
        m_rows.push_back(std::move(r));
    }
}

bool ArxPropertyPalette::edit(size_t row, const std::string& typed) {
    if (row >= m_props.size() || !m_rows[row].enabled || m_rows[row].readOnly) return false;
    auto& p = m_props[row];
    ArxPropertyValue v;
    bool ok = false;
    auto choices = p->enumValues();
    // With choices, only an exact name is accepted; any other text leaves ok false and setValue()
    // is not called.
    if (!choices.empty()) {
        for (const auto& [name, value] : choices)
            if (name == typed) v = value, ok = true;
    } else {
        ok = parse(typed, p->valueType(), v);
    }
    ok = ok && p->setValue(m_id, v);
    refresh();
    return ok;
}

bool ArxPropertyPalette::editAsStep(size_t row, const std::string& text) {
    AcDbDatabase* db = m_id.database();
    if (db) db->beginUndoGroup();
    bool ok = false;
    infobridge::RunUserAction([&] { return ok = edit(row, text); });
    if (db) ok ? db->endUndoGroup() : (void)db->abortUndoGroup();
    // edit() refreshed before the group was aborted, so the rows are read again after it.
    if (!ok) refresh();
    return ok;
}

bool ArxPropertyPalette::pressButton(size_t row) {
    if (row >= m_props.size() || !m_rows[row].enabled || !m_props[row]->hasDialog()) return false;
    bool changed = m_props[row]->runDialog(m_id);
    refresh();
    return changed;
}
