#pragma once
// Reading PDF files in tests: pages rendered by pdftoppm and word boxes from pdftotext -bbox.

#include <string>

// A page rendered by pdftoppm at 72 dpi, so that one pixel is one point.
struct PageImage {
    int width = 0, height = 0;
    std::string rgb;
    const unsigned char* At(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(rgb.data()) + 3 * (static_cast<size_t>(y) * width + x);
    }
    // Dark pixels (the three components summing to less than 600) in [x0, x1) x [y0, y1).
    int InkIn(int x0, int y0, int x1, int y1) const;
};

// The page of a PDF file rendered at the given resolution; empty when pdftoppm fails.
PageImage RenderPage(const std::string& pdf, int pageNo, int dpi = 72);

// The box of a word in pdftotext -bbox output: xMin, yMin, xMax, yMax (points from the top left).
bool WordBox(const std::string& bbox, const std::string& word, double box[4]);

// The first word's left edge and the last word's right edge of a line in pdftotext -bbox output.
bool LineEnds(const std::string& bbox, const std::string& first, const std::string& last, double& left,
              double& right);
