// Internal: the Boost.Math error policy of the statistics library and a guard against escaping exceptions.
#pragma once

#include <boost/math/policies/policy.hpp>

#include <exception>
#include <limits>

namespace statlib::detail {

// Boost errors with a meaningful value become that value (NaN for a domain error, infinity for an
// overflow). An evaluation error (a series or iteration that did not converge) has no such value: its
// last partial sum looks like a probability, so it is thrown and `guarded` turns it into NaN. Every
// call with this policy must run inside `guarded`; callers of the library never see a throw.
using QuietPolicy = boost::math::policies::policy<boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::denorm_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::throw_on_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
    boost::math::policies::indeterminate_result_error<boost::math::policies::ignore_error>>;

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Infinity = std::numeric_limits<double>::infinity();

// Runs f; anything thrown on the way (an allocation failure, an error a policy does not cover) becomes NaN.
template <typename F>
double guarded(F&& f) noexcept
{
    try {
        return f();
    } catch (...) {
        return NaN;
    }
}

}  // namespace statlib::detail
