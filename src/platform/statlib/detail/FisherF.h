// Boost's F distribution. GCC reports a false "maybe uninitialized" inside its quantile once it is inlined
// into our code; the warning is silenced for that header alone. Every file includes it through here, so
// the first include in a unity batch is always the silenced one. Clang has no such warning, and would warn
// of the unknown name.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/math/distributions/fisher_f.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
