#pragma once
// The named page sizes and stroke widths the application offers: the
// built-in presets, their comparison and sorting, and their blocks of the
// settings text ("%PageSizesBegin", "%StrokesBegin"), found inside the
// preferences and in the two preset files of the settings folder.
#include <cstdint>

#include "foundation/ClassInfo.h"

class XFileReader;
class xCFStringHandler;
template <class T>
class CPtrArray;

// Sort kinds of the presets' Compare.
enum PresetSortKind : int32_t { kSortPresetsByName = 1, kSortPresetsBySize = 2, kSortPresetsByHeight = 3 };

// One page-size preset, in points. Empty name, 300 x 300 by default.
class XPageSize {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XPageSize() = default;
  virtual ~XPageSize();
  XPageSize(const XPageSize&) = delete;
  XPageSize& operator=(const XPageSize&) = delete;

  // Name from the resource string, width and height converted from the
  // length unit to points.
  virtual void SetFromResource(int32_t listId, int32_t index, int32_t unit, double width, double height);
  virtual void CopyFrom(const XPageSize* other);
  // The names differ (none equals empty) or a side differs by more than 1 pt.
  virtual bool Differs(const XPageSize* other) const;
  virtual void SetName(const xCFStringHandler* name);
  // -1, 0, 1 by the kind (1 name, numbers by value and case ignored; 2 width;
  // 3 height; unordered sizes -1); another kind 0.
  virtual int32_t Compare(const XPageSize* other, int32_t kind) const;

  void SetDefaults();
  const xCFStringHandler* GetName() const { return itsName; }
  bool HasName() const;

  xCFStringHandler* itsName = nullptr;  // made on first use
  double itsWidth = 300;
  double itsHeight = 300;
};

// One stroke preset: its weight in points. Empty name, 0.1 by default.
class XStroke {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XStroke() = default;
  virtual ~XStroke();
  XStroke(const XStroke&) = delete;
  XStroke& operator=(const XStroke&) = delete;

  // The weight, and the name it gives: the number with up to 4 decimals,
  // the word separator and the point unit's name ("0.25 pt").
  virtual void SetWeight(double points);
  virtual void CopyFrom(const XStroke* other);
  // The names differ or the weights by more than 0.001.
  virtual bool Differs(const XStroke* other) const;
  virtual void SetName(const xCFStringHandler* name);
  // Kind 1 by name, 2 by weight, another 0.
  virtual int32_t Compare(const XStroke* other, int32_t kind) const;

  void SetDefaults();
  const xCFStringHandler* GetName() const { return itsName; }
  bool HasName() const;

  xCFStringHandler* itsName = nullptr;
  double itsWeight = 0.1;
};

// New lists as the application keeps them (block 10, thread-safe).
CPtrArray<XPageSize>* NewPageSizeList();
CPtrArray<XStroke>* NewStrokeList();

// Stable sorts by passes over neighbouring pairs: order 1 descending, any
// other ascending; nothing for kind 0 or fewer than two presets. Whether
// anything moved.
bool SortPageSizes(CPtrArray<XPageSize>* list, int32_t kind, int32_t order);
bool SortStrokes(CPtrArray<XStroke>* list, int32_t kind, int32_t order);

// For each place given, its old list is emptied and deleted and a new one
// with the built-in presets takes its place.
void MakeDefaultPresets(CPtrArray<XPageSize>** pageSizes, CPtrArray<XStroke>** strokes);

void WritePageSizesBlock(XFileReader* writer, const CPtrArray<XPageSize>* list);
// Appends the presets of the block to the list. 0 read, 1 "%%EOF" or the
// end of the data came first.
int32_t ReadPageSizesBlock(XFileReader* reader, CPtrArray<XPageSize>* list, bool positioned);
void WriteStrokesBlock(XFileReader* writer, const CPtrArray<XStroke>* list);
int32_t ReadStrokesBlock(XFileReader* reader, CPtrArray<XStroke>* list, bool positioned);
