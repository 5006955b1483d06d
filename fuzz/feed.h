#pragma once
// Feeding raw bytes to each file reader of the suite, as the program itself reads that file.
// The libFuzzer harnesses (`./dev fuzz`) and the replay test of the normal build call the same
// functions, so an input that once broke a reader is replayed exactly as the fuzzer ran it.
//
// Each function writes the bytes where the reader looks for its file (a temporary folder of
// the process), runs the reader and whatever the program runs right after a successful read.
// A reader may refuse any input; it must only never crash, hang or touch memory it does not
// own. The result says whether the reader took the input (the seeds must all be taken).

#include <cstddef>
#include <cstdint>
#include <vector>

class QString;

namespace fuzz {

using FeedFunction = bool (*)(const uint8_t *data, size_t size);

// The ".prg" design file, read into a fresh record (stream, then value checks).
bool Feed_Design(const uint8_t *data, size_t size);
// The ".dsg" design-curve list, read and checked.
bool Feed_Curves(const uint8_t *data, size_t size);
// "colors.ini", read into the display colours.
bool Feed_Colors(const uint8_t *data, size_t size);
// The ".cnp" colour-region file, read as the colour-region painter restores its colours.
bool Feed_Regions(const uint8_t *data, size_t size);
// dravimo's ".spl" spline file; a spline that reads is sampled and tabled as the editor does.
bool Feed_Spline(const uint8_t *data, size_t size);
// An airfoil coordinate file, imported as korvane's airfoil import does.
bool Feed_Airfoil(const uint8_t *data, size_t size);
// An airfoil file read by veltrane and, when it reads, analysed (contour preparation, map).
bool Feed_Veltrane(const uint8_t *data, size_t size);
// The solver's result file "wings.res", read into a result record.
bool Feed_Results(const uint8_t *data, size_t size);
// The panel solver's input "wings.inp"; a small mesh that reads is solved and its results formatted.
bool Feed_Panel_Input(const uint8_t *data, size_t size);

struct Reader {
    const char *name;  // the folder name in fuzz/seeds/ and fuzz/regressions/, and fuzz_<name>
    FeedFunction feed;
};

// Every reader with a harness.
const std::vector<Reader> &Readers();

} // namespace fuzz
