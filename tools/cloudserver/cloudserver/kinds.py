"""The object kinds of the protocol: their members, identities and references, and
the checks an update element passes (shape, status, references, card names)."""

from .errors import ProtocolError

S, I, B, F, A = "s", "i", "b", "f", "a"

STATUSES = ("CREATED", "REMOVED", "ACTIVE")
CARD_TYPES = ("TEXT", "MCHOICE", "CLOZE")
DISPLAY_TYPES = ("CLOZE", "ORDER", "MATCH")
MEDIA_TYPES = ("INVALID", "IMAGE", "VIDEO", "AUDIO", "FONT", "STREAMINGVIDEO", "EPUB",
               "ATTACHMENT")
DEVICE_TYPES = ("UNKNOWN", "DESKTOP_WIN", "DESKTOP_OSX", "MOBILE")
MAX_INT = 2 ** 53 - 1


class Kind:
    def __init__(self, key, members, identity="cloudID", refs=None, extras=(), status=True):
        self.key = key
        self.members = members          # [(name, type)] in property order
        self.types = dict(members)
        self.identity = identity        # "cloudID" or a tuple of member names
        self.refs = refs or {}          # member -> kind key (lists for "a" members)
        self.extras = extras            # further members kept as received
        self.status = status

    @property
    def by_cloud_id(self):
        return self.identity == "cloudID"

    def identity_of(self, element):
        return "|".join(str(element.get(name, "")) for name in self.identity)


KINDS = {}


def _kind(*args, **kwargs):
    kind = Kind(*args, **kwargs)
    KINDS[kind.key] = kind
    return kind


CATEGORY = _kind("category", [
    ("title", S), ("lastModified", I), ("status", S), ("user_ref", S), ("cloudID", I),
    ("defaultCategory", B), ("commercialCategory", B), ("examCategory", B),
    ("userCategoryID", S)])
LESSON = _kind("lesson", [
    ("title", S), ("cloudID", I), ("learnGroup", I), ("learnGroupExam", I),
    ("lastModified", I), ("orderID", I), ("category_ref", I), ("parent_ref", I),
    ("status", S), ("mediaType", B), ("mediaName", S), ("originalMediaName", S),
    ("userLessonID", S), ("expirationDate", I)],
    refs={"category_ref": "category", "parent_ref": "lesson"})
FILECARD = _kind("filecard", [
    ("cloudID", I), ("lastModified", I), ("orderID", I), ("shared", B), ("shareable", B),
    ("type", S), ("crib", S), ("question", S), ("answer", S), ("lesson_ref", I),
    ("status", S), ("expirationDate", I), ("userCardID", S), ("maxAllowedMCAnswer", I),
    ("displayType", S), ("pretendPossibleAnswers", B), ("casesensitive", B),
    ("vocabCard", B)],
    refs={"lesson_ref": "lesson"}, extras=("multipleChoiceOptions", "answerInputItems"))
USERDATA = _kind("filecarduserdata", [
    ("lastModified", I), ("status", S), ("cloudID", I), ("card_ref", I),
    ("is_favourite", B)], refs={"card_ref": "filecard"})
NOTE = _kind("filecarduserdatanote", [
    ("lastModified", I), ("status", S), ("cloudID", I), ("userdata_ref", I), ("text", S),
    ("orderID", I)], refs={"userdata_ref": "filecarduserdata"})
MEDIA = _kind("media", [
    ("cloudID", I), ("lastModified", I), ("type", S), ("status", S), ("card_ref", I),
    ("lesson_ref", I), ("mediaName", S), ("originalName", S), ("latexFormula", S),
    ("isWebFormula", B)], refs={"card_ref": "filecard", "lesson_ref": "lesson"})
SELECTION = _kind("selection", [
    ("lastModified", I), ("status", S), ("method_ref", I), ("category_ref", I),
    ("selectedLessons_ref", A)], identity=("category_ref", "method_ref"),
    refs={"category_ref": "category", "selectedLessons_ref": "lesson"})
METHOD_INFO = _kind("methodInfo", [
    ("currentBox", I), ("lastModified", I), ("lastLearned", I), ("method_ref", I),
    ("card_ref", I), ("status", S), ("activated", B)], identity=("card_ref", "method_ref"),
    refs={"card_ref": "filecard"})
HISTORY = _kind("history", [
    ("lastModified", I), ("status", S), ("timestamp", I), ("method_ref", I),
    ("device_ref", S), ("durationInSeconds", I), ("rightAnswerCount", I),
    ("wrongAnswerCount", I), ("numberOfFilecardAnswered", I), ("factorOfSuccess", F),
    ("cardsInBox1", I), ("cardsInBox2", I), ("cardsInBox3", I), ("cardsInBox4", I),
    ("cardsInBox5", I), ("cardsInBox6", I), ("learner_ref", I), ("exam_ref", I),
    ("durationInMs", I)], identity=("device_ref", "method_ref", "exam_ref", "timestamp"))
STATISTICS = _kind("statistics", [
    ("lastModified", I), ("status", S), ("card_ref", I), ("rightAnswerCount", I),
    ("wrongAnswerCount", I)], identity=("card_ref",), refs={"card_ref": "filecard"})
CONFIG = _kind("config", [("key", S), ("value", S), ("lastModified", I)],
               identity=("key",), status=False)
ANSWER_STATISTIC = _kind("zranswerstatistic", [
    ("uuID", S), ("card_ref", I), ("rightAnswer", B), ("method_ref", I), ("currentBox", I),
    ("startTime", I), ("answerTime", I)], identity=("uuID",), refs={"card_ref": "filecard"},
    status=False)
DEVICE = _kind("device", [
    ("type", S), ("id", I), ("hardwareID", S), ("name", S), ("enabled", B), ("lastUsed", I),
    ("lastDeactivated", I)], identity=("hardwareID",), status=False)
USER = _kind("user", [
    ("username", S), ("password", S), ("userID", S), ("registrationID", S), ("status", S),
    ("registeredBuildNumber", S), ("registeredDeviceType", S), ("belongsTo_ref", S)],
    identity=("username",), status=False)
ADDRESS = _kind("address", [
    ("firstname", S), ("lastname", S), ("city", S), ("street", S), ("postcode", S),
    ("country", S), ("status", S), ("lastModified", I), ("countryID", S), ("region", S),
    ("regionID", S), ("telephone", S), ("mode", S), ("company", S), ("middlename", S),
    ("fax", S), ("housenumber", S)], identity=("addressID",), status=False)

# The kinds whose downloads, updates and creations the catalogue serves.
CLOUD_ID_KINDS = ("category", "lesson", "filecard", "filecarduserdata",
                  "filecarduserdatanote", "media")


def is_plain_file_name(name):
    return bool(name) and name not in (".", "..") and "/" not in name and "\\" not in name


def _convert(value, kind_of_member):
    """The member as its type; raises ProtocolError ENTITY_NOT_VALID otherwise."""
    if kind_of_member == S:
        if isinstance(value, str):
            return value
        if isinstance(value, bool):
            return "true" if value else "false"
        if isinstance(value, int):
            return str(value)
        if value is None:
            return ""
    elif kind_of_member == I:
        if isinstance(value, bool):
            return int(value)
        if isinstance(value, int) and abs(value) <= MAX_INT:
            return value
        if isinstance(value, float) and value.is_integer() and abs(value) <= MAX_INT:
            return int(value)
        if isinstance(value, str):
            try:
                number = int(value.strip())
                if abs(number) <= MAX_INT:
                    return number
            except ValueError:
                pass
    elif kind_of_member == B:
        if isinstance(value, bool):
            return value
        if isinstance(value, str) and value.strip().lower() in ("true", "false"):
            return value.strip().lower() == "true"
        if isinstance(value, int):
            return value != 0
    elif kind_of_member == F:
        if isinstance(value, (int, float)) and not isinstance(value, bool):
            return value
        if isinstance(value, str):
            try:
                return float(value)
            except ValueError:
                pass
    elif kind_of_member == A:
        if isinstance(value, list):
            return [_convert(element, I) for element in value]
    raise ProtocolError("ENTITY_NOT_VALID")


def default_of(kind_of_member):
    return {S: "", I: 0, B: False, F: 0, A: []}[kind_of_member]


def element_members(element, kind):
    """The members of one list element: {"<kind>":{...}} or the bare members."""
    if not isinstance(element, dict):
        return None
    inner = element.get(kind.key)
    if isinstance(inner, dict):
        return inner
    return element


def normalise(members, kind, check_names=True):
    """Exactly the members the kind lists, converted, absent ones filled with their
    defaults; extras kept as received. Raises ENTITY_NOT_VALID for a bad shape (and,
    unless check_names is false, for a media name that is not one plain file name)."""
    if not isinstance(members, dict):
        raise ProtocolError("ENTITY_NOT_VALID")
    result = {}
    for name, kind_of_member in kind.members:
        if name in members:
            result[name] = _convert(members[name], kind_of_member)
        else:
            result[name] = default_of(kind_of_member)
    for name in kind.extras:
        if name in members:
            if not isinstance(members[name], list) or not all(
                    isinstance(entry, dict) for entry in members[name]):
                raise ProtocolError("ENTITY_NOT_VALID")
            result[name] = members[name]
    if check_names and "mediaName" in result and result["mediaName"] and not is_plain_file_name(
            result["mediaName"]):
        raise ProtocolError("ENTITY_NOT_VALID")
    return result


def check_status(element, kind):
    """CREATED is stored as ACTIVE; anything but ACTIVE or REMOVED is refused."""
    if not kind.status:
        return
    status = element.get("status", "")
    if status == "CREATED":
        element["status"] = "ACTIVE"
    elif status not in ("ACTIVE", "REMOVED"):
        raise ProtocolError("STATUS_MUST_BE_ACTIVE_OR_REMOVED")


def check_card_names(element, given):
    """The card type and display type names that the element gave."""
    if "type" in given and element.get("type") not in CARD_TYPES:
        raise ProtocolError("INVALID_CARD")
    if "displayType" in given and element.get("displayType") not in DISPLAY_TYPES:
        raise ProtocolError("INVALID_CARD")
