// The image levels below a line set, installed for the element kinds
// (LineSetImageServices). A program that wants them calls this once, which
// also links the installation in.
#pragma once

bool LineSetImageLevelsInstalled();
