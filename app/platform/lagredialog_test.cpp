// The save dialog driven as a user would: from a worker thread, as the change-log save
// calls it, with the answer given in the dialog on the main loop.
#include "platform/lagredialog.h"

#include <thread>

#include "platform/dialogprove.h"

namespace nivra::plattform {
namespace {

using prove::Bruker;

Result<std::optional<std::filesystem::path>> fra_arbeider(Bruker& b, const Lagrevalg& valg) {
  return prove::med_bruker(b, [&] {
    Result<std::optional<std::filesystem::path>> ut = feil("ikke kjørt");
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    std::thread arbeider([&] {
      ut = velg_lagringssted(valg);
      g_main_context_invoke(
          nullptr,
          [](gpointer l) {
            g_main_loop_quit(static_cast<GMainLoop*>(l));
            return G_SOURCE_REMOVE;
          },
          loop);
    });
    g_main_loop_run(loop);
    arbeider.join();
    g_main_loop_unref(loop);
    return ut;
  });
}

using Lagredialog = prove::Dialogprove;

TEST_F(Lagredialog, SvarerStiFraEnAnnenTradOgIngentingNarBrukerenAvbryter) {
  Lagrevalg valg{"Lagre endringsloggen", "endringer.csv", "CSV (regneark)", "csv"};
  std::string valgt = std::string(g_get_tmp_dir()) + "/nivra-dialogtest.csv";
  Bruker ja{GTK_RESPONSE_ACCEPT, "", valgt};
  auto r = fra_arbeider(ja, valg);
  ASSERT_TRUE(r.ok()) << r.feiltekst();
  ASSERT_TRUE(r->has_value());
  EXPECT_EQ(**r, std::filesystem::path(valgt));
  EXPECT_EQ(ja.tittel, "Lagre endringsloggen");
  EXPECT_EQ(ja.forslag, "endringer.csv");

  Bruker nei{GTK_RESPONSE_CANCEL};
  auto a = fra_arbeider(nei, valg);
  ASSERT_TRUE(a.ok()) << a.feiltekst();
  EXPECT_FALSE(a->has_value());
}

}  // namespace
}  // namespace nivra::plattform
