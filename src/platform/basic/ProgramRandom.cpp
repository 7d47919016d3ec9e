// A 24-bit linear congruential generator with a fixed seed, as classic desktop runtimes use.
#include "platform/basic/ProgramRandom.h"

namespace basic {

ProgramRandom& ProgramRandom::instance()
{
    static ProgramRandom generator;
    return generator;
}

double ProgramRandom::next()
{
    state_ = (state_ * 1140671485u + 12820163u) & 0xFFFFFFu;
    return static_cast<double>(state_) / 16777216.0;
}

void ProgramRandom::restart()
{
    state_ = 0x50000;
}

}  // namespace basic
