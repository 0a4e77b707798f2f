"""What the browsers the tests start have in common: the process writes its log into a file
of its own, it is stopped at the end of a with block, and a port it picked itself is read
from a file it names it in."""

import os
import time

START_TIMEOUT = 60.0


class BrowserProcess:
    """Sets name, process and log_path, and defines stop()."""

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def port_named_in(self, path, parse):
        """The port in the file at path once parse(its text) gives one, the browser running."""
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("%s ended at start-up:\n%s" % (self.name, self.log()))
            if os.path.exists(path):
                with open(path) as f:
                    port = parse(f.read())
                if port:
                    return port
            time.sleep(0.05)
        raise RuntimeError("%s named no port in %s:\n%s" % (self.name, os.path.basename(path), self.log()))
