// What the property palette shows of one object: the dynamic properties its class offers, as
// rows of text, and the edits a user makes to them. Toolkit-neutral; a window binds it to a
// property grid.
#pragma once

#include <string>
#include <vector>

#include "arx/AcDynProperty.h"

class ArxPropertyPalette {
public:
    struct Row {
        std::string category, name, description, value;
        bool enabled = true, readOnly = false, hasButton = false;
        std::vector<std::string> choices;  // for a property chosen from a list
    };
    // Shows the properties of the object (none for a null id or an object that does not open).
    void show(const AcDbObjectId& id);
    void refresh() { show(m_id); }
    const std::vector<Row>& rows() const { return m_rows; }
    // Text typed into a row, or the name of a choice; false when it is not a value of the row's
    // kind or the property refuses it. The rows are read again either way.
    bool edit(size_t row, const std::string& text);
    // The same as the palette's user makes it: one step that U takes back, through the programs'
    // one boundary. An edit refused or failed with an exception (the boundary tells why) takes
    // back what it had changed and ends its undo group; false then.
    bool editAsStep(size_t row, const std::string& text);
    // The row's button (a point picked in the drawing and the like).
    bool pressButton(size_t row);

private:
    AcDbObjectId m_id;
    std::vector<std::shared_ptr<ArxDynamicProperty>> m_props;
    std::vector<Row> m_rows;
};
