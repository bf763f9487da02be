// nivra-raviz: wraps ("pakk") and unwraps ("pakk-opp") bytes with a P-256 key that lives in
// this machine's TPM 2.0, so data wrapped here can only be unwrapped here.
//
//   bruk: nivra-raviz status | pakk <fil> | pakk-opp <fil>
//
// The key is created under the TPM's storage hierarchy (below the standard ECC storage
// key, which the TPM rebuilds from its owner seed), fixed to the TPM and its parent, so its
// private part never leaves the TPM. <fil> holds the wrapped key blob the TPM hands out
// (its public and sealed private part); only this TPM can load it.
//
// Wrapped data: the ephemeral P-256 public key (65 bytes, X9.63 uncompressed), a 12-byte
// AES-GCM nonce, the ciphertext and the 16-byte tag. The AES-256 key is HKDF-SHA256 of the
// ECDH secret with the ephemeral key as salt and "nivra:secure-enclave:1" as info. Both
// ECDH halves run in the TPM: key generation against our public key when wrapping, and
// the point multiplication with our private key when unwrapping.
//
// Exit status 0 with the complete result on standard output, or 1 with one line on
// standard error and nothing on standard output. The TPM is reached through the TSS's own
// connection setting (TSS2_TCTI), else its default device.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <tss2/tss2_esys.h>
#include <tss2/tss2_mu.h>
#include <tss2/tss2_rc.h>
#include <tss2/tss2_tctildr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* BRUK = "bruk: nivra-raviz status | pakk <fil> | pakk-opp <fil>";
constexpr const char* INGEN_TPM = "TPM finnes ikke på denne maskinen.";
constexpr const char* INGEN_NOKKEL = "Nøkkelen i TPM-en finnes ikke her.";
constexpr const char* SKADET = "Det innpakkede er skadet.";
constexpr const char* FREMMED = "Nøkkelfilen hører ikke til denne TPM-en.";
constexpr const char* FIL_SKADET = "Nøkkelfilen er skadet.";
constexpr const char* FILMAGI = "NIVRA-TPM-1\n";
constexpr std::size_t FILMAGI_N = 12;
constexpr const char INFO[] = "nivra:secure-enclave:1";

// Bytes that are wiped when they go away.
struct Buf {
  std::vector<unsigned char> b;
  Buf() = default;
  explicit Buf(std::size_t n) : b(n) {}
  ~Buf() {
    if (!b.empty()) OPENSSL_cleanse(b.data(), b.size());
  }
  Buf(const Buf&) = delete;
  Buf& operator=(const Buf&) = delete;
};

void slipp_tpm();

[[noreturn]] void feil(const std::string& melding) {
  slipp_tpm();
  std::string linje = melding + "\n";
  (void)!::write(2, linje.data(), linje.size());
  std::_Exit(1);
}

[[noreturn]] void tpm_feil(const char* hva, TSS2_RC rc) {
  feil(std::string("TPM: ") + hva + ": " + Tss2_RC_Decode(rc));
}

void les_alt(int fd, std::vector<unsigned char>& ut) {
  unsigned char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      if (ut.size() + std::size_t(n) > ut.capacity()) {
        // Grow by hand so the old buffer is wiped, not just freed.
        std::vector<unsigned char> ny;
        ny.reserve(std::max<std::size_t>(ut.capacity() * 2, ut.size() + std::size_t(n) + 4096));
        ny.assign(ut.begin(), ut.end());
        if (!ut.empty()) OPENSSL_cleanse(ut.data(), ut.size());
        ut.swap(ny);
      }
      ut.insert(ut.end(), buf, buf + n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      OPENSSL_cleanse(buf, sizeof buf);
      feil(std::string("kan ikke lese standard inn: ") + std::strerror(errno));
    }
  }
  OPENSSL_cleanse(buf, sizeof buf);
}

void skriv_alt(const unsigned char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(1, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) feil(std::string("kan ikke skrive standard ut: ") + std::strerror(errno));
    p += w;
    n -= std::size_t(w);
  }
}

// The TPM connection and the objects loaded in it; transient objects are flushed at the end,
// since a TPM without a resource manager has only a few slots.
struct Tpm {
  TSS2_TCTI_CONTEXT* tcti = nullptr;
  ESYS_CONTEXT* esys = nullptr;
  std::vector<ESYS_TR> lastet;

  Tpm();
  bool koble() {
    const char* conf = std::getenv("TSS2_TCTI");
    if (Tss2_TctiLdr_Initialize(conf && *conf ? conf : nullptr, &tcti) != TSS2_RC_SUCCESS) return false;
    if (Esys_Initialize(&esys, tcti, nullptr) != TSS2_RC_SUCCESS) return false;
    // A TPM that was just powered on wants a startup; one that is running answers "initialised".
    TSS2_RC rc = Esys_Startup(esys, TPM2_SU_CLEAR);
    return rc == TSS2_RC_SUCCESS || rc == TPM2_RC_INITIALIZE;
  }
  ~Tpm();
  void slipp() {
    for (auto h : lastet) Esys_FlushContext(esys, h);
    lastet.clear();
    if (esys) Esys_Finalize(&esys);
    if (tcti) Tss2_TctiLdr_Finalize(&tcti);
    esys = nullptr;
    tcti = nullptr;
  }

  bool har_p256() {
    TPMI_YES_NO mer = TPM2_NO;
    TPMS_CAPABILITY_DATA* data = nullptr;
    TSS2_RC rc = Esys_GetCapability(esys, ESYS_TR_NONE, ESYS_TR_NONE, ESYS_TR_NONE, TPM2_CAP_ECC_CURVES, 0, 64, &mer, &data);
    if (rc != TSS2_RC_SUCCESS || !data) return false;
    bool ja = false;
    for (UINT32 i = 0; i < data->data.eccCurves.count; ++i)
      if (data->data.eccCurves.eccCurves[i] == TPM2_ECC_NIST_P256) ja = true;
    Esys_Free(data);
    return ja;
  }

  // The standard ECC storage key of the owner hierarchy: the same template always gives
  // the same key for as long as the TPM keeps its owner seed.
  ESYS_TR forelder() {
    TPM2B_SENSITIVE_CREATE sens{};
    TPM2B_PUBLIC mal{};
    auto& a = mal.publicArea;
    a.type = TPM2_ALG_ECC;
    a.nameAlg = TPM2_ALG_SHA256;
    a.objectAttributes = TPMA_OBJECT_RESTRICTED | TPMA_OBJECT_DECRYPT | TPMA_OBJECT_FIXEDTPM | TPMA_OBJECT_FIXEDPARENT |
                         TPMA_OBJECT_SENSITIVEDATAORIGIN | TPMA_OBJECT_USERWITHAUTH | TPMA_OBJECT_NODA;
    a.parameters.eccDetail.symmetric.algorithm = TPM2_ALG_AES;
    a.parameters.eccDetail.symmetric.keyBits.aes = 128;
    a.parameters.eccDetail.symmetric.mode.aes = TPM2_ALG_CFB;
    a.parameters.eccDetail.scheme.scheme = TPM2_ALG_NULL;
    a.parameters.eccDetail.curveID = TPM2_ECC_NIST_P256;
    a.parameters.eccDetail.kdf.scheme = TPM2_ALG_NULL;
    a.unique.ecc.x.size = 32;
    a.unique.ecc.y.size = 32;
    TPM2B_DATA utenfor{};
    TPML_PCR_SELECTION pcr{};
    ESYS_TR h = ESYS_TR_NONE;
    TPM2B_PUBLIC* ut = nullptr;
    TPM2B_CREATION_DATA* cd = nullptr;
    TPM2B_DIGEST* hash = nullptr;
    TPMT_TK_CREATION* tk = nullptr;
    TSS2_RC rc = Esys_CreatePrimary(esys, ESYS_TR_RH_OWNER, ESYS_TR_PASSWORD, ESYS_TR_NONE, ESYS_TR_NONE, &sens, &mal,
                                    &utenfor, &pcr, &h, &ut, &cd, &hash, &tk);
    Esys_Free(ut);
    Esys_Free(cd);
    Esys_Free(hash);
    Esys_Free(tk);
    if (rc != TSS2_RC_SUCCESS) tpm_feil("lagringsnøkkelen", rc);
    lastet.push_back(h);
    return h;
  }
};

// The one connection of the process, released also when a failure ends it.
Tpm* aktiv = nullptr;
Tpm::Tpm() { aktiv = this; }
Tpm::~Tpm() {
  slipp();
  if (aktiv == this) aktiv = nullptr;
}
void slipp_tpm() {
  if (aktiv) aktiv->slipp();
}

bool tpm_finnes() {
  Tpm t;
  return t.koble() && t.har_p256();
}

struct Nokkelblob {
  TPM2B_PUBLIC pub{};
  TPM2B_PRIVATE priv{};
};

std::vector<unsigned char> som_fil(const Nokkelblob& k) {
  std::vector<unsigned char> ut(FILMAGI_N + sizeof(TPM2B_PUBLIC) + sizeof(TPM2B_PRIVATE));
  std::memcpy(ut.data(), FILMAGI, FILMAGI_N);
  size_t o = FILMAGI_N;
  if (Tss2_MU_TPM2B_PUBLIC_Marshal(&k.pub, ut.data(), ut.size(), &o) != TSS2_RC_SUCCESS ||
      Tss2_MU_TPM2B_PRIVATE_Marshal(&k.priv, ut.data(), ut.size(), &o) != TSS2_RC_SUCCESS)
    feil("TPM: nøkkelen lot seg ikke skrive ut");
  ut.resize(o);
  return ut;
}

bool fra_fil(const std::vector<unsigned char>& f, Nokkelblob& k) {
  if (f.size() < FILMAGI_N || std::memcmp(f.data(), FILMAGI, FILMAGI_N) != 0) return false;
  size_t o = FILMAGI_N;
  if (Tss2_MU_TPM2B_PUBLIC_Unmarshal(f.data(), f.size(), &o, &k.pub) != TSS2_RC_SUCCESS) return false;
  if (Tss2_MU_TPM2B_PRIVATE_Unmarshal(f.data(), f.size(), &o, &k.priv) != TSS2_RC_SUCCESS) return false;
  return o == f.size() && k.pub.publicArea.type == TPM2_ALG_ECC &&
         k.pub.publicArea.parameters.eccDetail.curveID == TPM2_ECC_NIST_P256;
}

bool les_fil(const char* sti, std::vector<unsigned char>& ut) {
  int fd = ::open(sti, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      ut.insert(ut.end(), buf, buf + n);
      if (ut.size() > (1u << 20)) break;
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fd);
  return true;
}

// Written beside, synced and linked into place: never replaces a key file, so two first
// wraps at once end with one key (the loser reads the winner's file).
bool skriv_ny_fil(const std::string& sti, const std::vector<unsigned char>& data) {
  std::string tmp = sti + "." + std::to_string(::getpid()) + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) feil(std::string("TPM: kan ikke lagre nøkkelen: ") + std::strerror(errno));
  bool ok = true;
  for (size_t i = 0; ok && i < data.size();) {
    ssize_t w = ::write(fd, data.data() + i, data.size() - i);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) ok = false;
    else i += std::size_t(w);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  int e = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(tmp.c_str());
    feil(std::string("TPM: kan ikke lagre nøkkelen: ") + std::strerror(e));
  }
  bool lenket = ::link(tmp.c_str(), sti.c_str()) == 0;
  e = errno;
  ::unlink(tmp.c_str());
  if (!lenket && e != EEXIST) feil(std::string("TPM: kan ikke lagre nøkkelen: ") + std::strerror(e));
  ::chmod(sti.c_str(), 0600);
  return lenket;
}

bool er_fremmed(TSS2_RC rc) {
  // TPM format-one codes carry the parameter or handle number in bits 8 to 11.
  if ((rc & TSS2_RC_LAYER_MASK) != TSS2_TPM_RC_LAYER || !(rc & TPM2_RC_FMT1)) return false;
  TSS2_RC kode = rc & 0xBF;
  return kode == TPM2_RC_INTEGRITY || kode == TPM2_RC_BINDING || kode == TPM2_RC_KEY;
}

ESYS_TR last_inn(Tpm& t, ESYS_TR forelder, const Nokkelblob& k) {
  ESYS_TR h = ESYS_TR_NONE;
  TSS2_RC rc = Esys_Load(t.esys, forelder, ESYS_TR_PASSWORD, ESYS_TR_NONE, ESYS_TR_NONE, &k.priv, &k.pub, &h);
  if (rc != TSS2_RC_SUCCESS) {
    if (er_fremmed(rc)) feil(std::string("TPM: ") + FREMMED);
    tpm_feil("nøkkelen lot seg ikke laste", rc);
  }
  t.lastet.push_back(h);
  return h;
}

Nokkelblob ny_nokkel(Tpm& t, ESYS_TR forelder) {
  TPM2B_SENSITIVE_CREATE sens{};
  TPM2B_PUBLIC mal{};
  auto& a = mal.publicArea;
  a.type = TPM2_ALG_ECC;
  a.nameAlg = TPM2_ALG_SHA256;
  a.objectAttributes = TPMA_OBJECT_DECRYPT | TPMA_OBJECT_FIXEDTPM | TPMA_OBJECT_FIXEDPARENT |
                       TPMA_OBJECT_SENSITIVEDATAORIGIN | TPMA_OBJECT_USERWITHAUTH | TPMA_OBJECT_NODA;
  a.parameters.eccDetail.symmetric.algorithm = TPM2_ALG_NULL;
  a.parameters.eccDetail.scheme.scheme = TPM2_ALG_ECDH;
  a.parameters.eccDetail.scheme.details.ecdh.hashAlg = TPM2_ALG_SHA256;
  a.parameters.eccDetail.curveID = TPM2_ECC_NIST_P256;
  a.parameters.eccDetail.kdf.scheme = TPM2_ALG_NULL;
  TPM2B_DATA utenfor{};
  TPML_PCR_SELECTION pcr{};
  TPM2B_PRIVATE* priv = nullptr;
  TPM2B_PUBLIC* pub = nullptr;
  TPM2B_CREATION_DATA* cd = nullptr;
  TPM2B_DIGEST* hash = nullptr;
  TPMT_TK_CREATION* tk = nullptr;
  TSS2_RC rc = Esys_Create(t.esys, forelder, ESYS_TR_PASSWORD, ESYS_TR_NONE, ESYS_TR_NONE, &sens, &mal, &utenfor, &pcr,
                           &priv, &pub, &cd, &hash, &tk);
  Esys_Free(cd);
  Esys_Free(hash);
  Esys_Free(tk);
  if (rc != TSS2_RC_SUCCESS) tpm_feil("nøkkelen lot seg ikke lage", rc);
  Nokkelblob k;
  k.pub = *pub;
  k.priv = *priv;
  Esys_Free(pub);
  Esys_Free(priv);
  return k;
}

// The key of <fil>; with `lag`, created when the file cannot be read.
ESYS_TR tpm_nokkel(Tpm& t, const char* fil, bool lag) {
  ESYS_TR forelder = t.forelder();
  std::vector<unsigned char> data;
  Nokkelblob k;
  if (les_fil(fil, data)) {
    if (!fra_fil(data, k)) feil(std::string("TPM: ") + FIL_SKADET);
    return last_inn(t, forelder, k);
  }
  if (!lag) feil(INGEN_NOKKEL);
  k = ny_nokkel(t, forelder);
  if (!skriv_ny_fil(fil, som_fil(k))) {
    // Another wrap made the file first: use its key.
    data.clear();
    if (!les_fil(fil, data) || !fra_fil(data, k)) feil(std::string("TPM: ") + FIL_SKADET);
  }
  return last_inn(t, forelder, k);
}

void punkt_fra(const TPMS_ECC_POINT& p, unsigned char ut[65]) {
  if (p.x.size > 32 || p.y.size > 32) feil("TPM: punktet har feil lengde");
  std::memset(ut, 0, 65);
  ut[0] = 0x04;
  std::memcpy(ut + 1 + 32 - p.x.size, p.x.buffer, p.x.size);
  std::memcpy(ut + 33 + 32 - p.y.size, p.y.buffer, p.y.size);
}

// HKDF-SHA256 of the ECDH secret (the x coordinate) with the ephemeral key as salt.
void symmetrisk(const TPMS_ECC_POINT& z, const unsigned char eph[65], unsigned char nokkel[32]) {
  unsigned char felles[32] = {};
  if (z.x.size > 32) feil("TPM: hemmeligheten har feil lengde");
  std::memcpy(felles + 32 - z.x.size, z.x.buffer, z.x.size);
  EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
  EVP_KDF_CTX* ctx = kdf ? EVP_KDF_CTX_new(kdf) : nullptr;
  char digest[] = "SHA256";
  OSSL_PARAM p[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, felles, sizeof felles),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<unsigned char*>(eph), 65),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(INFO), sizeof INFO - 1),
      OSSL_PARAM_construct_end()};
  bool ok = ctx && EVP_KDF_derive(ctx, nokkel, 32, p) == 1;
  EVP_KDF_CTX_free(ctx);
  EVP_KDF_free(kdf);
  OPENSSL_cleanse(felles, sizeof felles);
  if (!ok) feil("TPM: HKDF feilet");
}

bool gcm(bool krypter, const unsigned char nokkel[32], const unsigned char nonce[12], const unsigned char* inn,
         std::size_t n, unsigned char* ut, unsigned char tag[16]) {
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  int l = 0;
  bool ok = c && EVP_CipherInit_ex(c, EVP_aes_256_gcm(), nullptr, nokkel, nonce, krypter ? 1 : 0) == 1;
  if (ok && n > 0) ok = EVP_CipherUpdate(c, ut, &l, inn, int(n)) == 1;
  if (ok && !krypter) ok = EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, 16, tag) == 1;
  if (ok) ok = EVP_CipherFinal_ex(c, ut + l, &l) == 1;
  if (ok && krypter) ok = EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, 16, tag) == 1;
  EVP_CIPHER_CTX_free(c);
  return ok;
}

void pakk(const char* fil, const Buf& inn) {
  Tpm t;
  if (!t.koble()) feil(INGEN_TPM);
  ESYS_TR k = tpm_nokkel(t, fil, true);
  TPM2B_ECC_POINT* z = nullptr;
  TPM2B_ECC_POINT* eph = nullptr;
  TSS2_RC rc = Esys_ECDH_KeyGen(t.esys, k, ESYS_TR_NONE, ESYS_TR_NONE, ESYS_TR_NONE, &z, &eph);
  if (rc != TSS2_RC_SUCCESS) tpm_feil("ECDH", rc);
  Buf ut(65 + 12 + inn.b.size() + 16);
  punkt_fra(eph->point, ut.b.data());
  unsigned char nokkel[32];
  symmetrisk(z->point, ut.b.data(), nokkel);
  OPENSSL_cleanse(z, sizeof *z);
  Esys_Free(z);
  Esys_Free(eph);
  unsigned char* nonce = ut.b.data() + 65;
  if (RAND_bytes(nonce, 12) != 1) feil("TPM: ingen tilfeldige tall");
  bool ok = gcm(true, nokkel, nonce, inn.b.data(), inn.b.size(), ut.b.data() + 77, ut.b.data() + 77 + inn.b.size());
  OPENSSL_cleanse(nokkel, sizeof nokkel);
  if (!ok) feil("TPM: krypteringen feilet");
  skriv_alt(ut.b.data(), ut.b.size());
}

void pakk_opp(const char* fil, const Buf& inn) {
  Tpm t;
  if (!t.koble()) feil(INGEN_TPM);
  {
    std::vector<unsigned char> f;
    if (!les_fil(fil, f)) feil(INGEN_NOKKEL);
  }
  if (inn.b.size() < 94) feil(SKADET);
  ESYS_TR k = tpm_nokkel(t, fil, false);
  if (inn.b[0] != 0x04) feil(std::string("TPM: ") + SKADET);
  TPM2B_ECC_POINT punkt{};
  punkt.point.x.size = 32;
  punkt.point.y.size = 32;
  std::memcpy(punkt.point.x.buffer, inn.b.data() + 1, 32);
  std::memcpy(punkt.point.y.buffer, inn.b.data() + 33, 32);
  TPM2B_ECC_POINT* z = nullptr;
  TSS2_RC rc = Esys_ECDH_ZGen(t.esys, k, ESYS_TR_PASSWORD, ESYS_TR_NONE, ESYS_TR_NONE, &punkt, &z);
  if (rc != TSS2_RC_SUCCESS) tpm_feil("ECDH", rc);
  unsigned char nokkel[32];
  symmetrisk(z->point, inn.b.data(), nokkel);
  OPENSSL_cleanse(z, sizeof *z);
  Esys_Free(z);
  std::size_t n = inn.b.size() - 93;
  Buf ut(n);
  unsigned char tag[16];
  std::memcpy(tag, inn.b.data() + 77 + n, 16);
  bool ok = gcm(false, nokkel, inn.b.data() + 65, inn.b.data() + 77, n, ut.b.data(), tag);
  OPENSSL_cleanse(nokkel, sizeof nokkel);
  if (!ok) feil("TPM: det innpakkede kan ikke åpnes (autentiseringen feilet)");
  skriv_alt(ut.b.data(), ut.b.size());
}

}  // namespace

int main(int argc, char** argv) {
  // The TSS logs to standard error by default; the caller reads exactly one line there.
  ::setenv("TSS2_LOG", "all+NONE", 1);
  if (argc < 2) feil(BRUK);
  const std::string verb = argv[1];
  if (verb == "status") {
    const char* svar = tpm_finnes() ? "ja\n" : "nei\n";
    skriv_alt(reinterpret_cast<const unsigned char*>(svar), std::strlen(svar));
    return 0;
  }
  if (argc < 3 || !tpm_finnes()) feil(INGEN_TPM);
  const char* fil = argv[2];
  Buf inn;
  les_alt(0, inn.b);
  if (verb == "pakk") pakk(fil, inn);
  else if (verb == "pakk-opp") pakk_opp(fil, inn);
  else feil("ukjent kommando");
  return 0;
}
