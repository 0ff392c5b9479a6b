#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/control_store.h"

namespace arbalon::win32 {

// The store's message boxes as MessageBoxW shows them: each waits under its
// ticket until Run opens it, owned by the hidden application window (so that
// it disables no window of the program) and in front of the program's shown
// window, as wide as its caption needs. The store hears of each box once,
// when it is answered or taken away.
class MessageBoxes {
 public:
  // `icon`, `smallIcon`: the application window's. `form`: a program
  // window's form, or nothing; `dispatch` handles a message as the
  // program's own loop does, for the boxes' loops.
  MessageBoxes(ControlStore& store, HICON icon, HICON smallIcon, std::function<HWND(WindowId)> form,
               std::function<void(const MSG&)> dispatch);
  ~MessageBoxes();
  MessageBoxes(const MessageBoxes&) = delete;
  MessageBoxes& operator=(const MessageBoxes&) = delete;

  // The application's own window: hidden, the owner of the boxes.
  HWND Application() const { return application_; }

  // The box waits for Run.
  void Queue(uint64_t ticket, std::string_view text);
  // Opens the box and returns once it is answered; a box taken away before
  // does not open.
  void Run(uint64_t ticket);
  // Takes a box away: before it opens, or answered as with OK.
  void Close(uint64_t ticket);
  // The boxes open now.
  std::vector<HWND> Open() const;

 private:
  static LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR id, DWORD_PTR self);
  static LRESULT CALLBACK LoopFilter(int code, WPARAM wParam, LPARAM lParam);
  HWND Front() const;
  bool Visible(WindowId window) const;
  void Place(HWND box);
  void Answered(HWND box);
  void ActivateFront(HWND box);
  bool TakeFromLoop(MSG& msg);

  ControlStore& store_;
  std::function<HWND(WindowId)> form_;
  std::function<void(const MSG&)> dispatch_;
  HWND application_ = nullptr;

  // Waiting to be opened, and open now with their windows.
  std::map<uint64_t, std::wstring> pending_;
  std::map<uint64_t, HWND> open_;
  // Answered boxes whose MessageBoxW has not returned yet: a loop run above
  // it (a modal showing opened meanwhile) holds it.
  std::set<uint64_t> answered_;
  // While a box waits, the messages of its loop for the program's windows
  // are handled here as the program's own loop handles them.
  HHOOK loopFilter_ = nullptr;
  const MSG* filtering_ = nullptr;  // the message the filter is handling now
};

}  // namespace arbalon::win32
