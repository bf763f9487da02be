/*
 * Reads, adds and probes secrets in the desktop keyring through libsecret's blocking calls. hent,
 * legg_til and ma_sporre share one course: take the process-wide lock, connect, then search by the
 * two attributes, and only then unlock, read or create. Small guard structs own the GLib objects;
 * declared after the lock, they are released before it. Failures become refusals with user-facing
 * texts, while details go to standard error.
 */
#include "platform/nokkelring.h"

#include <libsecret/secret.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/plattformtekster.h"

namespace nivra::plattform::nokkelring {

namespace {

// The keyring is asked one question at a time: two threads creating at once would
// otherwise both see "no item".
std::mutex EN_OM_GANGEN;

// Static because callers get a bare pointer to it; the null name ends the attribute list.
const SecretSchema* skjema() {
  static const SecretSchema s = {"no.nivra.pseudonym",
                                 SECRET_SCHEMA_NONE,
                                 {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
  return &s;
}

// Owns the error a GLib call may leave behind. The overloaded & lets `&f` pass as GError**; GLib
// expects the pointer to be null on entry, so use a fresh Feilen for each call.
struct Feilen {
  GError* e = nullptr;
  ~Feilen() {
    if (e) g_error_free(e);
  }
  GError** operator&() { return &e; }
};

void meld(const char* hva, const GError* e) {
  // Diagnostics only: the keyring's messages never carry the secret.
  std::fprintf(stderr, "Nivra: nøkkelring: %s: %s\n", hva, e ? e->message : "ukjent feil");
}

struct Tjenesten {
  SecretService* s = nullptr;
  ~Tjenesten() {
    if (s) g_object_unref(s);
  }
};

Result<bool> koble(Tjenesten& t) {
  Feilen f;
  // Opening the session here readies the connection for moving secrets, which both hent and
  // legg_til do.
  t.s = secret_service_get_sync(static_cast<SecretServiceFlags>(SECRET_SERVICE_OPEN_SESSION), nullptr, &f);
  if (!t.s || f.e) {
    meld("ingen Secret Service", f.e);
    return feil(tekst::NOKKELRING_MANGLER);
  }
  return true;
}

// Owns the search result. eldste lends out a pointer that lives only as long as this struct, and
// gives null for an empty list. With creation times 300, 100, 100 it picks the second: an equal
// time does not displace the earlier entry.
struct Treff {
  GList* liste = nullptr;
  ~Treff() { g_list_free_full(liste, g_object_unref); }
  SecretItem* eldste() const {
    SecretItem* best = nullptr;
    for (GList* l = liste; l; l = l->next) {
      auto* it = SECRET_ITEM(l->data);
      if (!best || secret_item_get_created(it) < secret_item_get_created(best)) best = it;
    }
    return best;
  }
};

// Every item with these attributes, locked ones included, without unlocking anything.
Result<bool> sok(SecretService* s, const std::string& tjeneste, const std::string& konto, Treff& t, const char* verb) {
  GHashTable* attr = secret_attributes_build(skjema(), "service", tjeneste.c_str(), "account", konto.c_str(), nullptr);
  Feilen f;
  // Without SEARCH_ALL only one match would come back and eldste could not compare duplicates. No
  // unlock or load flag is given, so the search raises no prompt and hent must load the secret
  // itself.
  t.liste = secret_service_search_sync(s, skjema(), attr, SECRET_SEARCH_ALL, nullptr, &f);
  g_hash_table_unref(attr);
  if (f.e) {
    meld("søk", f.e);
    return feil(tekst::nokkelring_feilet(verb, f.e->code));
  }
  return t.liste != nullptr;
}

// Unlocks one object (an item or a collection); a refusal or a failed prompt is a refusal.
Status las_opp(SecretService* s, gpointer objekt) {
  // A one-node list on the stack, so it must not be freed; `opp` is a list we receive and do free.
  GList inn{};
  inn.data = objekt;
  GList* opp = nullptr;
  Feilen f;
  gint n = secret_service_unlock_sync(s, &inn, nullptr, &opp, &f);
  g_list_free_full(opp, g_object_unref);
  // A dismissed prompt can unlock nothing without setting an error, hence the check on the count
  // too.
  if (f.e || n < 1) {
    if (f.e) meld("opplåsing", f.e);
    return feil(tekst::NOKKELRING_NEKTET);
  }
  return ok();
}

}  // namespace

// The lock is held through an unlock prompt, so other keyring calls wait for the user's answer.
// `ut` is written only on success.
Result<bool> hent(const std::string& tjeneste, const std::string& konto, std::string& ut) {
  std::lock_guard<std::mutex> laas(EN_OM_GANGEN);
  Tjenesten t;
  NIVRA_PROV(k, koble(t));
  (void)k;
  Treff treff;
  NIVRA_PROV(funnet, sok(t.s, tjeneste, konto, treff, "lese"));
  // Leaving here guarantees that eldste below is not null.
  if (!funnet) return false;
  SecretItem* item = treff.eldste();
  if (secret_item_get_locked(item)) {
    auto s = las_opp(t.s, item);
    if (!s.ok()) return s.feil();
  }
  Feilen f;
  if (!secret_item_load_secret_sync(item, nullptr, &f)) {
    meld("lesing", f.e);
    return feil(tekst::nokkelring_feilet("lese", f.e ? f.e->code : 0));
  }
  SecretValue* v = secret_item_get_secret(item);
  if (!v) return feil(tekst::nokkelring_feilet("lese", 0));
  gsize n = 0;
  const gchar* data = secret_value_get(v, &n);
  // Copied by length, so zero bytes inside the secret survive.
  ut.assign(data, n);
  secret_value_unref(v);
  return true;
}

// Search and creation sit under one lock: of two threads adding the same item, the second finds it
// and answers false.
Result<bool> legg_til(const std::string& tjeneste, const std::string& konto, const std::string& etikett,
                      std::string_view data) {
  std::lock_guard<std::mutex> laas(EN_OM_GANGEN);
  Tjenesten t;
  NIVRA_PROV(k, koble(t));
  (void)k;
  Treff treff;
  NIVRA_PROV(finnes, sok(t.s, tjeneste, konto, treff, "lagre"));
  if (finnes) return false;

  Feilen f;
  SecretCollection* samling =
      secret_collection_for_alias_sync(t.s, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &f);
  // No default collection can also mean null without an error, which is reported with code 0.
  if (!samling) {
    meld("standardsamlingen", f.e);
    return feil(tekst::nokkelring_feilet("lagre", f.e ? f.e->code : 0));
  }
  // An item cannot be created in a locked collection. `samling` has no guard struct, so each way
  // out must release it by hand.
  if (secret_collection_get_locked(samling)) {
    auto s = las_opp(t.s, samling);
    if (!s.ok()) {
      g_object_unref(samling);
      return s.feil();
    }
  }
  GHashTable* attr = secret_attributes_build(skjema(), "service", tjeneste.c_str(), "account", konto.c_str(), nullptr);
  SecretValue* verdi = secret_value_new(data.data(), gssize(data.size()), "application/octet-stream");
  Feilen f2;
  // CREATE_NONE: an item that appeared meanwhile is kept, never replaced.
  SecretItem* item =
      secret_item_create_sync(samling, skjema(), attr, etikett.c_str(), verdi, SECRET_ITEM_CREATE_NONE, nullptr, &f2);
  secret_value_unref(verdi);
  g_hash_table_unref(attr);
  g_object_unref(samling);
  if (!item) {
    meld("lagring", f2.e);
    return feil(tekst::nokkelring_feilet("lagre", f2.e ? f2.e->code : 0));
  }
  // Drops only our reference; the stored item stays in the keyring.
  g_object_unref(item);
  return true;
}

bool ma_sporre(const std::string& tjeneste, const std::string& konto) {
  std::lock_guard<std::mutex> laas(EN_OM_GANGEN);
  Tjenesten t;
  if (!koble(t).ok()) return true;
  Treff treff;
  auto funnet = sok(t.s, tjeneste, konto, treff, "lese");
  if (!funnet.ok()) return true;
  if (!*funnet) return false;
  // Asks about the same item hent would choose, so a locked newer duplicate does not count.
  return secret_item_get_locked(treff.eldste());
}

}  // namespace nivra::plattform::nokkelring
