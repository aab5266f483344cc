#include "fp_environment.h"

#include <cfenv>
#include <cmath>

namespace zorvell {

const char* FloatingPointMessage(FloatingPointFault fault) noexcept {
    switch (fault) {
    case FloatingPointFault::Overflow: return "浮動小数点数のオーバーフロー";
    case FloatingPointFault::DivideByZero: return "0 による浮動小数点数除算";
    case FloatingPointFault::InvalidOperation: return "不正な浮動小数点数演算命令";
    }
    return "不正な浮動小数点数演算命令";
}

FloatingPointError::FloatingPointError(FloatingPointFault fault)
    : std::runtime_error(FloatingPointMessage(fault)), fault_(fault) {}

void SetupFloatingPointEnvironment() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    // Precision control 11 (64-bit significand), rounding control 00 (nearest),
    // all six exception masks set.
    unsigned short cw = 0x037F;
    __asm__ volatile("fldcw %0" : : "m"(cw));
#endif
    // fldcw reaches only the x87 unit; this call covers SSE arithmetic as well.
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
}

void ClearFloatingPointFlags() noexcept { std::feclearexcept(kWatchedFloatingPointFlags); }

void ThrowFloatingPoint(FloatingPointFault fault) { throw FloatingPointError(fault); }

double ToDouble(long double v) {
    const double d = static_cast<double>(v);
    // 1e400L is finite in extended precision but becomes infinite in d, so d is tested, not v.
    if (std::isinf(d)) ThrowFloatingPoint(FloatingPointFault::Overflow);
    return d;
}

void ThrowOnFloatingPointFlags() {
    const int raised = std::fetestexcept(kWatchedFloatingPointFlags);
    if (raised == 0) return;
    // Cleared before the throw, so the next test after a caught error does not report it again.
    std::feclearexcept(kWatchedFloatingPointFlags);
    if (raised & FE_OVERFLOW) ThrowFloatingPoint(FloatingPointFault::Overflow);
    if (raised & FE_DIVBYZERO) ThrowFloatingPoint(FloatingPointFault::DivideByZero);
    ThrowFloatingPoint(FloatingPointFault::InvalidOperation);
}

}  // namespace zorvell
