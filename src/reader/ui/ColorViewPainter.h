#pragma once
// Draws what the message view's painters computed (reader/Paint.h) onto the main window's
// client area: the fills, the cells of the colour view and the header strip's text, each
// character in its cell of the CellFont (8 by 12 pixels times the paint's cell scale). It
// computes nothing of its own; it keeps the colour view's layout between paints.

#include "reader/ColorView.h"
#include "reader/Paint.h"
#include "reader/ui/CellFont.h"

class QPainter;

namespace iw {

struct Program;

QColor ToQColor(Rgb rgb);

class ColorViewPainter {
public:
    /// Draws `paint` in order: the fills, then the cells, then the text runs.
    void draw(QPainter& painter, const Paint& paint);

    /// Draws the program's header strip and, in the colour view, the message area's lines, for a
    /// client area of `width` by `height`.
    void drawMessageView(QPainter& painter, const Program& program, int width, int height);

    CellFont& font() { return font_; }
    /// The layout of the text shown, kept between paints and scroll steps.
    ColorViewCache& cache() { return cache_; }

private:
    void drawFill(QPainter& painter, const Fill& fill);

    CellFont font_;
    ColorViewCache cache_;
};

} // namespace iw
