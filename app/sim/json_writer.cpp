/*
 * Builds the report's named sections into a single JSON object, held as a string and indented by
 * two spaces. WriteJson walks the sections, Section decides how each one is broken over lines, and
 * Inline renders whatever lies deeper on one line, calling itself for nested values. Names and
 * texts go through JsonString, while numbers are copied as they were printed, so a printed form
 * must already be a valid JSON number when it gets here.
 */
#include "app/sim/writers.h"

#include "common.h"

namespace arbalon::sim {

std::string JsonString(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : utf8) {
    // Where char is signed, a UTF-8 byte from 0x80 up would be negative and pass for a control
    // character below.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

namespace {

// A value within a section: on one line.
std::string Inline(const Value& v) {
  std::string out;
  switch (v.kind) {
    case Value::Kind::Number:
      return v.text;
    case Value::Kind::Text:
      return JsonString(v.text);
    case Value::Kind::Range:
      return Cat({"{\"low\": ", v.low, ", \"high\": ", v.high, "}"});
    case Value::Kind::Object:
      out = "{";
      for (std::size_t i = 0; i < v.members.size(); ++i)
        out +=
            Cat({i ? ", " : "", JsonString(v.members[i].name), ": ", Inline(v.members[i].value)});
      return out + "}";
    case Value::Kind::Array:
      out = "[";
      for (std::size_t i = 0; i < v.items.size(); ++i)
        out += Cat({i ? ", " : "", Inline(v.items[i])});
      return out + "]";
  }
  return out;
}

// A section's value: an object a member a line, an array of objects an
// object a line, anything else on one line.
std::string Section(const Value& v) {
  std::string out;
  if (v.kind == Value::Kind::Object) {
    out = "{";
    for (std::size_t i = 0; i < v.members.size(); ++i)
      out += Cat({i ? ",\n" : "\n", "    ", JsonString(v.members[i].name), ": ",
                  Inline(v.members[i].value)});
    return out + "\n  }";
  }
  // Only the first item is looked at, so an array is expected to hold items of one kind. An empty
  // array has no front and goes to Inline, which prints [].
  if (v.kind == Value::Kind::Array && !v.items.empty() &&
      v.items.front().kind == Value::Kind::Object) {
    out = "[";
    for (std::size_t i = 0; i < v.items.size(); ++i)
      out += Cat({i ? ",\n    " : "\n    ", Inline(v.items[i])});
    return out + "\n  ]";
  }
  return Inline(v);
}

}  // namespace

std::string WriteJson(const std::vector<Member>& sections) {
  std::string out = "{\n";
  for (std::size_t i = 0; i < sections.size(); ++i)
    out +=
        Cat({i ? ",\n" : "", "  ", JsonString(sections[i].name), ": ", Section(sections[i].value)});
  return out + "\n}\n";
}

std::string WriteJson(const Report& report) {
  return WriteJson(ReportSections(report));
}

}  // namespace arbalon::sim
