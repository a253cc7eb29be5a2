#pragma once
// The star catalogue held in memory by constellation group.

namespace velmorak {

struct StarCatalogue {
};

}  // namespace velmorak
