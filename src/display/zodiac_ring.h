#pragma once
// The zodiac ring every circular chart is built on: sign backgrounds, the outer
// circle, sign boundaries, the twelve sign glyphs turned to follow the wheel and the
// one-degree scale along the inner edge.

#include "display/chart_context.h"

namespace velmorak {

// Wheel geometry: longitude (radians) plus rotation at radius r lies at
// (cx + d·r·cos, cy − r·sin), d the zodiac direction.
void draw_zodiac_ring(ChartContext& context, float centre_x, float centre_y, float outer_radius,
                      float inner_radius, double rotation);
// Sign backgrounds from the centre to the outer radius, then the inner disc in the
// chart background; nothing in monochrome.
void draw_sign_sectors(ChartContext& context, float centre_x, float centre_y,
                       float outer_radius, float inner_radius, double rotation);
// 360 ticks outward from the radius, longer at every fifth degree; with strong signs
// every thirtieth is drawn at line width 2.
void draw_degree_ticks(ChartContext& context, float centre_x, float centre_y, float radius,
                       double rotation, bool strong_signs);
// The middle of sign 1..12 of the current zodiac as a wheel angle (radians): half way
// from its start to the next sign's start, plus the rotation.
double sign_middle_angle(const ZodiacState& zodiac, int sign, double rotation);
// The glyph of sign 1..12 turned to follow the wheel: on paper centred on the point
// at the radius and angle phi, on the screen half its height further out; (x, y) is
// where it stands while the rotated-glyph mode is off. The caller switches the mode.
void draw_turned_sign_glyph(ChartContext& context, float centre_x, float centre_y, double radius,
                            double phi, int sign, float x, float y);
// The red, green and blue of a colour red + 256·green + 65536·blue.
void split_rgb(Colour colour, int& red, int& green, int& blue);

}  // namespace velmorak
