#pragma once
// XDocSetup: the page set-up of a document (format name, page colour, size in
// points, orientation, preview margins, grid, default stroke weight and a
// description). Documents, templates, the new-document dialog and the
// preferences hold set-ups; the preferences store the application's default
// one as the "%DocSetupBegin" block of the settings text.
//
// The record belongs to the application shell's settings; it lives here, at
// the document model, its lowest user, so that the document and the shell
// share it without the document reaching up to the shell.
#include <cstdint>

#include "foundation/ClassInfo.h"

class XFileReader;
class xCFStringHandler;
class xColorObj;
struct xBoundsRect;

// Defaults of a new set-up.
inline constexpr const char* kDefaultPageFormatName = "A4";
inline constexpr const char* kCustomPageFormatName = "custom";  // marks a free size
inline constexpr double kDefaultPageWidth = 596;
inline constexpr double kDefaultPageHeight = 842;
inline constexpr double kDefaultPreviewMargins = 72;
inline constexpr double kDefaultGridSize = 36;
inline constexpr double kDefaultStrokeWeight = 0.1;

// The flags DiffersFrom sets: page (format, colour, size, orientation,
// margins, grid), stroke weight, description.
struct DocSetupDifference {
  int32_t page = 0;
  int32_t strokeWeight = 0;
  int32_t description = 0;
};

class XDocSetup {
  SPIRELLE_ROOT_CLASS_INFO

  // Creates nothing, then SetDefaults.
  XDocSetup();
  // Deletes the name, the colour and the description.
  virtual ~XDocSetup();
  XDocSetup(const XDocSetup&) = delete;
  XDocSetup& operator=(const XDocSetup&) = delete;

  // Every field to its default; the name, colour and description objects are
  // made when missing.
  virtual void SetDefaults();
  // Every field of the other (texts copied, the colour through
  // xColorObj::CopyFrom); nothing for none.
  virtual void CopyFrom(const XDocSetup* other);
  // Compares in order and stops at the first difference: format name (exact;
  // a missing name equals an empty one), page colour (swatch names not
  // compared; a missing colour equals only a missing one), width, height,
  // orientation (exactly), preview margins and grid size (numbers within
  // 1e-10) set flags.page; then the stroke weight sets flags.strokeWeight;
  // then the description (exact) sets flags.description. True when a flag was
  // set; false, the flags untouched, when all are equal. flags may be null.
  virtual bool DiffersFrom(const XDocSetup* other, DocSetupDifference* flags) const;
  // A page-size preset given by its name and size: true when the format name
  // differs from the preset's (exact; missing equals empty) or the width or
  // height differs from the preset's by more than 1 point.
  virtual bool DiffersFromPageSize(const xCFStringHandler* presetName, double presetWidth,
                                   double presetHeight) const;
  // The format name exists, is not empty and is not "custom".
  virtual bool HasNamedFormat() const;
  // Defaults first; then the name (application text encoding), width and
  // height, and the orientation unless it is -1.
  virtual void SetFormat(const char* name, int32_t orientation, double width, double height);
  // The format name becomes "custom" with freeSize set, else a copy of the
  // preset's name; width and height from the preset; the rest stays.
  virtual void SetFromPageSize(const xCFStringHandler* presetName, double presetWidth, double presetHeight,
                               bool freeSize);
  // Width and height, swapped when the orientation is not 0; either output
  // may be null.
  virtual void GetOrientedSize(double* width, double* height) const;
  // Top 0, left 0, bottom the oriented height, right the oriented width.
  virtual void GetPageRect(xBoundsRect* rect) const;

  // Fields, in order.
  xCFStringHandler* itsFormatName = nullptr;  // owned
  xColorObj* itsPageColor = nullptr;          // owned
  double itsWidth = 0;                        // points
  double itsHeight = 0;
  int32_t itsOrientation = 0;  // 0 as given, any other value turned
  double itsPreviewMargins = 0;
  double itsGridSize = 0;
  double itsDefaultStrokeWeight = 0;
  xCFStringHandler* itsDescription = nullptr;  // owned
};

// The "%DocSetupBegin" block: only the keys whose values differ from a new
// set-up's (the page colour key by key against the default page colour; the
// format name whenever it is not empty), then "%DocSetupEnd" and a CR.
void WriteDocSetupBlock(XFileReader* reader, const XDocSetup* setup);
// Unless positioned (the caller has read "%DocSetupBegin"), searches for the
// block and answers 1 at "%%EOF" or the end of the data. Reads the keys into
// a new default set-up until "%DocSetupEnd" or the end of the data, copies it
// into the set-up (when given) and answers 0. The older key
// "%PageFormatName:" (a string in the application text encoding) is read
// into the format name.
int32_t ReadDocSetupBlock(XFileReader* reader, XDocSetup* setup, bool positioned);
