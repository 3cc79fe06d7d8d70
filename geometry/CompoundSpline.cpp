/*
 * Keeps a doubly linked list of paths with one pen, a mode and links to elements, and selects,
 * paints, measures, copies and joins those paths. NextPathFor is the hub: segment counts, the
 * screen visibility test and output all walk the list through it, so a change to its rules also
 * changes what gets painted. EmitPaths adapts a local copy of the pen to the output, draw mode and
 * pass, then writes one run of paths or a fill run followed by a stroke run. Paths, pen and data
 * block belong to the compound, while owner, source and clipper are only pointed at. Work that
 * needs the element engine goes through a shared service table, which has to be installed before
 * the calls that require an entry.
 */
#include "geometry/CompoundSpline.h"

#include <memory>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "geometry/BoundsRect.h"
#include "geometry/CurveData.h"
#include "geometry/KernelServices.h"
#include "geometry/PathEmitter.h"
#include "geometry/SplinePoints.h"

SPIRELLE_REGISTER_CLASS(CompoundSplineObject)

// ---------------------------------------------------------------------------
// Path kinds

bool IsWidthPaintedPathKind(int32_t kind) {
  // These kinds are the candidates for kSelectWidthPainted, where the path must also agree to the
  // pen, and the ones the two width-painted copy modes take.
  switch (kind) {
    case kPathKindMode1:
    case kPathKindMode2:
    case kPathKindCutBorder:
    case kPathKindWidthPainted:
    case kPathKindWidthPainted2:
    case kPathKindWidthPaintedCopy:
    case kPathKindWidthPainted2Copy:
      return true;
    default:
      return false;
  }
}

// The same kinds as IsCategory2PathKind plus kPathKindWidthPainted, so a new kind has to be
// considered for both lists.
bool IsOutlinePathKind(int32_t kind) {
  switch (kind) {
    case kPathKindMode1:
    case kPathKindOutline:
    case kPathKindOutline2:
    case kPathKindFixed:
    case kPathKindText:
    case kPathKindFixed2:
    case kPathKindWidthPainted:
      return true;
    default:
      return false;
  }
}

bool IsCategory2PathKind(int32_t kind) {
  switch (kind) {
    case kPathKindMode1:
    case kPathKindOutline:
    case kPathKindOutline2:
    case kPathKindFixed:
    case kPathKindText:
    case kPathKindFixed2:
      return true;
    default:
      return false;
  }
}

// CloneForElement passes over everything not listed here, among it the cut pieces and the
// width-painted copies.
bool IsClonablePathKind(int32_t kind) {
  switch (kind) {
    case kPathKindMode1:
    case kPathKindOutline2:
    case kPathKindFixed:
    case kPathKindFixed2:
    case kPathKindWidthPainted:
      return true;
    default:
      return false;
  }
}

// JoinOpenPaths leaves these paths as they are, and kCopyJoinablePaths does not copy them.
bool IsUnjoinablePathKind(int32_t kind) {
  return kind == kPathKindFixed || kind == kPathKindFixedPiece || kind == kPathKindFixed2 ||
         kind == kPathKindFixed2Piece;
}

bool IsTextPathKind(int32_t kind) {
  return kind == kPathKindTextTemplate || kind == kPathKindText;
}

// Cutting a piece again keeps its kind: kPathKindFixed gives kPathKindFixedPiece, and that gives
// itself. Width-painted kinds have no piece kind here and become kPathKindMode2.
int32_t CutPieceKind(int32_t kind) {
  if (kind == kPathKindFixed || kind == kPathKindFixedPiece) return kPathKindFixedPiece;
  if (kind == kPathKindFixed2 || kind == kPathKindFixed2Piece) return kPathKindFixed2Piece;
  return kPathKindMode2;
}

// Unlike CutPieceKind this keeps the two width-painted families apart. Applying it twice gives the
// same kind as applying it once.
int32_t TransformedCopyKind(int32_t kind) {
  if (kind == kPathKindFixed2 || kind == kPathKindFixed2Piece) return kPathKindFixed2Piece;
  if (kind == kPathKindWidthPainted || kind == kPathKindWidthPaintedCopy) return kPathKindWidthPaintedCopy;
  if (kind == kPathKindWidthPainted2 || kind == kPathKindWidthPainted2Copy) return kPathKindWidthPainted2Copy;
  if (kind == kPathKindFixed || kind == kPathKindFixedPiece) return kPathKindFixedPiece;
  return kPathKindMode2;
}

// ---------------------------------------------------------------------------
// Services

namespace {

// One table for all compounds, filled piece by piece by InstallCompoundSplineServices.
CompoundSplineServices gServices;

// Throws kMissingObjectError for an entry that was not installed instead of calling through null,
// and hands the service back so that it can be called in the same expression.
template <typename F>
F Require(F service) {
  if (!service) ThrowErrorCode(kMissingObjectError);
  return service;
}

// The owner's document, whose stop flag long operations poll; none while the
// element engine has not said how to find it.
CDocument* DocumentOf(const XElement* element) {
  return (element && gServices.GetDocument) ? gServices.GetDocument(element) : nullptr;
}

// Without an owner the answer is no and the service is not even required.
bool OwnerIsCut(const XElement* owner) {
  return owner && Require(gServices.IsCut)(owner);
}

// The range includes both ends and relies on the outline modes having consecutive values.
bool IsOutlineDrawMode(int32_t drawMode) {
  return drawMode >= kDrawModeFirstOutline && drawMode <= kDrawModeLastOutline;
}

bool IsPaintingDrawMode(int32_t drawMode) {
  return drawMode == kDrawModePlain || drawMode == kDrawModePaintingPass || drawMode == kDrawModePaintingPass2;
}

bool StrokesWithGradient(const xPaintStyleObject* pen) {
  return pen->itsStrokePaint && pen->itsStrokePaint->itsGradient;
}

// Grows bounds in place, so the caller's rectangle must hold a valid start value. A null on either
// side leaves it unchanged.
void UnionInto(xBoundsRect* bounds, const xBoundsRect* add) {
  if (bounds && add) UnionBoundsRects(bounds, add, bounds);
}

}  // namespace

// A null entry leaves the one already installed, so separate callers can each supply their part.
// For the same reason an entry cannot be taken out again this way.
void InstallCompoundSplineServices(const CompoundSplineServices& s) {
  auto set = [](auto& to, auto from) {
    if (from) to = from;
  };
  set(gServices.GetDocument, s.GetDocument);
  set(gServices.IsCut, s.IsCut);
  set(gServices.IsTextOnCurve, s.IsTextOnCurve);
  set(gServices.NeedsIsolatedRecalc, s.NeedsIsolatedRecalc);
  set(gServices.AppendSpline, s.AppendSpline);
  set(gServices.NewSplineFromPoints, s.NewSplineFromPoints);
  set(gServices.AppendNewCompoundSpline, s.AppendNewCompoundSpline);
  set(gServices.MergeSharedGroupPaint, s.MergeSharedGroupPaint);
  set(gServices.LayoutTextOnCurve, s.LayoutTextOnCurve);
}

const CompoundSplineServices& GetCompoundSplineServices() {
  return gServices;
}

// ---------------------------------------------------------------------------
// Construction

CompoundSplineObject::CompoundSplineObject(const xPaintStyleObject* pen) {
  // The pen is copied rather than shared, which lets the destructor delete it.
  itsPen = pen ? new xPaintStyleObject(pen) : new xPaintStyleObject();
}

// Builds an empty compound with a default pen first, then fills in the pen and the paths according
// to copyMode. A null source gives a compound without paths.
CompoundSplineObject::CompoundSplineObject(const CompoundSplineObject* source, int32_t copyMode, int32_t kind)
    : CompoundSplineObject(nullptr) {
  try {
    // The width-painted modes do not take the source's pen: they keep the default one and set only
    // its paint type and a thickness of 0.001.
    if (copyMode == kCopyWidthPaintedAsClip || copyMode == kCopyWidthPaintedAsStroke) {
      itsPen->itsPaintType = copyMode == kCopyWidthPaintedAsClip ? kPaintClip : kPaintStroke;
      itsPen->itsThickness = 0.001;
    } else if (source && source->itsPen) {
      itsPen->CopyFrom(source->itsPen);
    }
    if (source) source->CopyPathsTo(this, copyMode, kind);
  } catch (...) {
    DeleteAllPaths();
    delete itsPen;
    // The delegated constructor has already finished, so the destructor also runs when this body
    // throws. Clearing the pointer keeps it from deleting the pen a second time.
    itsPen = nullptr;
    throw;
  }
}

CompoundSplineObject::~CompoundSplineObject() {
  DeleteAllPaths();
  delete itsPen;
  DisposeBlock(itsDataBlock);
}

// ---------------------------------------------------------------------------
// Pen, mode and links

void CompoundSplineObject::TakePaintStyleOf(const SplinePoints* path) {
  // Null stands for the first path; an empty compound keeps its pen and mode.
  if (!path) path = itsFirstPath;
  if (!path) return;
  if (!itsPen) itsPen = new xPaintStyleObject();
  // (A kept compound mostly holds its path's pen already.)
  if (path->GetPen()) itsPen->RenewFrom(path->GetPen());
  // Whatever mode was set before is replaced, so a keyed compound becomes plain or cut-border
  // here.
  itsMode = path->GetPathKind() == kPathKindCutBorder ? kCompoundCutBorder : kCompoundPlain;
}

// Does the same with the pen's values already gathered by the caller, which saves comparing pen
// with pen. Here a null path does nothing instead of standing for the first path.
void CompoundSplineObject::TakePaintStyleOf(const SplinePoints* path, const PenRenewalSource& pathPen) {
  if (!path) return;
  if (!itsPen) itsPen = new xPaintStyleObject();
  // RenewFrom(path's pen): the source's values answer CopyLeavesAsIs as the
  // path's pen would, since that pen holds them.
  const xPaintStyleObject* pen = path->GetPen();
  // The pen is copied only if the path's pen is another object and the source does not report that
  // itsPen can be left as it is.
  if (pen && pen != itsPen && !pathPen.LeavesAsIs(itsPen)) itsPen->CopyFrom(pen);
  itsMode = path->GetPathKind() == kPathKindCutBorder ? kCompoundCutBorder : kCompoundPlain;
}

// Keeps a copy of its own, so the caller still owns block. Null or a block of size 0 leaves the
// compound without data. The old copy is released first, so block must not be the one already
// held.
void CompoundSplineObject::SetDataBlock(const void* block) {
  DisposeBlock(itsDataBlock);
  // Cleared before the duplication, so that a throw below does not leave a released block for the
  // destructor to dispose of again.
  itsDataBlock = nullptr;
  if (block && GetBlockSize(block) > 0) {
    itsDataBlock = DuplicateBlock(block);
    ThrowIfNull(itsDataBlock);
  }
}

void CompoundSplineObject::SetMode(int32_t mode) {
  itsMode = mode;
}

bool CompoundSplineObject::IsLinked() const {
  return itsSourceElement || itsClipper;
}

void CompoundSplineObject::ClearLinks() {
  itsSourceElement = nullptr;
  itsClipper = nullptr;
}

void CompoundSplineObject::SetOwner(XElement* element) {
  itsOwner = element;
}

XElement* CompoundSplineObject::GetOwner() const {
  return itsOwner;
}

void CompoundSplineObject::SetPaintStyle(const xPaintStyleObject* pen) {
  if (!pen) return;
  if (!itsPen) itsPen = new xPaintStyleObject();
  // Read before CopyFrom, which would overwrite them.
  const double thickness = itsPen->itsThickness;
  const PenPaintType type = itsPen->itsPaintType;
  if (pen != itsPen) itsPen->CopyFrom(pen);
  itsPen->itsThickness = thickness;
  if (type == kPaintClip || type == kPaintSeparateStroke || type == kPaintOutline) itsPen->itsPaintType = type;
  // The paths get the merged pen, not the argument, so they agree with the compound on thickness
  // and paint type.
  for (SplinePoints* p = itsFirstPath; p; p = p->itsNext) p->AssignPaintStyle(itsPen);
}

// ---------------------------------------------------------------------------
// The list of paths

void CompoundSplineObject::DeleteAllPaths() {
  while (SplinePoints* p = itsFirstPath) {
    // The head moves on before the path is deleted, so the list does not point to a deleted path
    // at any moment.
    itsFirstPath = p->itsNext;
    if (itsFirstPath) itsFirstPath->itsPrevious = nullptr;
    p->itsNext = p->itsPrevious = nullptr;
    delete p;
  }
  itsLastPath = nullptr;
}

// Takes over the path. Only this list is searched for it, so a path still linked in another
// compound has to be removed there first, as MovePathsTo does; its links are overwritten here.
void CompoundSplineObject::AppendPath(SplinePoints* path) {
  if (!path) return;
  // A path appended twice would make the list run in a circle.
  if (ContainsPath(path)) RemovePath(path, false);
  path->itsNext = nullptr;
  path->itsPrevious = itsLastPath;
  if (itsLastPath)
    itsLastPath->itsNext = path;
  else
    itsFirstPath = path;
  itsLastPath = path;
}

// With deletePath false the path comes out with cleared links and belongs to the caller from then
// on.
void CompoundSplineObject::RemovePath(SplinePoints* path, bool deletePath) {
  // Unlinking a path of another compound would break that compound's list.
  if (!path || !ContainsPath(path)) return;
  UnlinkPath(path);
  if (deletePath) delete path;
}

// Does not check membership, so the caller must have done so. A stranger without neighbours would
// look like the only path and clear both ends of this list.
void CompoundSplineObject::UnlinkPath(SplinePoints* path) {
  if (path->itsPrevious)
    path->itsPrevious->itsNext = path->itsNext;
  else
    itsFirstPath = path->itsNext;
  if (path->itsNext)
    path->itsNext->itsPrevious = path->itsPrevious;
  else
    itsLastPath = path->itsPrevious;
  path->itsNext = path->itsPrevious = nullptr;
}

bool CompoundSplineObject::ContainsPath(const SplinePoints* path) const {
  if (!path) return false;
  for (const SplinePoints* p = itsFirstPath; p; p = p->itsNext) {
    if (p == path) return true;
  }
  return false;
}

bool CompoundSplineObject::IsEmpty() const {
  return itsFirstPath == nullptr;
}

bool CompoundSplineObject::HasSpecialKindPath() const {
  for (const SplinePoints* p = itsFirstPath; p; p = p->itsNext) {
    if (IsWidthPaintedPathKind(p->GetPathKind())) return true;
  }
  return false;
}

int32_t CompoundSplineObject::GetPathCount() const {
  int32_t n = 0;
  for (const SplinePoints* p = itsFirstPath; p; p = p->itsNext) ++n;
  return n;
}

bool CompoundSplineObject::IsSingleOpenPath(int32_t k) const {
  return itsFirstPath && !itsFirstPath->itsNext && !itsFirstPath->IsClosed(k);
}

// Keeps the order and adds the paths after those the receiver already has.
void CompoundSplineObject::MovePathsTo(CompoundSplineObject* receiver) {
  // Moving into itself would put each removed path back at the end, and the loop would not finish.
  if (!receiver || receiver == this) return;
  while (SplinePoints* p = itsFirstPath) {
    RemovePath(p, false);
    receiver->AppendPath(p);
  }
}

// Compares pairwise in list order, so the same paths in another order count as different. Pens and
// modes of the compounds are left out, and two empty lists are equal.
bool CompoundSplineObject::IsEqualPaths(const CompoundSplineObject* other) const {
  if (!other) return false;
  const SplinePoints* a = itsFirstPath;
  const SplinePoints* b = other->itsFirstPath;
  for (; a && b; a = a->itsNext, b = b->itsNext) {
    if (!SplinePoints::IsSamePath(a, b)) return false;
  }
  // The loop stops at the end of the shorter list; only if both ended together are the lengths the
  // same.
  return !a && !b;
}

// ---------------------------------------------------------------------------
// Selection

SplinePoints* CompoundSplineObject::NextPathFor(const SplinePoints* after, int32_t selector,
                                                const XElement* element, const xPaintStyleObject* pen) const {
  // Conditions on the whole compound come first and can rule out every path at once. Afterwards
  // the walk resumes behind after, which must be a path of this list, or null to start from the
  // head.
  switch (selector) {
    case kSelectCutBorderPaths:
      if (itsMode != kCompoundCutBorder) return nullptr;
      // From here on a cut-border request is an ordinary width-painted one, including the refusal
      // for a clipped compound just below.
      selector = kSelectWidthPainted;
      [[fallthrough]];
    case kSelectWidthPainted:
    case kSelectUnclipped:
    case kSelectOutline:
      if (itsClipper) return nullptr;
      break;
    case kSelectClippedBy:
      if (!element || element != itsClipper) return nullptr;
      break;
    case kSelectOwnedBy:
      if (!element) return nullptr;
      // A source element takes precedence over the owner. With source A and owner B, a request for
      // A finds the paths and one for B finds none; without a source, B finds them.
      if (element != itsSourceElement && (itsSourceElement || element != itsOwner)) return nullptr;
      break;
    default:
      break;
  }
  for (SplinePoints* p = after ? after->itsNext : itsFirstPath; p; p = p->itsNext) {
    const int32_t kind = p->GetPathKind();
    switch (selector) {
      case kSelectWidthPainted:
        // The path is asked about this particular pen, so the same selector can pick different
        // paths for a fill pen and for a stroke pen.
        if (IsWidthPaintedPathKind(kind) && p->IsPaintedWithWidth(pen)) return p;
        break;
      case kSelectOutline:
        if (IsOutlinePathKind(kind)) return p;
        break;
      case kSelectClippedBy:
      case kSelectUnclipped:
      case kSelectOwnedBy:
        return p;
      default:
        // A selector that is none of the named ones is taken as a path kind and has to match
        // exactly.
        if (kind == selector) return p;
        break;
    }
  }
  return nullptr;
}

// Returns number less the segments of the selected paths. With paths of 3, 4 and 6 segments and
// number 5, stop ends at 5 - 3 - 4 = -2, while without stop the result is -8. A result of 0 or
// more means that all selected paths were passed.
int32_t CompoundSplineObject::CountSegmentsBefore(int32_t number, bool stop, int32_t selector,
                                                  const XElement* element) const {
  // Counted in 64 bits and limited at the end, so that many large paths cannot wrap the sum round
  // to a positive number.
  int64_t rest = number;
  for (SplinePoints* p = NextPathFor(nullptr, selector, element, itsPen); p;
       p = NextPathFor(p, selector, element, itsPen)) {
    rest -= p->GetSegmentCount(0);
    if (stop && rest < 0) break;
  }
  if (rest < INT32_MIN) rest = INT32_MIN;
  return static_cast<int32_t>(rest);
}

int32_t CompoundSplineObject::GetTotalSegmentCount(int32_t selector, const XElement* element) const {
  int64_t sum = 0;
  for (SplinePoints* p = NextPathFor(nullptr, selector, element, itsPen); p;
       p = NextPathFor(p, selector, element, itsPen)) {
    sum += p->GetSegmentCount(0);
  }
  // A total too large for the return type is reported as INT32_MAX.
  return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

SplinePoints* CompoundSplineObject::FindPathOfCategory(int32_t category, const SplinePoints* after) const {
  // Categories 2, 3 and 5 need a compound without a source element, 4 and 6 have no such
  // condition, and the others need one without a clipper. Hence 4 and 5 both find text kinds but 5
  // gives up when there is a source, and 6 returns any path at all.
  switch (category) {
    case 2:
    case 3:
    case 5:
      if (itsSourceElement) return nullptr;
      break;
    case 4:
    case 6:
      break;
    default:  // 0, 1 and every other category
      if (itsClipper) return nullptr;
      break;
  }
  for (SplinePoints* p = after ? after->itsNext : itsFirstPath; p; p = p->itsNext) {
    const int32_t kind = p->GetPathKind();
    switch (category) {
      case 1:
        if (!IsTextPathKind(kind)) return p;
        break;
      case 2:
        if (IsCategory2PathKind(kind)) return p;
        break;
      case 3:
        if (kind == kPathKindFullRange) return p;
        break;
      case 4:
      case 5:
        if (IsTextPathKind(kind)) return p;
        break;
      default:
        return p;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Output

int32_t CompoundSplineObject::NeedsSeparateStroke(PathEmitter* target, int32_t outputMode,
                                                  const xPaintStyleObject* pen, int32_t selector,
                                                  const XElement* element) const {
  // The answer is 0 if one run with the whole pen will do; otherwise it becomes the flag under
  // which EmitPaths writes the stroke. Pens that do not stroke need no second run.
  if (!pen || (pen->itsPaintType != kPaintStroke && pen->itsPaintType != kPaintFillAndStroke)) return 0;
  const int32_t drawMode = target ? target->GetDrawMode() : 0;
  const bool fileOutput = outputMode == kOutputIllustrator || outputMode == kOutputPDF;
  if (StrokesWithGradient(pen)) {
    // For a gradient stroke on screen the draw mode alone decides, without a look at the paths.
    if (outputMode == kOutputScreen) return IsPaintingDrawMode(drawMode) ? 1 : 0;
    if (!fileOutput) return 0;
    // With an output gradient setting other than 0 the gradient forces nothing, and the widths of
    // the paths decide below as they do for a plain stroke.
    if (!target || target->GetOutputGradientSetting() == 0) return 1;
  } else if (!fileOutput && !(outputMode == kOutputScreen && IsPaintingDrawMode(drawMode))) {
    return 0;
  }
  for (SplinePoints* p = NextPathFor(nullptr, selector, element, pen); p;
       p = NextPathFor(p, selector, element, pen)) {
    // The first selected path with a width mode decides for the whole run: modes 0, 2, 1 give 2.
    if (p->GetWidthMode() != 0) return p->GetWidthMode();
  }
  return 0;
}

bool CompoundSplineObject::AnyPathIntersects(PathEmitter* target, int32_t selector, const XElement* element,
                                             const xPaintStyleObject* pen) const {
  XGDrawContext* context = target ? target->GetDrawContext() : nullptr;
  // Without a draw context nothing counts as visible, and screen runs that test the area write
  // nothing.
  if (!context) return false;
  for (SplinePoints* p = NextPathFor(nullptr, selector, element, pen); p;
       p = NextPathFor(p, selector, element, pen)) {
    if (p->IntersectsRect(context)) return true;
  }
  return false;
}

namespace {

// One run of emission: every selected path of a compound written with one
// pen, then painted.
struct EmitRun {
  // The members are borrowed for one EmitPaths call. The pen is passed to each method instead,
  // because the fill run and the stroke run use different ones.
  const CompoundSplineObject* compound;
  PathEmitter* target;
  XGPane* pane;
  int32_t outputMode;
  int32_t selector;
  const XElement* element;

  int32_t CountSelected(const xPaintStyleObject* pen) const {
    int32_t n = 0;
    for (SplinePoints* p = compound->NextPathFor(nullptr, selector, element, pen); p;
         p = compound->NextPathFor(p, selector, element, pen)) {
      ++n;
    }
    return n;
  }

  // flag < 0: 2 for paths with gapped side widths, else 0.
  int32_t EmitEach(const xPaintStyleObject* pen, int32_t flag, bool several) const {
    int32_t sum = 0;
    for (SplinePoints* p = compound->NextPathFor(nullptr, selector, element, pen); p;
         p = compound->NextPathFor(p, selector, element, pen)) {
      const int32_t pathFlag = flag >= 0 ? flag : (p->GetWidthMode() == 2 ? 2 : 0);
      sum +=
          target->EmitPath(p, compound->itsOwner, pane, outputMode, pathFlag, several, pen, compound->itsPen);
    }
    return sum;
  }

  // Only screen output is tested against the drawn area; the other outputs receive paths wherever
  // they lie.
  bool Visible(const xPaintStyleObject* pen) const {
    return outputMode != kOutputScreen || compound->AnyPathIntersects(target, selector, element, pen);
  }
};

}  // namespace

// Returns the sum of the EmitPath results, 0 if nothing was written. Pass 1 paints the fill part
// of the pen and pass 2 the stroke part, 3 sets a clip, 4 and 5 write just a stroke, and other
// values paint the whole pen.
int32_t CompoundSplineObject::EmitPaths(PathEmitter* target, XGPane* pane, int32_t outputMode,
                                        int32_t selector, const XElement* element, int32_t pass) {
  if (!pane || !target) return 0;
  const bool fileOutput = outputMode == kOutputIllustrator || outputMode == kOutputPDF;
  // These compounds paint nothing but save or restore the target's graphics state, so their
  // position relative to the compounds between them matters.
  if (itsMode == kCompoundRestoreState || itsMode == kCompoundSaveState) {
    const bool save = itsMode == kCompoundSaveState;
    if (fileOutput)
      save ? target->PSSaveGState() : target->PSRestoreGState();
    else if (outputMode == kOutputScreen)
      save ? target->SaveScreenState() : target->RestoreScreenState();
    return 0;
  }

  // All changes for draw mode and pass go to this copy. The compound's own pen stays as it is and
  // is handed to EmitPath beside the altered one.
  xPaintStyleObject pen(itsPen);
  const int32_t drawMode = outputMode == kOutputScreen ? target->GetDrawMode() : 0;
  const bool outlinePass = outputMode == kOutputScreen && IsOutlineDrawMode(drawMode);
  bool widthOutlines = true;
  if (outputMode == kOutputScreen) {
    if (outlinePass) {
      // Outline modes replace the look with thin lines of gray 0. An outline-fill compound is
      // still filled, and a clip pen goes on clipping except in kDrawModeFirstOutline; other pens
      // become outlines.
      xColorObj black;
      black.SetGray(0, nullptr, nullptr, 0);
      pen.EnsurePaint(&pen.itsStrokePaint)->SetColor(&black);
      pen.itsThickness = 0.001;
      if (itsMode == kCompoundOutlineFill)
        pen.itsPaintType = kPaintFill;
      else if (!(pen.itsPaintType == kPaintClip && drawMode != kDrawModeFirstOutline))
        pen.itsPaintType = kPaintOutline;
    } else if (drawMode == kDrawModePaintingPass) {
      // Fills are left out of this pass: fill-and-stroke keeps only an outline, a pure fill paints
      // nothing, and a pure stroke goes through unchanged.
      if (pen.itsPaintType == kPaintFillAndStroke)
        pen.itsPaintType = kPaintOutline;
      else if (pen.itsPaintType == kPaintFill)
        pen.itsPaintType = kPaintNothing;
    }
    // When this is false, plain hands flag 0 to each path instead of letting width mode 2 choose
    // flag 2.
    widthOutlines = drawMode != kDrawModeOutlineNoWidths && drawMode != kDrawModeOutlineNoWidths2;
  }

  int32_t separate = 0;
  // Skipped for outline passes, whose pen has just been reduced to thin lines; separate stays 0
  // and the default pass takes the single run.
  if (!outlinePass) {
    separate = NeedsSeparateStroke(target, outputMode, &pen, selector, element);
    if ((separate == 0 || separate == 2) && pen.itsThickness == 0 &&
        pen.itsPaintType == kPaintFillAndStroke) {
      pen.itsPaintType = kPaintFill;
    }
  }

  const EmitRun run{this, target, pane, outputMode, selector, element};

  auto plain = [&](bool areaTest) -> int32_t {
    // Paint operators without a path would be an error in PDF output.
    const int32_t count = run.CountSelected(&pen);
    // The clip pass comes without the area test: its paths are written even outside the drawn
    // area, since leaving them out would drop the clip.
    if (count == 0 || (areaTest && !run.Visible(&pen))) return 0;
    const bool several = count > 1;
    if (outputMode == kOutputScreen)
      target->ResetScreenPath();
    else if (outputMode == kOutputIllustrator && several)
      target->AIBeginCompound();
    const int32_t sum = run.EmitEach(&pen, widthOutlines ? -1 : 0, several);
    // The paint comes once, after all paths of the run have been written, so that they are painted
    // together as one shape.
    if (outputMode == kOutputScreen || outputMode == kOutputPDF) {
      target->EmitPathPaint(itsOwner, pane, 0, outputMode, &pen);
    } else if (outputMode == kOutputIllustrator && several) {
      target->AIEndCompound();
    }
    return sum;
  };

  // The stroke painted apart from the fill: first the fill of a fill-and-
  // stroke pen, then the stroke with the separate-stroke answer as flag.
  auto separateRoad = [&](int32_t answer, bool areaTest) -> int32_t {
    int32_t sum = 0;
    bool openedGroup = false;
    bool fillOpenedCompound = false;
    if (pen.itsPaintType == kPaintFillAndStroke) {
      // A copy, because pen must still hold the stroke settings for the second run.
      xPaintStyleObject fill(&pen);
      fill.itsPaintType = kPaintFill;
      const int32_t count = run.CountSelected(&fill);
      if (count > 0 && run.Visible(&fill)) {
        const bool several = count > 1;
        if (outputMode == kOutputScreen) {
          target->ResetScreenPath();
        } else if (outputMode == kOutputIllustrator) {
          // The group keeps fill and stroke together. With two paths in both runs the order is:
          // group begin, compound begin, fills, compound end, compound begin, strokes, compound
          // end, group end.
          target->AIBeginGroup();
          openedGroup = true;
          if (several) {
            target->AIBeginCompound();
            fillOpenedCompound = true;
          }
        }
        sum += run.EmitEach(&fill, 0, several);
        // Illustrator output paints every path as it is written; a second
        // paint there would be painting operators without a path.
        if (outputMode != kOutputIllustrator) target->EmitPathPaint(itsOwner, pane, 0, outputMode, &fill);
        if (fillOpenedCompound) target->AIEndCompound();
      }
    }
    // A separate-stroke pen from pass 4 keeps its type; the others must lose their fill here, as
    // it has been painted already.
    if (pen.itsPaintType != kPaintSeparateStroke) pen.itsPaintType = kPaintStroke;
    // Counted again, since the stroke pen may select other paths than the fill pen did.
    const int32_t count = run.CountSelected(&pen);
    if (count > 0 && (!areaTest || run.Visible(&pen))) {
      const bool several = count > 1;
      bool openedCompound = false;
      if (outputMode == kOutputScreen) {
        target->ResetScreenPath();
      } else if (outputMode == kOutputIllustrator && (several || fillOpenedCompound)) {
        // Even a single stroke path gets a compound if the fill had one, so that both halves of
        // the group are built alike.
        target->AIBeginCompound();
        openedCompound = true;
      }
      sum += run.EmitEach(&pen, answer, several);
      // The answer serves twice: as the flag of each path and, turned round, as that of the paint.
      // Answer 1 gives 1 and 1, answer 2 gives 2 and 0.
      if (outputMode != kOutputIllustrator)
        target->EmitPathPaint(itsOwner, pane, answer == 2 ? 0 : 1, outputMode, &pen);
      if (openedCompound) target->AIEndCompound();
    }
    // Closed outside the stroke branch, so that the group is balanced even if no stroke path was
    // written.
    if (openedGroup) target->AIEndGroup();
    return sum;
  };

  switch (pass) {
    case 1:
      // Goes through the single run even if the stroke needs one of its own, because only the fill
      // is left. A pure stroke pen paints nothing in this pass.
      if (pen.itsPaintType == kPaintFillAndStroke)
        pen.itsPaintType = kPaintFill;
      else if (pen.itsPaintType == kPaintStroke)
        pen.itsPaintType = kPaintNothing;
      return plain(true);
    case 3:
      pen.itsPaintType = kPaintClip;
      return plain(false);
    case 4:
      pen.itsPaintType = kPaintSeparateStroke;
      return separateRoad(1, false);
    case 5:
      pen.itsPaintType = kPaintStroke;
      return separateRoad(1, true);
    case 2:
      // The separate-stroke answer was already worked out from the undivided pen. Taking the fill
      // away here makes separateRoad skip its fill run, so the fill from pass 1 is not painted
      // over.
      if (pen.itsPaintType == kPaintFillAndStroke)
        pen.itsPaintType = kPaintStroke;
      else if (pen.itsPaintType == kPaintFill)
        pen.itsPaintType = kPaintNothing;
      [[fallthrough]];
    default:
      return separate == 0 ? plain(true) : separateRoad(separate, true);
  }
}

int32_t CompoundSplineObject::CountVisiblePaths() const {
  if (itsClipper) return 0;
  int32_t n = 0;
  for (const SplinePoints* p = itsFirstPath; p; p = p->itsNext) {
    if (p->HasVisibleWidth()) ++n;
  }
  return n;
}

bool CompoundSplineObject::HitTest(const PathPoint& point, XGPane* pane) {
  // Paths of a clipped compound do not count as hits, however close the point is.
  if (itsClipper) return false;
  for (SplinePoints* p = itsFirstPath; p; p = p->itsNext) {
    if (p->HitTestPath(point, itsOwner, pane)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Image-driven widths

int32_t CompoundSplineObject::RedoWidthsAndBounds(SplinePoints* path, bool close, int32_t stopFlagChoice) {
  // The image-driven widths come before the bounds, which are to enclose the new widths. The
  // bounds are refreshed even if the first step reports a nonzero result, and that result is
  // passed on.
  const int32_t result = path->CreateOfImageForElement(nullptr, itsOwner, itsOwner, close,
                                                       stopFlagChoice != 0, DocumentOf(itsOwner));
  path->UpdateBounds(itsOwner, nullptr);
  return result;
}

int32_t CompoundSplineObject::CreateOfImageForPaths(int32_t stopFlagChoice) {
  CDocument* document = DocumentOf(itsOwner);
  for (SplinePoints* p = itsFirstPath; p; p = p->itsNext) {
    const int32_t result = p->CreateOfImageForElement(
        nullptr, itsOwner, itsOwner, itsSourceElement != nullptr, stopFlagChoice != 0, document);
    p->UpdateCurveBounds(2, itsOwner, nullptr);
    p->ComputeStrokeBounds(2);
    // Checked only after this path's bounds have been brought up to date. The paths behind it keep
    // their old widths and bounds.
    if (result != 0) return result;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Bounds

void CompoundSplineObject::GetPathBoundsFor(const XElement* element, xBoundsRect* bounds) {
  if (!element || !bounds) return;
  // The precedence of kSelectOwnedBy: the owner counts only if there is no source element. The
  // paths are added to what bounds already holds.
  if (element == itsSourceElement || (!itsSourceElement && element == itsOwner)) {
    for (SplinePoints* p = itsFirstPath; p; p = p->itsNext) UnionInto(bounds, p->GetPathBounds(0));
  }
}

bool CompoundSplineObject::GetPathBoundsIfLinked(const XElement* element, xBoundsRect* bounds) {
  // True means that the compound is clipped by this element and counts, not that bounds grew: an
  // empty list gives true as well.
  if (!element || !bounds || element != itsClipper) return false;
  // Once the owner is cut, only its cut-border compounds contribute.
  if (itsMode != kCompoundCutBorder && OwnerIsCut(itsOwner)) return false;
  for (SplinePoints* p = itsFirstPath; p; p = p->itsNext) UnionInto(bounds, p->GetPathBounds(0));
  return true;
}

void CompoundSplineObject::GetPathBoundsUnlessLinked(xBoundsRect* bounds) {
  // The counterpart for compounds without a clipper, under the same rule for cut owners.
  // GetPathBounds leaves that rule out and takes the paths of a cut owner too.
  if (!bounds || itsClipper) return;
  if (itsMode != kCompoundCutBorder && OwnerIsCut(itsOwner)) return;
  for (SplinePoints* p = itsFirstPath; p; p = p->itsNext) UnionInto(bounds, p->GetPathBounds(0));
}

void CompoundSplineObject::GetPathBounds(xBoundsRect* bounds) {
  if (!bounds || itsClipper) return;
  for (SplinePoints* p = itsFirstPath; p; p = p->itsNext) UnionInto(bounds, p->GetPathBounds(0));
}

// The paths' bounds in the frame turned by the angle: the cached rectangles
// for the numismatic angle they were made for, measured afresh for any other
// (a gradient's box is measured at the gradient's angle).
void CompoundSplineObject::GetRotatedPathBounds(xBoundsRect* bounds, int32_t k, double angle) {
  if (!bounds || itsClipper) return;
  for (SplinePoints* p = itsFirstPath; p; p = p->itsNext) {
    // An exact comparison on purpose of safety for the cache: an angle that differs only by
    // rounding is measured afresh instead of getting the box of another angle.
    if (angle == p->GetNumismaticParams().NumAngleGrad) {
      UnionInto(bounds, p->GetRotatedPathBounds(k));
    } else {
      xBoundsRect measured;
      p->MeasureRotatedPathBounds(k, angle, &measured);
      UnionInto(bounds, &measured);
    }
  }
}

// Chooses between cached and fresh rectangles as GetRotatedPathBounds does, but for the stroked
// extent.
void CompoundSplineObject::GetRotatedStrokeBounds(xBoundsRect* bounds, int32_t k, double angle) {
  if (!bounds || itsClipper) return;
  for (SplinePoints* p = itsFirstPath; p; p = p->itsNext) {
    if (angle == p->GetNumismaticParams().NumAngleGrad) {
      UnionInto(bounds, p->GetRotatedStrokeBounds(k));
    } else {
      xBoundsRect measured;
      p->MeasureRotatedStrokeBounds(k, angle, &measured);
      UnionInto(bounds, &measured);
    }
  }
}

void CompoundSplineObject::GetStrokeBounds(xBoundsRect* bounds, int32_t k) {
  if (!bounds || itsClipper) return;
  for (SplinePoints* p = itsFirstPath; p; p = p->itsNext) UnionInto(bounds, p->GetStrokeBounds(k));
}

void CompoundSplineObject::GetPaintBounds(xBoundsRect* bounds) {
  if (!bounds || itsClipper) return;
  for (SplinePoints* p = itsFirstPath; p; p = p->itsNext) UnionInto(bounds, p->GetPaintBounds());
}

void CompoundSplineObject::TransformPaths(const XElement* element, int32_t flags) {
  if (!element) return;
  double centre[2] = {0, 0};
  // Fetched once before the loop, so that all paths are transformed about the same point even
  // though the first ones have already moved.
  RequireKernelService(GetKernelServices().GetGlobalCenter)(element, centre);
  const PathPoint c{centre[0], centre[1]};
  for (SplinePoints* p = itsFirstPath; p; p = p->itsNext) {
    p->TransformPoints(element, (flags & kTransformLocal) != 0, (flags & kTransformGlobal) != 0, &c, true);
  }
}

void CompoundSplineObject::UpdateBounds(const XElement* element) {
  for (SplinePoints* p = itsFirstPath; p; p = p->itsNext) p->UpdateBounds(element, nullptr);
}

// ---------------------------------------------------------------------------
// Copies, clones and joins

CompoundSplineObject* CompoundSplineObject::CloneForElement(XElement* element) const {
  if (!element) return nullptr;
  if (itsMode == kCompoundSaveState || itsMode == kCompoundRestoreState) {
    // A state compound is defined by its mode alone, so a new one with that mode is enough.
    return Require(gServices.AppendNewCompoundSpline)(element, itsMode);
  }
  CompoundSplineObject* made = nullptr;
  for (const SplinePoints* p = itsFirstPath; p; p = p->itsNext) {
    // If no path passes this test, the result is null and the element gets no new compound.
    if (!IsClonablePathKind(p->GetPathKind()) || p->GetSegmentCount(1) <= 0) continue;
    auto copy = std::make_unique<SplinePoints>(p, nullptr, false, nullptr);
    copy->UpdateBounds(element, nullptr);
    if (!made) {
      // The first usable path creates the compound through the service, and later ones are
      // appended to it. The copy stays owned here while the service runs and is given up once it
      // has returned.
      made = Require(gServices.NewSplineFromPoints)(element, copy.get());
      copy.release();
      // Of the remaining modes only kCompoundKeyed is carried over here; for any other the clone
      // keeps the mode the service gave it.
      if (made && itsMode == kCompoundKeyed) made->SetMode(kCompoundKeyed);
    } else {
      made->AppendPath(copy.release());
    }
  }
  return made;
}

// Appends copies to target and leaves this list alone, unless target is this compound. The
// argument kind matters only in the two width-painted modes.
void CompoundSplineObject::CopyPathsTo(CompoundSplineObject* target, int32_t copyMode, int32_t kind) const {
  if (!target) return;
  const bool widthPaintedOnly =
      copyMode == kCopyWidthPaintedAsClip || copyMode == kCopyWidthPaintedAsStroke;
  if (widthPaintedOnly && itsClipper) return;
  // Copying into itself stops at the paths that were there at the start.
  const SplinePoints* last = itsLastPath;
  for (const SplinePoints* p = itsFirstPath; p; p = p == last ? nullptr : p->itsNext) {
    const int32_t pathKind = p->GetPathKind();
    if (widthPaintedOnly && !IsWidthPaintedPathKind(pathKind)) continue;
    if (copyMode == kCopyJoinablePaths && IsUnjoinablePathKind(pathKind)) continue;
    auto copy = std::make_unique<SplinePoints>(p, nullptr, false, nullptr);
    if (widthPaintedOnly) copy->SetPathKind(kind);
    target->AppendPath(copy.release());
  }
}

// The first open path collects the later ones, which are deleted once joined. Take open paths A,
// B, C, D where A with B closes: A is finished, C collects D in the same scan, and a new scan then
// finds C as the remaining open path. Each new scan follows a join that removed a path, so the
// loop ends.
bool CompoundSplineObject::JoinOpenPaths(int32_t argument, bool close) {
  bool joined = false;
  SplinePoints* current = nullptr;
  bool again = true;
  while (again) {
    again = false;
    current = nullptr;
    SplinePoints* next = nullptr;
    for (SplinePoints* p = itsFirstPath; p; p = next) {
      // Read before the body, which may delete p.
      next = p->itsNext;
      if (p->IsClosed(1) || IsUnjoinablePathKind(p->GetPathKind())) continue;
      if (!current) {
        current = p;
        continue;
      }
      current->JoinOpenPath(p, argument);
      joined = true;
      RemovePath(p, true);
      if (current->IsClosed(1)) {
        // A closed path is complete, so its widths and bounds are redone now; it will be passed
        // over in the next scan.
        RedoWidthsAndBounds(current, true, 0);
        current = nullptr;
        again = true;
      }
    }
  }
  // No open path is left over: either all of them closed up, or there were none to begin with.
  if (!current) return joined;
  // With close set, a single open path counts as changed even without a join. Without it, a path
  // that nothing was joined to stays untouched and needs no new widths.
  if (close)
    current->CloseCurve(1, 1, kNearlyEqualTolerance);
  else if (!joined)
    return false;
  RedoWidthsAndBounds(current, true, 0);
  return true;
}

void CompoundSplineObject::JoinFirstPathWith(const CompoundSplineObject* other, const XElement* element,
                                             int32_t argument) {
  if (!other || !itsFirstPath || !other->itsFirstPath) return;
  // The other compound keeps its path; only the first path here is extended. Unlike JoinOpenPaths
  // this refreshes just the bounds afterwards, not the image-driven widths.
  itsFirstPath->JoinOpenPath(other->itsFirstPath, argument);
  itsFirstPath->CloseCurve(1, 1, kNearlyEqualTolerance);
  itsFirstPath->UpdateBounds(element ? element : itsOwner, nullptr);
}

bool CompoundSplineObject::AreFirstPathsOpposed(const CompoundSplineObject* a,
                                                const CompoundSplineObject* b) const {
  if (!itsFirstPath || !a || !b || !a->itsFirstPath || !b->itsFirstPath) return false;
  // The product is negative only if the two offsets have different signs: 3 and -2 give -6 and
  // true, 3 and 2 give 6 and false. An offset of 0 counts as not opposed.
  return itsFirstPath->GetOtherPathChordOffset(a->itsFirstPath) *
             itsFirstPath->GetOtherPathChordOffset(b->itsFirstPath) <
         0;
}

double CompoundSplineObject::GetFirstPathsChordOffset(const CompoundSplineObject* other) const {
  // A missing path gives 0 too, so the caller cannot tell it from a real offset of 0.
  if (!itsFirstPath || !other || !other->itsFirstPath) return 0;
  return itsFirstPath->GetOtherPathChordOffset_2(other->itsFirstPath);
}

double CompoundSplineObject::GetChordAngleTo(const CompoundSplineObject* other) const {
  if (!itsFirstPath || !other || !other->itsFirstPath) return 0;
  return itsFirstPath->GetChordAngleTo(other->itsFirstPath);
}

// ---------------------------------------------------------------------------
// Pieces made from curves

CompoundSplineObject* CompoundSplineObject::MakeCollector(const xPaintStyleObject* pen,
                                                          XElement* source) const {
  // Held by a unique_ptr because SetDataBlock can throw. The caller becomes the owner of the
  // returned compound.
  auto made = std::make_unique<CompoundSplineObject>(pen ? pen : itsPen);
  made->itsMode = itsMode;
  made->itsSourceElement = source;
  made->SetDataBlock(itsDataBlock);
  return made.release();
}

// Consumes the list from the front. Without a collector each curve ends up in a compound of its
// own, since AddCurveAsPath makes one per call.
int32_t CompoundSplineObject::AddCurvesFromList(CPtrArray<CurveDataObject>* curves,
                                                const SplinePoints* templatePath, int32_t kind,
                                                const XElement* parameterElement,
                                                CompoundSplineObject* collector, const xPaintStyleObject* pen,
                                                XElement* source, XElement* target, bool stopFlagInUse,
                                                CDocument* document) {
  if (!curves) return 0;
  while (curves->GetCount() > 0) {
    CurveDataObject* curve = curves->GetItem(1);
    // Positions count from 1. The curve leaves the list before AddCurveAsPath takes it over, so it
    // does not have two owners, even if that call throws.
    curves->RemoveAt(1);
    const int32_t result = AddCurveAsPath(curve, templatePath, kind, parameterElement, collector, pen, source,
                                          target, stopFlagInUse, document);
    // The curve that caused the result is gone; those not yet reached remain in the list for the
    // caller.
    if (result != 0) return result;
  }
  return 0;
}

int32_t CompoundSplineObject::AddCurveAsPath(CurveDataObject* curve, const SplinePoints* templatePath,
                                             int32_t kind, const XElement* parameterElement,
                                             CompoundSplineObject* collector, const xPaintStyleObject* pen,
                                             XElement* source, XElement* target, bool stopFlagInUse,
                                             CDocument* document) {
  // Ownership is taken before the checks, so the curve is deleted even when a missing template or
  // target ends the call at once.
  std::unique_ptr<CurveDataObject> curveOwner(curve);
  if (!curve || !templatePath || !target) return 0;
  auto path = std::make_unique<SplinePoints>(templatePath, curveOwner.get(), false, pen);
  // From here on the path owns the curve.
  curveOwner.release();
  const bool textTemplate = templatePath->GetPathKind() == kPathKindTextTemplate;
  // A text template keeps its kind, and kind goes to the text layout further down instead.
  if (!textTemplate) path->SetPathKind(kind);
  if (kind != kPathKindFullRange && source && Require(gServices.NeedsIsolatedRecalc)(source))
    path->SetWidthMode(1);

  int32_t result =
      path->CreateOfImageForElement(parameterElement, source, target, true, stopFlagInUse, document);
  // The path is dropped along with its curve, and neither the collector nor the target has been
  // touched.
  if (result != 0) return result;
  path->UpdateBounds(target, nullptr);

  std::unique_ptr<CompoundSplineObject> made;
  CompoundSplineObject* receiver = collector;
  if (!receiver) {
    made.reset(MakeCollector(pen, source));
    receiver = made.get();
  }
  // The receiver takes the path over, but the text layout still needs to know which one was added.
  SplinePoints* added = path.release();
  receiver->AppendPath(added);

  if (textTemplate && Require(gServices.IsTextOnCurve)(target)) {
    result = Require(gServices.LayoutTextOnCurve)(itsDataBlock, target, kind, stopFlagInUse, document, added,
                                                  0, receiver);
  }
  // A compound made here reaches the target only after success, and is otherwise destroyed with
  // its path. The test for emptiness matters after the text layout, the only step that could have
  // emptied it. A collector from the caller keeps the path even if the layout fails.
  if (made && result == 0 && !made->IsEmpty()) Require(gServices.AppendSpline)(target, made.release());
  return result;
}
