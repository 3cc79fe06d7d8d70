#pragma once
// Installs the setka's kind-law fields of the raster images, the texts and the line sets
// (the element factory or the program's start-up calls it once).
void InstallSetkaKindFields();
