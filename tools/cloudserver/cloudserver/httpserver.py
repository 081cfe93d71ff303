"""The HTTPS listener: requests, the REST service, the sign-on host, the stream
endpoint, advertisements, served files, the control calls, fault injection and the
request log."""

import base64
import collections
import http.server
import io
import json
import mimetypes
import socket
import socketserver
import ssl
import struct
import sys
import threading
import time
import traceback
import urllib.parse
import zlib

from . import kinds as K
from .errors import ProtocolError, error_body
from .protocol import (JSON_TYPE, OCTETS, TEXT_TYPE, Response, Service, find_route,
                       json_bytes)

LOG_LIMIT = 2000
LOGGED_BODY_LIMIT = 256 * 1024



# The body of a notjson fault unless it names its own: what a proxy or a web server in
# front of the service might answer.
NOT_JSON_PAGE = ("<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head><body>"
                 "<h1>Bad Gateway</h1><p>The upstream server sent an invalid reply.</p>"
                 "</body></html>")

class Request:
    def __init__(self, method, target, headers, body, client):
        self.method = method
        self.target = target
        parsed = urllib.parse.urlsplit(target)
        self.raw_path = parsed.path
        self.path = urllib.parse.unquote(parsed.path)
        # "+" is a plus, never a blank.
        self.query = {}
        for pair in parsed.query.split("&") if parsed.query else []:
            name, _, value = pair.partition("=")
            self.query[urllib.parse.unquote(name)] = urllib.parse.unquote(value)
        self.header_list = headers
        self.headers = {}
        for name, value in headers:
            if value != "":
                self.headers.setdefault(name.lower(), value)
        self.body = body
        self.client = client
        self.cookies = {}
        for name, value in headers:
            if name.lower() == "cookie":
                for part in value.split(";"):
                    key, _, content = part.strip().partition("=")
                    if key:
                        self.cookies.setdefault(key, content)

    def header(self, name):
        return self.headers.get(name.lower())

    def cookie(self, name):
        return self.cookies.get(name)

    def basic_credentials(self):
        """(user name, password) of Basic authorization; (None, None) without it."""
        value = self.header("authorization") or ""
        if not value.startswith("Basic "):
            return None, None
        try:
            decoded = base64.b64decode(value[6:].strip(), validate=True).decode("utf-8")
        except (ValueError, UnicodeDecodeError):
            return None, None
        user, separator, password = decoded.partition(":")
        if not separator:
            return None, None
        return user, password


def png(width, height, colour):
    """A solid picture, for the advertisements the server serves itself."""
    row = b"\x00" + bytes(colour) * width
    raw = zlib.compress(row * height, 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                               0, 0, 0))
            + chunk(b"IDAT", raw) + chunk(b"IEND", b""))


SSO_TEXTS = {
    "de": ("Anmelden", "E-Mail-Adresse", "Passwort", "Anmelden", "Sie sind angemeldet.",
           "E-Mail-Adresse oder Passwort ist falsch."),
    "en": ("Sign in", "E-mail address", "Password", "Sign in", "You are signed in.",
           "The e-mail address or the password is wrong."),
    "pt": ("Iniciar sessão", "Endereço de e-mail", "Palavra-passe", "Iniciar sessão",
           "A sessão foi iniciada.", "O endereço de e-mail ou a palavra-passe está errado."),
}


class App:
    def __init__(self, store, token, origin):
        self.store = store
        self.token = token
        self.origin = origin
        self.service = Service(store, origin)
        self.log_lock = threading.Lock()
        self.request_log = collections.deque(maxlen=LOG_LIMIT)
        self.next_seq = 1
        self.faults = []
        self.fault_lock = threading.Lock()
        self.next_fault = 1
        # The requests a "hold" fault keeps waiting, by fault id: each waits on its
        # fault's event until a release call (or a reset) sets it, or its time runs out.
        self.holds = {}
        self.held = collections.Counter()
        self.proxy = None

    # --- request log and faults --------------------------------------------------------

    def log_request(self, request, function, body, response, fault=None):
        entry = {"method": request.method, "path": request.target,
                 "url": self.origin + request.target, "function": function,
                 "headers": [[name, value] for name, value in request.header_list],
                 "bodySize": len(body or b""), "wireSize": len(request.body or b""),
                 "status": response.status if response else None,
                 "errorKey": response.error_key if response else None,
                 "replyEnciphered": bool(response and response.enciphered),
                 "fault": fault, "time": self.store.now_ms()}
        shown = (body or b"")[:LOGGED_BODY_LIMIT]
        try:
            entry["body"] = shown.decode("utf-8")
        except UnicodeDecodeError:
            entry["body"] = None
            entry["bodyBase64"] = base64.b64encode(shown).decode("ascii")
        entry["bodyTruncated"] = len(body or b"") > LOGGED_BODY_LIMIT
        with self.log_lock:
            entry["seq"] = self.next_seq
            self.next_seq += 1
            self.request_log.append(entry)

    def take_fault(self, function, path):
        with self.fault_lock:
            for fault in self.faults:
                if fault.get("function") is not None and fault["function"] != function:
                    continue
                if fault.get("path") and not path.startswith(fault["path"]):
                    continue
                if fault.get("skip", 0) > 0:
                    # The fault lets that many matching requests pass before it applies.
                    fault["skip"] -= 1
                    continue
                fault["remaining"] -= 1
                if fault["remaining"] <= 0:
                    self.faults.remove(fault)
                return dict(fault)
        return None

    # --- dispatch ----------------------------------------------------------------------

    def dispatch(self, handler, request):
        path = request.path
        if path.startswith("/_control/") or path == "/_control":
            return self.control(request)
        for prefix, serve in (("/sso/", self.sso), ("/stream/", self.stream),
                              ("/files/", self.files), ("/Advertisement/", self.advertisements),
                              ("/ads/", self.advertisements)):
            if path.startswith(prefix):
                return self.outside_rest(handler, request, serve)
        return self.rest(handler, request)

    def outside_rest(self, handler, request, serve):
        """A call outside the REST client: faults match it by path alone."""
        fault = self.take_fault(None, request.path)
        response = self.apply_fault(handler, fault) if fault is not None else None
        if response is handler.DROPPED:
            self.log_request(request, None, request.body, None, fault["kind"])
            return response
        if response is None:
            response = serve(request)
            self.alter_reply(response, fault)
        self.log_request(request, None, request.body, response, fault["kind"] if fault else None)
        return response

    def error_response(self, error):
        with self.store.transaction():
            reference = self.store.next_ticket()
        response = Response(error.status, error_body(error.key, error.code, reference,
                                                     error.user_message), JSON_TYPE)
        response.error_key = error.key
        return response

    def rest(self, handler, request):
        route, values = find_route(request.method, request.path.lstrip("/"))
        function = route.function if route else None
        if function is None:
            try:
                function = int(request.header("requestfunctionidentifier") or "")
            except ValueError:
                function = None
        fault = self.take_fault(function, request.path)
        response = None
        body_for_log = request.body
        try:
            if fault is not None:
                response = self.apply_fault(handler, fault)
                if response is handler.DROPPED:
                    self.log_request(request, function, body_for_log, None, fault["kind"])
                    return response
            if response is None:
                if route is None:
                    raise ProtocolError("DEFAULT_MASKED_ERROR_MESSAGE", code=values)
                if request.header("requestfunctionidentifier") != str(route.function):
                    raise ProtocolError("DEFAULT_MASKED_ERROR_MESSAGE", code=400)
                response, context = self.service.handle(request, route, values)
                body_for_log = context.body
                if fault is not None and fault["kind"] == "lost":
                    # Handled and stored, but the reply never reaches the client.
                    self.log_request(request, function, body_for_log, response, "lost")
                    return handler.DROPPED
                if fault is not None and fault["kind"] == "notjson":
                    response = self.not_json_reply(response, fault, context)
                self.alter_reply(response, fault, context.cipher if response.enciphered else None)
                if fault is not None and fault["kind"] == "tamper" and response.enciphered:
                    body = bytearray(response.body)
                    if len(body) >= 32:
                        body[-17] ^= 1
                        response.body = bytes(body)
                    else:
                        response.body = bytes(body[:-1])
                if route.function in (60, 61, 62):
                    response.segment = self.segment_size(request, 65536)
                elif route.function == 30 and response.stream is not None:
                    response.segment = None
        except ProtocolError as error:
            response = self.error_response(error)
            context = getattr(error, "context", None)
            if fault is not None and fault["kind"] == "notjson" and context is not None:
                response = self.not_json_reply(response, fault, context)
        except Exception:  # noqa: BLE001 - every failure answers as the protocol says
            traceback.print_exc(file=sys.stderr)
            response = self.error_response(ProtocolError("DEFAULT_MASKED_ERROR_MESSAGE"))
        self.log_request(request, function, body_for_log, response,
                         fault["kind"] if fault else None)
        return response

    def segment_size(self, request, default):
        try:
            size = int(request.query.get("blocksize", ""))
        except ValueError:
            return default
        return size if size > 0 else default

    @staticmethod
    def not_json_reply(response, fault, context):
        """What a notjson fault makes of a handled request: a 200 reply whose body is the
        fault's text (an HTML error page by default), enciphered under the request's key
        when the request was enciphered, in place of a success or a not-modified answer.
        Other errors stay as they are."""
        if response.error_key is not None and response.error_key != "ENTITY_NOT_MODIFIED_SINCE":
            return response
        if response.error_key is None and response.status >= 400:
            return response
        text = str(fault.get("text", NOT_JSON_PAGE)).encode("utf-8")
        replaced = Response(200, text, TEXT_TYPE)
        if context.cipher is not None and context.enciphered and text:
            replaced.body = context.cipher.encrypt(text)
            replaced.content_type = OCTETS
            replaced.enciphered = True
        else:
            replaced.content_type = "text/html; charset=utf-8"
        return replaced

    @staticmethod
    def alter_reply(response, fault, cipher=None):
        """What a status, body, truncate or chunks fault does to a normally handled reply.
        A body fault's text is enciphered with the given cipher when the reply was."""
        kind = fault["kind"] if fault is not None else None
        if kind == "body":
            body = str(fault.get("text", "")).encode("utf-8")
            response.stream, response.length = None, None
            response.body = cipher.encrypt(body) if cipher is not None and body else body
            response.enciphered = cipher is not None and bool(body)
            if not response.enciphered:
                response.content_type = fault.get("contentType", TEXT_TYPE)
        elif kind == "status":
            response.status = int(fault["status"])
            if response.status == 204:
                response.body, response.stream = b"", None
        elif kind == "truncate":
            response.truncate = True
        elif kind == "chunks":
            response.chunks = ([max(1, int(size)) for size in fault.get("sizes", [1])],
                               int(fault.get("pauseMs", 5)) / 1000.0)

    def apply_fault(self, handler, fault):
        kind = fault["kind"]
        if kind == "delay":
            time.sleep(int(fault.get("ms", 0)) / 1000.0)
            return None
        if kind == "hold":
            self.hold(fault)
            return None
        if kind == "drop":
            return handler.DROPPED
        if kind == "bare401":
            response = Response(401, b"", JSON_TYPE)
            response.error_key = None
            return response
        if kind == "error":
            key = fault.get("key", "DEFAULT_MASKED_ERROR_MESSAGE")
            code = int(fault.get("code", 0)) or None
            error = ProtocolError(key, code=code, user_message=fault.get("user_message", ""),
                                  status=fault.get("status"))
            return self.error_response(error)
        return None

    def hold(self, fault):
        """Keeps a request waiting until its fault is released, or for "ms" at most."""
        with self.fault_lock:
            release = self.holds.get(fault["id"])
            self.held[fault["id"]] += 1
        try:
            if release is not None:
                release.wait(int(fault["ms"]) / 1000.0 if fault.get("ms") else None)
        finally:
            with self.fault_lock:
                self.held[fault["id"]] -= 1
                if self.held[fault["id"]] <= 0:
                    del self.held[fault["id"]]

    def release_holds(self, fault_id=None):
        """Lets the requests of one hold fault (or of every one) go on; later matches of a
        released fault pass at once. Returns how many hold faults were released."""
        with self.fault_lock:
            ids = [fault_id] if fault_id is not None else list(self.holds)
            released = 0
            for each in ids:
                event = self.holds.get(each)
                if event is not None:
                    event.set()
                    released += 1
            return released

    # --- outside the REST client --------------------------------------------------------

    def sso(self, request):
        store = self.store
        language = (request.header("accept-language") or "en").lower()[:2]
        texts = SSO_TEXTS.get(language, SSO_TEXTS["en"])
        links = "" if request.header("no_external_links") == "true" else \
            '<p><a href="%s/files/help.html">Help</a></p>' % self.origin
        lifetime = store.get_meta("session_lifetime_s", 43200)

        def page(body, cookies=()):
            html = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%s</title>"
                    "</head><body>%s%s</body></html>" % (texts[0], body, links))
            headers = [("Set-Cookie", cookie) for cookie in cookies]
            return Response(200, html.encode("utf-8"), "text/html; charset=utf-8",
                            headers=headers)

        def form(error=""):
            line = '<p class="error">%s</p>' % texts[5] if error else ""
            return page('<h1>%s</h1>%s<form method="post" action="/sso/login">'
                        '<label>%s <input name="email" type="email"></label>'
                        '<label>%s <input name="password" type="password"></label>'
                        '<button type="submit">%s</button></form>'
                        % (texts[0], line, texts[1], texts[2], texts[3]))

        def service_cookie(user_id):
            value = store.new_session(user_id, "service", lifetime)
            return "ZRSSO=%s; Max-Age=%d; Path=/; Secure; HttpOnly" % (value, lifetime)

        with store.transaction():
            if request.method == "GET" and request.path == "/sso/":
                user_id = store.live_session(request.cookie("ZRSSOSITE"), "site")
                if user_id is None:
                    return form()
                return page("<h1>%s</h1>" % texts[4], [service_cookie(user_id)])
            if request.method == "POST" and request.path == "/sso/login":
                fields = urllib.parse.parse_qs(request.body.decode("utf-8", "replace"))
                email = (fields.get("email") or [""])[0]
                password = (fields.get("password") or [""])[0]
                account = store.account_by_name(email)
                if account is None or account["password"] != password or \
                        account["state"] != "active":
                    return form(error=True)
                site = store.new_session(account["user_id"], "site", 30 * 24 * 3600)
                return page("<h1>%s</h1>" % texts[4], [
                    "ZRSSOSITE=%s; Max-Age=%d; Path=/sso/; Secure; HttpOnly"
                    % (site, 30 * 24 * 3600), service_cookie(account["user_id"])])
        return Response(404, b"", "text/plain; charset=utf-8")

    def stream(self, request):
        token = request.path[len("/stream/"):]
        with self.store.transaction():
            row = self.store.db.execute("SELECT * FROM stream_tokens WHERE token = ?",
                                        (token,)).fetchone()
            valid = row is not None and row["expires"] > self.store.now_ms() and \
                request.query.get("media") == str(row["media_id"])
            content = self.store.content(row["media_id"]) if valid else None
            media = self.store.object_by_cloud_id(row["media_id"]) if valid else None
        if not valid or content is None:
            return Response(404, b"", "text/plain; charset=utf-8")
        name = json.loads(media["data"]).get("originalName", "") if media else ""
        content_type = mimetypes.guess_type(name)[0] or OCTETS
        headers = [("Accept-Ranges", "bytes")]
        ranged = request.header("range")
        if ranged and ranged.startswith("bytes="):
            first, _, last = ranged[6:].partition("-")
            try:
                if first:
                    start = int(first)
                    end = int(last) if last else len(content) - 1
                else:
                    start = max(0, len(content) - int(last))
                    end = len(content) - 1
            except ValueError:
                start, end = 0, len(content) - 1
            end = min(end, len(content) - 1)
            if start > end:
                return Response(416, b"", content_type,
                                headers=[("Content-Range", "bytes */%d" % len(content))])
            headers.append(("Content-Range", "bytes %d-%d/%d" % (start, end, len(content))))
            return Response(206, content[start:end + 1], content_type, headers=headers)
        return Response(200, content, content_type, headers=headers)

    def files(self, request):
        """What PUT files/PATH stored, such as the update feed and its package, sent in
        segments so that a download reports its progress as it goes."""
        path = request.path[len("/files/"):]
        with self.store.transaction():
            row = self.store.db.execute("SELECT * FROM files WHERE path = ?",
                                        (path,)).fetchone()
        if row is None:
            return Response(404, b"", "text/plain; charset=utf-8")
        response = Response(200, bytes(row["data"]), row["content_type"])
        response.segment = 65536
        return response

    def advertisements(self, request):
        store = self.store
        path = request.path
        with store.transaction():
            ads = store.get_meta("ads", [])
            seconds = store.get_meta("impression_s", 30)
            if path == "/Advertisement/all" and request.method == "GET":
                listed = []
                for ad in ads:
                    entry = dict(ad)
                    entry.setdefault("pictureUrl", "%s/ads/picture/%d.png"
                                     % (self.origin, ad["id"]))
                    listed.append({"advertisement": entry})
                response = Response(200, json_bytes(listed))
            elif path == "/Advertisement/impression/DESKTOP_WIN" and request.method == "GET":
                response = Response(200, json_bytes(
                    {"impressionPerClient": {"impressionDurationInSeconds": seconds}}))
            elif path == "/Advertisement/usage" and request.method == "POST":
                try:
                    reports = json.loads(request.body.decode("utf-8") or "[]")
                except (UnicodeDecodeError, ValueError):
                    reports = None
                if not isinstance(reports, list):
                    response = Response(400, b"", JSON_TYPE)
                else:
                    recorded = store.get_meta("recorded", [])
                    recorded.append({"usage": reports})
                    store.set_meta("recorded", recorded[-200:])
                    response = Response(204, b"")
            elif path.startswith("/ads/picture/") and path.endswith(".png"):
                try:
                    ad_id = int(path[len("/ads/picture/"):-4])
                except ValueError:
                    ad_id = -1
                ad = next((entry for entry in ads if entry["id"] == ad_id), None)
                if ad is None:
                    response = Response(404, b"", "text/plain; charset=utf-8")
                else:
                    colour = ((ad_id * 70) % 256, (ad_id * 150) % 256, 200)
                    response = Response(200, png(int(ad["width"]), int(ad["height"]), colour),
                                        "image/png")
            else:
                response = Response(404, b"", "text/plain; charset=utf-8")
        return response

    # --- control calls -----------------------------------------------------------------

    def control(self, request):
        if request.header("x-control-token") != self.token:
            return Response(403, json_bytes({"error": "bad control token"}))
        try:
            value = json.loads(request.body.decode("utf-8")) if request.body and \
                not request.path.startswith("/_control/files/") else {}
        except (UnicodeDecodeError, ValueError):
            return Response(400, json_bytes({"error": "the body is no JSON"}))
        try:
            result = self.control_call(request, value)
        except (KeyError, TypeError, ValueError) as error:
            return Response(400, json_bytes({"error": "bad control call: %r" % (error,)}))
        if isinstance(result, Response):
            return result
        return Response(200, json_bytes(result if result is not None else {"ok": True}))

    def control_call(self, request, value):
        store = self.store
        path = request.path[len("/_control/"):]
        method = request.method
        if path == "health":
            return {"ok": True}
        if path == "reset" and method == "POST":
            store.reset()
            self.release_holds()
            with self.fault_lock:
                self.faults.clear()
                self.holds.clear()
            with self.log_lock:
                self.request_log.clear()
            return None
        if path == "requests":
            if method == "DELETE":
                with self.log_lock:
                    self.request_log.clear()
                return None
            since = int(request.query.get("since", "0"))
            function = request.query.get("function")
            with self.log_lock:
                entries = [entry for entry in self.request_log if entry["seq"] >= since and (
                    function is None or str(entry["function"]) == function)]
                following = self.next_seq
            return {"requests": entries, "next": following}
        if path == "faults/release" and method == "POST":
            fault_id = value.get("id")
            return {"released": self.release_holds(int(fault_id) if fault_id is not None
                                                    else None)}
        if path == "faults/held" and method == "GET":
            with self.fault_lock:
                return {"held": [{"id": fault_id, "requests": count}
                                 for fault_id, count in sorted(self.held.items())]}
        if path == "faults":
            if method == "DELETE":
                self.release_holds()
                with self.fault_lock:
                    self.faults.clear()
                    self.holds.clear()
                return None
            if method == "GET":
                with self.fault_lock:
                    return {"faults": list(self.faults)}
            fault = dict(value)
            if fault.get("kind") not in ("error", "bare401", "delay", "hold", "drop", "lost",
                                         "status", "body", "notjson", "truncate", "tamper",
                                         "chunks"):
                raise ValueError("unknown fault kind")
            fault["remaining"] = int(fault.get("count", 1))
            fault["skip"] = int(fault.get("skip", 0))
            if fault["kind"] == "hold" and fault.get("ms") is not None:
                fault["ms"] = int(fault["ms"])
            with self.fault_lock:
                fault["id"] = self.next_fault
                self.next_fault += 1
                self.faults.append(fault)
                if fault["kind"] == "hold":
                    self.holds[fault["id"]] = threading.Event()
            return {"id": fault["id"]}
        if path == "proxy":
            if self.proxy is None:
                return {"connects": []}
            with self.proxy.lock:
                if method == "DELETE":
                    self.proxy.connects.clear()
                return {"connects": list(self.proxy.connects)}
        if path.startswith("files/"):
            name = path[len("files/"):]
            with store.transaction():
                if method == "DELETE":
                    store.db.execute("DELETE FROM files WHERE path = ?", (name,))
                else:
                    content_type = request.header("content-type") or \
                        mimetypes.guess_type(name)[0] or OCTETS
                    store.db.execute("INSERT OR REPLACE INTO files VALUES (?, ?, ?)",
                                     (name, content_type, request.body))
            return None
        with store.transaction():
            return self.store_control(request, path, method, value)

    def store_control(self, request, path, method, value):
        store = self.store
        if path == "store" and method == "GET":
            return store.dump()
        if path == "time":
            return {"now": store.now_ms()}
        if path == "accounts" and method == "POST":
            account = store.upsert_account(value)
            return {"userID": account["user_id"], "token": account["confirm_token"],
                    "devices": [{"hardwareID": device["hardware_id"], "id": device["device_id"],
                                 "registrationID": device["registration_id"]}
                                for device in store.devices(account["user_id"])]}
        if path == "accounts" and method == "GET":
            account = store.account_by_name(request.query.get("username", ""))
            if account is None:
                return Response(404, json_bytes({"error": "no such account"}))
            result = dict(account)
            result["devices"] = [dict(device) for device in store.devices(account["user_id"])]
            return result
        if path == "devices" and method == "POST":
            account = store.account_by_name(value["username"])
            device = store.upsert_device(account["user_id"], value)
            return {"id": device["device_id"], "registrationID": device["registration_id"]}
        if path == "maintenance" and method == "POST":
            store.set_meta("maintenance", bool(value.get("on", True)))
            if "note" in value:
                store.set_meta("maintenance_note", value["note"])
            return None
        if path == "config" and method == "POST":
            names = {"dbVersions": "db_versions", "clockOffsetMs": "clock_offset_ms",
                     "plainBodies": "plain_bodies",
                     "sessionLifetimeSeconds": "session_lifetime_s",
                     "legalVersion": "legal_version",
                     "impressionDurationInSeconds": "impression_s"}
            for name, key in names.items():
                if name in value:
                    store.set_meta(key, value[name])
            return None
        if path == "legal" and method == "POST":
            if "version" in value:
                store.set_meta("legal_version", int(value["version"]))
            if "documents" in value:
                store.set_meta("legal_documents", value["documents"])
            return None
        if path == "news" and method == "POST":
            store.set_meta("news", list(value.get("items", [])))
            return None
        if path == "ads" and method == "POST":
            if "ads" in value:
                store.set_meta("ads", list(value["ads"]))
            if "impressionDurationInSeconds" in value:
                store.set_meta("impression_s", int(value["impressionDurationInSeconds"]))
            return None
        if path == "recorded":
            return {"recorded": store.get_meta("recorded", [])}
        if path == "sessions" and method == "POST":
            account = store.account_by_name(value["username"])
            lifetime = int(value.get("lifetimeSeconds",
                                     store.get_meta("session_lifetime_s", 43200)))
            return {"ZRSSO": store.new_session(account["user_id"], "service", lifetime),
                    "ZRSSOSITE": store.new_session(account["user_id"], "site",
                                                   30 * 24 * 3600)}
        if path == "sessions/expire" and method == "POST":
            account = store.account_by_name(value["username"])
            store.expire_sessions(account["user_id"], bool(value.get("site", False)))
            return None
        if path == "objects" and method == "POST":
            return self.seed_objects(value)
        if path == "contents" and method == "POST":
            store.set_content(int(value["mediaID"]), base64.b64decode(value["content"]))
            return None
        if path.startswith("contents/") and method == "GET":
            content = store.content(int(path[len("contents/"):]))
            if content is None:
                return Response(404, b"", OCTETS)
            return Response(200, content, OCTETS)
        return Response(404, json_bytes({"error": "no such control call"}))

    def seed_objects(self, value):
        """Puts objects into an account's store as they are, past the protocol's checks:
        cloud-id kinds get a fresh id unless they carry one."""
        store = self.store
        account = store.account_by_name(value["username"])
        kind = K.KINDS[value["kind"]]
        now = int(value.get("serverTime", store.now_ms()))
        ids = []
        for members in value.get("objects", []):
            data = K.normalise(members, kind, not value.get("anyMediaName", False))
            if kind.by_cloud_id:
                cloud_id = data.get("cloudID") or store.reserve(account["user_id"], kind.key,
                                                                1)[0]
                if store.object_by_cloud_id(cloud_id) is None:
                    store.db.execute("INSERT INTO objects (user_id, kind, cloud_id, reserved) "
                                     "VALUES (?, ?, ?, 1)", (account["user_id"], kind.key,
                                                             cloud_id))
                data["cloudID"] = cloud_id
                if kind.key == "category":
                    data["user_ref"] = account["user_id"]
                store.store_cloud_object(cloud_id, data, now)
                ids.append(cloud_id)
            else:
                store.store_key_object(account["user_id"], kind.key, kind.identity_of(data),
                                       data, now)
        return {"ids": ids}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "MindorraTestServer/1"
    sys_version = ""
    timeout = 120
    # Headers and body go out in separate writes; without this the second waits for
    # the client's delayed acknowledgement.
    disable_nagle_algorithm = True
    DROPPED = object()

    def log_message(self, format, *args):  # noqa: A002 - the base class names it so
        pass

    def quick_acknowledgements(self):
        # Qt writes a request's headers and body separately without TCP_NODELAY; the
        # body waits until the headers are acknowledged, so acknowledge at once.
        try:
            self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_QUICKACK, 1)
        except (AttributeError, OSError):
            pass

    def setup(self):
        super().setup()
        self.quick_acknowledgements()
        handler = self

        class QuickAcknowledgingReader(io.RawIOBase):
            def readable(self):
                return True

            def readinto(self, buffer):
                handler.quick_acknowledgements()
                return handler.connection.recv_into(buffer)

        self.rfile = io.BufferedReader(QuickAcknowledgingReader(), 65536)

    def read_body(self):
        if "chunked" in (self.headers.get("Transfer-Encoding") or "").lower():
            parts = []
            while True:
                line = self.rfile.readline(65537)
                size = int(line.split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline(65537) not in (b"\r\n", b"\n", b""):
                        pass
                    break
                parts.append(self.rfile.read(size))
                self.rfile.readline(65537)
            return b"".join(parts)
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def handle_any(self):
        self.quick_acknowledgements()
        try:
            body = self.read_body()
        except (ValueError, OSError):
            self.close_connection = True
            return
        request = Request(self.command, self.path, list(self.headers.items()), body,
                          self.client_address)
        response = self.server.app.dispatch(self, request)
        if response is self.DROPPED:
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        self.write_response(request, response)
        self.quick_acknowledgements()

    def write_response(self, request, response):
        body = response.body
        length = response.length if response.stream is not None else len(body)
        self.send_response(response.status)
        if response.status != 204:
            self.send_header("Content-Type", response.content_type)
            self.send_header("Content-Length", str(length))
        self.send_header("Cache-Control", "no-store")
        if response.enciphered:
            self.send_header("ZREncryptionType", "message-body")
        for name, value in response.headers:
            self.send_header(name, value)
        self.end_headers()
        if request.method == "HEAD" or response.status == 204:
            return
        truncate = getattr(response, "truncate", False)
        chunks = getattr(response, "chunks", None)
        try:
            if chunks is not None:
                # The reply in pieces of the given sizes (in turn), each flushed and
                # followed by a pause, so that they reach the client as separate reads.
                sizes, pause = chunks
                pending = bytearray()
                turn = 0
                units = response.stream if response.stream is not None else [body]
                for unit in units:
                    pending += unit
                    while len(pending) >= sizes[turn % len(sizes)]:
                        size = sizes[turn % len(sizes)]
                        self.wfile.write(bytes(pending[:size]))
                        self.wfile.flush()
                        del pending[:size]
                        turn += 1
                        time.sleep(pause)
                if pending:
                    self.wfile.write(bytes(pending))
            elif response.stream is not None:
                written = 0
                for unit in response.stream:
                    if truncate and written + len(unit) > length // 2:
                        self.wfile.write(unit[:max(0, length // 2 - written)])
                        raise ConnectionAbortedError
                    self.wfile.write(unit)
                    self.wfile.flush()
                    written += len(unit)
            elif truncate:
                self.wfile.write(body[:len(body) // 2])
                raise ConnectionAbortedError
            else:
                segment = getattr(response, "segment", None)
                if segment:
                    for start in range(0, len(body), segment):
                        self.wfile.write(body[start:start + segment])
                        self.wfile.flush()
                else:
                    self.wfile.write(body)
        except ConnectionAbortedError:
            self.wfile.flush()
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = handle_any


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def __init__(self, address, app, context=None):
        self.app = app
        self.tls = context
        self.handshake_failures = 0
        super().__init__(address, Handler)

    def finish_request(self, request, client_address):
        if self.tls is not None:
            try:
                request.settimeout(30)
                request = self.tls.wrap_socket(request, server_side=True)
                request.settimeout(None)
            except (ssl.SSLError, OSError):
                # A client that refuses the certificate never makes a request.
                self.handshake_failures += 1
                try:
                    request.close()
                except OSError:
                    pass
                return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        if isinstance(error, (ConnectionError, ssl.SSLError, TimeoutError, socket.timeout)):
            return
        super().handle_error(request, client_address)


def tls_context(certificate, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(certificate, key)
    context.set_alpn_protocols(["http/1.1"])
    return context
