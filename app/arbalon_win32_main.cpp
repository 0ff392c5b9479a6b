// The windowed program on plain Win32: start-up, the event loop, exit code 0.
#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

#include "win32/win32_front_end.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The shell's default action for an address may run shell extensions,
  // which expect a single-threaded apartment.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int code = 0;
  {
    arbalon::win32::Win32Program program;
    program.program.StartUp();
    code = program.program.Run();
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  return code;
}
