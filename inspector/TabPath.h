// XTabPath: the Path tab of the element inspector: the element's
// visibility, the closing of its path and its paint (whether stroke and fill
// are painted, their paints in one two-paint well, overprint, fill rule, cap,
// join, weight and miter limit), and below them the painted size and the
// number of path points. The inspector hands it the working copy, its
// document and its clipping-mask mode; the tab writes back only what
// differs, and hands the paint style it shows to the Path setka tab.
//
// What a group shares with its members decides what may be edited here
// (EditabilityFlags): the tab asks the element model, never guesses.
#pragma once

#include <cstdint>

#include "colour/PaintStyle.h"
#include "inspector/ElTab.h"

class CDocument;
class XCheckBox;
class XColor2Well;
class XIconTextButton;
class XMiterLimitPopupPane;
class XNoTitlePopupPane;
class XSeTabPath;
class XStringText;
class XStrokesPopupPane;

// The tab's commands and the items of its Closed pop-up.
enum : int32_t {
  kPathVisibleBoxCommand = 410,
  kPathClosedAutomaticItem = 413,
  kPathClosedItem = 414,
  kPathOpenItem = 415,
  kPathCapFirstCommand = 521,   // 521..523: cap 0..2
  kPathJoinFirstCommand = 524,  // 524..526: join 0..2
  kPathOverprintStrokeCommand = 528,
  kPathOverprintFillCommand = 529,
  kPathStrokeBoxCommand = 530,
  kPathFillBoxCommand = 531,
  kPathFillRuleEvenOddCommand = 532,  // fill rule 1
  kPathFillRuleNonZeroCommand = 533,  // fill rule 0 (non-zero winding)
  kPathStrokeDropCommand = 558,
  kPathStrokeDoubleClickCommand = 559,
  kPathFillDropCommand = 560,
  kPathFillDoubleClickCommand = 561,
};

// The texts of the tab, its Closed menu and the element's unset text.
inline constexpr int32_t kPathTitles = 2413;
inline constexpr int16_t kPathClosedMenu = 52;

// What may be edited of one element's paint (each 0 or 1). "Open": the part
// can be shown at all (0 only for a group whose members do not share it);
// "own": it is the element's own (open, and no group parent governs it).
struct EditabilityFlags {
  int32_t strokeOpen = 0;
  int32_t strokeOwn = 0;
  int32_t strokePaintOpen = 0;
  int32_t strokePaintOwn = 0;
  int32_t fillOpen = 0;
  int32_t fillOwn = 0;
  int32_t fillPaintOpen = 0;
  int32_t fillPaintOwn = 0;
  int32_t styleEnabled = 0;  // cap, join, weight and miter may be edited
  int32_t locked = 0;        // edit-locked, or a group parent governs the stroke style
};

// The number of points of a computed path of that many segments: a closed
// path's count includes its closing segment, so it has as many points as
// segments; an open one has one more. None for no segments.
int32_t PathPointCountOf(int32_t segments, bool closed);

class XTabPath : public XElTab {
  SPIRELLE_CLASS_INFO
 public:
  XTabPath(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
           int32_t horizontalSizing, int32_t verticalSizing);
  ~XTabPath() override;

  // Writes the controls into the element, each value only when it differs;
  // true when anything changed. Nothing for none.
  virtual bool ApplyToElement(XElement* element);
  // Shows the element's values (none: the empty state).
  virtual void ReadElement(XElement* element, CDocument* document, int32_t clipMode);
  // Shows the two display copies: A what the element paints, B with the
  // shared paints of a group added (see ComputeEditability).
  virtual void ShowPaintStyle(const XElement* element, const xPaintStyleObject* a, const xPaintStyleObject* b,
                              const EditabilityFlags& flags);
  // The flags of the element for the source style, and the display copies
  // (either may be null). Nothing without a source or flags.
  virtual void ComputeEditability(const XElement* element, const xPaintStyleObject* source, xPaintStyleObject* a,
                                  xPaintStyleObject* b, EditabilityFlags* flags);
  // The painted size and the number of path points; the automatic Closed
  // state.
  virtual void ShowElementInfo(const XElement* element);
  // Highlights an overprint box whose part is painted in paper white with
  // overprint on (none: no highlight).
  virtual void UpdateOverprintWarnings(const xPaintStyleObject* style);
  // Hands every control to the application's colour hook of its kind.
  virtual void ApplyCustomLook();

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void ArrangeForElement() override;

  XSeTabPath* GetSetkaTab() const;
  CDocument* GetDocument() const { return itsDocument; }
  int32_t GetClipMode() const { return itsClipMode; }
  // The flags of the last display.
  const EditabilityFlags& GetShownFlags() const { return itsShownFlags; }

  XCheckBox* itsVisibleBox = nullptr;
  XColor2Well* itsPaintWell = nullptr;
  XStringText* itsStrokeNameLabel = nullptr;
  XIconTextButton* itsStrokeKindIcon = nullptr;
  XStringText* itsFillNameLabel = nullptr;
  XIconTextButton* itsFillKindIcon = nullptr;
  XStringText* itsWeightLabel = nullptr;
  XLiveText* itsWeightField = nullptr;
  XStrokesPopupPane* itsWeightPopup = nullptr;
  XStringText* itsMiterLabel = nullptr;
  XLiveText* itsMiterField = nullptr;
  XMiterLimitPopupPane* itsMiterPopup = nullptr;
  XStringText* itsCapLabel = nullptr;
  XIconTextButton* itsCapButtons[3] = {};  // cap 0, 1, 2
  XStringText* itsJoinLabel = nullptr;
  XIconTextButton* itsJoinButtons[3] = {};  // join 0, 1, 2
  XIconTextButton* itsFillRuleButtons[2] = {};  // 532 (rule 1, even-odd), 533 (rule 0, non-zero)
  XCheckBox* itsStrokeBox = nullptr;
  XCheckBox* itsFillBox = nullptr;
  XCheckBox* itsOverprintStrokeBox = nullptr;
  XCheckBox* itsOverprintFillBox = nullptr;
  XStringText* itsSizeLabel = nullptr;
  XStringText* itsPointsLabel = nullptr;
  XStringText* itsClosedLabel = nullptr;
  XNoTitlePopupPane* itsClosedPopup = nullptr;
  XStringText* itsClosedStateLabel = nullptr;

 protected:
  // Shows the scratch style with fresh display copies (the commands' redisplay).
  void Redisplay();
  // The drop of a paint on the well (558 stroke, 560 fill): false when it
  // was abandoned.
  bool TakeDroppedPaint(CommandNumber command, const EditabilityFlags& flags);
  // The inspected element in the document (the inspector holds it beside
  // its working copy); the working copy without an inspector.
  const XElement* InspectedInDocument(const XElement* working) const;
  void ShowPaintName(XStringText* label, XIconTextButton* icon, const xGradient_or_xColor* paint, bool own);

  CDocument* itsDocument = nullptr;
  int32_t itsClipMode = 0;
  // The style the tab's commands change and redisplay: the element's
  // effective style, fetched anew by each command.
  xPaintStyleObject itsScratch;
  EditabilityFlags itsShownFlags{};
};
