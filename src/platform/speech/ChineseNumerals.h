#pragma once
// Amounts written in digits, rewritten as the Chinese a speaker would say, so that the
// synthesizer reads "12.50元" as 十二点五零元 and not digit names or a date.
//
// Rule: each run of ASCII digits, with an optional decimal part ("." and digits):
// - the integer part, up to 8 digits without a leading zero, is read as a number with
//   十/百/千/万 and 零 for skipped places ("1200" 一千二百, "1005" 一千零五,
//   "10500" 一万零五百); 10 to 19 start with 十 ("12" 十二, "150000" 十五万);
// - a longer integer part, or one with a leading zero ("0371", a phone number), is read
//   digit by digit ("0371" 零三七一); "0" alone is 零;
// - the decimal part is read digit by digit after 点 ("12.50" 十二点五零, "3.5" 三点五).
// Everything else in the text stays as it is.

#include <QString>

namespace platform {

QString chineseNumerals(const QString& text);

}  // namespace platform
