// The view commands: the zoom commands and the up-down arrows, which move the
// margins and recalculate.

#include "ui/main_form.h"

#include "ui/up_down.h"
#include "view/zoom.h"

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

}  // namespace zorvell::ui
