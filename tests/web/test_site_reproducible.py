"""The browser build's site and zip are the same bytes whenever the same files go in: the
file packager's random package uuid, different on every link, leaves no trace, and the
build's last step run again on its own output changes nothing."""

import filecmp
import os
import re
import shutil
import tempfile
import unittest

import page
import site_files

SITE = page.SITE
ZIP = os.path.join(os.path.dirname(SITE), "brevant-web.zip")
UUID = re.compile(rb'"package_uuid":"[^"]*"')


class Reproducible(unittest.TestCase):

    def test_a_new_link_gives_the_same_site_and_zip(self):
        page.assert_site_built(self)
        _, files = site_files.kept_files(SITE)
        # another link's uuid; the build's own output again, as it stands
        for uuid in (b"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", None):
            with self.subTest(uuid=uuid):
                folder = tempfile.mkdtemp(prefix="brevant-site-")
                self.addCleanup(shutil.rmtree, folder, True)
                copy = os.path.join(folder, "site")
                shutil.copytree(SITE, copy)
                if uuid:
                    path = os.path.join(copy, "index.js")
                    with open(path, "rb") as f:
                        script = f.read()
                    self.assertEqual(len(UUID.findall(script)), 1, "no package uuid in index.js")
                    with open(path, "wb") as f:
                        f.write(UUID.sub(b'"package_uuid":"' + uuid + b'"', script))
                zip_path = os.path.join(folder, "site.zip")
                site_files.finish(copy, zip_path)
                for name in files + ["sw.js"]:
                    self.assertTrue(filecmp.cmp(os.path.join(SITE, name), os.path.join(copy, name), shallow=False),
                                    "%s differs" % name)
                self.assertTrue(filecmp.cmp(ZIP, zip_path, shallow=False), "the zip differs")


if __name__ == "__main__":
    unittest.main()
