#pragma once
// The option records and the option sets loaded from them.

#include "data/aspect_set.h"
#include "data/chart_options.h"
#include "data/colour_set.h"
#include "data/option_database.h"
#include "data/program_options.h"
