#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QByteArray>

#include <memory>

namespace cantomelle::test {

// A throwaway key and a self-signed certificate for 127.0.0.1, made in memory: nothing of it
// is ever written to disk.
class LoopbackCertificate {
public:
    LoopbackCertificate();

    bool isValid() const { return m_certificate && m_key; }
    X509* certificate() const { return m_certificate.get(); }
    EVP_PKEY* key() const { return m_key.get(); }
    QByteArray pem() const;

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key { nullptr, &EVP_PKEY_free };
    std::unique_ptr<X509, decltype(&X509_free)> m_certificate { nullptr, &X509_free };
};

} // namespace cantomelle::test
