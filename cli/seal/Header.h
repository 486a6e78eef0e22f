// Reading a header back, refusing what is not one before anything is spent.
#pragma once

#include <twofish/Twofish.h>

#include "cli/seal/Format.h"
#include "cli/seal/Options.h"

namespace Twofish::Cli::Seal {

// Reads the header from the start of Source into Header and Raw. Raises
// "not a sealed file" for anything else, and "sealed by a later version (vN)"
// for a file of another version.
void ReadHeader(TStream& Source, THeader& Header, THeaderBytes& Raw);

// Raises, naming the bound, when the Argon2 parameters are outside what open
// takes: passes 1 to 64, memory 8 KiB to 4 GiB, one lane. MaxWork lifts the
// upper bounds.
void CheckWork(const TArgon2Params& Params, bool MaxWork);

}  // namespace Twofish::Cli::Seal
