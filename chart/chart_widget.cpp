#include "chart/chart_widget.h"

#include "chart/chart_renderer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zorvell::chart {

namespace {

// Pointer travel below this (in pixels, both ways added) is a click, not a drag.
constexpr int kDragThreshold = 3;

// Axis ends are doubles; values the long double maths produced beyond their
// range are pinned to the largest double.
double ToAxisValue(long double v) {
    if (std::isnan(v)) return static_cast<double>(v);
    return static_cast<double>(
        std::clamp(v, static_cast<long double>(-DBL_MAX), static_cast<long double>(DBL_MAX)));
}

// A screen reader meets the chart as a chart, not as a frame: its name and
// description are the ones the form gives it.
QAccessibleInterface* ChartAccessible(const QString&, QObject* object) {
    if (auto* chart = qobject_cast<ChartWidget*>(object))
        return new QAccessibleWidget(chart, QAccessible::Chart);
    return nullptr;
}

}  // namespace

ChartWidget::ChartWidget(ChartModel* model, QWidget* parent) : QFrame(parent), model_(model) {
    static const bool accessible = [] {
        QAccessible::installFactory(&ChartAccessible);
        return true;
    }();
    (void)accessible;
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // Right button events are all ours: a plain click opens our own pop-up menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Repaints after a burst of model changes collapse into one paint event.
    connect(model_, &ChartModel::changed, this, qOverload<>(&QWidget::update));
}

ChartWidget::~ChartWidget() = default;

void ChartWidget::setPopupMenu(QMenu* menu) { menu_ = menu; }

QMenu* ChartWidget::popupMenu() const { return menu_; }

QRectF ChartWidget::plotRect() const { return LayoutChart(*model_, contentsRect(), this).plot; }

bool ChartWidget::event(QEvent* event) {
    // The chart shows no tooltip, whatever hint text the form gives it.
    if (event->type() == QEvent::ToolTip) {
        event->ignore();
        return true;
    }
    return QFrame::event(event);
}

void ChartWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    if (!model_->view3D() || devicePixelRatioF() != 1) {
        RenderChart(*model_, painter, inside);
        return;
    }
    // The box is drawn in bands on several threads, which the renderer
    // can do only in an image of its own: the chart is drawn there, with the
    // same pixels, and the image put in its place.
    if (box_.size() != inside.size()) box_ = QImage(inside.size(), QImage::Format_RGB32);
    {
        QPainter boxPainter(&box_);
        RenderChart(*model_, boxPainter, QRectF(QPointF(0, 0), inside.size()));
    }
    painter.drawImage(inside.topLeft(), box_);
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
    if (drag_ != Drag::None) return;
    if (event->button() == Qt::LeftButton) {
        drag_ = Drag::Zoom;
    } else if (event->button() == Qt::RightButton) {
        drag_ = Drag::Pan;
    } else {
        QFrame::mousePressEvent(event);
        return;
    }
    pressPos_ = lastPos_ = event->position().toPoint();
    moved_ = false;
    event->accept();
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ == Drag::None) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (!moved_ && (pos - pressPos_).manhattanLength() < kDragThreshold) return;
    moved_ = true;
    if (drag_ == Drag::Zoom) {
        if (rubberBand_ == nullptr) rubberBand_ = new QRubberBand(QRubberBand::Rectangle, this);
        rubberBand_->setGeometry(QRect(pressPos_, pos).normalized());
        rubberBand_->show();
    } else {
        panBy(pos - lastPos_);
    }
    lastPos_ = pos;
    event->accept();
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool zoomRelease = drag_ == Drag::Zoom && event->button() == Qt::LeftButton;
    const bool panRelease = drag_ == Drag::Pan && event->button() == Qt::RightButton;
    if (!zoomRelease && !panRelease) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    drag_ = Drag::None;
    const QPoint pos = event->position().toPoint();
    if (!moved_ && (pos - pressPos_).manhattanLength() >= kDragThreshold) moved_ = true;
    if (zoomRelease) {
        if (rubberBand_ != nullptr) rubberBand_->hide();
        const QPoint d = pos - pressPos_;
        if (moved_ && d.x() > 0 && d.y() > 0)
            zoomTo(QRect(pressPos_, pos));
        else if (moved_ && d.x() < 0 && d.y() < 0)
            restoreZoom();
    } else if (moved_) {
        panBy(pos - lastPos_);
    } else if (menu_ != nullptr) {
        menu_->popup(event->globalPosition().toPoint());
    }
    event->accept();
}

void ChartWidget::rememberRange() {
    // Only the first zoom or scroll keeps the range to go back to; a range the
    // program set since our last change replaces it.
    if (zoomed_ && !axesShowMouseRange()) zoomed_ = false;
    if (zoomed_) return;
    saved_ = currentRange();
    zoomed_ = true;
}

ChartWidget::AxesRange ChartWidget::currentRange() const {
    return {model_->bottomAxis().minimum(), model_->bottomAxis().maximum(), model_->leftAxis().minimum(),
            model_->leftAxis().maximum()};
}

bool ChartWidget::axesShowMouseRange() const {
    const AxesRange now = currentRange();
    // Compared bitwise-equal including NaN, which never compares equal.
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    return same(now.xMin, mouseRange_.xMin) && same(now.xMax, mouseRange_.xMax) &&
        same(now.yMin, mouseRange_.yMin) && same(now.yMax, mouseRange_.yMax);
}

void ChartWidget::applyRange(const AxesRange& r) {
    {
        ChartModel::UpdateBatch batch(*model_);
        model_->bottomAxis().setRange(r.xMin, r.xMax);
        model_->leftAxis().setRange(r.yMin, r.yMax);
    }
    mouseRange_ = currentRange();
}

void ChartWidget::zoomTo(const QRect& band) {
    const ChartLayout layout = LayoutChart(*model_, contentsRect(), this);
    const QRectF area = QRectF(band).intersected(layout.plot);
    if (area.width() < 1 || area.height() < 1) return;
    long double x1, y1, x2, y2;
    layout.projection.unmap(area.topLeft(), x1, y1);
    layout.projection.unmap(area.bottomRight(), x2, y2);
    AxesRange r{ToAxisValue(std::min(x1, x2)), ToAxisValue(std::max(x1, x2)), ToAxisValue(std::min(y1, y2)),
                ToAxisValue(std::max(y1, y2))};
    if (!(r.xMin <= r.xMax) || !(r.yMin <= r.yMax)) return;
    rememberRange();
    applyRange(r);
}

void ChartWidget::restoreZoom() {
    if (!zoomed_) return;
    const bool stillOurs = axesShowMouseRange();
    zoomed_ = false;
    // The program has set its own range since: that one stays.
    if (!stillOurs) return;
    if (!(saved_.xMin <= saved_.xMax) || !(saved_.yMin <= saved_.yMax)) return;
    applyRange(saved_);
}

void ChartWidget::panBy(const QPoint& delta) {
    if (delta.isNull()) return;
    const ChartLayout layout = LayoutChart(*model_, contentsRect(), this);
    const ScaleMap& xm = layout.projection.xMap();
    const ScaleMap& ym = layout.projection.yMap();
    // The values under the pointer follow it: moving right shows smaller x.
    const long double dx = xm.invTransform(xm.p1()) - xm.invTransform(xm.p1() + delta.x());
    const long double dy = ym.invTransform(ym.p1()) - ym.invTransform(ym.p1() + delta.y());
    const AxesRange now = currentRange();
    AxesRange r{ToAxisValue(now.xMin + dx), ToAxisValue(now.xMax + dx), ToAxisValue(now.yMin + dy),
                ToAxisValue(now.yMax + dy)};
    if (!(r.xMin <= r.xMax) || !(r.yMin <= r.yMax)) return;
    rememberRange();
    applyRange(r);
}

}  // namespace zorvell::chart
