#pragma once
// The four up-downs at the chart's axis ends, which set the margins of the
// view range: udYMax and udYMin left of the chart, udXMin and udXMax below
// it. Each arrow that really moves a position reports all four.

#include "core/margin_positions.h"
#include "view/view_range.h"

#include <QObject>

#include <array>

class QWidget;

namespace zorvell::ui {

class UpDown;

class MarginControls : public QObject {
    Q_OBJECT
public:
    // The up-downs in `client` at their laid-out places, each with its hint.
    MarginControls(QWidget* client, QObject* parent);

    void Show(const MarginPositions& positions);
    // The axis ends the chart shows now: what each up-down tells a screen
    // reader it sets ("X軸の最小値" −7).
    void ShowRange(const ViewRange& range);
    // In the order the tab key reaches them: udYMax, udYMin, udXMax, udXMin.
    std::array<UpDown*, 4> inTabOrder() const { return {yMax_, yMin_, xMax_, xMin_}; }

signals:
    // An arrow moved one position: the four as they are now.
    void moved(const MarginPositions& positions);

private:
    UpDown* xMin_ = nullptr;
    UpDown* xMax_ = nullptr;
    UpDown* yMin_ = nullptr;
    UpDown* yMax_ = nullptr;
    MarginPositions shown_;
};

}  // namespace zorvell::ui
