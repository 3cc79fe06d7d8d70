/*
 * Holds one pointer per tool window, null until that window installs its link; a setter replaces
 * the pointer without deleting what it pointed to, and a getter may answer null, which its caller
 * must check.
 */
#include "inspector/ToolWindowLinks.h"

namespace inspector {

namespace {

ImageCorrectorLink* gImageCorrector = nullptr;
RefractionFontLink* gRefractionFont = nullptr;
ScreeningExpertLink* gScreeningExpert = nullptr;

}  // namespace

void SetImageCorrectorLink(ImageCorrectorLink* link) { gImageCorrector = link; }
void SetRefractionFontLink(RefractionFontLink* link) { gRefractionFont = link; }
void SetScreeningExpertLink(ScreeningExpertLink* link) { gScreeningExpert = link; }
ImageCorrectorLink* GetImageCorrectorLink() { return gImageCorrector; }
RefractionFontLink* GetRefractionFontLink() { return gRefractionFont; }
ScreeningExpertLink* GetScreeningExpertLink() { return gScreeningExpert; }

}  // namespace inspector
