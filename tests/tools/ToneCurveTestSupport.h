// What the tone-curve tests share: a supervisor that records the commands it
// hears, the editor's per-cent formats and curves made from points.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "foundation/ScaledNumbers.h"
#include "framework/Bureaucrat.h"
#include "images/CorrectionSpline.h"

struct CommandRecorder : CBureaucrat {
  CommandRecorder() : CBureaucrat(nullptr) {}
  std::vector<CommandNumber> got;
  bool DoCommand(CommandNumber command, void*) override {
    got.push_back(command);
    return true;
  }
  int Count(CommandNumber command) const {
    int n = 0;
    for (CommandNumber c : got) n += c == command ? 1 : 0;
    return n;
  }
};

// Per cent with hundredths: steps of 0.0001 in curve values.
inline NumberFormat PerCentHundredths(bool suffix = false) {
  NumberFormat f;
  InitNumberFormat(&f);
  f.decimalsKind = 4;
  f.suffixFlag = suffix ? 1 : 0;
  f.roundingMode = 2;
  return f;
}

inline void SetCurvePoints(XCorrectionSpline* curve, std::initializer_list<std::pair<double, double>> points) {
  std::vector<double> values;
  for (const auto& [x, y] : points) {
    values.push_back(x);
    values.push_back(y);
  }
  curve->SetPoints(values.data(), static_cast<int32_t>(values.size()));
}

inline std::pair<double, double> PointOf(const XCorrectionSpline* curve, int32_t i) {
  double x = 0, y = 0;
  curve->GetPoint(i, &y, &x);
  return {x, y};
}
