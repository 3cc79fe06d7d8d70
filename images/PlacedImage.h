// XImage: the placed image, an image element (kind 2000) made from a file.
// It keeps a reference to the file and the image data as read from it (the
// data buffers, which the native document stores with the element), and
// decodes the data into the grey ink-density pixels of XImageCommon, from
// which levels, gray steps, drawing and screening work.
//
// Files are read by kind (ClassifyImageFile): grey TIFFs through the TIFF
// reader, PDF files through the placed-page reader, every other picture the
// host decodes (PNG, JPEG, JPEG 2000, BMP, colour TIFF) through
// ReadSystemImageFile. Each produces one ink density per pixel (8 or 16
// bits) resampled to the element's Resolution, and 8-bit transparency.
//
// Stored paths come from documents: a file is only read when it is a
// regular file (a FIFO or device named by a document would block the
// reader), opened read-only, and sizes are checked before anything is
// allocated.
#pragma once

#include <cstdint>

#include "framework/FolderInfo.h"
#include "images/ImageCommon.h"
#include "images/ImageDataBuffers.h"

class CFileSystemObject;
struct ImageTransferRecord;

// Four-character kinds of ClassifyImageFile.
inline constexpr uint32_t kImageKindNative = 0x53504631;   // 'SPF1'
inline constexpr uint32_t kImageKindPDF = 0x50444620;      // 'PDF '
inline constexpr uint32_t kImageKindTIFF = 0x54494646;     // 'TIFF'
inline constexpr uint32_t kImageKindJPEG = 0x4A504547;     // 'JPEG'
inline constexpr uint32_t kImageKindPNG = 0x504E4720;      // 'PNG '
inline constexpr uint32_t kImageKindPicture = 0x47724347;  // 'GrCG': any other picture the host decodes
inline constexpr uint32_t kImageKindUnknown = 0x3F3F3F3F;  // '????'

// The defaults of a placed image on top of the image element's.
inline constexpr int32_t kPlacedImageLevels = 50;
// The resolution an image without one counts as having.
inline constexpr double kDefaultImageResolution = 72;

class XImage : public XImageCommon {
  SPIRELLE_CLASS_INFO
 public:
  XImage();
  ~XImage() override;

  // --- Overrides.
  // The image element's copy, then CopyImageFrom, then the summaries.
  void CopyParametersFrom(const XElement* other, int32_t copyKind) override;
  // The image element's comparison; for another placed image whose
  // Resolution differs (or either is not a number) ImageDiffers is set.
  bool CompareParameters(const XElement* other, ElementDifference* report) const override;
  bool IsPlacedImage() const override;
  // The file's display name; without a file (or name) the image element's.
  void UpdateShortSummary() override;
  // The image element's reset, then the data fields (the buffers stay).
  void ResetImageData() override;
  // 2: a kind of its own, which callers tell apart from the image
  // element's 0 and 1.
  int32_t GetAutoFillKind() const override;

  // --- Life cycle.
  // The placed image's defaults on an element whose fields are not yet set.
  virtual void InitAsImage();
  virtual void FreeFileBuffers();

  // --- Copies and records.
  // Copies the other placed image's file and data for copy kinds 0, 1, 2,
  // 3 and 5; nothing for any other kind or element.
  virtual void CopyImageFrom(const XElement* other, int32_t copyKind);
  // Fills the record with the data buffers and the file's references: 0,
  // or the error of getting the file's name.
  virtual int32_t GetDataBuffers(ImageTransferRecord* record) const;
  // Takes the data buffers and the file reference from the record; without
  // data in the record the file is read. The reader's result when that
  // leaves no data, else 0.
  virtual int32_t SetDataBuffers(const ImageTransferRecord* record);

  // --- The file.
  virtual int32_t SetFileReference(const CFileSystemObject* file, bool takeFileResolution);
  // Throws all data away and reads the file again: 0 or the reader's error.
  virtual int32_t ReloadImageFile(bool takeFileResolution);
  // 0 without a file, -2 when it does not exist, -1 when it cannot be
  // opened read-only, 1 when its kind is readable, else 0.
  virtual int32_t CanReadFile() const;
  virtual bool IsFileUnchanged() const;
  virtual bool IsFilePresent() const;

  // Turns the data buffers into the pixels and transparency and rebuilds
  // the levels, tone table and preview. Buffers whose lengths, row bytes or
  // sample sizes do not hold the pixel bounds decode to no pixels.
  virtual void DecodePixels();

  const CFileSystemObject* GetImageFile() const { return imageFile; }
  ImageDataBuffers& Data() { return data; }
  const ImageDataBuffers& Data() const { return data; }

  // --- Fields.
  // The placed file, found again from its stored paths when the document
  // is opened elsewhere; its stored paths are what documents keep.
  XFolderInfo* imageFile = nullptr;  // owned, or none
  ImageDataBuffers data;
};

// The kind of a file: 'SPF1', 'PDF ', 'TIFF', 'JPEG', 'PNG ', 'GrCG', or
// its type code, '????' for a missing file.
uint32_t ClassifyImageFile(const CFileSystemObject* file);

// Reads the image's file by kind ('GrCG', 'JPEG', 'PNG ' through
// ReadSystemImageFile, 'TIFF' through the TIFF reader then DecodePixels,
// 'PDF ' through the page renderer): 0, or the reader's error. Any other
// kind reads nothing (0).
int32_t ReadImageFileByKind(XImage* image, uint32_t kind, bool takeFileResolution);

// Reads the image's file through the host's picture decoders at the
// image's Resolution (or the file's own with takeFileResolution): 0 or -1.
int32_t ReadSystemImageFile(XImage* image, uint32_t kind, bool takeFileResolution);

// Whether the file is a regular file (symbolic links followed).
bool IsRegularFile(const CFileSystemObject* file);
// The whole of a regular file, opened read-only, of at most maxBytes bytes;
// null for anything else (a missing file, a folder, a FIFO or device).
SizedBlock ReadRegularFile(const CFileSystemObject* file, int64_t maxBytes);

// Resamples rows of grey samples by area: each target pixel the mean of the
// source area it covers (exact overlaps). source holds width x height
// values; target receives targetWidth x targetHeight.
void AreaResample(const uint16_t* source, int32_t width, int32_t height, double* target, int32_t targetWidth,
                  int32_t targetHeight);
