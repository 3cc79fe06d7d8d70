#pragma once
// The links through which the rest of the program reaches the colour mixer
// (gColorMixer): the colour models' icons, the swatch lists' mixers, the
// document's colour windows, the elements' current colour and the canvas's
// colour mixer, and the same for the gradient mixer (gGradientMixer). Each
// half answers as "no mixer" while its global is null.
class CBureaucrat;

// Installs every link (once; again is harmless).
void InstallColorMixerLinks();
// Takes the links away again (the icons fall back to the images).
void RemoveColorMixerLinks();
// Makes the application's mixer (CMYK, RGB, Gray and Spot, no Lab, with
// the options pop-up) as gColorMixer with its links, unless one exists.
void MakeApplicationColorMixer(CBureaucrat* application, int32_t controlSize);
// Makes the application's gradient mixer as gGradientMixer with the links,
// unless one exists.
void MakeApplicationGradientMixer(CBureaucrat* application, int32_t embedded);
