#pragma once

#include <cstdint>

namespace varo {

// Dates of the proleptic Gregorian calendar, as the instrument's clock and the
// files' texts give them.

// Whether the date exists: a month of 1 to 12 and a day within that month's
// length, 29 February in leap years alone (2024 and 2000, not 2025 or 2100).
bool IsCivilDate(std::int64_t year, int month, int day);

// Days since 1970-01-01 of a date that exists, and back.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);

}  // namespace varo
