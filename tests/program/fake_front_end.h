#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program/front_end.h"
#include "program/program.h"

namespace arbalon::testing {

// A front end without widgets: it records what the program asks of it, keeps
// the state a toolkit would keep (visible windows, the icon, the picker's
// time, timers) and lets a test deliver the events a toolkit would.
class FakeFrontEnd : public FrontEnd {
 public:
  explicit FakeFrontEnd(ControlStore& store) : store_(store) { store_.Attach(this); }
  ~FakeFrontEnd() override { store_.Attach(nullptr); }

  void SetProgram(Program* program) { program_ = program; }

  // What happened, one line per call of note, in order.
  std::vector<std::string> log;
  void ClearLog() { log.clear(); }

  // --- Settings of the pretend desktop
  bool trayAvailable = true;
  std::string clipboard;
  std::string version = "1.2.3.4";
  // Runs inside RunModal, as the nested event loop would run user events.
  std::function<void(WindowId)> duringModal;
  // The answer of every yes/no question; the questions asked, in order.
  bool confirmAnswer = true;
  std::vector<std::string> confirmations;
  // Whether message boxes count as answered at once.
  bool answerMessagesAtOnce = true;

  // --- State
  std::array<bool, kWindowCount> created{};
  std::array<bool, kWindowCount> visible{};
  std::array<bool, kWindowCount> inModalLoop{};
  std::optional<WindowId> active;
  bool iconPresent = false;
  std::string iconTip;
  bool quit = false;
  bool endedNow = false;
  bool pickerCreated = false;
  int pickerSeconds = 0;
  std::map<ControlId, int> intervals;
  std::map<ControlId, bool> timersRunning;
  std::map<ControlId, std::string> shownText;
  std::map<ControlId, Look> looks;
  std::vector<std::string> opened;
  std::vector<std::string> messages;             // every box opened, in order
  std::map<uint64_t, std::string> openMessages;  // boxes open now
  // The notes shown, in order: hints their texts (UTF-8 as given, code page
  // 1251), notes all of it.
  struct ShownNote {
    WindowId window;
    Rect place;
    std::string text;
    int ms;
  };
  std::vector<std::string> hints;
  std::vector<ShownNote> notes;
  std::deque<WindowId> postedCloses;
  int flushRequests = 0;
  int flushesLater = 0;
  std::map<ControlId, std::string> toolTips;
  std::map<ControlId, DisplayList> canvases;
  int paints = 0;
  std::atomic<int> wakes{0};  // asked for from any thread, not yet delivered

  // Delivers the wake-up asked for, as the event loop would.
  void DeliverWakes() {
    if (wakes.exchange(0) > 0 && program_) program_->Woken();
  }

  // Delivers the posted close requests, as the event loop would.
  void DeliverPostedCloses() {
    while (!postedCloses.empty()) {
      const WindowId w = postedCloses.front();
      postedCloses.pop_front();
      if (program_) program_->CloseRequested(w);
    }
  }
  // Answers every open message box.
  void AnswerMessages() {
    while (!openMessages.empty()) {
      const uint64_t ticket = openMessages.begin()->first;
      openMessages.erase(openMessages.begin());
      store_.MessageClosed(ticket);
    }
  }

  static std::string Name(WindowId w) { return std::string(NameOf(w)); }
  static std::size_t I(WindowId w) { return static_cast<std::size_t>(w); }

  // --- FrontEnd
  void CreateWindow(WindowId w) override {
    created[I(w)] = true;
    for (const ControlLayout& c : LayoutOf(w).controls) {
      looks[c.id] = c.look;
      if (InfoOf(c.id).kind == ControlKind::Timer) {
        intervals[c.id] = c.interval;
        timersRunning[c.id] = store_.Enabled(c.id);
      }
    }
    log.push_back("CreateWindow " + Name(w));
  }
  void CreateLateControl(ControlId id) override {
    if (id == ControlId::dtCountdown) pickerCreated = true;
    log.push_back("CreateLateControl " + std::string(NameOf(id)));
  }
  void ShowWindow(WindowId w) override {
    visible[I(w)] = true;
    active = w;
    log.push_back("ShowWindow " + Name(w));
  }
  void HideWindow(WindowId w) override {
    const bool was = visible[I(w)];
    visible[I(w)] = false;
    if (active == w) active.reset();
    log.push_back("HideWindow " + Name(w));
    if (was && program_) program_->WindowHidden(w);
  }
  bool WindowVisible(WindowId w) const override { return visible[I(w)]; }
  void ActivateWindow(WindowId w) override {
    active = w;
    log.push_back("ActivateWindow " + Name(w));
  }
  std::optional<WindowId> ActiveWindow() const override { return active; }
  void RunModal(WindowId w) override {
    log.push_back("RunModal " + Name(w));
    visible[I(w)] = true;
    active = w;
    inModalLoop[I(w)] = true;
    if (duringModal) duringModal(w);
    inModalLoop[I(w)] = false;
    log.push_back("ModalEnded " + Name(w));
  }
  void EndModal(WindowId w) override { log.push_back("EndModal " + Name(w)); }
  void PostCloseRequest(WindowId w) override {
    postedCloses.push_back(w);
    log.push_back("PostCloseRequest " + Name(w));
  }
  void RunEventLoop() override { log.push_back("RunEventLoop"); }
  void QuitEventLoop() override {
    quit = true;
    log.push_back("QuitEventLoop");
  }
  void EndProgramNow() override {
    endedNow = true;
    log.push_back("EndProgramNow");
  }
  void ApplyLook(ControlId id, const Look& look) override { looks[id] = look; }
  void SetTimerInterval(ControlId timer, int ms) override {
    intervals[timer] = ms;
    log.push_back("SetTimerInterval " + std::string(NameOf(timer)));
  }
  int TimerInterval(ControlId timer) const override {
    auto it = intervals.find(timer);
    return it == intervals.end() ? 0 : it->second;
  }
  int PickerSeconds(ControlId) override { return pickerSeconds; }
  void SetPickerSeconds(ControlId, int seconds) override { pickerSeconds = seconds; }
  void OpenAddress(std::string_view address, WindowId owner) override {
    opened.push_back(std::string(address) + " from " + Name(owner));
  }
  std::string ClipboardText() override { return clipboard; }
  bool TrayAvailable() override { return trayAvailable; }
  void AddTrayIcon(std::string_view tip) override {
    iconPresent = true;
    iconTip = tip;
    log.push_back("AddTrayIcon");
  }
  void RemoveTrayIcon() override {
    iconPresent = false;
    log.push_back("RemoveTrayIcon");
  }
  std::string FileVersion() override {
    log.push_back("FileVersion");
    return version;
  }
  void LoadPicture(ControlId view, std::string_view fileName) override {
    log.push_back("LoadPicture " + std::string(NameOf(view)) + " " + std::string(fileName));
  }
  void ShowNote(WindowId window, const Rect& place, std::string_view text, int ms) override {
    hints.emplace_back(text);
    notes.push_back({window, place, std::string(text), ms});
    log.push_back("ShowNote " + Name(window));
  }
  bool Confirm(WindowId owner, std::string_view question) override {
    confirmations.emplace_back(question);
    log.push_back("Confirm " + Name(owner));
    return confirmAnswer;
  }
  void SetToolTip(ControlId id, std::string_view text) override { toolTips[id] = text; }
  void PaintCanvas(ControlId canvas, const DisplayList& list) override {
    canvases[canvas] = list;
    ++paints;
  }
  void WakeProgram() override { ++wakes; }

  // --- ControlSink
  void ShowText(ControlId id, std::string_view text) override { shownText[id] = text; }
  void ShowEnabled(ControlId id, bool enabled) override {
    if (InfoOf(id).kind != ControlKind::Timer || !created[I(InfoOf(id).window)]) return;
    // Stopping discards the part of the interval already run.
    if (!enabled) log.push_back("StopTimer " + std::string(NameOf(id)));
    if (enabled && !timersRunning[id]) log.push_back("StartTimer " + std::string(NameOf(id)));
    timersRunning[id] = enabled;
  }
  void ShowChecked(ControlId, bool) override {}
  void ShowItems(ControlId, const std::vector<std::string>&, int) override {}
  void RequestFlush() override { ++flushRequests; }
  void FlushLater(int) override { ++flushesLater; }
  void OpenMessage(uint64_t ticket, std::string_view text) override {
    messages.emplace_back(text);
    log.push_back("OpenMessage " + std::string(text));
    if (answerMessagesAtOnce)
      store_.MessageClosed(ticket);
    else
      openMessages[ticket] = std::string(text);
  }
  void CloseMessage(uint64_t ticket) override {
    if (openMessages.erase(ticket)) store_.MessageClosed(ticket);
  }

 private:
  ControlStore& store_;
  Program* program_ = nullptr;
};

// The store, the fake front end and the program, torn down in order.
struct FakeProgram {
  FakeProgram() { frontEnd.SetProgram(&program); }
  ControlStore store;
  FakeFrontEnd frontEnd{store};
  Program program{store, frontEnd};
};

}  // namespace arbalon::testing
