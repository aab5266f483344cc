/*
 * Copies a recalculation's outcome into a compact record and later writes it back into a
 * recalculation of the same kind. The constructor takes from the fixed arrays only as many entries
 * as the reached stages filled, and PutInto rebuilds the counts from the vector sizes. The Bytes
 * methods add up the memory such records occupy.
 */
#include "commands/shown_result.h"

#include "commands/state_record.h"

#include <algorithm>

namespace zorvell {

// The options are compared field by field, so an option that alters the picture has to be listed
// here, or pictures from different views would pass as equal.
bool ShownView::operator==(const ShownView& other) const {
    return options.margins == other.options.margins && solver == other.solver &&
        options.bands == other.options.bands && options.residuals == other.options.residuals;
}

ShownResult::ShownResult(const Recalculation& r)
    : range_(r.range),
      bandsDefined_(r.bandsDefined),
      bandsAbsence_(r.bandsAbsence),
      basisValid_(r.accurate.basisValid),
      completed_(r.completed),
      failure_(r.failure),
      fitted_(r.fitted),
      shown_(r.shown),
      failureMessage_(r.failureMessage),
      failureAdvice_(r.failureAdvice) {
    for (int i = 0; i < kMaxCoefs; ++i) std::copy_n(r.coefText[i], kNumberTextCapacity, coefText_[i].begin());
    // A stage that was not reached leaves its vector empty, and PutInto then writes a count of 0.
    if (r.Reached(RecalcStage::MeasuredPoints)) points_.assign(r.points, r.points + r.pointCount);
    if (r.Reached(RecalcStage::Curve)) {
        curve_.assign(r.curve, r.curve + r.curveCount);
        // There is one band per curve sample, so curveCount is the length of both arrays.
        if (r.bandsDefined) bands_.assign(r.bands, r.bands + r.curveCount);
    }
    if (basisValid_) {
        std::copy_n(r.accurate.coef, kMaxCoefs, accurateCoef_.begin());
        basis_ = r.accurate.basis;
    }
}

void ShownResult::PutInto(Recalculation& out) const {
    for (int i = 0; i < kMaxCoefs; ++i)
        std::copy_n(coefText_[i].begin(), kNumberTextCapacity, out.coefText[i]);
    out.range = range_;
    out.pointCount = static_cast<int>(points_.size());
    std::copy(points_.begin(), points_.end(), out.points);
    out.curveCount = static_cast<int>(curve_.size());
    std::copy(curve_.begin(), curve_.end(), out.curve);
    out.bandsDefined = bandsDefined_ && bands_.size() == curve_.size();
    out.bandsAbsence = bandsAbsence_;
    std::copy(bands_.begin(), bands_.end(), out.bands);
    // Without this, the restored bands could be paired with a fit left in `out` by another
    // recalculation.
    out.bandFitValid = false;
    out.accurate.basisValid = basisValid_;
    if (basisValid_) {
        std::copy(accurateCoef_.begin(), accurateCoef_.end(), out.accurate.coef);
        out.accurate.basis = basis_;
    }
    out.completed = completed_;
    out.failure = failure_;
    out.fitted = fitted_;
    out.shown = shown_;
    out.failureMessage = failureMessage_;
    out.failureAdvice = failureAdvice_;
}

std::size_t ShownResult::Bytes() const {
    return sizeof(*this) + points_.capacity() * sizeof(PlotPoint) + curve_.capacity() * sizeof(PlotPoint) +
        bands_.capacity() * sizeof(BandLimits) + HeapBytes(failureMessage_) + HeapBytes(failureAdvice_);
}

std::size_t ShownPicture::Bytes() const {
    std::size_t bytes = sizeof(*this) + HeapBytes(report.accurateFailure);
    if (result) bytes += result->Bytes();
    // The pointers are compared, not the contents: two equal results in separate objects both
    // count.
    if (painted && painted != result) bytes += painted->Bytes();
    return bytes;
}

}  // namespace zorvell
