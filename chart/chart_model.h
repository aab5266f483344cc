#pragma once
// What the chart shows: titles, axes, walls, background, 3D options and the
// series. Every mutation emits ChartModel::changed(); a batch of mutations
// between beginUpdate() and endUpdate() emits it once at the end.

#include "chart/colour.h"
#include "core/chart_appearance.h"

#include <QFont>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace zorvell::chart {

class ChartModel;

class AxisRangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TextStyle {
    QFont font;
    Colour colour = clBlack;
};

// A manual axis. Lives inside its ChartModel and tells it about every change.
class Axis {
public:
    Axis(const Axis&) = delete;
    Axis& operator=(const Axis&) = delete;

    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    // Refuses a minimum above the current maximum (AxisRangeError).
    void setMinimum(double v);
    // Refuses a maximum below the current minimum (AxisRangeError).
    void setMaximum(double v);
    // Sets both ends in the order the checks above accept; throws only when
    // minimum > maximum.
    void setRange(double minimum, double maximum);

    bool automatic() const { return automatic_; }
    void setAutomatic(bool on);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    TextStyle titleStyle() const { return titleStyle_; }
    void setTitleStyle(const TextStyle& style);
    TextStyle labelsStyle() const { return labelsStyle_; }
    void setLabelsStyle(const TextStyle& style);

    Colour titleColour() const { return titleStyle_.colour; }
    void setTitleColour(Colour c);
    Colour labelsColour() const { return labelsStyle_.colour; }
    void setLabelsColour(Colour c);

private:
    friend class ChartModel;
    explicit Axis(ChartModel* owner);

    ChartModel* owner_;
    double minimum_ = 0.0;
    double maximum_ = 100.0;
    bool automatic_ = false;
    QString title_;
    TextStyle titleStyle_;
    TextStyle labelsStyle_;
};

// One sample of a band: the band's lower and upper limit at x.
struct BandPoint {
    double x = 0, low = 0, high = 0;
};

// A series of points kept in ascending x order (equal x keep the order they
// were added in). Points are appended as they come and sorted once, lazily,
// when somebody reads or draws them.
//
// A band holds BandPoints instead: the flat chart fills the area between its
// limits translucently in the series' colour, with both limits drawn as
// lines in a lighter shade, under every other series; a sample whose limits
// are not numbers breaks it. The box of the 3D view and its legend leave
// bands out.
class Series {
public:
    enum class Kind { Line, Points, Band };  // Points: rectangle markers
    // How a line, or a band's limits, are stroked.
    enum class LineStyle { Solid, Dashed };

    Series(const Series&) = delete;
    Series& operator=(const Series&) = delete;

    Kind kind() const { return kind_; }
    QString title() const { return title_; }
    void setTitle(const QString& title);
    Colour colour() const { return colour_; }
    void setColour(Colour c);
    LineStyle lineStyle() const { return lineStyle_; }
    void setLineStyle(LineStyle style);

    // Removes the points (or a band's samples).
    void clear();
    void addPoint(double x, double y);
    int count() const { return static_cast<int>(kind_ == Kind::Band ? bandPoints_.size() : points_.size()); }
    QPointF point(int i) const;
    // All points in ascending x order; valid until the next mutation.
    const std::vector<QPointF>& points() const;

    // A band's samples, kept in ascending x order like the points; points()
    // of a band is empty, count() the number of its samples.
    void addBandPoint(double x, double low, double high);
    const std::vector<BandPoint>& bandPoints() const;

private:
    friend class ChartModel;
    Series(ChartModel* owner, Kind kind, const QString& title, Colour colour);

    ChartModel* owner_;
    Kind kind_;
    QString title_;
    Colour colour_;
    LineStyle lineStyle_ = LineStyle::Solid;
    mutable std::vector<QPointF> points_;
    mutable std::vector<BandPoint> bandPoints_;
    mutable bool sorted_ = true;
    mutable bool bandSorted_ = true;
};

class ChartModel : public QObject {
    Q_OBJECT
public:
    explicit ChartModel(QObject* parent = nullptr);
    ~ChartModel() override;

    QStringList titleLines() const { return titleLines_; }
    void setTitleLines(const QStringList& lines);
    TextStyle titleStyle() const { return titleStyle_; }
    void setTitleStyle(const TextStyle& style);
    Colour titleColour() const { return titleStyle_.colour; }
    void setTitleColour(Colour c);

    Axis& bottomAxis() { return bottomAxis_; }
    const Axis& bottomAxis() const { return bottomAxis_; }
    Axis& leftAxis() { return leftAxis_; }
    const Axis& leftAxis() const { return leftAxis_; }

    TextStyle legendStyle() const { return legendStyle_; }
    void setLegendStyle(const TextStyle& style);

    // Fills the chart behind everything when the gradient is off.
    Colour backgroundColour() const { return background_; }
    void setBackgroundColour(Colour c);

    bool gradientVisible() const { return gradientVisible_; }
    void setGradientVisible(bool on);
    Colour gradientStartColour() const { return gradientStart_; }  // bottom
    void setGradientStartColour(Colour c);
    Colour gradientEndColour() const { return gradientEnd_; }  // top
    void setGradientEndColour(Colour c);

    Colour backWallColour() const { return backWall_; }
    void setBackWallColour(Colour c);
    Colour bottomWallColour() const { return bottomWall_; }
    void setBottomWallColour(Colour c);
    Colour leftWallColour() const { return leftWall_; }
    void setLeftWallColour(Colour c);

    // Shows the program's titles and colours at once: the main title, the
    // axis titles, the gradient, the walls, and each axis colour on both its
    // labels and its title. The two series' colours are left to whoever added
    // the series. One changed() at most.
    void setAppearance(const ChartAppearance& appearance);

    bool view3D() const { return view3D_; }
    void setView3D(bool on);
    int elevation() const { return elevation_; }  // degrees
    void setElevation(int degrees);
    int rotation() const { return rotation_; }  // degrees
    void setRotation(int degrees);
    int depthPercent() const { return depthPercent_; }
    void setDepthPercent(int percent);
    bool orthogonal() const { return orthogonal_; }
    void setOrthogonal(bool on);

    // Series are drawn in the order they were added.
    Series& addSeries(Series::Kind kind, const QString& title, Colour colour);
    // Removes and destroys `series`, which must be one of this model's; the
    // others keep their places in order.
    void removeSeries(const Series& series);
    int seriesCount() const { return static_cast<int>(series_.size()); }
    Series& series(int i) { return *series_.at(static_cast<std::size_t>(i)); }
    const Series& series(int i) const { return *series_.at(static_cast<std::size_t>(i)); }

    // Nestable; changed() is emitted once by the outermost endUpdate() if
    // anything changed in between.
    void beginUpdate();
    void endUpdate();

    // beginUpdate() for its lifetime, so the chart repaints once, also when a
    // step in between throws.
    class UpdateBatch {
    public:
        explicit UpdateBatch(ChartModel& model) : model_(model) { model_.beginUpdate(); }
        ~UpdateBatch() { model_.endUpdate(); }
        UpdateBatch(const UpdateBatch&) = delete;
        UpdateBatch& operator=(const UpdateBatch&) = delete;

    private:
        ChartModel& model_;
    };

signals:
    void changed();

private:
    friend class Axis;
    friend class Series;
    void notify();

    QStringList titleLines_;
    TextStyle titleStyle_;
    Axis bottomAxis_{this};
    Axis leftAxis_{this};
    TextStyle legendStyle_;
    Colour background_ = 0xF0F0F0;
    bool gradientVisible_ = true;
    Colour gradientStart_ = clWhite;
    Colour gradientEnd_ = clWhite;
    Colour backWall_ = clWhite;
    Colour bottomWall_ = clWhite;
    Colour leftWall_ = clWhite;
    bool view3D_ = false;
    int elevation_ = 345;
    int rotation_ = 345;
    int depthPercent_ = 10;
    bool orthogonal_ = false;
    std::vector<std::unique_ptr<Series>> series_;
    int updateDepth_ = 0;
    bool pending_ = false;
};

}  // namespace zorvell::chart
