#pragma once
// Scaled number formats: how a percentage from 0 to 100 is shown to the user
// and typed back, either as a decimal number with a fixed step (whole
// numbers, halves, tenths ... hundred-thousandths) or on a scale of integer
// steps, optionally with a second level inside each step (for example 3/07).
// Tone-curve points, screening parameters and percent fields keep their
// values as percentages and show them through such a record.
#include <cstdint>

class xCFStringHandler;

// A value that cannot be represented.
inline constexpr double kNoNumberFormatValue = -9999.0;

struct NumberFormat {
  int32_t formatId = 1;        // carried along and compared, not interpreted here
  bool decimalMode = true;     // true: decimal number by decimalsKind; false: scale
  // 1 whole numbers, 2 halves, 3 tenths, 4 hundredths, 5 thousandths,
  // 6 ten-thousandths, 7 hundred-thousandths.
  int32_t decimalsKind = 1;
  int32_t suffixFlag = 0;      // decimal mode: resource text 3002/7 after the number
  int32_t rangeMinimum = 0;    // scale mode: the integer steps of the first level
  int32_t rangeMaximum = 10;
  bool twoLevel = false;       // scale mode: a second level inside each step
  int32_t secondMinimum = 0;
  int32_t secondMaximum = 10;
  int32_t separator = '/';     // shown between the two levels, accepted when typed
  // 0 any remainder moves up, 1 truncate, 2 nearest, 3 nearest but a value
  // that is not 0 never shows as the lowest step.
  int32_t roundingMode = 2;
  int32_t reserved = 0;
  double referenceValue = 100.0;
  int32_t allowOver100 = 0;    // decimal mode: the whole part may exceed 100
};

// The defaults above (nothing for null).
void InitNumberFormat(NumberFormat* format);
// Copies every field; true when any changed (false for a null argument).
bool CopyNumberFormat(NumberFormat* target, const NumberFormat* source);
// The integer the rounding mode gives.
int32_t RoundForNumberFormat(const NumberFormat* format, double value);
// The shown parts of a value; answers the remainder below the shown
// precision. A null format counts as the defaults.
double SplitByNumberFormat(int32_t* whole, int32_t* sub, const NumberFormat* format, double value);
// The value of shown parts; *result is kNoNumberFormatValue first. True
// when the parts were valid.
bool JoinByNumberFormat(double* result, int32_t whole, int32_t sub, const NumberFormat* format);
// The value the format shows for a value.
double RoundToNumberFormat(const NumberFormat* format, double value);
// Clears the string and writes the shown form.
void FormatByNumberFormat(xCFStringHandler* string, const NumberFormat* format, bool useLocaleSeparator,
                          double value);
// The size in percent of a change by steps (±1 fine, ±10 coarse), at most 100.
double GetNumberFormatStep(int32_t steps, const NumberFormat* format);
// Steps the value until its shown form changes or it stops at 0 or 100.
double StepByNumberFormat(int32_t steps, const NumberFormat* format, double value);
// Reads a typed text (application text encoding); *result is
// kNoNumberFormatValue first. A blank or a no-break space ends the text; any
// character other than a digit or the format's separator fails.
bool ParseByNumberFormat(double* result, const char* text, const NumberFormat* format);
