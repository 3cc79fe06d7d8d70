/*
 * Resets, copies and clears a job's request. A record has to go through Init, or start zeroed,
 * before CopyFrom or Clear, since both delete whatever list pointer it holds.
 */
#include "document/CanvasJob.h"

#include "foundation/PtrArray.h"

void XGCanvasJob::Init(XGCanvasJob* record) {
  if (record != nullptr) *record = XGCanvasJob{};
}

void XGCanvasJob::CopyFrom(const XGCanvasJob* source, XGCanvasJob* target) {
  // A copy onto itself has to stop here: Clear would delete the very list about to be read.
  if (source == nullptr || target == nullptr || source == target) return;
  target->document = source->document;
  target->cache = source->cache;
  target->element = source->element;
  Clear(target);
  if (source->elements == nullptr) return;
  auto* list = new CPtrArray<XElement>(10, true);
  const int32_t count = source->elements->GetCount();
  for (int32_t i = 1; i <= count; ++i) {
    XElement* e = source->elements->GetItem(i);
    if (e != nullptr) list->Append(e);
  }
  target->elements = list;
}

void XGCanvasJob::Clear(XGCanvasJob* record) {
  if (record == nullptr) return;
  delete record->elements;
  record->elements = nullptr;
}
