#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/Element.h"
#include "elements/Symmetry.h"
#include "elements/Waves.h"

namespace {

TEST(Symmetry, FoldingOneLevel) {
  // Segments start at 0.05, 0.30, 0.55 and 0.80.
  struct Row {
    int32_t type;
    double x;
    int32_t side;
    double folded;
    int32_t mirrored;
    int32_t flags;  // bit i: flag i of the flip record
  };
  const Row rows[] = {
      {0, 0.45, kSidePlain, 0.15, 1, 0b1001},
      {0, 0.55, kSideStart, 0.05, 0, 0},
      {0, 0.55, kSideEnd, 0.05, 1, 0b1001},
      {0, 0.30, kSideStart, 0.30, 1, 0b1001},
      {0, 0.30, kSideEnd, 0.30, 0, 0},
      {0, 0.20, kSidePlain, 0.20, 0, 0},
      {0, 0.02, kSidePlain, 0.08, 1, 0b1001},  // below the first segment
      {1, 0.45, kSidePlain, 0.20, 0, 0},
      {1, 0.30, kSideEnd, 0.30, 0, 0},
      {1, 0.30, kSideStart, 0.05, 0, 0},
      {1, 0.05, kSideEnd, 0.30, 0, 0},
      {2, 0.45, kSidePlain, 0.45, 0, 0b11000000},
      {2, 0.30, kSideStart, 0.30, 0, 0b11000000},
      {2, 0.30, kSidePlain, 0.30, 0, 0b11000000},
      {2, 0.30, kSideEnd, 0.30, 0, 0},
      {3, 0.45, kSidePlain, 0.45, 0, 0b110000},
      {3, 0.60, kSidePlain, 0.60, 0, 0},
      {9, 0.45, kSidePlain, 0.45, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << " x " << r.x << " side " << r.side);
    const SymmetryLevel level{r.type, 4, 0.05};
    SymmetryFlips flips;
    int32_t direction = 0, mirrored = -1;
    double length = 0, index = 0;
    const double folded =
        MapSymmetryParameter(r.side, &level, &flips, &direction, &mirrored, &length, r.x, &index);
    EXPECT_NEAR(folded, r.folded, 1e-12);
    EXPECT_EQ(mirrored, r.mirrored);
    EXPECT_EQ(direction, r.mirrored);
    EXPECT_EQ(length, 0.25);
    int32_t flags = 0;
    for (int32_t i = 0; i < 8; ++i) flags |= (flips.Flags[i] ? 1 : 0) << i;
    EXPECT_EQ(flags, r.flags);
  }
}

TEST(Symmetry, BackwardDirectionReadsBoundariesFromBelow) {
  const SymmetryLevel level{1, 4, 0.05};
  int32_t direction = 1;
  double index = 0;
  // Forward the boundary 0.30 opens segment 1; backward it closes segment 0.
  MapSymmetryParameter(kSidePlain, &level, nullptr, &direction, nullptr, nullptr, 0.30, &index);
  EXPECT_EQ(index, 0);
  // The side is read swapped: an end (side 0) is tested as a start.
  EXPECT_NEAR(MapSymmetryParameter(kSideEnd, &level, nullptr, &direction, nullptr, nullptr, 0.30, nullptr),
              0.05, 1e-12);
  EXPECT_EQ(direction, 1);
}

TEST(Symmetry, InactiveLevelChangesNothing) {
  for (double freq : {1.0, 0.5, 0.0}) {
    const SymmetryLevel level{0, freq, 0.1};
    SymmetryFlips flips;
    int32_t direction = 0, mirrored = 5;
    double length = 0, index = 3;
    EXPECT_EQ(MapSymmetryParameter(kSideEnd, &level, &flips, &direction, &mirrored, &length, 0.7, &index),
              0.7);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(mirrored, 0);
    EXPECT_EQ(direction, 0);
    for (int32_t f : flips.Flags) EXPECT_EQ(f, 0);
  }
  EXPECT_EQ(MapSymmetryParameter(kSidePlain, nullptr, nullptr, nullptr, nullptr, nullptr, 0.3, nullptr), 0.3);

  // A level switched on with frequency 1 leaves the element without symmetry.
  XElement e;
  e.SetKindCode(1);
  e.SymmetryParams.IsSym = 1;
  e.SymmetryParams.SymFreq = 1;
  e.SymmetryParams.SymHas_2 = 1;
  e.SymmetryParams.SymFreq_2 = 1;
  EXPECT_FALSE(e.HasActiveSymmetry());
}

// A curve with its period refreshed and one symmetry level.
void MakeSymmetricSin(XElement* e, double freq, int32_t type, double symFreq, double turns) {
  e->SetKindCode(1);
  e->Freq = freq;
  e->RastX = 1;
  e->ComputePeriod();
  e->SymmetryParams.IsSym = 1;
  e->SymmetryParams.SymType = type;
  e->SymmetryParams.SymFreq = symFreq;
  e->SymmetryParams.SymPhasaTurns = turns;
}

std::vector<double> Nodes(const XElement& e) {
  std::vector<double> nodes{0};
  double t = 0;
  while (t < 1 && nodes.size() < 1000) {
    t = NextParameterCurve(&e, nullptr, nullptr, t);
    nodes.push_back(t);
  }
  return nodes;
}

// Every boundary is a node, and the nodes strictly increase.
void ExpectNodesAtBoundaries(const std::vector<double>& nodes, const std::vector<double>& boundaries) {
  ASSERT_LT(nodes.size(), 1000u);
  EXPECT_EQ(nodes.back(), 1);
  for (size_t i = 1; i < nodes.size(); ++i) EXPECT_GT(nodes[i], nodes[i - 1]) << i;
  for (double b : boundaries) {
    bool found = false;
    for (double n : nodes) found = found || std::fabs(n - b) < 1e-9;
    EXPECT_TRUE(found) << "no node at " << b;
  }
}

TEST(Symmetry, SamplingRepeatsTheFirstSegment) {
  XElement e;
  MakeSymmetricSin(&e, 2, kSymmetryRepeat, 3, 0.1);
  const std::vector<double> nodes = Nodes(e);
  ExpectNodesAtBoundaries(nodes, {0.1, 0.1 + 1.0 / 3, 0.1 + 2.0 / 3});
  // Inside each segment the nodes are those of segment 0, shifted.
  for (double n : nodes) {
    if (n < 0.1 || n > 0.1 + 1.0 / 3) continue;
    for (double shift : {1.0 / 3, 2.0 / 3}) {
      bool found = false;
      for (double m : nodes) found = found || std::fabs(m - (n + shift)) < 1e-9;
      if (n + shift < 1) {
        EXPECT_TRUE(found) << n << " + " << shift;
      }
    }
  }
}

TEST(Symmetry, SamplingMirrorsAndAlternates) {
  XElement e;
  MakeSymmetricSin(&e, 2, kSymmetryMirror, 4, 0.05);
  ExpectNodesAtBoundaries(Nodes(e), {0.05, 0.30, 0.55, 0.80});
  // The mirrored segment 0.30..0.55 has its nodes reflected (t = 0.60 - u):
  // the grid node 0.0625 of segment 0 appears at 0.5375.
  bool found = false;
  for (double n : Nodes(e)) found = found || std::fabs(n - 0.5375) < 1e-9;
  EXPECT_TRUE(found);

  MakeSymmetricSin(&e, 2, kSymmetryAlternateNormal, 4, 0.05);
  ExpectNodesAtBoundaries(Nodes(e), {0.05, 0.30, 0.55, 0.80});

  // Two levels: level 2 repeats the half 0..0.5, then level 1 mirrors its
  // quarters, on a grid that meets none of the boundaries.
  MakeSymmetricSin(&e, 1.3, kSymmetryMirror, 4, 0);
  e.SymmetryParams.SymHas_2 = 1;
  e.SymmetryParams.SymType_2 = kSymmetryRepeat;
  e.SymmetryParams.SymFreq_2 = 2;
  const std::vector<double> nodes = Nodes(e);
  ExpectNodesAtBoundaries(nodes, {0.25, 0.5, 0.75});
  // The first node after 0.25 mirrors the last one before it.
  size_t i = 0;
  while (nodes[i] < 0.25 - 1e-9) ++i;
  EXPECT_NEAR(nodes[i + 1] - 0.25, 0.25 - nodes[i - 1], 1e-12);
}

TEST(Symmetry, ApplySymmetryFoldsAndFlips) {
  XElement e;
  MakeSymmetricSin(&e, 1, kSymmetryMirror, 4, 0);
  e.SetKindCode(2);  // x and y both non-zero
  double direct[6], folded[6];
  // t = 0.35 lies in the odd segment 0.25..0.5 and folds to 0.15.
  WaveFormulaCurves(&e, nullptr, 2, direct, kSidePlain, nullptr, 0.15);
  e.ApplySymmetry(nullptr, 2, &WaveFormulaCurves, folded, kSidePlain, 0.35);
  EXPECT_NEAR(folded[0], -direct[0], 1e-12);  // flag 0
  EXPECT_NEAR(folded[1], direct[1], 1e-12);
  EXPECT_NEAR(folded[2], direct[2], 1e-12);
  EXPECT_NEAR(folded[3], -direct[3], 1e-12);  // flag 3
  EXPECT_NEAR(folded[4], direct[4], 1e-12);   // even orders keep their sign
  EXPECT_NEAR(folded[5], direct[5], 1e-12);

  // Three levels stack, level 3 first: repeat 2 takes 0.8 to 0.3, then
  // mirror 4 takes 0.3 to 0.2.
  e.SymmetryParams.SymFreq = 4;
  e.SymmetryParams.SymHas_3 = 1;
  e.SymmetryParams.SymType_3 = kSymmetryRepeat;
  e.SymmetryParams.SymFreq_3 = 2;
  WaveFormulaCurves(&e, nullptr, 1, direct, kSidePlain, nullptr, 0.2);
  e.ApplySymmetry(nullptr, 1, &WaveFormulaCurves, folded, kSidePlain, 0.8);
  EXPECT_NEAR(folded[0], -direct[0], 1e-12);
  EXPECT_NEAR(folded[3], -direct[3], 1e-12);

  // Without active symmetry the wave sees t itself.
  e.SymmetryParams.IsSym = 0;
  WaveFormulaCurves(&e, nullptr, 1, direct, kSidePlain, nullptr, 0.8);
  e.ApplySymmetry(nullptr, 1, &WaveFormulaCurves, folded, kSidePlain, 0.8);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(folded[i], direct[i]);
}

TEST(Symmetry, ReversedDirectionSwapsTheSide) {
  // Spade mirrored in two halves: at t = 0.75 the fold lands on the peak at
  // s = 0.25 running backward, so the end of a piece (side 0) takes the piece
  // above the peak; after the flip of odd orders the slope in t is +4, the
  // slope of tri(2 pi (1 - t)) just below t = 0.75.
  XElement e;
  e.SetKindCode(21);
  e.Freq = 1;
  e.RastX = 1;
  e.SymmetryParams.IsSym = 1;
  e.SymmetryParams.SymType = kSymmetryMirror;
  e.SymmetryParams.SymFreq = 2;
  double out[4];
  e.ApplySymmetry(nullptr, 1, &WaveFormulaSpade, out, kSideEnd, 0.75);
  EXPECT_NEAR(out[1], 1, 1e-12);
  EXPECT_NEAR(out[3], 4, 1e-12);
  e.ApplySymmetry(nullptr, 1, &WaveFormulaSpade, out, kSideStart, 0.75);
  EXPECT_NEAR(out[3], -4, 1e-12);
}

TEST(Symmetry, AlternateTangentialFlipsInsideTheWave) {
  // Type 3 negates x before the local shift; a flip after the wave would also
  // negate the shift.
  XElement e;
  MakeSymmetricSin(&e, 1, kSymmetryAlternateTangential, 4, 0);
  e.SetKindCode(2);
  e.SdvX = 10;
  double direct[4], flipped[4];
  WaveFormulaCurves(&e, nullptr, 1, direct, kSidePlain, nullptr, 0.35);
  e.ApplySymmetry(nullptr, 1, &WaveFormulaCurves, flipped, kSidePlain, 0.35);
  EXPECT_NEAR(flipped[0], 10 - (direct[0] - 10), 1e-12);
  EXPECT_NEAR(flipped[2], -direct[2], 1e-12);
  EXPECT_NEAR(flipped[1], direct[1], 1e-12);
}

}  // namespace
