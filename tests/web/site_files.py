"""The built site's own bookkeeping, for tests that change a copy of it: the service
worker's cache name and files as the build wrote them, and web/Site.cmake run again on a
copy, as the build runs it after a link."""

import json
import os
import subprocess

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def kept_files(directory):
    """The service worker's cache name and files, as the build wrote them into it."""
    with open(os.path.join(directory, "sw.js")) as f:
        text = f.read()
    cache = text.split('var CACHE = "', 1)[1].split('"', 1)[0]
    files = json.loads(text.split("var FILES = ", 1)[1].split(";", 1)[0])
    return cache, files


def finish(directory, zip_path):
    """Finishes the site in directory as the build does once its files are in place."""
    _, files = kept_files(directory)
    subprocess.run(["cmake", "-DSITE=" + directory, "-DFILES=" + ";".join(files),
                    "-DTEMPLATE=" + os.path.join(SOURCE, "web", "sw.js"), "-DZIP=" + zip_path,
                    "-P", os.path.join(SOURCE, "web", "Site.cmake")], check=True)
