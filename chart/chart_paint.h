#pragma once
// Pieces of the chart's painting shared by the flat and the
// three-dimensional drawing.

#include "chart/chart_model.h"
#include "chart/colour.h"

#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>

namespace zorvell::chart {

// Grid lines at the ticks, and the axis lines with their ticks.
inline QPen GridPen() { return QPen(QColor(128, 128, 128), 1, Qt::DotLine); }
inline QPen AxisPen() { return QPen(Qt::black, 1); }

// One line of lettering in its font and colour, placed by a rectangle and
// alignment flags.
inline void DrawChartText(QPainter& painter, const QRectF& rect, int flags, const QString& text,
                          const TextStyle& style) {
    painter.setFont(style.font);
    painter.setPen(ToQColor(style.colour));
    painter.drawText(rect, flags | Qt::TextSingleLine | Qt::TextDontClip, text);
}

}  // namespace zorvell::chart
