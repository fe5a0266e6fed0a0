#pragma once
// Authenticode signatures of executables: whether the system trusts a file's signature, and
// whose key made it.
#include <string>
#include <string_view>

#include "platform/file.h"

namespace voq {

enum class SignatureCheck {
  kSameSigner,         // trusted, and signed with the key of the reference file's signer
  kUnsigned,           // the file carries no signature
  kNotTrusted,         // a signature the system refuses (altered file, broken or untrusted chain)
  kOtherSigner,        // trusted, but signed with another key
  kReferenceUnsigned,  // the reference file has no trusted signature: nobody is its publisher
};

// The system's verdict on the file's signature (WinVerifyTrust, no user interface) and the
// SHA-256 of the signer certificate's SubjectPublicKeyInfo; the key is empty unless trusted.
struct CodeSignature {
  long status = 0;         // WinVerifyTrust's result, 0 when trusted
  std::string signer_key;  // 32 bytes
};
CodeSignature VerifyCodeSignature(std::string_view path);

// Whether `path` carries a trusted signature made with the same key as the trusted signature
// of `reference`. The key decides, not the certificate's names: two certificates with one
// subject and two keys are two signers.
SignatureCheck CheckSameSigner(std::string_view path, std::string_view reference);
// The same for a file open for reading: the check reads it through its handle, so the bytes
// checked are those of the file the caller holds, whatever happens to its path meanwhile.
SignatureCheck CheckSameSigner(const File& file, std::string_view path, std::string_view reference);

}  // namespace voq
