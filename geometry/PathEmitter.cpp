/*
 * Supplies the null fallbacks that emitters without parallel export inherit unless overridden.
 */
#include "geometry/PathEmitter.h"

PathEmitter::~PathEmitter() = default;

XFileReader* PathEmitter::GetOutputStream() const { return nullptr; }

std::unique_ptr<PathEmitter> PathEmitter::NewStreamEmitter(XFileReader* /*stream*/) const { return nullptr; }
