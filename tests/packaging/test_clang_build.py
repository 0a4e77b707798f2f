"""The game builds with clang as with g++, warnings as errors, so a distribution that
builds with clang can ship it."""

import os
import tempfile
import unittest

import builds

CLANG = os.environ.get("BREVANT_CLANG", "clang++")


class ClangBuild(unittest.TestCase):
    def test_the_game_builds_without_a_warning(self):
        with tempfile.TemporaryDirectory(prefix="brevant-clang-") as build_dir:
            output = builds.build(builds.SOURCE_DIR, build_dir,
                                  ["-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_CXX_COMPILER=" + CLANG,
                                   "-DBREVANT_WERROR=ON"], targets=["brevant"])
            self.assertTrue(os.access(os.path.join(build_dir, "brevant"), os.X_OK), output)
            self.assertNotIn("warning:", output)


if __name__ == "__main__":
    unittest.main()
