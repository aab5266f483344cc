#pragma once
// The fit-quality line as the label shows it: rich text with the solver's
// part in red when it warns, and the tooltip that explains that part.

#include "view/fit_failure.h"
#include "view/fit_quality_text.h"

#include <QFont>
#include <QString>

namespace zorvell::ui {

// The target of the line's link to the accurate solver.
inline constexpr char kSwitchToAccurateLink[] = "accurate";

// The line for `report`, two blanks between its figures; one blank when
// that does not fit into `width` pixels of `font`, and the letters a little
// smaller where even that does not fit (the longest figures beside the
// link): the line stays one line, all of it in view. Empty when nothing was
// measured.
QString FitQualityRichText(const FitReport& report, const QFont& font, int width, const QString& note = {});

// The line after a failed fit: its heading in red, the message and the
// advice, in a smaller size where that makes them fit; a message too long
// for the line even then is cut off at its end, the advice stays whole.
// Empty when the fit did not fail.
QString FitFailureRichText(const FitFailureLine& failure, const QFont& font, int width);

// What the solver's part means; empty when nothing was measured.
QString FitQualityToolTip(const FitReport& report);

}  // namespace zorvell::ui
