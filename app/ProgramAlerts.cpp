// The texts of the program's own alerts: every alert number the documents,
// the swatches and the palettes show is one row of a table of items of the
// alert list; numbers not in it are the framework's.
#include "app/XApp.h"
#include "foundation/StringHandler.h"

namespace {

constexpr int32_t kAlertTextList = 1103;

// The message is item message, or, for an alert about named things, item
// message, the first value, item afterFirst (and the second value and item
// afterSecond when given); the informative text is item informative (0:
// left as it is).
struct AlertTexts {
  int32_t alert;
  int32_t message;
  int32_t afterFirst;
  int32_t afterSecond;
  int32_t informative;
};

constexpr AlertTexts kAlertTexts[] = {
    {700, 3, 0, 0, 2},      // the operation could not be completed
    // An artwork or document that yields nothing to place. The design
    // leaves its informative text alone; an alert of one line cannot say
    // what the user can do, so it has one.
    {703, 1, 0, 0, 61},
    {704, 4, 0, 0, 5},      // a file that cannot be written (save or export)
    {705, 6, 0, 0, 28},     // a palette file that is missing or not a palette
    {706, 1, 0, 0, 7},      // not a native document
    {707, 1, 0, 0, 8},      // a version this program cannot read
    {708, 1, 0, 0, 9},      // a file that cannot be read now
    {709, 10, 0, 0, 11},    // the page cannot be rendered for a picture export
    {710, 57, 0, 0, 58},    // an export too large
    {711, 59, 0, 0, 60},    // PDF content over the format's limits
    {720, 12, 13, 0, 14},   // a swatch name in use
    {721, 15, 16, 17, 18},  // a dropped paint whose name another swatch has
    {722, 19, 20, 0, 21},   // a spot colour named after a process colour
    {723, 22, 0, 0, 23},    // a spot colour without a name
    {724, 24, 0, 0, 25},    // an existing file that cannot be replaced
    {725, 26, 0, 0, 27},    // a file that cannot be created
    {735, 29, 0, 0, 30},    // a damaged file
    {736, 31, 0, 0, 32},    // a palette already in the list
    {737, 49, 0, 0, 50},    // a template folder already in the list
    {738, 62, 0, 0, 63},    // a document whose end is missing, opened untitled
    {740, 37, 0, 0, 38},
    {741, 39, 0, 0, 40},
    {742, 41, 0, 0, 42},
    {743, 43, 0, 0, 44},
    {744, 45, 0, 0, 46},
    {750, 47, 0, 0, 48},
};

bool HasText(const xCFStringHandler* s) { return s != nullptr && !s->IsEmpty(); }

// "^1" in a text stands for the first value (the name of the file the alert
// is about); without one, the name and the quotes and blank before it are
// left out, so that the text still reads as a sentence.
void PutInFirstValue(xCFStringHandler* text, const xCFStringHandler* value) {
  if (HasText(value)) {
    text->ReplaceAll("^1", value->GetCFString(), false);
    return;
  }
  text->ReplaceAll(" \u201c^1\u201d", "", false);
  text->ReplaceAll("^1", "", false);
}

}  // namespace

void XApp::GetErrorMessageStrings(int16_t* kind, xCFStringHandler* message, xCFStringHandler* informative,
                                        int32_t alertId, const xCFStringHandler* value1,
                                        const xCFStringHandler* value2, const xCFStringHandler* value3) {
  for (const AlertTexts& row : kAlertTexts) {
    if (row.alert != alertId) continue;
    if (kind != nullptr) *kind = 0;
    if (message != nullptr) {
      message->SetResString(kAlertTextList, row.message);
      if (row.afterFirst != 0) {
        if (HasText(value1)) message->Append(value1);
        message->AppendResString(kAlertTextList, row.afterFirst);
        if (row.afterSecond != 0) {
          if (HasText(value2)) message->Append(value2);
          message->AppendResString(kAlertTextList, row.afterSecond);
        }
      } else {
        PutInFirstValue(message, value1);
      }
    }
    if (informative != nullptr && row.informative != 0) {
      informative->SetResString(kAlertTextList, row.informative);
      PutInFirstValue(informative, row.afterFirst != 0 ? nullptr : value1);
    }
    return;
  }
  CApplication::GetErrorMessageStrings(kind, message, informative, alertId, value1, value2, value3);
}
