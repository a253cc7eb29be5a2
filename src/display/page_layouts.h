#pragma once
// The chart pages of each world view: the wheel in the upper part of the page and the
// side tables and aspect grid placed around it from the page rectangle and the
// wheel's square. The Tychonic page is the geocentric page drawn while the world view
// is "Tychonic".

#include "display/chart_page_context.h"

#include <string>

namespace velmorak {

// kind: "Standard", "Star", or for the heliocentric page also "Triple". Another kind
// draws no wheel.
void display_geo_page(ChartPageContext& page, const std::string& kind);
void display_geo_helio_page(ChartPageContext& page, const std::string& kind);
void display_helio_page(ChartPageContext& page, const std::string& kind);
void display_lemni_page(ChartPageContext& page, const std::string& kind);

}  // namespace velmorak
