"""The local cloud test server on its own: the order of its checks, the object store's
rules, the block format, sign-on sessions and packages, over real TLS."""

import base64
import http.client
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest

ROOT = os.environ.get("MINDORRA_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "cloudserver"))

from cloudserver.cipher import BodyCipher, cipher_for, key_material  # noqa: E402

USER = "ann@example.org"
PASSWORD = "geheim42"
USER_ID = "1000001"
HARDWARE = "0123456789ABCDEF0123456789ABCDEF01234567"
REGISTRATION = "3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77"


class Server:
    def __init__(self, *arguments):
        self.folder = tempfile.mkdtemp(prefix="cloudserver-test-")
        self.arguments = arguments
        self.start(0)

    def start(self, port):
        self.process = subprocess.Popen(
            [os.path.join(ROOT, "tools", "cloudserver", "run"), "--port",
             str(port), "--data", self.folder, "--exit-with-stdin", *self.arguments],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        values = {}
        for line in self.process.stdout:
            line = line.strip()
            if line == "ready":
                break
            name, _, value = line.partition("=")
            values[name] = value
        self.port = int(values["port"])
        self.token = values["token"]
        self.context = ssl.create_default_context(cafile=values["ca"])

    def stop(self):
        self.process.stdin.close()
        self.process.wait(10)
        self.process.stdout.close()

    def restart(self):
        self.stop()
        self.start(self.port)

    def close(self):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def exchange(self, method, path, body=b"", headers=None):
        connection = http.client.HTTPSConnection("127.0.0.1", self.port, context=self.context,
                                                 timeout=20)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            data = response.read()
            return (response.status, dict(response.getheaders()), data)
        finally:
            connection.close()

    def control(self, method, path, value=None):
        body = json.dumps(value).encode() if value is not None else b""
        status, _, data = self.exchange(method, "/_control/" + path, body,
                                        {"X-Control-Token": self.token})
        assert status == 200, (status, data)
        return json.loads(data) if data else None


class Client:
    """Sends requests as the program does: headers, Basic credentials, the cipher."""

    def __init__(self, server, user=USER, password=PASSWORD, hardware=HARDWARE,
                 registration=REGISTRATION):
        self.server = server
        self.user = user
        self.password = password
        self.hardware = hardware
        self.registration = registration

    def request(self, method, function, path, body=b"", enciphered=True, headers=None):
        sent = {"requestFunctionIdentifier": str(function), "hardwareID": self.hardware,
                "registrationID": self.registration, "db_version": "DB_VERSION_1.13",
                "Accept-Language": "DE"}
        if self.user is not None:
            sent["Authorization"] = "Basic " + base64.b64encode(
                ("%s:%s" % (self.user, self.password)).encode()).decode()
        cipher = cipher_for(self.hardware, self.registration) \
            if enciphered and self.registration else None
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        if enciphered:
            sent["ZREncryptionType"] = "message-body"
            if body and cipher:
                body = cipher.encrypt(body)
        sent.update(headers or {})
        status, reply_headers, data = self.server.exchange(method, "/" + path, body, sent)
        if reply_headers.get("ZREncryptionType") == "message-body":
            data = cipher.decrypt(data)
        return status, data

    def json(self, *arguments, **keywords):
        status, data = self.request(*arguments, **keywords)
        return status, json.loads(data) if data else None


def error_key(data):
    return data["error"]["message"] if isinstance(data, dict) and "error" in data else None


class CloudServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def setUp(self):
        self.server.control("POST", "reset")
        self.server.control("POST", "devices", {"username": USER, "hardwareID": HARDWARE,
                                                "registrationID": REGISTRATION})
        self.client = Client(self.server)

    def create(self, function, path, number):
        status, ids = self.client.json("POST", function, "User/%s/%s/create?number=%d"
                                       % (USER_ID, path, number))
        self.assertEqual(status, 201)
        return ids

    def category(self, cloud_id, title="Biologie", status="ACTIVE"):
        return {"category": {"title": title, "lastModified": 1, "status": status,
                             "cloudID": cloud_id}}

    def lesson(self, cloud_id, category, parent=0, title="Zellkern"):
        return {"lesson": {"title": title, "cloudID": cloud_id, "lastModified": 1,
                           "category_ref": category, "parent_ref": parent,
                           "status": "ACTIVE", "mediaName": ""}}

    def card(self, cloud_id, lesson, kind="TEXT"):
        return {"filecard": {"cloudID": cloud_id, "lastModified": 1, "type": kind,
                             "displayType": "CLOZE", "lesson_ref": lesson, "status": "ACTIVE",
                             "question": "<p>Q</p>", "answer": "<p>A</p>"}}

    def tree(self):
        """A category with a lesson, a sub-lesson, a card and the card's user data."""
        category, = self.create(14, "category", 1)
        lesson, sub = self.create(17, "lesson", 2)
        card, = self.create(20, "filecard", 1)
        userdata, = self.create(23, "filecarduserdata", 1)
        media, = self.create(29, "media", 1)
        self.assertEqual(self.client.request("POST", 13, "User/%s/category" % USER_ID,
                                             [self.category(category)])[0], 200)
        self.assertEqual(self.client.request("POST", 16, "User/%s/lesson" % USER_ID,
                                             [self.lesson(lesson, category),
                                              self.lesson(sub, category, lesson)])[0], 200)
        return category, lesson, sub, card, userdata, media

    def test_cipher_vectors(self):
        material = key_material("xy", "AB")
        self.assertEqual(material, "726B813D028409BC2D63509D353C23A662DE80DE")
        cipher = BodyCipher(material)
        self.assertEqual(cipher.key.hex(),
                         "582ad84b57b58926a76bf163e603671f517739887bdda35ba94f827aad5aee1c")
        self.assertEqual(cipher.iv.hex(), "116bc9995c30008475da48f038aecbc4")
        self.assertEqual(cipher.encrypt(b"[]").hex(), "f2d97b295fd9b197704131c81e050912")
        self.assertEqual(key_material("AB", "xy"), "43AB477557CA789DA7C1A948E6DC1BBBA11B9E12")
        self.assertEqual(key_material(HARDWARE, REGISTRATION),
                         "45BA3F88D5E0B62358B056D29FB1DB6F4F6DFE08")

    def test_checks_come_in_order(self):
        client = self.client
        cases = [
            # (what, method, function, path, headers, client changes, status, key)
            ("unknown path", "GET", 12, "User/%s/nothing" % USER_ID, {}, {}, 404,
             "DEFAULT_MASKED_ERROR_MESSAGE"),
            ("wrong method", "DELETE", 12, "User/%s/category" % USER_ID, {}, {}, 405,
             "DEFAULT_MASKED_ERROR_MESSAGE"),
            ("wrong function number", "GET", 15, "User/%s/category" % USER_ID, {}, {}, 400,
             "DEFAULT_MASKED_ERROR_MESSAGE"),
            ("no hardware ID", "GET", 12, "User/%s/category" % USER_ID, {"hardwareID": ""}, {},
             400, "HARDWARE_ID_MISSING"),
            ("old database", "GET", 12, "User/%s/category" % USER_ID,
             {"db_version": "DB_VERSION_1.12"}, {}, 406, "DB_VERSION_INCOMPATIBLE"),
            ("wrong password", "GET", 12, "User/%s/category" % USER_ID, {},
             {"password": "x"}, 401, "BAD_CREDENTIALS"),
            ("unknown user", "GET", 12, "User/%s/category" % USER_ID, {},
             {"user": "nobody@example.org"}, 401, "BAD_CREDENTIALS"),
            ("someone else's path", "GET", 12, "User/1000002/category", {}, {}, 404,
             "USER_ID_NOT_FOUND"),
            ("no registration id", "GET", 12, "User/%s/category" % USER_ID, {},
             {"registration": ""}, 404, "REGID_NOT_FOUND"),
            ("unknown device", "GET", 12, "User/%s/category" % USER_ID, {},
             {"hardware": "F" * 40}, 404, "HARDWARE_ID_NOT_FOUND"),
            ("wrong registration id", "GET", 12, "User/%s/category" % USER_ID, {},
             {"registration": "00000000-0000-4000-8000-000000000001"}, 404, "REGID_NOT_FOUND"),
        ]
        for what, method, function, path, headers, changes, status, key in cases:
            with self.subTest(what):
                client = Client(self.server)
                for name, value in changes.items():
                    setattr(client, name, value)
                got, data = client.json(method, function, path, headers=headers)
                self.assertEqual((got, error_key(data)), (status, key))
                self.assertEqual(data["error"]["code"], status)
                self.assertRegex(data["error"]["reference"], r"^T-\d{8}-\d{6}$")
        client = Client(self.server)
        # A class-E body without the cipher, while plain bodies are not allowed.
        status, data = client.json("POST", 13, "User/%s/category" % USER_ID, b"[]",
                                   enciphered=False)
        self.assertEqual((status, error_key(data)), (400, "ENCRYPTION_FAILED"))
        self.server.control("POST", "config", {"plainBodies": True})
        self.assertEqual(client.request("POST", 13, "User/%s/category" % USER_ID, b"[]",
                                        enciphered=False)[0], 200)
        # A body that fails the padding check.
        status, data = self.server.exchange(
            "POST", "/User/%s/category" % USER_ID, os.urandom(32),
            {"requestFunctionIdentifier": "13", "hardwareID": HARDWARE,
             "registrationID": REGISTRATION, "db_version": "DB_VERSION_1.13",
             "ZREncryptionType": "message-body", "Authorization": "Basic " + base64.b64encode(
                 b"ann@example.org:geheim42").decode()})[0::2]
        self.assertEqual(status, 400)
        self.assertEqual(error_key(json.loads(data)), "ENCRYPTION_FAILED")

    def test_account_states_and_maintenance(self):
        self.server.control("POST", "accounts", {"username": USER, "state": "locked"})
        self.assertEqual(error_key(self.client.json("GET", 3, "User/id")[1]), "ACCOUNT_LOCKED")
        self.server.control("POST", "accounts", {"username": USER, "state": "deactivated"})
        status, data = self.client.json("GET", 3, "User/id")
        self.assertEqual((status, error_key(data)), (410, "USER_DEACIVATED"))
        self.server.control("POST", "accounts", {"username": USER, "state": "active"})
        self.server.control("POST", "maintenance", {"on": True})
        status, data = self.client.json("GET", 3, "User/id")
        self.assertEqual((status, error_key(data)), (503, "SERVER_IN_MAINTENANCE"))
        self.assertIn("gewartet", data["error"]["user_message"])
        status, data = self.client.json("GET", 51, "User/PreCall", enciphered=False)
        self.assertEqual((status, data), (200, {"is_maintenance": "true"}))
        self.assertEqual(self.client.json("GET", 0, "Ping", enciphered=False)[0], 200)

    def test_reserved_ids_until_their_first_update(self):
        ids = self.create(14, "category", 2)
        self.assertEqual(ids, sorted(ids))
        self.assertEqual(self.create(17, "lesson", 0), [])
        status, listed = self.client.json("GET", 12, "User/%s/category" % USER_ID)
        self.assertEqual((status, listed), (200, []))
        self.assertEqual(self.client.request("POST", 13, "User/%s/category" % USER_ID,
                                             [self.category(ids[1], status="CREATED")])[0], 200)
        status, listed = self.client.json("GET", 12, "User/%s/category" % USER_ID)
        self.assertEqual([element["category"]["cloudID"] for element in listed], [ids[1]])
        stored = listed[0]["category"]
        self.assertEqual(stored["status"], "ACTIVE")
        self.assertEqual(stored["user_ref"], USER_ID)
        self.assertIs(stored["examCategory"], False)
        self.assertEqual(stored["userCategoryID"], "")

    def test_downloads_since_a_time(self):
        category, = self.create(14, "category", 1)
        before = self.server.control("GET", "time")["now"]
        self.client.request("POST", 13, "User/%s/category" % USER_ID, [self.category(category)])
        status, listed = self.client.json("GET", 12, "User/%s/category" % USER_ID,
                                          headers={"If-Modified-Since": str(before)})
        self.assertEqual((status, len(listed)), (200, 1))
        status, data = self.client.json("GET", 12, "User/%s/category" % USER_ID,
                                        headers={"If-Modified-Since": str(before + 60000)})
        self.assertEqual((status, error_key(data), data["error"]["code"]),
                         (200, "ENTITY_NOT_MODIFIED_SINCE", 304))
        # Options never answer "not modified".
        status, data = self.client.json("GET", 52, "User/%s/config" % USER_ID,
                                        headers={"If-Modified-Since": str(before + 60000)})
        self.assertEqual((status, data), (200, []))

    def test_updates_are_all_or_nothing(self):
        first, second = self.create(14, "category", 2)
        other = self.server.control("POST", "accounts", {"username": "bob@example.org",
                                                         "password": "geheim43"})
        bob = Client(self.server, user="bob@example.org", password="geheim43")
        self.server.control("POST", "devices", {"username": "bob@example.org",
                                                "hardwareID": HARDWARE,
                                                "registrationID": REGISTRATION})
        foreign, = self.server.control("POST", "objects", {
            "username": "bob@example.org", "kind": "category",
            "objects": [{"title": "Bob", "status": "ACTIVE"}]})["ids"]
        cases = [
            ("bad status", [self.category(first), self.category(second, status="GONE")],
             400, "STATUS_MUST_BE_ACTIVE_OR_REMOVED"),
            ("no cloud id", [self.category(first), self.category(0)], 400,
             "ENTITY_HAS_NO_CLOUD_ID"),
            ("never allocated", [self.category(first), self.category(999999)], 404,
             "ENTITY_DOES_NOT_EXIST"),
            ("another account's", [self.category(first), self.category(foreign)], 403,
             "ENTITY_DOES_NOT_BELONG_TO_USER"),
            ("not an object", [{"category": {"title": 5, "cloudID": "x"}}], 400,
             "ENTITY_NOT_VALID"),
        ]
        for what, body, status, key in cases:
            with self.subTest(what):
                got, data = self.client.json("POST", 13, "User/%s/category" % USER_ID, body)
                self.assertEqual((got, error_key(data)), (status, key))
                self.assertEqual(self.client.json("GET", 12, "User/%s/category" % USER_ID)[1],
                                 [])
        self.assertEqual(other["userID"], "1000002")
        self.assertEqual(bob.json("GET", 12, "User/1000002/category")[1][0]["category"]
                         ["title"], "Bob")

    def test_references_and_names(self):
        category, lesson, sub, card, userdata, media = self.tree()
        cases = [
            ("lesson without category", 16, "lesson", [self.lesson(sub, 0)], "INVALID_LESSON"),
            ("lesson in a category's place", 16, "lesson", [self.lesson(sub, lesson)],
             "INVALID_LESSON"),
            ("parent that is no lesson", 16, "lesson", [self.lesson(sub, category, category)],
             "ENTITY_ID_NOT_FOUND"),
            ("card in an unknown lesson", 19, "filecard", [self.card(card, 424242)],
             "ENTITY_ID_NOT_FOUND"),
            ("card type", 19, "filecard", [self.card(card, lesson, "ESSAY")], "INVALID_CARD"),
        ]
        for what, function, path, body, key in cases:
            with self.subTest(what):
                status, data = self.client.json("POST", function, "User/%s/%s"
                                                % (USER_ID, path), body)
                self.assertEqual(error_key(data), key, data)
        # A reserved id is a valid reference before its first update.
        self.assertEqual(self.client.request("POST", 19, "User/%s/filecard" % USER_ID,
                                             [self.card(card, sub, "MCHOICE")])[0], 200)
        status, data = self.client.json("POST", 28, "User/%s/media" % USER_ID, [
            {"media": {"cloudID": media, "type": "IMAGE", "status": "ACTIVE", "card_ref": card,
                       "mediaName": "../x"}}])
        self.assertEqual(error_key(data), "ENTITY_NOT_VALID")

    def test_media_update_lists_what_it_stored(self):
        category, lesson, sub, card, userdata, media = self.tree()
        status, stored = self.client.json("POST", 28, "User/%s/media" % USER_ID, [
            {"media": {"cloudID": media, "type": "AUDIO", "status": "ACTIVE",
                       "lesson_ref": lesson, "mediaName": "a.mp3"}},
            {"media": {"cloudID": category, "type": "AUDIO", "status": "ACTIVE"}},
            {"media": {"cloudID": 31337, "type": "AUDIO", "status": "ACTIVE"}}])
        self.assertEqual((status, stored), (200, [media]))
        status, brief = self.client.json("GET", 27, "User/%s/media?brief=true" % USER_ID)
        self.assertEqual(sorted(brief[0]["media"]), ["cloudID", "lastModified", "status", "type"])

    def test_pre_deletion_cascades(self):
        category, lesson, sub, card, userdata, media = self.tree()
        self.client.request("POST", 19, "User/%s/filecard" % USER_ID, [self.card(card, sub)])
        self.client.request("POST", 22, "User/%s/filecarduserdata" % USER_ID, [
            {"filecarduserdata": {"cloudID": userdata, "card_ref": card, "status": "ACTIVE"}}])
        body = b'{"categories":[{"cloudID": %d,"lastModified": 1000}],"lessons":[]}' % category
        self.assertEqual(self.client.request("POST", 38, "User/%s/predelete" % USER_ID, body)[0],
                         200)
        for function, path, key in ((15, "lesson", "lesson"), (18, "filecard", "filecard"),
                                    (21, "filecarduserdata", "filecarduserdata")):
            listed = self.client.json("GET", function, "User/%s/%s" % (USER_ID, path))[1]
            self.assertTrue(listed)
            for element in listed:
                self.assertEqual(element[key]["status"], "REMOVED")
                self.assertEqual(element[key]["lastModified"], 1000)

    def test_content_in_both_block_forms(self):
        category, lesson, sub, card, userdata, media = self.tree()
        self.client.request("POST", 28, "User/%s/media" % USER_ID, [
            {"media": {"cloudID": media, "type": "VIDEO", "status": "ACTIVE",
                       "lesson_ref": lesson, "mediaName": "v.mp4", "originalName": "v.mp4"}}])
        content = os.urandom(40000)
        cipher = cipher_for(HARDWARE, REGISTRATION)
        stored = b"".join(cipher.encrypt(content[i:i + 16384]) for i in range(0, 40000, 16384))
        path = "User/%s/media/%d/content" % (USER_ID, media)
        status, _ = self.client.request("PUT", 31, path + "?blocksize=16400", stored,
                                        enciphered=False)
        self.assertEqual(status, 200)
        status, blocks = self.client.request("GET", 30, path + "?blocksize=16384")
        self.assertEqual(blocks, stored)
        self.assertEqual(self.client.request("GET", 30, path)[1], content)
        status, data = self.client.json("GET", 30, path + "?blocksize=100")
        self.assertEqual(error_key(data), "ENTITY_NOT_VALID")
        # The last byte of the next-to-last cipher block: in CBC it flips the padding byte
        # of the last unit's plain text to a value no padding has (a damaged last byte
        # would decipher to a random block whose padding is valid now and then).
        damaged = bytearray(stored)
        damaged[-17] ^= 0xFF
        status, data = self.client.json("PUT", 31, path + "?blocksize=16400", bytes(damaged),
                                        enciphered=False)
        self.assertEqual(error_key(data), "ENCRYPTION_FAILED")
        # The quota counts plain contents.
        self.server.control("POST", "accounts", {"username": USER, "quota": 30000})
        status, data = self.client.json("PUT", 31, path, content)
        self.assertEqual((status, error_key(data)), (500, "QUOTA_EXCEEDED"))
        # The streaming address serves the plain content with ranges.
        status, address = self.client.request("GET", 37, "User/%s/media/%d/stream"
                                              % (USER_ID, media))
        target = address.decode()[len("https://127.0.0.1:%d" % self.server.port):]
        status, headers, data = self.server.exchange("GET", target + "&res=vp9_low",
                                                     headers={"Range": "bytes=10-19"})
        self.assertEqual((status, data), (206, content[10:20]))
        self.assertEqual(headers["Content-Range"], "bytes 10-19/40000")
        self.assertEqual(self.server.exchange("GET", "/stream/nothing?media=1")[0], 404)

    def test_cards_limit_and_quota(self):
        self.server.control("POST", "accounts", {"username": USER, "filecards": 3})
        lesson = self.server.control("POST", "objects", {
            "username": USER, "kind": "lesson",
            "objects": [{"title": "Zelle", "status": "ACTIVE"}]})["ids"][0]
        # Reserved ids that were never updated (a creation reply lost on its way) do not
        # count: the same three can be asked for again.
        lost = self.create(20, "filecard", 3)
        reserved = self.create(20, "filecard", 3)
        self.assertEqual(self.client.request("POST", 19, "User/%s/filecard" % USER_ID,
                                             [self.card(cloud_id, lesson)
                                              for cloud_id in reserved])[0], 200)
        status, data = self.client.json("POST", 20, "User/%s/filecard/create?number=1"
                                        % USER_ID)
        self.assertEqual((status, error_key(data)), (500, "FILECARDS_EXCEEDED"))
        status, quota = self.client.json("GET", 39, "User/%s/quota" % USER_ID, enciphered=False)
        self.assertEqual(quota, {"quota": 104857600, "quotaUsed": 0, "filecards": 3,
                                 "filecardsUsed": 3})
        # A removed card frees its place; the lapsing reservations never held one.
        removed = self.card(reserved[0], lesson)
        removed["filecard"]["status"] = "REMOVED"
        self.client.request("POST", 19, "User/%s/filecard" % USER_ID, [removed])
        self.assertEqual(len(self.create(20, "filecard", 1)), 1)
        self.assertEqual(len(lost), 3)

    def test_sign_on_sessions(self):
        status, headers, page = self.server.exchange(
            "POST", "/sso/login", b"email=ann%40example.org&password=geheim42",
            {"Content-Type": "application/x-www-form-urlencoded", "Accept-Language": "de"})
        self.assertEqual(status, 200)
        self.assertIn("angemeldet", page.decode())
        sessions = self.server.control("POST", "sessions", {"username": USER})
        nobody = Client(self.server, user=None)
        cookie = {"Cookie": "ZRSSO=%s" % sessions["ZRSSO"]}
        self.assertEqual(nobody.json("GET", 59, "User/name", enciphered=False, headers=cookie)[1],
                         {"username": USER})
        # The cookie authenticates with an empty Basic name, the password unexamined.
        stub = Client(self.server, user="", password="stub-pass")
        self.assertEqual(stub.json("GET", 3, "User/id", enciphered=False, headers=cookie)[1],
                         {"userID": USER_ID})
        self.server.control("POST", "sessions/expire", {"username": USER})
        self.assertEqual(nobody.json("GET", 59, "User/name", enciphered=False, headers=cookie)[1],
                         {"username": ""})
        self.assertEqual(error_key(stub.json("GET", 3, "User/id", enciphered=False,
                                             headers=cookie)[1]), "BAD_CREDENTIALS")

    def test_packages_round_trip(self):
        category, lesson, sub, card, userdata, media = self.tree()
        self.client.request("POST", 19, "User/%s/filecard" % USER_ID, [self.card(card, lesson)])
        status, package = self.client.json("GET", 61, "User/%s/export/category/%d"
                                           % (USER_ID, category), enciphered=False)
        self.assertEqual(package["format"], "mindorra-package")
        self.assertEqual(len(package["categories"][0]["lessons"]), 1)
        self.assertEqual(len(package["categories"][0]["lessons"][0]["lessons"]), 1)
        status, summary = self.client.json("POST", 64, "User/%s/import" % USER_ID,
                                           json.dumps(package).encode(), enciphered=False)
        self.assertEqual(summary, {"categories": 1, "lessons": 2, "filecards": 1, "medias": 0})
        self.assertEqual(len(self.client.json("GET", 12, "User/%s/category" % USER_ID)[1]), 2)
        status, data = self.client.json("POST", 66, "User/%s/import/lesson/424242" % USER_ID,
                                        json.dumps(package).encode(), enciphered=False)
        self.assertEqual(error_key(data), "INVALID_LESSON")

    def test_served_files_and_their_faults(self):
        package = os.urandom(100000)
        status, _, _ = self.server.exchange("PUT", "/_control/files/updates/Update.pkg", package,
                                            {"X-Control-Token": self.server.token,
                                             "Content-Type": "application/octet-stream"})
        self.assertEqual(status, 200)
        status, headers, data = self.server.exchange("GET", "/files/updates/Update.pkg")
        self.assertEqual((status, data), (200, package))
        self.server.control("POST", "faults", {"kind": "truncate", "path": "/files/updates/"})
        with self.assertRaises(http.client.IncompleteRead):
            self.server.exchange("GET", "/files/updates/Update.pkg")
        self.server.control("POST", "faults", {"kind": "status", "status": 503,
                                               "path": "/files/"})
        self.assertEqual(self.server.exchange("GET", "/files/updates/Update.pkg")[0], 503)
        self.assertEqual(self.server.exchange("GET", "/files/updates/Update.pkg")[0], 200)
        self.assertEqual(self.server.exchange("GET", "/files/nothing")[0], 404)
        logged = self.server.control("GET", "requests")["requests"]
        self.assertEqual([entry["fault"] for entry in logged[-4:]],
                         ["truncate", "status", None, None])

    def test_faults_from_the_nth_request(self):
        self.server.exchange("PUT", "/_control/files/nth", b"x",
                             {"X-Control-Token": self.server.token,
                              "Content-Type": "application/octet-stream"})
        self.server.control("POST", "faults", {"kind": "status", "status": 503,
                                               "path": "/files/nth", "skip": 2, "count": 2})
        self.assertEqual([self.server.exchange("GET", "/files/nth")[0] for _ in range(5)],
                         [200, 200, 503, 503, 200])
        self.assertEqual(self.server.control("GET", "faults")["faults"], [])

    def test_body_faults_replace_a_handled_reply(self):
        lesson = self.server.control("POST", "objects", {
            "username": USER, "kind": "lesson",
            "objects": [{"title": "Zelle", "status": "ACTIVE"}]})["ids"][0]
        share = "Share/%s/lesson/%d" % (USER_ID, lesson)
        # A plain reply: the text as it is, with the normal status.
        self.server.control("POST", "faults", {"kind": "body", "function": 57,
                                               "text": "error: INVALID_LESSON"})
        self.assertEqual(self.client.request("GET", 57, share, enciphered=False),
                         (200, b"error: INVALID_LESSON"))
        status, code = self.client.request("GET", 57, share, enciphered=False)
        self.assertEqual((status, len(code)), (200, 10))
        # An enciphered reply stays enciphered; a failing request keeps its error.
        self.server.control("POST", "faults", {"kind": "body", "function": 12,
                                               "text": "{\"ok\":1}"})
        self.assertEqual(self.client.request("GET", 12, "User/%s/category" % USER_ID),
                         (200, b'{"ok":1}'))
        self.assertTrue(self.server.control("GET", "requests")["requests"][-1]["replyEnciphered"])
        self.server.control("POST", "faults", {"kind": "body", "function": 57, "text": "x"})
        status, data = self.client.json("GET", 57, "Share/%s/lesson/%d" % (USER_ID, lesson + 99),
                                        enciphered=False)
        self.assertEqual((status, error_key(data)), (400, "INVALID_LESSON"))

    def test_not_json_faults_answer_an_enciphered_page(self):
        category, = self.create(14, "category", 1)
        self.client.request("POST", 13, "User/%s/category" % USER_ID, [self.category(category)])
        later = str(self.server.control("GET", "time")["now"] + 60000)
        cases = [
            # A list, a not-modified answer and a plain success: each a 200 page instead.
            ({"If-Modified-Since": "0"}, None),
            ({"If-Modified-Since": later}, None),
            ({}, "<html><body>Wartung</body></html>"),
        ]
        for headers, text in cases:
            fault = {"kind": "notjson", "function": 12}
            if text is not None:
                fault["text"] = text
            self.server.control("POST", "faults", fault)
            status, data = self.client.request("GET", 12, "User/%s/category" % USER_ID,
                                               headers=headers)
            self.assertEqual(status, 200)
            self.assertTrue(data.startswith(b"<"), data)
            self.assertEqual(data.decode(), text or data.decode())
            self.assertIn(b"html", data.lower())
            entry = self.server.control("GET", "requests")["requests"][-1]
            self.assertEqual((entry["fault"], entry["replyEnciphered"]), ("notjson", True))
        # An error that is no "not modified" stays the error.
        self.server.control("POST", "faults", {"kind": "notjson", "function": 13})
        status, data = self.client.json("POST", 13, "User/%s/category" % USER_ID,
                                        [self.category(424242)])
        self.assertEqual((status, error_key(data)), (404, "ENTITY_DOES_NOT_EXIST"))

    def test_lost_replies_are_processed(self):
        category, = self.create(14, "category", 1)
        self.server.control("POST", "faults", {"kind": "lost", "function": 13})
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
            self.client.request("POST", 13, "User/%s/category" % USER_ID,
                                [self.category(category, title="Chemie")])
        status, listed = self.client.json("GET", 12, "User/%s/category" % USER_ID)
        self.assertEqual([element["category"]["title"] for element in listed], ["Chemie"])
        self.assertEqual(self.server.control("GET", "requests")["requests"][-2]["fault"], "lost")

    def test_held_requests_wait_for_their_release(self):
        self.server.exchange("PUT", "/_control/files/held", b"x",
                             {"X-Control-Token": self.server.token,
                              "Content-Type": "application/octet-stream"})
        hold = self.server.control("POST", "faults", {"kind": "hold", "path": "/files/held",
                                                      "count": 2})["id"]
        answers = []
        fetches = [threading.Thread(target=lambda: answers.append(
            self.server.exchange("GET", "/files/held")[0])) for _ in range(2)]
        for fetch in fetches:
            fetch.start()

        def held():
            return self.server.control("GET", "faults/held")["held"]
        deadline = time.monotonic() + 10
        while held() != [{"id": hold, "requests": 2}] and time.monotonic() < deadline:
            time.sleep(0.02)
        self.assertEqual(held(), [{"id": hold, "requests": 2}])
        # Nothing is answered while the fault holds, however long that is.
        time.sleep(0.3)
        self.assertEqual(answers, [])
        self.assertEqual(self.server.control("POST", "faults/release", {"id": hold + 1}),
                         {"released": 0})
        self.assertEqual(self.server.control("POST", "faults/release", {"id": hold}),
                         {"released": 1})
        for fetch in fetches:
            fetch.join(10)
        self.assertEqual(answers, [200, 200])
        self.assertEqual(held(), [])
        logged = self.server.control("GET", "requests")["requests"]
        self.assertEqual([entry["fault"] for entry in logged[-2:]], ["hold", "hold"])

        # With a time, the answer comes when it runs out; a reset releases what is held.
        self.server.control("POST", "faults", {"kind": "hold", "path": "/files/held",
                                               "ms": 200})
        started = time.monotonic()
        self.assertEqual(self.server.exchange("GET", "/files/held")[0], 200)
        self.assertGreaterEqual(time.monotonic() - started, 0.2)
        self.server.control("POST", "faults", {"kind": "hold", "path": "/files/held"})
        fetch = threading.Thread(target=lambda: answers.append(
            self.server.exchange("GET", "/files/held")[0]))
        fetch.start()
        while held() == [] and time.monotonic() < deadline + 10:
            time.sleep(0.02)
        self.server.control("POST", "reset")
        fetch.join(10)
        self.assertFalse(fetch.is_alive())
        self.assertEqual(held(), [])

    def test_store_survives_a_restart(self):
        category, = self.create(14, "category", 1)
        self.client.request("POST", 13, "User/%s/category" % USER_ID,
                            [self.category(category, "Chemie")])
        self.server.restart()
        listed = self.client.json("GET", 12, "User/%s/category" % USER_ID)[1]
        self.assertEqual(listed[0]["category"]["title"], "Chemie")
        # Fresh ids after the restart.
        self.assertGreater(self.create(14, "category", 1)[0], category)


if __name__ == "__main__":
    unittest.main()
