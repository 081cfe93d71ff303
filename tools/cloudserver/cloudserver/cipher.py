"""The message-body cipher: key material from the hardware ID and the registration
id, AES-256-CBC with PKCS#7 under a key and IV from EVP_BytesToKey (SHA-256, five
rounds), and the block format of media contents."""

import hashlib
import threading

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

BLOCK = 16


class CipherError(Exception):
    """A body that does not decipher: wrong length, wrong key or bad padding."""


def key_material(hardware_id, registration_id):
    """40 upper-case hexadecimal characters, or "" for an empty registration id."""
    if not registration_id:
        return ""
    data = bytearray()
    for h in hardware_id:
        hb = ord(h) if ord(h) <= 0xFF else 0
        for r in registration_id:
            data.append(hb)
            data.append(ord(r) if ord(r) <= 0xFF else 0)
    return hashlib.sha1(bytes(data)).hexdigest().upper()


def bytes_to_key(passphrase, salt, count=5, key_len=32, iv_len=16):
    """OpenSSL's EVP_BytesToKey with SHA-256."""
    derived = b""
    block = b""
    while len(derived) < key_len + iv_len:
        block = hashlib.sha256(block + passphrase + salt).digest()
        for _ in range(count - 1):
            block = hashlib.sha256(block).digest()
        derived += block
    return derived[:key_len], derived[key_len:key_len + iv_len]


class BodyCipher:
    """The cipher of one key material; every body and every unit restarts it."""

    def __init__(self, material):
        if len(material) < 40:
            raise CipherError("no key material")
        salt = material[0:8].encode("ascii")
        passphrase = material[8:40].encode("ascii")
        self.key, self.iv = bytes_to_key(passphrase, salt)

    def encrypt(self, plain):
        padder = padding.PKCS7(128).padder()
        padded = padder.update(plain) + padder.finalize()
        encryptor = Cipher(algorithms.AES(self.key), modes.CBC(self.iv)).encryptor()
        return encryptor.update(padded) + encryptor.finalize()

    def decrypt(self, enciphered):
        """Strict: a positive multiple of 16 bytes with sound padding, else CipherError."""
        if not enciphered or len(enciphered) % BLOCK:
            raise CipherError("length %d is no positive multiple of 16" % len(enciphered))
        decryptor = Cipher(algorithms.AES(self.key), modes.CBC(self.iv)).decryptor()
        padded = decryptor.update(enciphered) + decryptor.finalize()
        unpadder = padding.PKCS7(128).unpadder()
        try:
            return unpadder.update(padded) + unpadder.finalize()
        except ValueError as error:
            raise CipherError("bad padding") from error

    def encrypt_blocks(self, plain, segment):
        """The block format: each segment of the plain content enciphered on its own."""
        return b"".join(self.encrypt(plain[i:i + segment])
                        for i in range(0, len(plain), segment))

    def iter_encrypt_blocks(self, plain, segment):
        for i in range(0, len(plain), segment):
            yield self.encrypt(plain[i:i + segment])

    def decrypt_units(self, data, unit):
        """Deciphers a content in block format whose units are `unit` bytes long."""
        plain = []
        for i in range(0, len(data), unit):
            plain.append(self.decrypt(data[i:i + unit]))
        return b"".join(plain)


_cache = {}
_cache_lock = threading.Lock()


def cipher_for(hardware_id, registration_id):
    material = key_material(hardware_id, registration_id)
    with _cache_lock:
        cipher = _cache.get(material)
        if cipher is None:
            cipher = BodyCipher(material)
            if len(_cache) > 256:
                _cache.clear()
            _cache[material] = cipher
    return cipher


def unit_size(segment):
    """The length of an enciphered full segment."""
    return BLOCK * (segment // BLOCK + 1)
