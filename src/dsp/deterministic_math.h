// Elementary functions that give the same bits on every target.
//
// The C libraries of our two targets (glibc on Linux, mingw's CRT on 32-bit
// Windows) round sin, exp, log and friends differently, and some of them run
// on the x87 unit. Anything whose result must match bit for bit across
// builds (filter coefficients, parameter mappings) calls these instead. They
// use only IEEE double additions, multiplications and divisions plus integer
// bit work, so any build with SSE2 double arithmetic and without fused
// multiply-add contraction computes identical results, provided the SSE
// unit is in its default state (round to nearest, no flush-to-zero).
//
// Accuracy: within about one unit in the last place over the whole domain.
// Special values follow IEEE 754 / C99 Annex F: a NaN argument gives a NaN,
// infinities and zeros give the usual limits.
//
// All functions are pure and thread-safe; any thread may call them.
#pragma once

namespace korvast {

// Sine and cosine of x in radians; any finite x is reduced exactly, so even
// huge arguments give the correctly signed, accurate value. ±Inf gives NaN.
double DetSin(double x);
double DetCos(double x);

// Hyperbolic sine; overflows to ±Inf beyond about ±710.48.
double DetSinh(double x);

// e^x; overflows to +Inf above about 709.78, underflows to 0 below about -745.13.
double DetExp(double x);

// Natural and decimal logarithms: -Inf at ±0, NaN below zero.
double DetLn(double x);
double DetLog10(double x);

// base^exponent with the C99 pow rules for zeros, infinities, negative bases
// (NaN unless the exponent is an integer) and pow(x, 0) = pow(1, y) = 1.
double DetPow(double base, double exponent);

}  // namespace korvast
