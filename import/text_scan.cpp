#include "import/text_scan.h"

#include <array>
#include <cstring>
#include <vector>

namespace arbalon {
namespace {

// The text up to its first NUL byte.
std::string_view UpToNul(std::string_view text) {
  const void* nul = std::memchr(text.data(), '\0', text.size());
  if (nul == nullptr) return text;
  return text.substr(0, static_cast<const char*>(nul) - text.data());
}

// Knuth-Morris-Pratt: linear in the text whatever the needle, for the long
// needles where a plain search could compare almost the whole needle at
// every position of a large text.
std::size_t FindLinear(std::string_view text, std::string_view sub, std::size_t from) {
  const std::size_t m = sub.size();
  std::vector<std::size_t> fail(m, 0);
  for (std::size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && sub[i] != sub[k]) k = fail[k - 1];
    if (sub[i] == sub[k]) ++k;
    fail[i] = k;
  }
  for (std::size_t i = from, k = 0; i < text.size(); ++i) {
    while (k > 0 && text[i] != sub[k]) k = fail[k - 1];
    if (text[i] == sub[k]) ++k;
    if (k == m) return i + 1 - m;
  }
  return std::string_view::npos;
}

}  // namespace

TextPos CharPosition(std::string_view text, char c) {
  const std::string_view searched = UpToNul(text);
  if (c == '\0') return -1;  // the NUL byte ends the text; it is not part of it
  const std::size_t p = searched.find(c);
  return p == std::string_view::npos ? -1 : static_cast<TextPos>(p) + 1;
}

TextPos FirstOfPosition(std::string_view text, std::string_view set) {
  std::array<bool, 256> inSet{};
  bool any = false;
  for (char c : set) {
    if (c == '\0') continue;
    inSet[static_cast<unsigned char>(c)] = true;
    any = true;
  }
  if (!any) return -1;
  const std::string_view searched = UpToNul(text);
  for (std::size_t i = 0; i < searched.size(); ++i) {
    if (inSet[static_cast<unsigned char>(searched[i])]) return static_cast<TextPos>(i) + 1;
  }
  return -1;
}

std::string CutToken(std::string& text, std::string_view delimiters) {
  TextPos p = FirstOfPosition(text, delimiters);
  const std::size_t length = text.size();
  if (p <= 0) p = static_cast<TextPos>(length) + 1;
  const std::size_t cut = static_cast<std::size_t>(p);  // 1-based delimiter position
  std::string token = text.substr(0, cut - 1);
  if (cut >= length) {
    text.clear();
  } else {
    text.erase(0, cut);
  }
  return token;
}

TextPos PosFrom(std::string_view text, std::string_view sub, TextPos start) {
  if (start < 1) start = 1;
  if (static_cast<std::size_t>(start) > text.size()) return 0;
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  // A short needle costs at most its length per text position; longer ones
  // take the linear search.
  const std::size_t p = sub.size() <= 32 ? text.find(sub, from) : FindLinear(text, sub, from);
  return p == std::string_view::npos ? 0 : static_cast<TextPos>(p) + 1;
}

TextPos PosAfter(std::string_view text, std::string_view sub, TextPos start) {
  const TextPos p = PosFrom(text, sub, start);
  return p == 0 ? 0 : p + static_cast<TextPos>(sub.size());
}

std::string TextBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker) {
  const TextPos a = PosAfter(text, startMarker, 1);
  if (a == 0) return {};
  const TextPos b = PosFrom(text, endMarker, a);
  if (b - a < 1) return {};
  return std::string(text.substr(static_cast<std::size_t>(a) - 1, static_cast<std::size_t>(b - a)));
}

std::string_view TrimmedOfBlanks(std::string_view text) {
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\xA0';
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace arbalon
