// The view commands: the zoom commands and the up-down arrows, which move the
// margins and recalculate, and the switch to the three-dimensional chart and
// its viewing angle, which only change the picture.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "view/zoom.h"

#include <QAction>

namespace zorvell::ui {

void TMainForm::SetRangePosition(std::int16_t value) { document_->SetMargins(UniformMargins(value)); }

void TMainForm::mnuLargeClick() { document_->SetMargins(EnlargedView(viewOptions().margins)); }

void TMainForm::mnuSmallClick() { document_->SetMargins(ReducedView(viewOptions().margins)); }

void TMainForm::mnuMaxClick() { SetRangePosition(0); }

void TMainForm::mnuMinClick() { SetRangePosition(kMarginPositionMax); }

void TMainForm::mnuSizeDefaultClick() { SetRangePosition(kStartUpMarginPercent); }

// The check box, the menu item and its pop-up twin switch the view; the
// document's report sets all three, and the window's width.
void TMainForm::chk3DClick(bool on) { document_->Set3D(on); }

void TMainForm::mnu3DClick() { document_->Set3D(!document_->view().view3D); }

void TMainForm::trb3DChange(int angle) { document_->SetAngle3D(angle); }

void TMainForm::udXMinClick(const MarginPositions& margins) { document_->SetMargins(margins); }

}  // namespace zorvell::ui
