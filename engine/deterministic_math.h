// Elementary functions built from + - * / and exact bit operations only. Stored results (filter
// coefficients, velocity curves) must not depend on which C runtime a build links, and the runtimes'
// own tan, cos, log2 and exp2 differ in their last bits. Accurate to about one unit in the last place.
#pragma once

// |x| up to 2^19 pi/2 (beyond that the argument cannot be reduced exactly): NaN outside, and for NaN.
double deterministicTan(double x);
double deterministicCos(double x);

// log2 of 0 is -infinity, of a negative number NaN; exp2 underflows to 0 and overflows to infinity.
double deterministicLog2(double x);
double deterministicExp2(double x);
