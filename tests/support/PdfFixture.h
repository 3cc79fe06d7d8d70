#pragma once
// Minimal PDF files that tests write around content they render, and the
// PGM pages that pdftoppm gives back.
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

// A PDF 1.4 file of the given objects (numbered from 1; the first is the
// catalog), with its cross-reference table at exact byte offsets.
inline std::string AssemblePDF(const std::vector<std::string>& objects) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// A binary PGM file: width, height and the grey bytes.
inline bool ReadPGM(const std::string& path, int* width, int* height, std::vector<unsigned char>* pixels) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  if (!(in >> magic >> *width >> *height >> maxValue) || magic != "P5" || maxValue != 255) return false;
  in.get();
  pixels->resize(size_t(*width) * size_t(*height));
  in.read(reinterpret_cast<char*>(pixels->data()), std::streamsize(pixels->size()));
  return bool(in);
}

}  // namespace testsupport
