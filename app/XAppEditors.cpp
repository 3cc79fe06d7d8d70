// The external editors: the two applications exported files open in (a
// vector and a raster editor, desktop entries of the preferences), the
// picture of their icons on the buttons that open them, and the opening of
// an exported file. Editors are started through the host's launcher by
// their desktop entry, the file an argument, never through a shell or a
// program searched by name.
#include <memory>
#include <string>

#include "app/XApp.h"
#include "document/Doc.h"
#include "document/DocColours.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "framework/FolderInfo.h"
#include "framework/ImageWrappers.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/Launch.h"
#include "inspector/ControlColors.h"
#include "widgets/Button.h"
#include "widgets/IconTextButton.h"

namespace {

// The picture: 20 points square; with two icons each is 14 square, the
// raster editor's at the lower right, the vector editor's over it at the
// upper left (the picture's context is y-up).
constexpr double kPictureSide = 20;
constexpr double kPairedSide = 14;
constexpr double kPairedOffset = 6;
constexpr int32_t kPlainKind = 1;

// The extensions whose default applications stand in for missing editors:
// the vector editor's (mode 0 only), then the raster editor's.
const char* const kVectorExtensions[] = {"ai", "pdf"};
const char* const kRasterExtensions[] = {"tiff", "tif"};
const char* const kPreviewExtensions[] = {"jpeg", "jpg"};

XApp* TheApp() { return dynamic_cast<XApp*>(gApplication); }

std::string PathOf(const CFileSystemObject* item) {
  xCFStringHandler path;
  if (item == nullptr || item->GetPOSIXPath(&path, false) != 0) return std::string();
  return path.GetCFString().ToUTF8();
}

// Whether the application found is this program itself (its desktop entry
// carries the program's identifier).
bool IsThisProgram(const CFileSystemObject* application) {
  const std::string id = host::GetBundleInfo().identifier;
  if (id.empty()) return false;
  const std::string path = PathOf(application);
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name == id || name == id + ".desktop";
}

host::Image IconOf(const CFileSystemObject* application) {
  host::Image icon;
  if (application != nullptr) application->GetIcon(&icon);
  return icon;
}

// The icon of the desktop's default application for the extension, when
// there is one and it is not this program.
host::Image DefaultApplicationIcon(const char* extension) {
  XFolderInfo found(kFolderInfoFile, 0);
  xCFStringHandler text;
  text.AppendCString(extension);
  if (!found.FindDefaultApplication(&text, false) || !found.Exists() || IsThisProgram(&found)) return host::Image();
  return IconOf(&found);
}

}  // namespace

void XApp::MakeExternalEditorsIcon(XButton* button, int32_t mode) {
  const bool cached = mode == 0;
  if (cached) {
    if (itsEditorsIcon == nullptr) itsEditorsIcon = new XCGNSImage();
    if (itsEditorsIconGrey == nullptr) itsEditorsIconGrey = new XCGNSImage();
  }
  std::unique_ptr<XCGNSImage> plain, grey;
  if (!cached || itsEditorsIcon->IsEmpty() || itsEditorsIconGrey->IsEmpty()) {
    // The editors' own icons: the vector editor's in mode 0 only, the raster
    // editor's when it is another application.
    host::Image vector, raster;
    const bool vectorFound = cached && itsVectorEditor != nullptr && itsVectorEditor->Locate() == 0;
    if (vectorFound) vector = IconOf(itsVectorEditor);
    if (itsRasterEditor != nullptr && itsRasterEditor->Locate() == 0 &&
        (!vectorFound || itsRasterEditor->DiffersFrom(itsVectorEditor)))
      raster = IconOf(itsRasterEditor);
    // Neither: the desktop's default applications of the files they edit,
    // the first icon found.
    if (!vector && !raster) {
      if (cached)
        for (const char* extension : kVectorExtensions)
          if (!vector) vector = DefaultApplicationIcon(extension);
      for (const char* extension : kRasterExtensions)
        if (!vector) vector = DefaultApplicationIcon(extension);
      if (cached)
        for (const char* extension : kPreviewExtensions)
          if (!vector) vector = DefaultApplicationIcon(extension);
    }
    if (vector || raster) {
      plain = std::make_unique<XCGNSImage>();
      XNSImage* picture = plain->CreateBlankVariant(kPictureSide, kPictureSide, kPlainKind);
      if (host::GraphicsContext* c = LockFocusOnNSImage(picture)) {
        if (vector && raster) {
          c->DrawImage(raster, host::Rect{kPairedOffset, 0, kPairedSide, kPairedSide});
          c->DrawImage(vector, host::Rect{0, kPairedOffset, kPairedSide, kPairedSide});
        } else {
          c->DrawImage(vector ? vector : raster, host::Rect{0, 0, kPictureSide, kPictureSide});
        }
        UnlockFocusOnNSImage(picture, c);
      }
      grey = std::make_unique<XCGNSImage>(plain.get());
      grey->MakeGrayVariants();
    }
    if (cached) {
      if (plain != nullptr) {
        itsEditorsIcon->CopyFrom(plain.get());
        itsEditorsIconGrey->CopyFrom(grey.get());
      } else {
        itsEditorsIcon->ReleaseAll();
        itsEditorsIconGrey->ReleaseAll();
      }
    }
  }
  if (button == nullptr) return;
  if (cached) {
    if (!itsEditorsIcon->IsEmpty()) button->SetTitleImages(itsEditorsIconGrey, itsEditorsIcon);
  } else if (plain != nullptr) {
    button->SetTitleImages(grey.get(), plain.get());
  }
}

void XApp::ReleaseEditorsIcons() {
  if (itsEditorsIcon != nullptr) itsEditorsIcon->ReleaseAll();
  if (itsEditorsIconGrey != nullptr) itsEditorsIconGrey->ReleaseAll();
}

void XApp::OpenInExternalEditor(CFileSystemObject* file, bool preview) {
  if (file == nullptr || !file->Exists()) return;
  XFolderInfo* editor = preview ? itsRasterEditor : itsVectorEditor;
  // An editor that cannot be found, or fails to start, gives way to the
  // desktop's default application for the file.
  if (editor != nullptr && !editor->IsEmpty() && editor->OpenFileInApplication(file) == 0) return;
  host::OpenFileWithDefaultApplication(PathOf(file));
}

void XApp::InstallEditorServices() {
  DocPanelServices panels;
  panels.IsDarkAppearance = [] { return inspector::IsDarkAppearance(); };
  panels.FindExternalEditors = [](XIconTextButton* button, int32_t mode) {
    if (XApp* app = TheApp()) app->MakeExternalEditorsIcon(button, mode);
  };
  InstallDocPanelServices(panels);
  DocumentShellServices shell;
  shell.OpenExportedFile = [](CFileSystemObject* file, bool preview) {
    if (XApp* app = TheApp()) app->OpenInExternalEditor(file, preview);
  };
  InstallDocumentShellServices(shell);
}
