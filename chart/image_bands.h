#pragma once
// A drawing repeated into upright bands of an image at once, each band on a
// thread of the pool, so that a picture of many small shapes takes a
// fraction of the time. The picture is the same pixel for pixel as the
// steps drawn one after the other on the image's own painter.

#include <QPainter>

#include <functional>
#include <vector>

namespace zorvell::chart {

// One step of a drawing. It draws, on the painter it is given, at least
// what it has that meets the columns from `left` to `right` (the painter's
// own x, both infinite when it is to draw everything); it may leave out the
// rest, which the band's clip would cut away anyway. It sets every painter
// state it draws with (pen, brush, smoothing), and may be run on several
// threads at once, so it only reads what it shares.
using BandStep = std::function<void(QPainter& painter, double left, double right)>;

// What a drawing is made of, worked out before it is drawn.
struct BandDrawing {
    std::vector<BandStep> steps;
    // The painter's x of the costly shapes: the cuts are placed so that
    // each band holds about as many as the others.
    std::vector<double> workAt;
};

// Draws the steps that `prepare` returns, in order. Where the painter draws
// into an image of its own (32 bits a pixel, a whole-pixel offset, nothing
// scaled, plain source over), the threads are woken first, so that they are
// ready when `prepare` is done, and the steps are repeated for each band of
// the image's columns. Anywhere else (a widget, a printer, an SVG file), and
// for fewer than `kShapesWorthBands` costly shapes (as many as the drawing
// is expected to hold), the steps are drawn one after the other on the
// painter itself.
void DrawInBands(QPainter& painter, std::size_t shapes, const std::function<BandDrawing()>& prepare);

// Below this many costly shapes the threads cost more than they save.
inline constexpr std::size_t kShapesWorthBands = 100;

// On how many threads at most a picture is drawn (1: one step after the
// other on the painter's thread); returns the number before. Tests compare
// the two.
unsigned SetMostBandThreads(unsigned threads);

}  // namespace zorvell::chart
