"""A directory served over HTTP on 127.0.0.1, on a free port of its own, from a thread of
this process: the plainest static web server, as the page must load from any. It may send
headers of a host's choosing with every answer, and it keeps the path of every request."""

import functools
import http.server
import threading


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, site, **kwargs):
        self.site = site
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        pass

    def send_head(self):
        with self.site.lock:
            if self.site.gone:
                # A connection the browser opened before the server stopped: it gets no answer,
                # as from a server that is gone.
                self.close_connection = True
                return None
            self.site.requests.append(self.path)
        return super().send_head()

    def end_headers(self):
        for name, value in self.site.headers.items():
            self.send_header(name, value)
        super().end_headers()


class StaticSite:
    """Use as a context manager; url is the directory's address, ending in "/"; requests is
    the list of the paths asked for, in order."""

    def __init__(self, directory, headers=None):
        self.headers = dict(headers or {})
        self.requests = []
        self.gone = False
        self.lock = threading.Lock()
        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(QuietHandler, directory=directory, site=self))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        with self.lock:
            self.gone = True
        self.server.shutdown()
        self.server.server_close()
