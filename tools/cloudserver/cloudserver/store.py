"""The server's store: accounts, devices, objects, contents, sessions and the served
content, in one SQLite file that survives a restart. One lock serialises every
access; callers hold it through transaction()."""

import contextlib
import json
import os
import random
import sqlite3
import threading
import time
import uuid

from . import seed as seeds

SCHEMA = """
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS accounts (
    user_id TEXT PRIMARY KEY,
    username TEXT NOT NULL UNIQUE,
    password TEXT NOT NULL,
    state TEXT NOT NULL DEFAULT 'active',
    quota INTEGER NOT NULL,
    filecards INTEGER NOT NULL,
    legal_version INTEGER NOT NULL DEFAULT 0,
    last_legal_query INTEGER,
    firstname TEXT NOT NULL DEFAULT '',
    lastname TEXT NOT NULL DEFAULT '',
    confirm_token TEXT NOT NULL DEFAULT '',
    confirmed INTEGER NOT NULL DEFAULT 1,
    password_resets INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS addresses (
    address_id INTEGER PRIMARY KEY, user_id TEXT NOT NULL, data TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS devices (
    user_id TEXT NOT NULL, hardware_id TEXT NOT NULL, device_id INTEGER NOT NULL,
    registration_id TEXT NOT NULL, data TEXT NOT NULL,
    PRIMARY KEY (user_id, hardware_id));
CREATE TABLE IF NOT EXISTS objects (
    row INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id TEXT NOT NULL, kind TEXT NOT NULL,
    cloud_id INTEGER UNIQUE, ident TEXT,
    data TEXT, status TEXT NOT NULL DEFAULT '',
    server_time INTEGER NOT NULL DEFAULT 0,
    reserved INTEGER NOT NULL DEFAULT 0, reserved_at INTEGER NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX IF NOT EXISTS objects_ident ON objects (user_id, kind, ident);
CREATE INDEX IF NOT EXISTS objects_kind ON objects (user_id, kind, server_time);
CREATE TABLE IF NOT EXISTS contents (media_id INTEGER PRIMARY KEY, data BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
    value TEXT PRIMARY KEY, user_id TEXT NOT NULL, kind TEXT NOT NULL,
    expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS stream_tokens (
    token TEXT PRIMARY KEY, media_id INTEGER NOT NULL, user_id TEXT NOT NULL,
    expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS files (
    path TEXT PRIMARY KEY, content_type TEXT NOT NULL, data BLOB NOT NULL);
"""

FIRST_CLOUD_ID = 1001
FIRST_USER_ID = 1000001
PLACEHOLDER_REGISTRATION_ID = "00000000-0000-0000-0000-000000000000"


class Store:
    def __init__(self, path, seed):
        self.path = path
        self.seed = seed
        self.lock = threading.RLock()
        self.db = sqlite3.connect(path, check_same_thread=False, isolation_level=None)
        self.db.row_factory = sqlite3.Row
        self.db.execute("PRAGMA journal_mode=WAL")
        self.db.execute("PRAGMA synchronous=NORMAL")
        self.db.executescript(SCHEMA)
        self._meta_cache = {}
        with self.transaction():
            if self.get_meta("seeded") is None:
                self._apply_seed()
            generation = self.get_meta("generation", 0) + 1
            self.set_meta("generation", generation)
        self._random = random.Random("%s/%d" % (self.seed.get("seed", 1), generation))

    # --- transactions and meta -------------------------------------------------------

    @contextlib.contextmanager
    def transaction(self):
        with self.lock:
            if self.db.in_transaction:
                yield self.db
                return
            self.db.execute("BEGIN IMMEDIATE")
            try:
                yield self.db
            except BaseException:
                self.db.execute("ROLLBACK")
                self._meta_cache.clear()
                raise
            else:
                self.db.execute("COMMIT")

    def get_meta(self, key, default=None):
        if key in self._meta_cache:
            return self._meta_cache[key]
        row = self.db.execute("SELECT value FROM meta WHERE key = ?", (key,)).fetchone()
        value = json.loads(row["value"]) if row else default
        if row:
            self._meta_cache[key] = value
        return value

    def set_meta(self, key, value):
        self.db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)",
                        (key, json.dumps(value)))
        self._meta_cache[key] = value

    def now_ms(self):
        return int(time.time() * 1000) + int(self.get_meta("clock_offset_ms", 0))

    # --- seed ------------------------------------------------------------------------

    def reset(self):
        with self.transaction():
            for table in ("meta", "accounts", "addresses", "devices", "objects", "contents",
                          "sessions", "stream_tokens", "files"):
                self.db.execute("DELETE FROM %s" % table)
            self.db.execute("DELETE FROM sqlite_sequence WHERE name = 'objects'")
            self._meta_cache.clear()
            self._apply_seed()
            self.set_meta("generation", 0)
        self._random = random.Random("%s/%d" % (self.seed.get("seed", 1), 0))

    def _apply_seed(self):
        seed = self.seed
        self.set_meta("seeded", True)
        self.set_meta("next_cloud_id", FIRST_CLOUD_ID)
        self.set_meta("next_user_id", FIRST_USER_ID)
        self.set_meta("next_device_id", 1)
        self.set_meta("next_address_id", 1)
        self.set_meta("ticket_serial", 0)
        self.set_meta("db_versions", seed.get("dbVersions", seeds.DEFAULT_DB_VERSIONS))
        self.set_meta("clock_offset_ms", seed.get("clockOffsetMs", 0))
        self.set_meta("plain_bodies", seed.get("plainBodies", False))
        self.set_meta("maintenance", seed.get("maintenance", False))
        self.set_meta("maintenance_note", seed.get("maintenanceNote",
                                                   seeds.DEFAULT_MAINTENANCE_NOTE))
        self.set_meta("session_lifetime_s", seed.get("sessionLifetimeSeconds", 43200))
        self.set_meta("legal_version", seed.get("legalVersion", 3))
        self.set_meta("legal_documents", seed.get("legalDocuments",
                                                  seeds.DEFAULT_LEGAL_DOCUMENTS))
        self.set_meta("news", seed.get("news", seeds.DEFAULT_NEWS))
        self.set_meta("ads", seed.get("ads", seeds.DEFAULT_ADS))
        self.set_meta("impression_s", seed.get("impressionDurationInSeconds", 30))
        self.set_meta("recorded", [])
        for account in seed.get("accounts", seeds.DEFAULT_ACCOUNTS):
            self.upsert_account(account, use_random=False)

    # --- randomness ------------------------------------------------------------------

    def new_uuid(self):
        return str(uuid.UUID(int=self._random.getrandbits(128), version=4))

    def random_text(self, alphabet, length):
        return "".join(self._random.choice(alphabet) for _ in range(length))

    def next_counter(self, key, count=1):
        first = self.get_meta(key)
        self.set_meta(key, first + count)
        return list(range(first, first + count))

    def next_ticket(self):
        serial = self.next_counter("ticket_serial")[0] + 1
        day = time.strftime("%Y%m%d", time.gmtime(self.now_ms() / 1000))
        return "T-%s-%06d" % (day, serial)

    # --- accounts and devices ----------------------------------------------------------

    def account_by_name(self, username):
        if not username:
            return None
        return self.db.execute("SELECT * FROM accounts WHERE username = ?",
                               (username.lower(),)).fetchone()

    def account_by_id(self, user_id):
        return self.db.execute("SELECT * FROM accounts WHERE user_id = ?",
                               (user_id,)).fetchone()

    def upsert_account(self, fields, use_random=True):
        """Creates or changes an account from seed or control fields; returns its row."""
        username = fields["username"].lower()
        existing = self.account_by_name(username)
        if existing is None:
            user_id = str(fields.get("userID") or "")
            if not user_id:
                user_id = str(self.next_counter("next_user_id")[0])
                while self.account_by_id(user_id) is not None:
                    user_id = str(self.next_counter("next_user_id")[0])
            token = self.new_uuid() if use_random else "token-%s" % user_id
            self.db.execute(
                "INSERT INTO accounts (user_id, username, password, state, quota, filecards, "
                "legal_version, firstname, lastname, confirm_token, confirmed) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                (user_id, username, fields.get("password", ""),
                 fields.get("state", "active"), int(fields.get("quota", 104857600)),
                 int(fields.get("filecards", 10000)),
                 int(fields.get("legalVersion", self.get_meta("legal_version", 0))),
                 fields.get("firstname", ""), fields.get("lastname", ""), token,
                 1 if fields.get("confirmed", True) else 0))
        else:
            user_id = existing["user_id"]
            columns = {"password": "password", "state": "state", "quota": "quota",
                       "filecards": "filecards", "legalVersion": "legal_version",
                       "firstname": "firstname", "lastname": "lastname"}
            for name, column in columns.items():
                if name in fields:
                    self.db.execute("UPDATE accounts SET %s = ? WHERE user_id = ?" % column,
                                    (fields[name], user_id))
            if "confirmed" in fields:
                self.db.execute("UPDATE accounts SET confirmed = ? WHERE user_id = ?",
                                (1 if fields["confirmed"] else 0, user_id))
        for device in fields.get("devices", []):
            self.upsert_device(user_id, device, use_random)
        if "addresses" in fields:
            self.db.execute("DELETE FROM addresses WHERE user_id = ?", (user_id,))
            for address in fields["addresses"]:
                address_id = address.get("addressID") or self.next_counter("next_address_id")[0]
                data = dict(address)
                data.pop("addressID", None)
                self.db.execute("INSERT OR REPLACE INTO addresses VALUES (?, ?, ?)",
                                (address_id, user_id, json.dumps(data)))
        return self.account_by_id(user_id)

    def device(self, user_id, hardware_id):
        return self.db.execute("SELECT * FROM devices WHERE user_id = ? AND hardware_id = ?",
                               (user_id, hardware_id)).fetchone()

    def devices(self, user_id):
        return self.db.execute("SELECT * FROM devices WHERE user_id = ? ORDER BY device_id",
                               (user_id,)).fetchall()

    def upsert_device(self, user_id, fields, use_random=True):
        hardware_id = fields["hardwareID"]
        existing = self.device(user_id, hardware_id)
        data = {"type": fields.get("type", "DESKTOP_WIN"), "name": fields.get("name", ""),
                "enabled": bool(fields.get("enabled", True)),
                "lastUsed": int(fields.get("lastUsed", 0)),
                "lastDeactivated": int(fields.get("lastDeactivated", 0))}
        if existing is None:
            device_id = self.next_counter("next_device_id")[0]
            registration = fields.get("registrationID") or (
                self.new_uuid() if use_random else
                "%08x-0000-4000-8000-%012x" % (int(user_id), device_id))
            self.db.execute("INSERT INTO devices VALUES (?, ?, ?, ?, ?)",
                            (user_id, hardware_id, device_id, registration, json.dumps(data)))
        else:
            registration = fields.get("registrationID") or existing["registration_id"]
            self.db.execute("UPDATE devices SET registration_id = ?, data = ? "
                            "WHERE user_id = ? AND hardware_id = ?",
                            (registration, json.dumps(data), user_id, hardware_id))
        return self.device(user_id, hardware_id)

    # --- sessions ----------------------------------------------------------------------

    def new_session(self, user_id, kind, lifetime_s):
        value = self.new_uuid()
        self.db.execute("INSERT INTO sessions VALUES (?, ?, ?, ?)",
                        (value, user_id, kind, self.now_ms() + lifetime_s * 1000))
        return value

    def live_session(self, value, kind):
        if not value:
            return None
        row = self.db.execute("SELECT * FROM sessions WHERE value = ? AND kind = ?",
                              (value, kind)).fetchone()
        if row is None or row["expires"] <= self.now_ms():
            return None
        return row["user_id"]

    def expire_sessions(self, user_id, site_too):
        kinds = ("service", "site") if site_too else ("service",)
        for kind in kinds:
            self.db.execute("DELETE FROM sessions WHERE user_id = ? AND kind = ?",
                            (user_id, kind))

    # --- objects -----------------------------------------------------------------------

    def release_stale_reservations(self):
        self.db.execute("DELETE FROM objects WHERE reserved = 1 AND reserved_at < ?",
                        (self.now_ms() - 24 * 3600 * 1000,))

    def reserve(self, user_id, kind, count):
        ids = self.next_counter("next_cloud_id", count)
        now = self.now_ms()
        self.db.executemany(
            "INSERT INTO objects (user_id, kind, cloud_id, reserved, reserved_at) "
            "VALUES (?, ?, ?, 1, ?)", [(user_id, kind, cloud_id, now) for cloud_id in ids])
        return ids

    def object_by_cloud_id(self, cloud_id):
        return self.db.execute("SELECT * FROM objects WHERE cloud_id = ?",
                               (cloud_id,)).fetchone()

    def object_by_ident(self, user_id, kind, ident):
        return self.db.execute("SELECT * FROM objects WHERE user_id = ? AND kind = ? AND "
                               "ident = ?", (user_id, kind, ident)).fetchone()

    def store_cloud_object(self, cloud_id, data, server_time):
        self.db.execute("UPDATE objects SET data = ?, status = ?, server_time = ?, "
                        "reserved = 0 WHERE cloud_id = ?",
                        (json.dumps(data, ensure_ascii=False), data.get("status", ""),
                         server_time, cloud_id))

    def store_key_object(self, user_id, kind, ident, data, server_time):
        existing = self.object_by_ident(user_id, kind, ident)
        encoded = json.dumps(data, ensure_ascii=False)
        if existing is None:
            self.db.execute("INSERT INTO objects (user_id, kind, ident, data, status, "
                            "server_time) VALUES (?, ?, ?, ?, ?, ?)",
                            (user_id, kind, ident, encoded, data.get("status", ""),
                             server_time))
        else:
            self.db.execute("UPDATE objects SET data = ?, status = ?, server_time = ? "
                            "WHERE row = ?",
                            (encoded, data.get("status", ""), server_time, existing["row"]))

    def objects(self, user_id, kind, since=None, include_reserved=False):
        query = "SELECT * FROM objects WHERE user_id = ? AND kind = ?"
        arguments = [user_id, kind]
        if not include_reserved:
            query += " AND reserved = 0"
        if since is not None:
            query += " AND server_time >= ?"
            arguments.append(since)
        query += " ORDER BY CASE WHEN cloud_id IS NULL THEN row ELSE cloud_id END"
        return self.db.execute(query, arguments).fetchall()

    def account_cloud_ids(self, user_id, kind):
        return {row["cloud_id"] for row in self.db.execute(
            "SELECT cloud_id FROM objects WHERE user_id = ? AND kind = ? AND cloud_id IS NOT "
            "NULL", (user_id, kind))}

    # --- contents ----------------------------------------------------------------------

    def content(self, media_id):
        row = self.db.execute("SELECT data FROM contents WHERE media_id = ?",
                              (media_id,)).fetchone()
        return bytes(row["data"]) if row else None

    def set_content(self, media_id, data):
        self.db.execute("INSERT OR REPLACE INTO contents VALUES (?, ?)", (media_id, data))

    def quota_used(self, user_id, except_media=None):
        total = 0
        for row in self.db.execute(
                "SELECT o.cloud_id, length(c.data) AS size FROM objects o JOIN contents c "
                "ON c.media_id = o.cloud_id WHERE o.user_id = ? AND o.kind = 'media' AND "
                "o.status != 'REMOVED'", (user_id,)):
            if row["cloud_id"] != except_media:
                total += row["size"]
        return total

    def cards_used(self, user_id):
        # Reserved ids that were never updated do not count: a creation whose reply was
        # lost must not block the account until the reservation lapses.
        row = self.db.execute(
            "SELECT count(*) AS n FROM objects WHERE user_id = ? AND kind = 'filecard' AND "
            "reserved = 0 AND status != 'REMOVED'", (user_id,)).fetchone()
        return row["n"]

    # --- dump --------------------------------------------------------------------------

    def dump(self):
        result = {"accounts": [], "objects": [], "meta": {}}
        for row in self.db.execute("SELECT * FROM accounts ORDER BY user_id"):
            account = dict(row)
            account["devices"] = [dict(device) for device in self.devices(row["user_id"])]
            result["accounts"].append(account)
        for row in self.db.execute("SELECT * FROM objects ORDER BY row"):
            entry = dict(row)
            entry["data"] = json.loads(entry["data"]) if entry["data"] else None
            result["objects"].append(entry)
        result["contents"] = {str(row["media_id"]): row["size"] for row in self.db.execute(
            "SELECT media_id, length(data) AS size FROM contents")}
        for row in self.db.execute("SELECT key, value FROM meta"):
            result["meta"][row["key"]] = json.loads(row["value"])
        return result


def open_store(folder, seed):
    os.makedirs(folder, exist_ok=True)
    return Store(os.path.join(folder, "store.sqlite"), seed)
