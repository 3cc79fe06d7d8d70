// The General tab's commands. As a rule the tab writes no element value
// from a command: it adjusts its own controls (which field follows which,
// which rows show, which format a field has) and asks the inspector to apply
// the tab (402; 401 for the live command of the path start). A command's
// precondition reads the element as it stands before that apply, that is
// the state the user is leaving.
#include <cmath>

#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementAngles.h"
#include "elements/ElementKinds.h"
#include "framework/Bureaucrat.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/SetkaTabs.h"
#include "inspector/TabGeneral.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/ValuePopups.h"

namespace {

// The path range: limits of the start and the length, the tolerance of
// "the used part ends at the path's end".
constexpr double kWideRange = 100000;
// An absolute tolerance in percent of the path. A start of 30 with a length of 70 counts as ending
// at 100 even when rounding leaves the sum a hair off, while 30 and 69.9 do not.
constexpr double kPathEndTolerance = 1e-10;

// Commands that only ask for the apply.
bool IsApplyOnly(CommandNumber c) {
  // DoCommand asks this after its own switch, so a number that has a case there is decided before
  // it gets here.
  switch (c) {
    case 473: case 486: case 487: case 710: case 7314: case 7321: case 9301: case 9320: case 10551: case 10552:
    case 40221:
      return true;
    default: break;
  }
  // Both ends of each range belong to it: 7303 is apply-only, whereas 7304 goes on to
  // DoFamilyCommand.
  return (c >= 7301 && c <= 7303) || (c >= 7331 && c <= 7333) || (c >= 7361 && c <= 7364) ||
         (c >= 7371 && c <= 7383) || (c >= 14200 && c <= 14202) || (c >= 14220 && c <= 14224) ||
         (c >= 40109 && c <= 40114);
}

// The kinds with a reference size, and those with a reference centre.
bool HasReferenceSize(const XElement* e) {
  // Decides whether the original/own items for width and height act. It also cuts the link from
  // width to height in kWidthCommand. A group passes this test and the centre test; an image group
  // or merge passes on the centre test whatever this one says.
  return e->IsRasterImage() || e->IsBasePath() || e->IsTextObject() || e->IsGroup();
}
bool HasReferenceCentre(const XElement* e) { return e->IsImageGroup() || e->IsImageMerge() || e->IsGroup(); }

// A field that shows a value taken from elsewhere, and one with its own.
void FollowMode(XLiveText* f, double value, bool show) {
  // Locks the field against editing but has it drawn as enabled, with the dashed frame as the mark
  // of a followed value. With show false the field's visibility stays as it was.
  f->SetValue(true, value);
  f->SetEnabled(false);
  f->SetDrawsEnabled(1);
  f->SetDashedFrame(true);
  if (show) f->Show();
}
// The value passed in is what the user starts editing from. Callers hand over the value the field
// was following, so leaving the follow mode does not make the number jump.
void OwnMode(XLiveText* f, double value, bool show) {
  f->SetValue(true, value);
  f->SetEnabled(true);
  f->SetDashedFrame(false);
  if (show) f->Show();
}

// Percent style and unit label exclude each other, so both format helpers set the two together.
// Neither touches the number in the field; a caller that changes the meaning of the number has to
// replace it.
void LengthFormat(XLiveText* f) {
  f->SetPercentStyle(false);
  f->SetUnitLabelMode(true);
  f->SetDisplayUnit(XTabGeneral::GetLengthUnit(), 1);
}
void PercentFormat(XLiveText* f, int32_t style) {
  f->SetPercentStyleKind(style);
  f->SetUnitLabelMode(false);
  f->SetDisplayUnit(0, 1);
}

// Reads what the field shows now. During a command this can differ from the element, which still
// holds the values from before the apply.
double FieldValue(XLiveText* f) { return f->GetValue(nullptr); }

}  // namespace

// Calls the base class's DoCommand directly, so the apply request does not pass through this tab's
// own switch again.
bool XTabGeneral::SendApply(bool live) {
  // The inspector's answer is not the tab's: the tab handled the command.
  XElTab::DoCommand(live ? kInspectorApplyLive : kInspectorApply);
  return true;
}

// Four stages, first match wins: the cases below, the apply-only numbers, DoFamilyCommand, then
// the base class. True means the command is dealt with, which includes the handlers' early returns
// where nothing changed and no apply was sent.
bool XTabGeneral::DoCommand(CommandNumber command, void* argument) {
  switch (command) {
    case kForwardCommand:
      // The two direction buttons act as a pair: each command clears the other button before the
      // apply.
      itsReversedButton->SetValue(0);
      return SendApply();
    case kReversedCommand:
      itsForwardButton->SetValue(0);
      return SendApply();
    case kOffsetBase1Command:
    case kOffsetBase2FollowsItem:
    case kOffsetBase2OwnItem:
    case kOffsetBase2Type0Item:
    case kOffsetBase2Type1Item:
    case kOffsetBase2Type2Item:
    case kOffsetBase1Type0Item:
    case kOffsetBase1Type1Item:
    case kOffsetBase1Type2Item: return DoOffsetBaseCommand(command);
    case kHeightEqualsWidthItem:
    case kHeightGivenItem:
    case kWidthCommand:
    case kWidthOriginalItem:
    case kWidthOwnItem:
    case kHeightOriginalItem:
    case kHeightOwnItem:
    case kCenterXOriginalItem:
    case kCenterXOwnItem:
    case kCenterYOriginalItem:
    case kCenterYOwnItem: return DoSizeCommand(command);
    case kStartTCommand:
    case kStartTPresetCommand:
    case kStartTLiveCommand:
    case kClosedPathCommand: return DoPathRangeCommand(command);
    case kSdvYEndFollowsItem:
    case kSdvYEndOwnItem:
    case kSdvYCommand:
    case kSdvXEndFollowsItem:
    case kSdvXEndOwnItem:
    case kSdvXCommand: return DoCurveShiftCommand(command);
    case kLineByStartPointItem:
    case kLineByEndPointItem:
    case kLineByCenterItem:
    case kLineByEndPointsItem: return DoLineFormCommand(command);
    case kSquareAngularCommand:
    case kSquareLinearCommand: return DoSquareModeCommand(command);
    default: break;
  }
  // Sends the normal apply, not the live one, since SendApply is called without an argument here
  // as in the direction cases.
  if (IsApplyOnly(command)) return SendApply();
  if (DoFamilyCommand(command)) return true;
  // Everything else, the kind pop-ups' items among them, is the inspector's.
  return XElTab::DoCommand(command, argument);
}

// Keeps the two offset fields in step. IsOffsetBase2 equal to 0 means the second offset follows
// the first; any other value means it has its own. Choosing the state the element already has
// returns without an apply.
bool XTabGeneral::DoOffsetBaseCommand(CommandNumber command) {
  XElement* e = GetElement();
  if (e == nullptr) return true;
  // Gives null when the sub-pane is absent or of another type, so each use of setka below is
  // guarded.
  auto* setka = dynamic_cast<XSeTabGeneral*>(itsSubPane);
  // The second base takes its own value (the first base's to start with).
  auto separate = [&] {
    OwnMode(itsOffsetBase2Text, e->OffsetBase1, false);
    if (setka != nullptr) setka->SetOffsetBase2Own(1);
  };
  switch (command) {
    case kOffsetBase1Command:
      // Copies from the first field and not from the element, because the element still has the
      // old offset until the apply.
      if (e->IsOffsetBase2 == 0) itsOffsetBase2Text->SetValue(true, FieldValue(itsOffsetBase1Text));
      return SendApply();
    case kOffsetBase2FollowsItem: {
      if (e->IsOffsetBase2 == 0) return true;
      // FollowMode changes the value and the lock but not the format, so the first field's format,
      // including its percent style, has to be carried over separately.
      const bool percent = itsOffsetBase1Text->IsPercentStyle();
      FollowMode(itsOffsetBase2Text, e->OffsetBase1, false);
      if (percent) PercentFormat(itsOffsetBase2Text, itsOffsetBase1Text->GetPercentStyle());
      else LengthFormat(itsOffsetBase2Text);
      if (setka != nullptr) {
        setka->SetOffsetBase2Own(0);
        if (percent) setka->SetOffsetBase2Percent();
        else setka->SetOffsetBase2Length();
      }
      return SendApply();
    }
    case kOffsetBase2OwnItem:
      if (e->IsOffsetBase2 != 0) return true;
      separate();
      return SendApply();
    case kOffsetBase2Type0Item:
    case kOffsetBase2Type1Item:
    case kOffsetBase2Type2Item: {
      // Relies on the three item numbers being consecutive: the first gives type 0, the third
      // gives type 2, the percent type.
      const int32_t type = command - kOffsetBase2Type0Item;
      // While the second offset still follows, picking the type it already shows is a real change,
      // since it gives the offset its own value.
      if (e->IsOffsetBase2 != 0 && e->OffsetBase2Type == type) return true;
      // Must come before the format switch. It loads the first base's offset, which the switch
      // below may reset to 0; in the other order an old length would end up being read as a
      // percentage.
      if (e->IsOffsetBase2 == 0) separate();
      const bool toPercent = type == 2;
      if (itsOffsetBase2Text->IsPercentStyle() != toPercent) {
        if (toPercent) PercentFormat(itsOffsetBase2Text, 1);
        else LengthFormat(itsOffsetBase2Text);
        if (setka != nullptr) {
          if (toPercent) setka->SetOffsetBase2Percent();
          else setka->SetOffsetBase2Length();
        }
        // A number does not carry over between length and percent: 5 units would turn into 5
        // percent. Types 0 and 1 are both lengths, so going from one to the other keeps the value.
        itsOffsetBase2Text->SetValue(true, 0);
      }
      return SendApply();
    }
    case kOffsetBase1Type0Item:
    case kOffsetBase1Type1Item:
    case kOffsetBase1Type2Item: {
      const int32_t type = command - kOffsetBase1Type0Item;
      if (e->OffsetBase1Type == type) return true;
      const bool toPercent = type == 2;
      // Going between types 0 and 1 skips this whole block, and with it the update of a following
      // second offset, whose format and value then need no change.
      if (itsOffsetBase1Text->IsPercentStyle() != toPercent) {
        if (toPercent) PercentFormat(itsOffsetBase1Text, 1);
        else LengthFormat(itsOffsetBase1Text);
        if (setka != nullptr) {
          if (toPercent) setka->SetOffsetBase1Percent();
          else setka->SetOffsetBase1Length();
        }
        itsOffsetBase1Text->SetValue(true, 0);
        // A second base that follows the first takes its format and value.
        if (e->IsOffsetBase2 == 0) {
          if (toPercent) PercentFormat(itsOffsetBase2Text, 1);
          else LengthFormat(itsOffsetBase2Text);
          if (setka != nullptr) {
            if (toPercent) setka->SetOffsetBase2Percent();
            else setka->SetOffsetBase2Length();
          }
          // The first field has just been set to 0, so the follower becomes 0 too. The copy has to
          // stay after that reset.
          itsOffsetBase2Text->SetValue(true, FieldValue(itsOffsetBase1Text));
        }
      }
      return SendApply();
    }
    default: return true;
  }
}

// Each original/own pair works alike: leave if the kind has no such reference or the element is
// already in that state, then lock or free the field and apply. Width, height and the two centre
// coordinates switch independently of each other.
bool XTabGeneral::DoSizeCommand(CommandNumber command) {
  XElement* e = GetElement();
  if (e == nullptr) return true;
  auto* setka = dynamic_cast<XSeTabGeneral*>(itsSubPane);
  const bool size = HasReferenceSize(e), centre = HasReferenceCentre(e);
  switch (command) {
    case kHeightEqualsWidthItem:
    case kHeightGivenItem: {
      const bool follow = command == kHeightEqualsWidthItem;
      // IsHeight not equal to 0 means the element has its own height. With IsHeight 1, "equals
      // width" goes on and "given" returns; with IsHeight 0 it is the other way round.
      if ((e->IsHeight != 0) != follow) return true;
      if (follow) FollowMode(itsHeightText, e->Width, true);
      else OwnMode(itsHeightText, e->Width, true);
      // For a cut element the sub-pane is not told of the change, though the field and the apply
      // are handled as usual.
      if (setka != nullptr && !e->IsCut()) setka->SetHeightOwn(follow ? 0 : 1);
      return SendApply();
    }
    case kWidthCommand:
      // The height follows the width while linked; the apply runs either way.
      if (e->IsHeight == 0 && !size) itsHeightText->SetValue(true, FieldValue(itsWidthText));
      return SendApply();
    case kWidthOriginalItem:
    case kWidthOwnItem: {
      const bool original = command == kWidthOriginalItem;
      // The kind test comes first, so for an element without a reference size the item does
      // nothing and GetReferenceWidth is not called.
      if (!size || (e->IsOriginalWidth != 0) == original) return true;
      if (original) FollowMode(itsWidthText, e->GetReferenceWidth(), true);
      else OwnMode(itsWidthText, e->GetReferenceWidth(), true);
      return SendApply();
    }
    case kHeightOriginalItem:
    case kHeightOwnItem: {
      const bool original = command == kHeightOriginalItem;
      if (!size || (e->IsOriginalHeight != 0) == original) return true;
      // Passes show as false, unlike the width above, so the height field's visibility is left
      // alone.
      if (original) FollowMode(itsHeightText, e->GetReferenceHeight(), false);
      else OwnMode(itsHeightText, e->GetReferenceHeight(), false);
      return SendApply();
    }
    case kCenterXOriginalItem:
    case kCenterXOwnItem: {
      const bool original = command == kCenterXOriginalItem;
      if (!centre || (e->IsOriginalCenterX != 0) == original) return true;
      if (original) FollowMode(itsCenterXText, e->GetReferenceCenterX(), true);
      else OwnMode(itsCenterXText, e->GetReferenceCenterX(), true);
      return SendApply();
    }
    case kCenterYOriginalItem:
    case kCenterYOwnItem: {
      const bool original = command == kCenterYOriginalItem;
      if (!centre || (e->IsOriginalCenterY != 0) == original) return true;
      if (original) FollowMode(itsCenterYText, e->GetReferenceCenterY(), true);
      else OwnMode(itsCenterYText, e->GetReferenceCenterY(), true);
      return SendApply();
    }
    default: return true;
  }
}

void XTabGeneral::LimitPathLength(const XElement* e) {
  // Takes the new start from the field while the old start and length come from the element. With
  // a start of 30 the length may be 0 to 70, and a length of 80 is cut to 70. If the element had
  // 20 and 80, which end at 100, and the start moves to 10, the length grows from 80 to 90 so that
  // the end stays put.
  const double most = 100 - FieldValue(itsStartTText);
  itsDeltaTText->SetRange(0, 0, 0, most);
  if (most < FieldValue(itsDeltaTText))
    itsDeltaTText->SetValue(true, most);
  else if (std::fabs(e->StartT + e->DeltaT - 100) <= kPathEndTolerance)
    // The used part keeps ending at the path's end.
    itsDeltaTText->SetValue(true, most);
}

bool XTabGeneral::DoPathRangeCommand(CommandNumber command) {
  XElement* e = GetElement();
  // A null element gives a null path, and withPoints then turns false before e is used. The apply
  // is still sent in that case.
  auto* path = dynamic_cast<XBase*>(e);
  const bool withPoints = path != nullptr && e->IsBasePath() && path->HasMoreBasePointsThan(0);
  if (command == kClosedPathCommand) {
    // These wide limits remain when the path is being closed, so the start may go below 0 or past
    // 100. They are narrowed again just below when it is being opened.
    itsStartTText->SetRange(0, 0, -kWideRange, kWideRange);
    itsDeltaTText->SetRange(0, 0, 0, kWideRange);
    // The element is still closed: the user has just opened it.
    if (withPoints && path->IsBasePathClosed()) {
      // The start is corrected before LimitPathLength, which reads it from the field: a start left
      // at -20 would allow a length of 120.
      if (e->StartT < 0) itsStartTText->SetValue(true, 0);
      itsStartTText->SetRange(0, 0, 0, 100);
      LimitPathLength(e);
    }
    // Comes last, so that a connected live window is updated after the ranges and values have been
    // settled.
    for (XLiveText* f : {itsStartTText, itsDeltaTText})
      if (f->IsLiveConnected()) f->UpdateLiveWindow(true);
    return SendApply();
  }
  // On a closed path the length is not tied to the start, so only an open one is limited here.
  if (withPoints && !path->IsBasePathClosed()) LimitPathLength(e);
  return SendApply(command == kStartTLiveCommand);
}

bool XTabGeneral::DoCurveShiftCommand(CommandNumber command) {
  XElement* e = GetElement();
  if (e == nullptr) return true;
  auto* setka = dynamic_cast<XSeTabGeneral*>(itsSubPane);
  // One body serves both axes. The fields, the flag and the value are picked here, so the cases
  // below need not tell X from Y.
  const bool y = command == kSdvYEndFollowsItem || command == kSdvYEndOwnItem || command == kSdvYCommand;
  XLiveText* end = y ? itsSdvYEndText : itsSdvXEndText;
  XLiveText* shift = y ? itsSdvYText : itsSdvXText;
  // Here a nonzero flag means that the end follows the shift, the opposite sense of IsOffsetBase2
  // and IsHeight, where nonzero means an own value.
  const int32_t follows = y ? e->IsSdvYEnd : e->IsSdvXEnd;
  const double value = y ? e->SdvY : e->SdvX;
  auto tell = [&](int32_t linked) {
    if (setka == nullptr) return;
    if (y) setka->SetSdvYEndLinked(linked);
    else setka->SetSdvXEndLinked(linked);
  };
  switch (command) {
    case kSdvYEndFollowsItem:
    case kSdvXEndFollowsItem:
      if (follows != 0) return true;
      FollowMode(end, value, true);
      tell(1);
      return SendApply();
    case kSdvYEndOwnItem:
    case kSdvXEndOwnItem:
      if (follows == 0) return true;
      OwnMode(end, value, true);
      tell(0);
      return SendApply();
    default:
      // Reached by the two shift commands. A linked end field copies the new shift from its field,
      // as the element still has the old one; for other kinds the end field is left as it is and
      // the apply still runs.
      if (follows != 0 && e->TypeC == kKindCurveOffset) end->SetValue(true, FieldValue(shift));
      return SendApply();
  }
}

bool XTabGeneral::DoLineFormCommand(CommandNumber command) {
  // The tab lays itself out for the chosen form and fills the fields that
  // form shows from the line as it stands; the apply then reads the form
  // from the pop-up and the values from the fields.
  XElement* line = GetElement();
  // Forms are 0 by start, 1 by end, 2 by centre and 3 by both ends, which requires the menu items
  // to be numbered in that order.
  const int32_t form = command - kLineDefinedAsFirstItem;
  if (line == nullptr || line->TypeC != kKindBaseLine || line->LineDefinedAs == form) return true;
  // Saved across ArrangeLineForm and put back, whatever that call leaves there, because
  // FillLineFormFields takes LineDefinedAs as the form in which the stored values are to be read.
  const int32_t current = line->LineDefinedAs;
  ArrangeLineForm(command);
  line->LineDefinedAs = current;
  if (auto* setka = dynamic_cast<XSeTabGeneral*>(itsSubPane)) {
    switch (form) {
      case 0: setka->LayoutLineByStart(); break;
      case 1: setka->LayoutLineByEnd(); break;
      case 2: setka->LayoutLineByCenter(); break;
      default: setka->LayoutLineByEnds(); break;
    }
  }
  FillLineFormFields(line, form);
  return SendApply();
}

// Converts from the line's present form to the chosen one, writing to the fields and leaving the
// element untouched. The caller has ruled out equal forms.
void XTabGeneral::FillLineFormFields(const XElement* e, int32_t form) {
  const int32_t from = e->LineDefinedAs;
  const double w = e->Width;
  double s = 0, c = 1;
  SinCosOfDegrees(e->RotationGrad, &s, &c);
  auto put = [](XLiveText* x, XLiveText* y, double px, double py) {
    x->SetValue(true, px);
    y->SetValue(true, py);
  };
  if (from == 3) {
    // From two points: the length and angle between them.
    const double dx = e->EndX - e->StartX, dy = e->EndY - e->StartY;
    // From (0, 0) to (3, 4) this gives a length of 5 and an angle of about 53.13 degrees; the
    // centre form below adds (1.5, 2). Start and end are not written, being the points the old
    // form is defined by.
    if (form <= 2) {
      itsWidthText->SetValue(true, std::hypot(dx, dy));
      itsRotationGradText->SetValue(true, std::atan2(dy, dx) * kRadToDeg);
    }
    if (form == 2) put(itsCenterXText, itsCenterYText, (e->StartX + e->EndX) / 2, (e->StartY + e->EndY) / 2);
    return;
  }
  // From one point, the length and the angle: a point at fraction t of the
  // line (start 0, centre 1/2, end 1) lies (t - t0) W (c, s) from the
  // defining point at t0.
  double px = 0, py = 0, t0 = 0;
  // A line by its centre (10, 0) with width 20 and angle 0 has t0 = 0.5, so the start is at 10 +
  // (0 - 0.5) * 20 = 0 and the end at 20. An unknown form writes nothing.
  switch (from) {
    case 0: px = e->StartX, py = e->StartY, t0 = 0; break;
    case 1: px = e->EndX, py = e->EndY, t0 = 1; break;
    case 2: px = e->CenterX, py = e->CenterY, t0 = 0.5; break;
    default: return;
  }
  auto at = [&](XLiveText* x, XLiveText* y, double t) {
    const double k = (t - t0) * w;
    put(x, y, px + k * c, py + k * s);
  };
  // The defining point is skipped, since it needs no conversion. Both ends are filled for form 3
  // except the one the line was already defined by.
  if ((form == 0 || form == 3) && from != 0) at(itsStartXText, itsStartYText, 0);
  if ((form == 1 || form == 3) && from != 1) at(itsEndXText, itsEndYText, 1);
  if (form == 2) at(itsCenterXText, itsCenterYText, 0.5);
}

// Works on the fields alone and reads no element. The set about to be shown is computed from the
// set about to be hidden, so the direction of the conversion depends on the button.
bool XTabGeneral::DoSquareModeCommand(CommandNumber command) {
  const bool angular = command == kSquareAngularCommand;
  itsSquareAngularButton->SetValue(angular ? 1 : 0);
  itsSquareLinearButton->SetValue(angular ? 0 : 1);
  const CPane* arcs[] = {itsStartArcPopup, itsStartArcText, itsStartArcLabel,
                         itsDeltaArcPopup, itsDeltaArcText, itsDeltaArcLabel};
  const CPane* percents[] = {itsStartTPopup, itsStartTText, itsStartTLabel,
                             itsDeltaTPopup, itsDeltaTText, itsDeltaTLabel};
  if (angular) {
    // A full turn is 100 percent: 25 percent becomes 90 degrees, and 90 degrees goes back to 25
    // percent in the other branch.
    itsStartArcText->SetValue(true, FieldValue(itsStartTText) / 100 * 360);
    itsDeltaArcText->SetValue(true, FieldValue(itsDeltaTText) / 100 * 360);
  } else {
    itsStartTText->SetValue(true, FieldValue(itsStartArcText) / 360 * 100);
    itsDeltaTText->SetValue(true, FieldValue(itsDeltaArcText) / 360 * 100);
  }
  // The arrays hold pointers to const panes, hence the cast before Show and Hide.
  for (const CPane* p : angular ? arcs : percents) const_cast<CPane*>(p)->Show();
  for (const CPane* p : angular ? percents : arcs) const_cast<CPane*>(p)->Hide();
  return SendApply();
}
