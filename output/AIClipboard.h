// The small Illustrator 8 document that a copied element carries for other
// programs: its header with the fixed bounding box and the palette of the
// element's named paints, and its trailer. The element's own paths go
// between them (XElement::WriteSetkaGroupsToAI through the same target).
#pragma once

#include "foundation/MemBlock.h"

class PathOutputTarget;
class XElement;
class XFileReader;

// Lines end in CR. The palette is written only for an element in a document
// with a named stroke or fill paint that it paints; the gradient definitions
// are the document's used gradients (filled before, as for an export). A
// null target or one without a stream writes nothing. The group depth is 0
// afterwards.
void AIWriteClipboardHeader(const XElement* element, PathOutputTarget* target);
// "LB", "%AI5_EndLayer--", "%%Trailer", "%%EOF", each with CR; the group
// depth is 0 afterwards.
void AIWriteClipboardTrailer(XFileReader* stream);

// The whole clipboard text of the element (header, its setka groups, trailer)
// in a new block cut to its length (the caller owns it); null without an
// element. The gradients defined are the document's used-gradient list as
// the caller filled it (CopyCurveToClipboard: the element's own).
SizedBlock WriteIllustratorClipboardText(XElement* element);
