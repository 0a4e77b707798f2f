"""Writes the site's files into a zip for a game host, the same bytes whenever the files are
the same: every entry with one fixed time and mode, no owner, no access or change times.
Usage: zip_site.py SITE ZIP FILE..."""

import os
import sys
import zipfile

ENTRY_TIME = (2000, 1, 1, 0, 0, 0)
ENTRY_MODE = 0o100644  # a plain file, readable by all


def main(site, zip_path, names):
    with zipfile.ZipFile(zip_path, "w") as archive:
        for name in names:
            info = zipfile.ZipInfo(name, ENTRY_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = ENTRY_MODE << 16
            with open(os.path.join(site, name), "rb") as f:
                archive.writestr(info, f.read())


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
