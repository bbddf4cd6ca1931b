"""Serves the web page folder on 127.0.0.1 for a quick look (make serve), and
the Server class the browser tests use. Browsers refuse to run the page from a
file:// address (fetch and WebAssembly streaming need http), hence a server.
Usage: serve_web.py [FOLDER [PORT]]   (build/web, a free port)"""
import functools
import http.server
import os
import socketserver
import sys
import threading
import urllib.parse


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def send_head(self):
        # No file name holds a NUL: the file system call would raise, and the
        # request's thread print a traceback, for what is a bad request.
        if "\0" in urllib.parse.unquote(urllib.parse.urlsplit(self.path).path):
            self.send_error(400, "NUL in the path")
            return None
        return super().send_head()

    def log_message(self, *args):
        pass


class Server:
    """Serves a folder on 127.0.0.1 (a free port unless given), in a thread."""

    def __init__(self, folder, port=0):
        handler = functools.partial(_Handler, directory=folder)
        socketserver.ThreadingTCPServer.allow_reuse_address = True
        self.httpd = socketserver.ThreadingTCPServer(("127.0.0.1", port), handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return "http://127.0.0.1:%d/%s" % (self.port, path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build/web"
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    if not os.path.exists(os.path.join(folder, "index.html")):
        print("serve_web: no page in %s; make web builds it" % folder, file=sys.stderr)
        return 1
    server = Server(folder, port)
    print("The demo:    %s" % server.url("index.html"))
    print("The gallery: %s" % server.url("gallery.html"))
    print("Ctrl+C stops the server.", flush=True)
    try:
        server.thread.join()
    except KeyboardInterrupt:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
