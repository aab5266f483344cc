/*
 * Builds four up-downs from one table and keeps them in step with a single set of margin
 * positions. Show stores the set in shown_ and moves the controls to it; an arrow click copies
 * shown_, replaces the one position that moved and emits the copy. The click leaves shown_ itself
 * alone, so whoever takes moved has to pass the accepted positions back through Show, or the next
 * click starts from the old ones.
 */
#include "ui/margin_controls.h"

#include "ui/up_down.h"
#include "view/chart_description.h"

#include <QRect>
#include <QString>

#include <cstdint>

namespace zorvell::ui {

MarginControls::MarginControls(QWidget* client, QObject* parent) : QObject(parent) {
    // Each row ties a control's pointer to the MarginPositions field it edits, so one loop and one
    // handler serve all four.
    const struct {
        UpDown** control;
        std::int16_t MarginPositions::*position;
        const char* name;
        Qt::Orientation arrows;
        QRect geometry;
        const char* hint;
    } places[] = {
        {&yMax_, &MarginPositions::yMax, "udYMax", Qt::Vertical, {8, 32, 17, 33}, "Y軸の最大値"},
        {&yMin_, &MarginPositions::yMin, "udYMin", Qt::Vertical, {8, 328, 17, 33}, "Y軸の最小値"},
        {&xMin_, &MarginPositions::xMin, "udXMin", Qt::Horizontal, {24, 360, 33, 17}, "X軸の最小値"},
        {&xMax_, &MarginPositions::xMax, "udXMax", Qt::Horizontal, {496, 360, 32, 17}, "X軸の最大値"},
    };
    for (const auto& place : places) {
        auto* upDown = new UpDown(place.arrows, client);
        upDown->setObjectName(QString::fromLatin1(place.name));
        upDown->setGeometry(place.geometry);
        upDown->setIncrement(5);
        upDown->setMinimum(0);
        upDown->setMaximum(kMarginPositionMax);
        upDown->setToolTip(QString::fromUtf8(place.hint));
        upDown->setAccessibleName(upDown->toolTip());
        // Raised only when an arrow really moved the position.
        const auto position = place.position;
        // upDown and position are captured by value, because the loop's own variables are gone by
        // the time of a click. If xMin goes from 10 to 15, the signal carries xMin 15 and the
        // other three as in shown_.
        connect(upDown, &UpDown::click, this, [this, upDown, position] {
            MarginPositions positions = shown_;
            positions.*position = static_cast<std::int16_t>(upDown->position());
            emit moved(positions);
        });
        *place.control = upDown;
    }
    // Comes after the loop because Show uses all four control pointers.
    Show(shown_);
}

void MarginControls::ShowRange(const ViewRange& range) {
    const auto text = [](long double value) {
        return QString::fromStdString(SpokenRangeLimit(static_cast<double>(value)));
    };
    xMin_->setValueText(text(range.xMin));
    xMax_->setValueText(text(range.xMax));
    yMin_->setValueText(text(range.yMin));
    yMax_->setValueText(text(range.yMax));
}

void MarginControls::Show(const MarginPositions& positions) {
    shown_ = positions;
    xMin_->setPosition(positions.xMin);
    xMax_->setPosition(positions.xMax);
    yMin_->setPosition(positions.yMin);
    yMax_->setPosition(positions.yMax);
}

}  // namespace zorvell::ui
