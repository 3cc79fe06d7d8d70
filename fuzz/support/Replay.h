#pragma once
// The table of fuzz targets that the replay executable holds.
#include <cstddef>
#include <cstdint>

struct ReplayTarget {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};

// Every target, ended by an entry with a null name.
extern const ReplayTarget kReplayTargets[];
