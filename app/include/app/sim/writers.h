#pragma once

// One writer per output format, each printing the report's sections
// (ReportSections) as they come.

#include <string>
#include <string_view>
#include <vector>

#include "app/sim/report.h"

namespace arbalon::sim {

// NAME=VALUE lines: each value under its path of names joined by "." (the
// section's text name first), an array's items by their index; a range as
// LOW-HIGH. The fields are NAME=VALUE, the messages message=TEXT.
std::string WriteText(const std::vector<Member>& sections);
std::string WriteText(const Report& report);

// One object, a member per section: "fields", one object per report
// section, "exact", "interval", "advise", "histogram", "opponents", "plan",
// then "messages". Numbers are JSON numbers byte for byte as printed, texts
// strings; a range is {"low": L, "high": H}.
std::string WriteJson(const std::vector<Member>& sections);
std::string WriteJson(const Report& report);

// A JSON string literal of UTF-8 text, quotes included.
std::string JsonString(std::string_view utf8);

}  // namespace arbalon::sim
