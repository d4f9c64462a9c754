// Completes the C library's <math.h> for libc++ in the Microsoft ABI, where
// long double has the width of double: the long double functions as the
// double ones (as Microsoft's header defines them inline), and the few
// functions that ucrtbase.dll exports but the installed header omits.
#pragma once

#include_next <math.h>

extern "C" {
// Declared ahead of the macros because the erfc and nexttoward wrappers below call these double
// versions.
__declspec(dllimport) double __cdecl erfc(double x);
__declspec(dllimport) float __cdecl erfcf(float x);
__declspec(dllimport) double __cdecl nexttoward(double from, long double toward);
__declspec(dllimport) float __cdecl nexttowardf(float from, long double toward);
}

// Pasting turns acos into acosl, which calls acos. The cast keeps the call on the double function
// even where a long double overload is visible, and loses nothing at equal width.
#define TINTPAL_LONG_DOUBLE_1(name) \
    inline long double name##l(long double x) { return name(static_cast<double>(x)); }
#define TINTPAL_LONG_DOUBLE_2(name)                                  \
    inline long double name##l(long double x, long double y) {       \
        return name(static_cast<double>(x), static_cast<double>(y)); \
    }

// Functions with an integer or pointer parameter, or an int result, do not fit the two macros and
// are written out after them.
TINTPAL_LONG_DOUBLE_1(acos)
TINTPAL_LONG_DOUBLE_1(acosh)
TINTPAL_LONG_DOUBLE_1(asin)
TINTPAL_LONG_DOUBLE_1(asinh)
TINTPAL_LONG_DOUBLE_1(atan)
TINTPAL_LONG_DOUBLE_1(atanh)
TINTPAL_LONG_DOUBLE_1(cbrt)
TINTPAL_LONG_DOUBLE_1(ceil)
TINTPAL_LONG_DOUBLE_1(cos)
TINTPAL_LONG_DOUBLE_1(cosh)
TINTPAL_LONG_DOUBLE_1(erf)
TINTPAL_LONG_DOUBLE_1(erfc)
TINTPAL_LONG_DOUBLE_1(exp)
TINTPAL_LONG_DOUBLE_1(exp2)
TINTPAL_LONG_DOUBLE_1(expm1)
TINTPAL_LONG_DOUBLE_1(fabs)
TINTPAL_LONG_DOUBLE_1(floor)
TINTPAL_LONG_DOUBLE_1(lgamma)
TINTPAL_LONG_DOUBLE_1(log)
TINTPAL_LONG_DOUBLE_1(log10)
TINTPAL_LONG_DOUBLE_1(log1p)
TINTPAL_LONG_DOUBLE_1(log2)
TINTPAL_LONG_DOUBLE_1(logb)
TINTPAL_LONG_DOUBLE_1(nearbyint)
TINTPAL_LONG_DOUBLE_1(sin)
TINTPAL_LONG_DOUBLE_1(sinh)
TINTPAL_LONG_DOUBLE_1(sqrt)
TINTPAL_LONG_DOUBLE_1(tan)
TINTPAL_LONG_DOUBLE_1(tanh)
TINTPAL_LONG_DOUBLE_1(tgamma)
TINTPAL_LONG_DOUBLE_2(atan2)
TINTPAL_LONG_DOUBLE_2(fdim)
TINTPAL_LONG_DOUBLE_2(fmax)
TINTPAL_LONG_DOUBLE_2(fmin)
TINTPAL_LONG_DOUBLE_2(fmod)
TINTPAL_LONG_DOUBLE_2(hypot)
TINTPAL_LONG_DOUBLE_2(nextafter)
TINTPAL_LONG_DOUBLE_2(nexttoward)
TINTPAL_LONG_DOUBLE_2(pow)
TINTPAL_LONG_DOUBLE_2(remainder)

#undef TINTPAL_LONG_DOUBLE_1
#undef TINTPAL_LONG_DOUBLE_2

inline long double frexpl(long double x, int* exponent) { return frexp(static_cast<double>(x), exponent); }
// Scales by a power of two: ldexpl(3, 4) is 3 * 16 = 48.
inline long double ldexpl(long double x, int exponent) { return ldexp(static_cast<double>(x), exponent); }
inline long double scalbnl(long double x, int exponent) { return scalbn(static_cast<double>(x), exponent); }
inline long double scalblnl(long double x, long exponent) {
    return scalbln(static_cast<double>(x), exponent);
}
// The unbiased binary exponent as an int: 10 lies between 8 and 16, so it gives 3.
inline int ilogbl(long double x) { return ilogb(static_cast<double>(x)); }
// long double stays a distinct type despite the equal width, so modf cannot write through whole
// directly and needs a double of its own. Both parts keep the sign of x: -3.25 stores -3 and
// returns -0.25.
inline long double modfl(long double x, long double* whole) {
    double part;
    double fraction = modf(static_cast<double>(x), &part);
    *whole = part;
    return fraction;
}
// The quotient is rounded to nearest, ties to even, so the remainder can be negative: for 7 and 2,
// 3.5 rounds to 4 and the result is -1. Only the sign and low bits of the quotient are dependable.
inline long double remquol(long double x, long double y, int* quotient) {
    return remquo(static_cast<double>(x), static_cast<double>(y), quotient);
}
