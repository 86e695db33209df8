// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace pictures {

// Debian's builds of libjxl, dav1d, libde265, libaom and libheif print a
// line to the terminal for some failures inside them, which bad bytes then
// reach. The program's own fortified fprintf, vfprintf and printf (found
// before the C library's by every shared library) write nothing when called
// from inside one of those libraries; every other call goes on to the C
// library. A decoder that calls into them calls this first, which only
// makes sure those functions are linked into the program.
void keepLibrariesQuiet();

} // namespace pictures
