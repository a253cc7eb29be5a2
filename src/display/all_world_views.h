#pragma once
// The "All World Views" wheel (the sky of the event seen from Saturn, Jupiter, Mars,
// the Sun, Venus and Mercury on six rings around the geocentric chart), the
// all-planets page that prints it over a table of the ten bodies seen from one
// another, and the bare zodiac ring of the plan display.

#include "display/chart_page_context.h"

namespace velmorak {

// The chart point table of the viewpoint ring of body k (1..6) at rotation rho
// (radians): the other bodies of the view at the longitudes under which k sees them,
// the chart stars (heliocentric entries after the view's bodies) at their
// heliocentric longitudes and, in the Sun's ring while helio_elem is above 0, the
// planetary nodes and apsides.
void fill_viewpoint_ring(ChartPointTable& points, const SpatialView& view, const PositionLists& lists,
                         int k, double rho, int helio_elem);

void display_all_world_views(ChartPageContext& page, int helio_elem);
void display_plan(ChartPageContext& page);
void display_all_planets_page(ChartPageContext& page, int helio_elem);
void display_all_planets_table(ChartPageContext& page, float x, float top, float bottom, float factor);

}  // namespace velmorak
