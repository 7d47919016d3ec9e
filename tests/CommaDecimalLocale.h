// Puts the C library's numbers into a comma-decimal locale for one test, as Qt's application object does
// on a German or French desktop, and restores the locale in force before.
#pragma once

#include <clocale>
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

// Skips the test with a clear reason when the machine has no comma-decimal locale.
#define REQUIRE_COMMA_DECIMAL_LOCALE(guard)                                                                \
    if (!(guard).active())                                                                                 \
    GTEST_SKIP() << "no comma-decimal locale (de_DE.UTF-8) is installed; scripts/deps.sh generates one"
