// The one store of the control values, attached to a sink that records what
// reaches the widgets: writes from the window's thread at once, the worker's
// coalesced to the latest per frame, the user's edits never overwritten by a
// stale value, and message boxes that a stop takes away.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/control_store.h"
#include "program/headless_window.h"

namespace arbalon {
namespace {

using enum ControlId;

// The calls that show values use plain maps without a lock, since the store must make them on the
// window's thread alone. RequestFlush can come from a worker and so counts in an atomic; the
// message lists have a mutex.
class RecordingSink : public ControlSink {
 public:
  void ShowText(ControlId id, std::string_view text) override {
    text_[id] = text;
    ++shows;
  }
  void ShowEnabled(ControlId id, bool enabled) override { enabled_[id] = enabled; }
  void ShowChecked(ControlId id, bool checked) override { checked_[id] = checked; }
  // The control is not recorded: items_ and current_ hold the latest list shown, whichever control
  // it was for.
  void ShowItems(ControlId, const std::vector<std::string>& items, int current) override {
    items_ = items;
    current_ = current;
  }
  // It only counts. Nothing is flushed by itself, so a test decides when the window's side runs by
  // calling Flush or OnWake.
  void RequestFlush() override { flushRequests.fetch_add(1); }
  void FlushLater(int) override { ++flushesLater; }
  // opened keeps every box ever shown, while open holds those still on screen by ticket;
  // CloseMessage takes a box out of the second only.
  void OpenMessage(uint64_t ticket, std::string_view text) override {
    std::lock_guard lock(mutex);
    opened.emplace_back(text);
    open[ticket] = std::string(text);
  }
  void CloseMessage(uint64_t ticket) override {
    std::lock_guard lock(mutex);
    closedByProgram.push_back(ticket);
    open.erase(ticket);
  }

  // Window's thread only.
  std::map<ControlId, std::string> text_;
  std::map<ControlId, bool> enabled_;
  std::map<ControlId, bool> checked_;
  std::vector<std::string> items_;
  // -1 means that no entry is current, so -2 tells that no list has been shown yet.
  int current_ = -2;
  int shows = 0;
  int flushesLater = 0;
  // Any thread.
  std::atomic<int> flushRequests{0};
  std::mutex mutex;
  std::vector<std::string> opened;
  std::map<uint64_t, std::string> open;
  std::vector<uint64_t> closedByProgram;
};

class ControlStoreTest : public ::testing::Test {
 protected:
  // The test's own thread attaches the sink and plays the window's thread from then on. The
  // destructor detaches it before the members go.
  ControlStoreTest() { store.Attach(&sink); }
  ~ControlStoreTest() override { store.Attach(nullptr); }

  // Runs the window's side until `done` holds: wakes and flushes as a front
  // end would.
  template <typename Done>
  void ServeUntil(Done done) {
    // The number of rounds is limited so that a lost wake-up cannot hang the test. Running out is
    // not reported here, so callers check the outcome themselves.
    for (int i = 0; i < 200000 && !done(); ++i) {
      store.Flush();
      std::this_thread::yield();
    }
  }

  RecordingSink sink;
  ControlStore store;
};

TEST_F(ControlStoreTest, WritesFromTheWindowsThreadShowAtOnceAndOnlyWhenTheyChange) {
  // The number of a text is that of its leading digits: 12 for "12ab", while the text itself is
  // kept as written.
  store.SetText(edOurSkill, "12ab");
  EXPECT_EQ(sink.text_[edOurSkill], "12ab");
  EXPECT_EQ(store.Number(edOurSkill), 12);
  store.SetNumber(edOurSkill, -5);
  EXPECT_EQ(sink.text_[edOurSkill], "-5");
  EXPECT_EQ(store.Text(edOurSkill), "-5");
  // Counted after -5 is already on show. The two writes below repeat that value, once as a number
  // and once as text, and may add one call between them.
  const int shows = sink.shows;
  store.SetNumber(edOurSkill, -5);
  store.SetText(edOurSkill, "-5");
  EXPECT_EQ(sink.shows, shows + 1) << "the text form once, the same text not again";
  store.SetEnabled(btnSimulate, false);
  EXPECT_FALSE(sink.enabled_[btnSimulate]);
  store.SetChecked(rbOpera, true);
  EXPECT_TRUE(sink.checked_[rbOpera]);
  store.AddItem(cbLanguage, "A.lng");
  store.SetCurrentIndex(cbLanguage, 0);
  EXPECT_EQ(sink.items_, std::vector<std::string>{"A.lng"});
  EXPECT_EQ(sink.current_, 0);
  EXPECT_EQ(sink.flushRequests.load(), 0) << "no wake-up needed for the window's own writes";
}

// The worker makes 400000 number writes before the window looks once. They must cost a few
// wake-ups, not one each, and leave the last value of each control.
TEST_F(ControlStoreTest, AWorkersWritesReachTheWidgetsAsTheLatestValuesAtTheNextFlush) {
  std::thread worker([&] {
    store.SetEnabled(btnSimulate, false);
    for (int i = 1; i <= 200000; ++i) {
      store.SetNumber(edProgress, i);
      store.SetNumberOffWindowThread(edOurAvgDamage, i % 97);  // a batch's way
    }
    store.SetText(edWinChance, "24.5");
  });
  // After the join the worker's writes are complete and visible here, so the sink's unlocked maps
  // can be read without a race.
  worker.join();
  EXPECT_TRUE(sink.text_.empty()) << "nothing reaches a widget from another thread";
  EXPECT_LE(sink.flushRequests.load(), 2) << "one wake-up, and one for the urgent enabled state";
  EXPECT_TRUE(store.HasPending());
  store.OnWake();  // the enabled state is urgent: shown without waiting for the frame
  EXPECT_EQ(sink.text_[edProgress], "200000");
  // 200000 % 97 is 83, the value of the last round; an earlier one here would mean that a newer
  // write was lost.
  EXPECT_EQ(sink.text_[edOurAvgDamage], std::to_string(200000 % 97));
  EXPECT_EQ(sink.text_[edWinChance], "24.5");
  EXPECT_FALSE(sink.enabled_[btnSimulate]);
  // Four controls changed, but a single flush carried them all.
  EXPECT_EQ(store.FlushCount(), 1u);
  EXPECT_FALSE(store.HasPending());
  EXPECT_EQ(sink.flushesLater, 1) << "one more look a frame later";
}

TEST_F(ControlStoreTest, AWriteRacingWithAFlushIsShownByTheFollowingOne) {
  // Each way a worker writes a number, on a control of its own.
  const std::pair<ControlId, void (ControlStore::*)(ControlId, int32_t)> writers[] = {
      {edProgress, &ControlStore::SetNumber},
      {edOurAvgDamage, &ControlStore::SetNumberOffWindowThread},
  };
  for (const auto& [id, write] : writers) {
    std::atomic<bool> done{false};
    // The sink is shared by both rounds of the loop, so its counter is compared with its value at
    // the start of this one.
    const int requestsBefore = sink.flushRequests.load();
    std::thread worker([&, id = id, write = write] {
      for (int i = 1; i <= 300000; ++i) (store.*write)(id, i);
      done = true;
    });
    // Flushing while the worker writes makes the two meet at many points. done only says that the
    // last write was made, not that it was shown.
    ServeUntil([&] { return done.load(); });
    worker.join();
    // The follow-up that every flush with changes schedules.
    store.Flush();
    store.Flush();
    EXPECT_GT(sink.flushRequests.load(), requestsBefore) << NameOf(id);
    EXPECT_EQ(sink.text_[id], "300000") << NameOf(id);
    EXPECT_EQ(store.Text(id), "300000") << NameOf(id);
  }
}

TEST_F(ControlStoreTest, TheUsersEditIsNeverOverwrittenByAnOlderWrite) {
  // The write comes from another thread, but joining at once fixes the order: it is over before
  // the user types. It stays pending, and the edit has to cancel it.
  std::thread([&] { store.SetNumber(edOurSkill, 5); }).join();
  store.AcceptUserText(edOurSkill, "7");  // typed after the worker's write
  store.Flush();
  EXPECT_EQ(store.Text(edOurSkill), "7");
  EXPECT_EQ(sink.text_.count(edOurSkill), 0u) << "the widget already shows the typed text";
  std::thread([&] { store.SetNumber(edOurSkill, 9); }).join();
  store.Flush();
  EXPECT_EQ(sink.text_[edOurSkill], "9") << "a later write wins";
}

TEST_F(ControlStoreTest, AWorkersMessageBoxOpensOnTheWindowsThreadAndWaitsForItsAnswer) {
  std::atomic<bool> returned{false};
  // ShowMessage blocks the worker, so the box must be opened by the flushes in ServeUntil on this
  // thread. The token is the one jthread passes in.
  std::jthread worker([&](std::stop_token stop) {
    store.ShowMessage("Error in simulation", stop);
    returned = true;
  });
  ServeUntil([&] {
    std::lock_guard lock(sink.mutex);
    return !sink.open.empty();
  });
  uint64_t ticket;
  {
    std::lock_guard lock(sink.mutex);
    ASSERT_EQ(sink.opened, std::vector<std::string>{"Error in simulation"});
    ticket = sink.open.begin()->first;
    // Clearing the list acts as the user closing the box; the store learns of it only through
    // MessageClosed with the same ticket.
    sink.open.clear();
  }
  // A worker that did not wait would have time to set returned here. The pause can expose such an
  // error but is not needed for the rest to work.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(returned) << "waits for the answer";
  store.MessageClosed(ticket);
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(store.Messages(), std::vector<std::string>{"Error in simulation"});
}

TEST_F(ControlStoreTest, AStopTakesTheOpenBoxAwayUnanswered) {
  std::jthread worker(
      [&](std::stop_token stop) { store.ShowMessage("Error in simulation", stop); });
  ServeUntil([&] {
    std::lock_guard lock(sink.mutex);
    return !sink.open.empty();
  });
  worker.request_stop();
  // The join ends only because the stop releases the worker without an answer. The box is still on
  // screen then, and it takes another flush on this thread to close it.
  worker.join();
  ServeUntil([&] {
    std::lock_guard lock(sink.mutex);
    return !sink.closedByProgram.empty();
  });
  std::lock_guard lock(sink.mutex);
  EXPECT_EQ(sink.closedByProgram.size(), 1u);
  EXPECT_TRUE(sink.open.empty());
}

TEST_F(ControlStoreTest, ABoxStoppedBeforeItOpenedNeverShows) {
  std::jthread worker(
      [&](std::stop_token stop) { store.ShowMessage("Error in simulation", stop); });
  while (!store.HasPending()) std::this_thread::yield();
  // The wait above makes sure that the box is queued before the stop, and no flush has run yet.
  // The stop must withdraw it, so the flush below finds nothing to open and nothing to close.
  worker.request_stop();
  worker.join();
  store.Flush();
  std::lock_guard lock(sink.mutex);
  EXPECT_TRUE(sink.opened.empty());
  EXPECT_TRUE(sink.closedByProgram.empty());
}

TEST_F(ControlStoreTest, TheWindowsOwnBoxOpensAtOnce) {
  // An empty stop token can never ask for a stop. The call must open the box without a flush and
  // return without an answer: nobody here calls MessageClosed, so waiting would hang the test.
  store.ShowMessage("COFE", {});
  std::lock_guard lock(sink.mutex);
  EXPECT_EQ(sink.opened, std::vector<std::string>{"COFE"});
}

// A subclass that sees every read of a number.
class CountingWindow : public HeadlessWindow {
 public:
  // It returns the same number as the base. That the override exists is what counts:
  // NumbersNotOverridden must answer false for this class.
  int32_t Number(ControlId id) const override { return HeadlessWindow::Number(id); }
};

TEST(ControlStoreItems, AreKeptPerControl) {
  // cbLanguage is the only combo box today; any control the store is asked
  // for keeps entries of its own.
  ControlStore store;
  // No sink is attached here, so the store keeps its entries without any widgets.
  store.AddItem(cbLanguage, "A.lng");
  store.AddItem(cbLanguage, "B.lng");
  store.SetCurrentIndex(cbLanguage, 1);
  store.AddItem(btnRead, "other");
  store.AcceptUserIndex(btnRead, 0);
  EXPECT_EQ(store.ItemCount(cbLanguage), 2);
  EXPECT_EQ(store.ItemText(cbLanguage, 1), "B.lng");
  EXPECT_EQ(store.CurrentIndex(cbLanguage), 1);
  EXPECT_EQ(store.ItemCount(btnRead), 1);
  EXPECT_EQ(store.ItemText(btnRead, 0), "other");
  EXPECT_EQ(store.CurrentIndex(btnRead), 0);
  // Clearing also resets the current index to -1, and only for this control; the two entries of
  // cbLanguage and its index 1 stay.
  store.ClearItems(btnRead);
  EXPECT_EQ(store.ItemCount(btnRead), 0);
  EXPECT_EQ(store.CurrentIndex(btnRead), -1);
  EXPECT_EQ(store.ItemCount(cbLanguage), 2);
  EXPECT_EQ(store.CurrentIndex(cbLanguage), 1);
  // A control that never had entries has none, and none is current.
  EXPECT_EQ(store.ItemCount(edOurSkill), 0);
  EXPECT_EQ(store.ItemText(edOurSkill, 0), "");
  EXPECT_EQ(store.CurrentIndex(edOurSkill), -1);
}

TEST(ControlStoreNumbers, AreItsOwnUnlessASubclassMayHaveReplacedThem) {
  ControlStore store;
  HeadlessWindow headless;
  CountingWindow counting;
  // Being a subclass is not enough for false: HeadlessWindow still counts as using the store's own
  // numbers, while the class derived from it does not. The check goes by the object's real type,
  // as all three are reached through base pointers.
  const std::pair<const ControlStore*, bool> cases[] = {
      {&store, true}, {&headless, true}, {&counting, false}};
  for (const auto& [s, own] : cases) EXPECT_EQ(s->NumbersNotOverridden(), own) << typeid(*s).name();
}

}  // namespace
}  // namespace arbalon
