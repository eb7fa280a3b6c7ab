// Page setups of a drawing: plot settings, layouts, the validator that keeps a page setup to what
// the plot devices offer, and plotting a page setup to a PDF file or to a printer.
//
// Plot devices are "PDF file" and the machine's CUPS printers; the device list starts with
// "None" (no device). Papers come from the printer when it describes its media, else from the
// ISO/ANSI table. Paper sizes and margins are in millimetres, stored with the long side first as
// the media lists them; the plot rotation turns the plot on that paper.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "arx/AcDb.h"
#include "arx/AcPlot.h"

class AcDbPlotSettings : public AcDbObject {
public:
    ACDB_DECLARE_MEMBERS(AcDbPlotSettings)
    enum PlotPaperUnits { kInches = 0, kMillimeters = 1, kPixels = 2 };
    enum PlotRotation { k0degrees = 0, k90degrees = 1, k180degrees = 2, k270degrees = 3 };
    enum PlotType { kDisplay = 0, kExtents = 1, kLimits = 2, kView = 3, kWindow = 4, kLayout = 5 };
    enum StdScaleType { kScaleToFit = 0, k1_1 = 16 };

    explicit AcDbPlotSettings(bool modelType = true);

    const ACHAR* plotSettingsName() const { return m_d.name.c_str(); }
    Acad::ErrorStatus setPlotSettingsName(const ACHAR* name);
    bool modelType() const { return m_d.modelType; }

    const ACHAR* plotCfgName() const { return m_d.device.c_str(); }
    const ACHAR* canonicalMediaName() const { return m_d.media.c_str(); }
    const ACHAR* currentStyleSheet() const { return m_d.styleSheet.c_str(); }
    PlotPaperUnits plotPaperUnits() const { return m_d.units; }
    PlotRotation plotRotation() const { return m_d.rotation; }
    PlotType plotType() const { return m_d.type; }
    StdScaleType stdScaleType() const { return m_d.scale; }
    bool useStandardScale() const { return m_d.useStandardScale; }
    bool plotCentered() const { return m_d.centered; }
    // Of the paper as the media list gives it, in millimetres.
    void getPlotPaperSize(double& width, double& height) const;
    void getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const;
    void getPlotWindowArea(double& xmin, double& ymin, double& xmax, double& ymax) const;

    bool plotHidden() const { return m_d.plotHidden; }
    Acad::ErrorStatus setPlotHidden(bool on);
    bool plotPlotStyles() const { return m_d.plotPlotStyles; }
    Acad::ErrorStatus setPlotPlotStyles(bool on);

    // Takes the page setup of another plot settings object or layout (not a layout's name).
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;

    // The page setup in a drawing file, under the subclass marker "AcDbPlotSettings", as CAD
    // programs file their PLOTSETTINGS objects. Reading keeps what is not given as it was and
    // refuses values no page setup can hold (eInvalidDxfCode with a message in the filer).
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;

    // What the validator stores; compared whole by tests and the plotter.
    struct Data {
        std::string name, device, media, styleSheet = "acad.ctb";
        bool modelType = true, plotHidden = false, plotPlotStyles = true, useStandardScale = false,
             centered = true;
        PlotPaperUnits units = kMillimeters;
        PlotRotation rotation = k0degrees;
        PlotType type = kExtents;
        StdScaleType scale = kScaleToFit;
        double paperW = 0, paperH = 0, marginL = 0, marginB = 0, marginR = 0, marginT = 0;
        double winXmin = 0, winYmin = 0, winXmax = 0, winYmax = 0;
        // The bits of group 70 the host has no setting for (line weights, viewports first ...),
        // kept as the file gave them.
        int otherFlags = 0;
        bool operator==(const Data&) const = default;
    };
    const Data& data() const { return m_d; }

protected:
    // A layout whose own groups fail to read puts its page setup back as it was.
    void restoreData(const Data& d) { m_d = d; }

private:
    friend class AcDbPlotSettingsValidator;
    Data m_d;
};

// A page setup that belongs to a space: "Model" to model space, the others to paper spaces.
class AcDbLayout : public AcDbPlotSettings {
public:
    ACDB_DECLARE_MEMBERS(AcDbLayout)
    explicit AcDbLayout(bool modelType = false) : AcDbPlotSettings(modelType) {}
    const ACHAR* layoutName() const { return m_layoutName.c_str(); }
    Acad::ErrorStatus setLayoutName(const ACHAR* name);
    AcDbObjectId getBlockTableRecordId() const { return m_block; }
    Acad::ErrorStatus setBlockTableRecordId(const AcDbObjectId& id);
    int getTabOrder() const { return m_tabOrder; }
    Acad::ErrorStatus setTabOrder(int order);
    // The viewports (AcDbViewport) of its block, in the block's order; the first is usually the
    // sheet's own view (number 1).
    AcDbObjectIdArray getViewportArray() const;

    // The page setup, then "AcDbLayout": the name, the tab order and the space's block record.
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;

private:
    std::string m_layoutName;
    AcDbObjectId m_block;
    int m_tabOrder = 0;
};

// The named page setups ("ACAD_PLOTSETTINGS") and the layouts ("ACAD_LAYOUT") of a drawing, in
// its named object dictionary. Both are made when first asked for; the layout dictionary then
// holds "Model" (model space) and "Layout1" (paper space).
Acad::ErrorStatus arxGetPlotSettingsDictionary(AcDbDatabase* db, AcDbDictionary*& dict, AcDb::OpenMode mode);
Acad::ErrorStatus arxGetLayoutDictionary(AcDbDatabase* db, AcDbDictionary*& dict, AcDb::OpenMode mode);

class AcDbLayoutManager {
public:
    // Null when the drawing has no such layout; db null is the working database.
    AcDbObjectId findLayoutNamed(const ACHAR* name, AcDbDatabase* db = nullptr);
    bool layoutExists(const ACHAR* name, AcDbDatabase* db = nullptr) { return !findLayoutNamed(name, db).isNull(); }
    Acad::ErrorStatus setCurrentLayout(const ACHAR* name, AcDbDatabase* db = nullptr);
    Acad::ErrorStatus getActiveLayoutName(std::string& name, AcDbDatabase* db = nullptr);
    // The layouts of the drawing (AcDbLayout), Model first and then the sheets by their tab order,
    // each with its space's block record (getBlockTableRecordId: model space, *Paper_Space for
    // the active sheet, *Paper_Space0, *Paper_Space1 ... for the others). Looked up without
    // making anything: empty for a drawing that has no layout dictionary yet.
    AcDbObjectIdArray layoutIds(AcDbDatabase* db = nullptr);

    // Sheets made, copied, renamed and deleted as CAD's layout tabs do. A new sheet gets a space
    // of its own ("*Paper_SpaceN"), the next tab, an A3 page setup of "PDF file" and its own view
    // (viewport number 1); a copy takes the sheet's page setup and a copy of everything on it.
    // Names are refused where arxIsValidLayoutName refuses them (eInvalidInput) or another
    // layout has them (eDuplicateRecordName); Model is neither copied, renamed nor deleted
    // (eNotApplicable). Deleting the last sheet makes a new empty "Layout1", as CAD does; a
    // deleted sheet that was current leaves model space current.
    Acad::ErrorStatus createLayout(const ACHAR* name, AcDbObjectId& layoutId, AcDbObjectId& blockId,
                                   AcDbDatabase* db = nullptr);
    Acad::ErrorStatus copyLayout(const ACHAR* copyName, const ACHAR* newName, AcDbDatabase* db = nullptr);
    Acad::ErrorStatus renameLayout(const ACHAR* oldName, const ACHAR* newName, AcDbDatabase* db = nullptr);
    Acad::ErrorStatus deleteLayout(const ACHAR* name, AcDbDatabase* db = nullptr);
};

// The sheets a user is offered (tabs, PLOT, LAYOUT ?), in tab order: the drawing's layouts but
// Model, or, for a drawing that has no layouts yet (a new one, one of R12), "Layout1" on its
// paper space, as CAD shows it; the layouts are made when it is first chosen (CTAB, PLOT).
std::vector<std::pair<std::string, AcDbObjectId>> arxOfferedSheets(AcDbDatabase* db);
// A layout name CAD takes: 1 to 255 characters, none of < > / \ " : ; ? * | , = `, and not only
// blanks.
bool arxIsValidLayoutName(const std::string& name);
// The sheet's own view (viewport number 1) over its paper, made where the sheet has none; its id.
AcDbObjectId arxSheetOwnViewport(AcDbLayout* layout);

// A printer as the print system lists it.
struct ArxPrinter {
    std::string name;
    bool isDefault = false;
    bool remote = false;  // a queue of another machine, as opposed to one of this machine
};
// The CUPS printers of the server the environment names (CUPS_SERVER), empty when no server
// answers. `error` says why the list is empty when the server could not be asked.
std::vector<ArxPrinter> arxPrinters(std::string* error = nullptr);

// A paper of a device: canonical name, size and margins in millimetres, long side first.
struct ArxMedia {
    std::string name;
    double width, height;
    double left, bottom, right, top;
};

class AcDbPlotSettingsValidator {
public:
    // "None", "PDF file", then the printers.
    Acad::ErrorStatus plotDeviceList(std::vector<std::string>& devices);
    // The host's tables ("acad.ctb", "monochrome.ctb"), then those in the working drawing's folder.
    Acad::ErrorStatus plotStyleSheetList(std::vector<std::string>& sheets);
    // The papers of the settings' device (of "PDF file" when it has none).
    Acad::ErrorStatus canonicalMediaNameList(const AcDbPlotSettings* ps, std::vector<std::string>& names);
    Acad::ErrorStatus getMedia(const AcDbPlotSettings* ps, const ACHAR* canonicalName, ArxMedia& media);
    // Asks the print system again for its printers and their papers.
    void refreshLists(AcDbPlotSettings* ps);

    // Every setter refuses settings not open for write (eNotOpenForWrite) and values the devices
    // do not offer (eInvalidInput), leaving the settings as they were.
    // A device without a paper keeps the current paper when the device offers it, else takes the
    // device's first.
    Acad::ErrorStatus setPlotCfgName(AcDbPlotSettings* ps, const ACHAR* device, const ACHAR* media = nullptr);
    Acad::ErrorStatus setCanonicalMediaName(AcDbPlotSettings* ps, const ACHAR* media);
    // Names are matched without case; the listed spelling is stored.
    Acad::ErrorStatus setCurrentStyleSheet(AcDbPlotSettings* ps, const ACHAR* sheet);
    Acad::ErrorStatus setPlotPaperUnits(AcDbPlotSettings* ps, AcDbPlotSettings::PlotPaperUnits units);
    // The window must have an area.
    Acad::ErrorStatus setPlotWindowArea(AcDbPlotSettings* ps, double xmin, double ymin, double xmax, double ymax);
    Acad::ErrorStatus setPlotType(AcDbPlotSettings* ps, AcDbPlotSettings::PlotType type);
    Acad::ErrorStatus setPlotRotation(AcDbPlotSettings* ps, AcDbPlotSettings::PlotRotation rotation);
    Acad::ErrorStatus setStdScaleType(AcDbPlotSettings* ps, AcDbPlotSettings::StdScaleType type);
    Acad::ErrorStatus setUseStandardScale(AcDbPlotSettings* ps, bool use);
    Acad::ErrorStatus setPlotCentered(AcDbPlotSettings* ps, bool centered);

private:
    std::vector<ArxMedia> mediaOf(const std::string& device);
    bool m_fresh = false;
    std::vector<ArxPrinter> m_printers;
};

// A colour-dependent plot style table (.ctb) as CAD programs write it: by colour index the
// colour it plots in (none given: the object's own) and its line weight in millimetres (none:
// the object's).
struct ArxPlotStyleTable {
    std::map<int, unsigned> colours;  // 0xRRGGBB
    std::map<int, double> weights;
};
// Reads a .ctb file; false, with the reason, for a file that is none.
bool arxReadPlotStyleTable(const std::string& path, ArxPlotStyleTable& table, std::string* error = nullptr);
// The file of the style table of that name in the drawing's folder (a drawing's own tables come
// beside it); empty where the folder has none, or the drawing has no file.
std::string arxDrawingStyleTable(const AcDbDatabase* db, const std::string& name);
// What a plot with the style table of that name cannot take from it: where the drawing's folder
// has a file of the name the host cannot read, that it cannot, why, and which table plots
// instead (the host's of that name, else acad.ctb, the colours as drawn); empty otherwise.
std::string arxStyleTableProblem(const AcDbDatabase* db, const std::string& name);

// Pen weights of a plot style table by colour index (1–255) in millimetres, as the host keeps
// them in its settings under the table's name; a plot with that table draws each colour's
// lines that wide, colours without a weight with the thinnest line.
std::map<int, double> arxPenWeights(const std::string& styleSheet);
bool arxSetPenWeights(const std::string& styleSheet, const std::map<int, double>& weights);
// Weights written as a user types them: "1=0.5 7=0.25" (colour=millimetres, blank-separated).
// False for a text that is no such list (a colour outside 1–255, a weight not above 0 or over 2).
bool arxParsePenWeights(const std::string& text, std::map<int, double>& weights);
std::string arxPenWeightsText(const std::map<int, double>& weights);

// The picture a page setup makes: its page in points, its margin, the window (or the drawing's
// extents) at its scale, the style sheet's colours and pen weights.
Acad::ErrorStatus arxPlotSettingsOf(AcDbDatabase* db, const AcDbPlotSettings* ps, ArxPlotSettings& s,
                                    ArxPlotReport* report = nullptr);

// The page as a PDF: the paper turned by the plot rotation, the margins kept empty, the window
// (or the drawing's extents) scaled to fit or at 1:1 in millimetres, the "monochrome.ctb" style
// sheet in black. Model space only.
Acad::ErrorStatus arxPlotToFile(AcDbDatabase* db, const AcDbPlotSettings* ps, const std::string& pdfPath,
                                ArxPlotReport* report = nullptr);
// The same page sent to the settings' printer as a print job titled `title`. eInvalidInput for
// "None" and "PDF file", which are no printers; a refused job says why in the report.
Acad::ErrorStatus arxPlotToDevice(AcDbDatabase* db, const AcDbPlotSettings* ps, const std::string& title,
                                  ArxPlotReport* report = nullptr);
