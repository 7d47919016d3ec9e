// Puts the C library's numbers into a comma-decimal locale for one test, as Qt's application object does
// on a German or French desktop, and restores the locale in force before.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <initializer_list>
#include <string>

class CommaDecimalLocale {
public:
    CommaDecimalLocale()
    {
        const char* now = std::setlocale(LC_ALL, nullptr);
        previous_ = now ? now : "C";
        for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" }) {
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
                active_ = true;
                return;
            }
        }
        std::setlocale(LC_ALL, previous_.c_str());
    }
    ~CommaDecimalLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    // False when no comma-decimal locale is installed (scripts/deps.sh generates de_DE.UTF-8).
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

// Whether a missing comma-decimal locale fails the test instead of skipping it: scripts/test (CI) sets
// ORVEX_REQUIRE_LOCALES=1, so a machine without the locale cannot pass those tests unseen.
inline bool commaDecimalLocaleRequired()
{
    const char* required = std::getenv("ORVEX_REQUIRE_LOCALES");
    return required && *required && std::string(required) != "0";
}

// Without a comma-decimal locale the test fails where one is required and is skipped elsewhere, with a
// clear reason either way.
#define REQUIRE_COMMA_DECIMAL_LOCALE(guard)                                                                \
    do {                                                                                                   \
        if ((guard).active())                                                                              \
            break;                                                                                         \
        if (commaDecimalLocaleRequired()) {                                                                \
            FAIL() << "no comma-decimal locale (de_DE.UTF-8) is installed, and ORVEX_REQUIRE_LOCALES is "  \
                      "set; scripts/deps.sh generates one";                                                 \
        }                                                                                                  \
        GTEST_SKIP() << "no comma-decimal locale (de_DE.UTF-8) is installed; scripts/deps.sh generates one"; \
    } while (false)
