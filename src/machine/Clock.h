// SPDX-License-Identifier: MIT
// The clock of the simulated 8085: what real time and simulated time are measured by.
#pragma once

namespace tarnek {

inline constexpr double kClockHz = 3.072e6;

}  // namespace tarnek
