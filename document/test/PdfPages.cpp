/*
 * Runs pdftoppm and takes apart what it prints, and reads word positions out of pdftotext output
 * that the caller passes in. RenderPage gives the pixels on which InkIn counts dark spots, and
 * LineEnds builds on two calls of WordBox.
 */
#include "PdfPages.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "plat/testtools.h"

// The area is clipped to the image, so one outside it counts 0. A grey of 200, 200, 200 sums to
// 600 and is no ink; 199 each is.
int PageImage::InkIn(int x0, int y0, int x1, int y1) const {
    int ink = 0;
    for (int y = std::max(0, y0); y < y1 && y < height; ++y)
        for (int x = std::max(0, x0); x < x1 && x < width; ++x) {
            const unsigned char* p = At(x, y);
            ink += (p[0] + p[1] + p[2]) < 600;
        }
    return ink;
}

PageImage RenderPage(const std::string& pdf, int pageNo, int dpi) {
    const std::string ppm = plat::RunToolOutput({"pdftoppm", "-r", std::to_string(dpi), "-f",
                                                 std::to_string(pageNo), "-l", std::to_string(pageNo), pdf});
    PageImage image;
    std::istringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.width >> image.height >> maxValue;
    // Exactly one whitespace byte separates the header from the pixels. Left unread, it would
    // shift every colour by one byte.
    in.get();
    if (magic != "P6" || maxValue != 255)
        return PageImage();
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    in.read(&image.rgb[0], static_cast<std::streamsize>(image.rgb.size()));
    return image;
}

// Finds the first word that equals the text entirely. The search runs on the raw XML, so an "&"
// must be passed as "&amp;".
bool WordBox(const std::string& bbox, const std::string& word, double box[4]) {
    const std::string needle = ">" + word + "</word>";
    const size_t at = bbox.find(needle);
    if (at == std::string::npos)
        return false;
    const size_t start = bbox.rfind("<word", at);
    return std::sscanf(bbox.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                       &box[0], &box[1], &box[2], &box[3]) == 4;
}

// When either word is missing, left and right keep their old values.
bool LineEnds(const std::string& bbox, const std::string& first, const std::string& last, double& left,
              double& right) {
    double a[4], b[4];
    if (!WordBox(bbox, first, a) || !WordBox(bbox, last, b))
        return false;
    left = a[0];
    right = b[2];
    return true;
}
