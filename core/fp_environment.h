#pragma once
// The floating-point unit as the fit expects it: 64-bit significand,
// round to nearest, and the three failures the user is told about
// (overflow, division by zero, invalid operation) turned into exceptions.
//
// The hardware exceptions stay masked; the code tests the sticky flags where
// an operation may raise one and throws a FloatingPointError instead.

#include <cfenv>
#include <stdexcept>
#include <string>

namespace zorvell {

enum class FloatingPointFault { Overflow, DivideByZero, InvalidOperation };

class FloatingPointError : public std::runtime_error {
public:
    explicit FloatingPointError(FloatingPointFault fault);
    FloatingPointFault fault() const noexcept { return fault_; }

private:
    FloatingPointFault fault_;
};

// The message the user sees for a fault.
const char* FloatingPointMessage(FloatingPointFault fault) noexcept;

// Sets the x87 control word (64-bit precision, round to nearest, all
// exceptions masked) and the SSE rounding mode. Call once before computing.
void SetupFloatingPointEnvironment() noexcept;

// The sticky flags of the three failures the user is told about.
inline constexpr int kWatchedFloatingPointFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// Clears the sticky overflow, divide-by-zero and invalid flags.
void ClearFloatingPointFlags() noexcept;

// Throws when one of the three flags is set. An overflow can only be followed
// by an invalid operation (inf - inf), never the other way round, so the
// overflow is reported first; likewise division by zero before invalid.
void ThrowOnFloatingPointFlags();

// Throws the fault unconditionally.
[[noreturn]] void ThrowFloatingPoint(FloatingPointFault fault);

// Keeps the sticky flags of its creator through a computation that may
// overflow or meet 0/0 and says so through its results instead.
class KeptFloatingPointFlags {
public:
    KeptFloatingPointFlags() noexcept { std::fegetexceptflag(&flags_, FE_ALL_EXCEPT); }
    ~KeptFloatingPointFlags() { std::fesetexceptflag(&flags_, FE_ALL_EXCEPT); }
    KeptFloatingPointFlags(const KeptFloatingPointFlags&) = delete;
    KeptFloatingPointFlags& operator=(const KeptFloatingPointFlags&) = delete;

private:
    std::fexcept_t flags_;
};

// v rounded to double for what is drawn or printed; a value that rounds
// beyond the double range (or is infinite already) throws the overflow
// instead of turning into an infinity. A NaN passes through.
double ToDouble(long double v);

}  // namespace zorvell
