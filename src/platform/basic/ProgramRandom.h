// The program-wide pseudo-random generator: never reseeded, so a run repeats the last run's sequence.
#pragma once

#include <cstdint>

namespace basic {

class ProgramRandom {
public:
    // The one generator of the program (colours of graph series draw from it).
    static ProgramRandom& instance();

    // Next value in [0, 1).
    double next();
    // Starts the sequence again from its fixed seed (tests only; the program never reseeds).
    void restart();

private:
    std::uint32_t state_ = 0x50000;
};

}  // namespace basic
