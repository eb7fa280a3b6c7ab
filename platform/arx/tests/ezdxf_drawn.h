// What ezdxf's drawing add-on draws of a drawing (ezdxf_plots.py raster: a PGM of ink on paper
// and a JSON of the window and the texts), and the ink of the host's plot held against it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "arx/AcGe.h"

namespace ezdrawn {

// A picture as ink (true) and paper.
struct Ink {
    int w = 0, h = 0;
    std::vector<char> at;
    bool operator()(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && at[y * w + x]; }
    // The ink within r pixels of each pixel.
    Ink grown(int r) const {
        Ink g{w, h, std::vector<char>(at.size(), 0)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at[y * w + x])
                    for (int dy = -r; dy <= r; ++dy)
                        for (int dx = -r; dx <= r; ++dx)
                            if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h) g.at[(y + dy) * w + x + dx] = 1;
        return g;
    }
};

// A binary grey PGM (as the script and pdftoppm -gray write them): ink is darker than mid-grey.
inline Ink fromPgm(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (magic != "P5" || w <= 0 || h <= 0) return {};
    Ink ink{w, h, std::vector<char>(size_t(w) * h)};
    std::string data((std::istreambuf_iterator<char>(in)), {});
    for (size_t i = 0; i < ink.at.size() && i < data.size(); ++i) ink.at[i] = (unsigned char)data[i] < 128;
    return ink;
}

// What ezdxf drew: the window on a picture of w × h pixels, its texts' strings and boxes, and
// where each text's baseline starts, how long it is and how high its capitals stand, in pixels.
struct Drawn {
    double x0, y0, x1, y1;
    std::vector<std::string> texts;
    std::vector<std::array<double, 4>> boxes;
    struct Line {
        double x, y, width, cap;
    };
    std::vector<Line> lines;
    int w = 600, h = 600;
    // Drawing coordinates to the picture's pixels, as both draw the window.
    void toPixels(const AcGePoint3d& p, double& px, double& py) const {
        const double dw = x1 - x0, dh = y1 - y0, scale = std::min(w / dw, h / dh);
        px = (w - dw * scale) / 2 - x0 * scale + p.x * scale;
        py = (h + dh * scale) / 2 + y0 * scale - p.y * scale;
    }
};

// A small reader for the one JSON form the script writes, of a picture of w × h pixels.
inline Drawn readDrawn(const std::string& json, int w = 600, int h = 600) {
    Drawn d{};
    d.w = w, d.h = h;
    size_t at = json.find("\"window\"");
    if (at == std::string::npos) return d;
    std::sscanf(json.c_str() + json.find('[', at), "[[%lf, %lf], [%lf, %lf]]", &d.x0, &d.y0, &d.x1, &d.y1);
    for (size_t p = json.find("\"text\": \""); p != std::string::npos; p = json.find("\"text\": \"", p + 1)) {
        size_t from = p + 9, to = from;
        std::string s;
        for (; to < json.size() && json[to] != '"'; ++to) {
            if (json[to] == '\\' && to + 1 < json.size()) ++to;
            s += json[to];
        }
        d.texts.push_back(s);
        std::array<double, 4> b{};
        std::sscanf(json.c_str() + json.find("\"box\": [", to) + 8, "%lf, %lf, %lf, %lf", &b[0], &b[1], &b[2], &b[3]);
        d.boxes.push_back(b);
        Drawn::Line l{};
        std::sscanf(json.c_str() + json.find("\"baseline\": [", to) + 13, "%lf, %lf], \"width\": %lf, \"cap\": %lf", &l.x, &l.y,
                    &l.width, &l.cap);
        d.lines.push_back(l);
    }
    return d;
}

// How much of each picture's ink lies near the other's (within `near` pixels), texts' boxes
// and 3 pixels round them left out: the host's ink that ezdxf has too (precision) and ezdxf's
// that the host has (recall).
struct InkMatch {
    long hostInk = 0, hostMatched = 0, ezInk = 0, ezMatched = 0;
    double precision() const { return double(hostMatched) / std::max(1L, hostInk); }
    double recall() const { return double(ezMatched) / std::max(1L, ezInk); }
};
inline InkMatch matchInk(const Ink& host, const Ink& ez, const Drawn& drawn, int near = 2) {
    InkMatch m;
    if (host.w != ez.w || host.h != ez.h) return m;
    Ink mask{ez.w, ez.h, std::vector<char>(ez.at.size(), 0)};
    for (const auto& b : drawn.boxes)
        for (int y = std::max(0, int(b[1]) - 3); y <= std::min(ez.h - 1, int(b[3]) + 3); ++y)
            for (int x = std::max(0, int(b[0]) - 3); x <= std::min(ez.w - 1, int(b[2]) + 3); ++x) mask.at[size_t(y) * ez.w + x] = 1;
    const Ink hostNear = host.grown(near), ezNear = ez.grown(near);
    for (int y = 0; y < ez.h; ++y)
        for (int x = 0; x < ez.w; ++x) {
            if (mask(x, y)) continue;
            if (host(x, y)) ++m.hostInk, m.hostMatched += ezNear(x, y);
            if (ez(x, y)) ++m.ezInk, m.ezMatched += hostNear(x, y);
        }
    return m;
}

inline std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace ezdrawn
