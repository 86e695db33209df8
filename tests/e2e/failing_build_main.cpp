// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/startup.h"

// The program whose window build fails at its first control.
int main(int argc, char **argv)
{
    return shell::runCardApplication(argc, argv, [](const card_window::LayoutEntry &) { return false; });
}
