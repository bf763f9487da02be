// The setup step: runs once on the main thread after the main window exists and before
// the first event, waking the other subsystems in a fixed order and preparing the window.
//
// A subsystem joins the step by providing app/<folder>/oppstart.h with
//   namespace nivra::<folder> {
//   void ved_oppstart(const std::filesystem::path& datamappe, std::string_view app_id);
//   }
// Folders are called in this order: models (leftover model services stopped), sentence
// (sentence model found), keys (application id and key-blob path), projects (projects and
// audit-trail folders), organisation (IT-deployed key package). A subsystem that is not
// built yet is simply not called; nothing pretends its result.
#pragma once

#include <optional>
#include <string>

#include "core/kommando.h"
#include "platform/nettvindu.h"

namespace nivra::shell {

inline constexpr const char* APP_ID = "no.nivra.app";

struct Vindusmal {
  int bredde, hoyde;  // logical points
  int x, y;           // physical pixels
};

// The default size and place of the main window on a work area; `tillegg` is the frame
// allowance per axis in logical points.
Vindusmal standardplass(const plattform::Arbeidsflate& flate, double tillegg_b = 0, double tillegg_h = 0);

// Points the copies' export folders at the command-line job's output folder, when the
// program has both; part of the setup step, and callable alone for tests.
void koble_jobbens_utmappe();

// `skall` sends the menu's choices to the page.
void kjor_oppsett(bool skjult, nivra::Skall* skall);

}  // namespace nivra::shell
