#pragma once

// How field values read as text and as numbers, in the program's regional settings
// (common/dates.h): a number's text uses the settings' decimal separator ("2,5" in
// French settings), and a typed number is read the same way.

#include <QString>
#include <QVariant>

#include "contract/variant.h"

namespace editing {

// The text of a value: Null and Empty give the empty text, True and False "True" and
// "False", numbers their shortest text with the settings' decimal separator.
QString ValueText(const Variant& value);
QString ValueText(const QVariant& value);

// Reads a whole typed text as a number in the regional settings (blanks around it
// allowed). False when the text is not a number.
bool ReadNumber(const QString& text, double* number);
// A number value, or a text that ReadNumber reads. The number goes to *number.
bool IsNumericValue(const Variant& value, double* number = nullptr);

// The number at the start of a text, read with "." as decimal point, blanks skipped;
// 0 when the text does not start with a number.
double LeadingNumber(const QString& text);

// Rounds to a number of decimals, halves to the even neighbour.
double RoundHalfEven(double x, int decimals);

// Every word with a capital first letter and the other letters in lower case.
QString ProperCase(const QString& text);

} // namespace editing
