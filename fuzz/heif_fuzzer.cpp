// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/decoder_fuzzer.h"

PICTURE_DECODER_FUZZER(decodeHeif)
