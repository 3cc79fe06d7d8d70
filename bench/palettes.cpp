// Speed of the start-up's scan of the palettes and templates.
//
// BM_StartUpScanRatio: the user's data folder holds 200 palettes of five
// kinds (comma-separated tables, custom-colour EPS, Illustrator palette EPS,
// native colour lists and swatch-book XML, 40 each) and 200 templates (a
// bundled template copied into 10 folders inside the user's templates
// folder). Ours is what the application does at start: the known palettes
// completed from the palettes folder (LoadSwatchPaletteFolders), the palette
// files and the palettes menu (ScanSwatchPalettes), the template folders
// (UpdateTemplateFolders) and their sets (LoadTemplatesSets), from empty
// lists each pass. The anchor is a plain loop calling the same readers once
// per file: ReadSwatchesFromFile without a list for each palette, the
// template header reader for each template, keeping the same files and
// sets. Median ratio of our time to the anchor's (goal: at most 1.3).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/XApp.h"
#include "bench/support/BenchSupport.h"
#include "canvas/Canvas.h"
#include "docfile/TemplateFiles.h"
#include "document/DocSetup.h"
#include "docwindow/DocWindowSides.h"
#include "foundation/DataFile.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "framework/FolderInfo.h"
#include "host/Graphics.h"
#include "host/ResourcesDir.h"
#include "host/headless/HeadlessPlatform.h"
#include "output/PaletteImport.h"
#include "platform/NavDelegate.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "widgets/Appearance.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPerKind = 40;
constexpr int kTemplateFolders = 10;
constexpr int kTemplatesPerFolder = 20;

std::string Palette(int kind, int i) {
  const std::string n = std::to_string(i);
  switch (kind) {
    case 0:
      return "Name,R,G,B\r\nRed " + n + ",255,0,51\r\nSea " + n + ",0,102,204\r\nSun " + n + ",255,220,0\r\n";
    case 1:
      return "%!PS-Adobe-3.0 EPSF-3.0\r%%CMYKCustomColor: 0 0.5 1 0 (Gold " + n + ")\r%%+ 0.1 0.2 0.3 0.4 (Teal " + n +
             ")\r%%EndComments\r%%EOF\r";
    case 2:
      return "%!PS-Adobe-3.0 EPSF-3.0\r%%EndComments\r%%BeginSetup\r%AI5_BeginPalette\r0 0 Pb\rPn\rPc\r0 0 0 1 k\r(Black " +
             n + ") Pc\r1 0.5 0 0.25 k\r(Blue " + n + ") Pc\rPB\r%AI5_EndPalette\r%%EndSetup\r%%EOF\r";
    case 3:
      return "\r%%SpirelleFileFormat: 4.2\r%InfoBegin\r%EFF: 5.5\r%InfoEnd\r%ColorsBegin\r%Color\r%Color_System: 1\r"
             "%Color_IsSpot: 1\r%Color_R: 0.5\r%Color_G: 0.25\r%Color_B: 1\r%Color_T: 1\r%Color_spotName: (Sky " +
             n + ")\r%ColorEnd\r%ColorsEnd\r%%EOF\r";
    default:
      return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AdobeSwatchbook Version=\"1.0\">\n <PrefixPostfixPairs>"
             "<PrefixPostfixPair Prefix=\"\" Postfix=\"\"/></PrefixPostfixPairs>\n <Formats><Format Encoding=\"Int8\" "
             "ColorSpace=\"CMYK\" Channels=\"4\"/></Formats>\n <Swatches>\n  <Sp N=\"Yellow " +
             n + "\"><C>0 51 255 0</C></Sp>\n </Swatches>\n</AdobeSwatchbook>\n";
  }
}

const char* const kExtensions[] = {".csv", ".eps", ".ai.eps", ".spirelle", ".xml"};

struct DataFolder {
  fs::path root;
  std::vector<std::string> palettes, templates;
  DataFolder() {
    root = fs::temp_directory_path() / ("spirelle-bench-palettes-" + std::to_string(getpid()));
    const fs::path palettesFolder = root / "spirelle" / "Swatch Palettes";
    const fs::path templatesFolder = root / "spirelle" / "Templates";
    fs::create_directories(palettesFolder);
    for (int kind = 0; kind < 5; ++kind)
      for (int i = 0; i < kPerKind; ++i) {
        palettes.push_back((palettesFolder / ("palette " + std::to_string(kind) + "-" + std::to_string(i) +
                                              kExtensions[kind]))
                               .string());
        std::ofstream(palettes.back(), std::ios::binary) << Palette(kind, i);
      }
    const fs::path bundled = fs::path(host::ResourcesDir()) / "Templates" / "A4 Upright.spirelle";
    for (int f = 0; f < kTemplateFolders; ++f) {
      const fs::path folder = templatesFolder / ("Set " + std::to_string(f));
      fs::create_directories(folder);
      for (int i = 0; i < kTemplatesPerFolder; ++i) {
        templates.push_back((folder / ("Template " + std::to_string(i) + ".spirelle")).string());
        fs::copy_file(bundled, templates.back(), fs::copy_options::overwrite_existing);
      }
    }
  }
  ~DataFolder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

void BM_StartUpScanRatio(benchmark::State& state) {
  DataFolder data;
  setenv("XDG_DATA_HOME", data.root.c_str(), 1);
  const fs::path config = data.root / "config";
  fs::create_directories(config);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  host::headless::HeadlessPlatform platform;
  host::InstallPlatform(&platform);
  InstallViewBridge();
  InstallWindowBridge();
  InstallAppearanceModule();
  InstallCanvasServices();
  docwindow::InstallDocumentWindowSides();
  InstallNavDelegate();
  bool same = true;
  {
    XApp app;
    // The bundled palette and templates count on both sides.
    const int32_t bundledTemplates = 3;
    auto ours = [&] {
      app.GetKnownSwatchPalettes()->DeleteAll();
      app.LoadSwatchPaletteFolders();
      app.ScanSwatchPalettes();
      app.GetTemplateFolders()->DeleteAll();
      app.UpdateTemplateFolders();
      app.LoadTemplatesSets();
      int32_t templates = 0;
      for (int32_t i = 1; i <= app.GetTemplatesSets()->GetCount(); ++i)
        templates += app.GetTemplatesSets()->GetItem(i)->CountTemplates();
      same = same && app.GetSwatchPaletteFiles()->GetCount() == int32_t(data.palettes.size()) + 1 &&
             templates == int32_t(data.templates.size()) + bundledTemplates;
    };
    auto anchor = [&] {
      CPtrArray<XFolderInfo> files(10, true);
      for (const std::string& path : data.palettes) {
        CFileSystemObject file;
        file.SetFromPOSIXPath(path.c_str());
        CDataFile palette(&file);
        if (ReadSwatchesFromFile(&palette, nullptr, true) == kPaletteRead)
          files.Append(new XFolderInfo(&file, kFolderInfoFile, 0));
      }
      CPtrArray<XTemplateFile> templates(10, true);
      for (const std::string& path : data.templates) {
        CFileSystemObject file;
        file.SetFromPOSIXPath(path.c_str());
        XDocSetup setup;
        host::Image image;
        if (ReadTemplateHeader(&file, &setup, &image)) templates.Append(new XTemplateFile(&file, &setup, nullptr));
      }
      same = same && files.GetCount() == int32_t(data.palettes.size()) &&
             templates.GetCount() == int32_t(data.templates.size());
      files.DeleteAll();
      templates.DeleteAll();
    };
    state.counters["median_ratio"] = benchsupport::MedianRatio(state, ours, anchor);
  }
  if (!same) state.SkipWithError("the scan and the anchor did not keep the same files and sets");
  UninstallNavDelegate();
  docwindow::UninstallDocumentWindowSides();
  InstallAppearanceServices(nullptr);
  InstallWindowBridgeServices(nullptr);
  InstallViewBridgeServices(nullptr);
  host::InstallPlatform(nullptr);
}
BENCHMARK(BM_StartUpScanRatio)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
