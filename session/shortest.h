// SPDX-License-Identifier: MIT
// The shortest text of a single or double that reads back as the same
// value: what the trace prints for every number that is not a whole 16-bit
// field, on every CPU and standard library alike.
#pragma once

#include <string>

namespace vz::session {

// Appends the text std::to_chars(first, last, v) writes: the fewest digits
// that read back as exactly v (the nearest such digits when there is a
// choice), in plain or exponent form, whichever is shorter, plain on a tie
// ("8154.4004", "1e+20", "0.001", "1e-05", "-0", "inf", "nan").
void AppendShortest(std::string& out, float v);
void AppendShortest(std::string& out, double v);

// The same text made with snprintf and strtod, for standard libraries that
// lack std::to_chars for floating point. AppendShortest uses it there; it is
// built everywhere so that its text is tested against std::to_chars.
void AppendShortestByPrintf(std::string& out, float v);
void AppendShortestByPrintf(std::string& out, double v);

}  // namespace vz::session
