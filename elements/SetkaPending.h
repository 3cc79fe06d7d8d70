// What the element operations need of the setka laws (GSetka), which are not
// built yet. No setka can exist until they are: nothing creates one, so an
// element's setka list is always empty and these are never reached. Each
// reports the missing operation and throws 'nilP'. When the setka class is
// linked in, the element operations call it directly and this file goes.
#pragma once

#include <cstdint>

class GSetka;
class XElement;

// The GSetka copy constructor, with the host of the copy.
GSetka* PendingCopySetka(const GSetka* setka, XElement* host);
// Deletes a setka.
void PendingDeleteSetka(GSetka* setka);
// Num: the number of further steps.
int32_t PendingSetkaStepNumber(const GSetka* setka);
// itsHost, and setting it.
XElement* PendingSetkaHost(const GSetka* setka);
void PendingSetSetkaHost(GSetka* setka, XElement* host);
// GSetka::IsEqual; *noteDiffers is set to 1 when only an Auto flag or the
// name differs.
bool PendingSetkasEqual(const GSetka* setka, const GSetka* other, int32_t* noteDiffers);
// The setka has a law for the start parameter (StartT).
bool PendingSetkaHasStartLaw(const GSetka* setka);
// The host link number a setka read from a file holds, replaced by the
// element it names.
void PendingResolveSetkaHost(GSetka* setka, int64_t number, XElement* element);
