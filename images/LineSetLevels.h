// The image levels below a line set, installed for the element kinds
// (LineSetImageServices). A program that wants them calls this once, which
// also links the installation in.
#pragma once

#include "images/ImageLevels.h"

class XElement;

// The levels of the images: each image's levels, sorted, close entries
// merged; null without images or when no image has levels.
ImageLevelList* GatherImageLevels(CPtrArray<XElement>* images);

bool LineSetImageLevelsInstalled();
