#pragma once
// The application's side of the swatch palette windows (XAppPalettes.cpp).
#include <cstdint>
#include <functional>

class XApp;

// The palette windows stop reaching the application (its destructor).
void ForgetAppPaletteShell(XApp* app);
// How many palettes the application would reopen at the next start.
int32_t CountOpenedPaletteRecords();



class CFileSystemObject;
class XFolderInfo;
class XMacMenu;
template <class T>
class CPtrArray;

// Appends to the list a record of every file of the folder itself that the
// palette import recognises and reads (a file it cannot read never enters),
// and that the list does not hold yet. Answers how many were appended.
int32_t AppendReadablePalettes(const CFileSystemObject* folder, CPtrArray<XFolderInfo>* list);

// The palettes menu: the palettes' items first (command 300000 + i, the
// file's name for display, checked while isOpen answers true), then a
// separator and the menu's own last item. Without palettes only the last
// item stays.
void FillSwatchPalettesMenu(XMacMenu* menu, const CPtrArray<XFolderInfo>* files,
                            const std::function<bool(const XFolderInfo*)>& isOpen);
