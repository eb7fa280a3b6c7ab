/*
 * Shows the plot choices and the edit box for texts as modal dialogs, and hooks both into the host
 * so that its commands can open them over the frame. The plot dialog works on the caller's job:
 * its controls are loaded from the job, and picking a layout, device or style table changes the
 * job at once, because other controls are refilled from it. The remaining controls are read and
 * checked in one pass when the user plots or goes to pick a window. The edit box writes its fields
 * back only when confirmed. Installing must come before the hooks are used, and removal before the
 * frame goes.
 */
#include "HostDialogs.h"

#include <wx/grid.h>
#include <wx/spinctrl.h>
#include <wx/wx.h>

#include <algorithm>
#include <cstdlib>

#include "CadWindow.h"
#include "arx/AcPlotJob.h"

namespace {

// Strings of the job and the fields are UTF-8, those of the toolkit wxString; text crosses between
// them through this pair. FromUTF8 gives an empty string for bytes that are not valid UTF-8.
wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
std::string S(const wxString& s) { return std::string(s.utf8_str()); }

// The parent of the hooked dialogs, read when a hook runs and not when it is set.
CadFrame* g_frame = nullptr;

// Offered in an editable box, so other scales can be typed; the left number is millimetres on
// paper, the right one drawing units. 1:100 plots 100 units as 1 mm, 2:1 plots one unit as 2 mm.
const char* const kScales[] = {"1:1", "1:2", "1:5", "1:10", "1:20", "1:25", "1:50", "1:100", "1:200", "1:500", "1:1000", "2:1", "5:1", "10:1"};

// A selected text that is not in the list falls back to the first item. Store reads the list's
// selection, so that first item then goes into the job even if the user never touched the list.
void fill(wxChoice* c, const std::vector<std::string>& items, const std::string& selected) {
    c->Clear();
    for (const auto& i : items) c->Append(U(i));
    int at = c->FindString(U(selected));
    c->SetSelection(at == wxNOT_FOUND ? 0 : at);
}

// The choices of a plot: where to, which sheet, what part at which scale, the pens.
class PlotDialog : public wxDialog {
public:
    // The job is held by reference and must outlive the dialog. MakeFields and MakePens come
    // before Load, which writes into the controls they create.
    PlotDialog(wxWindow* parent, ArxPlotJob& job)
        : wxDialog(parent, wxID_ANY, U("打印 - " + std::string(job.choice().layout)), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          m_job(job) {
        SetName("plot-dialog");
        wxSizer* grid = MakeFields();
        MakePens();
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(grid, 0, wxEXPAND | wxALL, 10);
        top->Add(new wxStaticText(this, wxID_ANY, U("按颜色的笔宽 (空为最细线):")), 0, wxLEFT | wxRIGHT, 10);
        top->Add(m_pens, 1, wxEXPAND | wxALL, 10);
        auto* buttons = new wxStdDialogButtonSizer;
        auto* ok = new wxButton(this, wxID_OK, U("打印"));
        ok->SetDefault();
        buttons->AddButton(ok);
        buttons->AddButton(new wxButton(this, wxID_CANCEL, U("取消")));
        buttons->Realize();
        top->Add(buttons, 0, wxEXPAND | wxALL, 10);
        SetSizerAndFit(top);

        Load();
        BindChoices();
    }

private:
    // The choices in a column beside their labels.
    wxSizer* MakeFields() {
        auto* grid = new wxFlexGridSizer(2, 6, 8);
        grid->AddGrowableCol(1);
        auto row = [&](const char* label, wxWindow* w) {
            grid->Add(new wxStaticText(this, wxID_ANY, U(label)), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(w, 1, wxEXPAND);
        };
        m_layout = new wxChoice(this, wxID_ANY);
        m_layout->SetName("layout");
        row("布局:", m_layout);
        m_device = new wxChoice(this, wxID_ANY);
        m_device->SetName("device");
        row("打印机/绘图仪:", m_device);
        m_paper = new wxChoice(this, wxID_ANY);
        m_paper->SetName("paper");
        row("图纸尺寸:", m_paper);
        // The order matters: index 0 is landscape and 1 portrait, and both LoadChoices and Store
        // rely on it.
        wxString turns[] = {U("横向"), U("纵向")};
        m_orientation = new wxRadioBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 2, turns, 2);
        m_orientation->SetName("orientation");
        row("图形方向:", m_orientation);
        auto* areaRow = new wxBoxSizer(wxHORIZONTAL);
        m_area = new wxChoice(this, wxID_ANY);
        m_area->SetName("area");
        m_window = new wxButton(this, wxID_ANY, U("窗口(&O)<"));
        m_window->SetName("pick-window");
        areaRow->Add(m_area, 1, wxEXPAND);
        areaRow->Add(m_window, 0, wxLEFT, 6);
        grid->Add(new wxStaticText(this, wxID_ANY, U("打印范围:")), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(areaRow, 1, wxEXPAND);
        auto* scaleRow = new wxBoxSizer(wxHORIZONTAL);
        m_fit = new wxCheckBox(this, wxID_ANY, U("布满图纸"));
        m_fit->SetName("fit");
        m_scale = new wxComboBox(this, wxID_ANY);
        m_scale->SetName("scale");
        for (const char* s : kScales) m_scale->Append(s);
        scaleRow->Add(m_fit, 0, wxALIGN_CENTER_VERTICAL);
        scaleRow->Add(m_scale, 1, wxLEFT, 6);
        scaleRow->Add(new wxStaticText(this, wxID_ANY, U("(毫米:图形单位)")), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
        grid->Add(new wxStaticText(this, wxID_ANY, U("打印比例:")), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(scaleRow, 1, wxEXPAND);
        m_sheet = new wxChoice(this, wxID_ANY);
        m_sheet->SetName("style-sheet");
        row("打印样式表:", m_sheet);
        auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
        m_file = new wxTextCtrl(this, wxID_ANY);
        m_file->SetName("file");
        m_browse = new wxButton(this, wxID_ANY, U("浏览(&B)..."));
        fileRow->Add(m_file, 1, wxEXPAND);
        fileRow->Add(m_browse, 0, wxLEFT, 6);
        grid->Add(new wxStaticText(this, wxID_ANY, U("文件名:")), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(fileRow, 1, wxEXPAND);
        // The spin control keeps the resolution between 36 and 1200 dots per inch; Load replaces
        // the initial 200 with the job's value.
        m_dpi = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 36, 1200, 200);
        m_dpi->SetName("dpi");
        row("图片分辨率 (点/英寸):", m_dpi);
        return grid;
    }

    // The pen of each colour: its number on its colour, and the width it plots with.
    void MakePens() {
        m_pens = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 180));
        m_pens->SetName("pens");
        m_pens->CreateGrid(255, 1);
        m_pens->SetColLabelValue(0, U("笔宽 (毫米)"));
        m_pens->SetRowLabelSize(60);
        m_pens->SetColSize(0, 120);
        // Row i stands for colour i + 1, as colour numbers here run from 1 to 255; LoadPens and
        // Store shift by one in the same way.
        for (int i = 0; i < 255; ++i) {
            const unsigned rgb = AcCmColor::rgbOfIndex(i + 1);
            m_pens->SetRowLabelValue(i, U(std::to_string(i + 1)));
            m_pens->SetCellBackgroundColour(i, 0, wxColour((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255));
            // Keeps the number readable on its colour: pure red sums to 255, below 300, and gets
            // white text; yellow sums to 510 and gets black.
            const bool dark = ((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255) < 300;
            m_pens->SetCellTextColour(i, 0, dark ? *wxWHITE : *wxBLACK);
        }
    }

    // What a choice changes of the job and of the other choices; the buttons.
    void BindChoices() {
        m_device->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            // Compared before the job changes, since the proposed name may change with the device.
            // A name the user typed differs from the proposal and is left alone; an untouched
            // proposal is replaced by the new one.
            const bool wasProposed = S(m_file->GetValue()) == m_job.proposedFile();
            m_job.setDevice(S(m_device->GetStringSelection()));
            fill(m_paper, m_job.papers(), m_job.choice().media);
            if (wasProposed) m_file->ChangeValue(U(m_job.proposedFile()));
            EnableFile();
        });
        m_layout->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            const bool wasProposed = S(m_file->GetValue()) == m_job.proposedFile();
            // A sheet brings its own page setup.
            m_job.setLayout(S(m_layout->GetStringSelection()));
            // Reloads every choice from the job, so widths, scale and paper edited for the
            // previous layout give way to the new one's. The resolution is not among them and
            // stays.
            LoadChoices();
            if (wasProposed) m_file->ChangeValue(U(m_job.proposedFile()));
        });
        m_sheet->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            m_job.setStyleSheet(S(m_sheet->GetStringSelection()));
            // The grid is filled again from the job's pens, replacing widths typed before the
            // table was picked.
            LoadPens();
            if (const std::string problem = m_job.styleSheetProblem(); !problem.empty())
                wxMessageBox(U(problem), U("打印"), wxOK | wxICON_WARNING, this);
        });
        m_fit->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_scale->Enable(!m_fit->GetValue()); });
        m_window->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // The choices are stored before the dialog closes, so that a dialog opened later on
            // the same job shows them again. wxID_RETRY is what ShowPlotDialog turns into
            // kPickWindow. If Store refuses a value, the dialog stays open.
            if (Store()) EndModal(wxID_RETRY);
        });
        m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            const bool png = m_job.choice().device == ArxPlotJob::kPngDevice;
            wxFileDialog d(this, U("打印到文件"), "", m_file->GetValue(), png ? U("PNG 图片 (*.png)|*.png") : U("PDF 文件 (*.pdf)|*.pdf"),
                           wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
            if (d.ShowModal() == wxID_OK) m_file->ChangeValue(d.GetPath());
        });
        // Takes the place of the toolkit's own handling of OK, which would close the dialog: the
        // event is not skipped, so only a successful Store ends it.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (Store()) EndModal(wxID_OK);
        }, wxID_OK);
    }

    void Load() {
        fill(m_layout, m_job.layouts(), m_job.choice().layout);
        LoadChoices();
        // An empty file in the job means the proposed name, which is shown in its place; Store
        // turns it back into empty.
        m_file->ChangeValue(U(m_job.choice().file.empty() ? m_job.proposedFile() : m_job.choice().file));
        m_dpi->SetValue(m_job.choice().dpi);
    }
    // What the layout's choices are: device, paper, orientation, area, scale, style table, pens.
    void LoadChoices() {
        const ArxPlotJob::Choice& c = m_job.choice();
        fill(m_device, m_job.devices(), c.device);
        fill(m_paper, m_job.papers(), c.media);
        m_orientation->SetSelection(c.landscape ? 0 : 1);
        // The areas of the layout, its own first.
        m_areas = m_job.areas();
        m_area->Clear();
        for (ArxPlotJob::Area a : m_areas) m_area->Append(U(ArxPlotJob::areaName(a)));
        const auto at = std::find(m_areas.begin(), m_areas.end(), c.area);
        m_area->SetSelection(at == m_areas.end() ? 0 : int(at - m_areas.begin()));
        m_fit->SetValue(c.fit);
        m_scale->SetValue(U(ArxPlotJob::scaleText(c.paperMm, c.units)));
        m_scale->Enable(!c.fit);
        fill(m_sheet, m_job.styleSheets(), c.styleSheet);
        LoadPens();
        EnableFile();
    }
    void LoadPens() {
        for (int i = 0; i < 255; ++i) {
            // A colour without an entry shows as an empty cell, which Store leaves out of the map
            // again.
            auto it = m_job.choice().pens.find(i + 1);
            m_pens->SetCellValue(i, 0, it == m_job.choice().pens.end() ? wxString() : U(ArxPenNumber(it->second)));
        }
    }
    // Up to six significant digits without trailing zeros: 0.250 shows as 0.25 and 1.0 as 1.
    static std::string ArxPenNumber(double mm) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", mm);
        return b;
    }
    // Follows the job's device, not the list's selection, so it has to run after the job has been
    // given the device.
    void EnableFile() {
        m_file->Enable(m_job.toFile());
        m_browse->Enable(m_job.toFile());
        m_dpi->Enable(m_job.choice().device == ArxPlotJob::kPngDevice);
    }
    // The controls into the job; false, having said why, for a scale or pen that is none.
    bool Store() {
        ArxPlotJob::Choice& c = m_job.choice();
        // Assigned directly: setLayout ran when the layout was picked, and calling it here would
        // bring in the sheet's page setup once more.
        c.layout = S(m_layout->GetStringSelection());
        // The device goes before the paper because the papers on offer depend on it.
        m_job.setDevice(S(m_device->GetStringSelection()));
        c.media = S(m_paper->GetStringSelection());
        c.landscape = m_orientation->GetSelection() == 0;
        // No selection is -1 and counts as the first area. The job must offer at least one, or
        // at() throws.
        c.area = m_areas.at(size_t(std::max(0, m_area->GetSelection())));
        c.fit = m_fit->GetValue();
        // With fit ticked the scale text is not parsed, so whatever stands in the disabled box
        // cannot stop the plot.
        if (!c.fit && !ArxPlotJob::parseScale(S(m_scale->GetValue()), c.paperMm, c.units)) {
            wxMessageBox(U("打印比例写作 1:100 (打印 1 毫米为 100 个图形单位)。"), U("打印"), wxOK | wxICON_WARNING, this);
            return false;
        }
        c.styleSheet = S(m_sheet->GetStringSelection());
        // A cell still being edited keeps its text in the editor; without this the loop would read
        // the cell's old value.
        m_pens->SaveEditControlValue();
        // Collected apart and assigned after the loop, so a refused width leaves the job's pens as
        // they were.
        std::map<int, double> pens;
        for (int i = 0; i < 255; ++i) {
            const std::string v = S(m_pens->GetCellValue(i, 0).Strip(wxString::both));
            if (v.empty()) continue;
            char* end = nullptr;
            const double mm = std::strtod(v.c_str(), &end);
            // The whole text must be a number above 0 and at most 2: "0.25" and "2" pass, while
            // "0.25mm" stops at the m, and "0", "-1" and "3" are out of range. Writing the test as
            // !(mm > 0) also refuses NaN.
            if (*end || !(mm > 0) || mm > 2) {
                wxMessageBox(U("颜色 " + std::to_string(i + 1) + " 的笔宽应为 0 到 2 毫米之间的数。"), U("打印"), wxOK | wxICON_WARNING, this);
                return false;
            }
            pens[i + 1] = mm;
        }
        c.pens = pens;
        c.dpi = m_dpi->GetValue();
        const std::string file = S(m_file->GetValue().Strip(wxString::both));
        // The layout and device are already in the job, so this compares with the proposal for
        // them. Storing empty for an untouched proposal lets the name follow later changes; a
        // cleared field ends up the same way.
        c.file = file == m_job.proposedFile() ? "" : file;
        return true;
    }

    ArxPlotJob& m_job;
    std::vector<ArxPlotJob::Area> m_areas;  // as the area list shows them
    wxChoice *m_layout, *m_device, *m_paper, *m_area, *m_sheet;
    wxRadioBox* m_orientation;
    wxCheckBox* m_fit;
    wxComboBox* m_scale;
    wxGrid* m_pens;
    wxTextCtrl* m_file;
    wxSpinCtrl* m_dpi;
    wxButton *m_browse, *m_window;
};

}  // namespace

// The dialog lives for one call, and only the job carries choices over to the next. Any result
// other than OK or retry, such as closing the window, counts as cancel.
ArxPlotDialogAnswer ShowPlotDialog(wxWindow* parent, ArxPlotJob& job) {
    PlotDialog d(parent, job);
    const int r = d.ShowModal();
    return r == wxID_OK ? ArxPlotDialogAnswer::kPlot : r == wxID_RETRY ? ArxPlotDialogAnswer::kPickWindow : ArxPlotDialogAnswer::kCancel;
}

bool ShowTextEditDialog(wxWindow* parent, const std::string& title, std::vector<ArxTextField>& fields) {
    wxDialog d(parent, wxID_ANY, U(title), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    d.SetName("text-edit-dialog");
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Runs parallel to fields: edits[i] holds the new text of fields[i]. The controls belong to
    // the dialog and go with it, so they are read before the function returns.
    std::vector<wxTextCtrl*> edits;
    for (const auto& f : fields) {
        top->Add(new wxStaticText(&d, wxID_ANY, U(f.label + ":")), 0, wxLEFT | wxRIGHT | wxTOP, 10);
        auto* t = new wxTextCtrl(&d, wxID_ANY, U(f.value), wxDefaultPosition, f.multiline ? wxSize(420, 160) : wxSize(420, -1),
                                 f.multiline ? wxTE_MULTILINE : 0);
        // Multi-line fields share the extra height when the dialog is enlarged; single-line ones
        // keep theirs and only widen.
        top->Add(t, f.multiline ? 1 : 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
        edits.push_back(t);
    }
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(&d, wxID_OK, U("确定"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(&d, wxID_CANCEL, U("取消")));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    d.SetSizerAndFit(top);
    // The old text is selected: typing replaces it, as CAD programs' editors do.
    if (!edits.empty()) {
        edits[0]->SetFocus();
        edits[0]->SelectAll();
    }
    // Cancelling returns before any field is written, so the caller's values stay whole.
    if (d.ShowModal() != wxID_OK) return false;
    for (size_t i = 0; i < fields.size(); ++i) fields[i].value = S(edits[i]->GetValue());
    return true;
}

// A single frame is served at a time: a second call replaces the parent for both hooks.
void InstallHostDialogs(CadFrame* frame) {
    g_frame = frame;
    arxHostUi().plotDialog = [](ArxPlotJob& job) { return ShowPlotDialog(g_frame, job); };
    arxHostUi().editTexts = [](const std::string& title, std::vector<ArxTextField>& fields) {
        return ShowTextEditDialog(g_frame, title, fields);
    };
}

// Call it while the frame still exists, as the hooks would otherwise open dialogs over a destroyed
// window. The hooks are emptied before the pointer they read.
void RemoveHostDialogs() {
    arxHostUi().plotDialog = nullptr;
    arxHostUi().editTexts = nullptr;
    g_frame = nullptr;
}
