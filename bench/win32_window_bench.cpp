// Batches started with btnSimulate in the Win32 main window: from the click
// until the button is enabled again on screen and every result field shows
// its final value. Google Benchmark is not built for Windows here, so this
// times the repetitions itself and prints one line per batch size:
//
//   win32_window_bench.exe [repetitions]      (default: 200)
//
// It needs a display (under Wine: ARBALON_WINE_DISPLAY=new
// scripts/wine_session.sh wine win32_window_bench.exe); scripts/bench_windows.sh
// runs it.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_support.h"
#include "engine/batch.h"
#include "program/headless_window.h"
#include "win32/win32_front_end.h"

namespace {

using arbalon::ControlId;

// The sample matchup of scripts/run.sh, typed into every field.
void SetSample(arbalon::Controls& c) {
  using namespace arbalon::bench;
  SetFighters(c, AsTyped(kSampleOwn), AsTyped(kSampleEnemy), kEveryStat);
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  arbalon::win32::Win32Program p;
  p.program.StartUp();
  arbalon::win32::Win32FrontEnd& fe = p.frontEnd;
  if (fe.FormHandle(arbalon::WindowId::Main) == nullptr) {
    std::fprintf(stderr, "win32_window_bench: no window (no display?)\n");
    return 1;
  }
  fe.ShowWindow(arbalon::WindowId::Main);
  fe.ProcessPendingMessages();
  SetSample(p.store);
  HWND simulate = fe.Handle(ControlId::btnSimulate);

  std::printf("%-34s %12s %10s %10s %10s %10s\n", "batch from btnSimulate", "repetitions",
              "median_ms", "mean_ms", "max_ms", "flushes");
  for (const int32_t fights : {1000, 1000000}) {
    p.store.SetNumber(ControlId::edSimulationCount, fights);
    fe.ProcessPendingMessages();
    const int runs = fights >= 1000000 ? std::max(1, repetitions / 20) : repetitions;
    std::vector<double> times;
    const uint64_t flushesBefore = p.store.FlushCount();
    for (int i = 0; i < runs; ++i) {
      const auto start = std::chrono::steady_clock::now();
      // The click as the button reports it to its window.
      ::SendMessageW(simulate, BM_CLICK, 0, 0);
      // The window's thread sleeps between its messages, as in the program.
      while (arbalon::SimulationRunning() || p.store.HasPending() || !::IsWindowEnabled(simulate)) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        fe.ProcessPendingMessages();
      }
      times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double t : times) sum += t;
    char name[64];
    std::snprintf(name, sizeof name, "fights=%d", fights);
    std::printf("%-34s %12d %10.2f %10.2f %10.2f %10.1f\n", name, runs, sorted[sorted.size() / 2],
                sum / runs, sorted.back(),
                static_cast<double>(p.store.FlushCount() - flushesBefore) / runs);
  }

  // The same batches on the in-memory window: the worker alone.
  arbalon::HeadlessWindow headless;
  SetSample(headless);
  for (const int32_t fights : {1000, 1000000}) {
    headless.SetNumber(ControlId::edSimulationCount, fights);
    const int runs = fights >= 1000000 ? std::max(1, repetitions / 20) : repetitions;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      const auto start = std::chrono::steady_clock::now();
      arbalon::bench::WorkerBatch(headless);
      times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    char name[64];
    std::snprintf(name, sizeof name, "headless fights=%d", fights);
    std::printf("%-34s %12d %10.2f %10s %10.2f\n", name, runs, times[times.size() / 2], "",
                times.back());
  }
  return 0;
}
