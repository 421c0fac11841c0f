// Fitting the single view's video into its page at the video's aspect ratio.
#pragma once

struct LetterboxMargins {
    int vertical;   // top and bottom
    int horizontal; // left and right
};

// Margins that centre a videoWidth x videoHeight picture in a pageWidth x
// pageHeight page. A zero video size or page height fits nothing: the whole
// page becomes margin.
LetterboxMargins ComputeLetterbox(int pageWidth, int pageHeight, int videoWidth, int videoHeight);
