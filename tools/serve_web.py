"""Serves the web page folder for a quick look (make serve), on 127.0.0.1
unless told otherwise, and the Server class the browser tests use. Browsers
refuse to run the page from a file:// address (fetch and WebAssembly need
http), hence a server; tube-standalone.html is the page that needs none.
It may face a network (HOST=0.0.0.0), so a client gets a few seconds to send
its request, the connections it holds are bounded (a client still sending its
request makes room for a new one), and every refusal is one line on stderr.
Usage: serve_web.py [FOLDER [PORT [HOST]]]   (build/web, a free port, 127.0.0.1)"""
import errno
import functools
import http.server
import os
import socket
import socketserver
import sys
import threading
import time
import urllib.parse

# How long a client has to send its request line and headers, in seconds.
HEADER_SECONDS = 5
# How long one write of the answer may take.
RESPONSE_SECONDS = 60
# The connections served at once: each is a thread and a descriptor.
MAX_CONNECTIONS = 64
# Connections waiting to be accepted: a browser opens a few dozen at once.
BACKLOG = 256


def _say(line):
    print("serve_web: " + line, file=sys.stderr, flush=True)


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def parse_request(self):
        parsed = super().parse_request()
        # The request is in: from here on the client only reads, and may read
        # a large file slowly.
        self.server.answered(self.connection)
        self.connection.settimeout(RESPONSE_SECONDS)
        return parsed

    def send_head(self):
        # No file name holds a NUL: the file system call would raise, and the
        # request's thread print a traceback, for what is a bad request.
        if "\0" in urllib.parse.unquote(urllib.parse.urlsplit(self.path).path):
            self.send_error(400, "NUL in the path")
            return None
        # A file that is there but cannot be opened is said as it is, not as
        # "File not found".
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            try:
                open(path, "rb").close()
            except OSError as error:
                code = 403 if error.errno == errno.EACCES else 503
                reason = os.strerror(error.errno) if error.errno else str(error)
                self.send_error(code, reason)
                return None
        return super().send_head()

    def log_error(self, format, *args):
        _say("%s: %s" % (self.client_address[0], format % args))

    def log_message(self, *args):
        pass


class _Listener(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True
    request_queue_size = BACKLOG

    def __init__(self, address, handler, header_seconds, max_connections):
        self.header_seconds = header_seconds
        self.max_connections = max_connections
        self.lock = threading.Lock()
        self.open = 0
        self.sending = {}  # connection: when it began its request
        self.stop = threading.Event()
        super().__init__(address, handler)
        self.reaper = threading.Thread(target=self._reap, daemon=True)
        self.reaper.start()

    def waiting(self, connection):
        with self.lock:
            self.sending[connection] = time.monotonic()

    def answered(self, connection):
        with self.lock:
            self.sending.pop(connection, None)

    def _cut(self, connection, why):
        try:
            peer = connection.getpeername()[0]
        except OSError:
            peer = "a client"
        _say("%s: %s" % (peer, why))
        try:
            connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _reap(self):
        while not self.stop.wait(0.05):
            now = time.monotonic()
            with self.lock:
                late = [c for c, start in self.sending.items()
                        if now - start > self.header_seconds]
                for connection in late:
                    del self.sending[connection]
            for connection in late:
                self._cut(connection, "timed out: no whole request in %g s" % self.header_seconds)

    def process_request(self, request, client_address):
        with self.lock:
            room = self.open < self.max_connections
            oldest = None
            if not room and self.sending:
                oldest = min(self.sending, key=self.sending.get)
                del self.sending[oldest]
            if room or oldest is not None:
                self.open += 1
        if oldest is not None:
            self._cut(oldest, "dropped, still sending its request, to make room")
        elif not room:
            _say("%s: refused: %d connections are open" % (client_address[0], self.max_connections))
            try:
                request.sendall(b"HTTP/1.0 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n")
            except OSError:
                pass
            self.shutdown_request(request)
            return
        # The deadline runs from the connection on, and bounds each read too.
        request.settimeout(self.header_seconds)
        self.waiting(request)
        super().process_request(request, client_address)

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.answered(request)
            with self.lock:
                self.open -= 1

    def handle_error(self, request, client_address):
        # One line, not a traceback: a client that went away, or ran out of time.
        error = sys.exc_info()[1]
        if not isinstance(error, (ConnectionError, TimeoutError)):
            _say("%s: %s" % (client_address[0], error))

    def server_close(self):
        self.stop.set()
        super().server_close()


class Server:
    """Serves a folder on host (a free port unless given), in a thread."""

    def __init__(self, folder, port=0, host="127.0.0.1", header_seconds=HEADER_SECONDS,
                 max_connections=MAX_CONNECTIONS):
        handler = functools.partial(_Handler, directory=folder)
        self.httpd = _Listener((host, port), handler, header_seconds, max_connections)
        self.host = host
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return "http://%s:%d/%s" % (self.host, self.port, path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build/web"
    port = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2] else 0
    host = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else "127.0.0.1"
    if not os.path.exists(os.path.join(folder, "index.html")):
        _say("no page in %s; make web builds it" % folder)
        return 1
    try:
        server = Server(folder, port, host)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            _say("port %d on %s is taken; choose another, as PORT=%d make serve"
                 % (port, host, port + 1))
        else:
            _say("cannot serve on %s, port %d: %s" % (host, port, error.strerror or error))
        return 1
    if host in ("0.0.0.0", "::"):
        print("Serving on every address of this machine, port %d." % server.port)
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
