// The format zoo: the kinds of film a collection holds (containers and
// codecs old and new, interlaced DVD material, anamorphic and rotated
// pictures), each made at test time as a short clip of the marked picture
// (MarkedPicture.h) drawn at the size it is shown at, stored however its
// row says.
#pragma once

#include "tests/support/MediaClips.h"

#include <ostream>
#include <span>

struct ZooCase {
    const char *name;
    ClipRecipe (*recipe)();
    long shownWidth; // the size the picture is shown at
    long shownHeight;
};

void PrintTo(const ZooCase &c, std::ostream *os);

// Every film of the zoo.
std::span<const ZooCase> FormatZooFilms();

// A DVD picture: PAL 720 x 576, 16:9 through pixels of 64:45, interlaced
// top field first, MPEG-2 with MPEG audio in a VOB.
ClipRecipe InterlacedDvdVobRecipe();
