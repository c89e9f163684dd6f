#pragma once

// Dates of Jet files: a Double counting days from 30 December 1899, its fraction the time of
// day. Before that day the whole part counts back and the fraction still counts forward from
// midnight (-1.25 is 29 December 1899 at 06:00).

#include <QString>

namespace jetfile {

// The date as the layer writes it, "yyyy/MM/dd hh:mm:ss", rounded to the second; an empty
// text when the value is no date (not finite, or outside the years 100 to 9999).
QString jetDateText(double days);

} // namespace jetfile
