/*
 * Keeps the application's remembered interface state and stores it as a keyed text block. One
 * table, kIntKeys, drives defaults, copying, writing and reading of the integer fields, while the
 * version stamp, the selected-set name and the collapsed-set list are handled by hand beside it.
 * Reading fills a temporary record and hands it over through CopyFrom once the block has ended.
 * Loading this code also installs a callback that answers from gAppStateSettings whether invisible
 * characters are shown.
 */
#include "document/AppStateSettings.h"

#include <cstring>
#include <memory>

#include "document/SettingsText.h"
#include "element_kinds/TextCommon.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

SPIRELLE_REGISTER_CLASS(XAppStateSettings)

XAppStateSettings* gAppStateSettings = nullptr;

namespace {

// Text previews show blanks and line ends as the application state says
// (the element inspector switches it).
const bool sInvisibleCharactersQuestion = [] {
  // The lambda looks at the global each time it is asked, so it can be installed before the record
  // exists; until then the answer is false.
  InstallShowInvisibleCharactersQuestion(
      [] { return gAppStateSettings != nullptr && gAppStateSettings->SpirelleControlShowInvisibles != 0; });
  return true;
}();

constexpr const char* kBeginKey = "%SpirelleAppStateSettingsBegin";
constexpr const char* kEndKey = "%SpirelleAppStateSettingsEnd";
constexpr const char* kVersionKey = "%PrefVersion:";
constexpr const char* kSelectedSetKey = "%NewDocumentDirector_TemplatesSetSelectedUnicode:";
constexpr const char* kCollapsedSetKey = "%NewDocumentDirector_CollapsedTemplatesSetNameUnicode:";

// The integer fields after the version stamp, in the order they are written.
struct IntKey {
  const char* key;
  // The integer fields have no initialisers in the class. One added without a row here would start
  // with an indeterminate value and be neither copied nor stored.
  int32_t XAppStateSettings::*field;
  int32_t defaultValue;
  bool always;  // written even with its default value
};

// The field name is also the key: AppPrefPanel gives "%AppPrefPanel:". Renaming a field cuts it
// off from values already stored.
#define APP_STATE_KEY(name, value, always) {"%" #name ":", &XAppStateSettings::name, value, always}
constexpr IntKey kIntKeys[] = {
    APP_STATE_KEY(AppPrefPanel, -1, false),
    APP_STATE_KEY(AppPrefs_TemplatesScale, 50, false),
    APP_STATE_KEY(AppPrefs_SwatchesViewType, 1, false),
    APP_STATE_KEY(CurrentGPaneTool, 1, false),
    APP_STATE_KEY(LastUsedDocExportFormat, 0, true),
    APP_STATE_KEY(PageSizeSortButton, 1, false),
    APP_STATE_KEY(PageSizeSortOrder, 0, false),
    APP_STATE_KEY(PageSizeNameButtonEndPos, -1, false),
    APP_STATE_KEY(PageSizeWidthButtonEndPos, -1, false),
    APP_STATE_KEY(StrokeSortButton, 2, false),
    APP_STATE_KEY(StrokeSortOrder, 0, false),
    APP_STATE_KEY(StrokeNameButtonEndPos, -1, false),
    APP_STATE_KEY(SpirelleControlDoResize, 1, false),
    APP_STATE_KEY(SpirelleControlShowInvisibles, 0, false),
    APP_STATE_KEY(UseTwoWindowsForDocs, 0, true),
    APP_STATE_KEY(NewDocumentDirector_TemplatesScale, 50, false),
    APP_STATE_KEY(NewDocumentDirector_TemplatesSwatchesViewType, 1, false),
    APP_STATE_KEY(NewDocumentDirector_TemplatesListOn, 1, false),
    APP_STATE_KEY(NewDocumentDirector_WindowWidth, 0, false),
    APP_STATE_KEY(NewDocumentDirector_WindowHeight, 0, false),
    APP_STATE_KEY(GradientMixerColorsListExpanded, 0, false),
    APP_STATE_KEY(GradientMixerColorsListShown, 0, false),
    APP_STATE_KEY(GradientMixerNameFieldShown, 0, false),
    APP_STATE_KEY(GradientMixerSwatchAutoUpdate, 0, false),
    APP_STATE_KEY(GradientMixerNameFieldActive, 0, false),
    APP_STATE_KEY(GradientMixerUsePercentsForPageGradients, 0, false),
    APP_STATE_KEY(GradientMixerDoPreviewInDocument, 0, false),
    APP_STATE_KEY(ColorMixerNameFieldShown, 0, false),
    APP_STATE_KEY(ColorMixerSwatchAutoUpdate, 0, false),
    APP_STATE_KEY(ColorMixerNameFieldActive, 0, false),
};
#undef APP_STATE_KEY

CPtrArray<xCFStringHandler>* NewStringList() { return new CPtrArray<xCFStringHandler>(10, true); }

}  // namespace

XAppStateSettings::XAppStateSettings() {
  (void)sInvisibleCharactersQuestion;
  // The name and list pointers are null at this point through their initialisers, which is how
  // SetDefaults knows to create them.
  SetDefaults();
}

XAppStateSettings::~XAppStateSettings() {
  delete itsSelectedTemplatesSet;
  // The strings are deleted while the list that leads to them still exists.
  if (itsCollapsedTemplatesSets != nullptr) itsCollapsedTemplatesSets->DeleteAll();
  delete itsCollapsedTemplatesSets;
}

void XAppStateSettings::SetDefaults() {
  PrefVersion = kAppStateVersionStamp;
  // PrefVersion has no row in the table, hence its own assignment above.
  for (const IntKey& k : kIntKeys) this->*k.field = k.defaultValue;
  // An existing name or list is emptied in place, so pointers to these objects held elsewhere stay
  // valid.
  if (itsSelectedTemplatesSet == nullptr)
    itsSelectedTemplatesSet = new xCFStringHandler();
  else
    itsSelectedTemplatesSet->Clear();
  if (itsCollapsedTemplatesSets == nullptr)
    itsCollapsedTemplatesSets = NewStringList();
  else
    itsCollapsedTemplatesSets->DeleteAll();
}

void XAppStateSettings::CopyFrom(const XAppStateSettings* other) {
  // A record copied onto itself is left as it is.
  if (other == this) return;
  if (other == nullptr) {
    SetDefaults();
    return;
  }
  // PrefVersion is not in the table, so the target keeps its own stamp.
  for (const IntKey& k : kIntKeys) this->*k.field = other->*k.field;
  if (itsSelectedTemplatesSet == nullptr) itsSelectedTemplatesSet = new xCFStringHandler();
  itsSelectedTemplatesSet->Assign(other->itsSelectedTemplatesSet);
  if (itsCollapsedTemplatesSets == nullptr) itsCollapsedTemplatesSets = NewStringList();
  CopyStringList(itsCollapsedTemplatesSets, other->itsCollapsedTemplatesSets);
}

void WriteAppStateBlock(XFileReader* reader, const XAppStateSettings* record) {
  if (reader == nullptr || record == nullptr) return;
  using namespace settings_text;
  // The parameter is called reader, but it is the output here. The order below is fixed for the
  // text alone; ReadAppStateBlock accepts the keys in any order.
  WriteBeginKey(reader, kBeginKey);
  WriteNumberKey(reader, kVersionKey, record->PrefVersion);
  reader->WriteUnicodeKey(kSelectedSetKey, record->itsSelectedTemplatesSet);
  if (record->itsCollapsedTemplatesSets != nullptr) {
    // WriteUnicodeKey writes nothing for an empty name.
    record->itsCollapsedTemplatesSets->ForEach(
        [&](xCFStringHandler* name) { reader->WriteUnicodeKey(kCollapsedSetKey, name); });
  }
  for (const IntKey& k : kIntKeys) {
    const int32_t value = record->*k.field;
    // A scale of 50 in AppPrefs_TemplatesScale is left out, while 75 is written.
    // LastUsedDocExportFormat is written even at 0, because its row sets always.
    if (k.always || value != k.defaultValue) WriteNumberKey(reader, k.key, value);
  }
  WriteEndKey(reader, kEndKey);
}

int32_t ReadAppStateBlock(XFileReader* reader, XAppStateSettings* record, bool positioned) {
  if (reader == nullptr) return 1;
  if (!positioned && !settings_text::FindKey(reader, kBeginKey)) return 1;
  // If a read throws, the temporary is freed and the caller's record keeps its former values,
  // since the copy comes last.
  auto read = std::make_unique<XAppStateSettings>();
  char token[XFileReader::kTokenLimit + 1];
  while (reader->ReadToken(token, 0) == 0 && std::strcmp(token, kEndKey) != 0) {
    if (std::strcmp(token, kVersionKey) == 0) {
      // The number has to be consumed, or it would come up as the next token. It reaches just the
      // temporary record, as CopyFrom leaves the version stamp out.
      read->PrefVersion = static_cast<int32_t>(reader->ReadLong());
      continue;
    }
    if (std::strcmp(token, kSelectedSetKey) == 0) {
      // Clearing first keeps text from an earlier line with this key out of the new value.
      read->itsSelectedTemplatesSet->Clear();
      reader->ReadUnicodeValue(read->itsSelectedTemplatesSet, 0);
      continue;
    }
    if (std::strcmp(token, kCollapsedSetKey) == 0) {
      auto name = std::make_unique<xCFStringHandler>();
      reader->ReadUnicodeValue(name.get(), 0);
      // release() passes the string to the list, which owns it from then on. An empty name stays
      // with the unique_ptr and is freed at the end of this pass.
      if (!name->IsEmpty()) read->itsCollapsedTemplatesSets->Append(name.release());
      continue;
    }
    for (const IntKey& k : kIntKeys) {
      if (std::strcmp(token, k.key) == 0) {
        // unique_ptr has no ->* operator, hence get(). When a key is repeated, the later value
        // replaces the earlier one.
        read.get()->*k.field = reader->ReadInt(0);
        break;
      }
    }
    // Any other token is skipped.
  }
  // Replaces the record's integers, name and list as a whole: a key missing from the block brings
  // its field back to the default, which matches the writer leaving defaults out. With a null
  // record the block is just read past.
  if (record != nullptr) record->CopyFrom(read.get());
  return 0;
}
