"""The REST operations of the protocol: routing, the checks every request passes in
their fixed order, the body cipher, and the operations against the store."""

import base64
import json
import re

from . import kinds as K
from . import packages
from .cipher import CipherError, cipher_for, unit_size
from .errors import ProtocolError
from .store import PLACEHOLDER_REGISTRATION_ID

# function, service kind, method, path, class E, may answer "not modified"
CATALOGUE = [
    (0, 2, "GET", "Ping", False, False),
    (1, 0, "POST", "User/", False, False),
    (2, 0, "GET", "User/{userID}/logout", False, False),
    (3, 0, "GET", "User/id", False, False),
    (4, 0, "GET", "User/{userID}", False, False),
    (5, 0, "GET", "User/{userID}/regid", False, False),
    (6, 0, "GET", "User/{userID}/history", True, True),
    (7, 0, "POST", "User/{userID}/history", True, False),
    (8, 0, "PUT", "User/{userID}/Password", True, False),
    (9, 0, "GET", "User/PassRecovery", False, False),
    (10, 0, "PUT", "User/{userID}/device", False, False),
    (12, 0, "GET", "User/{userID}/category", True, True),
    (13, 0, "POST", "User/{userID}/category", True, False),
    (14, 0, "POST", "User/{userID}/category/create", True, False),
    (15, 0, "GET", "User/{userID}/lesson", True, True),
    (16, 0, "POST", "User/{userID}/lesson", True, False),
    (17, 0, "POST", "User/{userID}/lesson/create", True, False),
    (18, 0, "GET", "User/{userID}/filecard", True, True),
    (19, 0, "POST", "User/{userID}/filecard", True, False),
    (20, 0, "POST", "User/{userID}/filecard/create", True, False),
    (21, 0, "GET", "User/{userID}/filecarduserdata", True, True),
    (22, 0, "POST", "User/{userID}/filecarduserdata", True, False),
    (23, 0, "POST", "User/{userID}/filecarduserdata/create", True, False),
    (24, 0, "GET", "User/{userID}/filecarduserdatanote", True, True),
    (25, 0, "POST", "User/{userID}/filecarduserdatanote", True, False),
    (26, 0, "POST", "User/{userID}/filecarduserdatanote/create", True, False),
    (27, 0, "GET", "User/{userID}/media", True, True),
    (28, 0, "POST", "User/{userID}/media", True, False),
    (29, 0, "POST", "User/{userID}/media/create", True, False),
    (30, 0, "GET", "User/{userID}/media/{mediaID}/content", True, False),
    (31, 0, "PUT", "User/{userID}/media/{mediaID}/content", True, False),
    (32, 0, "PUT", "User/{userID}/media/{mediaID}/file", False, False),
    (34, 0, "PUT", "User/{userID}/legal/confirm", False, False),
    (35, 0, "GET", "User/{userID}/legal", False, False),
    (36, 0, "GET", "User/legal/latest", False, False),
    (37, 0, "GET", "User/{userID}/media/{mediaID}/stream", True, False),
    (38, 0, "POST", "User/{userID}/predelete", True, False),
    (39, 0, "GET", "User/{userID}/quota", False, False),
    (40, 0, "GET", "User/{userID}/address", True, False),
    (41, 1, "GET", "Shop/{userID}/session", False, False),
    (43, 0, "GET", "User/{userID}/selection", True, True),
    (44, 0, "POST", "User/{userID}/selection", True, False),
    (45, 0, "GET", "User/{userID}/methodInfo", True, True),
    (46, 0, "POST", "User/{userID}/methodInfo", True, False),
    (47, 0, "GET", "User/{userID}/statistics", True, True),
    (48, 0, "POST", "User/{userID}/statistics", True, False),
    (49, 0, "POST", "User/{userID}/answerstatistic", True, False),
    (50, 0, "GET", "User/{userID}/confirm", False, False),
    (51, 0, "GET", "User/PreCall", False, False),
    (52, 0, "GET", "User/{userID}/config", True, False),
    (53, 0, "POST", "User/{userID}/config", True, False),
    (54, 3, "GET", "News/{language}/latest", False, False),
    (55, 3, "GET", "News/{language}/all", False, False),
    (57, 4, "GET", "Share/{userID}/lesson/{lessonID}", False, False),
    (59, 0, "GET", "User/name", False, False),
    (60, 0, "GET", "User/{userID}/export", False, False),
    (61, 0, "GET", "User/{userID}/export/category/{categoryId}", False, False),
    (62, 0, "GET", "User/{userID}/export/lesson/{lessonId}", False, False),
    (64, 0, "POST", "User/{userID}/import", False, False),
    (65, 0, "POST", "User/{userID}/import/category/{categoryId}", False, False),
    (66, 0, "POST", "User/{userID}/import/lesson/{lessonId}", False, False),
]

NO_AUTHENTICATION = {0, 1, 2, 9, 36, 50, 51, 54, 55, 59}
NO_DB_VERSION = {0, 1, 2, 9, 36, 50, 51, 54, 55, 59}
NO_MAINTENANCE = {0, 2, 36, 51, 59}
NO_HARDWARE_ID = {36}

DOWNLOADS = {6: "history", 12: "category", 15: "lesson", 18: "filecard",
             21: "filecarduserdata", 24: "filecarduserdatanote", 27: "media",
             43: "selection", 45: "methodInfo", 47: "statistics", 52: "config"}
UPDATES = {7: "history", 13: "category", 16: "lesson", 19: "filecard",
           22: "filecarduserdata", 25: "filecarduserdatanote", 44: "selection",
           46: "methodInfo", 48: "statistics", 53: "config"}
CREATIONS = {14: "category", 17: "lesson", 20: "filecard", 23: "filecarduserdata",
             26: "filecarduserdatanote", 29: "media"}
LANGUAGE_NAMES = {"German": "DE", "English": "EN", "Portugues": "PT"}
SHARE_ALPHABET = "ABCDFGHJKLMNPQRSTUVWXYZ23456789"
EMAIL = re.compile(r"^[^@\s]+@[^@\s]+\.[^@\s]+$")
JSON_TYPE = "application/json; charset=utf-8"
OCTETS = "application/octet-stream"
TEXT_TYPE = "text/plain; charset=utf-8"


def _pattern(template):
    pattern = re.escape(template)
    pattern = pattern.replace(re.escape("{userID}"), r"(?P<userID>\d*)")
    for name in ("mediaID", "lessonID", "categoryId", "lessonId"):
        pattern = pattern.replace(re.escape("{%s}" % name), r"(?P<%s>\d+)" % name)
    pattern = pattern.replace(re.escape("{language}"), r"(?P<language>[^/]+)")
    return re.compile("^" + pattern + "$")


class Route:
    def __init__(self, entry):
        self.function, self.service_kind, self.method, self.template, self.enciphered, \
            self.not_modified = entry
        self.pattern = _pattern(self.template)


ROUTES = [Route(entry) for entry in CATALOGUE]


def find_route(method, path):
    """(route, path values) for the request; (None, 404 or 405) when none fits."""
    matched_path = False
    for route in ROUTES:
        match = route.pattern.match(path)
        if match is None:
            continue
        matched_path = True
        if route.method == method or (method == "HEAD" and route.method == "GET"):
            return route, match.groupdict()
    return None, 405 if matched_path else 404


class Response:
    def __init__(self, status=200, body=b"", content_type=JSON_TYPE, cipher=True, stream=None,
                 length=None, headers=None):
        self.status = status
        self.body = body
        self.content_type = content_type
        # Class-E success bodies are enciphered when the request was.
        self.cipher = cipher
        self.stream = stream
        self.length = length
        self.headers = list(headers or [])
        self.enciphered = False
        self.error_key = None


def json_bytes(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


def ok(value=None, status=200):
    if value is None:
        return Response(status, b"")
    return Response(status, json_bytes(value))


def id_list(ids):
    return ("[" + ",".join(str(cloud_id) for cloud_id in ids) + "]").encode("ascii")


class Context:
    """One request on its way through the checks."""

    def __init__(self, request, route, values):
        self.request = request
        self.route = route
        self.values = values
        self.function = route.function
        self.account = None
        self.cipher = None
        self.enciphered = False
        self.body = request.body


class Service:
    def __init__(self, store, origin):
        self.store = store
        self.origin = origin

    # --- checks ------------------------------------------------------------------------

    def handle(self, request, route, values):
        """The reply of a routed request (the function number is already checked)."""
        context = Context(request, route, values)
        try:
            return self.handle_checked(context)
        except ProtocolError as error:
            # The fault harness answers some errors otherwise, under the request's key.
            error.context = context
            raise

    def handle_checked(self, context):
        request, route = context.request, context.route
        values = context.values
        store = self.store
        fn = route.function
        with store.transaction():
            if store.get_meta("maintenance", False) and fn not in NO_MAINTENANCE:
                raise ProtocolError("SERVER_IN_MAINTENANCE",
                                    user_message=self.maintenance_note(request))
            if fn not in NO_HARDWARE_ID and not request.header("hardwareid"):
                raise ProtocolError("HARDWARE_ID_MISSING")
            if fn not in NO_DB_VERSION and request.header("db_version") not in store.get_meta(
                    "db_versions", []):
                raise ProtocolError("DB_VERSION_INCOMPATIBLE")
            if fn not in NO_AUTHENTICATION:
                context.account = self.authenticate(request)
                if context.account["state"] == "locked":
                    raise ProtocolError("ACCOUNT_LOCKED")
                if context.account["state"] == "deactivated":
                    raise ProtocolError("USER_DEACIVATED")
                if "userID" in values and values["userID"] != context.account["user_id"]:
                    raise ProtocolError("USER_ID_NOT_FOUND")
            if route.enciphered:
                self.check_cipher(context)
            response = getattr(self, "op_%d" % fn, self.op_default)(context)
        if context.enciphered and response.cipher and response.status < 400 and (
                response.body or response.stream is not None):
            if response.stream is not None:
                response.body = b"".join(response.stream)
                response.stream = None
            response.body = context.cipher.encrypt(response.body)
            response.content_type = OCTETS
            response.enciphered = True
        return response, context

    def maintenance_note(self, request):
        note = self.store.get_meta("maintenance_note", {})
        if isinstance(note, str):
            return note
        language = (request.header("accept-language") or "EN").upper()[:2]
        return note.get(language) or note.get("EN", "")

    def authenticate(self, request):
        store = self.store
        user, password = request.basic_credentials()
        session_user = store.live_session(request.cookie("ZRSSO"), "service")
        if session_user is not None:
            named = store.account_by_name(user) if user else None
            if not user or (named is not None and named["user_id"] == session_user):
                return store.account_by_id(session_user)
        account = store.account_by_name(user)
        if account is not None and password is not None and account["password"] == password:
            return account
        raise ProtocolError("BAD_CREDENTIALS")

    def block_form(self, context):
        return context.function in (30, 31) and "blocksize" in context.request.query

    def device_cipher(self, context):
        """The key of the requesting device, found as the protocol says."""
        request = context.request
        registration = request.header("registrationid") or ""
        hardware = request.header("hardwareid") or ""
        if not registration:
            raise ProtocolError("REGID_NOT_FOUND")
        device = self.store.device(context.account["user_id"], hardware)
        if device is None:
            raise ProtocolError("HARDWARE_ID_NOT_FOUND")
        if device["registration_id"] != registration:
            raise ProtocolError("REGID_NOT_FOUND")
        return cipher_for(hardware, registration)

    def check_cipher(self, context):
        request = context.request
        marked = request.header("zrencryptiontype") == "message-body"
        if self.block_form(context):
            # The block forms always use the device key and never mark their replies.
            context.cipher = self.device_cipher(context)
            return
        if not marked:
            if not self.store.get_meta("plain_bodies", False):
                raise ProtocolError("ENCRYPTION_FAILED")
            return
        context.cipher = self.device_cipher(context)
        context.enciphered = True
        if context.body:
            try:
                context.body = context.cipher.decrypt(context.body)
            except CipherError as error:
                raise ProtocolError("ENCRYPTION_FAILED") from error

    # --- helpers -----------------------------------------------------------------------

    def user_id(self, context):
        return context.account["user_id"]

    def parse_json(self, context):
        try:
            return json.loads(context.body.decode("utf-8"))
        except (UnicodeDecodeError, ValueError) as error:
            raise ProtocolError("ENTITY_NOT_VALID") from error

    def parse_list(self, context):
        if not context.body:
            return []
        value = self.parse_json(context)
        if isinstance(value, dict):
            return [value]
        if not isinstance(value, list):
            raise ProtocolError("ENTITY_NOT_VALID")
        return value

    def output(self, kind, row):
        data = json.loads(row["data"])
        if kind.by_cloud_id:
            data["cloudID"] = row["cloud_id"]
        if kind.key == "category":
            data["user_ref"] = row["user_id"]
        return {kind.key: data}

    def owned(self, user_id, cloud_id, kind_key, missing="ENTITY_DOES_NOT_EXIST"):
        row = self.store.object_by_cloud_id(cloud_id)
        if row is None or row["kind"] != kind_key:
            raise ProtocolError(missing)
        if row["user_id"] != user_id:
            raise ProtocolError("ENTITY_DOES_NOT_BELONG_TO_USER")
        return row

    def check_reference(self, user_id, value, target, error="ENTITY_ID_NOT_FOUND"):
        row = self.store.object_by_cloud_id(value)
        if row is None or row["kind"] != target or row["user_id"] != user_id:
            raise ProtocolError(error)

    def prepare_element(self, user_id, members, kind):
        """Normalises and checks one update element; returns the data to store."""
        given = set(members)
        data = K.normalise(members, kind)
        K.check_status(data, kind)
        if kind.by_cloud_id:
            if data["cloudID"] <= 0:
                raise ProtocolError("ENTITY_HAS_NO_CLOUD_ID")
            self.owned(user_id, data["cloudID"], kind.key)
        if kind.key == "lesson":
            category = data["category_ref"]
            row = self.store.object_by_cloud_id(category) if category else None
            if row is None or row["kind"] != "category" or row["user_id"] != user_id:
                raise ProtocolError("INVALID_LESSON")
        for member, target in kind.refs.items():
            if kind.key == "lesson" and member == "category_ref":
                continue
            values = data[member] if isinstance(data[member], list) else [data[member]]
            for value in values:
                if value:
                    self.check_reference(user_id, value, target)
        if kind.key == "filecard":
            K.check_card_names(data, given)
        if kind.key == "category":
            data["user_ref"] = user_id
        return data

    def store_element(self, user_id, kind, data, now):
        if kind.by_cloud_id:
            self.store.store_cloud_object(data["cloudID"], data, now)
        else:
            self.store.store_key_object(user_id, kind.key, kind.identity_of(data), data, now)

    # --- generic kinds -----------------------------------------------------------------

    def download(self, context, kind_key):
        kind = K.KINDS[kind_key]
        user_id = self.user_id(context)
        since = None
        header = context.request.header("if-modified-since")
        if header and context.route.not_modified:
            try:
                since = int(header)
            except ValueError as error:
                raise ProtocolError("ENTITY_NOT_VALID") from error
        rows = self.store.objects(user_id, kind_key, since)
        if since is not None and not rows:
            raise ProtocolError("ENTITY_NOT_MODIFIED_SINCE")
        elements = [self.output(kind, row) for row in rows]
        if kind_key == "media" and context.request.query.get("brief") == "true":
            elements = [{"media": {name: element["media"][name] for name in
                                   ("cloudID", "lastModified", "type", "status")}}
                        for element in elements]
        return ok(elements)

    def update(self, context, kind_key):
        kind = K.KINDS[kind_key]
        user_id = self.user_id(context)
        prepared = []
        for element in self.parse_list(context):
            members = K.element_members(element, kind)
            if members is None:
                continue
            prepared.append(self.prepare_element(user_id, members, kind))
        now = self.store.now_ms()
        for data in prepared:
            self.store_element(user_id, kind, data, now)
        return ok()

    def create(self, context, kind_key):
        user_id = self.user_id(context)
        try:
            number = int(context.request.query.get("number", ""))
        except ValueError as error:
            raise ProtocolError("ENTITY_NOT_VALID") from error
        if number < 0 or number > 100000:
            raise ProtocolError("ENTITY_NOT_VALID")
        self.store.release_stale_reservations()
        if kind_key == "filecard":
            limit = context.account["filecards"]
            if self.store.cards_used(user_id) + number > limit:
                raise ProtocolError("FILECARDS_EXCEEDED")
        ids = self.store.reserve(user_id, kind_key, number)
        return Response(201, id_list(ids))

    def op_default(self, context):
        fn = context.function
        if fn in DOWNLOADS:
            return self.download(context, DOWNLOADS[fn])
        if fn in UPDATES:
            return self.update(context, UPDATES[fn])
        if fn in CREATIONS:
            return self.create(context, CREATIONS[fn])
        raise ProtocolError("DEFAULT_MASKED_ERROR_MESSAGE")

    # --- account and device ------------------------------------------------------------

    def op_0(self, context):
        return ok({"current_time": self.store.now_ms()})

    def op_1(self, context):
        value = self.parse_json(context)
        members = K.element_members(value, K.USER)
        if not isinstance(members, dict):
            raise ProtocolError("ENTITY_NOT_VALID")
        username = str(members.get("username", "")).strip()
        password = members.get("password", "")
        if not EMAIL.match(username) or not isinstance(password, str) or len(password) < 6:
            raise ProtocolError("ENTITY_NOT_VALID")
        if self.store.account_by_name(username) is not None:
            raise ProtocolError("USER_ALREADY_EXISTS")
        account = self.store.upsert_account({
            "username": username, "password": password,
            "legalVersion": self.store.get_meta("legal_version", 0)})
        return ok({"userID": account["user_id"], "token": account["confirm_token"]}, 201)

    def op_2(self, context):
        return ok()

    def op_3(self, context):
        named = context.request.query.get("username")
        if named and named.lower() != context.account["username"]:
            raise ProtocolError("BAD_CREDENTIALS")
        return ok({"userID": context.account["user_id"]})

    def registration_of(self, context):
        device = self.store.device(self.user_id(context), context.request.header("hardwareid"))
        return device["registration_id"] if device else PLACEHOLDER_REGISTRATION_ID

    def op_4(self, context):
        account = context.account
        user = {"username": account["username"], "userID": account["user_id"],
                "registrationID": self.registration_of(context), "status": "ACTIVE",
                "registeredBuildNumber": "4482", "registeredDeviceType": "DESKTOP_WIN",
                "belongsTo_ref": "", "firstname": account["firstname"],
                "lastname": account["lastname"]}
        addresses = self.addresses(account["user_id"])
        if addresses:
            user["address"] = addresses[0]["address"]
        return ok({"user": user})

    def op_5(self, context):
        return ok({"regID": self.registration_of(context)})

    def op_8(self, context):
        try:
            password = context.body.decode("utf-8")
        except UnicodeDecodeError as error:
            raise ProtocolError("ENTITY_NOT_VALID") from error
        if not password:
            raise ProtocolError("ENTITY_NOT_VALID")
        self.store.db.execute("UPDATE accounts SET password = ? WHERE user_id = ?",
                              (password, self.user_id(context)))
        return ok()

    def op_9(self, context):
        account = self.store.account_by_name(context.request.query.get("username", ""))
        if account is None:
            raise ProtocolError("USER_NAME_NOT_FOUND")
        self.store.db.execute("UPDATE accounts SET password_resets = password_resets + 1 "
                              "WHERE user_id = ?", (account["user_id"],))
        return ok()

    def op_10(self, context):
        value = self.parse_json(context)
        members = K.element_members(value, K.DEVICE)
        data = K.normalise(members, K.DEVICE)
        hardware = context.request.query.get("hardwareID", "")
        if not hardware or data["hardwareID"] != hardware:
            raise ProtocolError("ENTITY_NOT_VALID")
        if data["type"] not in K.DEVICE_TYPES:
            raise ProtocolError("DEVICE_TYPE_INCORRECT")
        self.store.upsert_device(self.user_id(context), data)
        return ok()

    # --- legal documents ---------------------------------------------------------------

    def legal_documents(self):
        documents = self.store.get_meta("legal_documents", {})
        return {name: documents.get(name, {}) for name in
                ("terms_and_conditions", "privacy_policy", "withdrawal_policy")}

    def op_34(self, context):
        version = self.store.get_meta("legal_version", 0)
        self.store.db.execute("UPDATE accounts SET legal_version = ? WHERE user_id = ?",
                              (version, self.user_id(context)))
        return ok({"current_legal_version": version})

    def op_35(self, context):
        version = self.store.get_meta("legal_version", 0)
        queried = context.request.query.get("legalVersion")
        if queried is not None and queried.lstrip("-").isdigit():
            self.store.db.execute("UPDATE accounts SET last_legal_query = ? WHERE user_id = ?",
                                  (int(queried), self.user_id(context)))
        confirmed = context.account["legal_version"] >= version
        reply = {"confirmed": confirmed, "current_legal_version": version}
        if not confirmed:
            reply.update(self.legal_documents())
        return ok(reply)

    def op_36(self, context):
        return ok(self.legal_documents())

    # --- media -------------------------------------------------------------------------

    def visible_media(self, context):
        media_id = int(context.values["mediaID"])
        row = self.owned(self.user_id(context), media_id, "media")
        if row["reserved"]:
            raise ProtocolError("ENTITY_DOES_NOT_EXIST")
        return row

    def block_size(self, context):
        try:
            size = int(context.request.query.get("blocksize", ""))
        except ValueError as error:
            raise ProtocolError("ENTITY_NOT_VALID") from error
        return size

    def op_28(self, context):
        kind = K.MEDIA
        user_id = self.user_id(context)
        media_ids = self.store.account_cloud_ids(user_id, "media")
        prepared = []
        for element in self.parse_list(context):
            members = K.element_members(element, kind)
            if members is None:
                continue
            cloud_id = members.get("cloudID")
            try:
                cloud_id = int(cloud_id)
            except (TypeError, ValueError):
                cloud_id = 0
            if cloud_id not in media_ids:
                continue
            prepared.append(self.prepare_element(user_id, members, kind))
        now = self.store.now_ms()
        for data in prepared:
            self.store_element(user_id, kind, data, now)
        return Response(200, id_list(data["cloudID"] for data in prepared))

    def op_30(self, context):
        row = self.visible_media(context)
        content = self.store.content(row["cloud_id"])
        if not self.block_form(context):
            if not content:
                return Response(204, b"", cipher=False)
            return Response(200, content, OCTETS)
        size = self.block_size(context)
        if size <= 0 or size % 16:
            raise ProtocolError("ENTITY_NOT_VALID")
        if not content:
            return Response(204, b"", cipher=False)
        cipher = context.cipher
        segments = (len(content) + size - 1) // size
        length = (segments - 1) * unit_size(size) + 16 * ((len(content) - (segments - 1) * size)
                                                          // 16 + 1)
        return Response(200, b"", OCTETS, cipher=False,
                        stream=cipher.iter_encrypt_blocks(content, size), length=length)

    def store_content(self, context, row, plain):
        user_id = self.user_id(context)
        used = self.store.quota_used(user_id, except_media=row["cloud_id"])
        if row["status"] != "REMOVED" and used + len(plain) > context.account["quota"]:
            raise ProtocolError("QUOTA_EXCEEDED")
        self.store.set_content(row["cloud_id"], plain)
        return ok()

    def op_31(self, context):
        row = self.visible_media(context)
        if not self.block_form(context):
            return self.store_content(context, row, context.body)
        unit = self.block_size(context)
        if unit < 32 or unit % 16:
            raise ProtocolError("ENTITY_NOT_VALID")
        try:
            plain = context.cipher.decrypt_units(context.body, unit)
        except CipherError as error:
            raise ProtocolError("ENCRYPTION_FAILED") from error
        return self.store_content(context, row, plain)

    def op_32(self, context):
        row = self.visible_media(context)
        return self.store_content(context, row, context.body)

    def op_37(self, context):
        row = self.visible_media(context)
        data = json.loads(row["data"])
        if data.get("type") not in ("VIDEO", "STREAMINGVIDEO"):
            raise ProtocolError("ENTITY_NOT_VALID")
        token = self.store.new_uuid().replace("-", "")
        self.store.db.execute("INSERT INTO stream_tokens VALUES (?, ?, ?, ?)",
                              (token, row["cloud_id"], self.user_id(context),
                               self.store.now_ms() + 6 * 3600 * 1000))
        address = "%s/stream/%s?media=%d" % (self.origin, token, row["cloud_id"])
        return Response(200, address.encode("ascii"), TEXT_TYPE)

    def op_38(self, context):
        value = self.parse_json(context) if context.body else {}
        if not isinstance(value, dict):
            raise ProtocolError("ENTITY_NOT_VALID")
        user_id = self.user_id(context)
        now = self.store.now_ms()
        kinds_of = {"categories": "category", "lessons": "lesson", "filecards": "filecard",
                    "medias": "media"}
        for key, entries in value.items():
            if key not in kinds_of or not isinstance(entries, list):
                raise ProtocolError("ENTITY_NOT_VALID")
            for entry in entries:
                if not isinstance(entry, dict):
                    raise ProtocolError("ENTITY_NOT_VALID")
                try:
                    cloud_id = int(entry.get("cloudID", 0))
                    modified = int(entry.get("lastModified", 0))
                except (TypeError, ValueError) as error:
                    raise ProtocolError("ENTITY_NOT_VALID") from error
                row = self.store.object_by_cloud_id(cloud_id)
                if row is None or row["user_id"] != user_id or row["kind"] != kinds_of[key] \
                        or row["reserved"]:
                    continue
                self.remove_cascading(user_id, row, modified, now)
        return ok()

    def remove(self, row, modified, now):
        data = json.loads(row["data"])
        data["status"] = "REMOVED"
        data["lastModified"] = modified
        self.store.store_cloud_object(row["cloud_id"], data, now)

    def children(self, user_id, kind, member, parent_id):
        return [row for row in self.store.objects(user_id, kind)
                if json.loads(row["data"]).get(member) == parent_id]

    def remove_cascading(self, user_id, row, modified, now):
        self.remove(row, modified, now)
        cloud_id = row["cloud_id"]
        if row["kind"] == "category":
            for lesson in self.children(user_id, "lesson", "category_ref", cloud_id):
                self.remove_cascading(user_id, lesson, modified, now)
        elif row["kind"] == "lesson":
            for lesson in self.children(user_id, "lesson", "parent_ref", cloud_id):
                self.remove_cascading(user_id, lesson, modified, now)
            for card in self.children(user_id, "filecard", "lesson_ref", cloud_id):
                self.remove_cascading(user_id, card, modified, now)
            for media in self.children(user_id, "media", "lesson_ref", cloud_id):
                self.remove(media, modified, now)
        elif row["kind"] == "filecard":
            for userdata in self.children(user_id, "filecarduserdata", "card_ref", cloud_id):
                self.remove(userdata, modified, now)
                for note in self.children(user_id, "filecarduserdatanote", "userdata_ref",
                                          userdata["cloud_id"]):
                    self.remove(note, modified, now)
            for media in self.children(user_id, "media", "card_ref", cloud_id):
                self.remove(media, modified, now)

    def op_39(self, context):
        user_id = self.user_id(context)
        return ok({"quota": context.account["quota"],
                   "quotaUsed": self.store.quota_used(user_id),
                   "filecards": context.account["filecards"],
                   "filecardsUsed": self.store.cards_used(user_id)})

    def addresses(self, user_id):
        result = []
        for row in self.store.db.execute("SELECT * FROM addresses WHERE user_id = ? "
                                         "ORDER BY address_id", (user_id,)):
            data = K.normalise(json.loads(row["data"]), K.ADDRESS)
            data["addressID"] = row["address_id"]
            result.append({"address": data})
        return result

    def op_40(self, context):
        return ok(self.addresses(self.user_id(context)))

    def op_41(self, context):
        session = self.store.new_uuid()
        return Response(200, session.encode("ascii"), TEXT_TYPE)

    def op_49(self, context):
        kind = K.ANSWER_STATISTIC
        user_id = self.user_id(context)
        prepared = []
        for element in self.parse_list(context):
            members = K.element_members(element, kind)
            if members is None:
                continue
            data = K.normalise(members, kind)
            if not data["uuID"]:
                raise ProtocolError("ENTITY_NOT_VALID")
            if data["card_ref"]:
                self.check_reference(user_id, data["card_ref"], "filecard")
            prepared.append(data)
        now = self.store.now_ms()
        for data in prepared:
            if self.store.object_by_ident(user_id, kind.key, data["uuID"]) is None:
                self.store.store_key_object(user_id, kind.key, data["uuID"], data, now)
        return ok()

    def op_50(self, context):
        request = context.request
        account = self.store.account_by_id(context.values.get("userID", ""))
        if request.query.get("registrationType") != "REGISTRATION":
            raise ProtocolError("ERRONEOUS_TOKEN_TYPE")
        if account is None or request.query.get("token") != account["confirm_token"]:
            raise ProtocolError("ERRONEOUS_TOKEN")
        self.store.db.execute("UPDATE accounts SET confirmed = 1 WHERE user_id = ?",
                              (account["user_id"],))
        return ok()

    def op_51(self, context):
        return ok({"is_maintenance": "true" if self.store.get_meta("maintenance") else "false"})

    def news(self, context):
        language = LANGUAGE_NAMES.get(context.values["language"], "EN")
        items = [item for item in self.store.get_meta("news", [])
                 if LANGUAGE_NAMES.get(item.get("language"), "EN") == language]
        items.sort(key=lambda item: item.get("createdDate", 0), reverse=True)
        return items

    def op_54(self, context):
        try:
            amount = int(context.request.query.get("amount", "0"))
        except ValueError as error:
            raise ProtocolError("ENTITY_NOT_VALID") from error
        return ok([{"news": item} for item in self.news(context)[:max(0, amount)]])

    def op_55(self, context):
        return ok([{"news": item} for item in self.news(context)])

    def op_57(self, context):
        lesson_id = int(context.values["lessonID"])
        row = self.store.object_by_cloud_id(lesson_id)
        if row is None or row["kind"] != "lesson" or row["user_id"] != self.user_id(context) \
                or row["reserved"]:
            raise ProtocolError("INVALID_LESSON")
        if row["status"] == "REMOVED":
            raise ProtocolError("DELETED_LESSON")
        code = self.store.random_text(SHARE_ALPHABET, 10)
        return Response(200, code.encode("ascii"), TEXT_TYPE)

    def op_59(self, context):
        user_id = self.store.live_session(context.request.cookie("ZRSSO"), "service")
        account = self.store.account_by_id(user_id) if user_id else None
        return ok({"username": account["username"] if account else ""})

    # --- packages ----------------------------------------------------------------------

    def op_60(self, context):
        return packages.export_package(self, context, None, None)

    def op_61(self, context):
        return packages.export_package(self, context, int(context.values["categoryId"]), None)

    def op_62(self, context):
        return packages.export_package(self, context, None, int(context.values["lessonId"]))

    def op_64(self, context):
        return packages.import_package(self, context, None, None)

    def op_65(self, context):
        return packages.import_package(self, context, int(context.values["categoryId"]), None)

    def op_66(self, context):
        return packages.import_package(self, context, None, int(context.values["lessonId"]))


def decode_base64(text):
    try:
        return base64.b64decode(text, validate=True)
    except (ValueError, TypeError) as error:
        raise ProtocolError("ENTITY_NOT_VALID") from error
