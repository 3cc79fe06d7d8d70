/*
 * Prepares tone levels for use on pixels and turns them into a table indexed by pixel value.
 * Sorting comes first, because the merges compare only list neighbours. The upper bounds are
 * computed from neighbouring positions, so they belong after the merge, which removes entries. The
 * lookup builder then walks the levels in list order and gives each one the stretch of entries up
 * to its bound. The merges delete the entries they drop, so pointers to single levels must not be
 * held across them.
 */
#include "images/ImageLevels.h"

#include <algorithm>
#include <cmath>

SPIRELLE_REGISTER_CLASS(xImageLevel)
SPIRELLE_REGISTER_CLASS(xDetectedLevel)

xImageLevel::~xImageLevel() = default;

void xImageLevel::Set(int32_t keepFlag, double value) {
  keep = keepFlag;
  output = position = value;
  upper = -1;
}

xDetectedLevel::~xDetectedLevel() = default;

void xDetectedLevel::SetValue(double v) {
  value = v;
}

void DeleteImageLevels(ImageLevelList** list) {
  // The variable is nulled at the end, so a second call with it returns here.
  if (list == nullptr || *list == nullptr) return;
  (*list)->DeleteAll();
  delete *list;
  *list = nullptr;
}

void DeleteDetectedLevels(DetectedLevelList** list) {
  if (list == nullptr || *list == nullptr) return;
  (*list)->DeleteAll();
  delete *list;
  *list = nullptr;
}

ImageLevelList* CopyImageLevelList(const ImageLevelList* list) {
  if (list == nullptr) return nullptr;
  auto* copy = new ImageLevelList(10, false);
  AppendImageLevelCopies(copy, list);
  return copy;
}

DetectedLevelList* CopyDetectedLevelList(const DetectedLevelList* list) {
  if (list == nullptr) return nullptr;
  auto* copy = new DetectedLevelList(10, false);
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    // Null entries are skipped, so the copy can be shorter than its source.
    if (const xDetectedLevel* level = list->GetItem(i)) copy->Append(new xDetectedLevel(level->value));
  }
  return copy;
}

namespace {

double FirstValue(const xImageLevel* level) {
  return level->output;
}
double FirstValue(const xDetectedLevel* level) {
  return level->value;
}

// Only a strictly greater value swaps, so equal entries keep their order and the passes come to an
// end. Entries must not be null, since FirstValue reads them unchecked.
template <class T>
void SortByFirstValue(CPtrArray<T>* list) {
  if (list == nullptr || list->GetCount() < 2) return;
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int32_t i = 1; i < list->GetCount(); ++i) {
      if (FirstValue(list->GetItem(i)) > FirstValue(list->GetItem(i + 1))) {
        list->Swap(i, i + 1);
        swapped = true;
      }
    }
  }
}

// Pixel values as table entries: non-numbers and negatives count as 0.
int32_t ScaledEntry(double value, int32_t fullScale) {
  const double v = value * fullScale;
  // Written as a negation so that a NaN also lands here instead of reaching the integer
  // conversion.
  if (!(v > 0)) return 0;
  // The fraction is cut off, not rounded: 0.5 at full scale 255 gives 127.5 and so entry 127.
  return v >= fullScale ? fullScale : int32_t(v);
}

}  // namespace

void SortImageLevels(ImageLevelList* list) {
  SortByFirstValue(list);
}

void SortImageLevels(DetectedLevelList* list) {
  SortByFirstValue(list);
}

namespace {

// The entries of a list, and the list refilled with the survivors (the
// merges walk a copy so that long lists merge in one pass).
template <class T>
std::vector<T*> Entries(const CPtrArray<T>* list) {
  std::vector<T*> entries;
  entries.reserve(size_t(list->GetCount()));
  for (int32_t i = 1; i <= list->GetCount(); ++i) entries.push_back(list->GetItem(i));
  return entries;
}

template <class T>
void Refill(CPtrArray<T>* list, const std::vector<T*>& survivors) {
  list->SetCapacity(0);  // empties the list without deleting anything
  list->SetCapacity(int32_t(survivors.size()));
  for (T* item : survivors) list->Append(item);
}

}  // namespace

void MergeCloseImageLevels(ImageLevelList* list) {
  if (list == nullptr || list->GetCount() < 2) return;
  const std::vector<xImageLevel*> entries = Entries(list);
  std::vector<xImageLevel*> survivors;
  survivors.reserve(entries.size());
  // The candidate still open to merging; it joins the survivors only once a distant enough
  // neighbour or the end of the list is reached.
  xImageLevel* previous = entries[0];
  for (size_t i = 1; i < entries.size(); ++i) {
    xImageLevel* current = entries[i];
    if (std::fabs(current->output - previous->output) >= kLevelMergeDistance) {
      survivors.push_back(previous);
      previous = current;
      continue;
    }
    if (previous->output != 1 && current->output == 1) previous->output = 1;
    // A kept candidate stays the reference and takes over the absorbed range. Otherwise the
    // reference moves on, so chains can collapse: 0.5, 0.5008, 0.5016 without keep leave only
    // 0.5016, but with keep on the first, 0.5 and 0.5016 remain.
    if (previous->keep != 0) {
      previous->upper = current->upper;
      delete current;
    } else {
      delete previous;
      previous = current;
    }
  }
  survivors.push_back(previous);
  // Until this point the list still holds pointers to deleted entries, so nothing may read it
  // during the loop.
  Refill(list, survivors);
}

void MergeCloseDetectedLevels(DetectedLevelList* list) {
  if (list == nullptr || list->GetCount() < 2) return;
  const std::vector<xDetectedLevel*> entries = Entries(list);
  std::vector<xDetectedLevel*> survivors;
  survivors.reserve(entries.size());
  xDetectedLevel* previous = entries[0];
  for (size_t i = 1; i < entries.size(); ++i) {
    xDetectedLevel* current = entries[i];
    // The earlier value stays the reference, so 0.5, 0.5008, 0.5016 leave 0.5 and 0.5016.
    if (std::fabs(current->value - previous->value) >= kLevelMergeDistance) {
      survivors.push_back(previous);
      previous = current;
      continue;
    }
    if (previous->value != 1 && current->value == 1) previous->value = 1;
    delete current;
  }
  survivors.push_back(previous);
  Refill(list, survivors);
}

void SetImageLevelUpperBounds(ImageLevelList* list) {
  if (list == nullptr) return;
  const int32_t n = list->GetCount();
  for (int32_t i = 1; i < n; ++i) {
    // Uses positions, not outputs: positions 0, 0.5, 1 give uppers 0.25, 0.75, 1.
    list->GetItem(i)->upper = (list->GetItem(i)->position + list->GetItem(i + 1)->position) / 2;
  }
  if (n > 0) list->GetItem(n)->upper = 1;
}

void AppendImageLevelCopies(ImageLevelList* destination, const ImageLevelList* source) {
  if (destination == nullptr || source == nullptr) return;
  for (int32_t i = 1; i <= source->GetCount(); ++i) {
    if (const xImageLevel* level = source->GetItem(i)) destination->Append(new xImageLevel(*level));
  }
}

void BuildLevelLookup(const ImageLevelList* levels, int32_t fullScale, std::vector<uint16_t>* table) {
  if (table == nullptr) return;
  table->assign(size_t(fullScale) + 1, 0);
  if (levels == nullptr || levels->GetCount() == 0) return;
  uint16_t* t = table->data();
  const int32_t n = levels->GetCount();
  // First entry not yet filled; it only moves forward, so no entry is written twice by the levels.
  int32_t start = 0;
  for (int32_t i = 1; i < n; ++i) {
    const xImageLevel* level = levels->GetItem(i);
    int64_t end;
    if (level->upper >= 0) {
      const double e = level->upper * fullScale;
      // The bound is inclusive: uppers 0.25 and 0.75 at 255 end at entries 63 and 191, leaving 192
      // to 255 to the last level.
      end = e >= fullScale ? fullScale : int64_t(e);
    } else {
      // Ends one below the next position: 0.5 at 255 gives 126.5, so this level stops at 126 and
      // the next can start at 127.
      const double e = levels->GetItem(i + 1)->position * fullScale - 1;
      end = e >= fullScale ? fullScale : (e > -2 ? int64_t(e) : -1);
    }
    // A level whose range is already covered, or lies below entry 0, gets no entries.
    if (end < start) continue;
    const uint16_t value = uint16_t(ScaledEntry(level->output, fullScale));
    std::fill(t + start, t + end + 1, value);
    start = int32_t(end) + 1;
  }
  // The last level takes whatever is left, whatever its own upper says.
  if (start <= fullScale) {
    std::fill(t + start, t + fullScale + 1, uint16_t(ScaledEntry(levels->GetItem(n)->output, fullScale)));
  }
}

double Interpolate16(const double* table, double x) {
  const int64_t k = x > 0 ? (x < 65535 ? int64_t(x) : 65535) : 0;
  // 65280 is 255 x 256; from there on, the interpolation would read table[256], past the end.
  if (k >= 65280) return table[255];
  const int64_t i = k >> 8;
  // For x = 384, i is 1 and the fraction 0.5, half-way between table[1] and table[2].
  return table[i] + (table[i + 1] - table[i]) * (x / 256 - double(i));
}
