// TEXT, with its justifications and styles, and DDEDIT, which edits the text of single-line and
// paragraph texts (as they read, their format codes kept), attribute values and definitions,
// dimension texts, leader notes and multileaders' texts and attributes. In the
// window DDEDIT opens an edit box on the old text; in a script each text is asked on the command
// line with the old one as its default.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "HostCommon.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "arx/AcMTextEdit.h"

using namespace arxhost;

namespace {

std::string recordName(const AcDbObjectId& id) {
    auto* r = id.isNull() || !id.database() ? nullptr : AcDbSymbolTableRecord::cast(id.database()->peek(id.handle()));
    return r ? r->name() : "";
}

// ---- TEXT ----

struct Justification {
    const char* keyword;
    AcDb::TextHorzMode horz;
    AcDb::TextVertMode vert;
    const char* prompt;  // of the point it is placed by
    const char* name;
};

const Justification kJustifications[] = {
    {"Left", AcDb::kTextLeft, AcDb::kTextBase, "\n指定文字的起点", "左"},
    {"Align", AcDb::kTextAlign, AcDb::kTextBase, "\n指定文字基线的第一个端点", "对齐"},
    {"Fit", AcDb::kTextFit, AcDb::kTextBase, "\n指定文字基线的第一个端点", "布满"},
    {"Center", AcDb::kTextCenter, AcDb::kTextBase, "\n指定文字的中心点", "居中"},
    {"Middle", AcDb::kTextMid, AcDb::kTextBase, "\n指定文字的中间点", "中间"},
    {"Right", AcDb::kTextRight, AcDb::kTextBase, "\n指定文字基线的右端点", "右对齐"},
    {"TL", AcDb::kTextLeft, AcDb::kTextTop, "\n指定文字的左上点", "左上"},
    {"TC", AcDb::kTextCenter, AcDb::kTextTop, "\n指定文字的中上点", "中上"},
    {"TR", AcDb::kTextRight, AcDb::kTextTop, "\n指定文字的右上点", "右上"},
    {"ML", AcDb::kTextLeft, AcDb::kTextVertMid, "\n指定文字的左中点", "左中"},
    {"MC", AcDb::kTextCenter, AcDb::kTextVertMid, "\n指定文字的正中点", "正中"},
    {"MR", AcDb::kTextRight, AcDb::kTextVertMid, "\n指定文字的右中点", "右中"},
    {"BL", AcDb::kTextLeft, AcDb::kTextBottom, "\n指定文字的左下点", "左下"},
    {"BC", AcDb::kTextCenter, AcDb::kTextBottom, "\n指定文字的中下点", "中下"},
    {"BR", AcDb::kTextRight, AcDb::kTextBottom, "\n指定文字的右下点", "右下"},
};

const AcDbTextStyleTableRecord* styleRecord(const AcDbObjectId& id) {
    return id.isNull() ? nullptr : AcDbTextStyleTableRecord::cast(db()->peek(id.handle()));
}

// S: a text style of the drawing becomes the current one.
void chooseStyle() {
    auto* table = AcDbSymbolTable::cast(db()->peek(db()->textStyleTableId().handle()));
    const std::string current = recordName(db()->textstyle());
    while (true) {
        char s[256] = "";
        int rc = acedGetString(1, ("\n输入样式名或 [?] <" + current + ">: ").c_str(), s, sizeof s);
        if (rc != RTNORM) return;
        const std::string n = trimmed(s);
        if (n.empty()) return;
        if (n == "?") {
            std::string list = "文字样式:\n";
            for (const auto& id : table ? table->recordIds() : AcDbObjectIdArray{})
                if (auto* r = styleRecord(id); r && !r->isErased())
                    list += std::string("  \"") + r->name() + "\"  字体: " + r->fileName() +
                            (*r->bigFontFileName() ? std::string(", ") + r->bigFontFileName() : "") + "\n";
            ed().print(list);
            continue;
        }
        AcDbObjectId id;
        if (!table || table->getAt(n.c_str(), id) != Acad::eOk) {
            ed().print("找不到文字样式 " + n + "。\n");
            continue;
        }
        db()->setTextstyle(id);
        return;
    }
}

void textCommand() {
    static size_t justified = 0;  // into kJustifications: kept from one TEXT to the next
    static double lastRotation = 0;
    ads_point p, second;
    while (true) {
        const Justification& j = kJustifications[justified];
        const AcDbTextStyleTableRecord* style = styleRecord(db()->textstyle());
        ed().print("当前文字样式: \"" + recordName(db()->textstyle()) + "\"  文字高度: " +
                   num(style && style->textSize() > 0 ? style->textSize() : db()->textsize()) + "  对正: " + j.name + "\n");
        acedInitGet(0, "Justify Style");
        int rc = acedGetPoint(nullptr, (std::string(j.prompt) + "或 [对正(J)/样式(S)]: ").c_str(), p);
        if (rc == RTNORM) break;
        if (rc != RTKWORD) return;
        if (keyword() == "Style") {
            chooseStyle();
            continue;
        }
        acedInitGet(0, "Align Fit Center Middle Right TL TC TR ML MC MR BL BC BR");
        char kw[16] = "";
        rc = acedGetKword("\n输入选项 [对齐(A)/布满(F)/居中(C)/中间(M)/右对齐(R)/左上(TL)/中上(TC)/右上(TR)/左中(ML)/正中(MC)/右中(MR)/左下(BL)/中下(BC)/右下(BR)]: ",
                          kw, sizeof kw);
        if (rc == RTCAN) return;
        if (rc != RTNORM) continue;
        for (size_t i = 0; i < std::size(kJustifications); ++i)
            if (std::string(kw) == kJustifications[i].keyword) justified = i;
    }
    const Justification& j = kJustifications[justified];
    const bool twoPoints = j.horz == AcDb::kTextAlign || j.horz == AcDb::kTextFit;
    if (twoPoints) {
        while (true) {
            if (acedGetPoint(p, "\n指定文字基线的第二个端点: ", second) != RTNORM) return;
            if (!P(p).isEqualTo(P(second))) break;
            ed().print("两个端点不能重合。\n");
        }
    }
    // A style of fixed height gives its height; an aligned text takes it from its two points.
    const AcDbTextStyleTableRecord* style = styleRecord(db()->textstyle());
    double h = style && style->textSize() > 0 ? style->textSize() : db()->textsize();
    if (j.horz != AcDb::kTextAlign && !(style && style->textSize() > 0)) {
        acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
        int rc = acedGetDist(p, ("\n指定高度 <" + num(h) + ">: ").c_str(), &h);
        if (rc != RTNORM && rc != RTNONE) return;
    }
    double rot = lastRotation;
    if (!twoPoints) {
        int rc = acedGetAngle(p, ("\n指定文字的旋转角度 <" + shortNum(lastRotation * 180 / acge::kPi) + ">: ").c_str(), &rot);
        if (rc == RTNONE) rot = lastRotation;
        else if (rc != RTNORM) return;
    }
    // Line after line, as CAD's TEXT goes on: Enter after a line starts the next one a line
    // (5/3 of the height) further down across the text's direction, justified alike; an empty
    // line, or Escape, ends the command with the lines given.
    AcGePoint3d at = P(p), to = twoPoints ? P(second) : P(p);
    const double across = twoPoints ? std::atan2(to.y - at.y, to.x - at.x) : rot;
    const AcGeVector3d next(std::sin(across) * h * 5 / 3, -std::cos(across) * h * 5 / 3, 0);
    for (bool first = true;; first = false, at += next, to += next) {
        char s[1024];
        if (acedGetString(1, "\n输入文字: ", s, sizeof s) != RTNORM || !*s) return;
        if (first && !(style && style->textSize() > 0) && j.horz != AcDb::kTextAlign) db()->setTextsize(h);
        if (first && !twoPoints) lastRotation = rot;
        auto* t = new AcDbText(at, s, db()->textstyle(), h, rot);
        if (style) t->setWidthFactor(style->xScale()), t->setOblique(style->obliquingAngle());
        if (j.horz != AcDb::kTextLeft || j.vert != AcDb::kTextBase) {
            t->setHorizontalMode(j.horz);
            t->setVerticalMode(j.vert);
            t->setAlignmentPoint(to);
            t->adjustAlignment(db());
        }
        arxAppendToCurrentSpace(t);
    }
}

// ---- DDEDIT ----

// The fields of what is edited, asked in the window's edit box (RTNONE when it is closed
// without a change) or on the command line (RTCAN for Escape), where the line ends of a text of
// several lines are shown and typed as "\\P".
int editFields(const std::string& title, std::vector<ArxTextField>& fields) {
    resbuf v{};
    const bool dialogs = arxHostUi().editTexts && ed().pendingAnswers() == 0 && acedGetVar("FILEDIA", &v) == RTNORM &&
                         v.resval.rint == 1;
    if (dialogs) return arxHostUi().editTexts(title, fields) ? RTNORM : RTNONE;
    auto replaced = [](std::string s, const std::string& from, const std::string& to) {
        for (size_t i = 0; (i = s.find(from, i)) != std::string::npos; i += to.size()) s.replace(i, from.size(), to);
        return s;
    };
    for (auto& f : fields) {
        char s[4096] = "";
        const std::string shown = f.multiline ? replaced(f.value, "\n", "\\P") : f.value;
        int rc = acedGetString(1, ("\n" + f.label + " <" + shown + ">: ").c_str(), s, sizeof s);
        if (rc == RTCAN) return RTCAN;
        if (rc == RTNORM && *s) f.value = f.multiline ? replaced(s, "\\P", "\n") : std::string(s);
    }
    return RTNORM;
}

// Edits the object's texts: RTNORM when they were edited, RTNONE when it has none or the edit
// box was closed, RTCAN for Escape.
int editObject(const AcDbObjectId& id) {
    AcDbEntity* e = peekEntity(id);
    if (auto* leader = AcDbLeader::cast(e)) {
        // A leader's note is its paragraph text.
        if (leader->annotationObjId().isNull() || !AcDbMText::cast(peekEntity(leader->annotationObjId()))) {
            ed().print("引线没有注释文字。\n");
            return RTNONE;
        }
        return editObject(leader->annotationObjId());
    }
    std::vector<ArxTextField> fields;
    std::string title;
    bool isDefinition = false;
    if (auto* def = AcDbAttributeDefinition::cast(e)) {
        title = "编辑属性定义";
        fields = {{"标记", def->tag(), false}, {"提示", def->prompt(), false}, {"默认", def->textString(), false}};
        isDefinition = true;
    } else if (auto* t = AcDbText::cast(e)) {
        title = "编辑文字";
        fields = {{"文字", t->textString(), false}};
    } else if (auto* m = AcDbMText::cast(e)) {
        title = "编辑多行文字";
        fields = {{"文字", arxMTextEditable(m->contents()), true}};
    } else if (auto* kept = arxMultileader(e)) {
        // A multileader's note: its paragraph text, or the attributes of its block.
        if (std::unique_ptr<AcDbMText> text(kept->mtext()); text) {
            title = "编辑多行文字";
            fields = {{"文字", arxMTextEditable(text->contents()), true}};
        } else {
            title = "编辑属性";
            for (const auto& a : kept->blockAttributes()) fields.push_back({"属性 " + a.tag, a.value, false});
            if (fields.empty()) {
                ed().print("多重引线没有文字。\n");
                return RTNONE;
            }
        }
    } else if (auto* d = AcDbDimension::cast(e)) {
        title = "编辑标注文字";
        // "<>" stands for the measurement, as in the dimension's own text.
        fields = {{"标注文字", *d->dimensionText() ? d->dimensionText() : "<>", false}};
    } else if (auto* ref = AcDbBlockReference::cast(e)) {
        title = "编辑属性";
        for (const auto& a : ref->attributeIds())
            if (auto* at = AcDbAttribute::cast(peekEntity(a)); at && !at->isErased())
                fields.push_back({std::string("属性 ") + at->tag(), at->textString(), false});
        if (fields.empty()) {
            ed().print("块没有属性。\n");
            return RTNONE;
        }
    } else {
        ed().print("所选对象不是文字、属性、标注、引线或多重引线。\n");
        return RTNONE;
    }
    if (int rc = editFields(title, fields); rc != RTNORM) return rc;
    AcDbEntity* w = nullptr;
    if (acdbOpenAcDbEntity(w, id, AcDb::kForWrite) != Acad::eOk) return RTNONE;
    if (isDefinition) {
        auto* def = AcDbAttributeDefinition::cast(w);
        if (fields[0].value.empty() || fields[0].value.find(' ') != std::string::npos) ed().print("标记不能为空, 也不能含空格。\n");
        else def->setTag(arxUpper(fields[0].value).c_str());
        def->setPrompt(fields[1].value.c_str());
        def->setTextString(fields[2].value.c_str());
    } else if (auto* t = AcDbText::cast(w)) {
        t->setTextString(fields[0].value.c_str());
        if (!t->isDefaultAlignment()) t->adjustAlignment(db());
    } else if (auto* m = AcDbMText::cast(w)) {
        m->setContents(arxMTextEdited(m->contents(), fields[0].value).c_str());
    } else if (auto* kept = arxMultileader(w)) {
        if (std::unique_ptr<AcDbMText> text(kept->mtext()); text) {
            text->setContents(arxMTextEdited(text->contents(), fields[0].value).c_str());
            kept->setMText(text.get());
        } else {
            for (size_t k = 0; k < fields.size(); ++k) kept->setBlockAttributeValue(k, fields[k].value);
        }
    } else if (auto* d = AcDbDimension::cast(w)) {
        d->setDimensionText(fields[0].value == "<>" ? "" : fields[0].value.c_str());
    } else if (auto* ref = AcDbBlockReference::cast(w)) {
        size_t k = 0;
        for (const auto& a : AcDbObjectIdArray(ref->attributeIds())) {
            AcDbAttribute* at = nullptr;
            if (a.isErased() || k >= fields.size() || acdbOpenObject(at, a, AcDb::kForWrite) != Acad::eOk) continue;
            at->setTextString(fields[k++].value.c_str());
            if (!at->isDefaultAlignment()) at->adjustAlignment(db());
            at->close();
        }
    }
    w->close();
    return RTNORM;
}

void ddeditCommand() {
    SubSteps steps;
    while (true) {
        AcDbObjectId id;
        AcGePoint3d at;
        if (pickOrUndo("\n选择注释对象或 [放弃(U)]: ", steps, "没有可放弃的修改。\n", id, at) != RTNORM) return;
        steps.begin();
        const int rc = editObject(id);
        if (rc != RTNORM) steps.undo();
        if (rc == RTCAN) return;
    }
}

}  // namespace

void arxRegisterTextCommands(AcEdCommandStack* s) {
    s->addBuiltin("TEXT", onDrawing(textCommand));
    s->addBuiltin("DDEDIT", onDrawing(ddeditCommand));
}
