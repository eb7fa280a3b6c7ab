// A drawing's first sheet made for plotting tests: on "Layout1", the text SHEET at (100, 50),
// and a viewport centred at (250, 150), 100 × 100, showing model space's (20, 10) at twice its
// size; model space holds the text MODEL at (20, 10).
#pragma once

#include <cstdlib>
#include <string>

#include "arx/AcDbPlot.h"
#include "arx_test_support.h"
#include "testsupport/Process.h"

// The layout's id; null when the drawing refused a part of it.
inline AcDbObjectId addSheetWithViewport(AcDbDatabase& db) {
    AcDbDictionary* layouts = nullptr;
    if (arxGetLayoutDictionary(&db, layouts, AcDb::kForRead) != Acad::eOk) return {};
    AcDbObjectId layoutId;
    const bool found = layouts->getAt("Layout1", layoutId) == Acad::eOk;
    layouts->close();
    AcDbBlockTableRecord* ps = nullptr;
    if (!found || acdbOpenObject(ps, db.paperSpaceId(), AcDb::kForWrite) != Acad::eOk) return {};
    auto* onSheet = new AcDbText({100, 50, 0}, "SHEET", AcDbObjectId(), 5);
    ps->appendAcDbEntity(onSheet);
    onSheet->close();
    auto* vp = new AcDbViewport;
    vp->setCenterPoint({250, 150, 0});
    vp->setWidth(100);
    vp->setHeight(100);
    vp->setViewCenter({20, 10});
    vp->setViewHeight(50);
    ps->appendAcDbEntity(vp);
    vp->close();
    ps->close();
    addToModelSpace(db, new AcDbText({20, 10, 0}, "MODEL", AcDbObjectId(), 2.5));
    return layoutId;
}

// The left edge of a word on a PDF's page in points from the page's left (pdftotext's boxes);
// -1 where the page has no such word.
inline double pdfWordLeft(const std::string& pdf, const std::string& word) {
    const std::string words = lumora::testing::ShellRun("pdftotext -bbox " + lumora::testing::Quoted(pdf) + " -").out;
    const size_t at = words.find(">" + word + "<");
    const size_t box = at == std::string::npos ? at : words.rfind("xMin=\"", at);
    return box == std::string::npos ? -1.0 : std::atof(words.c_str() + box + 6);
}
