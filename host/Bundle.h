#pragma once
// The program's identity and where it lives: what a bundle's information
// list and location give on other systems. The program's entry point fills
// the identity from its build (name, version, identifier); the location is
// the folder of the running executable. The resources folder itself is
// host::ResourcesDir() (host/ResourcesDir.h).
#include <cstdint>
#include <string>

namespace host {

struct BundleInfo {
  std::string name;        // e.g. "Spirelle"; empty when not set
  std::string version;     // e.g. "0.1.0"; empty when not set
  std::string identifier;  // reverse-domain identifier; empty when not set
  std::string author;      // the program's author text (e.g. written into TIFF files); empty when not set
  // Packed version number (major in the highest byte, minor and revision as
  // the nibbles of the next, stage, pre-release number); 0 when none.
  uint32_t packedVersion = 0;
};

void SetBundleInfo(const BundleInfo& info);
const BundleInfo& GetBundleInfo();

// Folder of the running executable (the "bundle"); empty when unknown.
std::string BundlePath();

// Joins a relative resource path below a folder. Refuses (answers empty) an
// empty or absolute relative path and any ".." component, so that a name
// from elsewhere never leads outside the folder.
std::string SafeJoin(const std::string& folder, const std::string& relative);

}  // namespace host
