"""make serve's server (tools/serve_web.py) against careless and hostile
clients on the loopback: clients that never finish their request neither stall
it nor exhaust it (a normal request is answered within 100 ms throughout), a
client that is too slow is cut after its time with one line, a file that
cannot be opened is answered with the true reason, and a port that is taken
is one line. Usage: serve_web_test.py"""
import errno
import io
import os
import resource
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SERVE = os.path.join(ROOT, "tools", "serve_web.py")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import serve_web  # noqa: E402

FAILURES = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        FAILURES.append(what)


def get(url, timeout=5):
    """The status of a GET and the seconds it took."""
    start = time.monotonic()
    try:
        with urllib.request.urlopen(url, timeout=timeout) as response:
            response.read()
            status = response.status
    except urllib.error.HTTPError as error:
        status = error.code
    except OSError as error:
        status = type(error).__name__
    return status, time.monotonic() - start


def slow_client(port, clients):
    """A connection that sends half a request and then nothing."""
    try:
        connection = socket.create_connection(("127.0.0.1", port), timeout=5)
        connection.sendall(b"GET /index.html HTTP/1.0\r\nHost: x\r\n")
        clients.append(connection)
    except OSError:
        pass


def page_folder():
    folder = tempfile.mkdtemp(prefix="tube-serve-test-")
    with open(os.path.join(folder, "index.html"), "w") as page:
        page.write("<p>page</p>\n")
    return folder


def start_server(folder, port="", limit_files=None):
    """serve_web.py as make serve runs it, with at most limit_files descriptors;
    its address and the process."""
    def limit():
        if limit_files:
            resource.setrlimit(resource.RLIMIT_NOFILE, (limit_files, limit_files))
    server = subprocess.Popen([sys.executable, SERVE, folder, str(port)], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True, preexec_fn=limit)
    line = server.stdout.readline()
    return line.split()[-1].rsplit("/", 1)[0] if line else "", server


def stop(server):
    server.terminate()
    try:
        _, err = server.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        server.kill()
        _, err = server.communicate()
    return err


def threads_of(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("Threads:"):
                return int(line.split()[1])
    return 0


def slow_clients_test(folder):
    """Three times as many never-finished requests as the server holds, with a
    descriptor limit that a thread per client would pass: every normal request
    meanwhile is answered, each within 100 ms."""
    address, server = start_server(folder, limit_files=160)
    port = int(address.rsplit(":", 1)[1])
    clients, times, statuses, most_threads = [], [], [], 0
    try:
        for wave in range(8):
            openers = [threading.Thread(target=slow_client, args=(port, clients))
                       for _ in range(25)]
            for opener in openers:
                opener.start()
            for opener in openers:
                opener.join()
            for _ in range(3):
                status, seconds = get(address + "/index.html")
                statuses.append(status)
                times.append(seconds)
            most_threads = max(most_threads, threads_of(server.pid))
    finally:
        for connection in clients:
            connection.close()
        err = stop(server)
    check(len(clients) >= 150, "%d slow clients connected" % len(clients))
    check(all(status == 200 for status in statuses),
          "every normal request answered 200 beside the slow clients: %s"
          % sorted(set(map(str, statuses))))
    check(max(times) < 0.1, "each within 100 ms (the slowest %.0f ms)" % (1000 * max(times)))
    check(most_threads <= serve_web.MAX_CONNECTIONS + 8,
          "threads held at most %d (the bound %d)" % (most_threads, serve_web.MAX_CONNECTIONS))
    check("Traceback" not in err and all(line.startswith("serve_web: ")
                                         for line in err.splitlines()),
          "one line for each client cut, no traceback: %r" % err.splitlines()[-1:])


def timeout_test(folder):
    """A client that does not finish its request in time is cut, with a line."""
    said = io.StringIO()
    real, sys.stderr = sys.stderr, said
    server = serve_web.Server(folder, header_seconds=0.5)
    try:
        connection = socket.create_connection(("127.0.0.1", server.port), timeout=5)
        connection.sendall(b"GET /index.html HTTP/1.0\r\n")
        start = time.monotonic()
        # A byte now and then does not buy more time.
        connection.settimeout(0.2)
        closed = False
        while not closed and time.monotonic() - start < 3:
            try:
                closed = connection.recv(100) == b""
            except socket.timeout:
                try:
                    connection.sendall(b"X")
                except OSError:
                    closed = True
            except OSError:
                closed = True
        waited = time.monotonic() - start
        connection.close()
        status, _ = get(server.url("index.html"))
    finally:
        server.close()
        sys.stderr = real
    lines = said.getvalue().splitlines()
    check(closed and 0.4 < waited < 1.5,
          "a client trickling its request is cut after 0.5 s (%.2f s)" % waited)
    check(status == 200, "the next request is answered: %s" % status)
    check(len(lines) == 1 and "timed out" in lines[0], "one line says so: %r" % lines)


def open_failure_test(folder):
    """A file the server cannot open is answered with the reason, not 404."""
    said = io.StringIO()
    real, sys.stderr = sys.stderr, said

    def no_descriptors(path, *args, **kwargs):
        raise OSError(errno.EMFILE, os.strerror(errno.EMFILE), path)

    serve_web.open = no_descriptors
    server = serve_web.Server(folder)
    try:
        status, _ = get(server.url("index.html"))
        try:
            with urllib.request.urlopen(server.url("index.html"), timeout=5):
                body = ""
        except urllib.error.HTTPError as error:
            body = error.read().decode("utf-8", "replace")
    finally:
        server.close()
        del serve_web.open
        sys.stderr = real
    check(status == 503 and "Too many open files" in body,
          "no descriptor left: 503 with the reason (%s)" % status)
    check(all("Too many open files" in line for line in said.getvalue().splitlines()),
          "the line names the reason: %r" % said.getvalue().splitlines())


def taken_port_test(folder):
    """A port that is taken is one line and exit 1."""
    holder = socket.socket()
    holder.bind(("127.0.0.1", 0))
    holder.listen(1)
    port = holder.getsockname()[1]
    try:
        run = subprocess.run([sys.executable, SERVE, folder, str(port)], capture_output=True,
                             text=True, timeout=20)
    finally:
        holder.close()
    check(run.returncode == 1 and run.stderr == "serve_web: port %d on 127.0.0.1 is taken; "
          "choose another, as PORT=%d make serve\n" % (port, port + 1),
          "a taken port: exit %d, %r" % (run.returncode, run.stderr))


def main():
    folder = page_folder()
    for test in (slow_clients_test, timeout_test, open_failure_test, taken_port_test):
        test(folder)
    if FAILURES:
        print("%d failed" % len(FAILURES))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
