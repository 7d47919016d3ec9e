// Internal: the Boost.Math error policy of the statistics library and a guard against escaping exceptions.
#pragma once

#include <boost/math/policies/policy.hpp>

#include <exception>
#include <limits>

namespace statlib::detail {

// Every Boost error turns into a value (NaN for a domain error, infinity for an overflow) instead of an
// exception: callers of the library test no result and must never see a throw.
using QuietPolicy = boost::math::policies::policy<boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::denorm_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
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
