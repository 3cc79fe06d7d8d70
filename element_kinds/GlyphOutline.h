// The laid-out text of the text elements as a tree of plain values: a set of
// lines (XGlyphsSet), each line a list of glyphs (XGlyphsLine), each glyph a
// list of contours (XGlyph), each contour an array of cubic Bezier point
// records (XGlyphPath). The text engine fills the tree from the glyph outlines
// of the fonts; the text elements place, emit, compare and copy it.
//
// Coordinates are those of glyph outlines: y grows upwards, and a line's
// baseline lies at y = -ascender. Every class owns its children and offers
// deep copy and comparison. Child lists are created on first use (growth
// block 10); deleting a list deletes its entries. Indexes of children are
// 1-based; an index below 1 or above the count answers null, and a count is 0
// while its list does not exist.
#pragma once

#include <cstdint>

#include "foundation/ClassInfo.h"
#include "geometry/BoundsRect.h"
#include "geometry/PathSegment.h"

template <class T>
class CPtrArray;

// One point of a contour. Segment i (i from 1 to count - 1) is the cubic from
// record i - 1 to record i with the control points: anchor of i - 1,
// out-handle of i - 1, in-handle of i, anchor of i. A straight piece has both
// handles on their anchors.
struct XOutlinePoint {
  PathPoint anchor;
  PathPoint in;   // second control point of the segment ending here
  PathPoint out;  // first control point of the segment starting here
  int32_t steps;  // flattening steps of the segment ending here; -1 not yet computed
};

// Glyph kinds.
enum : int32_t {
  kGlyphOutline = 0,  // a glyph with contours
  kGlyphBlank = 1,    // no contours, such as a space
  kGlyphLineEnd = 2,  // the line-end marker: no contours, start x = end x = the line's end
};

// One closed or open contour.
class XGlyphPath {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // Owns the point array (a SizedBlock, may be null); the count is taken no
  // larger than the records the block holds.
  XGlyphPath(XOutlinePoint* points, int32_t count);
  XGlyphPath(const XGlyphPath&) = delete;
  XGlyphPath& operator=(const XGlyphPath&) = delete;
  virtual ~XGlyphPath();

  // Frees the points; count 0.
  virtual void Clear();
  // Clear, then a copy of the other's points and count when it has points. A
  // failed allocation throws -108.
  virtual void CopyFrom(const XGlyphPath* other);
  // False for null; equal counts; true when both counts are 0; otherwise
  // every pair of records agrees exactly in anchor, handles and step count.
  virtual bool IsEqual(const XGlyphPath* other) const;
  // Frees the current points and takes the given ones.
  virtual void AdoptPoints(XOutlinePoint* points, int32_t count);
  // Resets the step counts, then merges each record into the one kept before
  // it when their anchors lie within 1e-10.
  virtual void MergeCoincidentPoints();
  // Unites the bounds of the flattened contour into the rectangle; missing
  // step counts are computed and kept in the records.
  virtual void GetBounds(xBoundsRect* bounds);
  virtual int32_t GetCount() const;

  XOutlinePoint* itsPoints;  // owned SizedBlock, null when empty
  int32_t itsCount;
};

// One glyph.
class XGlyph {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // No contours, every number 0.
  XGlyph();
  // A deep copy.
  XGlyph(const XGlyph& other);
  XGlyph& operator=(const XGlyph&) = delete;
  virtual ~XGlyph();

  // Deletes the contours and their list; start x, end x, ascender and kind 0.
  virtual void Clear();
  // Clear, then deep copies of the other's contours and its numbers.
  virtual void CopyFrom(const XGlyph* other);
  // True for null. Contours pairwise (XGlyphPath::IsEqual), then start x,
  // end x, ascender and kind.
  virtual bool IsEqual(const XGlyph* other) const;
  virtual void SetGlyphInfo(int32_t kind, double startX, double endX, double ascender);
  virtual void SetGlyphCode(int32_t kind);
  virtual int32_t GetPathCount() const;
  virtual XGlyphPath* GetPath(int32_t index) const;
  // Appends a contour (owned from then on); ignored when null.
  virtual void AddPath(XGlyphPath* path);
  // XGlyphPath::GetBounds of every contour into the rectangle.
  virtual void UnionPathBounds(xBoundsRect* bounds);

  CPtrArray<XGlyphPath>* itsPaths;  // owned, null until the first contour
  double itsStartX;                 // pen position before the glyph on its line
  double itsEndX;                   // pen position after it (start x plus its advance)
  double itsAscender;               // of the font it was laid out with
  int32_t itsKind;                  // kGlyphOutline, kGlyphBlank or kGlyphLineEnd
};

// One line of glyphs.
class XGlyphsLine {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // No glyphs, empty bounds, metrics 0.
  XGlyphsLine();
  XGlyphsLine(const XGlyphsLine&) = delete;
  XGlyphsLine& operator=(const XGlyphsLine&) = delete;
  virtual ~XGlyphsLine();

  // Deletes the glyphs; bounds empty, metrics 0.
  virtual void Clear();
  // Clear, then deep copies of the other's glyphs, its bounds and metrics.
  virtual void CopyFrom(const XGlyphsLine* other);
  // True for null. Glyphs pairwise, then bounds and metrics exactly.
  virtual bool IsEqual(const XGlyphsLine* other) const;
  // The line-end marker included.
  virtual int32_t GetGlyphCount() const;
  virtual XGlyph* GetGlyph(int32_t index) const;
  // Appends a glyph (owned from then on); ignored when null.
  virtual void AddGlyph(XGlyph* glyph);
  // Bounds empty, then XGlyph::UnionPathBounds of every glyph.
  virtual void UpdateBounds();
  // 0 without glyphs; else n tracking + GetRotatedExtent (width, rotation,
  // n - 1), n the glyph count.
  virtual double GetAdvanceWidth(double tracking, double rotation) const;
  // a |cos angle| + (ascender - descender) c |sin angle|, the angle in degrees.
  virtual double GetRotatedExtent(double a, double angle, int32_t c) const;

  CPtrArray<XGlyph>* itsGlyphs;  // owned, null until the first glyph; the line-end marker last
  xBoundsRect itsBounds;         // union of the flattened contours; empty (1, 1, -1, -1)
  double itsAscender;
  double itsDescender;  // negative below the baseline
  double itsXHeight;
  double itsWidth;  // pen position at the end of the line
};

// Laid-out text: its lines.
class XGlyphsSet {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XGlyphsSet();
  // A deep copy.
  XGlyphsSet(const XGlyphsSet& other);
  XGlyphsSet& operator=(const XGlyphsSet&) = delete;
  virtual ~XGlyphsSet();

  // Deletes the lines; bottom and top 0.
  virtual void Clear();
  // Clear, then deep copies of the other's lines, its bottom and top.
  virtual void CopyFrom(const XGlyphsSet* other);
  // True for null. Lines pairwise, then bottom and top.
  virtual bool IsEqual(const XGlyphsSet* other) const;
  virtual int32_t GetLineCount() const;
  virtual XGlyphsLine* GetLine(int32_t index) const;
  // Ignored when null; otherwise the line's bounds are updated and the line
  // appended (owned from then on).
  virtual void AddLine(XGlyphsLine* line);
  // The largest advance width of all lines; 0 without lines.
  virtual double GetMaxLineWidth(double tracking, double rotation) const;
  // 0 without lines; else -(n - 1) spacing - ascender + descender of the
  // first line: the extent of the block below the top of the first line.
  virtual double GetBlockHeight(double spacing) const;
  // The glyphs of all lines.
  virtual int32_t GetGlyphCount() const;
  // The glyph at an index counted over all lines; null beyond them.
  virtual XGlyph* GetGlyphAt(int32_t index) const;
  // The line that holds the glyph at an index over all lines.
  virtual XGlyphsLine* GetLineOfGlyph(int32_t index) const;
  // Ascender, descender and x-height of the first line (0 without lines);
  // each output may be null.
  virtual void GetFirstLineMetrics(double* ascender, double* descender, double* xHeight) const;
  // The union of the lines' bounds, line i (from 0) lowered by i spacing,
  // united into the rectangle when one is given; bottom and top take its
  // largest and smallest y, and the smallest y is the answer.
  virtual double GetBounds(xBoundsRect* bounds, double spacing);

  CPtrArray<XGlyphsLine>* itsLines;  // owned, null until the first line
  double itsBottom;                  // the largest y of the block at the last GetBounds
  double itsTop;                     // the smallest y
};
