#pragma once
// What the document asks of its window's controls and canvas (DocViewSide)
// and of its windows (DocWindowSide), answered by the panes the window
// building makes and the framework's windows.

namespace docwindow {

// Installs the document's view side over the window's panes (once, for the
// program's life); UninstallDocumentWindowSides takes it away (tests).
void InstallDocumentWindowSides();
void UninstallDocumentWindowSides();

}  // namespace docwindow
