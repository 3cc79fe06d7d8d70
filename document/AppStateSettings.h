#pragma once
// XAppStateSettings: what the application remembers of its dialogs, lists and
// colour windows between runs, stored as the "%SpirelleAppStateSettingsBegin"
// block of the preferences text. One record lives as long as the application
// (gAppStateSettings); documents read the current canvas tool, the last
// export format and the swatch and window settings of new documents from it.
//
// The record belongs to the application shell's settings; it lives here, at
// the document model, its lowest user.
#include <cstdint>

#include "foundation/ClassInfo.h"

class XFileReader;
class xCFStringHandler;
template <class T>
class CPtrArray;

// The version stamp every record carries; a record keeps its own whatever a
// block read into it says.
inline constexpr int32_t kAppStateVersionStamp = 20150316;

class XAppStateSettings {
  SPIRELLE_ROOT_CLASS_INFO

  // Creates nothing, then SetDefaults.
  XAppStateSettings();
  // Deletes the selected-set name and the collapsed list with its strings.
  virtual ~XAppStateSettings();
  XAppStateSettings(const XAppStateSettings&) = delete;
  XAppStateSettings& operator=(const XAppStateSettings&) = delete;

  // Every field to its default; the name and the list are made when missing
  // and emptied otherwise.
  virtual void SetDefaults();
  // None: SetDefaults. Otherwise every field but the version stamp; the name
  // as text and the collapsed names as copies.
  virtual void CopyFrom(const XAppStateSettings* other);

  // Fields, in order, named after their keys ("%CurrentGPaneTool:" is
  // CurrentGPaneTool); their defaults are in the block table of the .cpp.
  int32_t PrefVersion;
  int32_t AppPrefPanel;               // last tab of the preferences dialog, -1 none
  int32_t AppPrefs_TemplatesScale;
  int32_t AppPrefs_SwatchesViewType;
  int32_t CurrentGPaneTool;            // the canvas tool last chosen
  int32_t LastUsedDocExportFormat;
  int32_t PageSizeSortButton;
  int32_t PageSizeSortOrder;
  int32_t PageSizeNameButtonEndPos;
  int32_t PageSizeWidthButtonEndPos;
  int32_t StrokeSortButton;
  int32_t StrokeSortOrder;
  int32_t StrokeNameButtonEndPos;
  int32_t SpirelleControlDoResize;
  int32_t SpirelleControlShowInvisibles;
  int32_t UseTwoWindowsForDocs;
  int32_t NewDocumentDirector_TemplatesScale;
  int32_t NewDocumentDirector_TemplatesSwatchesViewType;
  int32_t NewDocumentDirector_TemplatesListOn;
  xCFStringHandler* itsSelectedTemplatesSet = nullptr;                 // owned
  CPtrArray<xCFStringHandler>* itsCollapsedTemplatesSets = nullptr;    // owned with its strings
  int32_t NewDocumentDirector_WindowWidth;
  int32_t NewDocumentDirector_WindowHeight;
  int32_t GradientMixerColorsListExpanded;
  int32_t GradientMixerColorsListShown;
  int32_t GradientMixerNameFieldShown;
  int32_t GradientMixerSwatchAutoUpdate;
  int32_t GradientMixerNameFieldActive;
  int32_t GradientMixerUsePercentsForPageGradients;
  int32_t GradientMixerDoPreviewInDocument;
  int32_t ColorMixerNameFieldShown;
  int32_t ColorMixerSwatchAutoUpdate;
  int32_t ColorMixerNameFieldActive;
};

// The application's record; made by the application object and null until
// then. Readers that find none take the record's defaults.
extern XAppStateSettings* gAppStateSettings;

// The block: "%PrefVersion:" always, then the selected-set name when not
// empty and one line per non-empty collapsed name, then the integer keys in
// field order, each when it differs from its default ("%LastUsedDocExportFormat:"
// and "%UseTwoWindowsForDocs:" always), then "%SpirelleAppStateSettingsEnd"
// and a CR.
void WriteAppStateBlock(XFileReader* reader, const XAppStateSettings* record);
// Unless positioned, searches for the block (1 at "%%EOF" or the end of the
// data). Reads into a record with the defaults until the end key or the end
// of the data, copies it into the record (when given; its version stamp
// stays) and answers 0. Every collapsed-set line with a name appends a copy,
// so repeated names are kept.
int32_t ReadAppStateBlock(XFileReader* reader, XAppStateSettings* record, bool positioned);
