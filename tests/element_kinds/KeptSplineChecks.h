// Shared by the tests of elements that keep their computed paths between
// computations: a pen and its paints compared with a new one's, field by
// field.
#pragma once

#include <gtest/gtest.h>

#include "colour/Paint.h"
#include "colour/PaintStyle.h"

namespace kept_splines {

inline void ExpectSamePaint(const xGradient_or_xColor* a, const xGradient_or_xColor* b) {
  ASSERT_EQ(a == nullptr, b == nullptr);
  if (a == nullptr) return;
  EXPECT_EQ(a->itsColor == nullptr, b->itsColor == nullptr);
  EXPECT_EQ(a->itsGradient == nullptr, b->itsGradient == nullptr);
  EXPECT_TRUE(a->IsEqual(b, true));
}

inline void ExpectSamePen(const xPaintStyleObject* a, const xPaintStyleObject* b) {
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->itsFlatness, b->itsFlatness);
  EXPECT_EQ(a->itsFlag, b->itsFlag);
  EXPECT_EQ(a->itsLineJoin, b->itsLineJoin);
  EXPECT_EQ(a->itsLineCap, b->itsLineCap);
  EXPECT_EQ(a->itsMiterLimit, b->itsMiterLimit);
  EXPECT_EQ(a->itsOverprintStroke, b->itsOverprintStroke);
  EXPECT_EQ(a->itsOverprintFill, b->itsOverprintFill);
  EXPECT_EQ(a->itsFillRule, b->itsFillRule);
  EXPECT_EQ(a->itsPaintType, b->itsPaintType);
  EXPECT_EQ(a->itsThickness, b->itsThickness);
  EXPECT_EQ(a->itsUnlockedCopies, b->itsUnlockedCopies);
  ExpectSamePaint(a->itsStrokePaint, b->itsStrokePaint);
  ExpectSamePaint(a->itsFillPaint, b->itsFillPaint);
}

}  // namespace kept_splines
