"""The test certificate authority and the server certificate, made at start-up in the
server's data folder and kept there, so that a restart keeps the authority the
client was told to trust."""

import datetime
import ipaddress
import os

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import ExtendedKeyUsageOID, NameOID


def _write(path, data, mode=0o600):
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)
    with os.fdopen(fd, "wb") as handle:
        handle.write(data)


def _key_pem(key):
    return key.private_bytes(serialization.Encoding.PEM,
                             serialization.PrivateFormat.PKCS8,
                             serialization.NoEncryption())


def _alt_names(names):
    result = []
    for name in names:
        try:
            result.append(x509.IPAddress(ipaddress.ip_address(name)))
        except ValueError:
            result.append(x509.DNSName(name))
    return result


def ensure_certificates(folder, names):
    """Makes (or reuses) ca.pem, ca.key, server.pem and server.key in the folder; the
    server certificate names exactly the given addresses or host names. Returns the
    paths of the CA file, the server certificate and its key."""
    os.makedirs(folder, exist_ok=True)
    ca_pem = os.path.join(folder, "ca.pem")
    ca_key_path = os.path.join(folder, "ca.key")
    server_pem = os.path.join(folder, "server.pem")
    server_key_path = os.path.join(folder, "server.key")
    names_path = os.path.join(folder, "server.names")
    now = datetime.datetime.now(datetime.timezone.utc)

    if os.path.exists(ca_pem) and os.path.exists(ca_key_path):
        with open(ca_key_path, "rb") as handle:
            ca_key = serialization.load_pem_private_key(handle.read(), None)
        with open(ca_pem, "rb") as handle:
            ca_cert = x509.load_pem_x509_certificate(handle.read())
    else:
        ca_key = ec.generate_private_key(ec.SECP256R1())
        ca_name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME,
                                                "Mindorra local test CA")])
        ca_cert = (x509.CertificateBuilder()
                   .subject_name(ca_name).issuer_name(ca_name)
                   .public_key(ca_key.public_key())
                   .serial_number(x509.random_serial_number())
                   .not_valid_before(now - datetime.timedelta(days=1))
                   .not_valid_after(now + datetime.timedelta(days=3650))
                   .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
                   .add_extension(x509.KeyUsage(digital_signature=True, key_cert_sign=True,
                                                crl_sign=True, content_commitment=False,
                                                key_encipherment=False,
                                                data_encipherment=False,
                                                key_agreement=False, encipher_only=False,
                                                decipher_only=False), critical=True)
                   .add_extension(x509.SubjectKeyIdentifier.from_public_key(
                       ca_key.public_key()), critical=False)
                   .sign(ca_key, hashes.SHA256()))
        _write(ca_key_path, _key_pem(ca_key))
        _write(ca_pem, ca_cert.public_bytes(serialization.Encoding.PEM), 0o644)

    wanted = "\n".join(names)
    current = None
    if os.path.exists(names_path):
        with open(names_path) as handle:
            current = handle.read()
    if current == wanted and os.path.exists(server_pem) and os.path.exists(server_key_path):
        return ca_pem, server_pem, server_key_path

    key = ec.generate_private_key(ec.SECP256R1())
    subject = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, names[0])])
    cert = (x509.CertificateBuilder()
            .subject_name(subject).issuer_name(ca_cert.subject)
            .public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=825))
            .add_extension(x509.SubjectAlternativeName(_alt_names(names)), critical=False)
            .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
            .add_extension(x509.ExtendedKeyUsage([ExtendedKeyUsageOID.SERVER_AUTH]),
                           critical=False)
            .add_extension(x509.AuthorityKeyIdentifier.from_issuer_public_key(
                ca_key.public_key()), critical=False)
            .sign(ca_key, hashes.SHA256()))
    _write(server_key_path, _key_pem(key))
    _write(server_pem, cert.public_bytes(serialization.Encoding.PEM), 0o644)
    _write(names_path, wanted.encode(), 0o644)
    return ca_pem, server_pem, server_key_path
