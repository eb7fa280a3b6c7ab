// PLOT: the drawing's model space or one of its layouts to a PDF or PNG file or to a printer,
// on a sheet, at a scale, of its display, extents, limits or a window, with pen weights by
// colour. The window shows a dialog (which steps aside while a window is picked in the
// drawing); a script answers the same choices at the command line. What a plot was made with
// stays in the drawing as the layout's page setup, as CAD keeps it, and is offered first the
// next time that layout is plotted, also after the drawing was saved and opened again.
#include "arx/AcPlotJob.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "HostCommon.h"
#include "arx/AcPlot.h"
#include "arx/AcDbInternal.h"
#include "arx/AcEdModule.h"
#include "toolbase/AtomicFile.h"

using namespace arxhost;
namespace fs = std::filesystem;

namespace {

ArxPlotJob::Choice& lastChoice() {
    static ArxPlotJob::Choice c;
    return c;
}

AcDbPlotSettingsValidator* validator() { return acdbHostApplicationServices()->plotSettingsValidator(); }

bool same(const std::string& a, const std::string& b) { return arxUpper(a) == arxUpper(b); }

// A header point as the drawing file gave it: "x,y" or "x,y,z".
bool headerPoint(AcDbDatabase* db, const char* name, AcGePoint3d& p) {
    auto it = db->headerValues().find(name);
    if (it == db->headerValues().end()) return false;
    double x = 0, y = 0;
    char comma = 0;
    std::istringstream in(it->second);
    return (in >> x >> comma >> y) && comma == ',' && std::isfinite(x) && std::isfinite(y) && (p = {x, y, 0}, true);
}

}  // namespace

ArxPlotJob::ArxPlotJob(AcDbDatabase* db) : m_db(db), m_choice(lastChoice()) {
    std::string active;
    if (db && acdbHostApplicationServices()->layoutManager()->getActiveLayoutName(active, db) == Acad::eOk) m_choice.layout = active;
    const auto names = layouts();
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return same(n, m_choice.layout); }))
        m_choice.layout = "Model";
    const auto devs = devices();
    if (std::none_of(devs.begin(), devs.end(), [&](const std::string& d) { return d == m_choice.device; })) m_choice.device = "PDF file";
    // A table of another drawing's folder is no choice for this one.
    const auto sheets = styleSheets();
    if (std::none_of(sheets.begin(), sheets.end(), [&](const std::string& s) { return same(s, m_choice.styleSheet); }))
        m_choice.styleSheet = "acad.ctb";
    setStyleSheet(m_choice.styleSheet);
    m_choice.file.clear();
    setLayout(m_choice.layout);
}

const AcDbLayout* ArxPlotJob::sheet() const {
    if (!m_db || same(m_choice.layout, "Model")) return nullptr;
    AcDbObjectId id = acdbHostApplicationServices()->layoutManager()->findLayoutNamed(m_choice.layout.c_str(), m_db);
    auto* l = AcDbLayout::cast(id.isNull() ? nullptr : m_db->peek(id.handle()));
    return l && !l->modelType() ? l : nullptr;
}

namespace {

// Whether a page setup's paper, as it plots, is wider than high (papers are kept long side
// first; the rotation turns them).
bool plotsLandscape(const AcDbPlotSettings& ps) {
    double w = 0, h = 0;
    ps.getPlotPaperSize(w, h);
    const bool turned =
        ps.plotRotation() == AcDbPlotSettings::k90degrees || ps.plotRotation() == AcDbPlotSettings::k270degrees;
    return (w >= h) != turned;
}

bool hasPaper(const AcDbPlotSettings& ps) {
    double w = 0, h = 0;
    ps.getPlotPaperSize(w, h);
    return w > 0 && h > 0 && *ps.canonicalMediaName();
}

}  // namespace

std::string ArxPlotJob::sheetPaper() const {
    const AcDbLayout* l = sheet();
    if (!l || !hasPaper(*l)) return "";
    const auto list = papers();
    if (std::find(list.begin(), list.end(), std::string(l->canonicalMediaName())) != list.end())
        return l->canonicalMediaName();
    // A printer's paper of the sheet's size.
    double w = 0, h = 0;
    l->getPlotPaperSize(w, h);
    AcDbPlotSettings probe(true);
    validator()->setPlotCfgName(&probe, m_choice.device.c_str());
    for (const auto& p : list) {
        ArxMedia m;
        if (validator()->getMedia(&probe, p.c_str(), m) == Acad::eOk && std::fabs(m.width - std::max(w, h)) < 1 &&
            std::fabs(m.height - std::min(w, h)) < 1)
            return p;
    }
    return "";
}

const AcDbLayout* ArxPlotJob::modelLayout() const {
    if (!m_db) return nullptr;
    for (const auto& id : acdbHostApplicationServices()->layoutManager()->layoutIds(m_db))
        if (auto* l = AcDbLayout::cast(m_db->peek(id.handle())); l && !l->isErased() && l->modelType()) return l;
    return nullptr;
}

void ArxPlotJob::takeArea(const AcDbPlotSettings& ps) {
    switch (ps.plotType()) {
    case AcDbPlotSettings::kDisplay: m_choice.area = Area::kDisplay; break;
    case AcDbPlotSettings::kExtents: m_choice.area = Area::kExtents; break;
    case AcDbPlotSettings::kLimits: m_choice.area = Area::kLimits; break;
    case AcDbPlotSettings::kLayout: m_choice.area = Area::kLayout; break;
    case AcDbPlotSettings::kWindow: {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ps.getPlotWindowArea(x0, y0, x1, y1);
        if (!(x1 > x0 && y1 > y0)) return;
        m_choice.area = Area::kWindow;
        m_choice.windowMin = {x0, y0, 0}, m_choice.windowMax = {x1, y1, 0};
        break;
    }
    case AcDbPlotSettings::kView: return;  // the host plots no named views
    }
    const auto offered = areas();
    if (std::find(offered.begin(), offered.end(), m_choice.area) == offered.end()) m_choice.area = offered.front();
    m_choice.fit = !(ps.useStandardScale() && ps.stdScaleType() == AcDbPlotSettings::k1_1);
    if (!m_choice.fit) m_choice.paperMm = m_choice.units = 1;
}

void ArxPlotJob::setLayout(const std::string& name) {
    m_choice.layout = name;
    m_styleNote.clear();
    const AcDbLayout* l = sheet();
    const auto offered = areas();
    if (std::find(offered.begin(), offered.end(), m_choice.area) == offered.end()) m_choice.area = offered.front();
    if (!l) {
        // Model space's page setup, where a plot kept one in the drawing.
        const AcDbLayout* model = modelLayout();
        if (!model || !hasPaper(*model) || !*model->plotCfgName()) return;
        const auto devs = devices();
        if (auto d = std::find(devs.begin(), devs.end(), std::string(model->plotCfgName())); d != devs.end())
            m_choice.device = *d;
        const auto list = papers();
        if (std::find(list.begin(), list.end(), std::string(model->canonicalMediaName())) != list.end())
            m_choice.media = model->canonicalMediaName();
        m_choice.landscape = plotsLandscape(*model);
        takeArea(*model);
        const auto sheets = styleSheets();
        const std::string named = model->currentStyleSheet();
        if (auto st = std::find_if(sheets.begin(), sheets.end(), [&](const std::string& n) { return same(n, named); });
            st != sheets.end())
            setStyleSheet(*st);
        return;
    }
    const auto devs = devices();
    if (auto d = std::find(devs.begin(), devs.end(), std::string(l->plotCfgName())); d != devs.end())
        m_choice.device = *d;
    m_sheetMedia = sheetPaper();
    if (!m_sheetMedia.empty()) m_choice.media = m_sheetMedia;
    if (hasPaper(*l)) m_choice.landscape = plotsLandscape(*l);
    m_choice.area = Area::kLayout;
    m_choice.fit = false;
    m_choice.paperMm = m_choice.units = 1;
    // What the sheet was last plotted with, where it was not its whole paper.
    if (l->plotType() != AcDbPlotSettings::kLayout && hasPaper(*l)) takeArea(*l);
    // The sheet's own style table: the host's of that name or the drawing's beside it; one that
    // is neither is named, and the table chosen before stays.
    const auto sheets = styleSheets();
    const std::string named = l->currentStyleSheet();
    if (auto st = std::find_if(sheets.begin(), sheets.end(), [&](const std::string& n) { return same(n, named); });
        st != sheets.end()) {
        setStyleSheet(*st);
        m_styleNote = styleSheetProblem();
    } else if (!named.empty())
        m_styleNote = "布局 " + name + " 的打印样式表 " + named + " 在图形所在的文件夹中没有, 按 " +
                      m_choice.styleSheet + " 打印。";
}

std::vector<std::string> ArxPlotJob::layouts() const {
    std::vector<std::string> out{"Model"};
    if (!m_db) return out;
    // Looked up without making the layout dictionary: choosing what to plot changes nothing.
    for (const auto& sheet : arxOfferedSheets(m_db)) out.push_back(sheet.first);
    return out;
}

std::vector<ArxPlotJob::Area> ArxPlotJob::areas() const {
    if (sheet()) return {Area::kLayout, Area::kExtents, Area::kDisplay, Area::kWindow};
    return {Area::kDisplay, Area::kExtents, Area::kLimits, Area::kWindow};
}

const char* ArxPlotJob::areaName(Area a) {
    switch (a) {
    case Area::kDisplay: return "显示";
    case Area::kExtents: return "范围";
    case Area::kLimits: return "图形界限";
    case Area::kWindow: return "窗口";
    case Area::kLayout: return "布局";
    }
    return "";
}

std::vector<std::string> ArxPlotJob::devices() const {
    std::vector<std::string> list;
    validator()->plotDeviceList(list);
    std::vector<std::string> out{"PDF file", kPngDevice};
    for (const auto& d : list)
        if (d != "None" && d != "PDF file") out.push_back(d);
    return out;
}

std::vector<std::string> ArxPlotJob::papers() const {
    AcDbPlotSettings ps(true);
    std::vector<std::string> names;
    validator()->setPlotCfgName(&ps, m_choice.device == kPngDevice ? "PDF file" : m_choice.device.c_str());
    validator()->canonicalMediaNameList(&ps, names);
    const AcDbLayout* l = toFile() ? sheet() : nullptr;
    if (l && hasPaper(*l) && std::find(names.begin(), names.end(), std::string(l->canonicalMediaName())) == names.end())
        names.insert(names.begin(), l->canonicalMediaName());
    return names;
}

std::vector<std::string> ArxPlotJob::styleSheets() const {
    std::vector<std::string> sheets;
    validator()->plotStyleSheetList(sheets);
    return sheets;
}

void ArxPlotJob::setDevice(const std::string& device) {
    m_choice.device = device;
    // A sheet's own paper stays its own on the new device, as far as the device has it.
    if (sheet() && !m_sheetMedia.empty() && m_choice.media == m_sheetMedia) {
        m_sheetMedia = sheetPaper();
        if (!m_sheetMedia.empty()) m_choice.media = m_sheetMedia;
    }
    const auto sheets = papers();
    if (!sheets.empty() && std::find(sheets.begin(), sheets.end(), m_choice.media) == sheets.end()) m_choice.media = sheets.front();
}

void ArxPlotJob::setStyleSheet(const std::string& sheet) {
    m_choice.styleSheet = sheet;
    m_choice.pens = arxPenWeights(sheet);
}

std::string ArxPlotJob::styleSheetProblem() const { return arxStyleTableProblem(m_db, m_choice.styleSheet); }

bool ArxPlotJob::toFile() const { return m_choice.device == "PDF file" || m_choice.device == kPngDevice; }

namespace {

// The name a drawing goes by: its file's, or the title of a drawing never saved ("Drawing2").
fs::path drawingPath(AcDbDatabase* db) {
    if (db && !db->fileName().empty()) return fs::path(db->fileName());
    const AcApDocument* doc = db ? acDocManager->document(db) : nullptr;
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return here / (doc && *doc->docTitle() ? doc->docTitle() : "Drawing1.dxf");
}

}  // namespace

std::string ArxPlotJob::proposedFile() const {
    const fs::path drawing = drawingPath(m_db);
    const std::string ext = m_choice.device == kPngDevice ? ".png" : ".pdf";
    // A layout's name may hold what a file name cannot.
    std::string layout = m_choice.layout;
    std::replace(layout.begin(), layout.end(), '/', '_');
    return (drawing.parent_path() / (drawing.stem().string() + "-" + layout + ext)).string();
}

std::string ArxPlotJob::targetFile() const { return m_choice.file.empty() ? proposedFile() : m_choice.file; }

std::string ArxPlotJob::scaleText(double paperMm, double units) {
    if (paperMm >= units) return shortNum(paperMm / units) + ":1";
    return "1:" + shortNum(units / paperMm);
}

bool ArxPlotJob::parseScale(const std::string& text, double& paperMm, double& units) {
    const std::string t = trimmed(text);
    const size_t sep = t.find_first_of(":=");
    if (sep == std::string::npos) return false;
    char* end = nullptr;
    const std::string a = trimmed(t.substr(0, sep)), b = trimmed(t.substr(sep + 1));
    const double x = std::strtod(a.c_str(), &end);
    if (a.empty() || *end) return false;
    const double y = std::strtod(b.c_str(), &end);
    if (b.empty() || *end || !(x > 0) || !(y > 0) || !std::isfinite(x) || !std::isfinite(y)) return false;
    paperMm = x, units = y;
    return true;
}

void ArxPlotJob::limits(AcDbDatabase* db, AcGePoint3d& lo, AcGePoint3d& hi) {
    if (db && headerPoint(db, "$LIMMIN", lo) && headerPoint(db, "$LIMMAX", hi) && hi.x > lo.x && hi.y > lo.y) return;
    lo = {0, 0, 0}, hi = {420, 297, 0};
}

Acad::ErrorStatus ArxPlotJob::pageSetup(AcDbPlotSettings& ps, std::string& why) const {
    const Choice& c = m_choice;
    AcDbPlotSettingsValidator* v = validator();
    const std::string device = c.device == kPngDevice ? "PDF file" : c.device;
    const AcDbLayout* sheet = AcDbLayout::cast(&ps);
    if (sheet && sheet->modelType()) sheet = nullptr;
    // A sheet plotted to a file on its own paper keeps that paper as the drawing gives it, its
    // margins (which place the sheet's origin) with it; it turns only where asked.
    if (sheet && toFile() && hasPaper(ps) && c.media == ps.canonicalMediaName()) {
        if (plotsLandscape(ps) != c.landscape)
            v->setPlotRotation(&ps, AcDbPlotSettings::PlotRotation((ps.plotRotation() + 1) % 4));
    } else {
        if (v->setPlotCfgName(&ps, device.c_str(), c.media.c_str()) != Acad::eOk) {
            why = "打印设备 " + c.device + " 没有图纸 " + c.media;
            return Acad::eInvalidInput;
        }
        // The sheets are listed long side first: a portrait sheet is that turned.
        v->setPlotRotation(&ps, c.landscape ? AcDbPlotSettings::k0degrees : AcDbPlotSettings::k90degrees);
    }
    v->setCurrentStyleSheet(&ps, c.styleSheet.c_str());
    v->setPlotCentered(&ps, true);
    // What is plotted, as a window of the drawing (none for its extents). A sheet's extents,
    // limits and display are its paper.
    AcGePoint3d lo, hi;
    bool window = true;
    switch (c.area) {
    case Area::kWindow:
        lo = {std::min(c.windowMin.x, c.windowMax.x), std::min(c.windowMin.y, c.windowMax.y), 0};
        hi = {std::max(c.windowMin.x, c.windowMax.x), std::max(c.windowMin.y, c.windowMax.y), 0};
        break;
    case Area::kLayout:
    case Area::kLimits:
        if (sheet) {
            // The whole paper, one sheet unit a millimetre (or an inch) of it, as the layout plots.
            if (c.area == Area::kLayout && (c.fit || std::fabs(c.paperMm / c.units - 1) < 1e-12)) {
                v->setPlotType(&ps, AcDbPlotSettings::kLayout);
                v->setUseStandardScale(&ps, !c.fit);
                v->setStdScaleType(&ps, c.fit ? AcDbPlotSettings::kScaleToFit : AcDbPlotSettings::k1_1);
                return Acad::eOk;
            }
            arxSheetExtents(sheet, lo, hi);
        } else {
            limits(m_db, lo, hi);
        }
        break;
    case Area::kDisplay: {
        // The view variables are the current layout's; another sheet shows its paper.
        std::string current;
        if (m_db) acdbHostApplicationServices()->layoutManager()->getActiveLayoutName(current, m_db);
        if (sheet && !same(current, sheet->layoutName())) {
            arxSheetExtents(sheet, lo, hi);
            break;
        }
        resbuf ctr{}, size{}, screen{};
        if (acedGetVar("VIEWCTR", &ctr) != RTNORM || acedGetVar("VIEWSIZE", &size) != RTNORM || acedGetVar("SCREENSIZE", &screen) != RTNORM)
            return Acad::eInvalidInput;
        const double h = size.resval.rreal, w = h * screen.resval.rpoint[0] / std::max(screen.resval.rpoint[1], 1.0);
        lo = {ctr.resval.rpoint[0] - w / 2, ctr.resval.rpoint[1] - h / 2, 0};
        hi = {ctr.resval.rpoint[0] + w / 2, ctr.resval.rpoint[1] + h / 2, 0};
        break;
    }
    case Area::kExtents:
        // What the space draws, on layers that plot: what takes no ink takes no room. A sheet's
        // extents are a window of its paper.
        window = sheet != nullptr;
        if (!m_db ||
            arxDrawnExtents(m_db, sheet ? sheet->getBlockTableRecordId() : AcDbObjectId(), true, lo, hi) != Acad::eOk) {
            why = sheet ? std::string("图纸 ") + sheet->layoutName() + " 上没有可打印的对象" : "图形中没有可打印的对象";
            return Acad::eInvalidExtents;
        }
        break;
    }
    if (window && (hi.x <= lo.x || hi.y <= lo.y)) {
        why = "打印窗口没有面积";
        return Acad::eInvalidInput;
    }
    const double scale = c.paperMm / c.units;  // millimetres of the sheet a drawing unit takes
    if (c.fit || std::fabs(scale - 1) < 1e-12) {
        v->setPlotType(&ps, window ? AcDbPlotSettings::kWindow : AcDbPlotSettings::kExtents);
        if (window) v->setPlotWindowArea(&ps, lo.x, lo.y, hi.x, hi.y);
        v->setUseStandardScale(&ps, !c.fit);
        v->setStdScaleType(&ps, c.fit ? AcDbPlotSettings::kScaleToFit : AcDbPlotSettings::k1_1);
        return Acad::eOk;
    }
    // Another scale: the part of the drawing round the area's centre that fills the sheet's
    // printable part at that scale, fitted to it.
    double w = 0, h = 0, l = 0, b = 0, r = 0, t = 0;
    ps.getPlotPaperSize(w, h);
    ps.getPlotPaperMargins(l, b, r, t);
    if (!c.landscape) std::swap(w, h);
    const double margin = std::max({l, b, r, t});
    const double halfW = (w / 2 - margin) / scale, halfH = (h / 2 - margin) / scale;
    const double cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
    v->setPlotType(&ps, AcDbPlotSettings::kWindow);
    v->setPlotWindowArea(&ps, cx - halfW, cy - halfH, cx + halfW, cy + halfH);
    v->setUseStandardScale(&ps, false);
    v->setStdScaleType(&ps, AcDbPlotSettings::kScaleToFit);
    return Acad::eOk;
}

bool ArxPlotJob::plot(std::string& message) {
    if (!m_db) {
        message = "没有打开的图形。";
        return false;
    }
    // A layout's own page setup (its sheet's space) goes with it; the choices made override it.
    AcDbPlotSettings model(true);
    std::unique_ptr<AcDbPlotSettings> layout;
    AcDbPlotSettings* ps = &model;
    if (!same(m_choice.layout, "Model")) {
        AcDbObjectId id = acdbHostApplicationServices()->layoutManager()->findLayoutNamed(m_choice.layout.c_str(), m_db);
        auto* found = AcDbLayout::cast(id.isNull() ? nullptr : m_db->peek(id.handle()));
        if (!found) {
            message = "图形中没有布局 " + m_choice.layout + "。";
            return false;
        }
        layout.reset(AcDbPlotSettings::cast(found->clone()));
        ps = layout.get();
    }
    std::string why;
    if (pageSetup(*ps, why) != Acad::eOk) {
        message = "无法打印: " + why + "。";
        return false;
    }
    // The pens go with their style sheet, for this plot and those after it.
    arxSetPenWeights(m_choice.styleSheet, m_choice.pens);
    // A sheet's paper, area and scale are its own: the next plot of model space starts from
    // those it had.
    Choice kept = m_choice;
    if (sheet()) {
        const Choice& before = lastChoice();
        kept.media = before.media, kept.landscape = before.landscape, kept.area = before.area;
        kept.windowMin = before.windowMin, kept.windowMax = before.windowMax;
        kept.fit = before.fit, kept.paperMm = before.paperMm, kept.units = before.units;
    }
    lastChoice() = kept;
    ArxPlotReport report;
    Acad::ErrorStatus es;
    std::string file = targetFile();
    if (m_choice.device == kPngDevice) {
        ArxPlotSettings s;
        es = arxPlotSettingsOf(m_db, ps, s, &report);
        if (es == Acad::eOk) {
            // The sheet in dots of the resolution asked, from its millimetres.
            double w = 0, h = 0;
            ps->getPlotPaperSize(w, h);
            if (ps->plotRotation() == AcDbPlotSettings::k90degrees || ps->plotRotation() == AcDbPlotSettings::k270degrees) std::swap(w, h);
            s.unitsPerMm = m_choice.dpi / 25.4;
            s.widthPx = (int)std::lround(w * s.unitsPerMm), s.heightPx = (int)std::lround(h * s.unitsPerMm);
            es = arxPlotPng(m_db, file, s, &report);
        }
    } else if (m_choice.device == "PDF file") {
        es = arxPlotToFile(m_db, ps, file, &report);
    } else {
        file.clear();
        es = arxPlotToDevice(m_db, ps, drawingPath(m_db).stem().string() + "-" + m_choice.layout, &report);
    }
    for (const auto& w : report.warnings) ed().print(w + "\n");
    if (es != Acad::eOk) {
        message = "无法打印: " + (report.error.empty() ? std::string(Acad::errorString(es)) : report.error) + "。";
        return false;
    }
    keepPageSetup(*ps);
    message = file.empty() ? "已将打印作业送到打印机 " + m_choice.device + "。" : "已打印到 " + file + "。";
    return true;
}

void ArxPlotJob::keepPageSetup(const AcDbPlotSettings& ps) {
    // Model space's layout is made where the drawing has none yet, as CAD's first plot makes it.
    const AcDbObjectId id =
        acdbHostApplicationServices()->layoutManager()->findLayoutNamed(m_choice.layout.c_str(), m_db);
    AcDbLayout* l = nullptr;
    if (id.isNull() || acdbOpenObject(l, id, AcDb::kForWrite) != Acad::eOk) return;
    if (!(l->data() == ps.data())) l->copyFrom(&ps);
    l->close();
}

// ---- the command ----

namespace {

// One choice from a list at the command line: a name of the list (any case), "?" to list them.
int chooseFrom(const std::string& what, const std::vector<std::string>& list, std::string& value) {
    while (true) {
        char s[1024] = "";
        int rc = acedGetString(1, ("\n输入" + what + "或 [?] <" + value + ">: ").c_str(), s, sizeof s);
        if (rc != RTNORM) return rc;
        const std::string t = trimmed(s);
        if (t.empty()) return RTNORM;
        if (t == "?") {
            std::string shown;
            for (const auto& n : list) shown += "  " + n + "\n";
            ed().print(shown);
            continue;
        }
        auto it = std::find_if(list.begin(), list.end(), [&](const std::string& n) { return same(n, t); });
        if (it != list.end()) {
            value = *it;
            return RTNORM;
        }
        ed().print("没有“" + t + "”。\n");
    }
}

int askWindow(ArxPlotJob::Choice& c) {
    ads_point a, b;
    put(a, c.windowMin);
    if (acedGetPoint(nullptr, "\n指定窗口的第一个角点: ", a) != RTNORM) return RTCAN;
    if (acedGetCorner(a, "\n指定对角点: ", b) != RTNORM) return RTCAN;
    c.windowMin = P(a), c.windowMax = P(b);
    c.area = ArxPlotJob::Area::kWindow;
    return RTNORM;
}

// The choices asked one after another, each offering what it was.
int askAtCommandLine(ArxPlotJob& job) {
    ArxPlotJob::Choice& c = job.choice();
    int rc;
    std::string layout = c.layout;
    if ((rc = chooseFrom("布局名", job.layouts(), layout)) != RTNORM) return rc;
    if (!same(layout, c.layout)) {
        job.setLayout(layout);
        if (!job.styleTableNote().empty()) ed().print(job.styleTableNote() + "\n");
    }
    std::string device = c.device;
    if ((rc = chooseFrom("输出设备的名称", job.devices(), device)) != RTNORM) return rc;
    job.setDevice(device);
    if (c.device == ArxPlotJob::kPngDevice) {
        int dpi = c.dpi;
        acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
        rc = acedGetInt(("\n输入图片的分辨率 (点/英寸) <" + std::to_string(c.dpi) + ">: ").c_str(), &dpi);
        if (rc == RTCAN) return rc;
        if (rc == RTNORM) c.dpi = std::clamp(dpi, 36, 1200);
    }
    if ((rc = chooseFrom("图纸尺寸", job.papers(), c.media)) != RTNORM) return rc;
    char kw[32] = "";
    acedInitGet(0, "Portrait Landscape");
    rc = acedGetKword(c.landscape ? "\n输入图形方向 [纵向(P)/横向(L)] <横向>: " : "\n输入图形方向 [纵向(P)/横向(L)] <纵向>: ", kw, sizeof kw);
    if (rc == RTCAN) return rc;
    if (rc == RTNORM) c.landscape = std::string(kw) == "Landscape";
    // The areas the layout offers, its own first: a sheet's layout, model space's display.
    using Area = ArxPlotJob::Area;
    struct Offer {
        Area area;
        const char *keyword, *key;
    };
    static const Offer kOffers[] = {{Area::kLayout, "Layout", "L"},
                                    {Area::kDisplay, "Display", "D"},
                                    {Area::kExtents, "Extents", "E"},
                                    {Area::kLimits, "Limits", "L"},
                                    {Area::kWindow, "Window", "W"}};
    std::string keywords, shown;
    for (Area a : job.areas())
        for (const Offer& o : kOffers)
            if (o.area == a) {
                keywords += std::string(keywords.empty() ? "" : " ") + o.keyword;
                shown += std::string(shown.empty() ? "" : "/") + ArxPlotJob::areaName(a) + "(" + o.key + ")";
            }
    acedInitGet(0, keywords.c_str());
    rc = acedGetKword(("\n输入打印区域 [" + shown + "] <" + ArxPlotJob::areaName(c.area) + ">: ").c_str(), kw,
                      sizeof kw);
    if (rc == RTCAN) return rc;
    const std::string area = rc == RTNORM ? kw : "";
    for (const Offer& o : kOffers)
        if (area == o.keyword && o.area != Area::kWindow) c.area = o.area;
    if (area == "Window" && askWindow(c) != RTNORM) return RTCAN;
    while (true) {
        char s[128] = "";
        const std::string shown = c.fit ? "布满" : ArxPlotJob::scaleText(c.paperMm, c.units);
        acedInitGet(0, "Fit");
        rc = acedGetString(0, ("\n输入打印比例 (打印的毫米:图形单位) 或 [布满(F)] <" + shown + ">: ").c_str(), s, sizeof s);
        if (rc != RTNORM) return rc;
        const std::string t = arxUpper(trimmed(s));
        if (t.empty()) break;
        if (t == "F" || t == "FIT") {
            c.fit = true;
            break;
        }
        if (ArxPlotJob::parseScale(t, c.paperMm, c.units)) {
            c.fit = false;
            break;
        }
        ed().print("比例写作 1:100 (打印 1 毫米为 100 个图形单位) 或 F。\n");
    }
    std::string sheet = c.styleSheet;
    if ((rc = chooseFrom("打印样式表名称", job.styleSheets(), sheet)) != RTNORM) return rc;
    if (sheet != c.styleSheet) {
        job.setStyleSheet(sheet);
        if (const std::string problem = job.styleSheetProblem(); !problem.empty()) ed().print(problem + "\n");
    }
    while (true) {
        char s[2048] = "";
        const std::string shown = c.pens.empty() ? "无" : arxPenWeightsText(c.pens);
        rc = acedGetString(1, ("\n输入按颜色的笔宽 (颜色号=毫米, 以空格分隔; . 为无) <" + shown + ">: ").c_str(), s, sizeof s);
        if (rc != RTNORM) return rc;
        const std::string t = trimmed(s);
        if (t.empty()) break;
        if (t == ".") {
            c.pens.clear();
            break;
        }
        if (arxParsePenWeights(t, c.pens)) break;
        ed().print("笔宽写作 颜色号=毫米, 如 1=0.5 7=0.25 (颜色 1-255, 笔宽 0-2 毫米)。\n");
    }
    if (job.toFile()) {
        char s[4096] = "";
        const std::string proposed = c.file.empty() ? job.proposedFile() : c.file;
        rc = acedGetString(1, ("\n输入文件名 <" + proposed + ">: ").c_str(), s, sizeof s);
        if (rc != RTNORM) return rc;
        c.file = trimmed(s).empty() ? proposed : trimmed(s);
    }
    acedInitGet(0, "Yes No");
    rc = acedGetKword("\n是否继续打印? [是(Y)/否(N)] <是>: ", kw, sizeof kw);
    if (rc == RTCAN || (rc == RTNORM && std::string(kw) == "No")) return RTCAN;
    return RTNORM;
}

void plotCommand() {
    ArxPlotJob job(db());
    if (!job.styleTableNote().empty()) ed().print(job.styleTableNote() + "\n");
    resbuf v{};
    const bool dialog = arxHostUi().plotDialog && ed().pendingAnswers() == 0 && acedGetVar("FILEDIA", &v) == RTNORM && v.resval.rint == 1;
    if (dialog) {
        // The dialog steps aside while a window is picked in the drawing, and comes back.
        // A file the plot may not write (read-only) is told, and the dialog comes back for another
        // name; given again, the plot says why it cannot.
        std::string refusedFile;
        while (true) {
            const ArxPlotDialogAnswer a = arxHostUi().plotDialog(job);
            if (a == ArxPlotDialogAnswer::kCancel) return;
            if (a == ArxPlotDialogAnswer::kPlot) {
                const int refused = job.toFile() ? toolbase::SaveRefusal(job.targetFile()) : 0;
                if (!refused || job.targetFile() == refusedFile) break;
                refusedFile = job.targetFile();
                arxTellSaveRefusal(refusedFile, refused);
                continue;
            }
            if (askWindow(job.choice()) != RTNORM) return;
        }
    } else if (askAtCommandLine(job) != RTNORM) {
        return;
    }
    // A file there already is replaced only when the user says so, as a save over a file asks.
    if (job.toFile()) {
        const std::string file = job.targetFile();
        std::error_code ec;
        if (fs::exists(file, ec)) {
            acedInitGet(0, "Yes No");
            char kw[8] = "";
            const int rc =
                acedGetKword(("\n文件 " + file + " 已存在。是否替换? [是(Y)/否(N)] <否>: ").c_str(), kw, sizeof kw);
            if (rc != RTNORM || std::string(kw) != "Yes") {
                ed().print("未打印, " + file + " 保持不变。\n");
                return;
            }
        }
    }
    std::string message;
    if (job.plot(message)) ed().print(message + "\n");
    else ed().reportFailure(message + "\n");
}

}  // namespace

void arxRegisterPlotCommand(AcEdCommandStack* s) { s->addBuiltin("PLOT", onDrawing(plotCommand)); }
