/*
 * Fuzzes decodeIcon, checking each Image it returns against the size caps.
 */
#include "fuzz/decoder_fuzzer.h"

PICTURE_DECODER_FUZZER(decodeIcon)
