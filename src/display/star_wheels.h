#pragma once
// The star-zodiac wheels: a chart drawn on the star band in place of the plain
// zodiac ring. The geocentric (and Tychonic), heliocentric and lemnicentric star
// wheels follow the single wheels with the band around them; the geo/helio star
// wheel is the geo/helio wheel in its star form; the tropical/sidereal star wheel
// puts the star band of the current zodiac outside and a ring of the tropical zodiac
// with its own chart inside.

#include "display/chart_context.h"

#include <string>

namespace velmorak {

// "star_geo" (the geocentric or Tychonic view), "star_helio", "star_lem",
// "star_geo_helio", "star_sid_trop".
void display_star_geo_chart(ChartContext& context);
void display_star_helio_chart(ChartContext& context);
void display_star_lemni_chart(ChartContext& context);
void display_star_geo_helio_chart(ChartContext& context);
void display_star_sid_trop_chart(ChartContext& context);

// The wheel radius as a fraction of R by the stored star zodiac width "1" (the
// widest band) to "5"; any other text gives the middle-narrow default.
float star_wheel_factor(const std::string& star_zodiac_width, bool sidereal_tropical);

// Another zodiac for the length of a scope: the option set's zodiac is set up in its
// place, and the zodiac in force before is set up again however the scope ends.
class ZodiacScope {
public:
    ZodiacScope(ChartContext& context, const std::string& zodiac);
    ~ZodiacScope();
    ZodiacScope(const ZodiacScope&) = delete;
    ZodiacScope& operator=(const ZodiacScope&) = delete;
    // Back to the zodiac of before now rather than at the end of the scope.
    void restore();

private:
    ChartContext& context_;
    std::string saved_;
    bool restored_ = false;
};

}  // namespace velmorak
