// A check on fmt format strings that come from outside (a translation in a catalogue): the
// widths and precisions their fields ask for, before anything is formatted with them.
#pragma once

#include <string>
#include <string_view>

namespace eng {

// The widest field (width or precision) such a format may ask for: "{0:>1000000000}" would make
// a text of a gigabyte.
inline constexpr int kWidestFormatField = 100;

// Whether every field of `format` asks for at most kWidestFormatField (width and precision) and
// none for one given by an argument ("{0:{1}}"); false and the reason when not. A field that
// does not parse is left for fmt to refuse.
bool formatFieldsFit(std::string_view format, std::string* why = nullptr);

}  // namespace eng
