// What the PLOT command prints and where: the choices its dialog shows (or its command-line
// prompts ask), the lists they are chosen from, and the plot itself. The choices last from one
// PLOT to the next in a session, and each layout keeps those it was plotted with as its page
// setup in the drawing; pen weights are kept in the host's settings with their style table
// (arxPenWeights).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "arx/AcDbPlot.h"

class ArxPlotJob {
public:
    // What is plotted: what the window shows, what the space draws, the drawing's limits (model
    // space), a window picked, or a sheet's whole paper (its layout).
    enum class Area { kDisplay, kExtents, kLimits, kWindow, kLayout };
    static constexpr const char* kPngDevice = "PNG file";
    struct Choice {
        std::string layout = "Model";
        std::string device = "PDF file";  // "PDF file", "PNG file" or a printer
        std::string media = "A3";
        bool landscape = true;
        Area area = Area::kExtents;
        AcGePoint3d windowMin, windowMax;
        // Fit to the sheet, or `paperMm` millimetres of the sheet for `units` drawing units.
        bool fit = true;
        double paperMm = 1, units = 1;
        std::string styleSheet = "acad.ctb";
        std::map<int, double> pens;  // of the style sheet, by colour index
        std::string file;            // the PDF or PNG written; empty for the proposed one
        int dpi = 200;               // of a PNG
    };

    // The last choices, with the layout the drawing shows now and the pens of the style sheet;
    // a sheet with its own page setup (setLayout).
    explicit ArxPlotJob(AcDbDatabase* db);
    AcDbDatabase* database() const { return m_db; }
    Choice& choice() { return m_choice; }
    const Choice& choice() const { return m_choice; }

    // "Model" and the drawing's other layouts.
    std::vector<std::string> layouts() const;
    // The layout to plot. A sheet offers its own page setup first: its device where it is one of
    // the devices, its paper as the drawing gives it (to a file; a printer's paper of that size),
    // turned as the sheet plots, the whole sheet (its layout) at 1:1, its style table, which the
    // drawing names: one of the host's tables, or a table of that name beside the drawing
    // (styleTableNote() says when it has none); where the sheet was last plotted with another
    // area or scale than its whole paper, those. Model space offers the page setup a plot kept
    // in the drawing, else keeps the choices as they were.
    void setLayout(const std::string& name);
    // The areas the chosen layout offers, the first its own: a sheet its layout, extents,
    // display and a window; model space its display, extents, limits and a window.
    std::vector<Area> areas() const;
    // As the prompt and the dialog name them: "布局", "范围", "显示", "图形界限", "窗口".
    static const char* areaName(Area a);
    // "PDF file", "PNG file", then the printers.
    std::vector<std::string> devices() const;
    // The papers of the chosen device; to a file, a sheet's own paper first where the device has
    // none of its name.
    std::vector<std::string> papers() const;
    std::vector<std::string> styleSheets() const;
    // A device chosen keeps the sheet where it has it, else takes its first.
    void setDevice(const std::string& device);
    void setStyleSheet(const std::string& sheet);
    bool toFile() const;
    // Where a plot to a file goes when none is named: beside the drawing (a drawing never saved:
    // in the working folder), after the drawing's name and its layout ("detail-A-501.pdf",
    // "Drawing2-Model.pdf"), so that no two drawings or sheets propose one file.
    std::string proposedFile() const;
    // The file a plot to a file writes: the one named, else the proposed one.
    std::string targetFile() const;
    // What the chosen sheet's page setup asked of its style table that the plot cannot give: the
    // table it names, when neither the host nor the drawing's folder has it; empty otherwise.
    // The sheet's table is also named where the drawing's folder has it but it cannot be read.
    const std::string& styleTableNote() const { return m_styleNote; }
    // That the chosen style table cannot be read, and which table plots instead; empty where it
    // can (arxStyleTableProblem).
    std::string styleSheetProblem() const;

    // The scale as CAD programs write it ("1:100", "2:1", "1:1"), and read back from what a user
    // types ("1:100", "1=100", "2:1"); false for what is no scale.
    static std::string scaleText(double paperMm, double units);
    static bool parseScale(const std::string& text, double& paperMm, double& units);
    // The drawing's limits ($LIMMIN, $LIMMAX), or those of an A3 sheet in millimetres.
    static void limits(AcDbDatabase* db, AcGePoint3d& lo, AcGePoint3d& hi);

    // The page setup the choices make, as the plot engine takes it.
    Acad::ErrorStatus pageSetup(AcDbPlotSettings& ps, std::string& why) const;
    // Plots and keeps the choices (the pens with their style sheet) for the next PLOT, and the
    // page setup plotted in the drawing's layout; the message says where the plot went, or why
    // it failed.
    bool plot(std::string& message);

private:
    // The layout chosen when it is a sheet, else null.
    const AcDbLayout* sheet() const;
    // The paper of the chosen device a sheet plots on as its own: its paper as the drawing gives
    // it, else the device's of the same size; empty where there is none.
    std::string sheetPaper() const;
    // Model space's layout, null where the drawing has none yet.
    const AcDbLayout* modelLayout() const;
    // The area and scale a page setup plots.
    void takeArea(const AcDbPlotSettings& ps);
    void keepPageSetup(const AcDbPlotSettings& ps);
    AcDbDatabase* m_db;
    Choice m_choice;
    std::string m_sheetMedia;  // what sheetPaper() gave for the choices as they stand
    std::string m_styleNote;
};
