/*
 * Lays out the viewer window and connects it to ViewerModel in both directions. Control events
 * call the model, and the model answers through the ViewerUi methods implemented here; refresh()
 * then copies its state into the controls and repaints the canvas. While that copy runs,
 * refreshing_ makes the text handlers ignore changes the dialog itself makes. The canvas is
 * created before the model, which takes its size, and the handlers are bound after the model they
 * call.
 */
#include "GlyphscopeDialog.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/statbox.h>

namespace glyphscope {

namespace {

// The model's strings are UTF-8, so text crosses to and from wxString through these two helpers
// and does not depend on the locale. FromUTF8 gives an empty string for bytes that are not valid
// UTF-8.
wxString wx(const std::string& s) { return wxString::FromUTF8(s); }
std::string utf8(const wxString& s) { return std::string(s.ToUTF8()); }

wxIcon makeIcon() {
    wxBitmap bitmap(32, 32);
    {
        // The inner scope ends the memory DC and so releases the bitmap before CopyFromBitmap
        // reads it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetPen(*wxRED_PEN);
        dc.DrawLine(0, 24, 32, 24);
        dc.SetPen(*wxWHITE_PEN);
        // Two strokes meet at (16,4) and stand on the red line at y = 24. At y = 16 they have
        // reached x = 10 and x = 22, which is where the crossbar starts and ends.
        const wxPoint a[] = {{6, 24}, {16, 4}, {26, 24}};
        dc.DrawLines(3, a);
        dc.DrawLine(10, 16, 22, 16);
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

}  // namespace

// Shows the preview surface; the dialog paints it where the message area is in decompile mode.
class PreviewCanvas : public wxWindow {
public:
    PreviewCanvas(wxWindow* parent, const wxPoint& pos, const wxSize& size)
        : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_SUNKEN) {
        // Keeps the toolkit from erasing the background before each paint event; onPaint copies
        // the whole picture over it, and erasing first would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &PreviewCanvas::onPaint, this);
    }
    // The surface is borrowed: it must outlive the canvas or be taken back with nullptr, as the
    // dialog's destructor does.
    void setSurface(const PreviewSurface* surface) { surface_ = surface; }

private:
    void onPaint(wxPaintEvent&) {
        // Created before the early return because a paint handler has to construct a wxPaintDC
        // even when it draws nothing; otherwise the area may stay marked for repainting.
        wxPaintDC dc(this);
        if (!surface_ || surface_->width() == 0 || surface_->height() == 0) return;
        wxImage image(surface_->width(), surface_->height());
        // The image buffer is packed RGB, three bytes a pixel, while a surface pixel holds the
        // colour in its low 24 bits: 0xFF8000 is written as FF, 80, 00. The loop has no bound of
        // its own, so the surface must hold exactly width times height pixels in row order.
        unsigned char* rgb = image.GetData();
        for (std::uint32_t p : surface_->pixels().pixels()) {
            *rgb++ = static_cast<unsigned char>(p >> 16);
            *rgb++ = static_cast<unsigned char>(p >> 8);
            *rgb++ = static_cast<unsigned char>(p);
        }
        dc.DrawBitmap(wxBitmap(image), 0, 0);
    }

    const PreviewSurface* surface_ = nullptr;
};

CGlyphscopeDlg::CGlyphscopeDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Glyphscope", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxMINIMIZE_BOX) {
    // Must come before the first conversion: dialog units are scaled by the dialog's font, so a
    // later change would leave the controls laid out for another size.
    SetFont(wxFont(wxFontInfo(9)));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };

    new wxStaticBox(this, wxID_ANY, wx("功能选择"), at(4, 2), size(234, 25));
    // wxRB_GROUP starts the group that the next two buttons join. The array index equals the
    // ViewerMode value; the handler loop below and refresh() both cast on that basis.
    modeButtons_[0] = new wxRadioButton(this, 1004, wx("反编译(&F)"), at(11, 12), size(69, 10), wxRB_GROUP);
    modeButtons_[1] = new wxRadioButton(this, 1005, wx("代码查看(&C)"), at(79, 12), size(58, 10));
    modeButtons_[2] = new wxRadioButton(this, 1006, wx("预览(&v)"), at(154, 12), size(43, 10));
    new wxStaticBox(this, wxID_ANY, wxString(), at(4, 27), size(234, 46));
    shxButton_ = new wxButton(this, 1000, wx("SH&X 文件..."), at(8, 37), size(62, 12));
    shxEdit_ = new wxTextCtrl(this, 1001, wxString(), at(75, 37), size(158, 12));
    secondButton_ = new wxButton(this, 1002, wx(ViewerModel::kShpCaption), at(8, 55), size(62, 12));
    secondEdit_ = new wxTextCtrl(this, 1003, wxString(), at(75, 55), size(158, 12));
    new wxStaticBox(this, wxID_ANY, wxString(), at(4, 74), size(234, 50));
    messageText_ = new wxStaticText(this, 1007, wxString(), at(8, 83), size(155, 34), wxBORDER_SUNKEN);
    // Takes the same rectangle as messageText_; refresh() shows exactly one of the two, depending
    // on messageVisible.
    canvas_ = new PreviewCanvas(this, at(8, 83), size(155, 34));
    inputLabel_ = new wxStaticText(this, 1015, wx("预览文字"), at(167, 86), size(71, 9));
    inputEdit_ = new wxTextCtrl(this, 1009, wxString(), at(166, 101), size(67, 12));
    // A general limit on the field. The limit of four digits in code view comes from the model,
    // through onInputChanged.
    inputEdit_->SetMaxLength(40);
    runButton_ = new wxButton(this, 1008, wx("反编译(&D)"), at(58, 128), size(50, 14));
    exitButton_ = new wxButton(this, wxID_EXIT, wx("退出(&X)"), at(132, 128), size(50, 14));
    exitButton_->SetDefault();
    SetClientSize(size(242, 145));

    exitButton_->SetToolTip(wx("退出"));
    shxButton_->SetToolTip(wx("选择常规字体文件."));
    shxEdit_->SetToolTip(wx("SHX字体文件名"));
    secondButton_->SetToolTip(wx("选择大字体文件或字形文件路径"));
    secondEdit_->SetToolTip(wx("大字体文件或字形文件路径"));
    modeButtons_[0]->SetToolTip(wx("反编译SHX文件为SHP文件"));
    modeButtons_[1]->SetToolTip(wx("查看给定十六进制代码对应文字\n并取出相应的字形代码"));
    modeButtons_[2]->SetToolTip(wx("预览文字"));
    messageText_->SetToolTip(wx("预览文字"));
    canvas_->SetToolTip(wx("预览文字"));
    inputEdit_->SetToolTip(wx("预览文字"));
    runButton_->SetToolTip(wx("执行"));

    // The client size leaves out the sunken border, so the preview surface matches the area that
    // can be painted.
    const wxSize previewSize = canvas_->GetClientSize();
    // The model's constructor stores the reference to this dialog without calling it, which
    // matters because refresh() would use model_ while it is still null.
    model_ = std::make_unique<ViewerModel>(*this, previewSize.x, previewSize.y, utf8(wxGetCwd()));
    canvas_->setSurface(&model_->preview());
    SetIcon(makeIcon());

    for (int m = 0; m < 3; ++m)
        modeButtons_[m]->Bind(wxEVT_RADIOBUTTON, [this, m](wxCommandEvent&) { model_->enterMode(ViewerMode(m)); });
    shxButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_->chooseShxFile(); });
    secondButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_->chooseSecond(); });
    runButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_->run(); });
    exitButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { closeDialog(); });
    // Enter in the preview text (or the code) shows it, as the run button does; anywhere else
    // in the dialog it acts as the exit button, the default button.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_RETURN && event.GetKeyCode() != WXK_NUMPAD_ENTER)
            event.Skip();
        else if (wxWindow::FindFocus() == inputEdit_ && inputEdit_->IsEnabled())
            model_->run();
        else
            closeDialog();
    });
    shxEdit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!refreshing_) model_->setShxPath(utf8(shxEdit_->GetValue()));
    });
    secondEdit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!refreshing_) model_->setSecondPath(utf8(secondEdit_->GetValue()));
    });
    inputEdit_->Bind(wxEVT_TEXT, &CGlyphscopeDlg::onInputChanged, this);
    // Comes last because it reads the model and touches the controls; it gives them their first
    // contents.
    refresh();
}

// model_ is destroyed right after this body, but the child windows only later, in the wxWidgets
// base class. Without the reset the canvas would hold a dangling surface pointer in between.
CGlyphscopeDlg::~CGlyphscopeDlg() { canvas_->setSurface(nullptr); }

wxWindow* CGlyphscopeDlg::previewCanvas() const { return canvas_; }

void CGlyphscopeDlg::closeDialog() {
    // EndModal is valid only during ShowModal. A dialog shown modelessly is just hidden, and its
    // owner still has to destroy it.
    if (IsModal())
        EndModal(wxID_EXIT);
    else
        Hide();
}

// Lets the model judge each edit and undoes a refused one. In code view, with "41" accepted,
// typing g gives "41g"; acceptInput refuses it, and "41" is put back with the caret where it last
// stood.
void CGlyphscopeDlg::onInputChanged(wxCommandEvent&) {
    if (refreshing_) return;
    const std::string text = utf8(inputEdit_->GetValue());
    if (!model_->acceptInput(text)) {
        refreshing_ = true;
        inputEdit_->ChangeValue(wx(acceptedInput_));
        // refresh() may have replaced the text without touching the remembered caret. After a
        // caret of 4 and a switch to code view, which empties the field, min(4, 0) puts it at 0.
        inputEdit_->SetInsertionPoint(std::min<long>(acceptedInsertion_, inputEdit_->GetLastPosition()));
        refreshing_ = false;
        return;
    }
    acceptedInput_ = text;
    acceptedInsertion_ = inputEdit_->GetInsertionPoint();
    model_->setInput(text);
}

// The filter argument is left unnamed: the model's string ends in "||", which is not the
// description|pattern form wxWidgets expects. The pattern here also lists *.SHX for file systems
// that tell case apart.
std::optional<std::string> CGlyphscopeDlg::chooseFile(const std::string& title, const std::string&,
                                                        const std::string& initialFolder) {
    if (fileChooserHook) return fileChooserHook(title);
    wxFileDialog dialog(this, wx(title), wx(initialFolder), wxString(),
                        "Compiled shape File (*.shx)|*.shx;*.SHX", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return utf8(dialog.GetPath());
}

std::optional<std::string> CGlyphscopeDlg::chooseFolder(const std::string& caption, const std::string&,
                                                          const std::string& initialFolder) {
    if (folderChooserHook) return folderChooserHook(caption);
    // Trailing blanks go first, then one slash: "/fonts/ " becomes "/fonts". The size test keeps
    // the root folder "/" as it is.
    std::string initial = initialFolder;
    while (!initial.empty() && initial.back() == ' ') initial.pop_back();
    if (initial.size() > 1 && initial.back() == '/') initial.pop_back();
    wxDirDialog dialog(this, wx(caption), wx(initial), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return utf8(dialog.GetPath());
}

void CGlyphscopeDlg::messageBox(const std::string& text, const std::string& caption) {
    if (messageHook) {
        messageHook(text, caption);
        return;
    }
    wxMessageBox(wx(text), wx(caption), wxOK | wxICON_ERROR, this);
}

// The toolkit counts these calls, so each setBusy(true) needs its setBusy(false) or the busy
// cursor stays.
void CGlyphscopeDlg::setBusy(bool busy) {
    if (busy)
        wxBeginBusyCursor();
    else
        wxEndBusyCursor();
}

void CGlyphscopeDlg::refresh() {
    const ViewerState& s = model_->state();
    refreshing_ = true;
    auto show = [](wxTextCtrl* edit, const std::string& text) {
        // Writes only a text that differs, so the caret and selection survive in a field that is
        // already right. ChangeValue, unlike SetValue, sends no text event.
        if (utf8(edit->GetValue()) != text) edit->ChangeValue(wx(text));
    };
    show(shxEdit_, s.shxPath);
    show(secondEdit_, s.secondPath);
    show(inputEdit_, s.input);
    // Keeps the text to fall back on in step with the model; otherwise a refused key after a mode
    // change would bring back the previous mode's text.
    acceptedInput_ = s.input;
    // Checking one button of the group clears the others, and setting it from code sends no event,
    // so enterMode is not called again.
    modeButtons_[static_cast<int>(s.mode)]->SetValue(true);
    secondButton_->SetLabel(wx(s.secondButtonCaption));
    secondButton_->Enable(s.secondButtonEnabled);
    inputLabel_->SetLabel(wx(s.inputLabel));
    inputLabel_->Enable(s.inputEnabled);
    inputEdit_->Enable(s.inputEnabled);
    runButton_->SetLabel(wx(s.runCaption));
    messageText_->SetLabel(wx(s.message));
    messageText_->Show(s.messageVisible);
    canvas_->Show(!s.messageVisible);
    refreshing_ = false;
    canvas_->Refresh(false);
    // Paints at once instead of on the next turn of the event loop, so the new picture is visible
    // before a message box that run() may open next.
    canvas_->Update();
}

}  // namespace glyphscope
