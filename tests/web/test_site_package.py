"""The browser build's file package (index.data) holds the game's own files: each shader and
the glyph widths byte for byte as in assets/, and the font atlas, stored smaller, with the
same pixels as assets/font.png as the game reads them (grey stored once reads back as
the same value in each of the three channels). No browser."""

import json
import os
import re
import unittest

import png
import page

SITE = page.SITE
ASSETS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "assets")
# The file packager's list of the package's files, as the build leaves it in the game's script.
FILES = re.compile(r'"files":(\[[^]]*\])')


def rgb(width, height, channels, pixels):
    """The pixels as the game's decoder gives them, asked for three channels."""
    if channels == 3:
        return pixels
    if channels == 1:
        return bytes(value for grey in pixels for value in (grey, grey, grey))
    raise ValueError("the atlas has %d channels" % channels)


class Package(unittest.TestCase):

    def test_the_package_holds_the_game_files(self):
        self.assertTrue(os.path.isfile(os.path.join(SITE, "index.data")),
                        "no package in %s; bash scripts/web.sh --build-only builds it" % SITE)
        with open(os.path.join(SITE, "index.js")) as f:
            found = FILES.findall(f.read())
        self.assertEqual(len(found), 1, "no list of the package's files in index.js")
        entries = json.loads(found[0])
        with open(os.path.join(SITE, "index.data"), "rb") as f:
            package = f.read()
        self.assertEqual(sorted(entry["filename"] for entry in entries),
                         sorted("/assets/" + name for name in os.listdir(ASSETS) if name != "font-LICENSE.txt"))
        for entry in entries:
            name = os.path.basename(entry["filename"])
            with self.subTest(file=name):
                with open(os.path.join(ASSETS, name), "rb") as f:
                    source = f.read()
                packed = package[entry["start"]:entry["end"]]
                if name.endswith(".png"):
                    width, height, channels, pixels = png.decode(source)
                    packed_width, packed_height, packed_channels, packed_pixels = png.decode(packed)
                    self.assertEqual((packed_width, packed_height), (width, height))
                    self.assertTrue(rgb(width, height, channels, pixels) ==
                                    rgb(packed_width, packed_height, packed_channels, packed_pixels),
                                    "the packed atlas's pixels differ")
                else:
                    self.assertTrue(packed == source, "the packed copy differs")


if __name__ == "__main__":
    unittest.main()
