#pragma once

#include "engine/controls.h"

namespace arbalon {

// The batch of fights behind btnSimulate, run on a worker thread. At most one
// batch runs. Any thread may call these; the worker never waits on the
// window's thread except inside Controls::ShowMessage, which a stop ends, so
// starting or stopping from the window's thread cannot deadlock.

// Starts RunBatch on `window` and returns at once. A batch still running is
// stopped and waited for first; it writes nothing after this call returns.
void StartSimulation(Controls& window);

// Stops the running batch, if any (also while it waits on its message box),
// and waits until it has ended.
void StopSimulation();

// Waits until the running batch, if any, has ended. Not from the window's
// thread while the batch may show its message box: that box needs the thread.
void WaitForSimulation();

bool SimulationRunning();

}  // namespace arbalon
