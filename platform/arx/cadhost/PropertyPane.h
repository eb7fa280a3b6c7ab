// The property palette docked beside the drawing: a property grid bound to the palette model
// (arx/AcPropertyPalette.h) of the one selected object whose class offers properties. It shows
// while there is such a selection. An edit is one step that U takes back, and the drawing is
// painted again.
#pragma once

#include <wx/propgrid/propgrid.h>
#include <wx/wx.h>

#include <functional>

#include "arx/AcPropertyPalette.h"

class PropertyPane : public wxPanel {
public:
    // `changed` runs after an edit changed the drawing; `command` runs a host command as if typed.
    PropertyPane(wxWindow* parent, std::function<void()> changed, std::function<void(const std::string&)> command);

    // Shows the properties of the selection when it is one object with properties; false when
    // there is nothing to show (the pane is to be hidden).
    bool ShowSelection(const AcDbObjectIdArray& selection);
    // Reads the shown object's values again (after U, a grip edit or a command).
    void Reload();

    // An edit as the grid hands it over: row of the palette and the typed text or the choice.
    bool Edit(size_t row, const std::string& text);
    // A row's button: its action asks in the drawing, so it runs as the host command
    // PROPERTYBUTTON (one step for U, cancelled with Escape like any command).
    void PressButton(size_t row);

    wxPropertyGrid* Grid() { return m_grid; }
    const ArxPropertyPalette& Palette() const { return m_palette; }
    AcDbObjectId Shown() const { return m_shown; }

private:
    void Fill();
    void OnChanged(wxPropertyGridEvent& e);
    wxPropertyGrid* m_grid;
    ArxPropertyPalette m_palette;
    AcDbObjectId m_shown;
    std::function<void()> m_changed;
    std::function<void(const std::string&)> m_command;
};
