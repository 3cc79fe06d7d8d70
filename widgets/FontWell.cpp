/*
 * Shows a font's name and size in that font and lets the desktop's shared font panel change it.
 * Switching the paired button on makes the well's own delegate the panel's client and the well the
 * command object of the shared closing delegate. A pick then arrives as a command, is parsed from
 * the panel's description and goes through SetFont, which rebuilds the text. Ownership of the
 * panel is kept outside the wells, so a well compares the panel's client with its own delegate
 * before it applies a pick.
 */
#include "widgets/FontWell.h"

#include <cstdlib>

#include "foundation/StringHandler.h"
#include "framework/AppearanceServices.h"
#include "host/Graphics.h"
#include "host/Panels.h"
#include "host/Text.h"
#include "platform/ATSUITextHandler.h"
#include "widgets/Appearance.h"
#include "widgets/Button.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XFontWell, XThemeImageWell)

namespace {

constexpr double kDefaultFontSize = 10;
constexpr ThemeColorId kLabelText = 104;
constexpr ThemeColorId kDisabledText = 105;
constexpr int32_t kPointUnit = 1;

host::Rect Inset(const host::Rect& r, double d) { return host::Rect{r.x + d, r.y + d, r.width - 2 * d, r.height - 2 * d}; }

}  // namespace

// Splits at the last space, once trailing spaces are gone: "Helvetica Bold 12" gives "Helvetica
// Bold" and 12. Without a usable number the whole text is the name and the size is defaultSize,
// and so is a lone "12", which has no space before it.
void ParseFontDescription(const std::string& description, double defaultSize, std::string* name, double* size) {
  std::string text = description;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  *size = defaultSize;
  const size_t at = text.rfind(' ');
  if (at != std::string::npos) {
    const std::string last = text.substr(at + 1);
    char* end = nullptr;
    const double value = std::strtod(last.c_str(), &end);
    // The number must fill the whole last word, so "12pt" stays part of the name. The range also
    // turns away "inf" and "nan", which strtod accepts.
    if (!last.empty() && end != nullptr && *end == 0 && value > 0 && value < 10000) {
      *size = value;
      text.resize(at);
    }
  }
  *name = text;
}

XNSClosableFontPanelDelegate* GetSharedFontPanelDelegate() {
  // Built on the first call and shared from then on, with no well attached yet.
  static XNSClosableFontPanelDelegate* shared = [] {
    auto* d = new XNSClosableFontPanelDelegate;
    d->SetCViewCommandObj(nullptr);
    d->SetCViewClosedCmd(kCmdFontPanelGone);
    return d;
  }();
  return shared;
}

XFontWell::XFontWell(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                     int32_t textList, int32_t textItem, int32_t horizontalSizing, int32_t verticalSizing,
                     int32_t flag)
    : XThemeImageWell(enclosure, supervisor, width, height, h, v, 1, horizontalSizing, verticalSizing),
      itsFlag(flag),
      itsTextList(textList),
      itsTextItem(textItem) {
  itsText = new XATSUITextHandler;
  itsText->lineFragmentLayout = 1;
  itsDelegate.SetCViewCommandObj(this);
  itsDelegate.SetCViewCmd(kCmdFontPicked);
  itsDelegate.SetClosableDelegate(GetSharedFontPanelDelegate());
  // Needs itsText, made above. It also gives the well a font from the start, which GetFont relies
  // on when it dereferences itsFont.
  SetFont(nullptr);
}

XFontWell::~XFontWell() {
  // The panel's client points into this object, so it has to be detached before the delegate
  // member goes.
  if (OwnsFontPanel()) host::SetSharedPanelClient(host::SharedPanel::kFont, nullptr);
  if (GetSharedFontPanelDelegate()->GetCViewCommandObj() == this) GetSharedFontPanelDelegate()->SetCViewCommandObj(nullptr);
  itsDelegate.SetCViewCommandObj(nullptr);
  delete itsFont;
  delete itsText;
  delete itsDisplayText;
}

bool XFontWell::OwnsFontPanel() const {
  return host::GetSharedPanelClient(host::SharedPanel::kFont) == &itsDelegate;
}

// The command is read once, here, and DoCommand compares against this copy. With no button it is
// 0, which DoCommand treats as nothing to match.
void XFontWell::SetPanelButton(XButton* button) {
  itsButton = button;
  itsButtonCommand = button != nullptr ? button->GetCommand() : 0;
}

const host::Font& XFontWell::GetFont() const { return *itsFont; }

void XFontWell::SetFont(const host::Font* font) {
  delete itsFont;
  // The well keeps its own copy, so the caller's font may be a local, as the picked one in
  // DoCommand is.
  itsFont = font != nullptr ? new host::Font(*font) : new host::Font(host::kSystemFontFamily, kDefaultFontSize);
  const std::string name = itsFont->GetFamily();
  // A font without a family name leaves the earlier text standing.
  if (!name.empty()) {
    if (itsDisplayText == nullptr) itsDisplayText = new xCFStringHandler;
    itsDisplayText->Clear();
    itsDisplayText->SetCFString(host::UnicodeString::FromUTF8(name));
    itsDisplayText->AppendResString(3002, 5);
    itsDisplayText->AppendResString(3002, 19);
    itsDisplayText->AppendResString(3002, 5);
    itsDisplayText->AppendMeasure(kPointUnit, 2, false, false, itsFont->GetSize());
    itsDisplayText->AppendResString(3002, 5);
    itsDisplayText->AppendResString(3004, 4);
    itsText->SetText(itsDisplayText);
    xCFStringHandler fontName;
    fontName.SetCFString(host::UnicodeString::FromUTF8(name));
    itsText->SetFontName(&fontName, itsFont->GetSize());
  }
  Refresh();
}

// The text height is cut to whole pixels and counts as at least 16: 13.6 gives 16 and 20.7 gives
// 20, plus the inset above and below.
int32_t XFontWell::GetPreferredHeight() {
  const double text = itsText != nullptr ? double(int32_t(itsText->GetTextHeight())) : 16;
  return 2 * GetWellContentInset() + int32_t(text > 16 ? text : 16);
}

void XFontWell::DrawWellContent() {
  const host::Rect frame = GetFrameCGRect();
  const host::Rect f = Inset(frame, GetWellContentInset() - 0.5);
  const host::Rect clip = Inset(frame, 4);
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  if (itsText != nullptr) {
    AppearanceState look{};
    FillAppearanceStateForPane(&look, this);
    ThemeRGBA colour{0, 0, 0, 1};
    // Looked up at each drawing, so the text follows the enabled and active state and the
    // appearance.
    GetThemeColor(IsEnabled() && IsActive() ? kLabelText : kDisabledText, &colour, &look);
    XRGBAColorRecord record{colour.red, colour.green, colour.blue, colour.alpha};
    itsText->SetRGBAColor(&record, 1);
    // Saved so that the clip, which cuts off a long name inside the well's edge, ends with the
    // text.
    c->SaveGState();
    c->ClipToRect(clip);
    const double height = itsText->GetTextHeight();
    itsText->DrawInCGContext(c, f.x, f.y + (f.height - height) / 2, -1);
    c->RestoreGState();
  }
  EndDrawing(c);
}

void XFontWell::OpenFontPanel() {
  XNSClosableFontPanelDelegate* shared = GetSharedFontPanelDelegate();
  // The button's value is read as it stands after the click: on takes the panel, off lets it go.
  if (itsButton != nullptr && itsButton->GetValue() != 0) {
    // The previous owner hears 581 (its button goes off) first.
    if (shared->GetCViewCommandObj() != nullptr && shared->GetCViewCommandObj() != this)
      shared->ResignNSPanelCommand();
    if (itsFont == nullptr) return;
    // The size is rounded to a whole number, 12.5 to 13, in the form ParseFontDescription reads
    // back.
    host::SetSharedPanelFont(itsFont->GetFamily() + " " + std::to_string(int(itsFont->GetSize() + 0.5)));
    host::SetSharedPanelClient(host::SharedPanel::kFont, &itsDelegate);
    shared->SetCViewCommandObj(this);
    host::ShowSharedPanel(host::SharedPanel::kFont);
    gFontPanelHiddenByApp = false;
    return;
  }
  if (OwnsFontPanel()) host::SetSharedPanelClient(host::SharedPanel::kFont, nullptr);
  shared->SetCViewCommandObj(nullptr);
}

// Does nothing unless the button is on and this well holds a visible panel.
void XFontWell::SyncFontPanel() {
  if (itsFont == nullptr || itsButton == nullptr || itsButton->GetValue() == 0 || !OwnsFontPanel()) return;
  if (!host::IsSharedPanelVisible(host::SharedPanel::kFont)) return;
  host::SetSharedPanelFont(itsFont->GetFamily() + " " + std::to_string(int(itsFont->GetSize() + 0.5)));
}

bool XFontWell::DoCommand(CommandNumber command, void* argument) {
  if (itsButtonCommand != 0 && command == itsButtonCommand) {
    OpenFontPanel();
    return true;
  }
  if (command == kCmdFontPicked && IsShownOnScreen()) {
    // A pick that reaches a well not holding the panel is consumed without effect.
    if (OwnsFontPanel()) {
      std::string name;
      double size = 0;
      ParseFontDescription(host::GetSharedPanelFont(), itsFont != nullptr ? itsFont->GetSize() : kDefaultFontSize,
                           &name, &size);
      if (!name.empty()) {
        const host::Font picked(name, size);
        SetFont(&picked);
        if (itsButtonCommand != 0 && GetSupervisor() != nullptr) GetSupervisor()->DoCommand(itsButtonCommand, nullptr);
      }
    }
    return true;
  }
  if (command == kCmdFontPicked || command == kCmdFontPanelGone) {
    // Not shown (a pick is not applied) or the panel closed or taken.
    if (itsButton != nullptr) itsButton->SetValue(0);
    // Checked because another well may already hold the panel when this command arrives; its hold
    // must survive.
    if (OwnsFontPanel()) host::SetSharedPanelClient(host::SharedPanel::kFont, nullptr);
    if (GetSharedFontPanelDelegate()->GetCViewCommandObj() == this)
      GetSharedFontPanelDelegate()->SetCViewCommandObj(nullptr);
    return true;
  }
  return XThemeImageWell::DoCommand(command, argument);
}
