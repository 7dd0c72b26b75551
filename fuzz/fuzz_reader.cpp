// The .sim reader on arbitrary text. Whatever it loads must write back to a text that
// reads back to the same program, and the loaded program must survive resolution,
// preparation and a short run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "debugwin/DebugViewState.h"
#include "execution/Preparation.h"
#include "listing/ProgramFile.h"
#include "listing/ProgramListing.h"
#include "machine/Interpreter.h"
#include "machine/MachineState.h"

using namespace tarnek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept between inputs: a listing is megabytes, and reuse also exposes anything a reset
    // leaves behind.
    static ProgramListing* listing = new ProgramListing;
    static ProgramListing* back = new ProgramListing;
    static MachineState* machine = new MachineState;
    static DebugViewState view;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReadOutcome outcome = ParseProgramText(text, *listing);
    if (outcome.loaded && !outcome.reachedEndCheck) std::abort();
    if (!outcome.loaded) {
        ResetListing(*listing);
        return 0;
    }
    if (listing->codeCount > kMaxListingLines || listing->dataCount > kMaxListingLines) std::abort();

    const std::string written = WriteProgramText(*listing);
    if (!ParseProgramText(written, *back).loaded) std::abort();
    if (WriteProgramText(*back) != written) std::abort();

    UnresolvedLabelReport(*listing);
    *machine = MachineState{};
    PrepareImage(*listing, *machine);
    machine->PC = listing->codeLines[0].address;
    for (int step = 0; step < 64; ++step)
        if (ExecuteInstruction(*machine, view)) break;
    return 0;
}
