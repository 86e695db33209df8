#include "card_window/pictures/picture.h"
#include "fuzz/decoder_fuzzer.h"

#include <cstddef>
#include <cstdint>

// The whole set-picture path: recognition and every decoder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto picture = pictures::decodePicture({data, size});
    if (picture && !picture->animation && !picture->webpAnimation)
        fuzzing::checkImage(picture->image);
    return 0;
}
