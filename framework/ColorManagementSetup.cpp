// The application's colour management: device spaces, the lists of profiles
// the system offers, and the working spaces and transforms built from the
// profiles the user chose.
#include "colour/ColorManagement.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "host/ColorProfile.h"

using host::ColorSpaceModel;
using host::PlatformColorSpace;

namespace {

// Source and target of each transform of the set, as indexes of its spaces
// (CMYK, RGB, Gray, Lab, display): per source the three other models in
// model order, then the display.
constexpr int kTransformEnds[16][2] = {
    {0, 1}, {0, 2}, {0, 3}, {0, 4},  //
    {1, 0}, {1, 2}, {1, 3}, {1, 4},  //
    {2, 0}, {2, 1}, {2, 3}, {2, 4},  //
    {3, 0}, {3, 1}, {3, 2}, {3, 4},
};
// Follows the same order as the chosen array in SetUpColorTransforms and the indexes in
// kTransformEnds, so the three change together. The display, index 4, is an RGB space like index 1
// but has an entry of its own.
constexpr ColorSpaceKind kSpaceKinds[5] = {kColorSpaceKindCMYK, kColorSpaceKindRGB, kColorSpaceKindGray,
                                           kColorSpaceKindLab, kColorSpaceKindRGB};

// The old list goes together with its profiles, so profile pointers taken from it earlier are
// invalid afterwards. The caller has to store the returned list in place of the old pointer.
CPtrArray<XColorSyncProfile>* RemakeList(CPtrArray<XColorSyncProfile>* list) {
  if (list != nullptr) {
    list->DeleteAll();
    delete list;
  }
  return new CPtrArray<XColorSyncProfile>(10, true);
}

// Takes the pointer by reference and leaves it null, so a second call on the same list does
// nothing.
void DeleteList(CPtrArray<XColorSyncProfile>*& list) {
  if (list == nullptr) return;
  list->DeleteAll();
  delete list;
  list = nullptr;
}

// Appends a profile holding the space unless its name is empty or taken.
void AppendUnlessNamed(CPtrArray<XColorSyncProfile>* list, XColorSyncProfile* profile) {
  // Takes ownership of the profile: it ends up in the list or is deleted, and the caller must not
  // touch it afterwards. The first profile with a given name wins.
  xCFStringHandler name;
  if (!profile->GetName(&name) || FindColorSyncProfileByName(&name, list) != nullptr) {
    delete profile;
    return;
  }
  list->Append(profile);
}

// The chosen profile of a model, or the generic one (whose name then
// becomes the chosen name).
const XColorSyncProfile* ChooseProfile(CPtrArray<XColorSyncProfile>* list, xCFStringHandler* chosen,
                                       XColorSyncProfile* generic) {
  // The result is borrowed, from the list or from the caller's generic profile, so both must
  // outlive its use. A profile found by name still has to pass ValidateColorSpace with 0.
  // Otherwise the chosen name is overwritten, and a later WriteColorSyncPrefs writes the generic
  // profile's name instead of the one that was not usable.
  XColorSyncProfile* found = FindColorSyncProfileByName(chosen, list);
  if (found != nullptr && found->ValidateColorSpace() == 0) return found;
  generic->GetName(chosen);
  return generic;
}

}  // namespace

// The lists must exist before SetUpColorTransforms, which looks the chosen names up in them. The
// set is published last, once its spaces and transforms are built.
void CApplication::InitColorManagement() {
  MakeDeviceColorSpaces();
  BuildColorSpaceList();
  SetUpColorTransforms();
  SetAppColorSpaceSet(&itsColorSpaceSet);
}

void CApplication::MakeDeviceColorSpaces() {
  itsDeviceRGBSpace = PlatformColorSpace::DeviceRGB();
  itsDeviceCMYKSpace = PlatformColorSpace::DeviceCMYK();
  itsDeviceGraySpace = PlatformColorSpace::DeviceGray();
}

// Points into the application's own optional value: null before MakeDeviceColorSpaces and after
// FreeColorManagement, so callers should not keep it beyond that.
const PlatformColorSpace* CApplication::GetDeviceRGBSpace() const {
  return itsDeviceRGBSpace ? &*itsDeviceRGBSpace : nullptr;
}

const PlatformColorSpace* CApplication::GetDeviceCMYKSpace() const {
  return itsDeviceCMYKSpace ? &*itsDeviceCMYKSpace : nullptr;
}

const PlatformColorSpace* CApplication::GetDeviceGraySpace() const {
  return itsDeviceGraySpace ? &*itsDeviceGraySpace : nullptr;
}

// Rebuilds the three lists from scratch. The choice is kept as names, not as profile pointers, and
// therefore survives a rebuild.
void CApplication::BuildColorSpaceList() {
  itsCMYKProfiles = RemakeList(itsCMYKProfiles);
  itsRGBProfiles = RemakeList(itsRGBProfiles);
  itsGrayProfiles = RemakeList(itsGrayProfiles);
  struct Model {
    ColorSpaceModel model;
    ColorSpaceKind kind;
    CPtrArray<XColorSyncProfile>* list;
  };
  const Model models[3] = {{ColorSpaceModel::kCMYK, kColorSpaceKindCMYK, itsCMYKProfiles},
                           {ColorSpaceModel::kRGB, kColorSpaceKindRGB, itsRGBProfiles},
                           {ColorSpaceModel::kGray, kColorSpaceKindGray, itsGrayProfiles}};
  for (const Model& m : models) {
    for (auto& profile : host::ListInstalledProfiles(m.model)) {
      const auto space = PlatformColorSpace::WithProfile(std::move(profile));
      auto* entry = new XColorSyncProfile;
      entry->SetColorSpace(&*space);
      AppendUnlessNamed(m.list, entry);
    }
    // The generic profile comes after the installed ones, so an installed profile of the same name
    // takes its place. Sorting waits until the list is complete.
    auto* generic = new XColorSyncProfile;
    generic->SetGenericSpace(m.kind);
    AppendUnlessNamed(m.list, generic);
    SortColorSyncProfiles(m.list);
  }
}

// Model codes are 1 CMYK, 2 RGB and 3 Gray. The list stays the application's, and the next
// BuildColorSpaceList deletes it, so fetch it again after each rebuild.
CPtrArray<XColorSyncProfile>* CApplication::GetColorProfileList(int32_t model) const {
  switch (model) {
    case 1:
      return itsCMYKProfiles;
    case 2:
      return itsRGBProfiles;
    case 3:
      return itsGrayProfiles;
    default:
      return nullptr;
  }
}

// Uses the same codes as GetColorProfileList. It hands out the application's own string, not a
// copy: a change to it takes effect at the next SetUpColorTransforms. Null until that method or
// ReadColorSyncPrefs has made the strings.
xCFStringHandler* CApplication::GetChosenProfileName(int32_t model) const {
  switch (model) {
    case 1:
      return itsChosenCMYKName;
    case 2:
      return itsChosenRGBName;
    case 3:
      return itsChosenGrayName;
    default:
      return nullptr;
  }
}

// With false the objects are emptied but stay allocated, so pointers to them remain valid and
// SetUpColorTransforms refills them. With true they are deleted and their slots nulled.
void CApplication::ReleaseColorTransforms(bool deleteObjects) {
  for (XColorSpace*& space : itsColorSpaceSet.spaces) {
    if (space == nullptr) continue;
    space->Clear();
    if (deleteObjects) {
      delete space;
      space = nullptr;
    }
  }
  for (XColorSyncTransform*& transform : itsColorSpaceSet.transforms) {
    if (transform == nullptr) continue;
    transform->Release();
    if (deleteObjects) {
      delete transform;
      transform = nullptr;
    }
  }
}

// Can be run again after a change of names or intent. The names may still be null here when no
// preferences were read; an empty string is then made for each.
void CApplication::SetUpColorTransforms() {
  ReleaseColorTransforms(false);
  if (itsChosenCMYKName == nullptr) itsChosenCMYKName = new xCFStringHandler;
  if (itsChosenRGBName == nullptr) itsChosenRGBName = new xCFStringHandler;
  if (itsChosenGrayName == nullptr) itsChosenGrayName = new xCFStringHandler;

  // The chosen array can point at these locals, so it is used only within this call.
  XColorSyncProfile lab, display, rgb, cmyk, gray;
  lab.SetGenericSpace(kColorSpaceKindLab);
  display.SetGenericSpace(kColorSpaceKindRGB);
  rgb.SetGenericSpace(kColorSpaceKindRGB);
  cmyk.SetGenericSpace(kColorSpaceKindCMYK);
  gray.SetGenericSpace(kColorSpaceKindGray);

  const XColorSyncProfile* chosen[5] = {
      ChooseProfile(itsCMYKProfiles, itsChosenCMYKName, &cmyk),
      ChooseProfile(itsRGBProfiles, itsChosenRGBName, &rgb),
      ChooseProfile(itsGrayProfiles, itsChosenGrayName, &gray),
      &lab,
      &display,
  };
  for (int i = 0; i < 5; ++i) {
    XColorSpace*& space = itsColorSpaceSet.spaces[i];
    if (space == nullptr) space = new XColorSpace(kSpaceKinds[i]);
    // A profile without a colour space leaves its slot as it was cleared at the start, or as newly
    // constructed.
    if (chosen[i]->HasColorSpace()) space->SetFromProfile(chosen[i]);
  }
  // Runs after the spaces are filled, since each transform is built from two of them. For example,
  // i = 5 reads {1, 2} and builds RGB to Gray.
  for (int i = 0; i < 16; ++i) {
    const XColorSpace* source = itsColorSpaceSet.spaces[kTransformEnds[i][0]];
    const XColorSpace* target = itsColorSpaceSet.spaces[kTransformEnds[i][1]];
    if (source == nullptr || target == nullptr) continue;
    XColorSyncTransform*& transform = itsColorSpaceSet.transforms[i];
    // An existing transform is rebuilt in place, which keeps pointers to it valid.
    if (transform == nullptr)
      transform = new XColorSyncTransform(source, target, itsRenderingIntent, false);
    else
      transform->Build(source, target, itsRenderingIntent, false);
  }
}

void CApplication::FreeColorManagement() {
  // Withdraws the set before its objects are deleted, so the global pointer does not lead to freed
  // spaces. A different set installed meanwhile is left alone.
  if (GetAppColorSpaceSet() == &itsColorSpaceSet) SetAppColorSpaceSet(nullptr);
  ReleaseColorTransforms(true);
  itsDeviceRGBSpace.reset();
  itsDeviceCMYKSpace.reset();
  itsDeviceGraySpace.reset();
  DeleteList(itsCMYKProfiles);
  DeleteList(itsRGBProfiles);
  DeleteList(itsGrayProfiles);
  delete itsChosenCMYKName;
  delete itsChosenRGBName;
  delete itsChosenGrayName;
  itsChosenCMYKName = itsChosenRGBName = itsChosenGrayName = nullptr;
}
