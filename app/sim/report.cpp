/*
 * Turns the window's state after a run into a Report, and a Report into a tree of named values
 * ready for output. MakeReport and MakeExactFigures read the window, so the queued actions must
 * have run first; Execute calls them in that order and then adds the seed, opponents and plan
 * itself. ReportSections walks the finished Report and builds the tree from small makers of
 * numbers, texts, objects and arrays. A number travels as its printed text, so its form is settled
 * here.
 */
#include "app/sim/report.h"

#include <charconv>
#include <utility>

#include "engine/batch.h"
#include "engine/codepage.h"
#include "engine/stat_plan.h"
#include "program/layout.h"

namespace arbalon::sim {

// The window and its messages hold code page 1251 text, and both are converted here, so the
// report's own strings are UTF-8. The fields keep the order of MainEditBoxes.
Report MakeReport(const Controls& window, const std::vector<std::string>& messages,
                  std::optional<SimulationSummary> batch) {
  Report report;
  for (ControlId id : MainEditBoxes())
    report.fields.push_back({std::string(NameOf(id)), Cp1251ToUtf8(window.Text(id))});
  for (const std::string& m : messages) report.messages.push_back(Cp1251ToUtf8(m));
  report.batch = batch;
  return report;
}

std::optional<ExactFigures> MakeExactFigures(const Options& options, const Controls& window,
                                             const std::optional<SimulationSummary>& batch) {
  // Advice and histogram need the odds as much as the exact figures do, so any one of the three
  // options is enough to compute them.
  if (!options.exact && !options.advise && !options.histogram) return std::nullopt;
  const FighterStats own = FieldNumbers(window, Side::Own);
  const FighterStats enemy = FieldNumbers(window, Side::Enemy);
  ExactFigures figures;
  figures.figures = options.exact;
  figures.histogram = options.histogram;
  figures.odds = ComputeExactOdds(own, enemy);
  // The interval describes the simulated fights, not the exact odds, so it needs a batch that was
  // run.
  if (options.exact && batch) figures.interval = Wilson95(batch->fightsWon, batch->fightsRun);
  if (options.advise) {
    figures.advice = AdviseStats(own, enemy, figures.odds);
    figures.armourNextStep = ArmourForNextStep(own.armour);
  }
  return figures;
}

// Accepts just one spelling of each number, so that printing it as a number loses nothing of what
// the field held. "0", "-12" and "-0.5" pass; "", "+1", "007", ".5", "5." and "1.50" stay text.
bool IsNumberText(std::string_view text) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  const std::size_t intBegin = i;
  const std::size_t intDigits = digits();
  // A lone "0" has one digit and passes, as does the "0" of "0.5"; "007" has three and starts with
  // 0, so it fails.
  if (intDigits == 0 || (intDigits > 1 && text[intBegin] == '0')) return false;
  if (i == text.size()) return !(negative && text.substr(intBegin) == "0");  // no "-0"
  if (text[i] != '.') return false;
  ++i;
  // For "1.5x" the digits end before the text does, and "1.0" ends in a zero; both are refused.
  return digits() > 0 && i == text.size() && text.back() != '0';
}

Value NumberValue(std::string printed, double number) {
  Value v;
  v.kind = Value::Kind::Number;
  v.text = std::move(printed);
  v.number = number;
  return v;
}

Value TextValue(std::string utf8) {
  Value v;
  v.text = std::move(utf8);
  return v;
}

Value FieldValue(std::string utf8) {
  // IsNumberText only views the string and has finished before either branch moves it.
  return IsNumberText(utf8) ? NumberValue(std::move(utf8)) : TextValue(std::move(utf8));
}

Value ObjectValue(std::vector<Member> members) {
  Value v;
  v.kind = Value::Kind::Object;
  v.members = std::move(members);
  return v;
}

Value ArrayValue(std::vector<Value> items) {
  Value v;
  v.kind = Value::Kind::Array;
  v.items = std::move(items);
  return v;
}

namespace {

// Six decimals, "." whatever the locale, and no "-0": the exact figures' form.
std::string Fixed(double x) {
  // Negative zero compares equal to 0, so this swaps it for positive zero; to_chars would
  // otherwise print its sign.
  if (x == 0) x = 0;
  // The largest double has 309 digits before the point; with sign, point and six decimals that is
  // 317 characters, so the buffer holds every finite value.
  char buffer[400];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6).ptr;
  return std::string(buffer, end);
}

// The shortest text that reads back as the same double; a JSON number.
std::string Shortest(double x) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}

// Only the text is rounded: one third prints as 0.333333 while the number keeps its full
// precision.
Value Fixed6(double x) {
  return NumberValue(Fixed(x), x);
}

// Takes a chance from 0 to 1, so 0.25 becomes 25.000000.
Value PercentValue(double chance) {
  return Fixed6(100 * chance);
}

// What stands for a part the model has no answer for.
Value Reason(const std::string& why) {
  return ObjectValue({{"reason", TextValue(why)}});
}

Value Entries(const std::vector<ReportEntry>& entries) {
  std::vector<Member> members;
  for (const ReportEntry& e : entries) members.push_back({e.name, FieldValue(e.text)});
  return ObjectValue(std::move(members));
}

Value ExactNumbers(const ExactOdds& o) {
  return ObjectValue({{"winChance", PercentValue(o.Win())},
                      {"knockoutChance", PercentValue(o.winByKnockout)},
                      {"pointsWinChance", PercentValue(o.winOnPoints)},
                      {"drawChance", PercentValue(o.draw)},
                      {"lossChance", PercentValue(o.loss)},
                      {"ownAvgDamage", Fixed6(o.ownMeanDamage)},
                      {"enemyAvgDamage", Fixed6(o.enemyMeanDamage)},
                      {"avgExchanges", Fixed6(o.meanExchanges)}});
}

// Both bounds are kept as text in percent: 0.4 to 0.6 gives 40.000000 and 60.000000.
Value Interval(const WilsonInterval& interval) {
  Value range;
  range.kind = Value::Kind::Range;
  range.low = Fixed(100 * interval.low);
  range.high = Fixed(100 * interval.high);
  return ObjectValue({{"winChance", std::move(range)}});
}

// Needs x.advice to be set, which ReportSections checks before calling. Each stat is keyed by the
// name of its own-side edit box, and holds only the gains marked available.
Value Advice(const ExactFigures& x) {
  std::vector<Member> fields;
  for (const StatAdvice& a : *x.advice) {
    std::vector<Member> members;
    if (a.plus1Available) members.push_back({"plus1", PercentValue(a.plus1)});
    if (a.plus10Available) members.push_back({"plus10", PercentValue(a.plus10)});
    if (!a.available) members.push_back({"reason", TextValue(a.reason)});
    if (a.stat == Stat::armour && x.armourNextStep)
      members.push_back({"nextStep", NumberValue(std::to_string(*x.armourNextStep))});
    fields.push_back({std::string(NameOf(WindowFighters::FieldOf(Side::Own, a.stat))),
                      ObjectValue(std::move(members))});
  }
  return ObjectValue(std::move(fields));
}

// Every total's chance in JSON; in text only the totals that can occur.
Value Distribution(const std::vector<double>& chances) {
  std::vector<Value> items;
  // Shortest keeps tiny chances apart from zero, where six decimals would print 1e-9 as 0.000000.
  // Zeros stay in the array, since leaving them out would shift the position of every later total.
  for (const double c : chances) items.push_back(NumberValue(Shortest(c), c));
  Value array = ArrayValue(std::move(items));
  array.textOmitsZeros = true;
  return array;
}

Value Opponents(const std::vector<RankedOpponent>& ranked) {
  std::vector<Value> items;
  for (const RankedOpponent& r : ranked) {
    std::vector<Member> members = {{"name", TextValue(r.name)}};
    if (r.available) {
      members.push_back({"winChance", PercentValue(r.winChance)});
      members.push_back({"knockoutChance", PercentValue(r.knockoutChance)});
    } else {
      members.push_back({"reason", TextValue(r.reason)});
    }
    items.push_back(ObjectValue(std::move(members)));
  }
  Value array = ArrayValue(std::move(items));
  array.firstIndex = 1;
  return array;
}

Value Plan(const StatPlan& plan) {
  // The check for an empty list guards the front() below, which is undefined on an empty vector.
  if (!plan.available || plan.best.empty()) return Reason(plan.reason);
  const PlanSplit& best = plan.best.front();
  return ObjectValue({{"edOurSkill", NumberValue(std::to_string(best.skill))},
                      {"edOurAgility", NumberValue(std::to_string(best.agility))},
                      {"edOurCharisma", NumberValue(std::to_string(best.charisma))},
                      {"winChance", PercentValue(best.meanWin)},
                      {"winChanceBefore", PercentValue(plan.meanWinBefore)}});
}

}  // namespace

std::vector<Member> ReportSections(const Report& report) {
  std::vector<Member> out;
  // Each value is made in a statement of its own before it is added: an
  // allocation that fails then unwinds only named objects (GCC 12 destroys a
  // braced temporary out of its scope when a neighbour in the braces throws).
  auto add = [&out](std::string name, Value value, std::optional<std::string> textName = {}) {
    out.push_back(Member{std::move(name), std::move(value), std::move(textName)});
  };
  add("fields", Entries(report.fields), "");
  if (report.seed) add("seed", NumberValue(std::to_string(*report.seed)));
  for (const ReportSection& section : report.sections) add(section.name, Entries(section.entries));
  if (const auto& x = report.exact) {
    const bool answer = x->odds.available;
    if (x->figures) {
      add("exact", answer ? ExactNumbers(x->odds) : Reason(x->odds.reason));
      // Added even when the odds have no answer, because it comes from the batch alone.
      if (x->interval) add("interval", Interval(*x->interval));
    }
    // MakeExactFigures sets the advice whenever it was asked for, even without usable odds, so the
    // reason takes its place here.
    if (x->advice) add("advise", answer ? Advice(*x) : Reason(x->odds.reason));
    if (x->histogram) {
      // Starts as the reason and is replaced when there is an answer, so a requested histogram
      // always yields a section.
      Value histogram = Reason(x->odds.reason);
      if (answer) {
        Value own = Distribution(x->odds.ownDamage);
        Value enemy = Distribution(x->odds.enemyDamage);
        std::vector<Member> sides;
        sides.push_back(Member{"own", std::move(own)});
        sides.push_back(Member{"enemy", std::move(enemy)});
        histogram = ObjectValue(std::move(sides));
      }
      add("histogram", std::move(histogram));
    }
  }
  if (report.opponents) add("opponents", Opponents(*report.opponents), "opponent");
  if (report.plan) add("plan", Plan(*report.plan));
  std::vector<Value> messages;
  for (const std::string& m : report.messages) messages.push_back(TextValue(m));
  Value list = ArrayValue(std::move(messages));
  // Clears the index, unlike the opponents, which count from 1. The section is added even when
  // there are no messages, as an empty array.
  list.firstIndex = std::nullopt;
  add("messages", std::move(list), "message");
  return out;
}

}  // namespace arbalon::sim
