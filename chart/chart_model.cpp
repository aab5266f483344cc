/*
 * Stores what a chart is drawn from and announces changes to it. Axis and Series hold no signal of
 * their own: each calls notify() on the ChartModel that owns it, and that one method either emits
 * changed() or, inside a batch, only marks it pending for endUpdate(). Setters for single values
 * compare first and stay silent when nothing changes, while those taking a whole TextStyle notify
 * on each call. Series data is appended as it arrives and put in x order by the first read that
 * needs it.
 */
#include "chart/chart_model.h"

#include "core/product.h"

#include <algorithm>

namespace zorvell::chart {

// ---- Axis ----

Axis::Axis(ChartModel* owner) : owner_(owner) {}

// Equal ends are accepted, so the axis may have zero width. The check runs before the assignment,
// so a refused value leaves the axis as it was.
void Axis::setMinimum(double v) {
    if (v > maximum_) throw AxisRangeError("軸の最小値は最大値以下でなければなりません");
    if (v == minimum_) return;
    minimum_ = v;
    owner_->notify();
}

void Axis::setMaximum(double v) {
    if (v < minimum_) throw AxisRangeError("軸の最大値は最小値以上でなければなりません");
    if (v == maximum_) return;
    maximum_ = v;
    owner_->notify();
}

void Axis::setRange(double minimum, double maximum) {
    if (minimum > maximum) throw AxisRangeError("軸の最小値は最大値以下でなければなりません");
    // Joins the two setters' notifications into one, so listeners never see the new maximum paired
    // with the old minimum.
    ChartModel::UpdateBatch batch(*owner_);
    // Moving the window upwards must raise the maximum first, downwards lower
    // the minimum first, or the intermediate state is refused.
    if (maximum > minimum_) {
        // From 0..100 to 200..300, 300 > 0 leads here: the maximum becomes 300 first, since a
        // minimum of 200 would be refused against 100. Going back, 100 > 200 is false, so the
        // minimum drops to 0 before the maximum drops to 100.
        setMaximum(maximum);
        setMinimum(minimum);
    } else {
        setMinimum(minimum);
        setMaximum(maximum);
    }
}

void Axis::setAutomatic(bool on) {
    if (automatic_ == on) return;
    automatic_ = on;
    owner_->notify();
}

void Axis::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    owner_->notify();
}

void Axis::setTitleStyle(const TextStyle& style) {
    titleStyle_ = style;
    owner_->notify();
}

void Axis::setLabelsStyle(const TextStyle& style) {
    labelsStyle_ = style;
    owner_->notify();
}

void Axis::setTitleColour(Colour c) {
    if (titleStyle_.colour == c) return;
    titleStyle_.colour = c;
    owner_->notify();
}

void Axis::setLabelsColour(Colour c) {
    if (labelsStyle_.colour == c) return;
    labelsStyle_.colour = c;
    owner_->notify();
}

// ---- Series ----

Series::Series(ChartModel* owner, Kind kind, const QString& title, Colour colour)
    : owner_(owner), kind_(kind), title_(title), colour_(colour) {}

void Series::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    owner_->notify();
}

void Series::setColour(Colour c) {
    if (colour_ == c) return;
    colour_ = c;
    owner_->notify();
}

void Series::setLineStyle(LineStyle style) {
    if (lineStyle_ == style) return;
    lineStyle_ = style;
    owner_->notify();
}

void Series::clear() {
    if (points_.empty() && bandPoints_.empty()) return;
    points_.clear();
    bandPoints_.clear();
    // An empty list counts as sorted, so points then added in ascending order need no sort at all.
    sorted_ = true;
    bandSorted_ = true;
    owner_->notify();
}

void Series::addPoint(double x, double y) {
    // Appending keeps a refresh of n points O(n log n): one stable sort when
    // the points are next read instead of an insertion per point. NaN x
    // compare as neither smaller nor larger; the sort below places them by
    // a total order so it stays well defined.
    if (sorted_ && !points_.empty() && !(points_.back().x() <= x)) sorted_ = false;
    points_.emplace_back(x, y);
    owner_->notify();
}

namespace {

double XOf(const QPointF& p) { return p.x(); }
double XOf(const BandPoint& p) { return p.x; }

// NaN x go last so that the comparison is a strict weak order.
template <typename Point>
void SortByX(std::vector<Point>& points) {
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
        const bool aNan = XOf(a) != XOf(a);
        const bool bNan = XOf(b) != XOf(b);
        // A number sorts before NaN, and two NaN are equivalent, so the stable sort leaves them in
        // the order they were added.
        if (aNan || bNan) return !aNan && bNan;
        return XOf(a) < XOf(b);
    });
}

}  // namespace

// Sorts in place although const, through the mutable members, so a first read after an
// out-of-order append must not run alongside another read. After adding x = 1, 3, 2 the flag is
// false, and this call returns 1, 2, 3.
const std::vector<QPointF>& Series::points() const {
    if (!sorted_) {
        SortByX(points_);
        sorted_ = true;
    }
    return points_;
}

void Series::addBandPoint(double x, double low, double high) {
    if (bandSorted_ && !bandPoints_.empty() && !(bandPoints_.back().x <= x)) bandSorted_ = false;
    bandPoints_.push_back({x, low, high});
    owner_->notify();
}

const std::vector<BandPoint>& Series::bandPoints() const {
    if (!bandSorted_) {
        SortByX(bandPoints_);
        bandSorted_ = true;
    }
    return bandPoints_;
}

// The index counts in x order, not in the order of adding. A negative index turns into a huge
// unsigned value, so at() throws std::out_of_range for it as for one past the end.
QPointF Series::point(int i) const { return points().at(static_cast<std::size_t>(i)); }

// ---- ChartModel ----

namespace {
QFont ChartFont(int pixelSize, bool bold) {
    QFont font(QString::fromUtf8(FontFamily));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
}  // namespace

ChartModel::ChartModel(QObject* parent) : QObject(parent) {
    titleStyle_.font = ChartFont(13, true);
    for (Axis* axis : {&bottomAxis_, &leftAxis_}) {
        // Written straight to the fields, as nothing can be connected to changed() during
        // construction.
        axis->titleStyle_.font = ChartFont(12, true);
        axis->labelsStyle_.font = ChartFont(12, false);
    }
    legendStyle_.font = ChartFont(12, false);
}

ChartModel::~ChartModel() = default;

void ChartModel::notify() {
    if (updateDepth_ > 0) {
        pending_ = true;
        return;
    }
    emit changed();
}

void ChartModel::beginUpdate() { ++updateDepth_; }

void ChartModel::endUpdate() {
    // An endUpdate() without its beginUpdate() is ignored, which keeps the depth from going
    // negative.
    if (updateDepth_ == 0) return;
    if (--updateDepth_ == 0 && pending_) {
        // Cleared before emitting: a slot that opens and closes a batch of its own would otherwise
        // find the flag still set and emit again without end.
        pending_ = false;
        emit changed();
    }
}

void ChartModel::setTitleLines(const QStringList& lines) {
    if (titleLines_ == lines) return;
    titleLines_ = lines;
    notify();
}

void ChartModel::setTitleStyle(const TextStyle& style) {
    titleStyle_ = style;
    notify();
}

void ChartModel::setTitleColour(Colour c) {
    if (titleStyle_.colour == c) return;
    titleStyle_.colour = c;
    notify();
}

void ChartModel::setLegendStyle(const TextStyle& style) {
    legendStyle_ = style;
    notify();
}

namespace {
// Returns true only when the value really changed, which is what lets the callers skip needless
// notifications.
template <typename T>
bool Assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

void ChartModel::setBackgroundColour(Colour c) {
    if (Assign(background_, c)) notify();
}
void ChartModel::setGradientVisible(bool on) {
    if (Assign(gradientVisible_, on)) notify();
}
void ChartModel::setGradientStartColour(Colour c) {
    if (Assign(gradientStart_, c)) notify();
}
void ChartModel::setGradientEndColour(Colour c) {
    if (Assign(gradientEnd_, c)) notify();
}
void ChartModel::setBackWallColour(Colour c) {
    if (Assign(backWall_, c)) notify();
}
void ChartModel::setBottomWallColour(Colour c) {
    if (Assign(bottomWall_, c)) notify();
}
void ChartModel::setAppearance(const ChartAppearance& appearance) {
    const ChartTitles& t = appearance.Titles;
    const ChartColours& c = appearance.Colours;
    // Up to 13 setters below may notify; the batch reduces that to one signal, or none when the
    // same appearance is applied again.
    UpdateBatch batch(*this);
    QStringList lines;
    for (const std::string& line : t.Lines) lines << QString::fromStdString(line);
    setTitleLines(lines);
    bottomAxis_.setTitle(QString::fromStdString(t.BottomAxis));
    leftAxis_.setTitle(QString::fromStdString(t.LeftAxis));
    setGradientStartColour(c.GradientStart);
    setGradientEndColour(c.GradientEnd);
    setTitleColour(c.Title);
    bottomAxis_.setLabelsColour(c.BottomAxis);
    bottomAxis_.setTitleColour(c.BottomAxis);
    leftAxis_.setLabelsColour(c.LeftAxis);
    leftAxis_.setTitleColour(c.LeftAxis);
    setBackWallColour(c.BackWall);
    setBottomWallColour(c.BottomWall);
    setLeftWallColour(c.LeftWall);
}

void ChartModel::setLeftWallColour(Colour c) {
    if (Assign(leftWall_, c)) notify();
}
void ChartModel::setView3D(bool on) {
    if (Assign(view3D_, on)) notify();
}
void ChartModel::setElevation(int degrees) {
    if (Assign(elevation_, degrees)) notify();
}
void ChartModel::setRotation(int degrees) {
    if (Assign(rotation_, degrees)) notify();
}
void ChartModel::setDepthPercent(int percent) {
    if (Assign(depthPercent_, percent)) notify();
}
void ChartModel::setOrthogonal(bool on) {
    if (Assign(orthogonal_, on)) notify();
}

Series& ChartModel::addSeries(Series::Kind kind, const QString& title, Colour colour) {
    // Held by pointer, so the returned reference stays valid when the vector grows. Plain new is
    // needed because the constructor is private and open only to this class as a friend, not to
    // std::make_unique.
    series_.push_back(std::unique_ptr<Series>(new Series(this, kind, title, colour)));
    notify();
    return *series_.back();
}

// Matches by address, so another series with the same title and colour is not mistaken for it; one
// not found is ignored. Erasing destroys the object, leaving the caller's reference dangling, and
// later series move down one index.
void ChartModel::removeSeries(const Series& series) {
    const auto it = std::find_if(series_.begin(), series_.end(),
                                 [&](const std::unique_ptr<Series>& s) { return s.get() == &series; });
    if (it == series_.end()) return;
    series_.erase(it);
    notify();
}

}  // namespace zorvell::chart
