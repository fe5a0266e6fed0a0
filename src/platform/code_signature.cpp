/*
 * Asks WinVerifyTrust for a file's Authenticode verdict and, when it is trusted, fingerprints the
 * signer certificate's public key with SHA-256 through CNG. TrustCheck runs the verify action when
 * it is built and the close action when it is destroyed, so the signer certificate it hands out
 * lives only as long as the check; Verify copies the key hash out before then. AgainstReference
 * verifies the reference file first and the checked file second, then compares the two key hashes,
 * so a publisher is known by its key rather than by certificate names.
 */
#include "platform/code_signature.h"

#include <windows.h>

#include <bcrypt.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <memory>

#include "platform/wide.h"

namespace voq {
namespace {

struct AlgorithmCloser {
  void operator()(BCRYPT_ALG_HANDLE h) const { ::BCryptCloseAlgorithmProvider(h, 0); }
};
struct HashCloser {
  void operator()(BCRYPT_HASH_HANDLE h) const { ::BCryptDestroyHash(h); }
};

// Returns the 32-byte digest, or an empty string when any CNG step fails; the two unique_ptr
// owners close the hash and the provider on every return.
std::string Sha256(const BYTE* bytes, DWORD size) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) {
    return {};
  }
  std::unique_ptr<void, AlgorithmCloser> algorithm_owner(algorithm);
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (::BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) != 0) return {};
  std::unique_ptr<void, HashCloser> hash_owner(hash);
  std::string digest(32, '\0');
  // BCryptHashData takes a non-const pointer even though the bytes are only input.
  if (::BCryptHashData(hash, const_cast<BYTE*>(bytes), size, 0) != 0 ||
      ::BCryptFinishHash(hash, reinterpret_cast<BYTE*>(digest.data()), 32, 0) != 0) {
    return {};
  }
  return digest;
}

// The DER form of the certificate's SubjectPublicKeyInfo (algorithm, parameters and key).
std::string PublicKeyHash(PCCERT_CONTEXT cert) {
  BYTE* der = nullptr;
  DWORD size = 0;
  // CRYPT_ENCODE_ALLOC_FLAG makes the call allocate `der` itself, hence the LocalFree below; an
  // encoding failure gives an empty hash, which Verify then treats as no signature.
  if (!::CryptEncodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO,
                             &cert->pCertInfo->SubjectPublicKeyInfo, CRYPT_ENCODE_ALLOC_FLAG,
                             nullptr, &der, &size)) {
    return {};
  }
  std::string hash = Sha256(der, size);
  ::LocalFree(der);
  return hash;
}

// WinVerifyTrust keeps its state between the verify and the close call.
class TrustCheck {
 public:
  TrustCheck(const std::wstring& path, HANDLE file) {
    file_.cbStruct = sizeof file_;
    // file_ keeps a pointer into `path`, so the string must outlive the check; Verify keeps `wide`
    // alive for the whole time.
    file_.pcwszFilePath = path.c_str();
    file_.hFile = file;
    data_.cbStruct = sizeof data_;
    data_.dwUIChoice = WTD_UI_NONE;
    // Revocation is not consulted: the verdict rests on the signature and the chain alone.
    data_.fdwRevocationChecks = WTD_REVOKE_NONE;
    data_.dwUnionChoice = WTD_CHOICE_FILE;
    data_.pFile = &file_;
    data_.dwStateAction = WTD_STATEACTION_VERIFY;
    // INVALID_HANDLE_VALUE as the window means no interactive user. The verify leaves state in
    // hWVTStateData, which Signer reads and the destructor releases.
    status_ = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
  }
  ~TrustCheck() {
    data_.dwStateAction = WTD_STATEACTION_CLOSE;
    ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
  }
  TrustCheck(const TrustCheck&) = delete;
  TrustCheck& operator=(const TrustCheck&) = delete;

  LONG Status() const { return status_; }
  PCCERT_CONTEXT Signer() const {
    CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(data_.hWVTStateData);
    if (!provider) return nullptr;
    // Signer index 0 with no countersigner is the first signer; element 0 of its chain is the
    // signing certificate itself.
    CRYPT_PROVIDER_SGNR* signer = ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (!signer || signer->csCertChain == 0 || !signer->pasCertChain) return nullptr;
    return signer->pasCertChain[0].pCert;
  }

 private:
  GUID action_ = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_FILE_INFO file_{};
  WINTRUST_DATA data_{};
  LONG status_ = 0;
};

// The verdict on the file at `path`, read through `file` when it is given.
CodeSignature Verify(std::string_view path, HANDLE file) {
  std::wstring wide = Wide(path);
  TrustCheck check(wide, file);
  CodeSignature result;
  result.status = check.Status();
  if (result.status != ERROR_SUCCESS) return result;
  if (PCCERT_CONTEXT signer = check.Signer()) result.signer_key = PublicKeyHash(signer);
  // A trusted verdict without a readable signer key names no publisher.
  if (result.signer_key.empty()) result.status = TRUST_E_NOSIGNATURE;
  return result;
}

// The verdict on the file at `path` (read through `file` when it is given) against the
// trusted signature of the file at `reference`, which is checked first.
SignatureCheck AgainstReference(std::string_view path, HANDLE file, std::string_view reference) {
  CodeSignature own = Verify(reference, nullptr);
  if (own.status != ERROR_SUCCESS) return SignatureCheck::kReferenceUnsigned;
  CodeSignature checked = Verify(path, file);
  // These three statuses mean no signature was found, or the file's type is one no trust provider
  // handles; every other failure counts as a refused signature.
  if (checked.status == TRUST_E_NOSIGNATURE || checked.status == TRUST_E_SUBJECT_FORM_UNKNOWN ||
      checked.status == TRUST_E_PROVIDER_UNKNOWN) {
    return SignatureCheck::kUnsigned;
  }
  if (checked.status != ERROR_SUCCESS) return SignatureCheck::kNotTrusted;
  return checked.signer_key == own.signer_key ? SignatureCheck::kSameSigner
                                              : SignatureCheck::kOtherSigner;
}

}  // namespace

// A null handle makes WinVerifyTrust open the file by its path.
CodeSignature VerifyCodeSignature(std::string_view path) { return Verify(path, nullptr); }

SignatureCheck CheckSameSigner(std::string_view path, std::string_view reference) {
  return AgainstReference(path, nullptr, reference);
}

SignatureCheck CheckSameSigner(const File& file, std::string_view path,
                               std::string_view reference) {
  return AgainstReference(path, file.Native(), reference);
}

}  // namespace voq
