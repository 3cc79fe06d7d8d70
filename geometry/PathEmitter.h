// Where compound paths are drawn or written: the screen (a drawing context),
// Illustrator text or a PDF content stream. A compound path decides which
// operators a target gets and in which order; the target turns them into
// drawing calls or text. The screen, Illustrator and PDF targets come with
// the output code; tests record what they are given.
#pragma once

#include <cstdint>
#include <memory>

class SplinePoints;
class XFileReader;
class XElement;
class XGDrawContext;
class XGPane;
class xPaintStyleObject;

// Output modes of a target.
enum : int32_t {
  kOutputScreen = 0,       // an on-screen path through a drawing context
  kOutputIllustrator = 1,  // Illustrator text
  kOutputPDF = 2,          // a PDF content stream
};

// Draw modes of a drawing context that compound paths distinguish: 0 is the
// plain painting pass; 1 to 15 are outline, selection and editing passes
// (12 and 13 without width outlines); 16 and 17 are further painting passes.
inline constexpr int32_t kDrawModePlain = 0;
inline constexpr int32_t kDrawModeFirstOutline = 1;
inline constexpr int32_t kDrawModeLastOutline = 15;
inline constexpr int32_t kDrawModeOutlineNoWidths = 12;   // outline passes without width outlines
inline constexpr int32_t kDrawModeOutlineNoWidths2 = 13;
inline constexpr int32_t kDrawModePaintingPass = 16;      // further painting passes
inline constexpr int32_t kDrawModePaintingPass2 = 17;

class PathEmitter {
 public:
  PathEmitter() = default;
  PathEmitter(const PathEmitter&) = delete;
  PathEmitter& operator=(const PathEmitter&) = delete;
  virtual ~PathEmitter();

  // The drawing context of on-screen output (null for file output); its
  // document area decides what is drawn at all.
  virtual XGDrawContext* GetDrawContext() const = 0;
  // The drawing context's draw mode (0 for file output).
  virtual int32_t GetDrawMode() const = 0;
  // The global output setting that the Illustrator writer consults for its
  // gradients: while it is 0, gradient strokes are emitted as a separate
  // stroke in Illustrator and PDF output.
  virtual int32_t GetOutputGradientSetting() const = 0;

  // The on-screen path is replaced by an empty one.
  virtual void ResetScreenPath() = 0;
  // Save and restore of the on-screen graphics state.
  virtual void SaveScreenState() = 0;
  virtual void RestoreScreenState() = 0;
  // Operators of file output, each followed by CR: "u" / "U" (a group),
  // "*u" / "*U" (a compound path), "q" / "Q" (graphics state).
  virtual void AIBeginGroup() = 0;
  virtual void AIEndGroup() = 0;
  virtual void AIBeginCompound() = 0;
  virtual void AIEndCompound() = 0;
  virtual void PSSaveGState() = 0;
  virtual void PSRestoreGState() = 0;

  // The path's geometry (an outline when it carries side widths). Flag: 0
  // the plain path; 2 width outlines; otherwise the separate-stroke answer.
  // Answers a count that the compound sums.
  virtual int32_t EmitPath(SplinePoints* path, XElement* owner, XGPane* pane, int32_t outputMode,
                           int32_t flag, bool severalPaths, const xPaintStyleObject* workingPen,
                           const xPaintStyleObject* compoundPen) = 0;
  // The paint set-up and the painting operators, once for the paths just
  // emitted.
  virtual void EmitPathPaint(XElement* owner, XGPane* pane, int32_t finalFlag, int32_t outputMode,
                             const xPaintStyleObject* pen) = 0;

  // --- What an element's parallel export formats through.
  //
  // The text stream of file output that this emitter writes to, straight
  // (nothing held back in the emitter), so that text appended to the stream
  // between two emissions lands between them; null on the screen. Null
  // here.
  virtual XFileReader* GetOutputStream() const;
  // A new emitter of the same output (Illustrator or PDF) that writes into
  // the given stream and has no drawing context. An export task formats one
  // compound through it on a worker thread while this emitter goes on
  // writing other compounds on the calling thread: whatever the two share
  // must be safe to use from both threads at once. Null here, for an
  // emitter that cannot write elsewhere: its element then writes every
  // compound itself, in list order.
  virtual std::unique_ptr<PathEmitter> NewStreamEmitter(XFileReader* stream) const;
};
