// Slides: a view written as a slide and read back holds the same vectors; the profile library's
// slides read; every record kind of the format decodes; damaged files are refused. (The slides'
// pictures are drawn by the library's one renderer, profilelib/SlideRender.h.)
#include <gtest/gtest.h>

#include <filesystem>

#include "arx/AcEd.h"
#include "arx/AcSlide.h"
#include "arx_test_support.h"

namespace fs = std::filesystem;

namespace {

// Goes through memory and disk: the view is turned into a slide, written, read back and compared,
// then MSLIDE writes one from the editor's own view.
TEST(Slide, AViewWrittenAndReadBackHoldsTheSameVectors) {
    AcDbDatabase db;
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {100, 50, 0}));
    auto* c = new AcDbCircle({50, 25, 0}, AcGeVector3d::kZAxis, 20);
    c->setColorIndex(1);
    addToModelSpace(db, c);
    // Added last so that its vector ends the list: s.vectors.back() below relies on it.
    addToModelSpace(db, new AcDbLine({-1000, 25, 0}, {1000, 25, 0}));  // clipped to the screen
    ArxView view;
    view.resize(400, 300);
    ASSERT_TRUE(view.zoomExtents(&db));
    // The extents are 2000 units wide because of the long line; this closer view makes that line
    // leave the screen on both sides.
    view.setView({50, 25, 0}, 80);
    ArxSlide s = arxMakeSlide(&db, view);
    // The slide stores the highest pixel coordinate, not the pixel count: 400 by 300 pixels give
    // 399 and 299.
    EXPECT_EQ(s.width, 399);
    EXPECT_EQ(s.height, 299);
    // The two lines alone cannot make this many, so the circle must have been broken into short
    // vectors.
    ASSERT_GT(s.vectors.size(), 10u);
    for (const auto& v : s.vectors)
        for (int x : {v.x0, v.x1}) EXPECT_TRUE(x >= 0 && x <= 399) << x;
    // The line across the drawing runs from screen edge to screen edge at the middle height.
    const ArxSlideVector& across = s.vectors.back();
    EXPECT_EQ(std::min(across.x0, across.x1), 0);
    EXPECT_EQ(std::max(across.x0, across.x1), 399);
    // The line passes through the view's centre, and the middle of rows 0 to 299 is 149.5, held as
    // the whole number 149.
    EXPECT_EQ(across.y0, 149);

    fs::path file = fs::temp_directory_path() / ("arx_slide_" + std::to_string(::getpid()) + ".sld");
    ASSERT_EQ(arxWriteSlideFile(s, file.string()), Acad::eOk);
    ArxSlide back;
    std::string error;
    ASSERT_TRUE(arxReadSlideFile(file.string(), back, error)) << error;
    EXPECT_EQ(back.vectors, s.vectors);
    EXPECT_NEAR(back.aspect, 400.0 / 300, 1e-7);

    // MSLIDE writes the current view.
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    fs::path viaCommand = file.string() + "2.sld";
    ed.queueAnswers({"ZOOM", "E", "MSLIDE", viaCommand.string()});
    ed.runScript();
    ASSERT_TRUE(arxReadSlideFile(viaCommand.string(), back, error)) << error;
    // After ZOOM E the editor's view differs from the one set above, so the number of vectors is
    // compared and not their coordinates.
    EXPECT_EQ(back.vectors.size(), s.vectors.size());
    // The editor is a single shared instance and db is local to this test, so it must let go of db
    // before db is destroyed.
    ed.setDatabase(nullptr);
    fs::remove(file);
    fs::remove(viaCommand);
}

TEST(Slide, TheProfileLibrarySlidesRead) {
    int read = 0;
    for (const auto& f : fs::directory_iterator(LUMORA_SOURCE_DIR "/data/databases/Pylex/sld")) {
        ArxSlide s;
        std::string error;
        ASSERT_TRUE(arxReadSlideFile(f.path().string(), s, error)) << f.path() << error;
        EXPECT_EQ(s.width, 999);
        EXPECT_EQ(s.height, 899);
        EXPECT_FALSE(s.vectors.empty());
        for (const auto& v : s.vectors) EXPECT_TRUE(v.x0 <= s.width && v.y0 <= s.height && v.x1 <= s.width && v.y1 <= s.height);
        ++read;
    }
    // An empty folder would skip the loop and its checks; the count makes that fail.
    EXPECT_GT(read, 10);
}

std::string header() {
    // The lengths are given because both literals hold zero bytes, at which a plain C string would
    // end. 17 and 14 bytes make a header of 31.
    std::string h("AutoCAD Slide\r\n\x1a\0", 17);
    h += std::string("\x56\x02\x10\x00\x10\x00\x00\x00\x00\x00\x00\x00\x34\x12", 14);
    return h;
}

TEST(Slide, EveryRecordKindDecodesAndDamageIsRefused) {
    std::string b = header();
    b += std::string("\x01\xFF", 2);                              // colour 1
    b += std::string("\x02\x00\x03\x00\x08\x00\x09\x00", 8);      // (2,3)-(8,9)
    // The base is the start of the vector before, (2,3), not its end (8,9): adding (4,-2) gives
    // (6,1), which becomes the base of the next record.
    b += std::string("\x04\xFE\xFE", 3);                          // from (2,3) by (4,-2)
    // Both ends are offsets from (6,1): (1,2) gives (7,3) and (-1,5) gives (5,6).
    b += std::string("\x01\xFB\x02\xFF\x05", 5);                  // from (6,1): (7,3)-(5,6)
    b += std::string("\x00\xFD\x03\x00\x00\x80", 6);              // a fill of three vertices
    for (const char* p : {"\x00\xFD\x01\x00\x01\x00", "\x00\xFD\x05\x00\x01\x00", "\x00\xFD\x03\x00\x04\x00"})
        b += std::string(p, 6);
    // Closes the fill; the opening and closing records add no points, so three remain.
    b += std::string("\x00\xFD\x00\x00\x00\x80", 6);
    b += std::string("\x00\xFC", 2);
    ArxSlide s;
    std::string error;
    ASSERT_TRUE(arxReadSlide(b, s, error)) << error;
    ASSERT_EQ(s.vectors.size(), 3u);
    EXPECT_EQ(s.vectors[0], (ArxSlideVector{2, 3, 8, 9, 1}));
    EXPECT_EQ(s.vectors[1], (ArxSlideVector{2, 3, 6, 1, 1}));
    EXPECT_EQ(s.vectors[2], (ArxSlideVector{7, 3, 5, 6, 1}));
    ASSERT_EQ(s.fills.size(), 1u);
    EXPECT_EQ(s.fills[0].points, (std::vector<std::pair<int, int>>{{1, 1}, {5, 1}, {3, 4}}));

    // Big-endian slides say so by their test number.
    std::string be = header();
    // The test number is the header's last two bytes, at 29 and 30.
    be[29] = 0x12, be[30] = 0x34;
    be += std::string("\x00\x02\x00\x03\x00\x08\x00\x09\xFC\x00", 10);
    ASSERT_TRUE(arxReadSlide(be, s, error)) << error;
    // No colour record comes before this vector, so it has colour 7.
    EXPECT_EQ(s.vectors.at(0), (ArxSlideVector{2, 3, 8, 9, 7}));

    // In order: a signature cut short, a wrong signature of ample length, a header with no end
    // record, a vector cut off after two of its four numbers, and an unknown record kind.
    for (const std::string& bad : {std::string("AutoCAD Slide"), std::string(40, 'x'), header(),
                                   header() + std::string("\x02\x00\x03\x00", 4), header() + std::string("\x00\xF0", 2)}) {
        EXPECT_FALSE(arxReadSlide(bad, s, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
