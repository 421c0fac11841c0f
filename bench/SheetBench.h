// Contact sheets of long films: the program's --contact-sheet against two
// ffmpeg scripts run in the same place and the same run, one ffmpeg per
// frame, then `tile`: the exact one (-ss before -i: the key frame before,
// decoded up to the moment) and the fast inexact one (-noaccurate_seek: the
// key frame itself). Every cell of every sheet is read back (the films'
// frames show their own number in a strip of bars) and checked against the
// frame shown at its moment. Then File → Save picture… of a playing 6 x 6
// table: the picture's time and Timer1's lateness meanwhile.
//
//   tessaplay_bench --sheets [--clips DIR] [--grid 6] [--film NAME] [--no-table] [--json]
#pragma once

// The whole comparison; prints its table (or JSON).
int RunSheetBench(int argc, char **argv);

// A child: the program's own contact sheet, as `TessaplayDevo
// --contact-sheet OUT --grid N FILE` makes it.
//   tessaplay_bench --sheet-child OUT FILE --grid N
int RunSheetChild(int argc, char **argv);
