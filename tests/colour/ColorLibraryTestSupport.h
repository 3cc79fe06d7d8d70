/*
 * Writes given bytes to a file in a temporary directory and runs a colour-library probe or reader
 * over it. LibraryFile owns the directory and the path. Its Probe and Read each make their own
 * CDataFile and XFileReader, so no reader state passes from one to the other. The free functions
 * do the same with a LibraryFile that lasts for one call. Colours that were read land in a Paints
 * list, and ExpectColor checks them one at a time.
 */
#pragma once
// Running the colour-library probes and readers over hand-written bytes
// through a real file, as the palette import does: probe, then open, attach,
// start reading, read, end, close.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "colour/ColorLibraries.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "tests/support/TempDir.h"

namespace colourlib_test {

using ProbeFunction = bool (*)(XFileReader*, CDataFile*);
using ReadFunction = int32_t (*)(XFileReader*, PaintList*);

// A paint list that deletes its paints.
class Paints : public CPtrArray<xGradient_or_xColor> {
 public:
  Paints() : CPtrArray<xGradient_or_xColor>(10, true) {}
  // The list owns what a reader appends, so pointers from Color end with the list.
  ~Paints() override { DeleteAll(); }
  // Null both for a missing paint and for a paint without a colour; ExpectColor's first assertion
  // stops at either.
  const xColorObj* Color(int32_t index) const {
    const xGradient_or_xColor* paint = GetItem(index);
    return paint != nullptr ? paint->itsColor : nullptr;
  }
};

class LibraryFile {
 public:
  explicit LibraryFile(const std::string& bytes) {
    path_ = (dir_ / "library").string();
    // The stream is a temporary, so the bytes are flushed and closed before the constructor
    // returns. Binary mode keeps CR and LF as given.
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  bool Probe(ProbeFunction probe) {
    CDataFile file;
    file.SetFromPOSIXPath(path_.c_str());
    XFileReader reader;
    // Unlike a read function, the probe gets a file not yet opened and a reader not yet attached.
    return probe(&reader, &file);
  }
  int32_t Read(ReadFunction read, PaintList* list) {
    CDataFile file;
    file.SetFromPOSIXPath(path_.c_str());
    // On -99 the read function was not called and the list is as it was.
    if (file.Open(kOpenRead) != 0) return -99;
    XFileReader reader;
    reader.AttachFile(&file);
    reader.StartRead(0, 0, -1);
    const int32_t result = read(&reader, list);
    reader.EndRead();
    file.Close();
    return result;
  }
  const std::string& Path() const { return path_; }

 private:
  testsupport::TempDir dir_;
  std::string path_;
};

inline bool Probe(ProbeFunction probe, const std::string& bytes) {
  return LibraryFile(bytes).Probe(probe);
}
inline int32_t Read(ReadFunction read, const std::string& bytes, PaintList* list) {
  return LibraryFile(bytes).Read(read, list);
}

inline std::string NameOf(const xColorObj* color, bool spot = false) {
  const xCFStringHandler* name =
      color == nullptr ? nullptr : (spot ? color->itsSpotName : color->itsSwatchName);
  return name == nullptr ? std::string() : name->GetCFString().ToUTF8();
}

// Model, spot flag, tint, components (within tolerance) and both names.
inline void ExpectColor(const xColorObj* color, ColorModelCode model, int32_t spot, const double (&c)[4],
                        const std::string& name, double tolerance = 1e-9) {
  // The assertion leaves only this function, before the null pointer is used; the calling test
  // goes on.
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->itsModel, model);
  EXPECT_EQ(color->itsIsSpot, spot);
  EXPECT_EQ(color->itsTint, 1);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(color->itsComponents[i], c[i], tolerance) << "component " << i;
  EXPECT_EQ(NameOf(color), name);
  EXPECT_EQ(NameOf(color, true), name);
}

}  // namespace colourlib_test
