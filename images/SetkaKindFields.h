#pragma once
// Installs the setka's kind-law fields of the raster images and the texts
// (the element factory or the program's start-up calls it once).
void InstallSetkaKindFields();
