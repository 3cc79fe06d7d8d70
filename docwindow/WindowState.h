#pragma once
// The document window's state copied into the document information before a
// save or an export, so that the file opens to the same view again.
class XDoc;

namespace docwindow {

// Copies the swatch list's state, the icon and page-size panes, the current
// layer, the canvas switches and zoom, the rulers and (with the open-to-view
// setting on) the frames and the visible area into the document's
// information; every open-to-view value is 0 with the setting off. Without
// the document's window panes only the document's own state is copied.
void StoreDocumentWindowState(XDoc* document);

// The application's open-to-view setting ("%RememberWindowsSize:"), on until
// the shell's preferences set it.
void SetRememberWindowsSize(bool on);
bool RemembersWindowsSize();

}  // namespace docwindow
