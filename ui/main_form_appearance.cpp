// The appearance commands: ten colour picks through the one colour dialog,
// four commands that restore a group of colours, the title dialog and the
// about box. They change the working state and the chart shows it at once;
// nothing recalculates.

#include "ui/main_form.h"

#include "ui/about_box.h"
#include "ui/colour_dialog.h"
#include "ui/title_dialog.h"

namespace zorvell::ui {

void TMainForm::BuildColourDialog() {
    ColorDialog1 = new ColourDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
}

void TMainForm::PickChartColour(ColourField field) {
    const std::optional<Colour> picked = ColorDialog1->Execute();
    if (!picked) return;
    document_->Run(QStringLiteral("色の変更"),
                   [field, picked](WorkingState& s) { return PickColour(s, field, *picked); });
}

void TMainForm::RestoreChartColours(ColourGroup group) {
    document_->Run(QStringLiteral("色をﾃﾞﾌｫﾙﾄに戻す"),
                   [group](WorkingState& s) { return RestoreDefaultColours(s, group); });
}

void TMainForm::mnuGrpTitleClick() {
    TitleDlg->LoadTitles(state().Appearance.Titles);
    if (TitleDlg->ShowModal() != QDialog::Accepted) return;
    const ChartTitles edited = TitleDlg->EditedTitles();
    document_->Run(QStringLiteral("ｸﾞﾗﾌﾀｲﾄﾙの変更"),
                   [&edited](WorkingState& s) { return SetTitles(s, edited); });
}

void TMainForm::mnuAboutClick() { AboutBox->exec(); }

}  // namespace zorvell::ui
