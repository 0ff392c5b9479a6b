/*
 * Flattens a tree of report sections into NAME=VALUE lines, one per leaf, by recursing through
 * objects and arrays while the dotted path to the current value grows. A whole report goes through
 * ReportSections first.
 */
#include "app/sim/writers.h"

#include "common.h"

namespace arbalon::sim {
namespace {

std::string Path(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : Cat({path, ".", name});
}

void WriteLines(std::string& out, const std::string& path, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Number:
    case Value::Kind::Text:
      out += Cat({path, "=", v.text, "\n"});
      break;
    case Value::Kind::Range:
      out += Cat({path, "=", v.low, "-", v.high, "\n"});
      break;
    case Value::Kind::Object:
      for (const Member& m : v.members) WriteLines(out, Path(path, m.name), m.value);
      break;
    case Value::Kind::Array:
      for (std::size_t i = 0; i < v.items.size(); ++i) {
        const Value& item = v.items[i];
        // The skipped item still uses up its index: with firstIndex 0, the items 0 and 0.5 print
        // only path.1=0.5. Without firstIndex all items share the bare path.
        if (v.textOmitsZeros && item.kind == Value::Kind::Number && !(item.number > 0)) continue;
        WriteLines(out, v.firstIndex ? Path(path, std::to_string(*v.firstIndex + i)) : path, item);
      }
      break;
  }
}

}  // namespace

std::string WriteText(const std::vector<Member>& sections) {
  std::string out;
  for (const Member& section : sections)
    WriteLines(out, section.textName.value_or(section.name), section.value);
  return out;
}

std::string WriteText(const Report& report) {
  return WriteText(ReportSections(report));
}

}  // namespace arbalon::sim
