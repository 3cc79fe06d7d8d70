#pragma once
// The buttons of the document window's bars, stored in the document's pane
// fields as they are made.
#include <cstdint>
#include <vector>

class CView;
class XGInformPane;
class XDoc;

namespace docwindow {

// The layers and cells parts of the layers header and the swatch header.
void BuildHeaderButtons(XDoc* doc, CView* layersPart, CView* cellsPart, CView* swatchHeader);
// The tool buttons in their groups down the palette; answers the bottom of
// the last one and its gap (680 for the whole palette).
int32_t BuildToolButtons(XDoc* doc, CView* palette, int32_t paletteWidth);
// The zoom and fit buttons, the preview button and the six readouts: the
// readouts are the labels of an information pane laid under the buttons
// across the rest of the bar (width wide), which the canvas is given; the
// document's readout fields are its labels.
XGInformPane* BuildInformationBar(XDoc* doc, CView* bar, int32_t width);

// Every picture id the bars' buttons are given, pressed and preview pictures
// included, in the order of the tables (repeats kept).
std::vector<int32_t> ButtonPictureIds();

}  // namespace docwindow
