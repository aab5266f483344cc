#pragma once
// What the result table, the chart and the fit-quality line showed at one
// position of the edit history. A row command and New leave the previous fit
// on the screen, and a failed fit leaves an earlier one marked as another
// data's; undo and redo bring back that picture instead of fitting anew.

#include "core/fit_solver.h"
#include "core/margin_positions.h"
#include "view/fit_quality_text.h"
#include "view/recalculation.h"

#include <array>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace zorvell {

// The view a picture was drawn in: the margins, the solver and what the
// chart shows beside the fit. None of it is an undo step; a picture drawn in
// another view is no picture of this one.
struct ShownView {
    FitSolver solver = FitSolver::Standard;
    ViewOptions options;

    bool operator==(const ShownView& other) const;
};

// One recalculation's result, holding only what was computed: the measured
// points and curve samples it reached, the bands where defined, and of the
// accurate fit its coefficients and basis (what the window still reads of a
// result once shown: the centred copy). The rest of the accurate record and
// the bands' own fit are not kept; a result put back has them as not valid.
class ShownResult {
public:
    explicit ShownResult(const Recalculation& r);

    // Puts the result back into `out` as the recalculation left it.
    void PutInto(Recalculation& out) const;
    bool Reached(RecalcStage stage) const { return completed_ >= stage; }
    // What it holds in memory, its own object included.
    std::size_t Bytes() const;

private:
    std::array<std::array<char, kNumberTextCapacity>, kMaxCoefs> coefText_{};
    ViewRange range_;
    std::vector<PlotPoint> points_, curve_;
    std::vector<BandLimits> bands_;
    bool bandsDefined_ = false;
    BandsAbsence bandsAbsence_ = BandsAbsence::None;
    bool basisValid_ = false;
    std::array<long double, kMaxCoefs> accurateCoef_{};
    FittingBasis basis_;
    RecalcStage completed_ = RecalcStage::None;
    std::exception_ptr failure_;
    bool fitted_ = false;
    ShownFit shown_ = ShownFit::None;
    std::string failureMessage_, failureAdvice_;
};

struct ShownPicture {
    // The last recalculation, and the one whose coefficients, points and
    // curve the table and the chart show: the same, unless the last one
    // failed before it had coefficients and left an earlier fit in place.
    std::shared_ptr<const ShownResult> result;
    std::shared_ptr<const ShownResult> painted;
    FitReport report;  // the fit-quality line's figures
    int curveDegree = -1;  // the degree of the curve drawn, -1 for none
    ShownView view;

    // What it holds in memory; a painted result that is the last one too
    // counts once.
    std::size_t Bytes() const;
};

}  // namespace zorvell
