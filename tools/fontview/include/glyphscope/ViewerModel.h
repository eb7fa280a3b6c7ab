// The viewer's logic, free of any toolkit: the three modes (decompile, code view, preview),
// the chosen paths, the code check and the preview surface. A toolkit binding shows the state
// and provides the file choosers and message boxes through ViewerUi.
#pragma once

#include <optional>
#include <string>

#include "glyphscope/Preview.h"

namespace glyphscope {

class ViewerUi {
public:
    virtual ~ViewerUi() = default;
    // An open-file chooser for an existing file; nullopt when cancelled.
    virtual std::optional<std::string> chooseFile(const std::string& title, const std::string& filter,
                                                  const std::string& initialFolder) = 0;
    // A folder chooser; nullopt when cancelled.
    virtual std::optional<std::string> chooseFolder(const std::string& caption, const std::string& prompt,
                                                    const std::string& initialFolder) = 0;
    virtual void messageBox(const std::string& text, const std::string& caption) = 0;
    virtual void setBusy(bool busy) = 0;
    // The state changed: show it in the controls and repaint the preview.
    virtual void refresh() = 0;
};

enum class ViewerMode { Decompile = 0, CodeView = 1, Preview = 2 };

struct ViewerState {
    ViewerMode mode = ViewerMode::Decompile;
    std::string shxPath;     // edit 1001
    std::string secondPath;  // edit 1003: SHP path, big-font path or the code listing
    std::string input;       // edit 1009: hexadecimal code or preview text
    std::string message;     // the message area in decompile mode
    bool messageVisible = true;
    bool secondButtonEnabled = true;
    bool inputEnabled = false;  // edit 1009 and its label
    std::string secondButtonCaption;
    std::string inputLabel;
    std::string runCaption;
    std::string lastFolder;
    std::string fileName;
};

class ViewerModel {
public:
    static constexpr const char* kShpCaption = "SH&P文件...";
    static constexpr const char* kBigCaption = "&BIG文件...";
    static constexpr const char* kDefaultFileName = "GLYPHSCOPE";
    static constexpr const char* kShxFilter = "Compiled shape File (*.shx)|*.shx||";

    ViewerModel(ViewerUi& ui, int previewWidth, int previewHeight, std::string currentFolder);

    const ViewerState& state() const { return state_; }
    const PreviewSurface& preview() const { return preview_; }

    void enterMode(ViewerMode mode);
    void chooseShxFile();
    void chooseSecond();  // the SHP folder in decompile mode, the big font in preview mode
    void run();

    // The code check of the input field: in code view only up to four hexadecimal digits are
    // accepted; the binding puts the previous text back when this says no.
    bool acceptInput(const std::string& text) const;
    // Texts typed into the controls.
    void setShxPath(std::string path) { state_.shxPath = std::move(path); }
    void setSecondPath(std::string path) { state_.secondPath = std::move(path); }
    void setInput(std::string text) { state_.input = std::move(text); }

    // Draws text in preview mode (UTF-8; converted to the big fonts' GBK codes).
    void PreviewText(const std::string& text);

private:
    void takeChosenFile(const std::string& path);

    ViewerUi& ui_;
    ViewerState state_;
    PreviewSurface preview_;
};

// UTF-8 to GBK bytes; characters that GBK lacks become '?'.
std::string Utf8ToGbk(const std::string& utf8);

}  // namespace glyphscope
