/*
 * Keeps a document's page settings, compares them and carries them to and from a block of keys in
 * the settings text. SetDefaults is the common base: the constructor, SetFormat and the reader all
 * start from it. The writer leaves out most values that equal the defaults, and the reader gets
 * them back by filling a fresh set-up, so the two must agree on the defaults. Width and height are
 * stored unturned, and the orientation is applied only when the size is asked for.
 */
#include "document/DocSetup.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "colour/ColorKeys.h"
#include "colour/ColorObj.h"
#include "document/SettingsText.h"
#include "document/StandardColors.h"
#include "foundation/FileReader.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "geometry/BoundsRect.h"

SPIRELLE_REGISTER_CLASS(XDocSetup)

namespace {

constexpr double kNumberTolerance = kNearlyEqualTolerance;

// The keys are a stored format shared by the writer and the reader; changing one makes blocks
// already written unreadable for that value.
constexpr const char* kBeginKey = "%DocSetupBegin";
constexpr const char* kEndKey = "%DocSetupEnd";
constexpr const char* kFormatNameKey = "%PageFormatNameUnicode:";
// Only the reader knows this key; the writer uses the Unicode one.
constexpr const char* kOldFormatNameKey = "%PageFormatName:";
constexpr const char* kPageColorPrefix = "%PageColor";
constexpr const char* kWidthKey = "%Width:";
constexpr const char* kHeightKey = "%Height:";
constexpr const char* kOrientationKey = "%Orientation:";
constexpr const char* kPreviewMarginsKey = "%PreviewMargins:";
constexpr const char* kGridSizeKey = "%GridSize:";
constexpr const char* kStrokeWeightKey = "%DefaultStrokeWeight:";
constexpr const char* kDescriptionKey = "%DescriptionUnicode:";

// A missing text equals an empty one.
bool TextsEqual(const xCFStringHandler* a, const xCFStringHandler* b) {
  const bool aEmpty = a == nullptr || a->IsEmpty();
  const bool bEmpty = b == nullptr || b->IsEmpty();
  // Only two texts with content reach IsEqualTo. An empty name against "A4" ends here as
  // different, two empty ones as equal.
  if (aEmpty || bEmpty) return aEmpty && bEmpty;
  return a->IsEqualTo(b);
}

bool NumbersDiffer(double a, double b) { return !IsWithinTolerance(a, b, kNumberTolerance); }

// Assigns the text into the slot, making it when missing.
void AssignText(xCFStringHandler*& slot, const xCFStringHandler* text) {
  // The slot is a reference, so a newly made object lands in the owner's field.
  if (slot == nullptr) slot = new xCFStringHandler();
  slot->Assign(text);
}

}  // namespace

XDocSetup::XDocSetup() { SetDefaults(); }

XDocSetup::~XDocSetup() {
  // The three objects belong to this set-up alone; CopyFrom therefore copies their contents and
  // never their pointers.
  delete itsFormatName;
  delete itsPageColor;
  delete itsDescription;
}

void XDocSetup::SetDefaults() {
  // An existing object is kept and refilled. It must be cleared first, since appending to a name
  // already set would give "A4A4".
  if (itsFormatName == nullptr) itsFormatName = new xCFStringHandler();
  itsFormatName->Clear();
  itsFormatName->AppendCString(kDefaultPageFormatName);
  if (itsPageColor == nullptr) itsPageColor = new xColorObj();
  SetStandardColorDefault(itsPageColor, kStandardPageColor);
  itsWidth = kDefaultPageWidth;
  itsHeight = kDefaultPageHeight;
  itsOrientation = 0;
  itsPreviewMargins = kDefaultPreviewMargins;
  itsGridSize = kDefaultGridSize;
  itsDefaultStrokeWeight = kDefaultStrokeWeight;
  if (itsDescription == nullptr) itsDescription = new xCFStringHandler();
  itsDescription->Clear();
}

void XDocSetup::CopyFrom(const XDocSetup* other) {
  if (other == nullptr || other == this) return;
  AssignText(itsFormatName, other->itsFormatName);
  // A missing colour is copied as missing, so code that uses itsPageColor has to allow for null
  // even though the constructor makes one.
  if (other->itsPageColor == nullptr) {
    delete itsPageColor;
    itsPageColor = nullptr;
  } else {
    if (itsPageColor == nullptr) itsPageColor = new xColorObj();
    itsPageColor->CopyFrom(other->itsPageColor);
  }
  itsWidth = other->itsWidth;
  itsHeight = other->itsHeight;
  itsOrientation = other->itsOrientation;
  itsPreviewMargins = other->itsPreviewMargins;
  itsGridSize = other->itsGridSize;
  itsDefaultStrokeWeight = other->itsDefaultStrokeWeight;
  AssignText(itsDescription, other->itsDescription);
}

bool XDocSetup::DiffersFrom(const XDocSetup* other, DocSetupDifference* flags) const {
  // Nothing to compare with counts as no difference.
  if (other == nullptr) return false;
  // Stands in for absent flags, so the code below can write without null tests.
  DocSetupDifference scratch;
  DocSetupDifference* out = flags != nullptr ? flags : &scratch;

  bool colourDiffers;
  // With at least one colour missing, they differ only when the other is present.
  if (itsPageColor == nullptr || other->itsPageColor == nullptr)
    colourDiffers = (itsPageColor == nullptr) != (other->itsPageColor == nullptr);
  else
    colourDiffers = !itsPageColor->IsEqual(other->itsPageColor, false);

  // The first difference ends the comparison: if both width and description differ, only the page
  // flag is set. Flags are never reset here, so the caller should pass a fresh structure.
  if (!TextsEqual(itsFormatName, other->itsFormatName) || colourDiffers || NumbersDiffer(itsWidth, other->itsWidth) ||
      NumbersDiffer(itsHeight, other->itsHeight) || itsOrientation != other->itsOrientation ||
      NumbersDiffer(itsPreviewMargins, other->itsPreviewMargins) || NumbersDiffer(itsGridSize, other->itsGridSize)) {
    out->page = 1;
    return true;
  }
  if (NumbersDiffer(itsDefaultStrokeWeight, other->itsDefaultStrokeWeight)) {
    out->strokeWeight = 1;
    return true;
  }
  if (!TextsEqual(itsDescription, other->itsDescription)) {
    out->description = 1;
    return true;
  }
  return false;
}

bool XDocSetup::DiffersFromPageSize(const xCFStringHandler* presetName, double presetWidth,
                                    double presetHeight) const {
  // Compares the stored size, before any turning. A width of 596 against a preset of 595.28 is
  // 0.72 apart and still matches, while 597.5 would not.
  return !TextsEqual(itsFormatName, presetName) || std::fabs(itsWidth - presetWidth) > 1 ||
         std::fabs(itsHeight - presetHeight) > 1;
}

bool XDocSetup::HasNamedFormat() const {
  if (itsFormatName == nullptr || itsFormatName->IsEmpty()) return false;
  xCFStringHandler custom;
  custom.AppendCString(kCustomPageFormatName);
  return !itsFormatName->IsEqualTo(&custom);
}

void XDocSetup::SetFormat(const char* name, int32_t orientation, double width, double height) {
  // Resets everything first, so the colour, margins, grid, stroke weight and description set
  // earlier are lost. SetFromPageSize keeps them.
  SetDefaults();
  // The defaults have just put in "A4"; without clearing, "A5" would become "A4A5". A null name
  // leaves the text empty.
  itsFormatName->Clear();
  if (name != nullptr) itsFormatName->AppendCString(name);
  itsWidth = width;
  itsHeight = height;
  if (orientation != -1) itsOrientation = orientation;
}

void XDocSetup::SetFromPageSize(const xCFStringHandler* presetName, double presetWidth, double presetHeight,
                                bool freeSize) {
  // A free size ignores the preset's name but still takes its width and height.
  if (freeSize) {
    if (itsFormatName == nullptr) itsFormatName = new xCFStringHandler();
    itsFormatName->Clear();
    itsFormatName->AppendCString(kCustomPageFormatName);
  } else {
    AssignText(itsFormatName, presetName);
  }
  itsWidth = presetWidth;
  itsHeight = presetHeight;
}

void XDocSetup::GetOrientedSize(double* width, double* height) const {
  // The fields themselves are not swapped: 596 by 842 with orientation 1 is returned as 842 by
  // 596, and setting the orientation back to 0 restores the first form.
  const bool turned = itsOrientation != 0;
  if (width != nullptr) *width = turned ? itsHeight : itsWidth;
  if (height != nullptr) *height = turned ? itsWidth : itsHeight;
}

void XDocSetup::GetPageRect(xBoundsRect* rect) const {
  if (rect == nullptr) return;
  double width = 0, height = 0;
  GetOrientedSize(&width, &height);
  *rect = xBoundsRect{0, 0, height, width};
}

// ---------------------------------------------------------------------------
// The settings block.

void WriteDocSetupBlock(XFileReader* reader, const XDocSetup* setup) {
  if (reader == nullptr || setup == nullptr) return;
  using namespace settings_text;
  WriteBeginKey(reader, kBeginKey);
  reader->WriteUnicodeKey(kFormatNameKey, setup->itsFormatName);
  if (setup->itsPageColor != nullptr) {
    // The same default colour a new set-up starts with, so colour keys left out here come back
    // unchanged when read.
    xColorObj reference;
    SetStandardColorDefault(&reference, kStandardPageColor);
    WriteColorKeys(reader, kPageColorPrefix, setup->itsPageColor, &reference, kSpotNameBothForms);
  }
  // Compared exactly, not within the tolerance, so even a tiny change is written. An omitted key
  // takes the reader's default, which means that altering a default constant also alters what
  // existing blocks mean.
  if (setup->itsWidth != kDefaultPageWidth) WriteNumberKey(reader, kWidthKey, setup->itsWidth);
  if (setup->itsHeight != kDefaultPageHeight) WriteNumberKey(reader, kHeightKey, setup->itsHeight);
  if (setup->itsOrientation != 0) WriteNumberKey(reader, kOrientationKey, setup->itsOrientation);
  if (setup->itsPreviewMargins != kDefaultPreviewMargins)
    WriteNumberKey(reader, kPreviewMarginsKey, setup->itsPreviewMargins);
  if (setup->itsGridSize != kDefaultGridSize) WriteNumberKey(reader, kGridSizeKey, setup->itsGridSize);
  if (setup->itsDefaultStrokeWeight != kDefaultStrokeWeight)
    WriteNumberKey(reader, kStrokeWeightKey, setup->itsDefaultStrokeWeight);
  reader->WriteUnicodeKey(kDescriptionKey, setup->itsDescription);
  WriteEndKey(reader, kEndKey);
}

int32_t ReadDocSetupBlock(XFileReader* reader, XDocSetup* setup, bool positioned) {
  if (reader == nullptr) return 1;
  if (!positioned && !settings_text::FindKey(reader, kBeginKey)) return 1;
  // Keys are gathered in a fresh set-up, so omitted ones hold defaults instead of the caller's
  // earlier values.
  auto read = std::make_unique<XDocSetup>();
  char token[XFileReader::kTokenLimit + 1];
  // A block cut short by the end of the data ends the loop as well, and what was read up to there
  // is still used.
  while (reader->ReadToken(token, 0) == 0 && std::strcmp(token, kEndKey) != 0) {
    if (std::strcmp(token, kFormatNameKey) == 0) {
      reader->ReadUnicodeValue(read->itsFormatName, 0);
    } else if (std::strcmp(token, kOldFormatNameKey) == 0) {
      reader->ReadValueToString(read->itsFormatName);
    } else if (ReadColorKey(reader, kPageColorPrefix, token, read->itsPageColor)) {
      // a page colour key
    } else if (std::strcmp(token, kWidthKey) == 0) {
      read->itsWidth = reader->ReadDouble(0);
    } else if (std::strcmp(token, kHeightKey) == 0) {
      read->itsHeight = reader->ReadDouble(0);
    } else if (std::strcmp(token, kOrientationKey) == 0) {
      read->itsOrientation = reader->ReadInt(0);
    } else if (std::strcmp(token, kPreviewMarginsKey) == 0) {
      read->itsPreviewMargins = reader->ReadDouble(0);
    } else if (std::strcmp(token, kGridSizeKey) == 0) {
      read->itsGridSize = reader->ReadDouble(0);
    } else if (std::strcmp(token, kStrokeWeightKey) == 0) {
      read->itsDefaultStrokeWeight = reader->ReadDouble(0);
    } else if (std::strcmp(token, kDescriptionKey) == 0) {
      reader->ReadUnicodeValue(read->itsDescription, 0);
    }
    // Any other token is skipped.
  }
  // Without a set-up the block is still read through, which moves the reader past it.
  if (setup != nullptr) setup->CopyFrom(read.get());
  return 0;
}
