// The view commands: the zoom commands and the up-down arrows, which move the
// margins and recalculate, and the switch to the three-dimensional chart and
// its viewing angle, which only change the picture.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "ui/up_down.h"
#include "view/zoom.h"

#include <QAction>
#include <QCheckBox>
#include <QSlider>

namespace zorvell::ui {

void TMainForm::SetRangePosition(std::int16_t value) {
    state_->Margins = UniformMargins(value);
    ShowMarginPositions();
    Recalculate();
}

void TMainForm::mnuLargeClick() {
    state_->Margins = EnlargedView(state_->Margins);
    ShowMarginPositions();
    Recalculate();
}

void TMainForm::mnuSmallClick() {
    state_->Margins = ReducedView(state_->Margins);
    ShowMarginPositions();
    Recalculate();
}

void TMainForm::mnuMaxClick() { SetRangePosition(0); }

void TMainForm::mnuMinClick() { SetRangePosition(kMarginPositionMax); }

void TMainForm::mnuSizeDefaultClick() { SetRangePosition(kStartUpMarginPercent); }

// Raised only when an arrow really moved a position.
void TMainForm::udXMinClick() {
    MarginPositions& p = state_->Margins;
    p.xMin = static_cast<std::int16_t>(udXMin->position());
    p.xMax = static_cast<std::int16_t>(udXMax->position());
    p.yMin = static_cast<std::int16_t>(udYMin->position());
    p.yMax = static_cast<std::int16_t>(udYMax->position());
    Recalculate();
}

// Everything that shows the view follows the check box, whoever changed it.
void TMainForm::chk3DClick() {
    const bool on = chk3D->isChecked();
    chartModel_->setView3D(on);
    trb3D->setVisible(on);
    mnu3D->setChecked(on);
    pum3D->setChecked(on);
    // The wide window shows the track bar's column right of the chart.
    setOuterSize({on ? kWideWindowWidth : kNarrowWindowWidth, outerSize().height()});
}

// The menu item and its pop-up twin only flip the check box; its own handler
// does the rest.
void TMainForm::mnu3DClick() { chk3D->setChecked(!chk3D->isChecked()); }

void TMainForm::trb3DChange() {
    trb3D->setMinimum(kTrackBarMinimum);
    trb3D->setMaximum(kTrackBarMaximum);
    chartModel_->setElevation(trb3D->value());
    chartModel_->setRotation(trb3D->value());
}

}  // namespace zorvell::ui
