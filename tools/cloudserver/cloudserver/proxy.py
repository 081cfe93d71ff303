"""An HTTP proxy for the proxy settings' tests: it tunnels every CONNECT request to
the asked port of 127.0.0.1, whatever host it names (clients send no proxy traffic
for loopback addresses, so tests name the server by a host name only this proxy
knows), asks for Basic credentials when it was given some, and records every CONNECT
it saw."""

import base64
import select
import socket
import socketserver
import threading


class ProxyHandler(socketserver.BaseRequestHandler):
    def handle(self):
        connection = self.request
        connection.settimeout(30)
        proxy = self.server
        while True:
            head = b""
            while b"\r\n\r\n" not in head:
                chunk = connection.recv(4096)
                if not chunk:
                    return
                head += chunk
                if len(head) > 65536:
                    return
            text, _, rest = head.partition(b"\r\n\r\n")
            lines = text.decode("latin-1").split("\r\n")
            method, target, _ = (lines[0].split(" ") + ["", "", ""])[:3]
            headers = {}
            for line in lines[1:]:
                name, _, value = line.partition(":")
                headers[name.strip().lower()] = value.strip()
            user = None
            credentials = headers.get("proxy-authorization", "")
            if credentials.startswith("Basic "):
                try:
                    user, _, password = base64.b64decode(credentials[6:]).decode(
                        "utf-8").partition(":")
                except ValueError:
                    user, password = None, None
            else:
                password = None
            authorised = proxy.user is None or (user == proxy.user and
                                                password == proxy.password)
            with proxy.lock:
                proxy.connects.append({"method": method, "target": target,
                                       "user": user, "authorised": authorised})
            if method != "CONNECT":
                connection.sendall(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
                return
            if not authorised:
                connection.sendall(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                                   b"Proxy-Authenticate: Basic realm=\"test proxy\"\r\n"
                                   b"Content-Length: 0\r\n\r\n")
                continue
            _, _, port = target.rpartition(":")
            try:
                upstream = socket.create_connection(("127.0.0.1", int(port)), timeout=30)
            except (OSError, ValueError):
                connection.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
                return
            connection.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            if rest:
                upstream.sendall(rest)
            self.tunnel(connection, upstream)
            return

    @staticmethod
    def tunnel(one, other):
        sockets = [one, other]
        try:
            while True:
                readable, _, _ = select.select(sockets, [], [], 60)
                if not readable:
                    return
                for source in readable:
                    data = source.recv(65536)
                    if not data:
                        return
                    (other if source is one else one).sendall(data)
        except OSError:
            return
        finally:
            other.close()


class Proxy(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, user=None, password=None):
        self.user = user
        self.password = password
        self.connects = []
        self.lock = threading.Lock()
        super().__init__(("127.0.0.1", port), ProxyHandler)
