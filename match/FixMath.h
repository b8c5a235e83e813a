// Every transcendental and square-root call of the simulation, in one place, so that all devices
// compute the same bits. The step itself no longer calls the C library's transcendentals: headings
// read a table (HeadingTable.h), and the two other uses have forms of our own, built from IEEE
// division and square root alone, that give glibc's results on every input the match can produce
// (counted exhaustively; see the tests). The C library forms stay for what is not the step.
#pragma once

namespace FixMath {
double Sin(double a);
double Cos(double a);
double Atan2(double y, double x);
// Angle in degrees between two unit vectors from their float dot product (clamped to [-1, 1]):
// the double acos of the float value, rounded to float.
float AcosDeg(float dot);
// The push direction of a collision: float(sin(atan2(dy, dx))) and float(cos(...)) as glibc
// gives them, for every pair of integer position differences closer than two role radii (8,972,529
// pairs, all equal): dy / r and dx / r rounded once, the axes as the rounded angles give them.
void PushAxes(int dx, int dy, float& s, float& c);
// The autopilot's in-line test, AcosDeg(dot) < 6 degrees, without acos: equal on all 2,130,706,434
// floats of [-1, 1] (and the clamped ones outside).
bool InLine(float dot);
constexpr float kInLineDot = 0x1.fd31fap-1f;  // the least float whose angle rounds below 6 degrees
// Single-precision length sqrt(x*x + y*y): each product and the sum rounded to float.
float Length(float x, float y);
}  // namespace FixMath
