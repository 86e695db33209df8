#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes the animated PNGs of this folder with Pillow (Debian 12's
# python3-pil): small frames of opaque and translucent shapes, each file with
# the dispose and blend operations its name gives.

from PIL import Image, ImageDraw

W, H = 12, 10


def frame(background, shapes):
    image = Image.new("RGBA", (W, H), background)
    draw = ImageDraw.Draw(image)
    for box, colour in shapes:
        draw.rectangle(box, fill=colour)
    return image


CLEAR = (0, 0, 0, 0)
frames = [
    frame((30, 60, 200, 255), [((1, 1, 4, 8), (250, 20, 20, 255))]),
    frame((30, 60, 200, 255), [((5, 2, 9, 6), (20, 240, 30, 128)), ((1, 1, 4, 8), (250, 20, 20, 255))]),
    frame((30, 60, 200, 255), [((3, 4, 10, 9), (250, 250, 0, 64))]),
    frame((200, 60, 30, 255), [((0, 0, 11, 2), (0, 0, 0, 200))]),
]
translucent = [
    frame(CLEAR, [((2, 2, 9, 7), (250, 20, 20, 160))]),
    frame(CLEAR, [((4, 1, 7, 8), (20, 20, 250, 100))]),
    frame(CLEAR, [((0, 5, 11, 6), (20, 250, 20, 255)), ((1, 1, 2, 2), (255, 255, 255, 30))]),
    frame(CLEAR, [((6, 0, 11, 4), (0, 0, 0, 220))]),
]


def save(name, images, **options):
    images[0].save(name, save_all=True, append_images=images[1:], loop=0, **options)


save("dispose-none-blend-source.png", frames, duration=[100, 200, 50, 1000], disposal=0, blend=0)
save("dispose-none-blend-over.png", translucent, duration=80, disposal=0, blend=1)
save("dispose-background-blend-over.png", translucent, duration=80, disposal=1, blend=1)
save("dispose-previous-blend-over.png", translucent, duration=80, disposal=[0, 2, 2, 0], blend=1)
save("dispose-mixed.png", translucent + frames[:2], duration=[30, 40, 50, 60, 70, 90],
     disposal=[1, 2, 0, 2, 1, 0], blend=[1, 0, 1, 1, 0, 1])
# Colours without alpha: blending over replaces.
save("opaque-blend-over.png", [image.convert("RGB") for image in frames], duration=60, disposal=[0, 1, 2, 0],
     blend=1)
# The first image is the default image, not part of the animation.
save("default-image-not-a-frame.png", [frames[3]] + translucent[:3], duration=120, disposal=[0, 1, 0, 0],
     blend=1, default_image=True)
# Palette and transparency chunks that every frame needs.
def palette_frame(shapes):
    image = Image.new("P", (W, H), 0)
    image.putpalette([0, 0, 0, 250, 20, 20, 20, 240, 30, 30, 60, 200, 250, 250, 0] + [128] * 753)
    draw = ImageDraw.Draw(image)
    for box, index in shapes:
        draw.rectangle(box, fill=index)
    image.info["transparency"] = 0
    return image


palette = [palette_frame([((1, 1, 4, 8), 1)]), palette_frame([((5, 2, 9, 6), 2), ((0, 0, 1, 1), 3)]),
           palette_frame([((3, 4, 10, 9), 4)])]
save("palette.png", palette, duration=100, disposal=0, blend=0)
