/*
 * Holds the viewer's state and preview surface and carries out mode changes, file choices and the
 * run command. An action changes state_ or preview_ and then calls ui_.refresh(), upon which the
 * binding reads both back. The setters for typed text do not refresh, since the control already
 * shows that text. secondPath changes its meaning with the mode, so every real mode change clears
 * it. run() picks its work by mode and leaves decoding and drawing to free functions that hand
 * back a message.
 */
#include "glyphscope/ViewerModel.h"

#include <cctype>
#include <cerrno>
#include <iconv.h>

#include "glyphscope/ShpWriter.h"

namespace glyphscope {

namespace {

constexpr const char* kErrorCaption = "ERROR!";

// The SHP name that goes with an SHX name: its last character x becomes p, X becomes P.
std::optional<std::string> shpNameFor(std::string name) {
    // An empty name, or one ending in anything but x or X, gives nullopt: "a.shx" becomes "a.shp",
    // "a.dat" has no counterpart.
    if (name.empty()) return std::nullopt;
    char& last = name.back();
    if (last == 'x')
        last = 'p';
    else if (last == 'X')
        last = 'P';
    else
        return std::nullopt;
    return name;
}

}  // namespace

// Converts piecewise through a fixed buffer. When iconv offers no such conversion, the text is
// returned unchanged.
std::string Utf8ToGbk(const std::string& utf8) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
    std::string out;
    // iconv takes a non-const pointer although it does not modify the input; it advances in and
    // inLeft past what it has converted.
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char buffer[256];
    while (inLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        // E2BIG only means that the buffer is full, so the next round goes on from where in now
        // stands. The bytes converted before an error were appended above, which keeps the '?' in
        // its proper place.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // Skip one unconvertible or broken UTF-8 character.
            out += '?';
            // Starts at 1, so a bad byte always moves the loop on, then takes in the continuation
            // bytes (10xxxxxx). For F0 9F 98 80 skip grows to 4, and the whole character becomes a
            // single '?'.
            std::size_t skip = 1;
            while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
            in += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

ViewerModel::ViewerModel(ViewerUi& ui, int previewWidth, int previewHeight, std::string currentFolder)
    : ui_(ui), preview_(previewWidth, previewHeight) {
    state_.fileName = kDefaultFileName;
    state_.secondButtonCaption = kShpCaption;
    state_.inputLabel = "预览文字";
    state_.runCaption = "反编译(&D)";
    state_.lastFolder = std::move(currentFolder);
}

void ViewerModel::enterMode(ViewerMode mode) {
    ViewerState& s = state_;
    const ViewerMode from = s.mode;
    // Choosing the current mode again must not reach the cases below, which would clear the second
    // path.
    if (mode == from) return;
    switch (mode) {
        case ViewerMode::Decompile:
            s.secondPath.clear();
            s.messageVisible = true;
            s.secondButtonEnabled = true;
            s.secondButtonCaption = kShpCaption;
            s.inputEnabled = false;
            s.message.clear();
            s.runCaption = "反编译";
            break;
        case ViewerMode::CodeView:
            s.secondButtonCaption = kBigCaption;
            s.secondButtonEnabled = false;
            s.secondPath.clear();
            s.messageVisible = false;
            preview_.clear();
            s.inputEnabled = true;
            // acceptInput judges only new edits, so preview text left here could be too long or
            // not hexadecimal. The way back needs no such clearing: preview mode accepts any text.
            s.input.clear();
            s.inputLabel = "十六进制代码";
            s.runCaption = "代码查看";
            break;
        case ViewerMode::Preview:
            s.secondButtonCaption = kBigCaption;
            s.messageVisible = false;
            s.inputEnabled = true;
            s.secondButtonEnabled = true;
            preview_.clear();
            s.secondPath.clear();
            s.inputLabel = "预览文字";
            s.runCaption = "文字预览";
            break;
    }
    // Set before the refresh, which reads the mode to check the matching radio button.
    s.mode = mode;
    ui_.refresh();
}

// Splits at the last slash: "/fonts/txt.shx" gives the name "txt.shx" and the folder "/fonts". For
// "/txt.shx" the slash itself is kept as the folder, and a bare name leaves the folder empty.
void ViewerModel::takeChosenFile(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    state_.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    state_.lastFolder = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

void ViewerModel::chooseShxFile() {
    const auto path = ui_.chooseFile("选择SHX文件", kShxFilter, state_.lastFolder);
    if (!path) return;
    state_.shxPath = *path;
    takeChosenFile(*path);
    if (state_.mode == ViewerMode::Decompile) state_.secondPath = shpNameFor(*path).value_or(std::string());
    ui_.refresh();
}

void ViewerModel::chooseSecond() {
    if (state_.mode == ViewerMode::CodeView) return;
    if (state_.mode == ViewerMode::Preview) {
        const auto path = ui_.chooseFile("请选择大字体SHX文件", kShxFilter, state_.lastFolder);
        if (!path) return;
        state_.secondPath = *path;
        takeChosenFile(*path);
        ui_.refresh();
        return;
    }
    auto folder = ui_.chooseFolder("选择SHP文件路径", "SHP文件路径", state_.lastFolder);
    if (!folder) return;
    state_.secondPath = *folder;
    state_.lastFolder = *folder;
    // Appends the last chosen file's name to the folder: "/out" and "txt.shx" give "/out/txt.shp".
    // last is a reference, so fileName itself changes too; choosing a folder again finds the p and
    // leaves it. Before any file is chosen, the default name is used.
    if (state_.fileName.size() > 1) {
        if (state_.secondPath.empty() || state_.secondPath.back() != '/') state_.secondPath += '/';
        char& last = state_.fileName.back();
        if (last == 'x') last = 'p';
        if (last == 'X') last = 'P';
        state_.secondPath += state_.fileName;
    }
    ui_.refresh();
}

bool ViewerModel::acceptInput(const std::string& text) const {
    if (state_.mode != ViewerMode::CodeView) return true;
    // Fewer than four digits, even none, must pass, or a code could not be typed or deleted one
    // character at a time.
    if (text.size() > 4) return false;
    // The cast matters: UTF-8 bytes from 0x80 up may be negative as char, which isxdigit does not
    // allow.
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

void ViewerModel::run() {
    ViewerState& s = state_;
    switch (s.mode) {
        case ViewerMode::Decompile: {
            if (s.shxPath.empty() || s.secondPath.empty()) {
                ui_.messageBox("Wrong filename", kErrorCaption);
                return;
            }
            s.message = "请稍候...";
            ui_.refresh();
            ui_.setBusy(true);
            s.message = DecompileShx(s.shxPath, s.secondPath);
            ui_.setBusy(false);
            ui_.refresh();
            return;
        }
        case ViewerMode::CodeView: {
            // Old glyph and listing go before any check, so a failure below never leaves a
            // previous result beside the error message.
            preview_.clear();
            preview_.DrawBaseline();
            s.secondPath.clear();
            ui_.refresh();
            if (s.shxPath.empty()) {
                ui_.messageBox("Wrong filename", kErrorCaption);
                return;
            }
            if (s.input.empty()) {
                ui_.messageBox("Wrong HEX Code", kErrorCaption);
                return;
            }
            const ShapeListing listing = ShowShapeCode(s.shxPath, s.input);
            if (!listing.ok) {
                ui_.messageBox(listing.text, kErrorCaption);
                return;
            }
            // The second edit field doubles as the output for the shape listing in this mode.
            s.secondPath = listing.text;
            double x0 = preview_.originX(), y0 = preview_.originY();
            TextStyle style;
            style.height = preview_.codeTextHeight();
            std::string message;
            const bool drawn = DrawCodeGlyph(s.shxPath, s.input, message, x0, y0, style, preview_.pixels());
            // Refreshes before reporting, so the listing is already visible when the glyph itself
            // could not be drawn.
            ui_.refresh();
            if (!drawn) ui_.messageBox(message, kErrorCaption);
            return;
        }
        case ViewerMode::Preview: PreviewText(s.input); return;
    }
}

void ViewerModel::PreviewText(const std::string& text) {
    preview_.clear();
    preview_.DrawBaseline();
    // Outside preview mode, or without text, just the baseline is drawn.
    if (state_.mode != ViewerMode::Preview || text.empty()) {
        ui_.refresh();
        return;
    }
    if (state_.shxPath.empty()) {
        ui_.messageBox("错误的文件", kErrorCaption);
        ui_.refresh();
        return;
    }
    // Without a big font, the main font is passed in both roles.
    const std::string& big = state_.secondPath.empty() ? state_.shxPath : state_.secondPath;
    double x0 = preview_.originX(), y0 = preview_.originY();
    TextStyle style;
    style.height = preview_.previewTextHeight();
    std::string message;
    // The text is converted first because big fonts are looked up by GBK code, not by UTF-8 bytes.
    DrawTextPreview(state_.shxPath, big, Utf8ToGbk(text), message, x0, y0, style, preview_.pixels());
    ui_.refresh();
}

}  // namespace glyphscope
