"""The built-in seed: what a fresh store holds unless a seed file says otherwise. A
seed file is JSON with the same keys (see the README)."""

import json

DEFAULT_DB_VERSIONS = ["DB_VERSION_1.13"]

DEFAULT_MAINTENANCE_NOTE = {
    "DE": "Der Mindorra-Dienst wird gerade gewartet. Bitte versuchen Sie es später erneut.",
    "EN": "The Mindorra service is under maintenance. Please try again later.",
    "PT": "O serviço Mindorra está em manutenção. Tente novamente mais tarde.",
}

DEFAULT_ACCOUNTS = [
    {"username": "ann@example.org", "password": "geheim42", "userID": "1000001",
     "firstname": "Ann", "lastname": "Berger",
     "addresses": [{"addressID": 55, "firstname": "Ann", "lastname": "Berger",
                    "city": "Köln", "street": "Ringstraße", "postcode": "50667",
                    "country": "Deutschland", "status": "ACTIVE",
                    "lastModified": 1767225600000, "countryID": "DE",
                    "region": "Nordrhein-Westfalen", "regionID": "NW", "telephone": "",
                    "mode": "BILLING", "company": "", "middlename": "", "fax": "",
                    "housenumber": "5"}]},
]

DEFAULT_LEGAL_DOCUMENTS = {
    "terms_and_conditions": {"de": "<h1>AGB</h1><p>Allgemeine Geschäftsbedingungen.</p>",
                             "en": "<h1>Terms</h1><p>General terms and conditions.</p>",
                             "pt": "<h1>Termos</h1><p>Termos e condições gerais.</p>"},
    "privacy_policy": {"de": "<h1>Datenschutz</h1><p>Datenschutzerklärung.</p>",
                       "en": "<h1>Privacy</h1><p>Privacy policy.</p>",
                       "pt": "<h1>Privacidade</h1><p>Política de privacidade.</p>"},
    "withdrawal_policy": {"de": "<h1>Widerruf</h1><p>Widerrufsbelehrung.</p>",
                          "en": "<h1>Withdrawal</h1><p>Withdrawal policy.</p>",
                          "pt": "<h1>Desistência</h1><p>Política de desistência.</p>"},
}

DEFAULT_NEWS = [
    {"newsID": 7, "title": "Neue Lernkarten", "body": "<p>Ab heute gibt es neue Karten.</p>",
     "createdDate": 1767225600000, "language": "German"},
    {"newsID": 8, "title": "New cards", "body": "<p>New cards are available from today.</p>",
     "createdDate": 1767225600000, "language": "English"},
    {"newsID": 9, "title": "Novos cartões", "body": "<p>A partir de hoje há novos cartões.</p>",
     "createdDate": 1767225600000, "language": "Portugues"},
]

DEFAULT_ADS = [
    {"id": 1, "linkUrl": "https://127.0.0.1:47443/files/ads/1.html",
     "advertisementScript": "", "width": 160, "height": 600, "priority": 1,
     "defaultAdvertisement": True, "viewCount": 0},
    {"id": 2, "linkUrl": "https://127.0.0.1:47443/files/ads/2.html",
     "advertisementScript": "", "width": 120, "height": 510, "priority": 2,
     "defaultAdvertisement": False, "viewCount": 0},
]


def load(path):
    """The seed of a file, or the built-in one for no path."""
    if not path:
        return {"seed": 1}
    with open(path, encoding="utf-8") as handle:
        seed = json.load(handle)
    seed.setdefault("seed", 1)
    return seed
