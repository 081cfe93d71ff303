"""Packages of this system: the export (60-62) and import (64-66) of categories,
lessons, cards and media as one UTF-8 JSON document:
{"format":"mindorra-package","version":1,"categories":[...]}. Categories add
"lessons"; lessons add "lessons" (sub-lessons), "filecards" and "medias" (their own
media); cards add "medias"; media add "content" (base64 of the plain content)."""

import base64
import json

from . import kinds as K
from .errors import ProtocolError

FORMAT = "mindorra-package"


def _data(row):
    data = json.loads(row["data"])
    data["cloudID"] = row["cloud_id"]
    return data


def _live(rows):
    return [row for row in rows if row["status"] != "REMOVED"]


def _by_parent(service, user_id, kind, member):
    result = {}
    for row in _live(service.store.objects(user_id, kind)):
        result.setdefault(json.loads(row["data"]).get(member, 0), []).append(row)
    return result


def _media_entry(service, row):
    data = _data(row)
    data["content"] = base64.b64encode(service.store.content(row["cloud_id"]) or b"").decode()
    return data


def export_package(service, context, category_id, lesson_id):
    user_id = service.user_id(context)
    lessons_by_category = _by_parent(service, user_id, "lesson", "category_ref")
    lessons_by_parent = _by_parent(service, user_id, "lesson", "parent_ref")
    cards_by_lesson = _by_parent(service, user_id, "filecard", "lesson_ref")
    media_by_card = _by_parent(service, user_id, "media", "card_ref")
    media_by_lesson = _by_parent(service, user_id, "media", "lesson_ref")

    def lesson_entry(row):
        data = _data(row)
        cloud_id = row["cloud_id"]
        data["lessons"] = [lesson_entry(child) for child in lessons_by_parent.get(cloud_id, [])]
        data["filecards"] = []
        for card in cards_by_lesson.get(cloud_id, []):
            card_data = _data(card)
            card_data["medias"] = [_media_entry(service, media) for media in
                                   media_by_card.get(card["cloud_id"], [])]
            data["filecards"].append(card_data)
        data["medias"] = [_media_entry(service, media) for media in
                          media_by_lesson.get(cloud_id, [])
                          if not json.loads(media["data"]).get("card_ref")]
        return data

    def category_entry(row, only_lesson=None):
        data = _data(row)
        data["user_ref"] = user_id
        if only_lesson is not None:
            data["lessons"] = [lesson_entry(only_lesson)]
        else:
            data["lessons"] = [lesson_entry(lesson) for lesson in
                               lessons_by_category.get(row["cloud_id"], [])
                               if not json.loads(lesson["data"]).get("parent_ref")]
        return data

    if lesson_id is not None:
        lesson = service.store.object_by_cloud_id(lesson_id)
        if lesson is None or lesson["kind"] != "lesson" or lesson["user_id"] != user_id \
                or lesson["reserved"] or lesson["status"] == "REMOVED":
            raise ProtocolError("INVALID_LESSON")
        category = service.store.object_by_cloud_id(json.loads(lesson["data"])["category_ref"])
        categories = [category_entry(category, lesson)]
    elif category_id is not None:
        category = service.owned(user_id, category_id, "category")
        if category["reserved"]:
            raise ProtocolError("ENTITY_DOES_NOT_EXIST")
        categories = [category_entry(category)]
    else:
        categories = [category_entry(row) for row in
                      _live(service.store.objects(user_id, "category"))]
    body = json.dumps({"format": FORMAT, "version": 1, "categories": categories},
                      ensure_ascii=False, separators=(",", ":")).encode("utf-8")
    from .protocol import OCTETS, Response
    return Response(200, body, OCTETS, cipher=False)


class _Import:
    def __init__(self, service, context):
        self.service = service
        self.store = service.store
        self.user_id = service.user_id(context)
        self.now = self.store.now_ms()
        query = context.request.query
        self.reimport = query.get("reimport") == "true"
        self.delete_non_updated = query.get("deleteNonUpdated") == "true"
        self.counts = {"categories": 0, "lessons": 0, "filecards": 0, "medias": 0}
        self.touched = set()
        self.content_bytes = 0
        self.new_cards = 0

    def match(self, kind, member, value):
        if not self.reimport or not value:
            return None
        for row in self.store.objects(self.user_id, kind):
            if json.loads(row["data"]).get(member) == value:
                return row
        return None

    def put(self, kind_key, members, overrides, counter, match_member=None):
        kind = K.KINDS[kind_key]
        if not isinstance(members, dict):
            raise ProtocolError("ENTITY_NOT_VALID")
        plain = {name: value for name, value in members.items()
                 if name in kind.types or name in kind.extras}
        data = K.normalise(plain, kind)
        K.check_status(data, kind)
        if kind_key == "filecard":
            K.check_card_names(data, set(plain))
        data.update(overrides)
        existing = self.match(kind_key, match_member, data.get(match_member)) \
            if match_member else None
        if existing is not None:
            cloud_id = existing["cloud_id"]
        else:
            cloud_id = self.store.reserve(self.user_id, kind_key, 1)[0]
            if kind_key == "filecard":
                self.new_cards += 1
        data["cloudID"] = cloud_id
        if kind_key == "category":
            data["user_ref"] = self.user_id
        self.store.store_cloud_object(cloud_id, data, self.now)
        self.counts[counter] += 1
        self.touched.add(cloud_id)
        return cloud_id, existing is not None

    def media(self, entries, card_ref, lesson_ref):
        for entry in entries or []:
            if not isinstance(entry, dict):
                raise ProtocolError("ENTITY_NOT_VALID")
            content = base64.b64decode(entry.get("content", ""), validate=True)
            cloud_id, _ = self.put("media", entry, {"card_ref": card_ref,
                                                    "lesson_ref": lesson_ref}, "medias")
            self.store.set_content(cloud_id, content)
            self.content_bytes += len(content)

    def cards(self, entries, lesson_ref):
        for entry in entries or []:
            cloud_id, _ = self.put("filecard", entry, {"lesson_ref": lesson_ref}, "filecards",
                                   "userCardID")
            self.media(entry.get("medias"), cloud_id, lesson_ref)

    def lesson(self, entry, category_ref, parent_ref):
        cloud_id, _ = self.put("lesson", entry, {"category_ref": category_ref,
                                                 "parent_ref": parent_ref}, "lessons",
                               "userLessonID")
        self.children(entry, category_ref, cloud_id)
        return cloud_id

    def children(self, entry, category_ref, lesson_ref):
        for child in entry.get("lessons") or []:
            self.lesson(child, category_ref, lesson_ref)
        self.cards(entry.get("filecards"), lesson_ref)
        self.media(entry.get("medias"), 0, lesson_ref)

    def remove_non_updated(self, category_id):
        for kind in ("lesson", "filecard"):
            for row in self.store.objects(self.user_id, kind):
                if row["cloud_id"] in self.touched or row["status"] == "REMOVED":
                    continue
                if kind == "lesson" and json.loads(row["data"]).get("category_ref") != \
                        category_id:
                    continue
                if kind == "filecard":
                    lesson = self.store.object_by_cloud_id(
                        json.loads(row["data"]).get("lesson_ref"))
                    if lesson is None or json.loads(lesson["data"]).get("category_ref") != \
                            category_id:
                        continue
                data = json.loads(row["data"])
                data["status"] = "REMOVED"
                self.store.store_cloud_object(row["cloud_id"], data, self.now)

    def check_limits(self, account):
        if self.store.quota_used(self.user_id) > account["quota"]:
            raise ProtocolError("QUOTA_EXCEEDED")
        if self.store.cards_used(self.user_id) > account["filecards"]:
            raise ProtocolError("FILECARDS_EXCEEDED")


def import_package(service, context, category_id, lesson_id):
    try:
        package = json.loads(context.body.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as error:
        raise ProtocolError("ENTITY_NOT_VALID") from error
    if not isinstance(package, dict) or package.get("format") != FORMAT or \
            not isinstance(package.get("categories"), list):
        raise ProtocolError("ENTITY_NOT_VALID")
    job = _Import(service, context)
    user_id = job.user_id
    try:
        if lesson_id is not None:
            lesson = service.store.object_by_cloud_id(lesson_id)
            if lesson is None or lesson["kind"] != "lesson" or lesson["user_id"] != user_id \
                    or lesson["reserved"] or lesson["status"] == "REMOVED":
                raise ProtocolError("INVALID_LESSON")
            target_category = json.loads(lesson["data"])["category_ref"]
            for category in package["categories"]:
                for entry in category.get("lessons") or []:
                    job.children(entry, target_category, lesson_id)
        elif category_id is not None:
            category = service.store.object_by_cloud_id(category_id)
            if category is None or category["kind"] != "category" or \
                    category["user_id"] != user_id or category["reserved"]:
                raise ProtocolError("ENTITY_DOES_NOT_EXIST")
            for entry in package["categories"]:
                for lesson in entry.get("lessons") or []:
                    job.lesson(lesson, category_id, 0)
        else:
            for entry in package["categories"]:
                cloud_id, matched = job.put("category", entry, {}, "categories",
                                            "userCategoryID")
                for lesson in entry.get("lessons") or []:
                    job.lesson(lesson, cloud_id, 0)
                if matched and job.delete_non_updated:
                    job.remove_non_updated(cloud_id)
    except (AttributeError, TypeError, ValueError) as error:
        raise ProtocolError("ENTITY_NOT_VALID") from error
    job.check_limits(context.account)
    from .protocol import ok
    return ok(job.counts)
