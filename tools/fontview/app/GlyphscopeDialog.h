// The viewer dialog: binds ViewerModel to wxWidgets controls laid out in dialog units.
#pragma once

#include <functional>
#include <memory>

#include <wx/wx.h>

#include "glyphscope/ViewerModel.h"

namespace glyphscope {

// Defined in the .cpp, so users of this header know only the name; previewCanvas() therefore
// returns a plain wxWindow.
class PreviewCanvas;

// Window and ViewerUi in one object, so the model can call back into the dialog that owns it. The
// control pointers do not own anything: wxWidgets destroys child windows together with their
// parent.
class CGlyphscopeDlg : public wxDialog, public ViewerUi {
public:
    explicit CGlyphscopeDlg(wxWindow* parent);
    ~CGlyphscopeDlg() override;

    ViewerModel& model() { return *model_; }

    // Replacements of the modal choosers and message boxes, for driving the dialog unattended.
    std::function<std::optional<std::string>(const std::string& title)> fileChooserHook;
    // An empty hook leaves the real chooser in use. A hook that is set decides the result alone,
    // and nullopt stands for cancel.
    std::function<std::optional<std::string>(const std::string& caption)> folderChooserHook;
    std::function<void(const std::string& text, const std::string& caption)> messageHook;

    // mode is a ViewerMode value from 0 to 2 and is not range-checked.
    wxRadioButton* modeButton(int mode) const { return modeButtons_[mode]; }
    wxButton* shxButton() const { return shxButton_; }
    wxButton* secondButton() const { return secondButton_; }
    wxButton* runButton() const { return runButton_; }
    wxButton* exitButton() const { return exitButton_; }
    wxTextCtrl* shxEdit() const { return shxEdit_; }
    wxTextCtrl* secondEdit() const { return secondEdit_; }
    wxTextCtrl* inputEdit() const { return inputEdit_; }
    wxStaticText* inputLabel() const { return inputLabel_; }
    wxStaticText* messageText() const { return messageText_; }
    wxWindow* previewCanvas() const;

    // ViewerUi
    std::optional<std::string> chooseFile(const std::string& title, const std::string& filter,
                                          const std::string& initialFolder) override;
    std::optional<std::string> chooseFolder(const std::string& caption, const std::string& prompt,
                                            const std::string& initialFolder) override;
    void messageBox(const std::string& text, const std::string& caption) override;
    void setBusy(bool busy) override;
    void refresh() override;

private:
    void onInputChanged(wxCommandEvent& event);
    void closeDialog();

    // Refers back to this dialog, while canvas_ points at the preview surface inside it; the
    // destructor cuts that second link first.
    std::unique_ptr<ViewerModel> model_;
    wxRadioButton* modeButtons_[3] = {};
    wxButton* shxButton_ = nullptr;
    wxButton* secondButton_ = nullptr;
    wxButton* runButton_ = nullptr;
    wxButton* exitButton_ = nullptr;
    wxTextCtrl* shxEdit_ = nullptr;
    wxTextCtrl* secondEdit_ = nullptr;
    wxTextCtrl* inputEdit_ = nullptr;
    wxStaticText* inputLabel_ = nullptr;
    wxStaticText* messageText_ = nullptr;
    PreviewCanvas* canvas_ = nullptr;
    // The last input the model accepted or refresh() showed; onInputChanged restores it after a
    // refused edit.
    std::string acceptedInput_;
    long acceptedInsertion_ = 0;
    // True while the dialog itself writes to the controls; the text handlers then return without
    // telling the model.
    bool refreshing_ = false;
};

}  // namespace glyphscope
