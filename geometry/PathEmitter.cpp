#include "geometry/PathEmitter.h"

PathEmitter::~PathEmitter() = default;
