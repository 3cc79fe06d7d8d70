// The parameter summaries of elements: four short texts kept on each element
// (its kind's main parameter, its geometry, its real scale and rotation, its
// real shift and skew) that the element cells and the layers list show
// beside it. They are rebuilt from the fields on demand.
#pragma once

#include <cstdint>

class xCFStringHandler;

// Unit types of FormatParameterValue; any other type is a length.
enum : int32_t {
  kSummaryPlain = 0,
  kSummaryDegrees = 1,
  kSummaryPercent = 2,
  kSummaryLength = -1,
};

// Separator modes: always, only after some text, never (any other value).
enum : int32_t {
  kSummarySeparatorAlways = 1,
  kSummarySeparatorIfText = -1,
  kSummarySeparatorNever = 0,
};

// String items of the summaries.
inline constexpr int32_t kSummaryStringList = 3002;
inline constexpr int32_t kSummarySeparatorItem = 17;  // between two values
inline constexpr int32_t kSummaryPercentItem = 7;     // after a percentage
inline constexpr int32_t kSummaryByItem = 10;         // between a width and a height
inline constexpr int32_t kSummaryUnitList = 3004;
inline constexpr int32_t kSummaryDegreeItem = 9;  // after an angle

// Appends one value: the separator by the mode, then the value as a plain
// number, in degrees, in percent, or as a length in the application's
// length unit (from points; no unit word).
void FormatParameterValue(xCFStringHandler* text, int32_t unitType, int32_t separatorMode, double value);

// The value with its unit, no separator (the form that follows the word
// between a width and a height).
void AppendSummaryLength(xCFStringHandler* text, double value);

// The application's length unit of summaries (points until the shell sets
// it from its preferences; 0 or less: points).
void SetSummaryLengthUnit(int32_t unit);
int32_t GetSummaryLengthUnit();

// Assigns the text to the summary field, making its string on first use.
void AssignSummary(xCFStringHandler** field, const xCFStringHandler& text);
