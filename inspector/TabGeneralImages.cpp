// The General tab's raster images (placed images, image groups and image
// merges): their three layouts, the field states that follow the image's
// file, key object and automatic modes, and their values shown and applied.
// The image corrector, when it is installed, shows the image's curve while
// the tab shows the image and writes its edited curve back on an apply.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "elements/Element.h"
#include "framework/Document.h"
#include "framework/FolderInfo.h"
#include "framework/OpenFileType.h"
#include "images/ImageCommon.h"
#include "images/PlacedImage.h"
#include "inspector/ComputedPopups.h"
#include "inspector/ElemDialoging.h"
#include "inspector/ImageWellPane.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "inspector/ToolWindowLinks.h"
#include "platform/ThumbnailImage.h"
#include "colour/SwatchWidgets.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

namespace {

constexpr int32_t kGeneralTitles = 2403;
// Width and height of an image stay within this.
constexpr double kImageSizeLimit = 16384;
constexpr double kResolutionLimit = 3600;
// What the fields show while no image is shown.
constexpr double kNoImageTransparency = 100;
constexpr double kNoImageResolution = 150;
// The image rows' symbols; the room left of the value column for its
// widest label.
constexpr int32_t kImageSymbolSize = 16;
constexpr int32_t kImageLabelRoom = 70;

// The image command button 2: its icons and help texts by the state of the
// placed file (unchanged, modified since read, cannot be opened, no file or
// a kind that is not read).
constexpr int32_t kFileIcon = 814;
constexpr int32_t kNoFileIcon = 815;
constexpr int32_t kUnopenableIcon = 2997;
constexpr int32_t kFileUnchangedHelp = 85;
constexpr int32_t kFileModifiedHelp = 78;
constexpr int32_t kFileUnopenableHelp = 134;
constexpr int32_t kNoFileHelp = 86;

// CanReadFile: the file opens and is of a kind the program reads; it exists
// but cannot be opened.
constexpr int32_t kFileReadable = 1;
constexpr int32_t kFileUnopenable = -1;

// The automatic filling pop-up's items: up or down, back to front or the
// reverse, both directions, the zero level left out.
constexpr int32_t kFillUpItem = 40202;
constexpr int32_t kFillDownItem = 40203;
constexpr int32_t kFillBothItem = 40204;
constexpr int32_t kFillZeroItem = 40205;
constexpr int32_t kFillBackToFrontItem = 40206;
constexpr int32_t kFillFrontToBackItem = 40207;

// The transparency field shows per cents of the stored fraction: a stored
// value counts as unedited while field x 0.01 stays within this relative
// distance of it (0.35 comes back as 0.35000000000000003).
constexpr double kFractionTolerance = 1e-12;

void HideAll(std::initializer_list<CPane*> panes) {
  for (CPane* p : panes) p->Hide();
}
void ShowAll(std::initializer_list<CPane*> panes) {
  for (CPane* p : panes) p->Show();
}

// Locked: disabled, drawn as enabled, with the dashed frame; free: enabled
// without it.
void Lock(XLiveText* field) {
  field->SetEnabled(false);
  field->SetDrawsEnabled(1);
  field->SetDashedFrame(true);
}
void Free(XLiveText* field) {
  field->SetEnabled(true);
  field->SetDashedFrame(false);
}
void LockOrFree(XLiveText* field, bool locked) {
  if (locked) Lock(field);
  else Free(field);
}

double Read(XLiveText* f) { return f->GetValue(nullptr); }

bool Differs(double stored, double value) { return std::isnan(stored) || std::isnan(value) || stored != value; }
bool Write(double* stored, double value) {
  if (!Differs(*stored, value)) return false;
  *stored = value;
  return true;
}
bool Write(int32_t* stored, int32_t value) {
  if (*stored == value) return false;
  *stored = value;
  return true;
}
bool WriteFraction(double* stored, double value) {
  const double scale = std::max(std::fabs(*stored), std::fabs(value));
  if (!std::isnan(*stored) && !std::isnan(value) && std::fabs(value - *stored) <= kFractionTolerance * scale)
    return false;
  *stored = value;
  return true;
}

XImageCommon* AsImage(XElement* e) { return IsKindOf<XImageCommon>(e) ? static_cast<XImageCommon*>(e) : nullptr; }
XImage* AsPlacedImage(XElement* e) {
  return e != nullptr && e->IsPlacedImage() && IsKindOf<XImage>(e) ? static_cast<XImage*>(e) : nullptr;
}

// The element the inspector has under inspection (not its working copy).
XElement* InspectedElementOf(CBureaucrat* supervisor) {
  auto* inspector = dynamic_cast<XElemDialoging*>(supervisor);
  return inspector != nullptr ? inspector->GetInspectedElement() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The layouts

void XTabGeneral::ArrangeImageRows(int32_t layout) {
  const double l = kImageSizeLimit;
  XElement* e = GetElement();
  const bool placed = layout == kImageLayoutPlaced;
  itsBaseKindPopup->Hide();
  CPane* centreXPopup = placed ? nullptr : itsCenterXModePopup;
  CPane* centreYPopup = placed ? nullptr : itsCenterYModePopup;
  const RowSpec rows[] = {
      {1, itsWidthLabel, 2, itsWidthText, nullptr, 3, true, 0, l, itsWidthModePopup, true},
      {2, itsHeightLabel, 23, itsHeightText, itsWidthText, 24, true, 0, l, itsHeightModePopup, true},
      {3, itsRotationGradLabel, 0, itsRotationGradText, itsHeightText, 0, false, 0, 0, itsRotationGradPopup, true},
      {4, itsCenterXLabel, 27, itsCenterXText, itsRotationGradText, 28, false, 0, 0, centreXPopup, true},
      {5, itsCenterYLabel, 29, itsCenterYText, itsCenterXText, 30, false, 0, 0, centreYPopup, true},
  };
  ShowRows(rows);
  itsHeightLinkPopup->Hide();
  auto lockIf = [](XLiveText* f, bool locked) {
    if (locked) Lock(f);
    else f->SetDashedFrame(false);
  };
  lockIf(itsWidthText, e != nullptr && e->IsOriginalWidth != 0);
  lockIf(itsHeightText, e != nullptr && e->IsOriginalHeight != 0);
  if (placed) {
    HideAll({itsCenterXModePopup, itsCenterYModePopup});
    lockIf(itsCenterXText, false);
    lockIf(itsCenterYText, false);
  } else {
    lockIf(itsCenterXText, e != nullptr && e->IsOriginalCenterX != 0);
    lockIf(itsCenterYText, e != nullptr && e->IsOriginalCenterY != 0);
  }

  PlaceImageRows(layout);
  CPtrArray<CView>* views = GetSubviews();
  auto chain = [views](CPane* field, CPane* after) {
    if (views != nullptr) views->MoveItemAfter(field, after);
  };
  // 1. Transparency: only for an image inside a merge.
  XElement* inspected = itsResolutionPopup->itsDocElement;
  const bool inMerge = inspected != nullptr && inspected->IsInsideImageMerge();
  if (inMerge) {
    ShowAll({itsTransparencyPopup, itsTransparencyText, itsTransparencyIcon});
    itsTransparencyLabel->Hide();
    chain(itsTransparencyText, itsCenterYText);
  } else {
    HideAll({itsTransparencyLabel, itsTransparencyIcon, itsTransparencyText, itsTransparencyPopup});
  }
  // 2. Resolution, 3. levels.
  ShowAll({itsResolutionPopup, itsResolutionText, itsResolutionIcon});
  chain(itsResolutionText, inMerge ? static_cast<CPane*>(itsTransparencyText) : itsCenterYText);
  itsResolutionLabel->Hide();
  ShowAll({itsLevelsPopup, itsLevelsText, itsLevelsIcon});
  chain(itsLevelsText, itsResolutionText);
  itsLevelsLabel->Hide();
  // 4. What the kind of the layout adds.
  const bool ownKind = e != nullptr && (placed                             ? e->IsPlacedImage()
                                        : layout == kImageLayoutGroup ? e->IsImageGroup()
                                                                          : e->IsImageMerge());
  if (ownKind) {
    if (XImage* image = placed ? AsPlacedImage(e) : nullptr; image != nullptr && image->CanReadFile() == kFileReadable)
      PlaceImageCommandButtons(!image->IsFileUnchanged());
    const bool raster = e->IsRasterImage();
    for (CPane* p : {static_cast<CPane*>(itsBrightnessLabel), static_cast<CPane*>(itsBrightnessIcon),
                     static_cast<CPane*>(itsBrightnessText), static_cast<CPane*>(itsBrightnessPopup),
                     static_cast<CPane*>(itsContrastLabel), static_cast<CPane*>(itsContrastIcon),
                     static_cast<CPane*>(itsContrastText), static_cast<CPane*>(itsContrastAutoText),
                     static_cast<CPane*>(itsContrastPopup)})
      p->SetEnabled(raster);
  }
  // 5. Sample, 6. brightness, 7. contrast: the tab order runs levels,
  // brightness, sample size, contrast.
  ShowAll({itsSampleTypePopup, itsSampleSizeText, itsSampleIcon});
  chain(itsSampleSizeText, itsBrightnessText);
  itsSampleSizeLabel->Hide();
  ShowAll({itsBrightnessPopup, itsBrightnessText, itsBrightnessIcon});
  chain(itsBrightnessText, itsLevelsText);
  itsBrightnessLabel->Hide();
  ShowAll({itsContrastPopup, itsContrastText, itsContrastIcon});
  chain(itsContrastText, itsSampleSizeText);
  if (itsContrastPopup->itsAutomatic != 0) {
    itsContrastText->Hide();
    itsContrastAutoText->Show();
  } else {
    itsContrastText->Show();
    itsContrastAutoText->Hide();
  }
  itsContrastLabel->Hide();
  // 8. The thumbnail and the replace button of a placed image.
  if (placed) ShowAll({itsImagePicture, itsImageCommandButton1});
  // 9. The corrector takes edits again.
  if (inspector::ImageCorrectorLink* corrector = inspector::GetImageCorrectorLink()) corrector->EnableEditing();
  // 10.
  UpdateImageFieldStates();
  // 11. What no image uses, then the layout's own buttons.
  HideAll({itsCurveKindPopup, itsCurveKindPopup2, itsRotationGradPopup2, itsFreqText, itsFreqLabel, itsFreqLabel2,
           itsFreqPopup, itsRatioText, itsRatioLabel, itsRatioPopup, itsLineDefinedAsLabel, itsLineDefinedAsPopup,
           itsDirectionLabel, itsForwardButton, itsReversedButton});
  if (!placed) HideAll({itsImagePicture, itsImageCommandButton1, itsImageCommandButton2});
  if (layout == kImageLayoutGroup) ShowAll({itsAutoFillCheck, itsAutoFillPopup, itsImageOptionCheck});
  else HideAll({itsAutoFillCheck, itsAutoFillPopup, itsImageOptionCheck});
  itsImageCommandButton3->Show();
  // 12.
  HideCurveControls();
  HideEndPointControls();
  HidePathRangeControls();
  HideRadiusControls();
  HideCornerControls();
  HideRangeControls(true, true, true, true);
  HideCutControls();
  HideGroupControls();
  HideTextControls();
  HideLineSetControls();
  HideRefractionFontControls();
  HideScreenControls();
}

void XTabGeneral::PlaceImageRows(int32_t layout) {
  // The size rows fill the value column's rows 1 to 5 and the thumbnail
  // the left column's rows 1 to 3: the image rows take the rest, each with
  // its symbol before its field and its preset pop-up after it, so that no
  // two controls overlap in the seven rows the window shows. A group has no
  // thumbnail: its automatic filling stands in the left column's top rows.
  const int32_t cs = itsControlSize;
  const int32_t gap = GetSmallGapH(cs);
  const int32_t symbolLeft = GetPaneMarginH(cs);
  const int32_t leftField = symbolLeft + kImageSymbolSize + gap + GetLabelFieldGap(cs);
  auto place = [&](CPane* symbol, XLiveText* field, XLiveText* stand, CPane* popup, int32_t row, bool left) {
    const int32_t top = itsRowTops[row - 1];
    const int32_t fieldLeft = left ? leftField : itsFieldLeft;
    field->PlaceWithButton(fieldLeft, top, true);
    if (stand != nullptr) stand->PlaceWithButton(fieldLeft, top, true);
    symbol->MoveTo(fieldLeft - gap - GetLabelFieldGap(cs) - kImageSymbolSize,
                   top + (field->GetHeight() - kImageSymbolSize) / 2, true);
    popup->MoveTo(left ? fieldLeft + field->GetWidth() + gap : itsPopupLeft, top + itsPopupTop, true);
  };
  place(itsResolutionIcon, itsResolutionText, nullptr, itsResolutionPopup, 4, true);
  place(itsLevelsIcon, itsLevelsText, nullptr, itsLevelsPopup, 5, true);
  place(itsBrightnessIcon, itsBrightnessText, nullptr, itsBrightnessPopup, 6, true);
  place(itsContrastIcon, itsContrastText, itsContrastAutoText, itsContrastPopup, 7, true);
  place(itsSampleIcon, itsSampleSizeText, nullptr, itsSampleTypePopup, 6, false);
  place(itsTransparencyIcon, itsTransparencyText, nullptr, itsTransparencyPopup, 7, false);
  int32_t buttonLeft = 0, buttonTop = 0, thumbLeft = 0, thumbTop = 0;
  itsImageCommandButton1->GetPosition(&buttonLeft, &buttonTop);
  itsImagePicture->GetPosition(&thumbLeft, &thumbTop);
  XIconTextButton* button3 = itsImageCommandButton3;
  if (layout == kImageLayoutGroup) {
    // The filling pop-up leaves room for button 3 before the size labels.
    const int32_t room = itsLabelLeft - kImageLabelRoom - symbolLeft - button3->GetWidth() - gap;
    itsAutoFillCheck->MoveTo(symbolLeft, itsRowTops[0], true);
    itsAutoFillPopup->SetSize(std::min(itsAutoFillPopup->GetWidth(), room), itsAutoFillPopup->GetHeight());
    itsAutoFillPopup->MoveTo(symbolLeft, itsRowTops[1], true);
    itsImageOptionCheck->MoveTo(symbolLeft, itsRowTops[2], true);
    button3->MoveTo(symbolLeft + itsAutoFillPopup->GetWidth() + gap, itsRowTops[1] - 1, true);
  } else if (layout == kImageLayoutMerge) {
    // No thumbnail: button 3 in its place.
    button3->MoveTo(thumbLeft, thumbTop + 1, true);
  } else {
    // Beside buttons 1 and 2, at the thumbnail's top.
    button3->MoveTo(buttonLeft + itsImageCommandButton1->GetWidth() + gap, thumbTop + 1, true);
  }
}

void XTabGeneral::PlaceImageCommandButtons(bool fileModified) {
  itsImageCommandButton2->SetEnabled(fileModified);
  // The dark look keeps both buttons where the constructor put them.
  if (itsImageRowShift == 0) return;
  if (fileModified) {
    itsImageCommandButton2->Show();
    itsImageCommandButton1->MoveTo(itsImageButtonsLeft, itsImageButtonsTop, true);
    itsImageCommandButton2->MoveTo(itsImageButtonsLeft, itsImageButtonsBottom, true);
  } else {
    // One button, centred beside the thumbnail.
    itsImageCommandButton2->Hide();
    itsImageCommandButton1->MoveTo(itsImageButtonsLeft, itsImageButtonsGap, true);
  }
}

void XTabGeneral::ArrangeImage() { ArrangeImageRows(kImageLayoutPlaced); }
void XTabGeneral::ArrangeImageGroup() { ArrangeImageRows(kImageLayoutGroup); }
void XTabGeneral::ArrangeImageMerge() { ArrangeImageRows(kImageLayoutMerge); }

void XTabGeneral::UpdateImageFieldStates() {
  XImageCommon* image = AsImage(GetElement());
  if (image == nullptr) return;
  if (image->IsPlacedImage()) {
    XImage* placed = AsPlacedImage(image);
    const bool readable = placed != nullptr && placed->CanReadFile() == kFileReadable;
    LockOrFree(itsResolutionText, !readable);
    itsResolutionPopup->SetEnabled(readable);
    LockOrFree(itsLevelsText, image->AutoLevels == kAutoLevelsDetected);
    return;
  }
  itsResolutionPopup->SetEnabled(true);
  int32_t useKey = 0;
  double keyResolution = 0;
  LockOrFree(itsResolutionText, image->GetKeyObjectResolution(&useKey, &keyResolution) && useKey != 0);
  const bool autoFill = image->DoAutoFill == 1;
  itsAutoFillPopup->SetEnabled(autoFill);
  itsImageOptionCheck->SetEnabled(!autoFill);
  int32_t fromKey = 0, keyLevels = 0;
  const bool keyed = image->GetKeyObjectLevels(&fromKey, &keyLevels, nullptr) && fromKey != 0;
  LockOrFree(itsLevelsText, keyed || image->AutoLevels == kAutoLevelsDetected);
}

// ---------------------------------------------------------------------------
// Showing

void XTabGeneral::ShowImageValues(XElement* element) {
  inspector::ImageCorrectorLink* corrector = inspector::GetImageCorrectorLink();
  XImageCommon* image = AsImage(element);
  if (image == nullptr) {
    if (corrector != nullptr) corrector->ShowElementCorrection(nullptr);
    itsTransparencyText->SetValue(true, kNoImageTransparency);
    itsResolutionText->SetValue(true, kNoImageResolution);
    itsResolutionText->SetRange(0, 0, 0, kResolutionLimit);
    for (XLiveText* f : {itsLevelsText, itsSampleSizeText, itsBrightnessText, itsContrastText}) f->SetValue(true, 0);
    itsResolutionPopup->itsDocElement = nullptr;
    itsResolutionPopup->itsImage = nullptr;
    itsLevelsPopup->itsDocElement = nullptr;
    itsLevelsPopup->itsImage = nullptr;
    itsImagePicture->SetImage(host::Image());
    itsImagePicture->SetFileRecord(nullptr);
    itsImagePicture->SetDropReceiver(nullptr);
    itsAutoFillCheck->SetValue(0);
    itsImageOptionCheck->SetValue(0);
    itsAutoFillPopup->SelectItemByCommand(itsAutoFillPopup->FindMenuCommand(kFillUpItem) ? kFillUpItem
                                                                                          : kFillBackToFrontItem);
    return;
  }
  XElement* inspected = InspectedElementOf(GetSupervisor());
  // 1. The corrector shows the image's curve.
  if (corrector != nullptr) corrector->ShowElementCorrection(image);
  // 2. Transparency and blend mode.
  itsTransparencyText->SetValue(true, image->TransparencyValue * 100);
  itsTransparencyPopup->itsBlendMode = image->BlendMode;
  // 3. Resolution.
  itsResolutionText->SetValue(true, image->Resolution);
  itsResolutionText->SetRange(0, 0, 0, kResolutionLimit);
  itsResolutionPopup->itsDocElement = inspected;
  itsResolutionPopup->itsImage = image;
  // 4. Levels: a merge's key object's, the counted gray steps or the typed
  // count.
  double levels = image->Levels;
  if (image->AutoLevels == kAutoLevelsKeyObject) {
    int32_t fromKey = 0, keyLevels = 0;
    if (XImageCommon* own = AsImage(inspected); own != nullptr && own->IsImageMerge() &&
                                                 own->GetKeyObjectLevels(&fromKey, &keyLevels, nullptr) &&
                                                 fromKey != 0)
      levels = keyLevels;
  } else if (image->AutoLevels == kAutoLevelsDetected) {
    levels = image->CountGraySteps();
  }
  itsLevelsText->SetValue(true, levels);
  itsLevelsPopup->itsDocElement = inspected;
  itsLevelsPopup->itsImage = image;
  itsLevelsPopup->itsChanged = 0;
  // 5. Sample, brightness, contrast.
  itsSampleSizeText->SetValue(true, image->SampleSize);
  itsSampleTypePopup->itsSampleType = image->SampleType;
  itsBrightnessText->SetValue(true, image->Brightness);
  itsContrastText->SetValue(true, image->Contrast);
  itsContrastPopup->itsAutomatic = image->AutoContrast;
  // 6. The thumbnail: the element's preview (the well keeps its own
  // reference), or none.
  const XThumbnailCGImage* preview = image->PreviewImage;
  itsImagePicture->SetImage(preview != nullptr && preview->HasImage() ? preview->CopyImage(nullptr) : host::Image());
  if (XImage* placed = AsPlacedImage(image)) {
    // 7. A placed image: a file dropped on the well replaces its file; the
    // second button tells the file's state.
    itsImagePicture->SetDropReceiver(dynamic_cast<XFileReceiver*>(itsInspectedDocument));
    itsImagePicture->SetFileRecord(placed->imageFile);
    const int32_t state = placed->CanReadFile();
    int32_t icon = kNoFileIcon, help = kNoFileHelp;
    if (state == kFileReadable) {
      icon = kFileIcon;
      help = placed->IsFileUnchanged() ? kFileUnchangedHelp : kFileModifiedHelp;
    } else if (state == kFileUnopenable) {
      icon = kUnopenableIcon;
      help = kFileUnopenableHelp;
    }
    itsImageCommandButton2->SetIcons(icon, 0, 0, 0);
    itsImageCommandButton2->SetHelpTextFromResource(kGeneralTitles, help);
    itsAutoFillCheck->SetValue(0);
    itsImageOptionCheck->SetValue(image->DoAntiAlias != 0 ? 1 : 0);
    itsAutoFillPopup->SelectItemByCommand(itsAutoFillPopup->FindMenuCommand(kFillUpItem) ? kFillUpItem
                                                                                          : kFillBackToFrontItem);
  } else {
    // 8. A group or merge: no file; its automatic filling.
    itsImagePicture->SetDropReceiver(nullptr);
    itsImagePicture->SetFileRecord(nullptr);
    const bool autoFill = image->DoAutoFill == 1;
    itsAutoFillCheck->SetValue(autoFill ? 1 : 0);
    itsImageOptionCheck->SetValue(image->DoAutoFill == 0 && image->DoAntiAlias != 0 ? 1 : 0);
    XNoTitlePopupPane* fill = itsAutoFillPopup;
    fill->UncheckAllItems();
    const bool hasUp = fill->FindMenuCommand(kFillUpItem), hasBack = fill->FindMenuCommand(kFillBackToFrontItem);
    const int32_t order = image->AutoFillPathsBackToFront != 0 ? kFillBackToFrontItem : kFillFrontToBackItem;
    if (hasUp) {
      fill->SelectItemByCommand(image->AutoFillInUpDirection != 0 ? kFillUpItem : kFillDownItem);
      if (hasBack) fill->CheckMenuCommand(order);
    } else if (hasBack) {
      fill->SelectItemByCommand(order);
    }
    if (fill->FindMenuCommand(kFillBothItem) && image->AutoFillBothDirections != 0)
      fill->CheckMenuCommand(kFillBothItem);
    if (fill->FindMenuCommand(kFillZeroItem) && image->AutoFillZeroLevel == 0) fill->CheckMenuCommand(kFillZeroItem);
  }
  if (corrector != nullptr) corrector->EndShowing(image);
}

// ---------------------------------------------------------------------------
// Applying

bool XTabGeneral::ApplyImageValues(XElement* element) {
  XImageCommon* image = AsImage(element);
  if (image == nullptr) return false;
  bool changed = false;
  // 1. The corrector's curve.
  bool correctionChanged = false;
  if (inspector::ImageCorrectorLink* corrector = inspector::GetImageCorrectorLink())
    correctionChanged = corrector->CollectCorrection(image);
  changed |= correctionChanged;
  // 2.
  changed |= WriteFraction(&image->TransparencyValue, Read(itsTransparencyText) * 0.01);
  changed |= Write(&image->BlendMode, itsTransparencyPopup->itsBlendMode);
  // 3. Resolution: locked while it follows the key object.
  int32_t useKey = 0;
  double keyResolution = 0;
  if (image->GetKeyObjectResolution(&useKey, &keyResolution) && image->ResolutionUseKeyObject != 0) {
    Lock(itsResolutionText);
  } else {
    if (itsResolutionPopup->IsEnabled()) itsResolutionText->SetEnabled(true);
    itsResolutionText->SetDashedFrame(false);
  }
  const bool resolutionChanged = Write(&image->Resolution, Read(itsResolutionText));
  changed |= resolutionChanged;
  // 4. Levels.
  int32_t fromKey = 0, keyLevels = 0;
  const bool keyed = image->GetKeyObjectLevels(&fromKey, &keyLevels, nullptr);
  // A locked field shows a count the image derives (its gray steps or its
  // key object's levels): it is not the user's, and is not written back.
  const bool derivedLevels =
      (keyed && image->AutoLevels == kAutoLevelsKeyObject) || image->AutoLevels == kAutoLevelsDetected;
  if (derivedLevels) {
    Lock(itsLevelsText);
  } else {
    if (itsLevelsPopup->IsEnabled()) itsLevelsText->SetEnabled(true);
    itsLevelsText->SetDashedFrame(false);
  }
  bool levelsChanged = false;
  if (itsLevelsPopup->itsChanged != 0) {
    itsLevelsPopup->itsChanged = 0;
    levelsChanged = true;
  }
  const double typedLevels = std::trunc(Read(itsLevelsText));
  if (!derivedLevels && Write(&image->Levels, std::isfinite(typedLevels) ? int32_t(std::clamp(typedLevels, -2147483648.0, 2147483647.0))
                                                       : image->Levels)) {
    levelsChanged = true;
    changed = true;
  }
  // 5.
  changed |= Write(&image->SampleSize, Read(itsSampleSizeText));
  changed |= Write(&image->SampleType, itsSampleTypePopup->itsSampleType);
  // 6. The tone.
  bool toneChanged = Write(&image->Brightness, Read(itsBrightnessText));
  toneChanged |= Write(&image->AutoContrast, itsContrastPopup->itsAutomatic == 1 ? 1 : 0);
  toneChanged |= Write(&image->Contrast, Read(itsContrastText));
  changed |= toneChanged;
  // 7. Automatic filling, for groups and merges only.
  if (!image->IsPlacedImage()) {
    if (Write(&image->DoAutoFill, itsAutoFillCheck->GetValue() != 0 ? 1 : 0)) {
      changed = true;
      itsAutoFillPopup->SetEnabled(image->DoAutoFill == 1);
      itsImageOptionCheck->SetEnabled(image->DoAutoFill != 1);
    }
    if (image->DoAutoFill == 0) changed |= Write(&image->DoAntiAlias, itsImageOptionCheck->GetValue() != 0 ? 1 : 0);
    XNoTitlePopupPane* fill = itsAutoFillPopup;
    if (fill->FindMenuCommand(kFillUpItem))
      changed |= Write(&image->AutoFillInUpDirection, fill->IsMenuCommandChecked(kFillUpItem) ? 1 : 0);
    if (fill->FindMenuCommand(kFillBackToFrontItem))
      changed |= Write(&image->AutoFillPathsBackToFront, fill->IsMenuCommandChecked(kFillBackToFrontItem) ? 1 : 0);
    if (fill->FindMenuCommand(kFillBothItem))
      changed |= Write(&image->AutoFillBothDirections, fill->IsMenuCommandChecked(kFillBothItem) ? 1 : 0);
    if (fill->FindMenuCommand(kFillZeroItem))
      changed |= Write(&image->AutoFillZeroLevel, fill->IsMenuCommandChecked(kFillZeroItem) ? 0 : 1);
    levelsChanged = levelsChanged && image->DoAutoFill != 1;
  }
  // 8. A new resolution: a placed image reads its file again at it.
  const bool reread = resolutionChanged;
  if (reread) {
    if (XImage* placed = AsPlacedImage(image)) placed->ReloadImageFile(false);
    ShowPositionAndSize(image);
  }
  // 9.
  const bool rebuilt = correctionChanged || toneChanged;
  if (rebuilt) image->BuildToneTableAndHistogram();
  // 10. Levels that follow the gray steps are counted again.
  bool recounted = false;
  if ((reread || rebuilt) && image->AutoLevels == kAutoLevelsDetected) {
    const int32_t n = image->CountGraySteps();
    if (n != image->Levels) {
      image->Levels = n;
      itsLevelsText->SetValue(true, n);
      image->DetectLevels(1);
      recounted = true;
      changed = true;
    }
  }
  // 11.
  if (!recounted && levelsChanged) image->DetectLevels(1);
  return changed;
}
