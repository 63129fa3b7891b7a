/*
 * Builds a P-256 key and a certificate signed with it when constructed, and gives the certificate
 * out as PEM on request. A step that is checked and fails leaves the certificate unset, which
 * isValid() reports.
 */
#include "support/net/LoopbackCertificate.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace cantomelle::test {

namespace {

bool addExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate stands as both issuer and subject, since it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    // X509_add_ext stores a copy, so the extension made here is freed whether or not it was added.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

} // namespace

LoopbackCertificate::LoopbackCertificate()
{
    m_key.reset(EVP_EC_gen("P-256"));
    if (!m_key)
        return;
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), &X509_free);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // With the top bit clear the serial stays at 16 bytes in DER; a set bit would need a leading
    // zero byte.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    // Starts an hour back, so a clock slightly behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    X509_set_pubkey(certificate.get(), m_key.get());
    // The update host's name too: its tests reach the loopback host under that name.
    if (!addExtension(certificate.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:cantomelle.org")
        || !addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE")
        || !addExtension(certificate.get(), NID_ext_key_usage, "serverAuth")
        || X509_sign(certificate.get(), m_key.get(), EVP_sha256()) == 0)
        return;
    // Handed over only once signed, so a half-built certificate never gets out.
    m_certificate = std::move(certificate);
}

QByteArray LoopbackCertificate::pem() const
{
    if (!m_certificate)
        return {};
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    PEM_write_bio_X509(bio.get(), m_certificate.get());
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // `data` points into the BIO's own buffer, so the bytes are copied before the BIO is freed.
    return QByteArray(data, qsizetype(size));
}

} // namespace cantomelle::test
