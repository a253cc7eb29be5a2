#pragma once
// The option records and the option sets loaded from them.

namespace velmorak {

struct ProgramOptions {
};

struct ChartOptions {
};

struct CurrentOptionSet {
};

struct AspectSet {
};

struct ColourSet {
};

}  // namespace velmorak
