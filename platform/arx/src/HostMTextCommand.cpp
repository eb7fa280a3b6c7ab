// MTEXT: a paragraph note in a box, as CAD's MTEXT makes it: two corners give its width and its
// place, the options before the second corner its height, justification, rotation, style and
// width; its text wraps at the width. The window asks the text in an edit box of several lines;
// a script gives it line after line, an empty line ending it, as CAD's command line does.
#include <algorithm>
#include <cmath>
#include <string>

#include "HostCommon.h"
#include "arx/AcMTextEdit.h"

using namespace arxhost;

namespace {

struct Attach {
    const char* keyword;
    AcDbMText::AttachmentPoint point;
    double across, down;  // where on the box the text is placed: 0 left/top, 1 right/bottom
};

const Attach kAttachments[] = {
    {"TL", AcDbMText::kTopLeft, 0, 0},          {"TC", AcDbMText::kTopCenter, 0.5, 0},
    {"TR", AcDbMText::kTopRight, 1, 0},         {"ML", AcDbMText::kMiddleLeft, 0, 0.5},
    {"MC", AcDbMText::kMiddleCenter, 0.5, 0.5}, {"MR", AcDbMText::kMiddleRight, 1, 0.5},
    {"BL", AcDbMText::kBottomLeft, 0, 1},       {"BC", AcDbMText::kBottomCenter, 0.5, 1},
    {"BR", AcDbMText::kBottomRight, 1, 1},
};

std::string styleName(const AcDbObjectId& id) {
    auto* r = id.isNull() ? nullptr : AcDbTextStyleTableRecord::cast(db()->peek(id.handle()));
    return r ? r->name() : "";
}

// The text typed: in the window's edit box, else line after line; empty for none.
bool askText(std::string& text) {
    resbuf v{};
    const bool dialog = arxHostUi().editTexts && ed().pendingAnswers() == 0 && acedGetVar("FILEDIA", &v) == RTNORM &&
                        v.resval.rint == 1;
    if (dialog) {
        std::vector<ArxTextField> fields{{"文字", "", true}};
        if (!arxHostUi().editTexts("多行文字", fields)) return false;
        text = fields[0].value;
        return true;
    }
    for (bool first = true;; first = false) {
        char s[4096] = "";
        if (acedGetString(1, "\n多行文字: ", s, sizeof s) != RTNORM) return false;
        if (!*s) return true;
        text += (first ? "" : "\n") + std::string(s);
    }
}

void mtextCommand() {
    static size_t attached = 0;  // into kAttachments: kept from one MTEXT to the next
    static double lastRotation = 0;
    double height = db()->textsize(), rotation = lastRotation, width = -1;
    AcDbObjectId style = db()->textstyle();
    if (auto* r = AcDbTextStyleTableRecord::cast(db()->peek(style.handle())); r && r->textSize() > 0)
        height = r->textSize();
    ed().print("当前文字样式: \"" + styleName(style) + "\"  文字高度: " + num(height) + "\n");
    ads_point a, b;
    if (acedGetPoint(nullptr, "\n指定第一角点: ", a) != RTNORM) return;
    while (true) {
        acedInitGet(0, "Height Justify Rotation Style Width");
        const int rc = acedGetCorner(a, "\n指定对角点或 [高度(H)/对正(J)/旋转(R)/样式(S)/宽度(W)]: ", b);
        if (rc == RTNORM) {
            width = std::fabs(b[0] - a[0]);
            break;
        }
        if (rc != RTKWORD) return;
        const std::string k = keyword();
        if (k == "Height") {
            acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
            if (acedGetDist(a, ("\n指定高度 <" + num(height) + ">: ").c_str(), &height) == RTCAN) return;
        } else if (k == "Rotation") {
            if (acedGetAngle(a, ("\n指定旋转角度 <" + shortNum(rotation * 180 / acge::kPi) + ">: ").c_str(),
                             &rotation) == RTCAN)
                return;
        } else if (k == "Width") {
            double w = 0;
            acedInitGet(RSG_NONEG, nullptr);
            const int wr = acedGetDist(a, "\n指定宽度: ", &w);
            if (wr == RTCAN) return;
            if (wr == RTNORM) {
                // A width given: the text's box starts at the first corner.
                width = w;
                b[0] = a[0] + w, b[1] = a[1];
                break;
            }
        } else if (k == "Style") {
            char s[256] = "";
            if (acedGetString(1, ("\n输入样式名 <" + styleName(style) + ">: ").c_str(), s, sizeof s) == RTCAN) return;
            auto* table = AcDbSymbolTable::cast(db()->peek(db()->textStyleTableId().handle()));
            AcDbObjectId id;
            if (*s && table && table->getAt(trimmed(s).c_str(), id) == Acad::eOk) style = id;
            else if (*s) ed().print("找不到文字样式 " + trimmed(s) + "。\n");
        } else if (k == "Justify") {
            char s[8] = "";
            acedInitGet(0, "TL TC TR ML MC MR BL BC BR");
            const int jr = acedGetKword(
                ("\n输入对正方式 [左上(TL)/中上(TC)/右上(TR)/左中(ML)/正中(MC)/右中(MR)/左下(BL)/中下(BC)/右下(BR)] <" +
                 std::string(kAttachments[attached].keyword) + ">: ")
                    .c_str(),
                s, sizeof s);
            if (jr == RTCAN) return;
            for (size_t i = 0; i < std::size(kAttachments); ++i)
                if (std::string(s) == kAttachments[i].keyword) attached = i;
        }
    }
    std::string typed;
    if (!askText(typed) || typed.empty()) return;
    // The text is placed at its justification's point of the box the corners span.
    const Attach& j = kAttachments[attached];
    const double x0 = std::min(a[0], b[0]), x1 = std::max(a[0], b[0]);
    const double top = std::max(a[1], b[1]), bottom = b[1] == a[1] ? top : std::min(a[1], b[1]);
    AcGePoint3d at(x0 + (x1 - x0) * j.across, top - (top - bottom) * j.down, a[2]);
    auto* t = new AcDbMText;
    t->setLocation(at);
    t->setTextStyle(style);
    t->setTextHeight(height);
    t->setWidth(width);
    t->setRotation(rotation);
    t->setAttachment(j.point);
    t->setContents(arxMTextEdited("", typed).c_str());
    lastRotation = rotation;
    db()->setTextsize(height);
    arxAppendToCurrentSpace(t);
}

}  // namespace

void arxRegisterMTextCommand(AcEdCommandStack* s) { s->addBuiltin("MTEXT", onDrawing(mtextCommand)); }
