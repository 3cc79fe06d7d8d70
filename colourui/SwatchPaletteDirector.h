#pragma once
// XColorPalleteDirector: a swatch palette file kept open in a floating window
// of its own, beside the documents. The file is only read, never written
// back: the list is read-only (no renames, no drops, no undo steps), and its
// swatches can be filtered by name, dragged out, compared with the mixer's
// colour and exported as a comma-separated table.
#include <cstdint>
#include <memory>

#include "colour/SwatchList.h"
#include "framework/DocNavigation.h"
#include "framework/Director.h"

struct CWindowPlacement;
class CDataFile;
class CFileSystemObject;
class CScrollPane;
class XArrowPopupPane;
class XDialogTextWButton;
class XPane;
class XPNGPlainPicture;
class XCGNSImage;

// The palette window's own commands (the list's are in colour/SwatchList.h).
enum : int32_t {
  kPaletteCmdMakeDefault = 613,
  kPaletteCmdFilter = 617,
  kPaletteCmdPaneHeight = 619,
  kPaletteCmdExportCSV = 620,
};
// The save sheet's request of the export.
inline constexpr int32_t kPaletteExportRequest = 1;

class XColorPalleteDirector;

// What the palette windows ask of the application: its default palette, its
// records of palettes to reopen at start and its palettes menu.
class SwatchPaletteShell {
 public:
  virtual ~SwatchPaletteShell() = default;
  // Whether the application keeps a default palette at all.
  virtual bool HasDefaultPalette() = 0;
  virtual bool IsDefaultPalette(const CFileSystemObject* file) = 0;
  virtual void SetDefaultPalette(const CFileSystemObject* file) = 0;
  // Keeps (refreshes or appends) the record of the palette to reopen.
  virtual void KeepOpenedPalette(const CFileSystemObject* file, const CWindowPlacement& placement,
                                 const ColorsListOptions& options) = 0;
  virtual void ForgetOpenedPalette(const CFileSystemObject* file) = 0;
  // The palettes menu's item of the file loses its check mark.
  virtual void PaletteWindowClosed(const CFileSystemObject* file) = 0;
  // The open window of the default palette, or none.
  virtual XColorPalleteDirector* FindDefaultPaletteWindow() = 0;
};
// Installed by the application; none: the windows keep no records and know
// no default palette.
void SetSwatchPaletteShell(SwatchPaletteShell* shell);
SwatchPaletteShell* GetSwatchPaletteShell();

// The open palette window of the file (paths compared), or none.
XColorPalleteDirector* FindSwatchPaletteWindow(const CFileSystemObject* file);

class XColorPalleteDirector : public CDirector, public XColorsDoc_MixIn, public XDocNavigation {
  SPIRELLE_CLASS_INFO
 public:
  // The window's content when it is made.
  static constexpr int32_t kInitialWidth = 180;
  static constexpr int32_t kInitialHeight = 100;
  static constexpr int32_t kFilterWidth = 77;

  // A copy of the options, or the defaults.
  XColorPalleteDirector(CBureaucrat* supervisor, const ColorsListOptions* options);
  ~XColorPalleteDirector() override;

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  // The window takes dropped paints and colours.
  void PrepareWindow(CWindow* window) override;
  void CloseWindow(CWindow* window) override;

  // Reads the palette (ReadSwatchesFromFile) and builds its window: 0, or the
  // reading's result (-3 when nothing was read) with no window built.
  virtual int32_t LoadPaletteFile(const CFileSystemObject* file, int32_t controlSize, bool includeGradients,
                                  bool twoStateViewButtons, bool representsFile);
  // With OpenOnStart the application keeps a record of this palette (its
  // placement and list options); without it the record goes.
  virtual void UpdateOpenedPaletteRecord();
  virtual void CollapseSwatchPaneByUser(bool userAction);
  // The filter field's text (617): a new text filters the list anew.
  virtual void ApplyFilter(const xCFStringHandler* text);
  // Makes this palette the application's default one (613).
  virtual void MakeDefaultPalette();
  // The file name the export's save sheet proposes.
  virtual void GetExportName(xCFStringHandler* out);
  // The palette's colours as a comma-separated table; false for another
  // request or when the file could not be written (its alert shown).
  virtual bool ExportCSV(const CFileSystemObject* file, int32_t requestId);

  // The export's save sheet hangs on the window; its chosen file is exported.
  CWindow* GetSheetParentWindow(int32_t kind, int32_t requestId) override;
  bool OpenChosenFile(CFileSystemObject* file, int32_t requestId) override;

  // Overrides of the list's hooks: the window's content is the pane.
  void CollapseSwatchPane() override;
  void OnSwatchPaneExpanded() override;
  void OnSwatchPaneCollapsed() override;
  int32_t GetSwatchPaneHeight() override;

  const CDataFile* GetPaletteFile() const { return itsPaletteFile.get(); }
  bool IsPaletteOf(const CFileSystemObject* file) const;
  XDialogTextWButton* GetFilterField() const { return itsFilterField; }
  // Whether pop-up item 613 carries its check mark.
  bool IsDefaultMarked() const { return itsDefaultMarked; }
  virtual void SetDefaultMarked(bool marked);
  XArrowPopupPane* GetPopup() const { return itsPopup; }
  XPNGPlainPicture* GetMagnifier() const { return itsMagnifier; }

 private:
  void BuildWindow(int32_t controlSize, bool twoStateViewButtons, bool representsFile);
  int32_t HeaderHeight() const;

  std::unique_ptr<CDataFile> itsPaletteFile;
  XPane* itsContent = nullptr;
  XPane* itsHeader = nullptr;
  XArrowPopupPane* itsPopup = nullptr;
  XDialogTextWButton* itsFilterField = nullptr;
  XPNGPlainPicture* itsMagnifier = nullptr;
  std::unique_ptr<XCGNSImage> itsMagnifierImage;
  bool itsDefaultMarked = false;
};
