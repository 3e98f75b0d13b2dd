// The paths of an SVG file that Cairo wrote: each <path> element's style
// and the points of its "d" attribute, for the tests that check where a
// picture puts things.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace zentrack::testing {

struct SvgPoint {
    double x = 0, y = 0;
};

struct SvgPath {
    std::string style;
    std::vector<std::vector<SvgPoint>> parts;  // one per M; curve control points included
    bool strokedWith(const std::string& rgb) const { return style.find("stroke:" + rgb + ";") != std::string::npos; }
    bool filledWith(const std::string& rgb) const { return style.find("fill:" + rgb + ";") != std::string::npos; }
    // The middle of the bounding box of all points.
    SvgPoint centre() const {
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (const auto& part : parts)
            for (const SvgPoint& p : part) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        return {(x0 + x1) / 2, (y0 + y1) / 2};
    }
};

// The paths drawn on the page (not the glyph symbols of the fonts).
inline std::vector<SvgPath> svgPaths(const std::string& svg) {
    std::vector<SvgPath> paths;
    std::size_t at = svg.find("<g id=\"surface");
    if (at == std::string::npos) return paths;
    while ((at = svg.find("<path ", at)) != std::string::npos) {
        const std::size_t end = svg.find("/>", at);
        const std::string element = svg.substr(at, end - at);
        at = end;
        SvgPath path;
        const std::size_t s = element.find("style=\"");
        if (s != std::string::npos) path.style = element.substr(s + 7, element.find('"', s + 7) - s - 7);
        const std::size_t d = element.find(" d=\"");
        if (d == std::string::npos) continue;
        const std::string data = element.substr(d + 4, element.find('"', d + 4) - d - 4);
        const char* p = data.c_str();
        std::vector<double> numbers;
        auto flush = [&] {
            for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) path.parts.back().push_back({numbers[k], numbers[k + 1]});
            numbers.clear();
        };
        while (*p) {
            if (*p == 'M') {
                if (!path.parts.empty()) flush();
                path.parts.emplace_back();
                ++p;
            } else if (*p == 'L' || *p == 'C' || *p == 'Z' || *p == ' ') {
                ++p;
            } else {
                char* next = nullptr;
                const double v = std::strtod(p, &next);
                if (next == p) {
                    ++p;
                    continue;
                }
                numbers.push_back(v);
                p = next;
            }
        }
        if (!path.parts.empty()) flush();
        paths.push_back(path);
    }
    return paths;
}

// Cairo's SVG form of a colour: rgb(95%,55%,0%).
inline std::string svgRgb(double r, double g, double b) {
    auto percent = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g%%", v * 100.0);
        return std::string(text);
    };
    return "rgb(" + percent(r) + "," + percent(g) + "," + percent(b) + ")";
}

}  // namespace zentrack::testing
