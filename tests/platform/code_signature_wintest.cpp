// The signature check under Wine, on programs signed at test time (make_signed.sh). Wine
// trusts a self-signed certificate that Windows would not, so what these cases show is that
// the check reads the signature, notices a changed byte, and tells the keys apart.
#include "platform/code_signature.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/files.h"
#include "support/win_driver.h"

namespace voq {
namespace {

std::string Signed(const std::string& name) {
  return test::BuildFile("tests/platform/signed/" + name);
}

TEST(CodeSignature, TheSignerIsTheKeyNotTheName) {
  struct Case {
    const char* file;
    const char* reference;
    SignatureCheck check;
  };
  const Case cases[] = {
      {"other_a.exe", "signed_a.exe", SignatureCheck::kSameSigner},
      {"signed_a.exe", "signed_a.exe", SignatureCheck::kSameSigner},
      {"unsigned.exe", "signed_a.exe", SignatureCheck::kUnsigned},
      {"text.exe", "signed_a.exe", SignatureCheck::kUnsigned},
      {"altered_a.exe", "signed_a.exe", SignatureCheck::kNotTrusted},
      // Another key with the same subject name is another signer.
      {"signed_b.exe", "signed_a.exe", SignatureCheck::kOtherSigner},
      {"other_a.exe", "signed_b.exe", SignatureCheck::kOtherSigner},
      // A reference without a trusted signature has no publisher: nothing is its signer's.
      {"signed_a.exe", "unsigned.exe", SignatureCheck::kReferenceUnsigned},
      {"unsigned.exe", "unsigned.exe", SignatureCheck::kReferenceUnsigned},
      {"signed_a.exe", "altered_a.exe", SignatureCheck::kReferenceUnsigned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " against " + c.reference);
    ASSERT_TRUE(FileExists(Signed(c.file)));
    EXPECT_EQ(CheckSameSigner(Signed(c.file), Signed(c.reference)), c.check);
  }
  EXPECT_NE(CheckSameSigner(Signed("missing.exe"), Signed("signed_a.exe")),
            SignatureCheck::kSameSigner);
}

TEST(CodeSignature, TrustedFilesNameTheirSignersKey) {
  CodeSignature a = VerifyCodeSignature(Signed("signed_a.exe"));
  CodeSignature a2 = VerifyCodeSignature(Signed("other_a.exe"));
  CodeSignature b = VerifyCodeSignature(Signed("signed_b.exe"));
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.signer_key.size(), 32u);
  EXPECT_EQ(a.signer_key, a2.signer_key);
  EXPECT_NE(a.signer_key, b.signer_key);
  CodeSignature none = VerifyCodeSignature(Signed("unsigned.exe"));
  EXPECT_NE(none.status, 0);
  EXPECT_TRUE(none.signer_key.empty());
}

}  // namespace
}  // namespace voq
