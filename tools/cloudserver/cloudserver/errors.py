"""Error keys, their codes and HTTP statuses, and the error body."""

import json

CODES = {
    "ACCOUNT_LOCKED": 423,
    "DEFAULT_MASKED_ERROR_MESSAGE": 500,
    "DEVICE_TYPE_INCORRECT": 406,
    "HARDWARE_ID_MISSING": 400,
    "DB_VERSION_INCOMPATIBLE": 406,
    "ENCRYPTION_FAILED": 400,
    "ENTITY_NOT_VALID": 400,
    "ENTITY_HAS_NO_CLOUD_ID": 400,
    "ENTITY_DOES_NOT_EXIST": 404,
    "ENTITY_DOES_NOT_BELONG_TO_USER": 401,
    "ENTITY_NOT_MODIFIED_SINCE": 304,
    "HARDWARE_ID_NOT_FOUND": 404,
    "REGID_NOT_FOUND": 404,
    "ENTITY_ID_NOT_FOUND": 404,
    "INVALID_CARD": 400,
    "INVALID_LESSON": 400,
    "DELETED_LESSON": 400,
    "ERRONEOUS_TOKEN": 400,
    "ERRONEOUS_TOKEN_TYPE": 400,
    "FILECARDS_EXCEEDED": 500,
    "QUOTA_EXCEEDED": 500,
    "USER_ID_NOT_FOUND": 404,
    "USER_NAME_NOT_FOUND": 404,
    "USER_DEACIVATED": 410,
    "STATUS_MUST_BE_ACTIVE_OR_REMOVED": 400,
    "BAD_CREDENTIALS": 401,
    "USER_ALREADY_EXISTS": 409,
    "SERVER_IN_MAINTENANCE": 503,
    "CREATION_OF_OBJECTS_FAILED": 500,
    "CANNOT_ASSIGN_ALREADY_ASSIGNED_LESSON": 409,
    "CANNOT_INITIALIZE_COPY_FOR_FOREIGN_FILE_CARD": 403,
    "SHARE_TARGET_CATEGORY_DOES_NOT_BELONG_TO_USER": 500,
    "USER_NOT_OWNER_OF_ADDRESS": 403,
}


def http_status(key, code):
    """The HTTP status equals the code, except for the two keys that differ."""
    if key == "ENTITY_NOT_MODIFIED_SINCE":
        return 200
    if key == "ENTITY_DOES_NOT_BELONG_TO_USER":
        return 403
    return code


class ProtocolError(Exception):
    """An error the server answers with an error body."""

    def __init__(self, key, code=None, user_message="", status=None):
        super().__init__(key)
        self.key = key
        self.code = code if code is not None else CODES.get(key, 500)
        self.user_message = user_message
        self.status = status if status is not None else http_status(key, self.code)


def error_body(key, code, reference, user_message=""):
    return json.dumps({"error": {"code": code, "message": key, "reference": reference,
                                 "user_message": user_message}},
                      ensure_ascii=False, separators=(",", ":")).encode("utf-8")
