// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/startup.h"

#include <malloc.h>

int main(int argc, char **argv)
{
    // Pictures come and go in large blocks. A fixed threshold gives every
    // block of 256 KiB or more a mapping of its own, which goes back to the
    // system when it is freed; left to itself, glibc raises the threshold
    // after the first such free and keeps later pictures in its heaps.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    return shell::runCardApplication(argc, argv);
}
