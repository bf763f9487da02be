// Printing a window's page to a PDF file with the web view's own print operation, so that
// the text stays real text. One sheet of the given size, without margins.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "core/result.h"

namespace nivra::plattform {

// Prints the page of window `vindu` to `fil` on sheets of `bredde_pt` × `hoyde_pt` points.
// May be called from any thread; `ferdig` is called once, on the main thread.
void skriv_side_som_pdf(const std::string& vindu, double bredde_pt, double hoyde_pt, const std::filesystem::path& fil,
                        std::function<void(Status)> ferdig);

}  // namespace nivra::plattform
