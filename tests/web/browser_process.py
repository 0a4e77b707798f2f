"""What the browsers the tests start have in common: the process writes its log into a file
of its own, it is stopped at the end of a with block, and a port it picked itself is read
from a file it names it in."""

import os

import wait

# How long a browser may take to answer one command: a script that awaits the page's own
# work, or a screenshot of a large view drawn in software.
REPLY_TIMEOUT = wait.LOAD_TIMEOUT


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
        def port():
            if not os.path.exists(path):
                return None
            with open(path) as f:
                return parse(f.read())

        return wait.until(port, "%s to name its port in %s" % (self.name, os.path.basename(path)),
                          timeout=wait.LOAD_TIMEOUT, give_up=lambda: self.process.poll() is not None,
                          seen=lambda found: "%r\n%s" % (found, self.log()))
