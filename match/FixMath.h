// Every transcendental and square-root call of the simulation, in one place, so that all devices
// of a LAN match compute the same bits. Double-precision libm calls only (measured identical across
// the targets we ship); no single-precision acosf. Replacing these bodies with a portable
// implementation changes the whole simulation at once.
#pragma once

namespace FixMath {
double Sin(double a);
double Cos(double a);
double Atan2(double y, double x);
// Angle in degrees between two unit vectors from their float dot product (clamped to [-1, 1]):
// the double acos of the float value, rounded to float.
float AcosDeg(float dot);
// Single-precision length sqrt(x*x + y*y): each product and the sum rounded to float.
float Length(float x, float y);
}  // namespace FixMath
