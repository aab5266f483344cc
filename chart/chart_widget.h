#pragma once
// The chart on a form: paints the model, zooms with a left-drag rubber band,
// pans with a right drag and shows a pop-up menu on a plain right click.

#include "chart/chart_model.h"

#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QPointer>

class QMenu;
class QRubberBand;

namespace zorvell::chart {

class ChartWidget : public QFrame {
    Q_OBJECT
public:
    explicit ChartWidget(ChartModel* model, QWidget* parent = nullptr);
    ~ChartWidget() override;

    ChartModel* model() const { return model_; }
    // Shown at the cursor on a right click without drag; nullptr: none.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const;

    // The plot area in widget coordinates, as last laid out.
    QRectF plotRect() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What both axes hold.
    struct AxesRange {
        double xMin, xMax, yMin, yMax;
    };
    AxesRange currentRange() const;
    bool axesShowMouseRange() const;
    void rememberRange();
    void applyRange(const AxesRange& r);
    void zoomTo(const QRect& band);
    void restoreZoom();
    void panBy(const QPoint& delta);

    ChartModel* model_;
    QImage box_;  // the 3D chart as last drawn
    QPointer<QMenu> menu_;
    QRubberBand* rubberBand_ = nullptr;
    enum class Drag { None, Zoom, Pan } drag_ = Drag::None;
    QPoint pressPos_;
    QPoint lastPos_;
    bool moved_ = false;
    // The axes' range from before the first zoom or scroll (valid while
    // zoomed_), restored by a reverse drag, and the range the mouse last set:
    // while the axes still show it, nobody else has moved them since.
    bool zoomed_ = false;
    AxesRange saved_{};
    AxesRange mouseRange_{};
};

}  // namespace zorvell::chart
