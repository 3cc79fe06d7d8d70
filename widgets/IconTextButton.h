#pragma once
// The general push, bevel, toggle and tool button: a body in one of four
// bezel modes, an icon chosen by state from up to four pictures, a title, a
// chevron arrow for the arrow pop-ups, and the colour sets and highlight of
// XButton. Bodies are painted by the appearance module or from the custom
// colour sets; the theme is asked only for metrics (ThemeButtonMetrics.h).
// Xics8Pane is the 16 x 16 pane that shows a file's icon.
//
// The arrow geometry, the sort chevron and the title dot are free functions
// as well so that their placement can be checked on its own; all work in
// the drawing space, y up.
#include <cstdint>

#include "host/Graphics.h"
#include "widgets/Button.h"
#include "widgets/ThemeButtonMetrics.h"

class XCGNSImage;
class CFileSystemObject;

// Bezel modes.
enum : int32_t { kBezelNone = 0, kBezelTheme = 1, kBezelFlat = 2, kBezelFlatFramed = 3 };
// Arrow placements and orientations.
enum : int32_t { kArrowAlone = 1, kArrowBottomCentre = 2, kArrowRightEnd = 3, kArrowBottomRight = 4 };
enum : uint16_t { kArrowDown = 1, kArrowRight = 2, kArrowUpDown = 5 };

// The arrow box (aw, ah) of a family, placement and size; false where the
// box is not defined (then nothing is drawn). Orientations 1 and 5 are the
// down family, every other value the right family.
bool GetButtonArrowBox(uint16_t orientation, int32_t placement, uint16_t size, int32_t* aw, int32_t* ah);

struct ButtonArrowPlace {
  double x = 0, y = 0;      // origin of the box, truncated, offset added
  int32_t aw = 0, ah = 0;   // box size
  host::Rect content;       // content left for icon and title
};
// Places the arrow in the content; false when it has no box.
bool PlaceButtonArrow(uint16_t orientation, int32_t placement, uint16_t size, const host::Rect& content,
                      double offsetX, double offsetY, ButtonArrowPlace* out);

// The stroked chevron of a placed box: one or two open polylines of three
// points, the line width and whether the caps and joins are round (else the
// context's current ones are kept).
struct ButtonChevron {
  double lineWidth = 1;
  bool roundCaps = false;
  int32_t count = 0;
  host::Point points[2][3];
};
void ComputeButtonChevron(uint16_t orientation, int32_t placement, uint16_t size, double x, double y, int32_t aw,
                          int32_t ah, ButtonChevron* out);
// The filled triangle drawn instead of the chevron when the mark set is on.
void ComputeButtonArrowTriangle(uint16_t orientation, double x, double y, int32_t aw, int32_t ah,
                                host::Point out[3]);
// The sort indicator of a sorted list header: an upward chevron when
// ascending, else a downward one.
void ComputeSortChevron(const host::Rect& frame, bool ascending, host::Point out[3]);
// The title dot's square, right of the title and never closer than 7 to the
// content's right edge.
host::Rect ComputeTitleDotRect(const host::Rect& title, const host::Rect& content);

// The title colour id by draw state, theme kind, value and adornment.
ThemeColorId IconButtonTitleColorId(ButtonDrawState state, int32_t themeKind, int32_t value, uint16_t adornment);

class XIconTextButton : public XButton {
  SPIRELLE_CLASS_INFO
 public:
  XIconTextButton(CView* enclosure, CBureaucrat* supervisor, int16_t buttonKind, int32_t bezelMode,
                  int32_t titleList, int32_t titleItem, CommandNumber command, int32_t normalIcon,
                  int32_t highlightedIcon, int32_t checkedIcon, int32_t checkedHighlightedIcon, int32_t width,
                  int32_t height, int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing,
                  int32_t themeCode, uint16_t adornment, bool rounded, bool iconAboveTitle, int32_t controlSize);
  ~XIconTextButton() override;

  // ---- Overrides.
  void DoContextClick(const IntPoint& point, const EventModifiers& modifiers) override;
  void DrawContent(const IntRect& rect) override;
  bool GetDrawBounds(IntRect* bounds) override;
  void SetIcons(int32_t normal, int32_t highlighted, int32_t checked, int32_t checkedHighlighted) override;
  void GetTitleInfo(host::ThemeTextInfo* info) override;
  // Both are XCGNSImage pictures (or null), copied.
  void SetTitleImages(void* image, void* hoverImage) override;
  int32_t GetTextWidthLimit() override { return GetTitleAreaWidth(); }
  void TextWillChange() override { WillChangeLook(); }
  void TextDidChange() override { DidChangeLook(); }

  // ---- Own operations.
  virtual void SetIconFromImage(const char* name, double width, double height);
  virtual void SetShowsArrow(bool on) { itsShowsArrow = on; }
  virtual bool SetTitleIndent(int32_t x);
  virtual bool SetThemeButtonKind(uint16_t kind);
  virtual uint16_t GetThemeButtonKind() { return itsThemeKind; }
  virtual bool SetAdornment(uint16_t adornment);
  virtual uint16_t GetAdornment() { return itsAdornment; }
  virtual void SetCornerStyle(int32_t style);
  virtual void SetBezelMode(int32_t mode);
  virtual int32_t GetTitleAreaWidth();
  virtual void WillChangeLook() { Refresh(); }
  virtual void DidChangeLook() { Refresh(); }
  virtual void DrawButton(host::GraphicsContext* context);
  virtual int32_t ChooseIconImage(bool highlighted);
  virtual void PulseDefaultButton();

  // Icons the caller keeps alive (the image cache's, or an owner's own):
  // normal, highlighted, checked, checked highlighted; null for none.
  void InstallIcons(XCGNSImage* normal, XCGNSImage* highlighted, XCGNSImage* checked,
                    XCGNSImage* checkedHighlighted);
  XCGNSImage* GetIcon(int32_t index) const { return itsIcons[index]; }
  bool HasIcons() const { return itsHasIcons; }
  bool ShowsArrow() const { return itsShowsArrow; }
  int32_t GetControlSize() const { return itsControlSize; }
  int32_t GetTitleIndent() const { return itsTitleIndent; }
  double GetPulsePhase() const { return itsPulsePhase; }
  const XCGNSImage* GetTitleImage() const { return itsTitleImage; }
  const XCGNSImage* GetHoverTitleImage() const { return itsHoverTitleImage; }

  // The body rectangle the last DrawButton painted (empty when it painted
  // none) and the content rectangle it laid out icon and title in.
  const host::Rect& GetLastBodyRect() const { return itsLastBody; }
  bool DrewBody() const { return itsDrewBody; }
  const host::Rect& GetLastContentRect() const { return itsLastContent; }

 protected:
  ThemeButtonDrawInfo MakeDrawInfo();
  void ChangeLookSetting();

  uint16_t itsThemeKind = kThemePushButton;
  uint16_t itsAdornment = 0;
  int32_t itsArrowPlacement = 0;
  uint16_t itsArrowOrientation = 0;
  uint16_t itsArrowSize = 0;
  int32_t itsControlSize = 0;
  bool itsIconAboveTitle = false;
  bool itsHasIcons = false;
  bool itsShowsArrow = false;
  XCGNSImage* itsIcons[4] = {};
  XCGNSImage* itsTitleImage = nullptr;
  XCGNSImage* itsHoverTitleImage = nullptr;
  host::Point itsIconOffset;
  host::Point itsTitleOffset;
  host::Point itsArrowOffset;
  int32_t itsTitleIndent = 0;
  double itsPulsePhase = 0;

  host::Rect itsLastBody;
  bool itsDrewBody = false;
  host::Rect itsLastContent;
};

class Xics8Pane : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  Xics8Pane(CView* enclosure, CBureaucrat* supervisor, int32_t h, int32_t v, int32_t horizontalSizing,
            int32_t verticalSizing);
  ~Xics8Pane() override;

  void DrawContent(const IntRect& rect) override;
  virtual void SetIconFrom(CFileSystemObject* file);

  const XCGNSImage* GetIcon() const { return itsIcon; }
  CFileSystemObject* GetFileReference() const { return itsFile; }

 private:
  XCGNSImage* itsIcon = nullptr;
  CFileSystemObject* itsFile = nullptr;
};
