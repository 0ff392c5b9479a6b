#pragma once

// The arbalon-sim command line: a headless window set up by the arguments,
// one batch on it, and every edit box printed. Its parts: the options
// (sim/options.h), the report and its sections (sim/report.h), the writers
// (sim/writers.h) and the run (sim/run.h).

#include "app/sim/options.h"
#include "app/sim/report.h"
#include "app/sim/run.h"
#include "app/sim/writers.h"
#include "app/sim_opponents.h"
